/*
 * Copies and checks SQLite database files through the SQLite C API. copySqliteDatabase holds a
 * read transaction on the source and copies its pages into the target with the online backup API,
 * reporting progress. checkSqliteFile runs the integrity check, and sqliteHasTables tells whether
 * a file holds any table. Connection owns each handle and builds failure messages from the
 * engine's error.
 */
#include "backup/sqlitecopy.h"

#include <QDir>
#include <QFile>
#include <QThread>

#include <cstring>

#include <sqlite3.h>

namespace backup {

namespace {

// A connection closed on every way out.
class Connection
{
public:
    // Closing a null handle is a no-op, so a connection never opened is closed harmlessly.
    ~Connection() { sqlite3_close_v2(m_db); }
    store::Result open(const QString &file, int flags)
    {
        if (sqlite3_open_v2(QFile::encodeName(file).constData(), &m_db, flags, nullptr) !=
            SQLITE_OK)
            return failure(QStringLiteral("Não foi possível abrir %1").arg(native(file)));
        // A locked database is waited on for up to 10 seconds before a call reports busy.
        sqlite3_busy_timeout(m_db, 10000);
        return {};
    }
    sqlite3 *get() const { return m_db; }
    store::Result run(const char *sql, const QString &what)
    {
        if (sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            return failure(what);
        return {};
    }
    // The engine's message, with the system's reason (a full disk) when there is one.
    store::Result failure(const QString &what) const
    {
        // A null handle means the open could not even allocate one, hence the out-of-memory
        // reason.
        QString reason =
            m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QStringLiteral("sem memória");
        if (m_db && sqlite3_system_errno(m_db) != 0)
            reason += QStringLiteral(" (%1)").arg(
                QString::fromLocal8Bit(std::strerror(sqlite3_system_errno(m_db))));
        return store::Result::failure(QStringLiteral("%1: %2").arg(what, reason));
    }
    static QString native(const QString &file) { return QDir::toNativeSeparators(file); }

private:
    sqlite3 *m_db = nullptr;
};

} // namespace

store::Result copySqliteDatabase(const QString &sourceFile, const QString &targetFile,
                                 const Progress &progress, TargetUse use)
{
    Connection source;
    // Read-write without creating: reading a database in write-ahead-log mode may need to set
    // up its shared memory; nothing is written to it.
    if (const store::Result r = source.open(sourceFile, SQLITE_OPEN_READWRITE); !r)
        return r;
    // The snapshot: the copy's steps read this one moment, whatever commits in between.
    if (const store::Result r = source.run(
            "BEGIN; SELECT count(*) FROM sqlite_schema",
            QStringLiteral("Não foi possível ler %1").arg(Connection::native(sourceFile)));
        !r)
        return r;
    Connection target;
    const QString writing =
        QStringLiteral("Não foi possível gravar a cópia em %1").arg(Connection::native(targetFile));
    if (const store::Result r = target.open(targetFile, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
        !r)
        return r;
    // An init failure is read from the target handle, where the engine records it.
    sqlite3_backup *copy = sqlite3_backup_init(target.get(), "main", source.get(), "main");
    if (!copy)
        return target.failure(writing);
    int rc;
    do {
        // Copies 1024 pages per step; with 5000 pages and 1000 left, progress is 100 * 4000 / 5000
        // = 80, and qint64 keeps 100 * pages from overflowing.
        rc = sqlite3_backup_step(copy, 1024);
        if (progress) {
            const int total = sqlite3_backup_pagecount(copy);
            const int left = sqlite3_backup_remaining(copy);
            progress(total > 0 ? int(100 * qint64(total - left) / total) : 100);
        }
        // Busy or locked steps are retried after 20 ms; the loop ends at SQLITE_DONE or at any
        // other error.
        if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
            QThread::msleep(20);
    } while (rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED);
    // The backup is finished before COMMIT releases the source snapshot; the COMMIT result is
    // ignored.
    sqlite3_backup_finish(copy);
    (void)source.run("COMMIT", {});
    if (rc != SQLITE_DONE)
        return target.failure(writing);
    // One self-contained file, whatever mode the data runs in.
    if (use == TargetUse::SingleFile)
        if (const store::Result r = target.run("PRAGMA journal_mode=DELETE", writing); !r)
            return r;
    return {};
}

store::Result checkSqliteFile(const QString &file)
{
    Connection db;
    if (const store::Result r = db.open(file, SQLITE_OPEN_READONLY); !r)
        return r;
    sqlite3_stmt *stmt = nullptr;
    const QString what = QStringLiteral("A verificação de %1 falhou").arg(Connection::native(file));
    // Stops after 20 problem rows; a sound file yields exactly one row, "ok".
    if (sqlite3_prepare_v2(db.get(), "PRAGMA integrity_check(20)", -1, &stmt, nullptr) != SQLITE_OK)
        return db.failure(what);
    QStringList problems;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
        problems.append(
            QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0))));
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE)
        return db.failure(what);
    if (problems != QStringList{QStringLiteral("ok")})
        return store::Result::failure(QStringLiteral("%1: %2").arg(what, problems.join(u"; ")));
    return {};
}

store::Result sqliteHasTables(const QString &file, bool &hasTables)
{
    hasTables = false;
    // A missing file is no error: it reports no tables without opening anything, so nothing is
    // created.
    if (!QFile::exists(file))
        return {};
    Connection db;
    if (const store::Result r = db.open(file, SQLITE_OPEN_READWRITE); !r)
        return r;
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(db.get(), "SELECT 1 FROM sqlite_schema WHERE type = 'table' LIMIT 1", -1,
                           &stmt, nullptr) != SQLITE_OK)
        return db.failure(QStringLiteral("Não foi possível ler %1").arg(Connection::native(file)));
    const int rc = sqlite3_step(stmt);
    sqlite3_finalize(stmt);
    // A row means at least one table, DONE means none, anything else is a read failure.
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        return db.failure(QStringLiteral("Não foi possível ler %1").arg(Connection::native(file)));
    hasTables = rc == SQLITE_ROW;
    return {};
}

} // namespace backup
