// Opening the big lists of a large installation: the store against its engine alone.
//
//   bench_store [--data DIR] [--partners N] [--per-partner M] [--pairs P] [--pg CONNECTION]
//               [--only sqlite|postgresql]
//
// Generates a data directory once (DIR/data/norvak.sqlite3, reused while DIR/data/complete
// exists), then measures, for the partner list of a company and for the seal consultation
// (every extinguisher joined with its client's name, in seal order):
//   - the SQLite C API reading the same rows into memory, each value copied, in a fresh child
//     process (the reference: the shell formats text, which flatters a ratio against it);
//   - opening the query as a dataset, each run in a fresh child process so that the child's
//     peak resident memory shows what the opening costs;
//   - the sqlite3 shell running the same SELECT with its output thrown away, a whole process;
//   - a prefix locate as a search field does it, in the child: the first one after opening
//     (cold: it pays for any caching) and the mean of the repetitions after it (warm).
// They run in turn, P pairs (5 by default), so that the machine's load touches them alike;
// each figure is the median of the pairs, in wall time and in CPU time (user + system), and
// the verdicts go on CPU time, which other work on a shared machine disturbs less.
// With a PostgreSQL server (--pg or EXTINTOR_BENCH_PG, a libpq connection text such as the one
// scripts/pg-test-server.sh start prints) the data set is copied once into a schema of its
// own, and both lists are measured again on it against libpq reading the same rows into
// memory; there the CPU is the client process's alone.
// It prints the ratios against their goals and exits 0 whatever they are: it measures.

#include "benchpostgres.h"
#include "benchsupport.h"
#include "extinguisher/consultaextintores.h"
#include "store/database.h"
#include "store/localsql.h"
#include "store/query.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>

#include <libpq-fe.h>
#include <sqlite3.h>

#include <algorithm>
#include <vector>

