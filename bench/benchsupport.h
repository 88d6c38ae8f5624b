#pragma once

// What the benchmarks share: the generated data set, the sqlite3 shell they are compared with,
// a fresh child process per measured opening, and the process' memory figures.

#include <QHash>
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <QVariant>

namespace bench {

struct Options
{
    QString root;
    int partners = 100000;
    int perPartner = 10;
    int largestClient = 10000; // extinguishers of the first client
    // A PostgreSQL server to measure on as well, as a libpq connection text: --pg, or
    // EXTINTOR_BENCH_PG. Empty: SQLite only.
    QString postgres;
};

// --data DIR --partners N --per-partner M --largest-client K --pg TEXT; the root defaults to
// one folder per size in the temporary folder, shared by every benchmark.
Options parseOptions(const QStringList &args);

QTextStream &out();

// The process's own high-water mark and present resident size, in KiB.
qint64 peakRssKb();
qint64 currentRssKb();

QString dataDirectory(const QString &root);
// Points the alias at the data directory (and the maker folder beside it).
void useDataDirectory(const QString &root);

// Generates the data set once (kept while DIR/data/complete exists). False on failure.
bool prepareData(const Options &options);

// Bytes the tables take in the file; the whole file when SQLite lacks dbstat.
qint64 tableBytes(const QString &root, const QStringList &tables);

struct ShellRun
{
    double ms = -1;    // negative when the program cannot run or fails
    qint64 peakKb = 0; // 0 when unknown
    double cpuMs = -1; // user and system time; negative when unknown
};

// One run of a program as a whole process, its output thrown away: wall time and peak memory.
ShellRun timedRun(const QString &program, const QStringList &arguments);

// A whole process to time: the program and its arguments.
struct Command
{
    QString program;
    QStringList arguments;
    QHash<QString, QString> environment; // set for this command's runs only
};

// Medians of `pairs` runs of each command, run in turn (a, b, a, b, ...) so that a shared
// machine's load falls on both alike: wall and CPU time (user + system) and peak memory. A
// failed run makes that side's ms negative.
struct PairedRuns
{
    ShellRun a;
    ShellRun b;
};
PairedRuns pairedRuns(const Command &a, const Command &b, int pairs);

// "x.xx" for a ratio of two figures, "?" when either is unknown.
QString ratioText(double value, double reference);

// One value the data set (the alias) answers; an invalid variant when it cannot.
QVariant scalar(const QString &sql);

// The sqlite3 shell, or empty when it is missing.
QString shellProgram();

// Best of `runs` runs of the sqlite3 shell executing sql on the data set, its output thrown
// away (the largest peak memory of them).
ShellRun shellRun(const QString &root, const QString &sql, int runs);

// Runs this program again with the arguments and reads the "key=value" lines it prints; an
// "error" key tells a failure.
QHash<QString, QString> runChild(const QStringList &arguments);

QString verdict(bool pass);

} // namespace bench

namespace bench {

// CPU time (user + system) this process has used so far, in ms: taken before and after a
// measured step, it leaves out what other processes on a shared machine cost.
double processCpuMs();

// The middle value (the mean of the two middle ones for an even count); -1 when empty.
double medianOf(QList<double> values);

// Wall and CPU time of one kind of measurement, one sample a pair, and their medians.
struct Samples
{
    QList<double> wallMs;
    QList<double> cpuMs;

    void add(double wall, double cpu);
    void add(const ShellRun &run);
    double wall() const;
    double cpu() const;
    // The largest of each, for a goal every sample must meet.
    double largestWall() const;
    double largestCpu() const;
};

// "wall X ms, cpu Y ms"
QString timesText(double wallMs, double cpuMs);
// "wall X ms, cpu Y ms" of the medians of a sample.
QString timesText(const Samples &samples);

// The sqlite3 shell executing sql on the data set, its output thrown away; the program is
// empty when the shell is missing.
Command shellCommand(const QString &root, const QString &sql);

// --pairs N (or --runs N, its older spelling), else the fallback; at least 1.
int pairsOption(const QStringList &args, int fallback);

} // namespace bench
