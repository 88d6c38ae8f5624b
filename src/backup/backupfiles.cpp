/*
 * Names, finds, checksums and rotates the copy files of a backup folder. newCopyPath builds names
 * that the copyName pattern parses back in listCopies. copiesToRemove picks which verified copies
 * a keep policy drops, and removeCopy deletes them. A copy counts as verified only while its
 * checksum file sits beside it; that file is written and checked here as a SHA-256 line.
 */
#include "backup/backupfiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

#include <algorithm>
#include <set>

namespace backup {

namespace {

const QRegularExpression &copyName()
{
    // The prefix group is greedy, so underscores in the prefix survive, because the date and time
    // groups are anchored at the end. For example, "loja_x_<8 digits>_<6 digits>-2.dump" gives
    // prefix "loja_x" and counter 2.
    static const QRegularExpression re(
        QStringLiteral("^(.+)_(\\d{8})_(\\d{6})(?:-(\\d+))?\\.(sqlite3|dump)$"));
    return re;
}

store::Result fileSha256(const QString &path, QByteArray &hex)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return store::Result::failure(
            QStringLiteral("Não foi possível ler %1: %2").arg(path, file.errorString()));
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // Both a failed read and an error left on the file count as failure, so a hash of a partly
    // read file is never returned.
    if (!hash.addData(&file) || file.error() != QFile::NoError)
        return store::Result::failure(
            QStringLiteral("Não foi possível ler %1: %2").arg(path, file.errorString()));
    hex = hash.result().toHex();
    return {};
}

} // namespace

// Keeps only ASCII letters and digits, '-' and '_'. For example, "Lojá 1" gives "Loj1", and a name
// with none of these gives "dados".
QString copyPrefix(const QString &dataName)
{
    QString prefix;
    for (const QChar c : dataName) {
        if ((c.unicode() < 128 && c.isLetterOrNumber()) || c == QLatin1Char('-') ||
            c == QLatin1Char('_'))
            prefix += c;
    }
    return prefix.isEmpty() ? QStringLiteral("dados") : prefix;
}

QString newCopyPath(const QString &folder, const QString &prefix, const QDateTime &when,
                    const QString &extension)
{
    const QString stem =
        prefix + QLatin1Char('_') + when.toString(QStringLiteral("yyyyMMdd_HHmmss"));
    const QDir dir(folder);
    QString path = dir.filePath(stem + extension);
    // A name is also skipped when only its checksum file exists, so a lone checksum is never
    // paired with a new copy.
    for (int n = 2; QFileInfo::exists(path) || QFileInfo::exists(checksumPath(path)); ++n)
        path = dir.filePath(stem + QLatin1Char('-') + QString::number(n) + extension);
    return path;
}

QList<CopyFile> listCopies(const QString &folder, const QString &prefix)
{
    QList<CopyFile> copies;
    const QFileInfoList files = QDir(folder).entryInfoList(
        {QStringLiteral("*.sqlite3"), QStringLiteral("*.dump")}, QDir::Files);
    for (const QFileInfo &info : files) {
        const QRegularExpressionMatch m = copyName().match(info.fileName());
        if (!m.hasMatch() || (!prefix.isEmpty() && m.captured(1) != prefix))
            continue;
        CopyFile copy;
        copy.path = info.absoluteFilePath();
        copy.prefix = m.captured(1);
        copy.taken = QDateTime(QDate::fromString(m.captured(2), QStringLiteral("yyyyMMdd")),
                               QTime::fromString(m.captured(3), QStringLiteral("HHmmss")));
        // A date or time that does not exist, such as month 13, makes the file not a copy.
        if (!copy.taken.isValid())
            continue;
        copy.size = info.size();
        // Only the presence of the checksum file is tested here; the content is checked by
        // checkChecksum.
        copy.verified = QFileInfo::exists(checksumPath(copy.path));
        copies.append(copy);
    }
    // Newest first; the name breaks ties of the same second ("-2" after the first).
    std::sort(copies.begin(), copies.end(), [](const CopyFile &a, const CopyFile &b) {
        if (a.taken != b.taken)
            return a.taken > b.taken;
        // A longer path sorts first, then the greater one. Within one second, "-10" comes before
        // "-9", "-9" before "-2", and "-2" before the plain name, which keeps newest first.
        return a.path.size() != b.path.size() ? a.path.size() > b.path.size() : a.path > b.path;
    });
    return copies;
}

