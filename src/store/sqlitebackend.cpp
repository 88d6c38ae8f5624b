/*
 * Implements the store backend over SQLite, opened through Qt's QSQLITE driver and then driven
 * through the raw sqlite3 handle. Statements come from a cache keyed by their text and go back to
 * it when done. Values are bound as SQLite stores them, and result rows are packed into the
 * store's row format as they are read. Cursors and prepared statements own statements outside the
 * cache. Open cursors are registered with the backend, which finishes them before it closes the
 * connection. open() must succeed first, since it sets the handle every other call uses.
 */
#include "store/backend.h"
#include "store/enginemessage.h"
#include "store/rowcodec.h"
#include "store/textfold.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QVariant>

#include <sqlite3.h>

namespace store {

namespace {

// UPPER folds only ASCII in SQLite; the users' names carry accents.
void upperFunction(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    // A NULL argument gives NULL. SQLITE_TRANSIENT makes SQLite copy the result, because the
    // upper-cased bytes are freed when the function returns. For example, "ação" becomes "AÇÃO".
    if (argc != 1 || sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(argv[0]));
    const QByteArray upper =
        QString::fromUtf8(text, sqlite3_value_bytes(argv[0])).toUpper().toUtf8();
    sqlite3_result_text(context, upper.constData(), int(upper.size()), SQLITE_TRANSIENT);
}

// The order of case-insensitive indexes (textfold.h).
void foldFunction(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    // Registered under the name sqliteFoldFunctionName() gives, so case-insensitive indexes and
    // the queries on them can call it. It passes NULL through and copies its result, as
    // upperFunction does.
    if (argc != 1 || sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(argv[0]));
    const QByteArray folded =
        foldText(QString::fromUtf8(text, sqlite3_value_bytes(argv[0]))).toUtf8();
    sqlite3_result_text(context, folded.constData(), int(folded.size()), SQLITE_TRANSIENT);
}

// Prepared statements kept by their text: screens and imports run the same statements again and
// again, and preparing is a good part of their cost.
class StatementCache
{
public:
    ~StatementCache() { clear(); }

    // A statement for the text, taken out of the cache while in use (so nested use of the same
    // text gets its own); null when the text does not compile.
    sqlite3_stmt *take(sqlite3 *db, const QString &sql)
    {
        // A hit is removed from both the hash and the order list. While it is out, a second use of
        // the same text finds nothing and prepares its own statement.
        if (const auto it = m_statements.find(sql); it != m_statements.end()) {
            sqlite3_stmt *stmt = it.value();
            m_statements.erase(it);
            m_order.removeOne(sql);
            return stmt;
        }
        const QByteArray utf8 = sql.toUtf8();
        sqlite3_stmt *stmt = nullptr;
        // On failure the caller gets null, and the reason stays on the connection for sqliteError
        // to read.
        if (sqlite3_prepare_v2(db, utf8.constData(), int(utf8.size()), &stmt, nullptr) !=
            SQLITE_OK) {
            sqlite3_finalize(stmt);
            return nullptr;
        }
        return stmt;
    }

    void giveBack(const QString &sql, sqlite3_stmt *stmt)
    {
        // Resetting and clearing the bindings lets the next user start at the first row with no
        // parameters left from this run.
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        // A copy is already cached when a nested use of the same text came back first. Only one
        // statement is kept per text, so this one is finalized.
        if (m_statements.contains(sql)) {
            sqlite3_finalize(stmt);
            return;
        }
        // At 64 cached texts, the least recently returned is finalized to make room. The 65th
        // distinct text returned evicts the first.
        if (m_order.size() >= capacity) {
            sqlite3_finalize(m_statements.take(m_order.takeFirst()));
        }
        m_statements.insert(sql, stmt);
        m_order.append(sql);
    }