namespace {

using namespace bench;

constexpr const char *childSwitch = "--child-open";
constexpr const char *capiSwitch = "--child-capi";
constexpr const char *libpqSwitch = "--child-libpq";
constexpr int defaultPairs = 5;
constexpr int locateRepetitions = 200;

// One list measured: the local SQL a screen opens, the SQL the shell runs for it, and the
// field its search field locates on.
struct ListCase
{
    QString name; // also the child's argument
    QString title;
    QString localSql;
    QString shellSql;
    QString locateField;
    store::LocateOptions locateOptions;
    double locateGoalMs = -1; // none when negative
};

// A query's own text turned into an engine's SQL by the store's own translator: the
// references run exactly what the store sends.
QString translatedText(const QString &localSql, store::Dialect dialect)
{
    store::TranslatedSql translated;
    if (!store::translateLocalSql(localSql, dialect, translated))
        return {};
    return translated.sql;
}

QList<ListCase> listCases()
{
    const QString sealSql =
        extinguisher::sealListSql(false, extinguisher::OrdemSelo::Selo).join(QLatin1Char('\n'));
    return {
        {QStringLiteral("partners"), QStringLiteral("partner list"),
         QStringLiteral("SELECT * FROM CLIFOR WHERE FILIAL = 1 ORDER BY NOME"),
         QStringLiteral("SELECT * FROM clifor WHERE filial = 1 ORDER BY nome;"),
         QStringLiteral("NOME"), store::LocateOptions{false, true}, 5},
        // The seal field respects case, as the consultation's does.
        {QStringLiteral("seals"), QStringLiteral("seal consultation"), sealSql,
         translatedText(sealSql, store::Dialect::Sqlite) + QLatin1Char(';'),
         QStringLiteral("INMETRO"), store::LocateOptions{false, true}, -1},
    };
}

const ListCase *findCase(const QString &name)
{
    static const QList<ListCase> cases = listCases();
    for (const ListCase &c : cases) {
        if (c.name == name)
            return &c;
    }
    return nullptr;
}

// --- the child: one opening of the query ------------------------------------------------

int measureOpening(const ListCase &list)
{
    const qint64 before = peakRssKb();
    store::Query query;
    query.setDatabaseName(QStringLiteral("NORVAK"));
    query.setSql(list.localSql);
    const double cpuStart = processCpuMs();
    QElapsedTimer timer;
    timer.start();
    const store::Result opened = query.open();
    const double openMs = timer.nsecsElapsed() / 1e6;
    const double openCpuMs = processCpuMs() - cpuStart;
    const qint64 peak = peakRssKb();
    if (!opened) {
        out() << "error=" << opened.message() << Qt::endl;
        return 1;
    }

    // A value about two thirds down the list; its first characters as the typed prefix.
    const int column = query.fieldIndex(list.locateField);
    int target = query.recordCount() * 2 / 3;
    while (target + 1 < query.recordCount() && query.textAt(target, column).isEmpty())
        ++target;
    const QString text = query.textAt(target, column);
    const QString prefix = text.left(qMax(1, int(text.size()) - 3));
    double coldMs = 0;
    double coldCpuMs = 0;
    double warmTotalMs = 0;
    double warmTotalCpuMs = 0;
    bool found = true;
    for (int i = 0; i < locateRepetitions; ++i) {
        query.first();
        const double cpuBefore = processCpuMs();
        timer.restart();
        found = query.locate(list.locateField, prefix, list.locateOptions) && found;
        const double ms = timer.nsecsElapsed() / 1e6;
        const double cpuMs = processCpuMs() - cpuBefore;
        if (i == 0) {
            coldMs = ms;
            coldCpuMs = cpuMs;
        } else {
            warmTotalMs += ms;
            warmTotalCpuMs += cpuMs;
        }
    }
    found = found && query.field(list.locateField).asString().startsWith(prefix);

    out() << "open_ms=" << openMs << '\n'
          << "open_cpu_ms=" << openCpuMs << '\n'
          << "rows=" << query.recordCount() << '\n'
          << "rss_before_kb=" << before << '\n'
          << "rss_after_kb=" << currentRssKb() << '\n'
          << "peak_kb=" << peak << '\n'
          << "locate_cold_ms=" << coldMs << '\n'
          << "locate_warm_ms=" << warmTotalMs / (locateRepetitions - 1) << '\n'
          << "locate_cold_cpu_ms=" << coldCpuMs << '\n'
          << "locate_warm_cpu_ms=" << warmTotalCpuMs / (locateRepetitions - 1) << '\n'
          << "locate_found=" << (found ? 1 : 0) << '\n'
          << "locate_row=" << query.currentRow() << '\n'
          << "prefix=" << prefix << Qt::endl;
    return 0;
}

// The alias on the data directory, or on the schema of the server when a connection text
// follows.
int childMain(const QStringList &args)
{
    const QString root = args.value(2);
    const ListCase *list = findCase(args.value(3));
    if (!list) {
        out() << "error=unknown list " << args.value(3) << Qt::endl;
        return 1;
    }
    if (args.size() > 5) {
        store::DataLocation location;
        QString error;
        if (!postgresLocation(args[4], args[5], location, &error)) {
            out() << "error=" << error << Qt::endl;
            return 1;
        }
        usePostgres(root, location);
    } else {
        useDataDirectory(root);
    }
    store::Database *db = nullptr;
    if (const store::Result r = store::Databases::open(QStringLiteral("NORVAK"), &db); !r) {
        out() << "error=" << r.message() << Qt::endl;
        return 1;
    }
    // The query goes before the databases close.
    const int rc = measureOpening(*list);
    store::Databases::closeAll();
    return rc;
}

// --- the children: the same rows read with the engine's own library alone ---------------

void printReference(const char *key, double ms, double cpuMs, size_t rows)
{
    out() << key << '=' << ms << '\n'
          << "reference_cpu_ms=" << cpuMs << '\n'
          << "rows=" << rows << '\n'
          << "peak_kb=" << peakRssKb() << Qt::endl;
}

int readWithCApi(const QString &root, const QString &caseName)
{
    const ListCase *list = findCase(caseName);
    const QString file = QDir(dataDirectory(root)).filePath(QStringLiteral("norvak.sqlite3"));
    sqlite3 *db = nullptr;
    // Without the library's own locks, as the store's connection opens.
    if (!list ||
        sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        out() << "error=cannot open " << file << Qt::endl;
        sqlite3_close(db);
        return 1;
    }
    const double cpuStart = processCpuMs();
    QElapsedTimer timer;
    timer.start();
    sqlite3_stmt *statement = nullptr;
    const QByteArray sql = list->shellSql.toUtf8();
    if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &statement, nullptr) !=
        SQLITE_OK) {
        out() << "error=" << sqlite3_errmsg(db) << Qt::endl;
        sqlite3_close(db);
        return 1;
    }
    // Each row as one block of bytes, as the store keeps them: kind, length, value; no room
    // left over.
    std::vector<QByteArray> rows;
    const int columns = sqlite3_column_count(statement);
    while (sqlite3_step(statement) == SQLITE_ROW) {
        QByteArray row;
        for (int c = 0; c < columns; ++c) {
            const int type = sqlite3_column_type(statement, c);
            row.append(char(type));
            if (type == SQLITE_INTEGER) {
                const sqlite3_int64 value = sqlite3_column_int64(statement, c);
                row.append(reinterpret_cast<const char *>(&value), sizeof value);
            } else if (type == SQLITE_FLOAT) {
                const double value = sqlite3_column_double(statement, c);
                row.append(reinterpret_cast<const char *>(&value), sizeof value);
            } else if (type != SQLITE_NULL) {
                const auto *bytes = static_cast<const char *>(sqlite3_column_blob(statement, c));
                const int size = sqlite3_column_bytes(statement, c);
                row.append(reinterpret_cast<const char *>(&size), sizeof size).append(bytes, size);
            }
        }
        row.squeeze();
        rows.push_back(std::move(row));
    }
    sqlite3_finalize(statement);
    const double ms = timer.nsecsElapsed() / 1e6;
    const double cpuMs = processCpuMs() - cpuStart;
    sqlite3_close(db);
    printReference("reference_ms", ms, cpuMs, rows.size());
    return 0;
}

