#include "store/recordlock.h"
#include "store/advisorylock.h"

#include <QMutex>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

#include <set>
#include <tuple>

namespace store {

namespace {

// The advisory lock of a row: a 64-bit hash of the connection's schema, the table and the key,
// computed by the server so that every workstation agrees. A missing schema or a blank key
// counts as empty rather than making the whole text null.
const char kLockSql[] = "SELECT pg_try_advisory_lock(hashtextextended(coalesce(current_schema(), "
                        "'') || chr(31) || CAST(? AS text) || chr(31) || "
                        "coalesce(CAST(? AS text), ''), 0))";
const char kUnlockSql[] = "SELECT pg_advisory_unlock(hashtextextended(coalesce(current_schema(), "
                          "'') || chr(31) || CAST(? AS text) || chr(31) || "
                          "coalesce(CAST(? AS text), ''), 0))";

// Rows held through each connection of this process: the server would grant a session the
// same lock again, so a second holder in the process is refused here first.
using HeldKey = std::tuple<QString, QString, QString>; // connection, table, key

struct HeldAdvisoryLocks
{
    QMutex mutex;
    std::set<HeldKey> keys;
};

HeldAdvisoryLocks &heldAdvisoryLocks()
{
    static HeldAdvisoryLocks held;
    return held;
}

// The statement run on the named connection, for locks used without a backend.
Result runOnConnection(const QString &connection, const QString &sql, const QVariantList &params,
                       QVariant &value)
{
    QSqlDatabase db = QSqlDatabase::database(connection, false);
    if (!db.isOpen())
        return Result::failure(QStringLiteral("a conexão com o banco de dados não está aberta."));
    QSqlQuery query(db);
    if (!query.prepare(sql))
        return Result::failure(query.lastError().text());
    for (const QVariant &param : params)
        query.addBindValue(param);
    if (!query.exec() || !query.next())
        return Result::failure(query.lastError().text());
    value = query.value(0);
    return {};
}

void setError(QString *error, const QString &message)
{
    if (error)
        *error = message;
}

class AdvisoryRecordLock final : public RecordLock
{
public:
    AdvisoryRecordLock(const HeldKey &key, const LockStatement &statement)
        : m_key(key), m_statement(statement)
    {}

    ~AdvisoryRecordLock() override
    {
        const auto &[connection, table, key] = m_key;
        // A closed connection has already lost its session and with it the lock: the
        // statement then fails, and there is nothing more to release.
        QVariant released;
        static_cast<void>(m_statement(QLatin1String(kUnlockSql), {table, key}, released));
        HeldAdvisoryLocks &held = heldAdvisoryLocks();
        const QMutexLocker locker(&held.mutex);
        held.keys.erase(m_key);
    }

private:
    HeldKey m_key;
    LockStatement m_statement;
};

} // namespace

quint64 recordLockOffset(const QString &table, const QString &key)
{
    const QByteArray text = (table.toLower() + QChar(0x1f) + key).toUtf8();
    quint64 hash = 0xcbf29ce484222325ULL;
    for (const char byte : text) {
        hash ^= quint8(byte);
        hash *= 0x100000001b3ULL;
    }
    return hash & ((quint64(1) << 62) - 1);
}

AdvisoryRecordLocks::AdvisoryRecordLocks(const QString &connectionName)
    : m_connectionName(connectionName)
{}

std::unique_ptr<RecordLock> AdvisoryRecordLocks::tryLock(const QString &table, const QString &key,
                                                         QString *error)
{
    const QString connection = m_connectionName;
    return tryAdvisoryLock(
        connection, table, key,
        [connection](const QString &sql, const QVariantList &params, QVariant &value) {
            return runOnConnection(connection, sql, params, value);
        },
        error);
}

std::unique_ptr<RecordLock> tryAdvisoryLock(const QString &connectionName, const QString &table,
                                            const QString &key, const LockStatement &statement,
                                            QString *error)
{
    const HeldKey held{connectionName, table.toLower(), key};
    HeldAdvisoryLocks &registry = heldAdvisoryLocks();
    const QMutexLocker locker(&registry.mutex);
    if (registry.keys.count(held)) {
        setError(error, recordLockedMessage());
        return nullptr;
    }

    QVariant granted;
    if (const Result r = statement(QLatin1String(kLockSql), {std::get<1>(held), key}, granted);
        !r) {
        setError(error,
                 QStringLiteral("Não foi possível bloquear o registro: %1").arg(r.message()));
        return nullptr;
    }
    if (!granted.toBool()) {
        setError(error, recordLockedMessage());
        return nullptr;
    }
    registry.keys.insert(held);
    return std::make_unique<AdvisoryRecordLock>(held, statement);
}

QString recordLockApplicationName(const QString &schema)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_]{0,50}$"));
    return QStringLiteral("extintor:") +
           (plain.match(schema).hasMatch() ? schema : QStringLiteral("?"));
}

Result otherSessionsHoldRecordLocks(const QString &connectionName, const QString &schema,
                                    bool &held)
{
    QSqlDatabase db = QSqlDatabase::database(connectionName, false);
    if (!db.isOpen())
        return Result::failure(QStringLiteral("A conexão com o banco de dados não está aberta."));
    QSqlQuery query(db);
    // Sessions of the workstations of other schemas are left out; any other session counts.
    query.prepare(QStringLiteral(
        "SELECT count(*) FROM pg_locks l LEFT JOIN pg_stat_activity a ON a.pid = l.pid "
        "WHERE l.locktype = 'advisory' AND l.granted AND l.pid <> pg_backend_pid() "
        "AND l.database = (SELECT oid FROM pg_database WHERE datname = current_database()) "
        "AND (a.application_name IS NULL OR a.application_name NOT LIKE 'extintor:%' "
        "OR a.application_name IN ('extintor:', 'extintor:?', ?))"));
    query.addBindValue(recordLockApplicationName(schema));
    if (!query.exec() || !query.next())
        return Result::failure(QStringLiteral("Não foi possível consultar os bloqueios: %1")
                                   .arg(query.lastError().text()));
    held = query.value(0).toLongLong() > 0;
    return {};
}

} // namespace store