    void clear()
    {
        for (sqlite3_stmt *stmt : std::as_const(m_statements))
            sqlite3_finalize(stmt);
        m_statements.clear();
        m_order.clear();
    }

private:
    static constexpr int capacity = 64;
    QHash<QString, sqlite3_stmt *> m_statements;
    QStringList m_order; // least recently given back first
};

// Holds one statement from the cache for the length of a scope and hands it back on destruction.
// Copying is deleted because two copies would return the same statement twice.
class Statement
{
public:
    Statement(StatementCache &cache, sqlite3 *db, const QString &sql)
        : m_cache(cache), m_sql(sql), m_stmt(cache.take(db, sql))
    {}
    ~Statement()
    {
        if (m_stmt)
            m_cache.giveBack(m_sql, m_stmt);
    }
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    bool prepared() const { return m_stmt != nullptr; }
    sqlite3_stmt *get() const { return m_stmt; }

private:
    StatementCache &m_cache;
    QString m_sql;
    sqlite3_stmt *m_stmt;
};

// The value SQLite stores for a canonical value: dates and times as text, logicals as 0 or 1.
QVariant sqliteStoredValue(const QVariant &canonical)
{
    // An invalid or null variant stores as SQL NULL.
    if (!canonical.isValid() || canonical.isNull())
        return {};
    switch (canonical.typeId()) {
    case QMetaType::QDate:
        return isoDateText(canonical.toDate());
    case QMetaType::QTime:
        return isoTimeText(canonical.toTime());
    case QMetaType::QDateTime: {
        // A date-time at midnight compares with date columns as the date itself.
        const QDateTime dt = canonical.toDateTime();
        // QTime(0, 0) has zero milliseconds, so only an exact midnight drops the time part. Any
        // other time is written with milliseconds.
        if (dt.time() == QTime(0, 0))
            return isoDateText(dt.date());
        return dt.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
    }
    case QMetaType::Bool:
        return qint64(canonical.toBool() ? 1 : 0);
    default:
        return canonical;
    }
}

// The connection's last error, a broken key told in the store's own words.
Result sqliteError(sqlite3 *db)
{
    // The extended code tells a primary-key or unique violation apart from other constraint
    // failures. Only those two become the key-violation message that GravaRegistro's caller
    // matches by text.
    const int code = sqlite3_extended_errcode(db);
    if (code == SQLITE_CONSTRAINT_PRIMARYKEY || code == SQLITE_CONSTRAINT_UNIQUE)
        return Result::failure(keyViolationMessage());
    return Result::failure(engineFailureText(QString::fromUtf8(sqlite3_errmsg(db))));
}

// Binds positional values as SQLite stores them (dates as text, a blank text as NULL). Texts
// are converted into buffers the binder keeps until the next binding, so that a statement run
// for every row of an import copies nothing twice.
class Binder
{
public:
    Result bind(sqlite3_stmt *stmt, const QVariantList &params)
    {
        const int expected = sqlite3_bind_parameter_count(stmt);
        // A count mismatch fails before any parameter is bound.
        if (expected != params.size())
            return Result::failure(QStringLiteral("Número de parâmetros incorreto: esperados %1, "
                                                  "informados %2.")
                                       .arg(expected)
                                       .arg(params.size()));
        // The buffers only grow, one per parameter position. SQLite reads bound texts from them
        // directly (SQLITE_STATIC), so each must stay unchanged until the statement has stepped.
        // They stay that way until the next bind on this binder.
        if (m_texts.size() < size_t(params.size()))
            m_texts.resize(params.size());
        for (int i = 0; i < params.size(); ++i)
            bindOne(stmt, i + 1, params[i], m_texts[i]);
        return {};
    }

private:
    static void bindOne(sqlite3_stmt *stmt, int n, const QVariant &value, QByteArray &buffer)
    {
        if (!value.isValid() || value.isNull()) {
            sqlite3_bind_null(stmt, n);
            return;
        }
        switch (value.typeId()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
            // Every integer width is bound as a 64-bit integer.
            sqlite3_bind_int64(stmt, n, value.toLongLong());
            return;
        case QMetaType::Double:
        case QMetaType::Float:
            sqlite3_bind_double(stmt, n, value.toDouble());
            return;
        case QMetaType::Bool:
            sqlite3_bind_int64(stmt, n, value.toBool() ? 1 : 0);
            return;
        case QMetaType::QByteArray: {
            const QByteArray bytes = value.toByteArray();
            // The blob is copied (SQLITE_TRANSIENT) because its bytes are a local copy gone when
            // the case returns.
            sqlite3_bind_blob(stmt, n, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
            return;
        }
        case QMetaType::QString:
            // The string is read in place from the variant, which saves a copy per parameter.
            bindText(stmt, n, *static_cast<const QString *>(value.constData()), buffer);
            return;
        case QMetaType::QDate: {
            char text[10];
            if (writeIsoDate(*static_cast<const QDate *>(value.constData()), text)) {
                // The text lives on the stack, so SQLite must copy it. A date outside the years 1
                // to 9999 falls through to the general path below.
                sqlite3_bind_text(stmt, n, text, 10, SQLITE_TRANSIENT);
                return;
            }
            break;
        }
        default:
            break;
        }
        // Times, date-times and anything else: the value the backend stores for it.
        const QVariant stored = sqliteStoredValue(value);
        // Only a logical comes back as an integer. Everything else, times and date-times included,
        // binds as text.
        if (stored.typeId() == QMetaType::LongLong)
            sqlite3_bind_int64(stmt, n, stored.toLongLong());
        else
            bindText(stmt, n, stored.toString(), buffer);
    }

    static void bindText(sqlite3_stmt *stmt, int n, const QString &text, QByteArray &buffer)
    {
        // An empty string binds as NULL, never as ''.
        if (text.isEmpty()) {
            sqlite3_bind_null(stmt, n); // a blank text is stored as NULL
            return;
        }
        // Most texts are plain ASCII: copied byte for byte into the kept buffer.
        const qsizetype size = text.size();
        buffer.resize(size);
        const ushort *from = text.utf16();
        char *to = buffer.data();
        for (qsizetype i = 0; i < size; ++i) {
            // At the first character at or above 0x80, the bytes copied so far are discarded and
            // the whole string is converted to UTF-8. For "São", 'S' is copied, then 'ã' triggers
            // the conversion, and the buffer ends up holding 4 bytes.
            if (from[i] >= 0x80) {
                buffer = text.toUtf8();
                break;
            }
            to[i] = char(from[i]);
        }
        sqlite3_bind_text(stmt, n, buffer.constData(), int(buffer.size()), SQLITE_STATIC);
    }

    std::vector<QByteArray> m_texts; // one per parameter
};

// One statement of its own, outside the cache, bound and run again and again.
class SqlitePrepared final : public PreparedStatement
{
public:
    // Takes ownership of the statement and finalizes it on destruction.
    SqlitePrepared(sqlite3 *db, sqlite3_stmt *stmt) : m_db(db), m_stmt(stmt) {}
    ~SqlitePrepared() override { sqlite3_finalize(m_stmt); }

