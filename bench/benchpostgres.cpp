/*
 * Loads a SQLite data set into a PostgreSQL schema for the benchmarks and builds the store
 * location that points at it. preparePostgresData connects through libpq and compares the summary
 * kept in the schema's bench_complete table with the data directory's "complete" file. When they
 * match, it reuses the schema. Otherwise it drops and recreates the schema and lets the store open
 * NORVAK there to make the tables. It then streams every SQLite table in with COPY, runs ANALYZE
 * and writes the marker last. PgResult ties each result to PQclear, so every return path frees it.
 */
#include "benchpostgres.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <libpq-fe.h>
#include <sqlite3.h>

#include <memory>

namespace bench {

namespace {

using PgResult = std::unique_ptr<PGresult, decltype(&PQclear)>;

// Sends every parameter as text with no declared types and asks for text results. An empty list
// sends no parameters, and no parameter can be sent as NULL this way.
PgResult exec(PGconn *pg, const QByteArray &sql, const QList<QByteArray> &params = {})
{
    std::vector<const char *> values;
    for (const QByteArray &param : params)
        values.push_back(param.constData());
    return PgResult(PQexecParams(pg, sql.constData(), int(values.size()), nullptr, values.data(),
                                 nullptr, nullptr, 0),
                    PQclear);
}

// Counts both a finished command and a returned row set as success; any other status is a failure.
bool succeeded(const PgResult &result)
{
    const ExecStatusType status = PQresultStatus(result.get());
    return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
}

// Doubles any quote inside the name and wraps it in quotes, so ab"c becomes "ab""c". The copy
// keeps replace from changing the caller's array.
QByteArray quoted(const QByteArray &name)
{
    return '"' + QByteArray(name).replace('"', "\"\"") + '"';
}

// One value in COPY's text format: backslash escapes, \N for null.
void appendCopyValue(QByteArray &line, sqlite3_stmt *row, int column, bool boolean)
{
    // Switches on the stored type of this one value, which SQLite may set apart from the column's
    // declared type.
    switch (sqlite3_column_type(row, column)) {
    case SQLITE_NULL:
        line.append("\\N");
        return;
    case SQLITE_INTEGER: {
        const sqlite3_int64 value = sqlite3_column_int64(row, column);
        // For a PostgreSQL boolean column, any nonzero integer becomes t and 0 becomes f.
        line.append(boolean ? (value ? "t" : "f") : QByteArray::number(value));
        return;
    }
    case SQLITE_FLOAT:
        // 17 significant digits are enough for a double to read back as the same value.
        line.append(QByteArray::number(sqlite3_column_double(row, column), 'g', 17));
        return;
    case SQLITE_BLOB: {
        const auto *bytes = static_cast<const char *>(sqlite3_column_blob(row, column));
        // COPY text format turns the doubled backslash into one, so the server sees \x followed by
        // hex, which bytea takes. The bytes 01 AB are written as \\x01ab.
        line.append("\\\\x").append(
            QByteArray(bytes, sqlite3_column_bytes(row, column)).toHex());
        return;
    }
    default:
        break;
    }
    // Text takes this path. column_text is called before column_bytes, so the size is the byte
    // length of the UTF-8 text.
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(row, column));
    const int size = sqlite3_column_bytes(row, column);
    if (size == 0) { // the store keeps a blank text as null on PostgreSQL
        line.append("\\N");
        return;
    }
    // Escapes the four characters that COPY text format would read as an escape, a field break or
    // a line break. A tab inside a value becomes a backslash and t.
    for (int i = 0; i < size; ++i) {
        switch (text[i]) {
        case '\\':
            line.append("\\\\");
            break;
        case '\t':
            line.append("\\t");
            break;
        case '\n':
            line.append("\\n");
            break;
        case '\r':
            line.append("\\r");
            break;
        default:
            line.append(text[i]);
        }
    }
}

// Copies the rows of one SQLite table into the table of that name the store made in the
// schema, column by column as both name them.
bool copyTable(PGconn *pg, sqlite3 *lite, const QByteArray &schema, const QByteArray &table,
               QString *error)
{
    // information_schema keeps unquoted names in lower case, hence the lowered table name. The
    // columns come in table order.
    const PgResult columns = exec(pg,
                                  "SELECT column_name, data_type FROM information_schema.columns "
                                  "WHERE table_schema = $1 AND table_name = $2 "
                                  "ORDER BY ordinal_position",
                                  {schema, table.toLower()});
    if (!succeeded(columns)) {
        *error = QString::fromUtf8(PQerrorMessage(pg));
        return false;
    }
    QHash<QByteArray, QByteArray> liteNames; // lower case -> as SQLite has it
    sqlite3_stmt *info = nullptr;
    sqlite3_prepare_v2(lite, "SELECT name FROM pragma_table_info(?)", -1, &info, nullptr);
    sqlite3_bind_text(info, 1, table.constData(), int(table.size()), SQLITE_TRANSIENT);
    while (sqlite3_step(info) == SQLITE_ROW) {
        const QByteArray name(reinterpret_cast<const char *>(sqlite3_column_text(info, 0)));
        liteNames.insert(name.toLower(), name);
    }
    sqlite3_finalize(info);

    QList<QByteArray> selected;
    QList<QByteArray> copied;
    QList<bool> booleans;
    for (int i = 0; i < PQntuples(columns.get()); ++i) {
        const QByteArray name = PQgetvalue(columns.get(), i, 0);
        // Copies only the columns that both sides have. A PostgreSQL column missing from SQLite
        // stays out of the COPY list and gets its default.
        if (!liteNames.contains(name))
            continue;
        selected.append(quoted(liteNames.value(name)));
        copied.append(quoted(name));
        // Marks boolean columns so that SQLite's integers can be written as t or f.
        booleans.append(qstrcmp(PQgetvalue(columns.get(), i, 1), "boolean") == 0);
    }
    // When no column is shared, the table is left as it is and counts as copied.
    if (copied.isEmpty())
        return true;

    // The select list follows PostgreSQL's column order, so field c of each row lines up with
    // copied[c] and booleans[c].
    const QByteArray select =
        "SELECT " + selected.join(", ") + " FROM " + quoted(table);
    sqlite3_stmt *rows = nullptr;
    if (sqlite3_prepare_v2(lite, select.constData(), -1, &rows, nullptr) != SQLITE_OK) {
        *error = QString::fromUtf8(sqlite3_errmsg(lite));
        return false;
    }
    // A table the store made with starting rows (the ring colours) takes the data set's own.
    const QByteArray target = quoted(schema) + '.' + quoted(table.toLower());
    // On failure, both the PostgreSQL result and the SQLite statement are freed before returning.
    if (PGresult *cleared = PQexec(pg, ("DELETE FROM " + target).constData());
        PQresultStatus(cleared) != PGRES_COMMAND_OK) {
        *error = QString::fromUtf8(PQerrorMessage(pg));
        PQclear(cleared);
        sqlite3_finalize(rows);
        return false;
    } else {
        PQclear(cleared);
    }
    const QByteArray copy = "COPY " + target + " (" + copied.join(", ") + ") FROM STDIN";
    // PQputCopyData may be used only after the server has answered with COPY_IN.
    if (PGresult *started = PQexec(pg, copy.constData()); PQresultStatus(started) != PGRES_COPY_IN) {
        *error = QString::fromUtf8(PQerrorMessage(pg));
        PQclear(started);
        sqlite3_finalize(rows);
        return false;
    } else {
        PQclear(started);
    }
    QByteArray buffer;
    bool sent = true;
    while (sent && sqlite3_step(rows) == SQLITE_ROW) {
        for (int c = 0; c < copied.size(); ++c) {
            if (c > 0)
                buffer.append('\t');
            appendCopyValue(buffer, rows, c, booleans[c]);
        }
        buffer.append('\n');
        // Sends the buffer once it passes 1 << 20 = 1048576 bytes, so a chunk can exceed that by
        // one row. Any return other than 1 ends the loop.
        if (buffer.size() > (1 << 20)) {
            sent = PQputCopyData(pg, buffer.constData(), int(buffer.size())) == 1;
            buffer.clear();
        }
    }
    sqlite3_finalize(rows);
    if (sent && !buffer.isEmpty())
        sent = PQputCopyData(pg, buffer.constData(), int(buffer.size())) == 1;
    // A non-null message makes the server fail the COPY, so a table sent only in part is not kept.
    PQputCopyEnd(pg, sent ? nullptr : "the copy was cut short");
    bool ok = sent;
    // Reads results until none are left, which the connection needs before it can run the next
    // command. A single non-OK result makes the copy fail.
    while (PGresult *result = PQgetResult(pg)) {
        ok = ok && PQresultStatus(result) == PGRES_COMMAND_OK;
        PQclear(result);
    }
    if (!ok)
        *error = QString::fromUtf8(PQerrorMessage(pg));
    return ok;
}

// Gives the trimmed contents of the data directory's "complete" file, or an empty string when the
// file cannot be opened.
QString dataSummary(const QString &root)
{
    QFile marker(QDir(dataDirectory(root)).filePath(QStringLiteral("complete")));
    return marker.open(QIODevice::ReadOnly) ? QString::fromUtf8(marker.readAll().trimmed())
                                            : QString();
}

bool copyData(PGconn *pg, const Options &options, const QByteArray &schema, QString *error)
{
    // Opens read-only. The handle is closed even when opening fails, because SQLite can hand one
    // back on error.
    const QString file = QDir(dataDirectory(options.root)).filePath(QStringLiteral("norvak.sqlite3"));
    sqlite3 *lite = nullptr;
    if (sqlite3_open_v2(file.toUtf8().constData(), &lite, SQLITE_OPEN_READONLY, nullptr) !=
        SQLITE_OK) {
        *error = QStringLiteral("cannot open ") + file;
        sqlite3_close(lite);
        return false;
    }
    QList<QByteArray> tables;
    sqlite3_stmt *names = nullptr;
    // Skips SQLite's own sqlite_ tables and takes the rest in name order.
    sqlite3_prepare_v2(lite,
                       "SELECT name FROM sqlite_master WHERE type = 'table' AND "
                       "name NOT LIKE 'sqlite_%' ORDER BY name",
                       -1, &names, nullptr);
    while (sqlite3_step(names) == SQLITE_ROW)
        tables.append(reinterpret_cast<const char *>(sqlite3_column_text(names, 0)));
    sqlite3_finalize(names);
    bool ok = true;
    // Stops at the first failing table and puts its name in front of the message. Tables copied
    // before it stay in the schema.
    for (const QByteArray &table : tables) {
        if (!copyTable(pg, lite, schema, table, error)) {
            *error = QString::fromUtf8(table) + QStringLiteral(": ") + *error;
            ok = false;
            break;
        }
    }
    sqlite3_close(lite);
    return ok;
}

} // namespace

