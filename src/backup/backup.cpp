/*
 * Makes and restores backups of the open data. makeBackup writes the copy under a temporary name
 * that carries the process id, checks it, writes its checksum file under the final name, renames
 * the copy and only then rotates older copies through copiesToRemove and removeCopy. restoreCopy
 * checks the checksum, reads the file's first bytes to tell a PostgreSQL dump from an SQLite file,
 * and hands the copy to restoreDump or restoreSqlite. PartialCopy deletes an unfinished file and
 * its journals on every early return, until keep() is called after the final rename.
 */
#include "backup/backup.h"

#include "store/recordlock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace backup {

namespace {

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// Every failure of makeBackup passes through here, so the user always reads that the backup was
// not made, followed by the reason.
store::Result notMade(const store::Result &why)
{
    return store::Result::failure(
        QStringLiteral("A cópia de segurança não foi feita. %1").arg(why.message()));
}

// The removal of the partial file of a copy that failed, on every way out.
class PartialCopy
{
public:
    explicit PartialCopy(const QString &path) : m_path(path) {}
    ~PartialCopy()
    {
        // keep() is called only after the file has been renamed to its final name, so from then on
        // nothing under the temporary name is touched.
        if (m_kept)
            return;
        // A copy that failed half-way may leave its journal too.
        for (const char *suffix : {"", "-journal", "-wal", "-shm"})
            QFile::remove(m_path + QLatin1String(suffix));
    }
    const QString &path() const { return m_path; }
    void keep() { m_kept = true; }

private:
    QString m_path;
    bool m_kept = false;
};

// Stops at the first copy it cannot remove and records why in rotationProblem. The copies after it
// stay, and makeBackup still succeeds because the new copy is already in place.
void rotate(const QString &folder, const QString &prefix, const KeepPolicy &keep, BackupMade &made)
{
    for (const QString &path : copiesToRemove(listCopies(folder, prefix), keep)) {
        if (const store::Result r = removeCopy(path); !r) {
            made.rotationProblem = r.message();
            return;
        }
        made.removed.append(path);
    }
}

// The copy itself is checked first, so a bad copy fails before any directory is created or any
// lock is taken.
store::Result restoreSqlite(const RestoreRequest &request, const Progress &progress)
{
    if (const store::Result r = checkSqliteFile(request.copy); !r)
        return r;
    const QString directory = QDir(request.directory).absolutePath();
    if (!QDir().mkpath(directory))
        return store::Result::failure(
            QStringLiteral("Não foi possível criar o diretório %1.").arg(native(directory)));
    const QString live = store::sqliteDatabaseFile(directory);
    bool hasTables = false;
    if (const store::Result r = sqliteHasTables(live, hasTables); !r)
        return r;
    // A target with no tables passes, whether it is new or empty. One that already holds tables
    // passes only with replace.
    if (hasTables && !request.replace)
        return store::Result::failure(
            QStringLiteral("O diretório %1 já contém dados; a restauração só é feita num "
                           "diretório novo ou vazio (ou com a opção de substituir os dados).")
                .arg(native(directory)));
    // Held until the restore ends: no workstation edits a row meanwhile.
    QString lockError;
    // tryLockAll returns null and fills lockError when it cannot take the lock on every row. The
    // lock file lives inside the target directory.
    const std::unique_ptr<store::RecordLock> everyRow =
        store::FileRecordLocks(QDir(directory).filePath(QStringLiteral("norvak.locks")))
            .tryLockAll(&lockError);
    if (!everyRow)
        return store::Result::failure(
            QStringLiteral("%1 Feche o programa nas outras estações e tente de novo.")
                .arg(lockError));
    // When the live file exists, the copy is written straight into it and checked there, with no
    // partial file.
    if (QFileInfo::exists(live)) {
        // Into the file the workstations have open: one write transaction they all see whole.
        if (const store::Result r =
                copySqliteDatabase(request.copy, live, progress, TargetUse::InUse);
            !r)
            return r;
        return checkSqliteFile(live);
    }
    for (const QString &leftover :
         {live + QStringLiteral("-wal"), live + QStringLiteral("-journal")}) {
        // A log without its database would be replayed into the restored one.
        if (QFileInfo::exists(leftover))
            return store::Result::failure(
                QStringLiteral("O diretório %1 contém %2 sem o banco de dados; remova-o antes de "
                               "restaurar.")
                    .arg(native(directory), QFileInfo(leftover).fileName()));
    }
    // Otherwise the database is built under a side name and renamed only once it has passed its
    // check.
    PartialCopy partial(live + QStringLiteral(".restaurando"));
    // Removes a leftover from an earlier interrupted restore, so the copy starts into a missing
    // file.
    QFile::remove(partial.path());
    if (const store::Result r = copySqliteDatabase(request.copy, partial.path(), progress); !r)
        return r;
    if (const store::Result r = checkSqliteFile(partial.path()); !r)
        return r;
    // QFile::rename does not overwrite an existing file. This path is reached only when the live
    // file was missing.
    if (!QFile::rename(partial.path(), live))
        return store::Result::failure(
            QStringLiteral("Não foi possível dar o nome %1 ao banco restaurado.")
                .arg(native(live)));
    partial.keep();
    return {};
}

} // namespace