    Result run(const QVariantList &params) override
    {
        if (const Result r = m_binder.bind(m_stmt, params); !r)
            return r;
        int rc;
        // Any rows the statement yields are stepped past and dropped.
        while ((rc = sqlite3_step(m_stmt)) == SQLITE_ROW) {
        }
        // The error is taken before the reset, so the message describes the failed step. The reset
        // then readies the statement for the next run.
        const Result result = rc == SQLITE_DONE ? Result() : sqliteError(m_db);
        sqlite3_reset(m_stmt);
        return result;
    }

private:
    sqlite3 *m_db;
    sqlite3_stmt *m_stmt;
    Binder m_binder;
};

// The columns and rows of a statement in the store's form. A column the statement does not
// declare takes its type from its first value.
class ResultReader
{
public:
    // A column with no declared type, such as an expression, gets Text from fieldFromColumnType
    // and stays untyped until a value decides it.
    explicit ResultReader(sqlite3_stmt *stmt) : m_stmt(stmt), m_count(sqlite3_column_count(stmt))
    {
        for (int i = 0; i < m_count; ++i) {
            const char *decl = sqlite3_column_decltype(stmt, i);
            const QString name = QString::fromUtf8(sqlite3_column_name(stmt, i));
            m_columns.append(fieldFromColumnType(name, decl ? QString::fromUtf8(decl) : QString()));
            m_typed.append(decl != nullptr);
        }
    }

    const ColumnList &columns() const { return m_columns; }

