#pragma once

#include "store/result.h"

#include <QSqlDatabase>
#include <QString>

#include <memory>

namespace store {

// A held record lock; destroying it releases the lock. Locks are refused to a second holder
// even inside the same process, and vanish when the holding process dies.
class RecordLock
{
public:
    virtual ~RecordLock() = default;
};

// The byte of the lock file that stands for a row: FNV-1a (64 bits) of the UTF-8 of the
// lower-case table name, 0x1f and the key, kept to 62 bits. Every process and every build that
// shares the lock file must compute the same value.
quint64 recordLockOffset(const QString &table, const QString &key);

// Locks taken by byte-range locks on one lock file beside an SQLite database. Each held lock
// owns its own open file description, so two holders in one process exclude each other too.
class FileRecordLocks
{
public:
    explicit FileRecordLocks(const QString &lockFilePath);
    // Null with a message in *error when another holder has the row.
    std::unique_ptr<RecordLock> tryLock(const QString &table, const QString &key, QString *error);
    // Every row at once: null with a message while any workstation holds a lock. Held, it
    // keeps others from locking rows, so the data can be replaced as a whole.
    std::unique_ptr<RecordLock> tryLockAll(QString *error);

private:
    QString m_path;
};

// Locks taken as session advisory locks on a PostgreSQL connection, in the name space of the
// connection's current schema. A session may take the same advisory lock twice, so the rows
// held through each connection are also remembered in the process.
class AdvisoryRecordLocks
{
public:
    explicit AdvisoryRecordLocks(const QString &connectionName);
    std::unique_ptr<RecordLock> tryLock(const QString &table, const QString &key, QString *error);

private:
    QString m_connectionName;
};

// The application name of the workstations' sessions working in a schema: "extintor:" and the
// schema when it is a plain name, else a name no schema matches.
QString recordLockApplicationName(const QString &schema);

// Whether another session of the connection's database may hold an advisory record lock on a
// row of `schema`: the lock keys are hashes, so only a session known by its application name
// to work in another schema is left out.
Result otherSessionsHoldRecordLocks(const QString &connectionName, const QString &schema,
                                    bool &held);

// The message of a refused lock.
inline QString recordLockedMessage()
{
    return QStringLiteral("Registro bloqueado por outro usuário.");
}

} // namespace store
