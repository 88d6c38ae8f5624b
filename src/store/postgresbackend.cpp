#include "store/advisorylock.h"
#include "store/backend.h"
#include "store/enginemessage.h"
#include "store/localsql.h"
#include "store/postgresrows.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <libpq-fe.h>

#include <memory>

namespace store {

namespace {

using PgResult = std::unique_ptr<PGresult, decltype(&PQclear)>;

class PostgresBackend;

// The rows of a SELECT kept on the server in a held cursor and fetched a window at a time:
// a long document holds no more than a window, and other statements may run between windows.
class PostgresCursor final : public BackendCursor
{
public:
    PostgresCursor(PostgresBackend *backend, const QString &name)
        : m_backend(backend), m_name(name)
    {}
    ~PostgresCursor() override;
    Result fetch(int count, std::vector<QByteArray> &rows, ColumnList &columns) override;
    // The connection closed first: nothing more to fetch nor to close.
    void detach() { m_backend = nullptr; }

private:
    void end();

    PostgresBackend *m_backend;
    QString m_name;
    ColumnList m_columns;
    bool m_ended = false;
};

class PostgresBackend final : public Backend
{
public:
    PostgresBackend(const ConnectionSpec &location, const QString &connection)
        : m_spec(location), m_connection(connection)
    {}
    ~PostgresBackend() override { close(); }

    Dialect dialect() const override { return Dialect::Postgres; }