    // The statement's current row.
    QByteArray row()
    {
        for (int i = 0; i < m_count; ++i) {
            switch (sqlite3_column_type(m_stmt, i)) {
            case SQLITE_NULL:
                m_writer.null();
                break;
            case SQLITE_INTEGER:
                m_writer.integer(sqlite3_column_int64(m_stmt, i));
                // Only the first integer or real seen in an untyped column sets its type. For
                // SELECT count(*), the first row makes the column Integer, and later rows change
                // nothing.
                type(i, FieldType::Integer);
                break;
            case SQLITE_FLOAT:
                m_writer.real(sqlite3_column_double(m_stmt, i));
                type(i, FieldType::Float);
                break;
            case SQLITE_BLOB: {
                const void *data = sqlite3_column_blob(m_stmt, i);
                m_writer.blob(static_cast<const char *>(data), sqlite3_column_bytes(m_stmt, i));
                break;
            }
            default: {
                const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, i));
                const int size = sqlite3_column_bytes(m_stmt, i);
                // An empty text becomes a null cell, so a key stored as '' reads the same as one
                // never set.
                if (size == 0)
                    m_writer.null(); // a blank key is stored as '', read as blank
                else
                    m_writer.text(text, size);
                // A text value fixes the column as Text, so later numbers in it leave the type
                // alone. Blobs and nulls decide nothing.
                m_typed[i] = true;
                break;
            }
            }
        }
        return m_writer.take();
    }

private:
    void type(int column, FieldType type)
    {
        if (!m_typed[column]) {
            m_columns[column].type = type;
            m_typed[column] = true;
        }
    }

    sqlite3_stmt *m_stmt;
    int m_count;
    ColumnList m_columns;
    QList<bool> m_typed;
    RowWriter m_writer;
};

class SqliteBackend;

// A SELECT whose statement stays open between batches of rows. The connection ends it when it
// closes first.
class SqliteCursor final : public BackendCursor
{
public:
    // The reader learns its columns from the statement here, before the first step.
    SqliteCursor(SqliteBackend &backend, sqlite3_stmt *stmt)
        : m_backend(&backend), m_stmt(stmt), m_reader(stmt)
    {}
    ~SqliteCursor() override;

    Result bind(const QVariantList &params) { return m_binder.bind(m_stmt, params); }
    Result fetch(int count, std::vector<QByteArray> &rows, ColumnList &columns) override;
    void finish();

private:
    SqliteBackend *m_backend;
    sqlite3_stmt *m_stmt;
    Binder m_binder; // its texts stay bound while the statement runs
    ResultReader m_reader;
    bool m_done = false;
};

class SqliteBackend final : public Backend
{
public:
    // Record locks live in a file named norvak.locks inside the data directory.
    SqliteBackend(const DataLocation &location, const QString &connection)
        : m_location(location), m_connection(connection),
          m_locks(QDir(location.directory).filePath(QStringLiteral("norvak.locks")))
    {}
    ~SqliteBackend() override { close(); }

    Dialect dialect() const override { return Dialect::Sqlite; }

    Result open() override
    {
        const QDir dir(m_location.directory);
        // A missing or empty directory is refused up front.
        if (m_location.directory.isEmpty() || !dir.exists())
            return Result::failure(
                QStringLiteral(
                    "Não foi possível abrir o banco de dados: o diretório %1 não existe.")
                    .arg(QDir::toNativeSeparators(m_location.directory)));
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
        db.setDatabaseName(sqliteDatabaseFile(m_location.directory));
        // A write waits up to 10000 ms for a lock held by another connection before failing as
        // busy.
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
        if (!db.open())
            return Result::failure(
                QStringLiteral("Não foi possível abrir o banco de dados em %1: %2")
                    .arg(QDir::toNativeSeparators(m_location.directory), db.lastError().text()));
        const QVariant handle = db.driver()->handle();
        // The handle's type name is checked before the variant's contents are read as a sqlite3
        // pointer.
        if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
            return Result::failure(QStringLiteral("Driver SQLite sem acesso ao banco."));
        m_db = *static_cast<sqlite3 *const *>(handle.constData());
        // WAL lets readers go on while one connection writes. FULL synchronization syncs at each
        // commit. case_sensitive_like makes LIKE compare letters with their case as written.
        for (const char *pragma : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=FULL",
                                   "PRAGMA case_sensitive_like=ON"}) {
            if (const Result r = run(QLatin1String(pragma)); !r)
                return Result::failure(
                    QStringLiteral("Não foi possível abrir o banco de dados em %1: %2")
                        .arg(QDir::toNativeSeparators(m_location.directory), r.message()));
        }
        // Registering "upper" replaces SQLite's ASCII-only function for this connection.
        // SQLITE_DETERMINISTIC lets both functions be used in index expressions.
        sqlite3_create_function_v2(m_db, "upper", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                   upperFunction, nullptr, nullptr, nullptr);
        sqlite3_create_function_v2(m_db, sqliteFoldFunctionName().toUtf8().constData(), 1,
                                   SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, foldFunction,
                                   nullptr, nullptr, nullptr);
        return {};
    }

