/*
 * Measures how many client turns of the PostgreSQL conversation the application and its companion
 * command take, by pointing them at a local relay in front of the test server. initTestCase fills
 * the database with demo data and picks the client with the fewest equipment rows and the latest
 * charge date. It also measures a bare libpq connect-and-close as the handshake baseline. Each
 * fewRoundTrips row puts those values into placeholder arguments, runs the program through a fresh
 * relay, subtracts the baseline and checks the rest against a ceiling. Everything is skipped
 * unless postgres is among the test backends.
 */
#include "common/companion.h"
#include "common/latencyrelay.h"
#include "common/queryrows.h"
#include "common/testdatabase.h"
#include "shell/demodata.h"

#include <QDate>
#include <QTemporaryDir>
#include <QTest>

#include <libpq-fe.h>

#include <memory>

// What a workstation pays a distant PostgreSQL server, counted in round trips through a relay
// that counts the client's turns to speak: the opening to the company window and the documents
// cost a few statements each, however many tables and rows the data has. The connection's own
// handshake (start-up and password) is counted apart and left out.
class TestRoundTrips : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void fewRoundTrips_data();
    void fewRoundTrips();

private:
    std::unique_ptr<testing::TestDatabase> m_database;
    // Stays -1 until measured; fewRoundTrips subtracts it, which is why initTestCase requires it
    // to be positive.
    int m_handshake = -1;
    qint64 m_client = 0;
    QDate m_lastCharge;
};

namespace {

// Round trips through a fresh relay to the test's server while `speak` runs.
template <class Speak> int countedTurns(const store::DataLocation &server, Speak speak)
{
    testing::LatencyRelay relay(server.host, quint16(server.port), 0);
    // A zero port means the relay could not listen. -1 then marks the measurement as failed, as it
    // does when speak returns false.
    if (!relay.port())
        return -1;
    // The copy keeps database name, user and password; only the endpoint is redirected to the
    // relay on loopback.
    store::DataLocation relayed = server;
    relayed.host = QStringLiteral("127.0.0.1");
    relayed.port = relay.port();
    if (!speak(relayed))
        return -1;
    return relay.clientTurns();
}

} // namespace

void TestRoundTrips::initTestCase()
{
    if (!testing::testBackends().contains(QLatin1String("postgres")))
        QSKIP("no PostgreSQL server in this run (EXTINTOR_TEST_PG)");
    m_database = std::make_unique<testing::TestDatabase>(QStringLiteral("postgres"));
    QVERIFY(m_database->isReady());
    shell::DemoSizes sizes;
    sizes.partners = 40;
    QVERIFY(shell::generateDemoData(*m_database->database(), sizes));
    const QStringList last =
        testing::queryRows(QStringLiteral("SELECT MAX(Dt_Carga) FROM EXEQUIP"));
    QCOMPARE(last.size(), 1);
    m_lastCharge = QDate::fromString(last.first(), QStringLiteral("dd/MM/yyyy"));
    QVERIFY2(m_lastCharge.isValid(), qPrintable(last.first()));
    const QStringList clients =
        testing::queryRows(QStringLiteral("SELECT Cod_CliFor FROM EXEQUIP GROUP BY Cod_CliFor "
                                          "ORDER BY COUNT(*), Cod_CliFor"));
    QVERIFY(!clients.isEmpty());
    m_client = clients.first().toLongLong();

    // The handshake alone: connected and closed by the client library, no statement.
    m_handshake = countedTurns(m_database->location(), [](const store::DataLocation &at) {
        // The last three values go in one multi-argument arg call, so a password containing %1 is
        // not taken as a placeholder by a later substitution.
        const QByteArray text = QStringLiteral("host=%1 port=%2 dbname=%3 user=%4 password=%5")
                                    .arg(at.host)
                                    .arg(at.port)
                                    .arg(at.databaseName, at.user, at.password)
                                    .toUtf8();
        PGconn *connection = PQconnectdb(text.constData());
        const bool ok = PQstatus(connection) == CONNECTION_OK;
        // PQconnectdb returns an object even when it fails, so PQfinish runs on both paths.
        PQfinish(connection);
        return ok;
    });
    // Zero or -1 here would make every later subtraction meaningless.
    QVERIFY(m_handshake > 0);
}

void TestRoundTrips::cleanupTestCase()
{
    m_database.reset();
}

void TestRoundTrips::fewRoundTrips_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("most"); // statements beyond the handshake
    QTest::newRow("opening to the company window")
        << QStringLiteral(EXTINTOR_APP_PATH) << QStringList() << 5;
    QTest::newRow("revision report of a small client")
        << QStringLiteral(EXTINTOR_CLI_PATH)
        << QStringList{QStringLiteral("revisao"), QStringLiteral("--cliente"),
                       QStringLiteral("@client"), QStringLiteral("--pdf"), QStringLiteral("@file")}
        << 10;
    // One window of rows.
    QTest::newRow("seal control of a week")
        << QStringLiteral(EXTINTOR_CLI_PATH)
        << QStringList{QStringLiteral("selos"),       QStringLiteral("--inicio"),
                       QStringLiteral("@weekStart"),  QStringLiteral("--fim"),
                       QStringLiteral("@weekEnd"),    QStringLiteral("--selo-inicial"),
                       QStringLiteral("0"),           QStringLiteral("--selo-final"),
                       QString(15, QLatin1Char('9')), QStringLiteral("--pdf"),
                       QStringLiteral("@file")}
        << 10 + 1;
}

void TestRoundTrips::fewRoundTrips()
{
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    QFETCH(int, most);
    QTemporaryDir out;
    const QString date = QStringLiteral("dd/MM/yyyy");
    // Placeholders starting with @ are replaced in the local copy; @weekStart is six days before
    // @weekEnd, so the range spans seven days inclusive.
    for (QString &argument : arguments) {
        if (argument == QLatin1String("@client"))
            argument = QString::number(m_client);
        else if (argument == QLatin1String("@file"))
            argument = out.filePath(QStringLiteral("document.pdf"));
        else if (argument == QLatin1String("@weekStart"))
            argument = m_lastCharge.addDays(-6).toString(date);
        else if (argument == QLatin1String("@weekEnd"))
            argument = m_lastCharge.toString(date);
    }
    // The application ends as soon as its first window is on show.
    qputenv("EXTINTOR_SAIR_AO_ABRIR", "1");
    QString errors;
    // errors is captured by reference so the failing program's message is still there after the
    // lambda returns.
    const int turns = countedTurns(m_database->location(), [&](const store::DataLocation &at) {
        testing::CompanionRun run(program, at);
        const int status = run.run(arguments);
        errors = run.errors();
        return status == 0;
    });
    // Cleared before any check can return early, so it does not carry over to later rows.
    qunsetenv("EXTINTOR_SAIR_AO_ABRIR");
    // A negative count means the relay failed or the program exited non-zero.
    QVERIFY2(turns >= 0, qPrintable(errors));
    // For example, 14 turns with a handshake of 9 gives 5, which just passes the opening row's
    // limit of 5.
    const int statements = turns - m_handshake;
    QVERIFY2(statements <= most,
             qPrintable(QStringLiteral("%1 round trips beyond the handshake of %2; at most %3")
                            .arg(statements)
                            .arg(m_handshake)
                            .arg(most)));
}

QTEST_MAIN(TestRoundTrips)
#include "tst_roundtrips.moc"