QString postgresSchema(const Options &options)
{
    // For example, 20 partners, 50 per partner and a largest client of 1000 give bench_20x50_1000.
    return QStringLiteral("bench_%1x%2_%3")
        .arg(options.partners)
        .arg(options.perPartner)
        .arg(options.largestClient);
}

bool postgresLocation(const QString &connection, const QString &schema, store::DataLocation &out,
                      QString *error)
{
    char *message = nullptr;
    // On a parse failure, libpq's message is used when it gives one, and it is freed with
    // PQfreemem.
    PQconninfoOption *options = PQconninfoParse(connection.toUtf8().constData(), &message);
    if (!options) {
        *error = message ? QString::fromUtf8(message).trimmed()
                         : QStringLiteral("bad connection text");
        PQfreemem(message);
        return false;
    }
    // Resets out first, so nothing from an earlier location stays in it.
    out = store::DataLocation();
    out.kind = store::DataLocation::Kind::Postgres;
    out.schema = schema;
    // Only options with a value are taken. When both host and hostaddr have one, the later one in
    // libpq's list wins.
    for (PQconninfoOption *option = options; option->keyword; ++option) {
        if (!option->val)
            continue;
        const QByteArray key = option->keyword;
        const QString value = QString::fromUtf8(option->val);
        if (key == "host" || key == "hostaddr")
            out.host = value;
        else if (key == "port")
            out.port = value.toInt();
        else if (key == "user")
            out.user = value;
        else if (key == "password")
            out.password = value;
        else if (key == "dbname")
            out.databaseName = value;
    }
    PQconninfoFree(options);
    return true;
}

