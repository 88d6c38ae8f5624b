/*
 * Supplies what the benchmarks share. It generates the demo data set once into a SQLite data
 * directory under the root and points the store's alias at it. It times whole processes (the
 * sqlite3 shell, pairs of commands, or this program again as a child) for wall time, CPU time and
 * peak memory. Every timing goes through timedRun; pairedRuns and shellRun fold several runs into
 * medians or a best, and Samples keeps per-pair figures for medians and maxima. prepareData and
 * tableBytes close every database when done, and useDataDirectory must run before the alias is
 * opened.
 */
#include "benchsupport.h"

#include "shell/demodata.h"
#include "store/database.h"
#include "store/rowcodec.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <algorithm>
#include <ctime>

#ifdef Q_OS_UNIX
#include <sys/resource.h>
#endif

namespace bench {

QTextStream &out()
{
    // A function-local static, so it is built on first use and every caller writes through the
    // same stream and buffer.
    static QTextStream stream(stdout);
    return stream;
}

// The process's own high-water mark. Linux keeps it per address space in VmHWM; getrusage's
// figure would also carry the resident size of the parent that spawned us.
qint64 peakRssKb()
{
    // A line reads like "VmHWM:   12345 kB". mid(6) drops the label, trimmed() drops the padding,
    // and the first space-separated field gives 12345.
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("VmHWM:"))
                return line.mid(6).trimmed().split(' ').value(0).toLongLong();
        }
    }
#ifdef Q_OS_UNIX
    // Reached only when /proc is unreadable or has no VmHWM line.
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
    // The second field of statm is the resident page count, so 2500 pages give 10000 KiB.
    return parts.size() > 1 ? parts[1].toLongLong() * 4 : 0; // pages of 4 KiB
}

QString dataDirectory(const QString &root)
{
    return QDir(root).filePath(QStringLiteral("data"));
}

void useDataDirectory(const QString &root)
{
    const QString maker = QDir(root).filePath(QStringLiteral("maker"));
    // The maker folder sits beside the data directory, as root/maker, and is created if missing.
    QDir().mkpath(maker);
    store::Databases::setMakerFolder(maker);
    store::DataLocation location;
    location.kind = store::DataLocation::Kind::Sqlite;
    location.directory = dataDirectory(root);
    // From here on, opening "NORVAK" means the SQLite data under root/data.
    store::Databases::setAliasLocation(location);
}

bool prepareData(const Options &options)
{
    const QString data = dataDirectory(options.root);
    const QString marker = QDir(data).filePath(QStringLiteral("complete"));
    // The marker holds the summary written below. It is not compared with the requested sizes;
    // only the default root, which names the sizes, keeps different sizes apart.
    if (QFileInfo::exists(marker)) {
        QFile f(marker);
        f.open(QIODevice::ReadOnly);
        out() << "data: " << data << " (reused: " << f.readAll().trimmed() << ")" << Qt::endl;
        return true;
    }
    // With no marker, whatever an interrupted earlier run left behind is wiped before generating
    // again.
    QDir(data).removeRecursively();
    QDir().mkpath(data);
    // The alias must point at the fresh directory before the open below, or the open would use
    // another location.
    useDataDirectory(options.root);
    store::Database *db = nullptr;
    if (const store::Result r = store::Databases::open(QStringLiteral("NORVAK"), &db); !r) {
        out() << "cannot open the data directory: " << r.message() << Qt::endl;
        return false;
    }
    shell::DemoSizes sizes;
    sizes.partners = options.partners;
    sizes.extinguishersPerPartner = options.perPartner;
    sizes.largestClient = options.largestClient;
    // These two sizes are fixed here, not taken from the options.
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
    // The marker is written only after generation succeeded and the store was closed. A failed or
    // interrupted run leaves none, so the next run starts over.
    store::Databases::closeAll();
    const QString summary = QStringLiteral("%1 partners, %2 extinguishers, generated in %3 s")
                                .arg(counts.partners)
                                .arg(counts.extinguishers)
                                .arg(seconds, 0, 'f', 1);
    // A failed write of the marker is not reported; the data stays, but the next run regenerates
    // it.
    QFile f(marker);
    if (f.open(QIODevice::WriteOnly))
        f.write(summary.toUtf8() + '\n');
    out() << "data: " << summary << Qt::endl;
    return true;
}

