// Opening the partner list of a large installation: the store against the sqlite3 shell.
//
//   bench_store [--data DIR] [--partners N] [--per-partner M]
//
// Generates a data directory once (DIR/data/norvak.sqlite3, reused while DIR/data/complete
// exists), then measures side by side:
//   - the sqlite3 shell running the same SELECT with its output thrown away (best of 3);
//   - opening the query as a dataset, each run in a fresh child process so that the child's
//     peak resident memory shows what the opening costs (best of 3);
//   - a prefix locate on NOME, in the child, averaged over many repetitions.
// It prints the ratios against their goals and exits 0 whatever they are: it measures.

#include "shell/demodata.h"
#include "store/database.h"
#include "store/query.h"
#include "store/rowcodec.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QStandardPaths>
#include <QTextStream>

#include <algorithm>
#include <cstdio>

#ifdef Q_OS_UNIX
#include <sys/resource.h>
#endif

namespace {

constexpr const char *childSwitch = "--child-open";
constexpr const char *localSql = "SELECT * FROM CLIFOR WHERE FILIAL = 1 ORDER BY NOME";
constexpr const char *shellSql = "SELECT * FROM clifor WHERE filial = 1 ORDER BY nome;";
constexpr int runs = 3;
constexpr int locateRepetitions = 200;

struct Options
{
    QString root;
    int partners = 100000;
    int perPartner = 10;
};

QTextStream &out()
{
    static QTextStream stream(stdout);
    return stream;
}

qint64 peakRssKb()
{
#ifdef Q_OS_UNIX
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss; // kilobytes on Linux
#else
    return 0;
#endif
}

qint64 currentRssKb()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> parts = statm.readAll().split(' ');
    return parts.size() > 1 ? parts[1].toLongLong() * 4 : 0; // pages of 4 KiB
}

QString dataDirectory(const QString &root)
{
    return QDir(root).filePath(QStringLiteral("data"));
}

void useDataDirectory(const QString &root)
{
    const QString maker = QDir(root).filePath(QStringLiteral("maker"));
    QDir().mkpath(maker);
    store::Databases::setMakerFolder(maker);
    store::ConnectionSpec spec;
    spec.kind = store::ConnectionSpec::Kind::Sqlite;
    spec.directory = dataDirectory(root);
    store::Databases::setAliasSpec(spec);
}

// --- the child: one opening of the query ------------------------------------------------

int measureOpening()
{
    const qint64 before = peakRssKb();
    store::Query query;
    query.setDatabaseName(QStringLiteral("NORVAK"));
    query.setSql(QLatin1String(localSql));
    QElapsedTimer timer;
    timer.start();
    const store::Result opened = query.open();
    const double openMs = timer.nsecsElapsed() / 1e6;
    const qint64 peak = peakRssKb();
    if (!opened) {
        out() << "error=" << opened.message() << Qt::endl;
        return 1;
    }

    // A name about two thirds down the list; its first characters as the typed prefix.
    const int nameColumn = query.fieldIndex(QStringLiteral("NOME"));
    const int target = query.recordCount() * 2 / 3;
    const QString name = query.textAt(target, nameColumn);
    const QString prefix = name.left(qMax(1, int(name.size()) - 3));
    double locateTotalMs = 0;
    bool found = true;
    for (int i = 0; i < locateRepetitions; ++i) {
        query.first();
        timer.restart();
        found = query.locate(QStringLiteral("NOME"), prefix, store::LocateOptions{false, true}) &&
                found;
        locateTotalMs += timer.nsecsElapsed() / 1e6;
    }
    found = found && query.field(QStringLiteral("NOME")).asString().startsWith(prefix);

    out() << "open_ms=" << openMs << '\n'
          << "rows=" << query.recordCount() << '\n'
          << "rss_before_kb=" << before << '\n'
          << "rss_after_kb=" << currentRssKb() << '\n'
          << "peak_kb=" << peak << '\n'
          << "locate_ms=" << locateTotalMs / locateRepetitions << '\n'
          << "locate_found=" << (found ? 1 : 0) << '\n'
          << "locate_row=" << query.currentRow() << '\n'
          << "prefix=" << prefix << Qt::endl;
    return 0;
}