    Result open() override
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_connection);
        db.setHostName(m_spec.host);
        db.setPort(m_spec.port);
        db.setDatabaseName(m_spec.databaseName);
        db.setUserName(m_spec.user);
        db.setPassword(m_spec.password);
        // Keepalives free a dead workstation's record locks.
        // The application name tells the schema, so that a restore into one schema is not
        // held off by the record locks of another.
        db.setConnectOptions(QStringLiteral("connect_timeout=10;keepalives=1;keepalives_idle=30;"
                                            "keepalives_interval=10;keepalives_count=3;"
                                            "application_name=%1")
                                 .arg(recordLockApplicationName(m_spec.schema)));
        if (!db.open())
            return Result::failure(QStringLiteral("Não foi possível conectar ao servidor "
                                                  "PostgreSQL %1:%2 (banco %3): %4")
                                       .arg(m_spec.host)
                                       .arg(m_spec.port)
                                       .arg(m_spec.databaseName, db.lastError().text()));
        const QVariant handle = db.driver()->handle();
        // The driver names the type by the struct behind libpq's typedef.
        if (!handle.isValid() || (qstrcmp(handle.typeName(), "pg_conn*") != 0 &&
                                  qstrcmp(handle.typeName(), "PGconn*") != 0))
            return Result::failure(QStringLiteral("Driver PostgreSQL sem acesso à conexão."));
        m_pg = *static_cast<PGconn *const *>(handle.constData());
        m_lost = false;
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("SET client_min_messages TO warning")))
            return failure(q.lastError());
        if (!m_spec.schema.isEmpty()) {
            const QString schema = m_spec.schema;
            if (!q.exec(QStringLiteral("SET search_path TO \"%1\"")
                            .arg(QString(schema).replace(QLatin1Char('"'), QLatin1String("\"\"")))))
                return failure(q.lastError());
        }
        return {};
    }

    void close() override
    {
        for (PostgresCursor *cursor : std::as_const(m_cursors))
            cursor->detach();
        m_cursors.clear();
        m_pg = nullptr;
        if (QSqlDatabase::contains(m_connection)) {
            QSqlDatabase::database(m_connection, false).close();
            QSqlDatabase::removeDatabase(m_connection);
        }
    }

    // Rows go from the client library's text straight into the packed rows, on the driver's
    // own connection: no value becomes a QVariant on the way. The rows come one at a time, as
    // the server sends them: a whole result held at once would take about twice the memory of
    // the rows, and comes no sooner.
    Result select(const QString &sql, const QVariantList &params, RowSet &out) override
    {
        if (const Result r = reconnectIfLost(); !r)
            return r;
        out.columns.clear();
        out.rows.clear();
        QVariantList bound;
        bound.reserve(params.size());
        for (const QVariant &param : params)
            bound.append(bindValue(param));
        const PostgresParameters values(bound);
        // Without parameters the statement goes as the driver sends it, by the simple protocol.
        const QByteArray text = params.isEmpty() ? sql.toUtf8() : numberedPlaceholders(sql);
        const int sent = params.isEmpty()
                             ? PQsendQuery(m_pg, text.constData())
                             : PQsendQueryParams(m_pg, text.constData(), values.count(), nullptr,
                                                 values.values(), values.lengths(),
                                                 values.formats(), 0);
        if (!sent)
            return failure(nullptr);
        PQsetSingleRowMode(m_pg);
        // Every result is taken, also after a failure, so that the connection is ready for the
        // next statement; the rows are those of the first statement, as the driver gives them.
        PgResult failed(nullptr, PQclear);
        bool ended = false;
        while (PGresult *part = PQgetResult(m_pg)) {
            PgResult result(part, PQclear);
            switch (PQresultStatus(part)) {
            case PGRES_SINGLE_TUPLE:
            case PGRES_TUPLES_OK:
                if (!ended)
                    appendPostgresRows(part, out);
                ended = ended || PQresultStatus(part) == PGRES_TUPLES_OK;
                break;
            case PGRES_COMMAND_OK:
                break;
            default:
                if (!failed)
                    failed = std::move(result);
                break;
            }
        }
        if (failed) {
            out.rows.clear();
            return failure(failed.get());
        }
        return {};
    }

    Result openCursor(const QString &sql, const QVariantList &params,
                      std::unique_ptr<BackendCursor> &out) override
    {
        // Held, so that it outlives the statement's own transaction and any the document runs.
        const QString name = QStringLiteral("extintor_cursor_%1").arg(++m_cursorNumber);
        RowSet none;
        if (const Result r = select(QStringLiteral("DECLARE %1 NO SCROLL CURSOR WITH HOLD FOR %2")
                                        .arg(name, sql),
                                    params, none);
            !r)
            return r;
        auto cursor = std::make_unique<PostgresCursor>(this, name);
        m_cursors.append(cursor.get());
        out = std::move(cursor);
        return {};
    }

    void forget(PostgresCursor *cursor) { m_cursors.removeOne(cursor); }

    Result execute(const QString &sql, const QVariantList &params, int *rowsAffected,
                   QVariantList *returned) override
    {
        if (const Result r = reconnectIfLost(); !r)
            return r;
        QSqlQuery q(db());
        if (const Result r = run(q, sql, params); !r)
            return r;
        if (rowsAffected)
            *rowsAffected = q.numRowsAffected();
        if (returned && q.isSelect() && q.next()) {
            returned->clear();
            for (int i = 0; i < q.record().count(); ++i)
                returned->append(q.value(i));
        }
        return {};
    }

    bool tableExists(const QString &sqlName) override
    {
        RowSet rows;
        const Result r = select(QStringLiteral("SELECT 1 FROM information_schema.tables WHERE "
                                               "table_schema = current_schema() AND "
                                               "table_name = ?"),
                                {sqlName.toLower()}, rows);
        return r && !rows.rows.empty();
    }

    Result catalog(QHash<QString, ColumnList> &out) override
    {
        if (const Result r = reconnectIfLost(); !r)
            return r;
        QSqlQuery q(db());
        q.setForwardOnly(true);
        if (const Result r = run(q,
                                 QStringLiteral("SELECT table_name, column_name, data_type, "
                                                "character_maximum_length FROM "
                                                "information_schema.columns WHERE table_schema = "
                                                "current_schema() ORDER BY table_name, "
                                                "ordinal_position"),
                                 {});
            !r)
            return r;
        out.clear();
        while (q.next()) {
            QString type = q.value(2).toString();
            if (!q.value(3).isNull())
                type += QStringLiteral("(%1)").arg(q.value(3).toInt());
            out[q.value(0).toString().toLower()].append(
                fieldFromColumnType(q.value(1).toString(), type));
        }
        return {};
    }

    Result columns(const QString &sqlName, ColumnList &out) override
    {
        if (const Result r = reconnectIfLost(); !r)
            return r;
        QSqlQuery q(db());
        if (const Result r = run(q,
                                 QStringLiteral("SELECT column_name, data_type, "
                                                "character_maximum_length FROM "
                                                "information_schema.columns WHERE table_schema = "
                                                "current_schema() AND table_name = ? ORDER BY "
                                                "ordinal_position"),
                                 {sqlName.toLower()});
            !r)
            return r;
        out.clear();
        while (q.next()) {
            QString type = q.value(1).toString();
            if (!q.value(2).isNull())
                type += QStringLiteral("(%1)").arg(q.value(2).toInt());
            out.append(fieldFromColumnType(q.value(0).toString(), type));
        }
        return {};
    }

    Result primaryKey(const QString &sqlName, QStringList &out) override
    {
        if (const Result r = reconnectIfLost(); !r)
            return r;
        QSqlQuery q(db());
        if (const Result r = run(q,
                                 QStringLiteral("SELECT a.attname FROM pg_index i "
                                                "JOIN pg_attribute a ON a.attrelid = i.indrelid "
                                                "AND a.attnum = ANY(i.indkey) "
                                                "WHERE i.indrelid = to_regclass(?) AND "
                                                "i.indisprimary "
                                                "ORDER BY array_position(i.indkey, a.attnum)"),
                                 {sqlName.toLower()});
            !r)
            return r;
        out.clear();
        while (q.next())
            out.append(q.value(0).toString());
        return {};
    }

    QString columnType(const FieldDef &field) const override
    {
        switch (field.type) {
        case FieldType::Text:
            return field.width > 0 ? QStringLiteral("VARCHAR(%1)").arg(field.width)
                                   : QStringLiteral("TEXT");
        case FieldType::Memo:
            return QStringLiteral("TEXT");
        case FieldType::SmallInt:
        case FieldType::Integer:
        case FieldType::AutoInc:
            return QStringLiteral("INTEGER");
        case FieldType::Float:
        case FieldType::Currency:
            return QStringLiteral("DOUBLE PRECISION");
        case FieldType::Date:
            return QStringLiteral("DATE");
        case FieldType::Time:
            return QStringLiteral("TIME");
        case FieldType::DateTime:
            return QStringLiteral("TIMESTAMP");
        case FieldType::Boolean:
            return QStringLiteral("BOOLEAN");
        case FieldType::Blob:
            return QStringLiteral("BYTEA");
        }
        return QStringLiteral("TEXT");
    }

    Result lockForNumbering(const QString &sqlName) override
    {
        // Transaction-level, in the two-key space, apart from the record locks.
        RowSet rows;
        return select(QStringLiteral("SELECT pg_advisory_xact_lock(1314018886, "
                                     "hashtext(coalesce(current_schema(), '') || chr(31) || ?))"),
                      {sqlName}, rows);
    }

    Result begin() override
    {
        if (const Result r = reconnectIfLost(); !r)
            return r;
        return db().transaction() ? Result() : failure(db().driver()->lastError());
    }
    Result commit() override
    {
        return db().commit() ? Result() : failure(db().driver()->lastError());
    }
    void rollback() override
    {
        if (!m_lost)
            db().rollback();
    }

    std::unique_ptr<RecordLock> tryLock(const QString &table, const QString &key,
                                        QString *error) override
    {
        if (const Result r = reconnectIfLost(); !r) {
            if (error)
                *error = r.message();
            return nullptr;
        }
        return tryAdvisoryLock(
            m_connection, table, key,
            [this](const QString &sql, const QVariantList &params, QVariant &value) {
                return lockStatement(sql, params, value);
            },
            error);
    }

    QVariant bindValue(const QVariant &canonical) const override
    {
        if (!canonical.isValid() || canonical.isNull())
            return {};
        if (canonical.typeId() == QMetaType::QString && canonical.toString().isEmpty())
            return {};                                  // a blank text is stored as NULL
        if (canonical.typeId() == QMetaType::QDateTime) // a plain local time, no zone shift
            return canonical.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
        return canonical;
    }

