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

// Locks taken by byte-range locks on one lock file beside an SQLite database.
class FileRecordLocks
{
public:
    explicit FileRecordLocks(const QString &lockFilePath);
    // Null with a message in *error when another holder has the row.
    std::unique_ptr<RecordLock> tryLock(const QString &table, const QString &key, QString *error);

private:
    QString m_path;
};

// Locks taken as session advisory locks on a PostgreSQL connection.
class AdvisoryRecordLocks
{
public:
    explicit AdvisoryRecordLocks(const QString &connectionName);
    std::unique_ptr<RecordLock> tryLock(const QString &table, const QString &key, QString *error);

private:
    QString m_connectionName;
};

// The message of a refused lock.
inline QString recordLockedMessage()
{
    return QStringLiteral("Registro bloqueado por outro usuário.");
}

} // namespace store
