/*
 * Writes a document so that an existing target is replaced only by a complete file. begin() picks
 * the destination, QIODevice writes reach m_file through writeData(), and commit() flushes, syncs
 * and renames the side file over the target. Devices, pipes and the standard output are written in
 * place, with no side file and no rename. A failed write sets m_writeFailed, which stops later
 * writes and makes commit() discard and report. The calls go begin(), then writes or writePage(),
 * then commit() or discard(); the destructor discards what was not committed.
 */
#include "printing/documentfile.h"

#include "printing/fileplatform.h"
#include "store/datafile.h"
#include "store/database.h"
#include "store/oserror.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cstdio>

namespace printing {

DocumentFile::DocumentFile(const QString &target, QObject *parent)
    : QIODevice(parent), m_target(target)
{}

DocumentFile::~DocumentFile()
{
    discard();
}

store::Result DocumentFile::failure(const QString &reason) const
{
    return store::Result::failure(QStringLiteral("Não foi possível gravar o arquivo %1: %2")
                                      .arg(QDir::toNativeSeparators(m_target),
                                           store::explainFileError(reason)));
}

namespace {

// Follows a chain of links to what it names, so that the link stays and its target gets the
// document. A link into the process's own descriptors (/dev/stdout, /proc/self/fd/1) names a
// pipe, a terminal or a file already open for us: it is written into as it is.
QString resolvedTarget(const QString &target, bool &direct)
{
    direct = false;
    QString resolved = target;
    // At most 40 hops, so a loop of links ends at the last name reached instead of running
    // forever.
    for (int hops = 0; hops < 40; ++hops) {
        const QFileInfo link(resolved);
        if (!link.isSymLink())
            break;
        const QString next = link.symLinkTarget();
        if (next.isEmpty())
            break;
        // A name under /proc/ on either side stops the walk with direct set: it stands for a
        // descriptor, so begin() opens it for writing in place rather than renaming a file over
        // it.
        if (next.startsWith(QLatin1String("/proc/")) ||
            resolved.startsWith(QLatin1String("/proc/"))) {
            direct = true;
            break;
        }
        resolved = next;
    }
    return resolved;
}

} // namespace

// A link is followed: its target gets the document and the link stays. "-" is the standard
// output. A file holding stored data is never a target.
store::Result DocumentFile::begin()
{
    if (m_target.trimmed().isEmpty())
        return store::Result::failure(QStringLiteral("Informe o arquivo do documento."));
    if (const store::Result allowed = store::checkDocumentTarget(m_target); !allowed)
        return store::Result::failure(QStringLiteral("Não foi possível gravar o documento: ") +
                                      allowed.message());
    if (m_target == QLatin1String("-")) {
        // The standard output, for a document sent on through a pipe.
        m_device = true;
        if (!m_file.open(stdout, QIODevice::WriteOnly))
            return failure(m_file.errorString());
        m_writeFailed = false;
        QIODevice::open(QIODevice::WriteOnly);
        return {};
    }
    bool direct = false;
    const QFileInfo info(resolvedTarget(m_target, direct));
    // A name that exists but is no regular file is written in place; a missing name gets a new
    // file.
    m_device = direct || (info.exists() && !info.isFile());
    if (m_device) {
        m_file.setFileName(info.filePath());
        if (!m_file.open(QIODevice::WriteOnly))
            return failure(m_file.errorString());
    } else {
        // The process id and this counter keep side-file names apart between processes and between
        // documents of one process; NewOnly makes the open fail rather than reuse a file already
        // there.
        static int counter = 0;
        m_file.setFileName(QDir(info.absolutePath())
                               .filePath(QStringLiteral(".%1.%2-%3.tmp")
                                             .arg(info.fileName())
                                             .arg(QCoreApplication::applicationPid())
                                             .arg(++counter)));
        if (!m_file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return failure(m_file.errorString());
        if (info.exists())
            m_file.setPermissions(QFile::permissions(info.filePath()));
    }
    // The resolved path is kept, so that commit() renames onto the link's target and the link
    // itself stays.
    m_target = info.filePath();
    m_writeFailed = false;
    QIODevice::open(QIODevice::WriteOnly);
    return {};
}

qint64 DocumentFile::readData(char *, qint64)
{
    return -1;
}

qint64 DocumentFile::writeData(const char *data, qint64 size)
{
    // Once a write has failed, every later one fails too, so no bytes follow a gap.
    if (m_writeFailed || !m_file.isOpen())
        return -1;
    if (m_file.write(data, size) != size) {
        m_writeFailed = true;
        return -1;
    }
    return size;
}

store::Result DocumentFile::writePage(const QByteArray &bytes)
{
    // The flush hands each page to the system at once, so a printer port can start on it before
    // the next page is made.
    if (write(bytes) != bytes.size() || !m_file.flush()) {
        m_writeFailed = true;
        return failure(m_file.errorString());
    }
    return {};
}

store::Result DocumentFile::commit()
{
    const QString reason = finish();
    if (reason.isEmpty()) {
        QIODevice::close();
        return {};
    }
    discard();
    return failure(reason);
}

QString DocumentFile::finish()
{
    if (!m_file.isOpen())
        return QStringLiteral("o arquivo não está aberto.");
    // The order matters: flush, sync to the disk, close and check, and only then rename over the
    // target, so a failure at any step leaves the old target as it was.
    if (m_writeFailed || !m_file.flush() || m_file.error() != QFile::NoError)
        return m_file.errorString();
    QString reason;
    if (!m_device && !syncToDisk(m_file, &reason))
        return reason;
    m_file.close();
    if (m_file.error() != QFile::NoError)
        return m_file.errorString();
    if (!m_device && !replaceFile(m_file.fileName(), m_target, &reason))
        return reason;
    return {};
}

void DocumentFile::discard()
{
    if (m_file.isOpen())
        m_file.close();
    // Only a side file is removed; a device is never deleted, and after a successful rename the
    // side name no longer exists, so the committed document stays.
    if (!m_device && m_file.exists() && m_file.fileName() != m_target)
        m_file.remove();
    if (QIODevice::isOpen())
        QIODevice::close();
}

store::Result writeDocument(const QString &target, const QByteArray &bytes)
{
    DocumentFile file(target);
    if (const store::Result begun = file.begin(); !begun)
        return begun;
    // The write result need not be checked here: a short write sets m_writeFailed, which commit()
    // reports.
    file.write(bytes);
    return file.commit();
}

} // namespace printing
