/*
 * Copies and restores a PostgreSQL schema with the server's client tools. dumpSchema runs pg_dump
 * into a custom-format file, and checkDump lists that file with pg_restore to learn its schema and
 * tables. restoreDump turns the dump into a plain script, moves its names into the target schema
 * and runs the script with psql in one transaction. runTool starts each tool, polls it so the
 * caller's Waiting callback runs, and turns a failed exit into a message. ServerConnection is a
 * separate Qt SQL connection used before and after the restore to inspect the target's tables.
 */
#include "backup/postgrescopy.h"

#include "store/recordlock.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>

namespace backup {

namespace {

QStringList connectionArguments(const store::DataLocation &server)
{
    // No database name is passed here; runTool supplies it through PGDATABASE. --no-password makes
    // a tool fail rather than ask for a password on a terminal.
    QStringList args = {QStringLiteral("--host"), server.host, QStringLiteral("--port"),
                        QString::number(server.port)};
    if (!server.user.isEmpty())
        args << QStringLiteral("--username") << server.user;
    args << QStringLiteral("--no-password");
    return args;
}

// Runs a server tool to its end; the password goes in its environment, never on its command
// line. `output`: its standard output.
store::Result runTool(const QString &tool, const QStringList &args,
                      const store::DataLocation *server, const Waiting &waiting,
                      QByteArray *output = nullptr)
{
    // The tool is looked up on the executable search path; a missing one fails naming the tool and
    // its package.
    const QString program = QStandardPaths::findExecutable(tool);
    if (program.isEmpty())
        return store::Result::failure(
            QStringLiteral("O programa %1 não foi encontrado (pacote postgresql-client).")
                .arg(tool));
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Connection variables are set only with a server: listing a dump file or converting it to SQL
    // needs none. PGCONNECT_TIMEOUT stops a connection attempt after ten seconds.
    if (server) {
        if (!server->password.isEmpty())
            env.insert(QStringLiteral("PGPASSWORD"), server->password);
        env.insert(QStringLiteral("PGCONNECT_TIMEOUT"), QStringLiteral("10"));
        env.insert(QStringLiteral("PGDATABASE"), server->databaseName);
    }
    // The tools' messages come in the C locale, so error text is untranslated.
    env.insert(QStringLiteral("LC_MESSAGES"), QStringLiteral("C"));
    process.setProcessEnvironment(env);
    // Unwanted output goes to the null device, so no pipe fills up and stalls the tool.
    if (!output)
        process.setStandardOutputFile(QProcess::nullDevice());
    process.start(program, args);
    if (!process.waitForStarted())
        return store::Result::failure(
            QStringLiteral("Não foi possível executar %1: %2").arg(tool, process.errorString()));
    QByteArray out;
    // Polls every 100 ms, draining standard output each round so a long listing can't fill the
    // pipe; the NotRunning check ends the loop for a tool that stopped while waitForFinished still
    // reported false.
    while (!process.waitForFinished(100)) {
        if (output)
            out += process.readAllStandardOutput();
        if (process.state() == QProcess::NotRunning)
            break;
        if (waiting)
            waiting();
    }
    // The last bytes are read after the loop, since they can arrive together with the tool's end.
    if (output)
        *output = out + process.readAllStandardOutput();
    // A crash or a nonzero exit code fails with the tool's standard error text, or with Qt's
    // process error when the tool wrote none.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        const QString reason = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
        return store::Result::failure(
            QStringLiteral("%1 falhou: %2")
                .arg(tool, reason.isEmpty() ? process.errorString() : reason));
    }
    return {};
}

// The identifier as the server's tools write it: bare when plain lower-case, else quoted.
QString quoteIdentifier(const QString &name)
{
    // For example loja1 stays bare, while Loja1 or a name with a space is quoted, matching how
    // pg_dump writes it in the script.
    static const QRegularExpression plain(QStringLiteral("^[a-z_][a-z0-9_]*$"));
    if (plain.match(name).hasMatch())
        return name;
    // Embedded double quotes are doubled, so a"b becomes "a""b".
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QLatin1String("\"\"")) +
           QLatin1Char('"');
}