    void close() override
    {
        // Statements go before the connection closes.
        while (!m_cursors.isEmpty())
            m_cursors.first()->finish();
        m_statements.clear();
        m_db = nullptr;
        // The connection is looked up without opening it again, then closed and removed under its
        // name.
        if (QSqlDatabase::contains(m_connection)) {
            QSqlDatabase::database(m_connection, false).close();
            QSqlDatabase::removeDatabase(m_connection);
        }
    }

    Result select(const QString &sql, const QVariantList &params, RowSet &out) override
    {
        Statement stmt(m_statements, m_db, sql);
        if (!stmt.prepared())
            return error();
        Binder binder;
        if (const Result r = binder.bind(stmt.get(), params); !r)
            return r;
        ResultReader reader(stmt.get());
        // Rows are cleared before stepping, and the columns are copied only after the last row, so
        // types taken from values count every row. On a step error, out.rows keeps the rows read
        // so far.
        out.rows.clear();
        int rc;
        while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW)
            out.rows.push_back(reader.row());
        out.columns = reader.columns();
        if (rc != SQLITE_DONE)
            return error();
        return {};
    }

    Result openCursor(const QString &sql, const QVariantList &params,
                      std::unique_ptr<BackendCursor> &out) override
    {
        // A statement of its own, apart from the cache: it stays open while the document
        // prints, and the same text may run meanwhile.
        const QByteArray utf8 = sql.toUtf8();
        sqlite3_stmt *stmt = nullptr;
        // The connection is checked here because a cursor can be opened on a backend that never
        // opened.
        if (!m_db || sqlite3_prepare_v2(m_db, utf8.constData(), int(utf8.size()), &stmt, nullptr) !=
                         SQLITE_OK) {
            sqlite3_finalize(stmt);
            return error();
        }
        auto cursor = std::make_unique<SqliteCursor>(*this, stmt);
        // The cursor is registered before binding. If binding fails, the cursor is destroyed on
        // return, finishing and unregistering itself.
        m_cursors.append(cursor.get());
        if (const Result r = cursor->bind(params); !r)
            return r;
        out = std::move(cursor);
        return {};
    }

    Result stepError() const { return error(); }
    void forget(SqliteCursor *cursor) { m_cursors.removeOne(cursor); }

    Result execute(const QString &sql, const QVariantList &params, int *rowsAffected,
                   QVariantList *returned) override
    {
        Statement stmt(m_statements, m_db, sql);
        if (!stmt.prepared())
            return error();
        Binder binder;
        if (const Result r = binder.bind(stmt.get(), params); !r)
            return r;
        int rc;
        while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
            // Returned values are replaced on every row, so they end as the last row's columns.
            // For example, an UPDATE ... RETURNING id that changes two rows leaves the second
            // row's id.
            if (returned) {
                returned->clear();
                for (int i = 0; i < sqlite3_column_count(stmt.get()); ++i)
                    returned->append(columnValue(stmt.get(), i));
            }
        }
        if (rc != SQLITE_DONE)
            return error();
        if (rowsAffected)
            *rowsAffected = sqlite3_changes(m_db);
        return {};
    }

    bool tableExists(const QString &sqlName) override
    {
        RowSet rows;
        // Names are compared in lower case, so the lookup ignores the name's case. A failed query
        // reads as "no such table".
        const Result r = select(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' "
                                               "AND lower(name) = ?"),
                                {sqlName.toLower()}, rows);
        return r && !rows.rows.empty();
    }

    Result catalog(QHash<QString, ColumnList> &out) override
    {
        RowSet rows;
        if (const Result r = select(QStringLiteral("SELECT m.name, p.name, p.type FROM "
                                                   "sqlite_master m, pragma_table_info(m.name) p "
                                                   "WHERE m.type = 'table' ORDER BY m.name, p.cid"),
                                    {}, rows);
            !r)
            return r;
        out.clear();
        for (const QByteArray &row : rows.rows) {
            RowReader reader(row);
            const QString table = reader.next().text().toLower();
            const QString name = reader.next().text();
            const QString type = reader.next().text();
            out[table].append(fieldFromColumnType(name, type));
        }
        return {};
    }

    Result columns(const QString &sqlName, ColumnList &out) override
    {
        RowSet rows;
        if (const Result r = select(QStringLiteral("SELECT name, type FROM pragma_table_info(?) "
                                                   "ORDER BY cid"),
                                    {sqlName}, rows);
            !r)
            return r;
        out.clear();
        for (const QByteArray &row : rows.rows) {
            RowReader reader(row);
            const QString name = reader.next().text();
            const QString type = reader.next().text();
            out.append(fieldFromColumnType(name, type));
        }
        return {};
    }

    Result primaryKey(const QString &sqlName, QStringList &out) override
    {
        RowSet rows;
        // pk holds each column's position in the primary key, so a composite key comes back in key
        // order.
        if (const Result r = select(QStringLiteral("SELECT name FROM pragma_table_info(?) WHERE "
                                                   "pk > 0 ORDER BY pk"),
                                    {sqlName}, rows);
            !r)
            return r;
        out.clear();
        for (const QByteArray &row : rows.rows)
            out.append(RowReader(row).next().text());
        return {};
    }

    QString columnType(const FieldDef &field) const override
    {
        // The names are chosen so that fieldFromColumnType reads each one back. AutoInc returns as
        // Integer, Currency as Float, and Memo as Text.
        switch (field.type) {
        case FieldType::Text:
        case FieldType::Memo:
            return QStringLiteral("TEXT");
        case FieldType::SmallInt:
            return QStringLiteral("SMALLINT");
        case FieldType::Integer:
        case FieldType::AutoInc:
            return QStringLiteral("INTEGER");
        case FieldType::Float:
        case FieldType::Currency:
            return QStringLiteral("REAL");
        case FieldType::Date:
            return QStringLiteral("DATE");
        case FieldType::Time:
            return QStringLiteral("TIME");
        case FieldType::DateTime:
            return QStringLiteral("TIMESTAMP");
        case FieldType::Boolean:
            return QStringLiteral("BOOLEAN");
        case FieldType::Blob:
            return QStringLiteral("BLOB");
        }
        return QStringLiteral("TEXT");
    }

    // IMMEDIATE takes the write lock at BEGIN, so a conflict with another writer shows at the
    // start of the transaction, after the busy timeout, rather than at its first write.
    Result begin() override { return run(QStringLiteral("BEGIN IMMEDIATE")); }
    Result commit() override { return run(QStringLiteral("COMMIT")); }
    // A failed rollback is ignored; the caller is already handling another failure.
    void rollback() override { (void)run(QStringLiteral("ROLLBACK")); }

    std::unique_ptr<RecordLock> tryLock(const QString &table, const QString &key,
                                        QString *error) override
    {
        return m_locks.tryLock(table, key, error);
    }

    QVariant bindValue(const QVariant &canonical) const override
    {
        return sqliteStoredValue(canonical);
    }

    Result prepare(const QString &sql, std::unique_ptr<PreparedStatement> &out) override
    {
        const QByteArray utf8 = sql.toUtf8();
        sqlite3_stmt *stmt = nullptr;
        if (sqlite3_prepare_v2(m_db, utf8.constData(), int(utf8.size()), &stmt, nullptr) !=
            SQLITE_OK) {
            sqlite3_finalize(stmt);
            return error();
        }
        out = std::make_unique<SqlitePrepared>(m_db, stmt);
        return {};
    }

