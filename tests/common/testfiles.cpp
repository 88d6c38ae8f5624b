/*
 * Reads files for tests to compare: a PDF's layout text from the external pdftotext program, a
 * file's raw bytes, and a PDF's bytes with its creation date cut out.
 */
#include "common/testfiles.h"

#include <QFile>
#include <QProcess>

namespace testing {

QString pdfText(const QString &path)
{
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"),
                    {QStringLiteral("-layout"), path, QStringLiteral("-")});
    if (!pdftotext.waitForFinished())
        return {};
    return QString::fromUtf8(pdftotext.readAllStandardOutput());
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray pdfWithoutDate(const QString &path)
{
    QByteArray bytes = fileBytes(path);
    const qsizetype at = bytes.indexOf("/CreationDate (");
    if (at >= 0)
        bytes.remove(at, bytes.indexOf(')', at) - at + 1);
    return bytes;
}

} // namespace testing