QString alwaysQuoted(const QString &name)
{
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QLatin1String("\"\"")) +
           QLatin1Char('"');
}

// The restore script with every name of schema `from` moved into `to`. Rows of COPY blocks
// pass untouched; the script's own CREATE SCHEMA goes, the caller creates the target.
store::Result rewriteScript(const QString &in, const QString &out, const QString &from,
                            const QString &to, bool replace)
{
    QFile source(in);
    QFile target(out);
    if (!source.open(QIODevice::ReadOnly) || !target.open(QIODevice::WriteOnly))
        return store::Result::failure(
            QStringLiteral("Não foi possível preparar a restauração: %1")
                .arg(source.isOpen() ? target.errorString() : source.errorString()));
    // The header drops the target first when replace is set, then creates it; under psql's single
    // transaction the drop is undone if a later statement fails.
    const QByteArray toName = alwaysQuoted(to).toUtf8();
    QByteArray head = "SET client_min_messages TO warning;\n";
    if (replace)
        head += "DROP SCHEMA IF EXISTS " + toName + " CASCADE;\n";
    head += "CREATE SCHEMA IF NOT EXISTS " + toName + ";\n";
    target.write(head);
    // Matches the source name as the dump writes it, followed by a dot, at line start or after
    // whitespace, "(", "," or "'"; \1 keeps that character, so ALTER TABLE loja1.clifor becomes
    // ALTER TABLE "x".clifor for target x.
    const QRegularExpression qualified(
        QStringLiteral("(^|[\\s(,'])%1\\.").arg(QRegularExpression::escape(quoteIdentifier(from))));
    const QRegularExpression createSchema(QStringLiteral("^CREATE SCHEMA "));
    const QString replacement = QStringLiteral("\\1") + alwaysQuoted(to) + QLatin1Char('.');
    // Between a COPY ... FROM stdin; line and its "\." terminator the lines are row data, written
    // as raw bytes, so values that contain the schema name keep it.
    bool inRows = false;
    while (!source.atEnd()) {
        const QByteArray line = source.readLine();
        if (inRows) {
            if (line == "\\.\n")
                inRows = false;
            target.write(line);
            continue;
        }
        QString text = QString::fromUtf8(line);
        if (createSchema.match(text).hasMatch())
            continue;
        text.replace(qualified, replacement);
        // The COPY test runs after rewriting, so it sees the statement with the target name.
        if (text.startsWith(QLatin1String("COPY ")) &&
            text.trimmed().endsWith(QLatin1String("FROM stdin;")))
            inRows = true;
        // A failed write stops the loop; the error is checked below.
        if (target.write(text.toUtf8()) < 0)
            break;
    }
    // The flush makes write errors still held in the buffer show up here.
    if (target.error() != QFile::NoError || !target.flush())
        return store::Result::failure(QStringLiteral("Não foi possível preparar a restauração: %1")
                                          .arg(target.errorString()));
    return {};
}