// The statement as the store's translator writes it for PostgreSQL, on a connection of its
// own set up as the store's (schema first on the search path); each value copied out of the
// results before they are freed. The rows come one at a time: here that is faster than one
// whole result (about 20%), and takes half the memory.
int readWithLibpq(const QString &connection, const QString &schema, const QString &caseName)
{
    const ListCase *list = findCase(caseName);
    std::unique_ptr<PGconn, decltype(&PQfinish)> pg(PQconnectdb(connection.toUtf8().constData()),
                                                    PQfinish);
    if (!list || PQstatus(pg.get()) != CONNECTION_OK) {
        out() << "error=cannot connect: " << QString::fromUtf8(PQerrorMessage(pg.get()))
              << Qt::endl;
        return 1;
    }
    const QByteArray path = "SET search_path TO \"" + schema.toUtf8() + '"';
    PQclear(PQexec(pg.get(), path.constData()));
    const QByteArray sql = translatedText(list->localSql, store::Dialect::Postgres).toUtf8();

    const double cpuStart = processCpuMs();
    QElapsedTimer timer;
    timer.start();
    if (!PQsendQuery(pg.get(), sql.constData())) {
        out() << "error=" << QString::fromUtf8(PQerrorMessage(pg.get())).simplified() << Qt::endl;
        return 1;
    }
    PQsetSingleRowMode(pg.get());
    // Each row as one block of bytes: null or not, length, text.
    std::vector<QByteArray> rows;
    while (PGresult *result = PQgetResult(pg.get())) {
        const ExecStatusType status = PQresultStatus(result);
        if (status != PGRES_SINGLE_TUPLE && status != PGRES_TUPLES_OK) {
            out() << "error=" << QString::fromUtf8(PQerrorMessage(pg.get())).simplified()
                  << Qt::endl;
            PQclear(result);
            return 1;
        }
        const int columns = PQnfields(result);
        for (int r = 0; r < PQntuples(result); ++r) {
            QByteArray row;
            for (int c = 0; c < columns; ++c) {
                const bool null = PQgetisnull(result, r, c);
                row.append(char(null));
                if (!null) {
                    const int size = PQgetlength(result, r, c);
                    row.append(reinterpret_cast<const char *>(&size), sizeof size)
                        .append(PQgetvalue(result, r, c), size);
                }
            }
            rows.push_back(std::move(row));
        }
        PQclear(result);
    }
    printReference("reference_ms", timer.nsecsElapsed() / 1e6, processCpuMs() - cpuStart,
                   rows.size());
    return 0;
}

// --- the parent -------------------------------------------------------------------------

// Where a list is measured: the engine, its reference, and the child's extra arguments.
struct Engine
{
    QString name;      // "SQLite", "PostgreSQL"
    QString reference; // what the opening is compared with
    double goal;       // the ratio open / reference to stay within
    QString root;
    QString connection; // PostgreSQL: the server's connection text
    QString schema;

    bool sqlite() const { return connection.isEmpty(); }
    QStringList referenceArguments(const ListCase &list) const;
    QStringList openArguments(const ListCase &list) const;
};

QStringList Engine::referenceArguments(const ListCase &list) const
{
    if (sqlite())
        return {QLatin1String(capiSwitch), root, list.name};
    return {QLatin1String(libpqSwitch), connection, schema, list.name};
}