QStringList copiesToRemove(const QList<CopyFile> &copies, const KeepPolicy &keep)
{
    QList<CopyFile> verified;
    for (const CopyFile &copy : copies) {
        if (copy.verified)
            verified.append(copy);
    }
    std::sort(verified.begin(), verified.end(),
              [](const CopyFile &a, const CopyFile &b) { return a.taken > b.taken; });
    std::set<QString> kept;
    if (!verified.isEmpty())
        kept.insert(verified.first().path);
    // For each period length, the newest copy of each of the last `count` periods with a copy.
    const auto keepNewestPer = [&](int count, auto periodOf) {
        std::set<qint64> periods;
        for (const CopyFile &copy : std::as_const(verified)) {
            if (int(periods.size()) >= count)
                break;
            if (periods.insert(periodOf(copy.taken.date())).second)
                kept.insert(copy.path);
        }
    };
    keepNewestPer(keep.daily, [](const QDate &d) { return d.toJulianDay(); });
    // Uses the ISO week with its own year, so late December days that fall in week 1 group with
    // the next year's first week.
    keepNewestPer(keep.weekly, [](const QDate &d) {
        int year = 0;
        const int week = d.weekNumber(&year);
        return qint64(year) * 100 + week;
    });
    keepNewestPer(keep.monthly, [](const QDate &d) { return qint64(d.year()) * 100 + d.month(); });
    QStringList removed;
    // Only verified copies are walked, so a copy without its checksum is never returned.
    for (const CopyFile &copy : std::as_const(verified)) {
        if (!kept.count(copy.path))
            removed.append(copy.path);
    }
    return removed;
}

QString checksumPath(const QString &copyPath)
{
    return copyPath + QStringLiteral(".sha256");
}

store::Result writeChecksum(const QString &copyPath, const QString &finalName)
{
    QByteArray hex;
    if (const store::Result r = fileSha256(copyPath, hex); !r)
        return r;
    // The checksum file takes the final name's path and the line names the final name, while the
    // hash is taken of the file under its temporary name. QSaveFile makes the checksum file appear
    // whole or not at all.
    QSaveFile file(checksumPath(QFileInfo(copyPath).dir().filePath(finalName)));
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(hex + "  " + QFile::encodeName(finalName) + '\n') < 0 || !file.commit())
        return store::Result::failure(QStringLiteral("Não foi possível gravar %1: %2")
                                          .arg(file.fileName(), file.errorString()));
    return {};
}

store::Result checkChecksum(const QString &copyPath)
{
    QFile sums(checksumPath(copyPath));
    if (!sums.open(QIODevice::ReadOnly))
        return store::Result::failure(
            QStringLiteral("A cópia %1 não tem o arquivo de verificação %2.")
                .arg(QDir::toNativeSeparators(copyPath), QFileInfo(sums).fileName()));
    // Reads the first line, up to 200 bytes, and takes the text before the first space. It is
    // lowercased to match toHex's lowercase output.
    const QByteArray expected = sums.readLine(200).split(' ').value(0).trimmed().toLower();
    QByteArray hex;
    if (const store::Result r = fileSha256(copyPath, hex); !r)
        return r;
    // 64 is the hex length of a SHA-256 digest. An empty or malformed line fails here as a corrupt
    // copy.
    if (expected.size() != 64 || hex != expected)
        return store::Result::failure(
            QStringLiteral("A cópia %1 está corrompida: o conteúdo não confere com %2.")
                .arg(QDir::toNativeSeparators(copyPath), QFileInfo(sums).fileName()));
    return {};
}

store::Result removeCopy(const QString &copyPath)
{
    // The checksum goes first: a copy left without it is no longer taken for a good one.
    for (const QString &path : {checksumPath(copyPath), copyPath}) {
        QFile file(path);
        // A file that is already gone is not an error. The first one that cannot be deleted stops
        // the removal.
        if (file.exists() && !file.remove())
            return store::Result::failure(
                QStringLiteral("Não foi possível excluir %1: %2").arg(path, file.errorString()));
    }
    return {};
}

} // namespace backup