private:
    Result run(const QString &sql) { return execute(sql, {}, nullptr, nullptr); }

    Result error() const { return sqliteError(m_db); }

    static QVariant columnValue(sqlite3_stmt *stmt, int i)
    {
        // Integers come back as qint64, reals as double, blobs as QByteArray, and text as QString.
        // NULL becomes an invalid QVariant.
        switch (sqlite3_column_type(stmt, i)) {
        case SQLITE_INTEGER:
            return qint64(sqlite3_column_int64(stmt, i));
        case SQLITE_FLOAT:
            return sqlite3_column_double(stmt, i);
        case SQLITE_NULL:
            return {};
        case SQLITE_BLOB:
            return QByteArray(static_cast<const char *>(sqlite3_column_blob(stmt, i)),
                              sqlite3_column_bytes(stmt, i));
        default:
            return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, i)),
                                     sqlite3_column_bytes(stmt, i));
        }
    }

    DataLocation m_location;
    QString m_connection;
    sqlite3 *m_db = nullptr;
    StatementCache m_statements;
    QList<SqliteCursor *> m_cursors; // open, to be ended before the connection closes
    FileRecordLocks m_locks;
};

SqliteCursor::~SqliteCursor()
{
    finish();
}

void SqliteCursor::finish()
{
    // A null backend means the cursor has already finished. The check makes a second call, from
    // close() or the destructor, do nothing.
    if (!m_backend)
        return;
    m_backend->forget(this);
    sqlite3_finalize(m_stmt);
    m_stmt = nullptr;
    m_backend = nullptr;
}