QStringList Engine::openArguments(const ListCase &list) const
{
    QStringList arguments{QLatin1String(childSwitch), root, list.name};
    if (!sqlite())
        arguments << connection << schema;
    return arguments;
}

// Measures one list on one engine and prints its lines; tables are those whose size the
// memory goal compares with (none: no memory goal). False when the opening failed.
bool measureList(const Options &options, const Engine &engine, const ListCase &list,
                 const QStringList &tables, int pairs)
{
    const QString title = list.title + QStringLiteral(" (") + engine.name + QLatin1Char(')');
    const qint64 table = tables.isEmpty() ? 0 : tableBytes(options.root, tables);
    const Command shellList = shellCommand(options.root, list.shellSql);
    const bool withShell = engine.sqlite() && !shellList.program.isEmpty();

    // Reference, opening and (on SQLite) the shell in turn, pair after pair.
    QList<QHash<QString, QString>> references;
    QList<QHash<QString, QString>> children;
    Samples shell;
    qint64 shellPeakKb = 0;
    auto number = [](const QHash<QString, QString> &run, const char *key) {
        return run.value(QLatin1String(key)).toDouble();
    };
    for (int i = 0; i < pairs; ++i) {
        references.append(runChild(engine.referenceArguments(list)));
        children.append(runChild(engine.openArguments(list)));
        for (const auto &run : {references.last(), children.last()}) {
            if (run.contains(QStringLiteral("error"))) {
                out() << title << ": a run failed: " << run.value(QStringLiteral("error"))
                      << Qt::endl;
                return false;
            }
        }
        if (withShell) {
            const ShellRun run = timedRun(shellList.program, shellList.arguments);
            shell.add(run);
            shellPeakKb = std::max(shellPeakKb, run.peakKb);
        }
    }
    auto samplesOf = [&](const QList<QHash<QString, QString>> &runsOf, const char *wallKey,
                         const char *cpuKey) {
        Samples samples;
        for (const auto &run : runsOf)
            samples.add(number(run, wallKey), number(run, cpuKey));
        return samples;
    };
    auto largestOfKey = [&](const QList<QHash<QString, QString>> &runsOf, const char *key) {
        double largest = 0;
        for (const auto &run : runsOf)
            largest = std::max(largest, number(run, key));
        return largest;
    };
    bool locateFound = true;
    for (const auto &run : children)
        locateFound = locateFound && number(run, "locate_found") == 1;
    const auto &first = children.first();
    const Samples open = samplesOf(children, "open_ms", "open_cpu_ms");
    const Samples reference = samplesOf(references, "reference_ms", "reference_cpu_ms");
    const Samples cold = samplesOf(children, "locate_cold_ms", "locate_cold_cpu_ms");
    const Samples warm = samplesOf(children, "locate_warm_ms", "locate_warm_cpu_ms");
    const double peakKb = largestOfKey(children, "peak_kb");
    QList<double> before;
    for (const auto &run : children)
        before.append(number(run, "rss_before_kb"));
    const double beforeKb = medianOf(before);
    const double tableKb = table / 1024.0;
    const auto warmText = [](const Samples &samples) {
        return QStringLiteral("wall %1 ms, cpu %2 ms")
            .arg(samples.wall(), 0, 'f', 4)
            .arg(samples.cpu(), 0, 'f', 4);
    };
    // Verdicts on CPU time, which other work on a shared machine disturbs less than wall time.
    const auto ratioLine = [&](const QString &what, const Samples &reference_, double goal) {
        const bool pass = reference_.cpu() > 0 && open.cpu() <= goal * reference_.cpu();
        out() << title << ": open / " << what << ": cpu ratio "
              << ratioText(open.cpu(), reference_.cpu()) << " (wall ratio "
              << ratioText(open.wall(), reference_.wall()) << "), goal <= " << goal << ": "
              << verdict(pass) << '\n';
    };

    out().setRealNumberNotation(QTextStream::FixedNotation);
    out().setRealNumberPrecision(2);
    out() << "\n== " << title << " ==\n"
          << "query: " << QString(list.localSql).replace(QLatin1Char('\n'), QLatin1Char(' '))
          << '\n';
    if (engine.sqlite())
        out() << "shell: " << list.shellSql << '\n';
    else
        out() << "libpq: " << translatedText(list.localSql, store::Dialect::Postgres) << '\n';
    out() << "reference: " << engine.reference << " reading the same rows into memory"
          << (withShell ? ", and the sqlite3 shell running the SELECT with its output thrown away"
                        : "")
          << "; medians of " << pairs << " interleaved pairs, a fresh process each"
          << (engine.sqlite() ? "" : "; CPU of the client process only") << '\n';
    out() << "rows: " << first.value(QStringLiteral("rows"));
    if (!tables.isEmpty())
        out() << ", " << tables.join(QLatin1String(" + ")) << " in the file: " << tableKb / 1024.0
              << " MiB";
    out() << '\n';
    if (withShell) {
        out() << "sqlite3 shell (whole process): " << timesText(shell);
        if (shellPeakKb > 0)
            out() << ", its peak RSS: " << shellPeakKb / 1024.0 << " MiB";
        out() << '\n';
    }
    out() << engine.reference << " reading the " << references.first().value(QStringLiteral("rows"))
          << " rows into memory: " << timesText(reference) << ", peak RSS "
          << largestOfKey(references, "peak_kb") / 1024.0 << " MiB\n"
          << "Query::open: " << timesText(open) << '\n'
          << "child RSS before opening: " << beforeKb / 1024.0 << " MiB, peak: " << peakKb / 1024.0
          << " MiB (largest of the runs), after: " << number(first, "rss_after_kb") / 1024.0
          << " MiB\n"
          << "locate " << list.locateField << " prefix \"" << first.value(QStringLiteral("prefix"))
          << "\" (row " << first.value(QStringLiteral("locate_row"))
          << "): cold (the first after opening) " << timesText(cold) << ", slowest wall "
          << cold.largestWall() << " ms; warm (the mean of " << locateRepetitions - 1
          << " after it) " << warmText(warm) << (locateFound ? "" : "  (NOT FOUND)") << "\n\n";

    if (withShell)
        ratioLine(QStringLiteral("shell"), shell, 2);
    ratioLine(engine.reference, reference, engine.goal);
    if (list.locateGoalMs > 0)
        out() << title << ": warm locate: " << warmText(warm) << ", goal < " << list.locateGoalMs
              << " ms: " << verdict(locateFound && warm.cpu() < list.locateGoalMs) << '\n';
    else
        out() << title << ": locate lands: " << (locateFound ? "yes" : "NO") << ", cold "
              << timesText(cold) << ", warm " << warmText(warm) << '\n';
    if (!tables.isEmpty()) {
        const double memoryRatio = tableKb > 0 ? peakKb / tableKb : -1;
        const double netMemoryRatio = tableKb > 0 ? (peakKb - beforeKb) / tableKb : -1;
        out() << title << ": peak memory / table size: " << memoryRatio << "  (goal <= 3)  "
              << verdict(memoryRatio >= 0 && memoryRatio <= 3) << "   [without the process' "
              << "own start: " << netMemoryRatio << "]\n";
    }
    out() << Qt::flush;
    return true;
}