int runChild(const QString &root)
{
    useDataDirectory(root);
    store::Database *db = nullptr;
    if (const store::Result r = store::Databases::open(QStringLiteral("NORVAK"), &db); !r) {
        out() << "error=" << r.message() << Qt::endl;
        return 1;
    }
    // The query goes before the databases close.
    const int rc = measureOpening();
    store::Databases::closeAll();
    return rc;
}

// --- the parent -------------------------------------------------------------------------

bool prepareData(const Options &options)
{
    const QString data = dataDirectory(options.root);
    const QString marker = QDir(data).filePath(QStringLiteral("complete"));
    if (QFileInfo::exists(marker)) {
        QFile f(marker);
        f.open(QIODevice::ReadOnly);
        out() << "data: " << data << " (reused: " << f.readAll().trimmed() << ")" << Qt::endl;
        return true;
    }
    QDir(data).removeRecursively();
    QDir().mkpath(data);
    useDataDirectory(options.root);
    store::Database *db = nullptr;
    if (const store::Result r = store::Databases::open(QStringLiteral("NORVAK"), &db); !r) {
        out() << "cannot open the data directory: " << r.message() << Qt::endl;
        return false;
    }
    shell::DemoSizes sizes;
    sizes.partners = options.partners;
    sizes.extinguishersPerPartner = options.perPartner;
    sizes.looseCylinders = 1000;
    sizes.sealHistory = 5000;
    shell::DemoCounts counts;
    out() << "generating " << options.partners << " partners and "
          << qint64(options.partners) * options.perPartner << " extinguishers in " << data << " ..."
          << Qt::endl;
    QElapsedTimer timer;
    timer.start();
    if (const store::Result r = shell::generateDemoData(*db, sizes, &counts); !r) {
        out() << "generation failed: " << r.message() << Qt::endl;
        return false;
    }
    const double seconds = timer.elapsed() / 1000.0;
    store::Databases::closeAll();
    const QString summary = QStringLiteral("%1 partners, %2 extinguishers, generated in %3 s")
                                .arg(counts.partners)
                                .arg(counts.extinguishers)
                                .arg(seconds, 0, 'f', 1);
    QFile f(marker);
    if (f.open(QIODevice::WriteOnly))
        f.write(summary.toUtf8() + '\n');
    out() << "data: " << summary << Qt::endl;
    return true;
}

qint64 tableBytes(const QString &root)
{
    useDataDirectory(root);
    store::Database *db = nullptr;
    if (store::Databases::open(QStringLiteral("NORVAK"), &db)) {
        store::RowSet rows;
        if (db->selectNative(QStringLiteral("SELECT SUM(pgsize) FROM dbstat WHERE name = 'clifor'"),
                             {}, {}, rows) &&
            !rows.rows.empty()) {
            const store::Cell cell = store::RowReader::cell(rows.rows.front(), 0);
            if (cell.kind == store::Cell::Integer && cell.integer > 0) {
                store::Databases::closeAll();
                return cell.integer;
            }
        }
    }
    store::Databases::closeAll();
    out() << "(dbstat is missing: the whole file stands for the table)" << Qt::endl;
    return QFileInfo(QDir(dataDirectory(root)).filePath(QStringLiteral("norvak.sqlite3"))).size();
}

// Best of three runs of the sqlite3 shell, milliseconds; negative when it cannot run.
double shellMs(const QString &root)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (program.isEmpty())
        return -1;
    const QString file = QDir(dataDirectory(root)).filePath(QStringLiteral("norvak.sqlite3"));
    double best = -1;
    for (int i = 0; i < runs; ++i) {
        QProcess process;
        process.setStandardOutputFile(QProcess::nullDevice());
        QElapsedTimer timer;
        timer.start();
        process.start(program, {file, QLatin1String(shellSql)});
        if (!process.waitForFinished(-1) || process.exitCode() != 0)
            return -1;
        const double ms = timer.nsecsElapsed() / 1e6;
        best = best < 0 ? ms : std::min(best, ms);
    }
    return best;
}

QHash<QString, QString> runOpenChild(const QString &root)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QCoreApplication::applicationFilePath(), {QLatin1String(childSwitch), root});
    process.waitForFinished(-1);
    QHash<QString, QString> values;
    for (const QByteArray &line : process.readAllStandardOutput().split('\n')) {
        const int eq = line.indexOf('=');
        if (eq > 0)
            values.insert(QString::fromUtf8(line.left(eq)), QString::fromUtf8(line.mid(eq + 1)));
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        values.insert(QStringLiteral("error"),
                      values.value(QStringLiteral("error"), QStringLiteral("child failed")));
    return values;
}