// A connection of its own to the server, for questions about a schema that must not be opened
// as data (opening creates the tables).
class ServerConnection
{
public:
    // The name comes from the object's address, which is unique for each live instance, so two
    // connections at once don't collide; an open failure is kept for opened() to report.
    explicit ServerConnection(const store::DataLocation &server)
        : m_name(QStringLiteral("backup-%1").arg(quintptr(this)))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_name);
        db.setHostName(server.host);
        db.setPort(server.port);
        db.setDatabaseName(server.databaseName);
        db.setUserName(server.user);
        db.setPassword(server.password);
        db.setConnectOptions(QStringLiteral("connect_timeout=10"));
        if (!db.open())
            m_error = db.lastError().text();
    }
    // The named connection is closed and removed so Qt drops it when this object goes.
    ~ServerConnection()
    {
        QSqlDatabase::database(m_name, false).close();
        QSqlDatabase::removeDatabase(m_name);
    }
    const QString &name() const { return m_name; }
    store::Result opened() const
    {
        if (m_error.isEmpty())
            return {};
        return store::Result::failure(
            QStringLiteral("Não foi possível conectar ao servidor: %1").arg(m_error));
    }
    // Counts the tables pg_tables lists for the schema; the name is bound, so any spelling works
    // unquoted.
    store::Result tableCount(const QString &schema, int &count) const
    {
        QSqlQuery query(QSqlDatabase::database(m_name, false));
        query.prepare(QStringLiteral("SELECT count(*) FROM pg_tables WHERE schemaname = ?"));
        query.addBindValue(schema);
        if (!query.exec() || !query.next())
            return store::Result::failure(QStringLiteral("Não foi possível consultar o schema "
                                                         "%1: %2")
                                              .arg(schema, query.lastError().text()));
        count = query.value(0).toInt();
        return {};
    }
    // missing receives each name of tables with no table of exactly that name in the schema, in
    // the given order.
    store::Result missingTables(const QString &schema, const QStringList &tables,
                                QStringList &missing) const
    {
        missing.clear();
        QSqlQuery query(QSqlDatabase::database(m_name, false));
        query.prepare(QStringLiteral("SELECT tablename FROM pg_tables WHERE schemaname = ?"));
        query.addBindValue(schema);
        if (!query.exec())
            return store::Result::failure(QStringLiteral("Não foi possível consultar o schema "
                                                         "%1: %2")
                                              .arg(schema, query.lastError().text()));
        QStringList present;
        while (query.next())
            present.append(query.value(0).toString());
        for (const QString &table : tables) {
            if (!present.contains(table))
                missing.append(table);
        }
        return {};
    }

private:
    QString m_name;
    QString m_error;
};

} // namespace

store::Result schemaInUse(store::Database &database, QString &schema)
{
    // A configured schema is used without asking the server.
    if (!database.location().schema.isEmpty()) {
        schema = database.location().schema;
        return {};
    }
    store::RowSet rows;
    if (const store::Result r =
            database.selectNative(QStringLiteral("SELECT current_schema()"), {}, {}, rows);
        !r)
        return r;
    if (rows.rows.empty())
        return store::Result::failure(QStringLiteral("O servidor não informou o schema em uso."));
    // current_schema() returns one row with one column: the schema's name.
    schema = store::RowReader(rows.rows.front()).next().text();
    return {};
}

store::Result dumpSchema(const store::DataLocation &server, const QString &schema,
                         const QString &file, const Waiting &waiting)
{
    // The pattern of -n in double quotes: the name exactly, letter case and all.
    QStringList args = connectionArguments(server);
    // The custom format is what pg_restore --list in checkDump and the conversion in restoreDump
    // read.
    args << QStringLiteral("--format=custom") << QStringLiteral("--schema") << alwaysQuoted(schema)
         << QStringLiteral("--file") << file;
    if (const store::Result r = runTool(QStringLiteral("pg_dump"), args, &server, waiting); !r)
        return store::Result::failure(QStringLiteral("Não foi possível gravar a cópia em %1: %2")
                                          .arg(QDir::toNativeSeparators(file), r.message()));
    return {};
}

store::Result checkDump(const QString &file, QString *schema, QStringList *tables,
                        const Waiting &waiting)
{
    QByteArray listing;
    if (const store::Result r =
            runTool(QStringLiteral("pg_restore"), {QStringLiteral("--list"), file}, nullptr,
                    waiting, &listing);
        !r)
        return store::Result::failure(QStringLiteral("A verificação de %1 falhou: %2")
                                          .arg(QDir::toNativeSeparators(file), r.message()));
    // "215; 1259 16387 TABLE loja1 clifor postgres"
    static const QRegularExpression entry(
        QStringLiteral("^\\d+; \\d+ \\d+ TABLE (?!DATA )(\\S+) (\\S+) "),
        QRegularExpression::MultilineOption);
    QString found;
    QStringList names;
    // The lookahead skips TABLE DATA entries, so each table is counted once and DATA is never
    // taken as a schema name.
    for (auto it = entry.globalMatch(QString::fromUtf8(listing)); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // found ends with the schema of the last TABLE entry; names collects every table.
        found = m.captured(1);
        names.append(m.captured(2));
    }
    if (names.isEmpty())
        return store::Result::failure(QStringLiteral("A verificação de %1 falhou: a cópia não "
                                                     "contém nenhuma tabela.")
                                          .arg(QDir::toNativeSeparators(file)));
    if (schema)
        *schema = found;
    if (tables)
        *tables = names;
    return {};
}

