#include "store/advisorylock.h"
#include "store/backend.h"
#include "store/enginemessage.h"
#include "store/libpq.h"
#include "store/localsql.h"
#include "store/postgresrows.h"

#include <QDateTime>

#include <memory>
#include <vector>

namespace store {

namespace {

using PgResult = pq::Result;

class PostgresBackend;

// The rows of a SELECT kept on the server in a held cursor and fetched a window at a time:
// a long document holds no more than a window, and other statements may run between windows.
class PostgresCursor final : public BackendCursor
{
public:
    PostgresCursor(PostgresBackend *backend, const QString &name) : m_backend(backend), m_name(name)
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
    PostgresBackend(const DataLocation &location, const QString &connection)
        : m_location(location), m_connection(connection)
    {}
    ~PostgresBackend() override { close(); }

    Dialect dialect() const override { return Dialect::Postgres; }

    // The connection is the client library's own: the session's settings travel in its start-up
    // packet, so opening costs the handshake and no statement at all (a distant server pays
    // for every round trip).
    Result open() override
    {
        if (QString missing; !pq::library().load(&missing))
            return Result::failure(missing);
        const QByteArray port =
            m_location.port > 0 ? QByteArray::number(m_location.port) : QByteArray();
        QByteArray options = "-c client_min_messages=warning -c DateStyle=ISO "
                             "-c bytea_output=escape";
        if (!m_location.schema.isEmpty())
            options += " -c search_path=" + startupOptionValue(quotedIdentifier(m_location.schema));
        // Keepalives free a dead workstation's record locks.
        // The application name tells the schema, so that a restore into one schema is not
        // held off by the record locks of another.
        const std::vector<std::pair<const char *, QByteArray>> settings = {
            {"host", m_location.host.toUtf8()},
            {"port", port},
            {"dbname", m_location.databaseName.toUtf8()},
            {"user", m_location.user.toUtf8()},
            {"password", m_location.password.toUtf8()},
            {"connect_timeout", "10"},
            {"keepalives", "1"},
            {"keepalives_idle", "30"},
            {"keepalives_interval", "10"},
            {"keepalives_count", "3"},
            {"application_name", recordLockApplicationName(m_location.schema).toUtf8()},
            {"client_encoding", "UTF8"},
            {"options", options},
        };
        std::vector<const char *> keys;
        std::vector<const char *> values;
        for (const auto &[key, value] : settings) {
            if (value.isEmpty()) // the client library's default
                continue;
            keys.push_back(key);
            values.push_back(value.constData());
        }
        keys.push_back(nullptr);
        values.push_back(nullptr);
        m_pg = pq::PQconnectdbParams(keys.data(), values.data(), 0);
        if (!m_pg || pq::PQstatus(m_pg) != CONNECTION_OK) {
            const QString why = QString::fromUtf8(m_pg ? pq::PQerrorMessage(m_pg) : "").trimmed();
            close();
            return Result::failure(QStringLiteral("Não foi possível conectar ao servidor "
                                                  "PostgreSQL %1:%2 (banco %3): %4")
                                       .arg(m_location.host)
                                       .arg(m_location.port)
                                       .arg(m_location.databaseName,
                                            why.isEmpty() ? QStringLiteral("sem memória") : why));
        }
        m_lost = false;
        m_session = std::make_shared<int>(0);
        return {};
    }

