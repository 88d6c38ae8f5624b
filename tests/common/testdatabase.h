#pragma once

#include "store/database.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <source_location>

namespace testing {

// Backends this run tests: EXTINTOR_TEST_BACKENDS ("sqlite", "postgres" or both separated by
// commas); by default sqlite, plus postgres when EXTINTOR_TEST_PG names a server or when
// CI=true (where a missing server must fail, not skip).
QStringList testBackends();

// Adds the column "backend" and one row per backend of this run, named after the backend.
void addBackendRows();
// The same with the PostgreSQL row only, for what only a server has (a connection to lose). In
// a run without PostgreSQL there is no row: the test body then finds no QTest::currentDataTag().
void addPostgresRow();

// A row of a table of cases for one backend, named "backend: name"; the caller streams the
// backend and the case's other columns into it.
QTestData &backendRow(const QString &backend, const char *name);

// Calls addCases(backend) for every backend of this run.
template <class AddCases> void forEachBackend(AddCases addCases)
{
    for (const QString &backend : testBackends())
        addCases(backend);
}

// A fresh empty database on the given backend, installed as the NORVAK alias, with its own
// maker folder; dropped when destroyed. PostgreSQL: a new schema on the server named by
// EXTINTOR_TEST_PG (libpq key=value text). When the server is absent the test is skipped,
// except under CI=true, where it fails. Failures and skips are reported at the caller's line.
class TestDatabase
{
public:
    explicit TestDatabase(const QString &backend,
                          const std::source_location &where = std::source_location::current());
    ~TestDatabase();

    TestDatabase(const TestDatabase &) = delete;
    TestDatabase &operator=(const TestDatabase &) = delete;

    bool isReady() const { return m_ready; } // false: the test was skipped or failed
    store::Database *database() const { return m_database; }
    store::DataLocation location() const { return m_location; }
    QString makerFolder() const;
    QString dataDirectory() const; // sqlite: the data directory

private:
    bool setUpSqlite(const std::source_location &where);
    bool setUpPostgres(const std::source_location &where);

    bool m_ready = false;
    bool m_schemaCreated = false;
    QTemporaryDir m_dir;
    store::DataLocation m_location;
    store::Database *m_database = nullptr;
};

// A PostgreSQL server of the test's own, for tests that stop and start the server while the
// shared one serves the other tests: scripts/pg-test-server.sh on the folder pg-<name> of the
// build folder. Once started it is the NORVAK alias; stopped when destroyed.
class OwnPostgresServer
{
public:
    explicit OwnPostgresServer(const QString &name);
    ~OwnPostgresServer();

    // Starts it on a fresh database and makes it the alias; false with a test failure when it
    // cannot.
    bool start(store::DataLocation &location);
    bool pause();  // stops it, data kept
    bool resume(); // starts it again on the same port

private:
    bool run(const QString &command, QString *output = nullptr);
    QString m_base;
    bool m_started = false;
};

// Opens the alias for a test body, skipping/failing like the constructor.
#define TEST_DATABASE(name, backend)                                                               \
    testing::TestDatabase name(backend);                                                           \
    if (!name.isReady())                                                                           \
        return;

} // namespace testing