int runParent(const QStringList &args)
{
    const Options options = parseOptions(args);
    const int pairs = pairsOption(args, defaultPairs);
    if (!prepareData(options))
        return 1;
    QList<Engine> engines{
        {QStringLiteral("SQLite"), QStringLiteral("SQLite C API"), 1.3, options.root, {}, {}}};
    bool ok = true;
    if (!options.postgres.isEmpty()) {
        const QString schema = postgresSchema(options);
        if (preparePostgresData(options, schema))
            engines.append({QStringLiteral("PostgreSQL"), QStringLiteral("libpq"), 1.5,
                            options.root, options.postgres, schema});
        else
            ok = false;
    }
    const qsizetype only = args.indexOf(QStringLiteral("--only"));
    for (const Engine &engine : engines) {
        if (only > 0 && engine.name.compare(args.value(only + 1), Qt::CaseInsensitive) != 0)
            continue;
        const QStringList partnerTables =
            engine.sqlite() ? QStringList{QStringLiteral("clifor")} : QStringList();
        ok = measureList(options, engine, *findCase(QStringLiteral("partners")), partnerTables,
                         pairs) &&
             ok;
        ok = measureList(options, engine, *findCase(QStringLiteral("seals")), {}, pairs) && ok;
    }
    return ok ? 0 : 1;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() >= 4 && args[1] == QLatin1String(childSwitch))
        return childMain(args);
    if (args.size() == 4 && args[1] == QLatin1String(capiSwitch))
        return readWithCApi(args[2], args[3]);
    if (args.size() == 5 && args[1] == QLatin1String(libpqSwitch))
        return readWithLibpq(args[2], args[3], args[4]);
    return runParent(args);
}
