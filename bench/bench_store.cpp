// Opening the big lists of a large installation: the store against the sqlite3 shell.
//
//   bench_store [--data DIR] [--partners N] [--per-partner M]
//
// Generates a data directory once (DIR/data/norvak.sqlite3, reused while DIR/data/complete
// exists), then measures side by side, for the partner list of a company and for the seal
// consultation (every extinguisher joined with its client's name, in seal order):
//   - the sqlite3 shell running the same SELECT with its output thrown away (best of 3);
//   - opening the query as a dataset, each run in a fresh child process so that the child's
//     peak resident memory shows what the opening costs (best of 3);
//   - a prefix locate as a search field does it, in the child: the first one (which pays for
//     any caching) and the mean over many repetitions.
// It prints the ratios against their goals and exits 0 whatever they are: it measures.

#include "extinguisher/consultaextintores.h"
#include "shell/demodata.h"
#include "store/database.h"
#include "store/localsql.h"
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
#include <QTemporaryFile>
#include <QTextStream>

#include <algorithm>
#include <cstdio>

#ifdef Q_OS_UNIX
#include <sys/resource.h>
#endif

namespace {

constexpr const char *childSwitch = "--child-open";
constexpr int runs = 3;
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

// The seal consultation's own text, turned into SQLite's SQL by the store's own translator:
// the shell runs exactly what the store sends.
QString sqliteText(const QString &localSql)
{
    store::TranslatedSql translated;
    if (!store::translateLocalSql(localSql, store::Dialect::Sqlite, translated))
        return {};
    return translated.sql + QLatin1Char(';');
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
        {QStringLiteral("seals"), QStringLiteral("seal consultation"), sealSql, sqliteText(sealSql),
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

// The process's own high-water mark. Linux keeps it per address space in VmHWM; getrusage's
// figure would also carry the resident size of the parent that spawned us.
qint64 peakRssKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("VmHWM:"))
                return line.mid(6).trimmed().split(' ').value(0).toLongLong();
        }
    }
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
    store::ConnectionSpec location;
    location.kind = store::ConnectionSpec::Kind::Sqlite;
    location.directory = dataDirectory(root);
    store::Databases::setAliasSpec(location);
}

// --- the child: one opening of the query ------------------------------------------------

int measureOpening(const ListCase &list)
{
    const qint64 before = peakRssKb();
    store::Query query;
    query.setDatabaseName(QStringLiteral("NORVAK"));
    query.setSql(list.localSql);
    QElapsedTimer timer;
    timer.start();
    const store::Result opened = query.open();
    const double openMs = timer.nsecsElapsed() / 1e6;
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
    double firstLocateMs = 0;
    double locateTotalMs = 0;
    bool found = true;
    for (int i = 0; i < locateRepetitions; ++i) {
        query.first();
        timer.restart();
        found = query.locate(list.locateField, prefix, list.locateOptions) && found;
        const double ms = timer.nsecsElapsed() / 1e6;
        if (i == 0)
            firstLocateMs = ms;
        locateTotalMs += ms;
    }
    found = found && query.field(list.locateField).asString().startsWith(prefix);

    out() << "open_ms=" << openMs << '\n'
          << "rows=" << query.recordCount() << '\n'
          << "rss_before_kb=" << before << '\n'
          << "rss_after_kb=" << currentRssKb() << '\n'
          << "peak_kb=" << peak << '\n'
          << "locate_first_ms=" << firstLocateMs << '\n'
          << "locate_ms=" << locateTotalMs / locateRepetitions << '\n'
          << "locate_found=" << (found ? 1 : 0) << '\n'
          << "locate_row=" << query.currentRow() << '\n'
          << "prefix=" << prefix << Qt::endl;
    return 0;
}

