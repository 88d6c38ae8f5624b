// Round trips to a distant PostgreSQL server: the application's opening (to its company window)
// and two documents of the companion (a small client's revision report, a week's seal control),
// each run straight to the server and through a loopback relay that holds every packet
// --delay ms each way (10 by default: 20 ms added to each round trip, as a VPN does).
//
//   bench_roundtrips --pg TEXT [--data DIR] [--partners N] [--per-partner M] [--pairs P]
//                    [--delay MS]
//
// The data set of bench_store (1,000 partners by default here) is copied once into a schema of
// its own on the server. Direct and relayed runs alternate, P pairs each (default 5); the
// figures are medians. The round trips are the time the relay added over the delay it adds to
// one: what a workstation on a distant network pays, independent of the machine's speed. Time
// spent computing is left out (wall minus CPU time), so that a busy machine does not pass for
// a distant server. The connection's own handshake (TCP, start-up, password) is measured apart,
// by the client library alone, and the commands' figures are also given without it. It prints
// them beside the direct times and exits 0 whatever they are: it measures.

#include "benchpostgres.h"
#include "benchsupport.h"
#include "common/latencyrelay.h"
#include "store/database.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <libpq-fe.h>

namespace {

using namespace bench;

// The folder whose norvak/ConfigNorvak.ini names the server, straight or through the relay.
bool writeMakerFolder(const QString &home, const store::DataLocation &location, int port)
{
    QDir dir(home);
    if (!dir.mkpath(QStringLiteral("norvak")))
        return false;
    QFile ini(dir.filePath(QStringLiteral("norvak/ConfigNorvak.ini")));
    if (!ini.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    ini.write(QStringLiteral("[NORVAK]\nDriver=postgres\nHost=%1\nPort=%2\nDatabase=%3\n"
                             "User=%4\nPassword=%5\nSchema=%6\n")
                  .arg(location.host)
                  .arg(port)
                  .arg(location.databaseName, location.user, location.password, location.schema)
                  .toUtf8());
    return true;
}

// Milliseconds to connect and disconnect with the client library alone, no statement.
double connectionMs(const store::DataLocation &location, int port)
{
    const QByteArray text = QStringLiteral("host=%1 port=%2 dbname=%3 user=%4 password=%5")
                                .arg(location.host)
                                .arg(port)
                                .arg(location.databaseName, location.user, location.password)
                                .toUtf8();
    QElapsedTimer clock;
    clock.start();
    PGconn *connection = PQconnectdb(text.constData());
    const bool ok = PQstatus(connection) == CONNECTION_OK;
    PQfinish(connection);
    return ok ? double(clock.nsecsElapsed()) / 1e6 : -1;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments();
    int pairs = 5;
    int delayMs = 10;
    if (const qsizetype i = args.indexOf(QStringLiteral("--pairs")); i > 0) {
        pairs = std::max(1, args.value(i + 1).toInt());
        args.remove(i, 2);
    }
    if (const qsizetype i = args.indexOf(QStringLiteral("--delay")); i > 0) {
        delayMs = std::max(1, args.value(i + 1).toInt());
        args.remove(i, 2);
    }
    if (!args.contains(QStringLiteral("--partners")))
        args << QStringLiteral("--partners") << QStringLiteral("1000");
    const Options options = parseOptions(args);
    if (options.postgres.isEmpty()) {
        out() << "error: name a PostgreSQL server with --pg or EXTINTOR_BENCH_PG\n";
        return 2;
    }
    if (!prepareData(options))
        return 1;

    // The documents' arguments, read from the data set: its last week of charges, and a client
    // of a few extinguishers.
    useDataDirectory(options.root);
    const QDate lastCharge = QDate::fromString(
        scalar(QStringLiteral("SELECT MAX(dt_carga) FROM exequip")).toString(), Qt::ISODate);
    const qint64 client =
        scalar(QStringLiteral("SELECT cod_clifor FROM exequip GROUP BY cod_clifor "
                              "ORDER BY COUNT(*), cod_clifor LIMIT 1"))
            .toLongLong();
    store::Databases::closeAll();
    if (!lastCharge.isValid() || client <= 0) {
        out() << "error: the data set has no extinguishers\n";
        return 1;
    }

    const QString schema = postgresSchema(options);
    store::DataLocation location;
    QString error;
    if (!postgresLocation(options.postgres, schema, location, &error) ||
        !preparePostgresData(options, schema)) {
        out() << "error: " << error << '\n';
        return 1;
    }
    testing::LatencyRelay relay(location.host, quint16(location.port), delayMs);
    QTemporaryDir home;
    const QString direct = home.filePath(QStringLiteral("direct"));
    const QString relayed = home.filePath(QStringLiteral("relayed"));
    if (!relay.port() || !writeMakerFolder(direct, location, location.port) ||
        !writeMakerFolder(relayed, location, relay.port())) {
        out() << "error: no relay or no maker folder\n";
        return 1;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());

    const QString pdf = home.filePath(QStringLiteral("document.pdf"));
    auto date = [](const QDate &d) { return d.toString(QStringLiteral("dd/MM/yyyy")); };
    struct Case
    {
        QString name;
        Command command;
    };
    const QList<Case> cases = {
        {QStringLiteral("opening (application to its company window)"),
         {QStringLiteral(EXTINTOR_APP_PATH), {}, {{QStringLiteral("EXTINTOR_SAIR_AO_ABRIR"),
                                                   QStringLiteral("1")}}}},
        {QStringLiteral("revisao, client %1").arg(client),
         {QStringLiteral(EXTINTOR_CLI_PATH),
          {QStringLiteral("revisao"), QStringLiteral("--cliente"), QString::number(client),
           QStringLiteral("--pdf"), pdf},
          {}}},
        {QStringLiteral("selos, a week"),
         {QStringLiteral(EXTINTOR_CLI_PATH),
          {QStringLiteral("selos"), QStringLiteral("--inicio"), date(lastCharge.addDays(-6)),
           QStringLiteral("--fim"), date(lastCharge), QStringLiteral("--selo-inicial"),
           QStringLiteral("0"), QStringLiteral("--selo-final"), QString(15, QLatin1Char('9')),
           QStringLiteral("--pdf"), pdf},
          {}}},
    };
    out() << "reference: the same command straight to the server; relay adds " << delayMs
          << " ms each way; medians of " << pairs << " interleaved pairs\n";
    QList<double> handshakes;
    for (int i = 0; i < pairs; ++i) {
        const double far = connectionMs(location, relay.port());
        const double near = connectionMs(location, location.port);
        if (far >= 0 && near >= 0)
            handshakes.append((far - near) / (2.0 * delayMs));
    }
    const double handshake = handshakes.isEmpty() ? 0 : medianOf(handshakes);
    out() << QStringLiteral("connection handshake (client library alone): %1 round trips\n")
                 .arg(handshake, 0, 'f', 1);
    for (const Case &c : cases) {
        Command straight = c.command;
        straight.environment.insert(QStringLiteral("XDG_DATA_HOME"), direct);
        Command distant = c.command;
        distant.environment.insert(QStringLiteral("XDG_DATA_HOME"), relayed);
        const PairedRuns runs = pairedRuns(distant, straight, pairs);
        if (runs.a.ms < 0 || runs.b.ms < 0) {
            out() << c.name << ": error: a run failed\n";
            continue;
        }
        const double waited = (runs.a.ms - runs.a.cpuMs) - (runs.b.ms - runs.b.cpuMs);
        const double roundTrips = waited / (2.0 * delayMs);
        out() << QStringLiteral("%1: %2 round trips (%3 beyond the handshake); direct wall %4 "
                                "ms, cpu %5 ms; relayed wall %6 ms, cpu %7 ms\n")
                     .arg(c.name)
                     .arg(roundTrips, 0, 'f', 0)
                     .arg(roundTrips - handshake, 0, 'f', 0)
                     .arg(runs.b.ms, 0, 'f', 1)
                     .arg(runs.b.cpuMs, 0, 'f', 1)
                     .arg(runs.a.ms, 0, 'f', 1)
                     .arg(runs.a.cpuMs, 0, 'f', 1);
        out().flush();
    }
    return 0;
}