// SQLite data is named after its directory's folder, so ".../dados" gives "dados". Server data is
// named after the schema in use. Both go through copyPrefix.
store::Result copyPrefixOf(store::Database &database, QString &prefix)
{
    if (database.location().kind == store::DataLocation::Kind::Sqlite) {
        prefix = copyPrefix(QDir(QDir(database.location().directory).absolutePath()).dirName());
        return {};
    }
    QString schema;
    if (const store::Result r = schemaInUse(database, schema); !r)
        return r;
    prefix = copyPrefix(schema);
    return {};
}

store::Result makeBackup(store::Database &database, const BackupSettings &settings,
                         BackupMade &made, const Progress &progress)
{
    // Cleared first so a failed run leaves no path or removal list from an earlier one.
    made = {};
    const QString folder = QDir(settings.destination).absolutePath();
    if (!QDir().mkpath(folder))
        return notMade(store::Result::failure(
            QStringLiteral("Não foi possível criar a pasta %1.").arg(native(folder))));
    QString prefix;
    if (const store::Result r = copyPrefixOf(database, prefix); !r)
        return notMade(r);
    const bool server = database.location().kind == store::DataLocation::Kind::Postgres;
    const QString path = newCopyPath(folder, prefix, QDateTime::currentDateTime(),
                                     server ? QStringLiteral(".dump") : QStringLiteral(".sqlite3"));
    // The process in the name: two workstations copying in the same second never share it.
    PartialCopy partial(path +
                        QStringLiteral(".%1.parcial").arg(QCoreApplication::applicationPid()));
    if (server) {
        QString schema;
        if (const store::Result r = schemaInUse(database, schema); !r)
            return notMade(r);
        // While the dump and its check run, progress is called with -1 instead of a running count.
        const Waiting waiting = progress ? Waiting([&] { progress(-1); }) : Waiting();
        if (const store::Result r =
                dumpSchema(database.location(), schema, partial.path(), waiting);
            !r)
            return notMade(r);
        if (const store::Result r = checkDump(partial.path(), nullptr, nullptr, waiting); !r)
            return notMade(r);
    } else {
        if (const store::Result r = copySqliteDatabase(
                store::sqliteDatabaseFile(database.location().directory), partial.path(), progress);
            !r)
            return notMade(r);
        if (const store::Result r = checkSqliteFile(partial.path()); !r)
            return notMade(r);
    }
    const QString name = QFileInfo(path).fileName();
    // The checksum file is written under the final name before the rename. The copy is therefore
    // listed as verified the moment it gets that name.
    if (const store::Result r = writeChecksum(partial.path(), name); !r)
        return notMade(r);
    if (!QFile::rename(partial.path(), path)) {
        // The checksum already written is removed along with the partial file, which the guard
        // deletes, so nothing of this copy remains.
        QFile::remove(checksumPath(path));
        return notMade(store::Result::failure(
            QStringLiteral("Não foi possível dar o nome %1 à cópia.").arg(native(path))));
    }
    partial.keep();
    made.path = path;
    // Rotation runs only after the new copy is in place, so a failed backup leaves every older
    // copy.
    rotate(folder, prefix, settings.keep, made);
    return {};
}

// Returns a default CopyFile, whose taken is invalid, when no copy is verified. Among copies of
// the same second, the first in list order wins because the comparison is strict.
CopyFile lastVerifiedCopy(const QList<CopyFile> &copies)
{
    CopyFile last;
    for (const CopyFile &copy : copies) {
        if (copy.verified && (!last.taken.isValid() || copy.taken > last.taken))
            last = copy;
    }
    return last;
}

store::Result restoreCopy(const RestoreRequest &request, const Progress &progress)
{
    if (!QFileInfo(request.copy).isFile())
        return store::Result::failure(
            QStringLiteral("A cópia %1 não existe.").arg(native(request.copy)));
    // The checksum is checked before the content is read, so a damaged copy is rejected whatever
    // its kind.
    if (const store::Result r = checkChecksum(request.copy); !r)
        return r;
    // A copy is judged by what it is: a dump's table of contents, or an SQLite file's header.
    QFile file(request.copy);
    // If the file cannot be opened, magic stays empty and the copy falls through to the "not a
    // backup" failure.
    QByteArray magic;
    if (file.open(QIODevice::ReadOnly))
        magic = file.read(16);
    file.close();
    if (magic.startsWith("PGDMP")) {
        if (request.schema.isEmpty())
            return store::Result::failure(
                QStringLiteral("A cópia %1 é de um servidor PostgreSQL; informe o schema de "
                               "destino.")
                    .arg(native(request.copy)));
        // The dump goes to the server in the current configuration, not to one named by the
        // request.
        const store::DataLocation server = store::Databases::aliasLocation();
        if (server.kind != store::DataLocation::Kind::Postgres)
            return store::Result::failure(QStringLiteral(
                "A configuração não usa um servidor PostgreSQL para restaurar a cópia."));
        const Waiting waiting = progress ? Waiting([&] { progress(-1); }) : Waiting();
        return restoreDump(request.copy, server, request.schema, request.replace, waiting);
    }
    if (magic.startsWith("SQLite format 3")) {
        if (request.directory.isEmpty())
            return store::Result::failure(
                QStringLiteral("A cópia %1 é de um arquivo SQLite; informe o diretório de "
                               "destino.")
                    .arg(native(request.copy)));
        return restoreSqlite(request, progress);
    }
    return store::Result::failure(
        QStringLiteral("%1 não é uma cópia de segurança.").arg(native(request.copy)));
}

} // namespace backup