int runChild(const QString &root, const QString &caseName)
{
    const ListCase *list = findCase(caseName);
    if (!list) {
        out() << "error=unknown list " << caseName << Qt::endl;
        return 1;
    }
    useDataDirectory(root);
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

// Bytes the tables take in the file; the whole file when SQLite lacks dbstat.
qint64 tableBytes(const QString &root, const QStringList &tables)
{
    useDataDirectory(root);
    store::Database *db = nullptr;
    if (store::Databases::open(QStringLiteral("NORVAK"), &db)) {
        store::RowSet rows;
        const QString names =
            QLatin1Char('\'') + tables.join(QLatin1String("', '")) + QLatin1Char('\'');
        if (db->selectNative(
                QStringLiteral("SELECT SUM(pgsize) FROM dbstat WHERE name IN (%1)").arg(names), {},
                {}, rows) &&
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

struct ShellRun
{
    double ms = -1;    // negative when the shell cannot run
    qint64 peakKb = 0; // 0 when unknown
};

// One run of the sqlite3 shell with its output thrown away. Its peak memory comes from GNU
// time where present: the rusage of a child we spawn ourselves would start from our own
// resident size, which an exec'd child inherits as its high-water mark.
ShellRun runShellOnce(const QString &program, const QString &file, const QString &sql)
{
    ShellRun run;
    const QString timeProgram =
        QStandardPaths::findExecutable(QStringLiteral("time"), {QStringLiteral("/usr/bin")});
    QTemporaryFile peakFile;
    const bool measurePeak = !timeProgram.isEmpty() && peakFile.open();
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    if (measurePeak)
        process.start(timeProgram, {QStringLiteral("-f"), QStringLiteral("%M"),
                                    QStringLiteral("-o"), peakFile.fileName(), program, file, sql});
    else
        process.start(program, {file, sql});
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return run;
    run.ms = timer.nsecsElapsed() / 1e6;
    if (measurePeak)
        run.peakKb = peakFile.readAll().trimmed().toLongLong();
    return run;
}

// Best of three runs of the sqlite3 shell (the largest peak memory of them).
ShellRun shellRun(const QString &root, const QString &sql)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (program.isEmpty() || sql.isEmpty())
        return {};
    const QString file = QDir(dataDirectory(root)).filePath(QStringLiteral("norvak.sqlite3"));
    ShellRun best;
    for (int i = 0; i < runs; ++i) {
        const ShellRun run = runShellOnce(program, file, sql);
        if (run.ms < 0)
            return {};
        if (best.ms < 0 || run.ms < best.ms)
            best.ms = run.ms;
        best.peakKb = std::max(best.peakKb, run.peakKb);
    }
    return best;
}

QHash<QString, QString> runOpenChild(const QString &root, const QString &caseName)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QCoreApplication::applicationFilePath(),
                  {QLatin1String(childSwitch), root, caseName});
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

// Measures one list and prints its lines; tables are those whose size the memory goal
// compares with (none: no memory goal). False when the opening failed.
bool measureList(const Options &options, const ListCase &list, const QStringList &tables)
{
    const qint64 table = tables.isEmpty() ? 0 : tableBytes(options.root, tables);
    const ShellRun shell = shellRun(options.root, list.shellSql);

    QList<QHash<QString, QString>> children;
    for (int i = 0; i < runs; ++i) {
        children.append(runOpenChild(options.root, list.name));
        if (children.last().contains(QStringLiteral("error"))) {
            out() << list.title << ": opening the query failed: "
                  << children.last().value(QStringLiteral("error")) << Qt::endl;
            return false;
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
    double firstLocateMs = 0;
    double peakKb = 0;
    bool locateFound = true;
    for (const auto &run : children) {
        locateMs += number(run, "locate_ms") / runs;
        firstLocateMs = std::max(firstLocateMs, number(run, "locate_first_ms"));
        peakKb = std::max(peakKb, number(run, "peak_kb"));
        locateFound = locateFound && number(run, "locate_found") == 1;
    }
    const double openMs = number(best, "open_ms");
    const double beforeKb = number(best, "rss_before_kb");
    const double tableKb = table / 1024.0;

    out().setRealNumberNotation(QTextStream::FixedNotation);
    out().setRealNumberPrecision(2);
    out() << "\n== " << list.title << " ==\n"
          << "query: " << QString(list.localSql).replace(QLatin1Char('\n'), QLatin1Char(' '))
          << '\n'
          << "shell: " << list.shellSql << '\n'
          << "rows: " << best.value(QStringLiteral("rows"));
    if (!tables.isEmpty())
        out() << ", " << tables.join(QLatin1String(" + ")) << " in the file: " << tableKb / 1024.0
              << " MiB";
    out() << '\n' << "sqlite3 shell, best of " << runs << ": " << shell.ms << " ms";
    if (shell.peakKb > 0)
        out() << ", its peak RSS: " << shell.peakKb / 1024.0 << " MiB";
    out() << '\n'
          << "Query::open, best of " << runs << " (fresh process each): " << openMs << " ms\n"
          << "child RSS before opening: " << beforeKb / 1024.0 << " MiB, peak: " << peakKb / 1024.0
          << " MiB (largest of the runs), after: " << number(best, "rss_after_kb") / 1024.0
          << " MiB\n"
          << "locate " << list.locateField << " prefix \"" << best.value(QStringLiteral("prefix"))
          << "\" (row " << best.value(QStringLiteral("locate_row")) << "): first " << firstLocateMs
          << " ms (slowest of the runs), mean of " << locateRepetitions * runs << ": " << locateMs
          << " ms" << (locateFound ? "" : "  (NOT FOUND)") << "\n\n";

    const double openRatio = shell.ms > 0 ? openMs / shell.ms : -1;
    out() << list.title << ": open time / shell time: " << openRatio << "  (goal <= 2)  "
          << verdict(openRatio >= 0 && openRatio <= 2) << '\n';
    if (list.locateGoalMs > 0)
        out() << list.title << ": locate ms: " << locateMs << "  (goal < " << list.locateGoalMs
              << ")  " << verdict(locateFound && locateMs < list.locateGoalMs) << '\n';
    else
        out() << list.title << ": locate lands: " << (locateFound ? "yes" : "NO") << ", mean "
              << locateMs << " ms\n";
    if (!tables.isEmpty()) {
        const double memoryRatio = tableKb > 0 ? peakKb / tableKb : -1;
        const double netMemoryRatio = tableKb > 0 ? (peakKb - beforeKb) / tableKb : -1;
        out() << list.title << ": peak memory / table size: " << memoryRatio << "  (goal <= 3)  "
              << verdict(memoryRatio >= 0 && memoryRatio <= 3) << "   [without the process' "
              << "own start: " << netMemoryRatio << "]\n";
    }
    out() << Qt::flush;
    return true;
}

int runParent(const Options &options)
{
    if (!prepareData(options))
        return 1;
    bool ok =
        measureList(options, *findCase(QStringLiteral("partners")), {QStringLiteral("clifor")});
    ok = measureList(options, *findCase(QStringLiteral("seals")), {}) && ok;
    return ok ? 0 : 1;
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
    if (args.size() == 4 && args[1] == QLatin1String(childSwitch))
        return runChild(args[2], args[3]);
    return runParent(parseOptions(args));
}