qint64 tableBytes(const QString &root, const QStringList &tables)
{
    useDataDirectory(root);
    store::Database *db = nullptr;
    if (store::Databases::open(QStringLiteral("NORVAK"), &db)) {
        store::RowSet rows;
        // Quotes each name and joins them: {"a", "b"} becomes 'a', 'b' inside the IN list.
        const QString names =
            QLatin1Char('\'') + tables.join(QLatin1String("', '")) + QLatin1Char('\'');
        // dbstat reports one row per page with its pgsize, so the sum is the bytes of the named
        // tables.
        if (db->selectNative(
                QStringLiteral("SELECT SUM(pgsize) FROM dbstat WHERE name IN (%1)").arg(names), {},
                {}, rows) &&
            !rows.rows.empty()) {
            const store::Cell cell = store::RowReader::cell(rows.rows.front(), 0);
            // A NULL sum (no table matched), a non-integer or zero falls through to the whole
            // file's size.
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

// CPU time (user + system) of the children this process has waited for, in ms; -1 when unknown.
double childrenCpuMs()
{
#ifdef Q_OS_UNIX
    rusage usage{};
    if (getrusage(RUSAGE_CHILDREN, &usage) != 0)
        return -1;
    // Turns a timeval into ms: 2 s and 500000 µs give 2500 ms.
    const auto ms = [](const timeval &t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
#else
    return -1;
#endif
}

// Peak memory comes from GNU time where present: the rusage of a child we spawn ourselves would
// start from our own resident size, which an exec'd child inherits as its high-water mark.
ShellRun timedRun(const QString &program, const QStringList &arguments)
{
    ShellRun run;
    // Only /usr/bin is searched, so a shell's built-in time is never picked. An empty result means
    // GNU time is absent.
    const QString timeProgram =
        QStandardPaths::findExecutable(QStringLiteral("time"), {QStringLiteral("/usr/bin")});
    QTemporaryFile peakFile;
    // Peak and CPU figures come from GNU time only when it was found and the temporary file
    // opened.
    const bool measurePeak = !timeProgram.isEmpty() && peakFile.open();
    QProcess process;
    // Only the standard output is thrown away. The standard error still reaches GNU time's file
    // ahead of its own line, hence the last-line read below.
    process.setStandardOutputFile(QProcess::nullDevice());
    // The children's CPU total before the start is subtracted afterwards, leaving just this child.
    const double childrenCpuBefore = childrenCpuMs();
    QElapsedTimer timer;
    timer.start();
    // GNU time writes "%M %U %S" (max resident KiB, user seconds, system seconds) to the temporary
    // file, not to the standard error.
    if (measurePeak)
        process.start(timeProgram, QStringList{QStringLiteral("-f"), QStringLiteral("%M %U %S"),
                                               QStringLiteral("-o"), peakFile.fileName(), program} +
                                       arguments);
    else
        process.start(program, arguments);
    // Failing to finish, a crash or a nonzero exit return the default run, whose ms is -1.
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return run;
    // Nanoseconds over 1e6 keep a fraction of a millisecond. The time includes GNU time's own
    // start when it wraps the program.
    run.ms = timer.nsecsElapsed() / 1e6;
    if (measurePeak) {
        // The last line: a program's own output to the standard error comes first.
        const QList<QByteArray> figures =
            peakFile.readAll().trimmed().split('\n').last().split(' ');
        // For "52340 0.12 0.03" the peak is 52340 KiB and the CPU time 150 ms, unless the kernel's
        // figure below replaces it.
        run.peakKb = figures.value(0).toLongLong();
        if (figures.size() == 3)
            run.cpuMs = (figures[1].toDouble() + figures[2].toDouble()) * 1000;
    }
    // GNU time gives hundredths of a second; the kernel's count of reaped children is finer.
    if (const double cpu = childrenCpuMs() - childrenCpuBefore; childrenCpuBefore >= 0 && cpu > 0)
        run.cpuMs = cpu;
    return run;
}

namespace {

// Takes the list by value, so sorting leaves the caller's list alone. {3, 1, 2, 4} sorts to {1, 2,
// 3, 4} and gives (2 + 3) / 2 = 2.5.
double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    const qsizetype n = values.size();
    if (n == 0)
        return -1;
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// One failed run makes the whole side the default ShellRun with ms -1. An unknown CPU time of -1
// enters the CPU median as it is.
ShellRun medianRun(const QList<ShellRun> &runs)
{
    QList<double> ms, cpu, peak;
    for (const ShellRun &run : runs) {
        if (run.ms < 0)
            return {};
        ms.append(run.ms);
        cpu.append(run.cpuMs);
        peak.append(double(run.peakKb));
    }
    // Each figure takes its own median, so the three may come from different runs.
    return {median(ms), qint64(median(peak)), median(cpu)};
}

} // namespace

PairedRuns pairedRuns(const Command &a, const Command &b, int pairs)
{
    // The command's variables are set just around its run and put back afterwards, so a and b each
    // see only their own.
    auto run = [](const Command &command) {
        QHash<QString, QByteArray> saved;
        for (auto it = command.environment.begin(); it != command.environment.end(); ++it) {
            saved.insert(it.key(), qgetenv(it.key().toUtf8().constData()));
            qputenv(it.key().toUtf8().constData(), it.value().toUtf8());
        }
        const ShellRun figures = timedRun(command.program, command.arguments);
        for (auto it = saved.begin(); it != saved.end(); ++it)
            qputenv(it.key().toUtf8().constData(), it.value());
        return figures;
    };
    QList<ShellRun> runsA, runsB;
    // Alternates a, b, a, b so that load changes on the machine fall on both sides alike.
    for (int i = 0; i < pairs; ++i) {
        runsA.append(run(a));
        runsB.append(run(b));
    }
    return {medianRun(runsA), medianRun(runsB)};
}

QString ratioText(double value, double reference)
{
    // A negative value or a zero or negative reference gives "?"; 150 against 100 gives "1.50".
    if (value < 0 || reference <= 0)
        return QStringLiteral("?");
    return QString::number(value / reference, 'f', 2);
}

// Opens whatever the alias points at now and leaves it open. It reads only the first column of the
// first row, answering integers and text; any other kind gives an invalid variant.
QVariant scalar(const QString &sql)
{
    store::Database *db = nullptr;
    if (!store::Databases::open(QStringLiteral("NORVAK"), &db))
        return {};
    store::RowSet rows;
    if (!db->selectNative(sql, {}, {}, rows) || rows.rows.empty())
        return {};
    const store::Cell cell = store::RowReader::cell(rows.rows.front(), 0);
    switch (cell.kind) {
    case store::Cell::Integer:
        return cell.integer;
    case store::Cell::Text:
        return cell.text();
    default:
        return {};
    }
}

QString shellProgram()
{
    // Searched on PATH; empty when there is none.
    return QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
}

// Keeps the fastest wall time and the largest peak; cpuMs stays -1. Any failed run fails the whole
// call.
ShellRun shellRun(const QString &root, const QString &sql, int runs)
{
    const QString program = shellProgram();
    if (program.isEmpty() || sql.isEmpty())
        return {};
    const QString file = QDir(dataDirectory(root)).filePath(QStringLiteral("norvak.sqlite3"));
    ShellRun best;
    for (int i = 0; i < runs; ++i) {
        const ShellRun run = timedRun(program, {file, sql});
        if (run.ms < 0)
            return {};
        // best.ms starts at -1, so the first run always sets it.
        if (best.ms < 0 || run.ms < best.ms)
            best.ms = run.ms;
        best.peakKb = std::max(best.peakKb, run.peakKb);
    }
    return best;
}

// Starts this same executable. Its standard error passes straight through, and its standard output
// is parsed: "rows=42" gives rows → "42". Lines with no '=' or starting with one are skipped, and
// a repeated key keeps its last value.
QHash<QString, QString> runChild(const QStringList &arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QCoreApplication::applicationFilePath(), arguments);
    process.waitForFinished(-1);
    QHash<QString, QString> values;
    for (const QByteArray &line : process.readAllStandardOutput().split('\n')) {
        const int eq = line.indexOf('=');
        if (eq > 0)
            values.insert(QString::fromUtf8(line.left(eq)), QString::fromUtf8(line.mid(eq + 1)));
    }
    // A failing child keeps the error line it printed, if any, else gets "child failed".
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        values.insert(QStringLiteral("error"),
                      values.value(QStringLiteral("error"), QStringLiteral("child failed")));
    return values;
}

QString verdict(bool pass)
{
    return pass ? QStringLiteral("PASS") : QStringLiteral("MISS");
}

Options parseOptions(const QStringList &args)
{
    Options options;
    // The environment gives the default, and a later --pg replaces it.
    options.postgres = qEnvironmentVariable("EXTINTOR_BENCH_PG");
    // Starts at 1 to skip the program's name. Unknown arguments are skipped. A trailing option
    // with no value gets an empty text, which toInt turns into 0.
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
        } else if (a == QLatin1String("--largest-client")) {
            options.largestClient = next.toInt();
            ++i;
        } else if (a == QLatin1String("--pg")) {
            options.postgres = next;
            ++i;
        }
    }
    // With the defaults this is extintor-bench-100000x10-10000 in the temporary folder.
    if (options.root.isEmpty())
        options.root = QDir(QDir::tempPath())
                           .filePath(QStringLiteral("extintor-bench-%1x%2-%3")
                                         .arg(options.partners)
                                         .arg(options.perPartner)
                                         .arg(options.largestClient));
    return options;
}

} // namespace bench