    void close() override
    {
        for (PostgresCursor *cursor : std::as_const(m_cursors))
            cursor->detach();
        m_cursors.clear();
        m_session.reset(); // the record locks of this session went with it
        if (m_pg)
            pq::PQfinish(m_pg);
        m_pg = nullptr;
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
        const int sent =
            params.isEmpty()
                ? pq::PQsendQuery(m_pg, text.constData())
                : pq::PQsendQueryParams(m_pg, text.constData(), values.count(), nullptr,
                                        values.values(), values.lengths(), values.formats(), 0);
        if (!sent)
            return failure(nullptr);
        pq::PQsetSingleRowMode(m_pg);
        // Every result is taken, also after a failure, so that the connection is ready for the
        // next statement; the rows are those of the first statement, as the driver gives them.
        PgResult failed;
        bool ended = false;
        while (PGresult *part = pq::PQgetResult(m_pg)) {
            PgResult result(part);
            switch (pq::PQresultStatus(part)) {
            case PGRES_SINGLE_TUPLE:
            case PGRES_TUPLES_OK:
                if (!ended)
                    appendPostgresRows(part, out);
                ended = ended || pq::PQresultStatus(part) == PGRES_TUPLES_OK;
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
        if (const Result r = select(
                QStringLiteral("DECLARE %1 NO SCROLL CURSOR WITH HOLD FOR %2").arg(name, sql),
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
        PgResult result;
        if (const Result r = run(sql, params, result); !r)
            return r;
        if (rowsAffected)
            *rowsAffected = QByteArray(pq::PQcmdTuples(result.get())).toInt();
        if (returned && pq::PQresultStatus(result.get()) == PGRES_TUPLES_OK &&
            pq::PQntuples(result.get()) > 0) {
            returned->clear();
            for (int i = 0; i < pq::PQnfields(result.get()); ++i)
                returned->append(postgresValue(result.get(), 0, i));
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
        PgResult q;
        if (const Result r = run(QStringLiteral("SELECT table_name, column_name, data_type, "
                                                "character_maximum_length FROM "
                                                "information_schema.columns WHERE table_schema = "
                                                "current_schema() ORDER BY table_name, "
                                                "ordinal_position"),
                                 {}, q);
            !r)
            return r;
        out.clear();
        for (int row = 0; row < pq::PQntuples(q.get()); ++row) {
            out[text(q, row, 0).toLower()].append(
                fieldFromColumnType(text(q, row, 1), columnTypeText(q, row, 2)));
        }
        return {};
    }

    Result columns(const QString &sqlName, ColumnList &out) override
    {
        if (const Result r = reconnectIfLost(); !r)
            return r;
        PgResult q;
        if (const Result r = run(QStringLiteral("SELECT column_name, data_type, "
                                                "character_maximum_length FROM "
                                                "information_schema.columns WHERE table_schema = "
                                                "current_schema() AND table_name = ? ORDER BY "
                                                "ordinal_position"),
                                 {sqlName.toLower()}, q);
            !r)
            return r;
        out.clear();
        for (int row = 0; row < pq::PQntuples(q.get()); ++row)
            out.append(fieldFromColumnType(text(q, row, 0), columnTypeText(q, row, 1)));
        return {};
    }

    Result primaryKey(const QString &sqlName, QStringList &out) override
    {
        if (const Result r = reconnectIfLost(); !r)
            return r;
        PgResult q;
        if (const Result r = run(QStringLiteral("SELECT a.attname FROM pg_index i "
                                                "JOIN pg_attribute a ON a.attrelid = i.indrelid "
                                                "AND a.attnum = ANY(i.indkey) "
                                                "WHERE i.indrelid = to_regclass(?) AND "
                                                "i.indisprimary "
                                                "ORDER BY array_position(i.indkey, a.attnum)"),
                                 {sqlName.toLower()}, q);
            !r)
            return r;
        out.clear();
        for (int row = 0; row < pq::PQntuples(q.get()); ++row)
            out.append(text(q, row, 0));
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
        PgResult result;
        return run(QStringLiteral("BEGIN"), {}, result);
    }
    Result commit() override
    {
        PgResult result;
        if (const Result r = run(QStringLiteral("COMMIT"), {}, result); !r)
            return r;
        // The server answers COMMIT of a failed transaction by rolling it back.
        if (qstrcmp(pq::PQcmdStatus(result.get()), "ROLLBACK") == 0)
            return Result::failure(engineFailureText(
                QStringLiteral("a transação falhou e foi desfeita pelo servidor.")));
        return {};
    }
    void rollback() override
    {
        if (m_lost || !m_pg)
            return;
        const PgResult result(pq::PQexec(m_pg, "ROLLBACK"));
    }

    std::unique_ptr<RecordLock> tryLock(const QString &table, const QString &key,
                                        QString *error) override
    {
        if (const Result r = reconnectIfLost(); !r) {
            if (error)
                *error = r.message();
            return nullptr;
        }
        // The held lock releases its row through this session while it lasts; a session that
        // closed or was replaced took its locks with it.
        const std::weak_ptr<int> session = m_session;
        return tryAdvisoryLock(
            m_connection, table, key,
            [this, session](const QString &sql, const QVariantList &params, QVariant &value) {
                if (session.expired())
                    return Result::failure(
                        QStringLiteral("A conexão com o banco de dados foi fechada."));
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

    // The statement, its '?' parameters bound, run to its end; a failure says why in words.
    Result run(const QString &sql, const QVariantList &params, PgResult &result)
    {
        if (!m_pg)
            return Result::failure(QStringLiteral("A conexão com o banco de dados foi fechada."));
        QVariantList bound;
        bound.reserve(params.size());
        for (const QVariant &param : params)
            bound.append(bindValue(param));
        const PostgresParameters values(bound);
        result.reset(params.isEmpty()
                         ? pq::PQexec(m_pg, sql.toUtf8().constData())
                         : pq::PQexecParams(m_pg, numberedPlaceholders(sql).constData(),
                                            values.count(), nullptr, values.values(),
                                            values.lengths(), values.formats(), 0));
        const ExecStatusType status = pq::PQresultStatus(result.get());
        if (!result || (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK))
            return failure(result.get());
        return {};
    }

    static QString text(const PgResult &result, int row, int column)
    {
        return QString::fromUtf8(pq::PQgetvalue(result.get(), row, column),
                                 pq::PQgetlength(result.get(), row, column));
    }

    // A catalogue column's type and, when it has one, its width: "character varying(60)".
    static QString columnTypeText(const PgResult &result, int row, int column)
    {
        QString type = text(result, row, column);
        if (!pq::PQgetisnull(result.get(), row, column + 1))
            type += QStringLiteral("(%1)").arg(text(result, row, column + 1));
        return type;
    }

    // An identifier in double quotes, as the server reads it whatever its letters.
    static QString quotedIdentifier(const QString &name)
    {
        return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QLatin1String("\"\"")) +
               QLatin1Char('"');
    }

    // A value inside the start-up options, where a blank separates settings: blanks and
    // backslashes go escaped.
    static QByteArray startupOptionValue(const QString &value)
    {
        QByteArray escaped;
        for (const char c : value.toUtf8()) {
            if (c == ' ' || c == '\\')
                escaped.append('\\');
            escaped.append(c);
        }
        return escaped;
    }

    // A failure of the client library: a result that tells the error, or none at all when the
    // statement could not even be sent. The server's words carry its error class, as the
    // driver writes them.
    Result failure(const PGresult *result)
    {
        const char *state = result ? pq::PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
        const char *message = result ? pq::PQresultErrorMessage(result) : "";
        QString text = QString::fromUtf8(*message ? message : pq::PQerrorMessage(m_pg));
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
                                   .arg(m_location.host)
                                   .arg(m_location.port)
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
        if (!m_pg || pq::PQstatus(m_pg) == CONNECTION_BAD)
            return true;
        const PgResult probe(pq::PQexec(m_pg, "SELECT 1"));
        return pq::PQresultStatus(probe.get()) != PGRES_TUPLES_OK;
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

    DataLocation m_location;
    QString m_connection;
    PGconn *m_pg = nullptr;         // the connection, while open
    std::shared_ptr<int> m_session; // lives as long as this session: its locks' release
    bool m_lost = false;            // the connection broke: reconnect before the next operation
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
        if (const Result r = m_backend->select(
                QStringLiteral("FETCH FORWARD %1 FROM %2").arg(std::max(count, 0)).arg(m_name), {},
                window);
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

std::unique_ptr<Backend> makePostgresBackend(const DataLocation &location,
                                             const QString &connection)
{
    return std::make_unique<PostgresBackend>(location, connection);
}

} // namespace store