QString verdict(bool pass)
{
    return pass ? QStringLiteral("PASS") : QStringLiteral("MISS");
}

int runParent(const Options &options)
{
    if (!prepareData(options))
        return 1;
    const qint64 table = tableBytes(options.root);
    const double shell = shellMs(options.root);

    QList<QHash<QString, QString>> children;
    for (int i = 0; i < runs; ++i) {
        children.append(runOpenChild(options.root));
        if (children.last().contains(QStringLiteral("error"))) {
            out() << "opening the query failed: " << children.last().value(QStringLiteral("error"))
                  << Qt::endl;
            return 1;
        }
    }
    auto number = [](const QHash<QString, QString> &run, const char *key) {
        return run.value(QLatin1String(key)).toDouble();
    };
    const auto best =
        *std::min_element(children.cbegin(), children.cend(), [&](const auto &a, const auto &b) {
            return number(a, "open_ms") < number(b, "open_ms");
        });
    double locateMs = 0;
    double peakKb = 0;
    bool locateFound = true;
    for (const auto &run : children) {
        locateMs += number(run, "locate_ms") / runs;
        peakKb = std::max(peakKb, number(run, "peak_kb"));
        locateFound = locateFound && number(run, "locate_found") == 1;
    }
    const double openMs = number(best, "open_ms");
    const double beforeKb = number(best, "rss_before_kb");
    const double tableKb = table / 1024.0;

    out().setRealNumberNotation(QTextStream::FixedNotation);
    out().setRealNumberPrecision(2);
    out() << "\nquery: " << localSql << '\n'
          << "rows: " << best.value(QStringLiteral("rows"))
          << ", clifor table in the file: " << tableKb / 1024.0 << " MiB\n"
          << "sqlite3 shell, best of " << runs << ": " << shell << " ms\n"
          << "Query::open, best of " << runs << " (fresh process each): " << openMs << " ms\n"
          << "child RSS before opening: " << beforeKb / 1024.0 << " MiB, peak: " << peakKb / 1024.0
          << " MiB (largest of the runs), after: " << number(best, "rss_after_kb") / 1024.0
          << " MiB\n"
          << "locate NOME prefix \"" << best.value(QStringLiteral("prefix")) << "\" (row "
          << best.value(QStringLiteral("locate_row")) << "), mean of " << locateRepetitions * runs
          << ": " << locateMs << " ms" << (locateFound ? "" : "  (NOT FOUND)") << "\n\n";

    const double openRatio = shell > 0 ? openMs / shell : -1;
    const double memoryRatio = tableKb > 0 ? peakKb / tableKb : -1;
    const double netMemoryRatio = tableKb > 0 ? (peakKb - beforeKb) / tableKb : -1;
    out() << "open time / shell time: " << openRatio << "  (goal <= 2)  "
          << verdict(openRatio >= 0 && openRatio <= 2) << '\n'
          << "locate ms: " << locateMs << "  (goal < 5)  " << verdict(locateFound && locateMs < 5)
          << '\n'
          << "peak memory / table size: " << memoryRatio << "  (goal <= 3)  "
          << verdict(memoryRatio >= 0 && memoryRatio <= 3) << "   [without the process' "
          << "own start: " << netMemoryRatio << "]" << Qt::endl;
    return 0;
}

Options parseOptions(const QStringList &args)
{
    Options options;
    for (int i = 1; i < args.size(); ++i) {
        const QString &a = args[i];
        const QString next = i + 1 < args.size() ? args[i + 1] : QString();
        if (a == QLatin1String("--data")) {
            options.root = next;
            ++i;
        } else if (a == QLatin1String("--partners")) {
            options.partners = next.toInt();
            ++i;
        } else if (a == QLatin1String("--per-partner")) {
            options.perPartner = next.toInt();
            ++i;
        }
    }
    if (options.root.isEmpty())
        options.root = QDir(QDir::tempPath())
                           .filePath(QStringLiteral("extintor-bench-%1x%2")
                                         .arg(options.partners)
                                         .arg(options.perPartner));
    return options;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 3 && args[1] == QLatin1String(childSwitch))
        return runChild(args[2]);
    return runParent(parseOptions(args));
}