store::Result restoreDump(const QString &file, const store::DataLocation &server,
                          const QString &target, bool replace, const Waiting &waiting)
{
    QString from;
    QStringList tables;
    // The dump is checked first, so a file that can't be listed fails before the server is
    // touched; this also yields the source schema and the tables to expect.
    if (const store::Result r = checkDump(file, &from, &tables, waiting); !r)
        return r;
    ServerConnection connection(server);
    if (const store::Result r = connection.opened(); !r)
        return r;
    int count = 0;
    if (const store::Result r = connection.tableCount(target, count); !r)
        return r;
    // A target holding 3 tables without replace fails here; a target with none goes ahead either
    // way.
    if (count > 0 && !replace)
        return store::Result::failure(
            QStringLiteral("O schema %1 já contém dados; a restauração só é feita num schema "
                           "vazio (ou com a opção de substituir os dados).")
                .arg(target));
    // Record locks are checked only when existing data is about to be replaced.
    if (count > 0) {
        bool held = false;
        if (const store::Result r =
                store::otherSessionsHoldRecordLocks(connection.name(), target, held);
            !r)
            return r;
        if (held)
            return store::Result::failure(
                QStringLiteral("Há registros em uso por outra estação de trabalho; feche o "
                               "programa nas outras estações e tente de novo."));
    }
    // The temporary folder and its files are removed when work leaves scope.
    QTemporaryDir work;
    if (!work.isValid())
        return store::Result::failure(
            QStringLiteral("Não foi possível criar a pasta temporária: %1")
                .arg(work.errorString()));
    const QString plain = work.filePath(QStringLiteral("copia.sql"));
    const QString script = work.filePath(QStringLiteral("restaurar.sql"));
    // With --file and no connection, pg_restore writes the dump as plain SQL, leaving out
    // ownership, grants and comments.
    if (const store::Result r =
            runTool(QStringLiteral("pg_restore"),
                    {QStringLiteral("--no-owner"), QStringLiteral("--no-privileges"),
                     QStringLiteral("--no-comments"), QStringLiteral("--file"), plain, file},
                    nullptr, waiting);
        !r)
        return r;
    if (const store::Result r = rewriteScript(plain, script, from, target, replace); !r)
        return r;
    // The plain script is deleted once rewritten, so only one large copy stays on disk.
    QFile::remove(plain);
    QStringList args = connectionArguments(server);
    // --no-psqlrc ignores any user startup file; ON_ERROR_STOP with --single-transaction aborts at
    // the first error and rolls everything back, as the failure message states.
    args << QStringLiteral("--no-psqlrc") << QStringLiteral("--quiet")
         << QStringLiteral("--single-transaction") << QStringLiteral("--set=ON_ERROR_STOP=1")
         << QStringLiteral("--file") << script;
    if (const store::Result r = runTool(QStringLiteral("psql"), args, &server, waiting); !r)
        return store::Result::failure(
            QStringLiteral("A restauração falhou e nada foi alterado: %1").arg(r.message()));
    QStringList missing;
    // Afterwards every table listed in the dump must exist in the target, by exact name.
    if (const store::Result r = connection.missingTables(target, tables, missing); !r)
        return r;
    if (!missing.isEmpty())
        return store::Result::failure(QStringLiteral("A restauração não trouxe as tabelas: %1")
                                          .arg(missing.join(QStringLiteral(", "))));
    return {};
}

} // namespace backup