private:
    // The record lock's statement, through the same failure path as every other call: a lost
    // connection is marked so, and the next call connects again.
    Result lockStatement(const QString &sql, const QVariantList &params, QVariant &value)
    {
        QVariantList returned;
        if (const Result r = execute(sql, params, nullptr, &returned); !r)
            return r;
        if (returned.isEmpty())
            return Result::failure(QStringLiteral("o servidor não respondeu ao bloqueio."));
        value = returned.first();
        return {};
    }

    QList<PostgresCursor *> m_cursors; // open ones, told when the connection closes
    int m_cursorNumber = 0;
    QSqlDatabase db() const { return QSqlDatabase::database(m_connection, false); }

    Result run(QSqlQuery &q, const QString &sql, const QVariantList &params)
    {
        bool ok;
        if (params.isEmpty()) {
            ok = q.exec(sql);
        } else {
            if (!q.prepare(sql))
                return failure(q.lastError());
            for (const QVariant &param : params) {
                const QVariant value = bindValue(param);
                q.addBindValue(value.isValid() ? value : QVariant(QMetaType::fromType<QString>()));
            }
            ok = q.exec();
        }
        return ok ? Result() : failure(q.lastError());
    }

    // Every failure says why in words: the server's, or the driver's when the server said none.
    Result failure(const QSqlError &error)
    {
        QString text = error.databaseText().trimmed();
        if (text.isEmpty())
            text = error.driverText().trimmed();
        if (text.isEmpty())
            text = error.text().trimmed();
        return failure(error.nativeErrorCode(), text);
    }

    // A failure of the client library: a result that tells the error, or none at all when the
    // statement could not even be sent. The server's words carry its error class, as the
    // driver writes them.
    Result failure(const PGresult *result)
    {
        const char *state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
        const char *message = result ? PQresultErrorMessage(result) : "";
        QString text = QString::fromUtf8(*message ? message : PQerrorMessage(m_pg));
        if (state)
            text += QStringLiteral("(%1)").arg(QLatin1String(state));
        return failure(QLatin1String(state), text.trimmed());
    }

    Result failure(const QString &state, QString text)
    {
        if (state == QLatin1String("23505"))
            return Result::failure(keyViolationMessage());
        if (text.isEmpty())
            text = QStringLiteral("o servidor não informou o motivo");
        if (!connectionLost(state))
            return Result::failure(engineFailureText(text));
        m_lost = true;
        return Result::failure(QStringLiteral("A conexão com o servidor PostgreSQL %1:%2 foi "
                                              "perdida: %3")
                                   .arg(m_spec.host)
                                   .arg(m_spec.port)
                                   .arg(text));
    }

    // A connection the server dropped (or that lost the server) cannot be used again; the
    // server names most such failures by their class, a vanished socket by nothing at all.
    bool connectionLost(const QString &state)
    {
        if (state.startsWith(QLatin1String("08")) || state.startsWith(QLatin1String("57P")))
            return true;
        if (!state.isEmpty())
            return false;
        if (!m_pg || PQstatus(m_pg) == CONNECTION_BAD)
            return true;
        const PgResult probe(PQexec(m_pg, "SELECT 1"), PQclear);
        return PQresultStatus(probe.get()) != PGRES_TUPLES_OK;
    }

    // The next operation after a lost connection connects anew, so the program goes on once
    // the server is back; what a session holds (search path, locks) is set up again by open().
    Result reconnectIfLost()
    {
        if (!m_lost)
            return {};
        close();
        if (const Result r = open(); !r) {
            close();
            m_lost = true;
            return r;
        }
        return {};
    }

    ConnectionSpec m_spec;
    QString m_connection;
    PGconn *m_pg = nullptr; // the driver's connection, while open
    bool m_lost = false; // the connection broke: reconnect before the next operation
};