namespace bench {

double processCpuMs()
{
    timespec now{};
    // The process CPU-time clock counts every thread of this process and nothing of its children.
    if (clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now) != 0)
        return -1;
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

double medianOf(QList<double> values)
{
    // The median in the unnamed namespace above; it works on its own copy.
    return median(std::move(values));
}

void Samples::add(double wall, double cpu)
{
    wallMs.append(wall);
    cpuMs.append(cpu);
}

void Samples::add(const ShellRun &run)
{
    // A failed run adds its -1 wall and CPU figures like any other sample.
    add(run.ms, run.cpuMs);
}

double Samples::wall() const
{
    return medianOf(wallMs);
}

double Samples::cpu() const
{
    return medianOf(cpuMs);
}

double Samples::largestWall() const
{
    // -1 when there is no sample.
    return wallMs.isEmpty() ? -1 : *std::max_element(wallMs.cbegin(), wallMs.cend());
}

double Samples::largestCpu() const
{
    return cpuMs.isEmpty() ? -1 : *std::max_element(cpuMs.cbegin(), cpuMs.cend());
}

QString timesText(double wallMs, double cpuMs)
{
    const auto figure = [](double ms) {
        // Under 10 ms two decimals are shown, otherwise one: 3.456 gives "3.46" and 12.34 gives
        // "12.3"; a negative figure gives "?".
        return ms < 0 ? QStringLiteral("?") : QString::number(ms, 'f', ms < 10 ? 2 : 1);
    };
    return QStringLiteral("wall %1 ms, cpu %2 ms").arg(figure(wallMs), figure(cpuMs));
}

QString timesText(const Samples &samples)
{
    return timesText(samples.wall(), samples.cpu());
}

Command shellCommand(const QString &root, const QString &sql)
{
    // No environment: the command runs with this process's own.
    return {shellProgram(),
            {QDir(dataDirectory(root)).filePath(QStringLiteral("norvak.sqlite3")), sql}};
}

int pairsOption(const QStringList &args, int fallback)
{
    for (const QString &name : {QStringLiteral("--pairs"), QStringLiteral("--runs")}) {
        // An index above 0 skips the program's name, and --pairs wins over --runs. "--pairs 0" or
        // a non-number gives 1.
        if (const qsizetype at = args.indexOf(name); at > 0 && at + 1 < args.size())
            return std::max(1, args[at + 1].toInt());
    }
    return std::max(1, fallback);
}

} // namespace bench
