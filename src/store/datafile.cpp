#include "store/datafile.h"

#include "store/database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

namespace store {

namespace {

constexpr qint64 headProbe = 128; // enough for every signature below

QByteArray fileHead(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.read(headProbe);
}

bool isSqliteDatabase(const QByteArray &head)
{
    return head.startsWith(QByteArrayLiteral("SQLite format 3\0"));
}

bool isSqliteDatabaseFile(const QString &path)
{
    const QFileInfo info(path);
    return info.isFile() && isSqliteDatabase(fileHead(info.absoluteFilePath()));
}

// The write-ahead log and the rollback journal carry magic numbers of their own; they are
// recognised even when the database beside them is gone.
bool isSqliteCompanion(const QByteArray &head)
{
    if (head.size() >= 4) {
        const quint32 magic = qFromBigEndian<quint32>(head.constData());
        if (magic == 0x377f0682u || magic == 0x377f0683u)
            return true;
    }
    static const QByteArray journal = QByteArray::fromHex("d9d505f920a163d7");
    return head.startsWith(journal);
}

// Names SQLite and our record locks give the files beside a database: the database itself
// must then be one for the name to count.
bool besideSqliteDatabase(const QFileInfo &info)
{
    const QString name = info.fileName();
    for (const char *suffix : {"-journal", "-wal", "-shm"}) {
        const QString s = QString::fromLatin1(suffix);
        if (name.endsWith(s, Qt::CaseInsensitive) && name.size() > s.size() &&
            isSqliteDatabaseFile(info.dir().filePath(name.chopped(s.size()))))
            return true;
    }
    if (name.compare(QStringLiteral("norvak.locks"), Qt::CaseInsensitive) == 0) {
        const QDir dir = info.dir();
        for (const QString &candidate : dir.entryList(QDir::Files)) {
            if (isSqliteDatabaseFile(dir.filePath(candidate)))
                return true;
        }
    }
    return false;
}

bool isParadoxFile(const QByteArray &head)
{
    ParadoxHeader header;
    return readParadoxHeader(head, header);
}

} // namespace

bool readParadoxHeader(QByteArrayView bytes, ParadoxHeader &header)
{
    if (bytes.size() < 0x58)
        return false;
    const auto *b = reinterpret_cast<const uchar *>(bytes.data());
    header.recordSize = qFromLittleEndian<quint16>(b + 0x00);
    header.headerSize = qFromLittleEndian<quint16>(b + 0x02);
    header.fileType = b[0x04];
    header.blockSize = int(b[0x05]) * 1024;
    header.records = qFromLittleEndian<qint32>(b + 0x06);
    header.fileBlocks = qFromLittleEndian<quint16>(b + 0x0C);
    header.firstBlock = qFromLittleEndian<quint16>(b + 0x0E);
    header.lastBlock = qFromLittleEndian<quint16>(b + 0x10);
    header.fieldCount = qFromLittleEndian<quint16>(b + 0x21);
    header.version = b[0x39];
    const int blockKiB = b[0x05];
    const bool knownBlock = blockKiB == 1 || blockKiB == 2 || blockKiB == 3 || blockKiB == 4 ||
                            blockKiB == 8 || blockKiB == 16 || blockKiB == 32;
    // The header is a whole number of 2 KiB pages in every version written.
    return header.fileType <= 8 && knownBlock && header.version >= 3 && header.version <= 12 &&
           header.headerSize >= 0x58 && header.headerSize % 0x800 == 0 && header.recordSize > 0 &&
           header.records >= 0 && header.fieldCount > 0 && header.lastBlock <= header.fileBlocks &&
           header.firstBlock <= header.fileBlocks;
}

bool isDataFile(const QString &path)
{
    QFileInfo info(path);
    if (info.isSymLink() && !info.canonicalFilePath().isEmpty())
        info.setFile(info.canonicalFilePath());
    if (info.isFile()) {
        const QByteArray head = fileHead(info.absoluteFilePath());
        if (isSqliteDatabase(head) || isSqliteCompanion(head) || isParadoxFile(head))
            return true;
    } else if (info.exists()) {
        return false; // a device or a pipe holds no data of ours
    }
    return besideSqliteDatabase(info);
}

Result checkDocumentTarget(const QString &target)
{
    if (target != QLatin1String("-") && Databases::isDatabaseFile(target)) {
        return Result::failure(QStringLiteral("o arquivo %1 é do banco de dados; informe outro "
                                              "arquivo para o documento")
                                   .arg(QDir::toNativeSeparators(target)));
    }
    return {};
}

} // namespace store