PostgresCursor::~PostgresCursor()
{
    end();
    if (m_backend)
        m_backend->forget(this);
}

Result PostgresCursor::fetch(int count, std::vector<QByteArray> &rows, ColumnList &columns)
{
    // Asked for no rows before the first window, the columns still come: "FORWARD 0" there
    // stands before the first row and returns none.
    if (!m_ended && (count > 0 || m_columns.isEmpty())) {
        if (!m_backend)
            return Result::failure(QStringLiteral("A conexão com o banco de dados foi fechada."));
        RowSet window;
        if (const Result r = m_backend->select(QStringLiteral("FETCH FORWARD %1 FROM %2")
                                                   .arg(std::max(count, 0))
                                                   .arg(m_name),
                                               {}, window);
            !r)
            return r;
        if (m_columns.isEmpty())
            m_columns = window.columns;
        for (QByteArray &row : window.rows)
            rows.push_back(std::move(row));
        if (count > 0 && window.rows.size() < size_t(count))
            end();
    }
    columns = m_columns;
    return {};
}

void PostgresCursor::end()
{
    if (m_ended || !m_backend)
        return;
    m_ended = true;
    RowSet none;
    // A cursor the server already dropped (a lost connection) needs no closing.
    static_cast<void>(m_backend->select(QStringLiteral("CLOSE %1").arg(m_name), {}, none));
}

} // namespace

std::unique_ptr<Backend> makePostgresBackend(const ConnectionSpec &location,
                                             const QString &connection)
{
    return std::make_unique<PostgresBackend>(location, connection);
}

} // namespace store