Result SqliteCursor::fetch(int count, std::vector<QByteArray> &rows, ColumnList &columns)
{
    // A read the connection ended early fails. A read that already ran to its end just returns no
    // more rows.
    if (!m_backend && !m_done)
        return Result::failure(QStringLiteral("O banco de dados foi fechado durante a leitura."));
    for (int taken = 0; taken < count && !m_done; ++taken) {
        const int rc = sqlite3_step(m_stmt);
        if (rc == SQLITE_ROW) {
            rows.push_back(m_reader.row());
        } else if (rc == SQLITE_DONE) {
            m_done = true;
        } else {
            // The error is read from the connection before finish() finalizes the statement.
            const Result failed = m_backend->stepError();
            finish();
            return failed;
        }
    }
    columns = m_reader.columns();
    if (m_done)
        finish(); // the read ends as soon as its rows do
    return {};
}

} // namespace

std::unique_ptr<Backend> makeSqliteBackend(const DataLocation &location, const QString &connection)
{
    // The backend returned is not yet connected; open() must be called before use.
    return std::make_unique<SqliteBackend>(location, connection);
}

FieldDef fieldFromColumnType(const QString &name, const QString &typeName)
{
    FieldDef def;
    def.name = name;
    const QString t = typeName.trimmed().toUpper();
    // The order of tests matters. SMALLINT is matched exactly before any name containing INT, so
    // INTEGER and BIGINT become Integer. TIMESTAMP and DATETIME come before the TIME prefix.
    // Anything unknown becomes Text.
    if (t.isEmpty() || t.startsWith(QLatin1String("TEXT")))
        def.type = FieldType::Text;
    else if (t.startsWith(QLatin1String("VARCHAR")) || t.startsWith(QLatin1String("CHAR")) ||
             t.startsWith(QLatin1String("CHARACTER"))) {
        def.type = FieldType::Text;
        // The width is the number between the parentheses. For "VARCHAR(40)", open is 7, mid(8)
        // gives "40)", and chopped(1) gives 40.
        const int open = t.indexOf(QLatin1Char('('));
        if (open > 0)
            def.width = t.mid(open + 1).chopped(1).toInt();
    } else if (t == QLatin1String("SMALLINT"))
        def.type = FieldType::SmallInt;
    else if (t.contains(QLatin1String("INT")))
        def.type = FieldType::Integer;
    else if (t.startsWith(QLatin1String("REAL")) || t.startsWith(QLatin1String("DOUBLE")) ||
             t.startsWith(QLatin1String("FLOAT")) || t.startsWith(QLatin1String("NUMERIC")) ||
             t.startsWith(QLatin1String("DECIMAL")))
        def.type = FieldType::Float;
    else if (t == QLatin1String("DATE"))
        def.type = FieldType::Date;
    else if (t.startsWith(QLatin1String("TIMESTAMP")) || t == QLatin1String("DATETIME"))
        def.type = FieldType::DateTime;
    else if (t.startsWith(QLatin1String("TIME")))
        def.type = FieldType::Time;
    else if (t.startsWith(QLatin1String("BOOL")))
        def.type = FieldType::Boolean;
    else if (t == QLatin1String("BLOB") || t == QLatin1String("BYTEA"))
        def.type = FieldType::Blob;
    else
        def.type = FieldType::Text;
    return def;
}

} // namespace store
