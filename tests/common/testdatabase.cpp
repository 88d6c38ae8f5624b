/*
 * Sets up a fresh database for each test on SQLite or PostgreSQL and tears it down afterwards,
 * with failures and skips reported at the test's own source line. Environment variables
 * (EXTINTOR_TEST_BACKENDS, EXTINTOR_TEST_PG, CI) choose the backends, and the row helpers turn
 * that choice into QTest data rows. TestDatabase's constructor closes every store database, makes
 * a new temporary maker folder, prepares an SQLite data folder or a new uniquely named PostgreSQL
 * schema, installs it as the alias and opens it; the destructor closes the store's connections
 * before dropping the schema. OwnPostgresServer drives a helper script to start, pause, resume and
 * stop a private server that becomes the alias.
 */
#include "testdatabase.h"

#include "cirun.h"

#include <QCoreApplication>
#include <QDir>
#include <QHash>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QtDebug>

namespace testing {

namespace {

// These strings are both the names testBackends returns and the names of the QTest rows.
const char backendSqlite[] = "sqlite";
const char backendPostgres[] = "postgres";

QString serverText()
{
    // Trimmed, so a variable of only spaces counts as no server configured.
    return qEnvironmentVariable("EXTINTOR_TEST_PG").trimmed();
}

void fail(const QString &message, const std::source_location &where)
{
    // Records the failure at the caller's file and line rather than here; qFail does not leave the
    // calling function, so each caller returns on its own afterwards.
    QTest::qFail(qPrintable(message), where.file_name(), int(where.line()));
}

void skip(const QString &message, const std::source_location &where)
{
    // Marks the current test skipped at the caller's place; the constructor then leaves m_ready
    // false and TEST_DATABASE returns.
    QTest::qSkip(qPrintable(message), where.file_name(), int(where.line()));
}

// libpq key=value text: blanks between pairs and around '=', values optionally in single
// quotes, a backslash takes the next character literally.
bool parseConnectionText(const QString &text, QHash<QString, QString> &out, QString *error)
{
    const qsizetype size = text.size();
    qsizetype i = 0;
    const auto skipBlanks = [&] {
        while (i < size && text.at(i).isSpace())
            ++i;
    };
    for (;;) {
        skipBlanks();
        // The loop ends only at the end of the text or on an error, so empty or blank text parses
        // as no pairs and succeeds.
        if (i >= size)
            return true;
        const qsizetype keyStart = i;
        // A key ends at '=' or a blank, so "host = x" and "host=x" both parse.
        while (i < size && text.at(i) != QLatin1Char('=') && !text.at(i).isSpace())
            ++i;
        const QString key = text.mid(keyStart, i - keyStart);
        skipBlanks();
        // A key without '=' fails with the rest of the text from that key on: "host x" gives
        // expected key=value at "host x".
        if (key.isEmpty() || i >= size || text.at(i) != QLatin1Char('=')) {
            *error = QStringLiteral("expected key=value at \"%1\"").arg(text.mid(keyStart));
            return false;
        }
        ++i;
        skipBlanks();
        QString value;
        // Quoted value: blanks are kept and a backslash takes the next character, so 'a\'b c'
        // gives a'b c; text ending before the closing quote is an error.
        if (i < size && text.at(i) == QLatin1Char('\'')) {
            ++i;
            bool closed = false;
            while (i < size) {
                const QChar c = text.at(i++);
                if (c == QLatin1Char('\\') && i < size) {
                    value += text.at(i++);
                } else if (c == QLatin1Char('\'')) {
                    closed = true;
                    break;
                } else {
                    value += c;
                }
            }
            if (!closed) {
                *error = QStringLiteral("unterminated quoted value of \"%1\"").arg(key);
                return false;
            }
        } else {
            // An unquoted value ends at the first blank; a lone backslash at the very end is kept
            // as itself.
            while (i < size && !text.at(i).isSpace()) {
                const QChar c = text.at(i++);
                value += c == QLatin1Char('\\') && i < size ? text.at(i++) : c;
            }
        }
        // A repeated key replaces the earlier value, so the last one wins.
        out.insert(key, value);
    }
}

// The server part of a connection location from EXTINTOR_TEST_PG. Keys a location cannot carry
// (sslmode...) are left out.
bool serverLocation(const QString &text, store::DataLocation &location, QString *error)
{
    QHash<QString, QString> pairs;
    if (!parseConnectionText(text, pairs, error))
        return false;
    location.kind = store::DataLocation::Kind::Postgres;
    // hostaddr takes priority over host; with neither, location.host is left as it was.
    if (!pairs.value(QStringLiteral("hostaddr")).isEmpty())
        location.host = pairs.value(QStringLiteral("hostaddr"));
    else if (!pairs.value(QStringLiteral("host")).isEmpty())
        location.host = pairs.value(QStringLiteral("host"));
    if (pairs.contains(QStringLiteral("port"))) {
        bool ok = false;
        // The port must be a whole number in 1..65535: "0", "70000" and "abc" all fail, and an
        // absent port leaves location.port unchanged.
        location.port = pairs.value(QStringLiteral("port")).toInt(&ok);
        if (!ok || location.port <= 0 || location.port > 65535) {
            *error = QStringLiteral("bad port \"%1\"").arg(pairs.value(QStringLiteral("port")));
            return false;
        }
    }
    // libpq's defaults: the user is the login name, the database is named after the user.
    location.user = pairs.value(QStringLiteral("user"), qEnvironmentVariable("USER"));
    location.password = pairs.value(QStringLiteral("password"));
    // dbname falls back to the resolved user, so "user=tester" alone gives database tester.
    location.databaseName = pairs.value(QStringLiteral("dbname"), location.user);
    return true;
}

// Runs statements on a short connection of our own, beside the store's.
store::Result runOnServer(const store::DataLocation &location, const QStringList &statements)
{
    // A fixed connection name allows one admin connection at a time; it is removed before
    // returning so the next call can reuse the name.
    const QString connection = QStringLiteral("testing-server-admin");
    QString error;
    {
        // db and query live in this inner block so they are destroyed before removeDatabase runs.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connection);
        db.setHostName(location.host);
        db.setPort(location.port);
        db.setDatabaseName(location.databaseName);
        db.setUserName(location.user);
        db.setPassword(location.password);
        // Bounds the wait on an unreachable server to about ten seconds instead of hanging the
        // test.
        db.setConnectOptions(QStringLiteral("connect_timeout=10"));
        if (!db.open()) {
            error = QStringLiteral("cannot connect to PostgreSQL at %1:%2 (database %3): %4")
                        .arg(location.host)
                        .arg(location.port)
                        .arg(location.databaseName, db.lastError().text());
        } else {
            QSqlQuery query(db);
            for (const QString &sql : statements) {
                // Stops at the first failing statement and puts its SQL before the driver's text,
                // so the message shows which one failed.
                if (!query.exec(sql)) {
                    error = sql + QStringLiteral(": ") + query.lastError().text();
                    break;
                }
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    // An empty error string is the only success signal; a connection failure fills it too.
    return error.isEmpty() ? store::Result::success() : store::Result::failure(error);
}

QString quotedIdentifier(const QString &name)
{
    // Doubles each embedded double quote for a PostgreSQL identifier: t"x becomes "t""x".
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QLatin1String("\"\"")) +
           QLatin1Char('"');
}

// Unique among the processes alive on this machine; a leftover of a killed run with the same
// pid is dropped before the schema is created.
QString nextSchemaName()
{
    // The counter is per process and pairs with the pid: in process 4321 the third database gets
    // schema t_4321_3.
    static int counter = 0;
    return QStringLiteral("t_%1_%2").arg(QCoreApplication::applicationPid()).arg(++counter);
}

} // namespace

bool isCiRun()
{
    const QString ci = qEnvironmentVariable("CI").trimmed();
    // Accepts "true" in any letter case or "1"; anything else, including "yes" or an unset
    // variable, is false.
    return ci.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || ci == QLatin1String("1");
}

QStringList testBackends()
{
    QStringList backends;
    const QString listed = qEnvironmentVariable("EXTINTOR_TEST_BACKENDS");
    // An explicit list overrides every other setting, CI included: "Postgres, sqlite,postgres"
    // gives postgres, sqlite, each trimmed and lower-cased, first order kept, repeats dropped.
    // Unknown names are not rejected here; the TestDatabase constructor fails on them.
    if (!listed.trimmed().isEmpty()) {
        for (const QString &part : listed.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            const QString backend = part.trimmed().toLower();
            if (!backend.isEmpty() && !backends.contains(backend))
                backends.append(backend);
        }
        return backends;
    }
    backends.append(QLatin1String(backendSqlite));
    // Under CI postgres is added even without server text, so setUpPostgres fails there instead of
    // skipping.
    if (!serverText().isEmpty() || isCiRun())
        backends.append(QLatin1String(backendPostgres));
    return backends;
}

void addBackendRows()
{
    QTest::addColumn<QString>("backend");
    for (const QString &backend : testBackends())
        QTest::newRow(qPrintable(backend)) << backend;
}

void addPostgresRow()
{
    QTest::addColumn<QString>("backend");
    // Without a postgres backend the column is declared but no row is added.
    if (testBackends().contains(QLatin1String(backendPostgres)))
        QTest::newRow(backendPostgres) << QString::fromLatin1(backendPostgres);
}

QTestData &backendRow(const QString &backend, const char *name)
{
    // The row name is the backend and the case joined by ": ", such as "sqlite: empty key".
    return QTest::newRow(qPrintable(backend + QStringLiteral(": ") + QLatin1String(name)));
}

TestDatabase::TestDatabase(const QString &backend, const std::source_location &where)
{
    // A database left open by an earlier test would keep the previous alias.
    store::Databases::closeAll();
    // QTemporaryDir is created with the object; an invalid one leaves no folder for the maker
    // files.
    if (!m_dir.isValid()) {
        fail(QStringLiteral("cannot create a temporary folder: %1").arg(m_dir.errorString()),
             where);
        return;
    }
    // The maker folder is set before the backend is prepared, and it is removed with m_dir when
    // the object goes.
    store::Databases::setMakerFolder(m_dir.path());

    bool ready = false;
    if (backend == QLatin1String(backendSqlite)) {
        ready = setUpSqlite(where);
    } else if (backend == QLatin1String(backendPostgres)) {
        ready = setUpPostgres(where);
    } else {
        fail(QStringLiteral("unknown test backend \"%1\"").arg(backend), where);
    }
    // On any setup failure m_ready stays false, m_database stays null and the alias keeps whatever
    // location it had.
    if (!ready)
        return;

    // The alias must point at the new location before the open, which goes through the alias name.
    store::Databases::setAliasLocation(m_location);
    const store::Result opened = store::Databases::open(store::Databases::aliasName(), &m_database);
    if (!opened) {
        // Reset so database() gives null, not a pointer left by a failed open.
        m_database = nullptr;
        fail(QStringLiteral("cannot open the %1 test database: %2").arg(backend, opened.message()),
             where);
        return;
    }
    m_ready = true;
}

bool TestDatabase::setUpSqlite(const std::source_location &where)
{
    m_location.kind = store::DataLocation::Kind::Sqlite;
    // SQLite data goes into a "dados" subfolder of the temporary directory; mkpath also succeeds
    // when the folder exists.
    m_location.directory = QDir(m_dir.path()).filePath(QStringLiteral("dados"));
    if (!QDir().mkpath(m_location.directory)) {
        fail(QStringLiteral("cannot create %1").arg(m_location.directory), where);
        return false;
    }
    return true;
}

bool TestDatabase::setUpPostgres(const std::source_location &where)
{
    const QString text = serverText();
    // With no server text: a failure under CI, a skip otherwise; both return false so the
    // constructor stops.
    if (text.isEmpty()) {
        if (isCiRun()) {
            fail(QStringLiteral("EXTINTOR_TEST_PG is not set: CI must test PostgreSQL "
                                "(scripts/test.sh starts a server)"),
                 where);
        } else {
            skip(QStringLiteral("no PostgreSQL server: set EXTINTOR_TEST_PG or run "
                                "scripts/test.sh"),
                 where);
        }
        return false;
    }
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL"))) {
        fail(QStringLiteral("EXTINTOR_TEST_PG is set but Qt has no QPSQL driver "
                            "(package libqt6sql6-psql)"),
             where);
        return false;
    }
    QString error;
    if (!serverLocation(text, m_location, &error)) {
        fail(QStringLiteral("EXTINTOR_TEST_PG: %1").arg(error), where);
        return false;
    }
    // Each TestDatabase gets a new schema name, so tests on one server database never share
    // tables.
    m_location.schema = nextSchemaName();
    const QString schema = quotedIdentifier(m_location.schema);
    // client_min_messages at warning hides the notice DROP SCHEMA IF EXISTS prints for a schema
    // that is not there; the drop clears a leftover before the create.
    const store::Result created =
        runOnServer(m_location, {QStringLiteral("SET client_min_messages TO warning"),
                                 QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE").arg(schema),
                                 QStringLiteral("CREATE SCHEMA %1").arg(schema)});
    if (!created) {
        fail(QStringLiteral("cannot create the test schema: %1").arg(created.message()), where);
        return false;
    }
    // Set only after the schema was created, so the destructor drops only a schema this object
    // made.
    m_schemaCreated = true;
    return true;
}

OwnPostgresServer::OwnPostgresServer(const QString &name)
    : m_base(QDir(QStringLiteral(EXTINTOR_BINARY_DIR)).filePath(QStringLiteral("pg-") + name))
{}

OwnPostgresServer::~OwnPostgresServer()
{
    if (!m_started)
        return;
    // The store's connections and the alias go before the stop, so nothing is still connected when
    // the server goes down.
    store::Databases::closeAll();
    store::Databases::clearAliasLocation();
    run(QStringLiteral("stop"));
}

bool OwnPostgresServer::run(const QString &command, QString *output)
{
    QProcess script;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("EXTINTOR_PG_BASE"), m_base);
    // Away from the shared server's ports, so that the two never race for one.
    environment.insert(QStringLiteral("EXTINTOR_PG_FIRST_PORT"), QStringLiteral("54379"));
    script.setProcessEnvironment(environment);
    script.start(QStringLiteral(EXTINTOR_SOURCE_DIR "/scripts/pg-test-server.sh"), {command});
    // Two minutes allow for server start-up; a timeout and a non-zero exit both fail and log the
    // script's stderr.
    if (!script.waitForFinished(120000) || script.exitCode() != 0) {
        qWarning().noquote() << "pg-test-server.sh" << command << ":"
                             << script.readAllStandardError();
        return false;
    }
    if (output)
        *output = QString::fromUtf8(script.readAllStandardOutput()).trimmed();
    return true;
}

bool OwnPostgresServer::start(store::DataLocation &location)
{
    QString text;
    QString error;
    m_started = run(QStringLiteral("start"), &text);
    // When the script itself fails, error is still empty and the failure message has no detail; it
    // is reported at this file and line, not the test's.
    if (!m_started || !serverLocation(text, location, &error)) {
        QTest::qFail(qPrintable(QStringLiteral("cannot start a PostgreSQL server of the test's "
                                               "own: %1")
                                    .arg(error)),
                     __FILE__, __LINE__);
        return false;
    }
    // Closing every database first means no connection to the previous alias is still in use when
    // the alias moves.
    store::Databases::closeAll();
    store::Databases::setAliasLocation(location);
    return true;
}

bool OwnPostgresServer::pause()
{
    // The data folder is kept, so resume brings back the same databases.
    return run(QStringLiteral("pause"));
}

bool OwnPostgresServer::resume()
{
    return run(QStringLiteral("resume"));
}

TestDatabase::~TestDatabase()
{
    // The store's connections go first: they hold the schema's tables and the record locks.
    store::Databases::closeAll();
    // Cleared because closeAll leaves the pointer with nothing open behind it.
    m_database = nullptr;
    if (m_schemaCreated) {
        const store::Result dropped =
            runOnServer(m_location, {QStringLiteral("SET client_min_messages TO warning"),
                                     QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE")
                                         .arg(quotedIdentifier(m_location.schema))});
        // A failed drop only warns and leaves the schema on the server.
        if (!dropped)
            qWarning().noquote() << "cannot drop the test schema:" << dropped.message();
    }
}

QString TestDatabase::makerFolder() const
{
    return m_dir.path();
}

QString TestDatabase::dataDirectory() const
{
    // Empty for PostgreSQL, whose data has no local directory.
    return m_location.kind == store::DataLocation::Kind::Sqlite ? m_location.directory : QString();
}

} // namespace testing