void usePostgres(const QString &root, const store::DataLocation &location)
{
    // The maker folder still comes from the data directory, while the data themselves go to
    // location.
    useDataDirectory(root); // the maker folder
    store::Databases::setAliasLocation(location);
}

bool preparePostgresData(const Options &options, const QString &schema)
{
    const QString summary = dataSummary(options.root);
    std::unique_ptr<PGconn, decltype(&PQfinish)> pg(
        PQconnectdb(options.postgres.toUtf8().constData()), PQfinish);
    if (PQstatus(pg.get()) != CONNECTION_OK) {
        out() << "PostgreSQL: cannot connect: " << QString::fromUtf8(PQerrorMessage(pg.get()))
              << Qt::endl;
        return false;
    }
    const QByteArray name = schema.toUtf8();
    const QByteArray marker = quoted(name) + ".bench_complete";
    // Keeps notices, such as those from DROP SCHEMA ... CASCADE, out of the output. The result is
    // dropped.
    exec(pg.get(), "SET client_min_messages TO warning");
    // When the schema or its marker table does not exist, this query fails and the data set is
    // copied again.
    const PgResult kept = exec(pg.get(), "SELECT summary FROM " + marker);
    if (succeeded(kept) && PQntuples(kept.get()) == 1 &&
        QString::fromUtf8(PQgetvalue(kept.get(), 0, 0)) == summary) {
        out() << "PostgreSQL: schema " << schema << " (reused)" << Qt::endl;
        return true;
    }

    out() << "PostgreSQL: copying the data set into schema " << schema << " ..." << Qt::endl;
    QElapsedTimer timer;
    timer.start();
    QString error;
    // CASCADE removes everything in the schema, including an earlier marker, before the schema is
    // made again.
    bool ok = succeeded(exec(pg.get(), "DROP SCHEMA IF EXISTS " + quoted(name) + " CASCADE")) &&
              succeeded(exec(pg.get(), "CREATE SCHEMA " + quoted(name)));
    if (ok) {
        // The store makes the tables as it would for an installation of its own.
        store::DataLocation location;
        ok = postgresLocation(options.postgres, schema, location, &error);
        usePostgres(options.root, location);
        store::Database *db = nullptr;
        // An open failure counts only when the location parsed. closeAll then releases the store's
        // connections before libpq copies into the new tables.
        if (const store::Result r = store::Databases::open(QStringLiteral("NORVAK"), &db);
            ok && !r) {
            error = r.message();
            ok = false;
        }
        store::Databases::closeAll();
    } else {
        error = QString::fromUtf8(PQerrorMessage(pg.get()));
    }
    ok = ok && copyData(pg.get(), options, name, &error);
    // The marker is written last, so any failure along the way leaves no marker and the next call
    // copies from the start.
    ok = ok && succeeded(exec(pg.get(), "ANALYZE")) &&
         succeeded(exec(pg.get(), "CREATE TABLE " + marker + " (summary text)")) &&
         succeeded(exec(pg.get(), "INSERT INTO " + marker + " VALUES ($1)", {summary.toUtf8()}));
    if (!ok) {
        // When a plain libpq command failed, error is still empty, so the connection's own message
        // is used.
        if (error.isEmpty())
            error = QString::fromUtf8(PQerrorMessage(pg.get()));
        out() << "PostgreSQL: copying the data set failed: " << error.trimmed() << Qt::endl;
        return false;
    }
    // elapsed() gives milliseconds, so 2500 prints as 2.5 s.
    out() << "PostgreSQL: copied in " << timer.elapsed() / 1000.0 << " s" << Qt::endl;
    return true;
}

} // namespace bench
