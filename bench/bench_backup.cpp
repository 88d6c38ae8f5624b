// The copy of the data set (1,000,000 extinguishers by default) against the sqlite3 shell's
// ".backup" of the same file.
//
//   bench_backup [--data DIR] [--partners N] [--per-partner M] [--runs R]
//
// Each run is a pair of whole processes, in alternating order: the reference and ours.
//   copy:          this program's own copy step alone (the online backup, page by page in one
//                  snapshot) against `sqlite3 FILE ".backup COPY"`;
//   verified copy: `extintor-cli backup` (copy, integrity check, checksum, rename, rotation)
//                  against the shell's ".backup" followed by `sqlite3 COPY "PRAGMA
//                  integrity_check"` and `sha256sum COPY`, the same work done by hand.
// Prints the median wall and CPU times and the medians of the pairs' ratios against the goal
// (at most 1.5x); exits 0 whatever they are.

#include "backup/sqlitecopy.h"
#include "benchsupport.h"
#include "store/database.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>

namespace {

double median(QList<double> values)
{
    if (values.isEmpty())
        return -1;
    std::sort(values.begin(), values.end());
    const qsizetype n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

struct Series
{
    QList<double> wall, cpu, wallRatio, cpuRatio;
};

bench::ShellRun add(const bench::ShellRun &a, const bench::ShellRun &b)
{
    bench::ShellRun sum;
    if (a.ms < 0 || b.ms < 0)
        return sum;
    sum.ms = a.ms + b.ms;
    sum.cpuMs = a.cpuMs < 0 || b.cpuMs < 0 ? -1 : a.cpuMs + b.cpuMs;
    return sum;
}

void report(const char *name, const Series &ours, const Series &reference, int runs)
{
    const double wallRatio = median(ours.wallRatio);
    const double cpuRatio = median(ours.cpuRatio);
    bench::out() << QStringLiteral("%1: ours %2 ms wall, %3 ms CPU; reference %4 ms wall, %5 ms "
                                   "CPU (medians of %6)\n")
                        .arg(QLatin1String(name))
                        .arg(median(ours.wall), 0, 'f', 0)
                        .arg(median(ours.cpu), 0, 'f', 0)
                        .arg(median(reference.wall), 0, 'f', 0)
                        .arg(median(reference.cpu), 0, 'f', 0)
                        .arg(runs);
    bench::out() << QStringLiteral("  ratio wall %1x, CPU %2x (goal <= 1.5x): %3\n")
                        .arg(wallRatio, 0, 'f', 2)
                        .arg(cpuRatio, 0, 'f', 2)
                        .arg(bench::verdict(wallRatio > 0 && wallRatio <= 1.5 && cpuRatio > 0 &&
                                            cpuRatio <= 1.5));
    bench::out().flush();
}

void addPair(Series &ours, Series &reference, const bench::ShellRun &o, const bench::ShellRun &r)
{
    if (o.ms < 0 || r.ms < 0)
        return;
    ours.wall.append(o.ms);
    ours.cpu.append(o.cpuMs);
    reference.wall.append(r.ms);
    reference.cpu.append(r.cpuMs);
    ours.wallRatio.append(o.ms / r.ms);
    if (o.cpuMs > 0 && r.cpuMs > 0)
        ours.cpuRatio.append(o.cpuMs / r.cpuMs);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // The child: the copy step alone.
    if (args.value(1) == QLatin1String("--copy-only")) {
        const store::Result r = backup::copySqliteDatabase(args.value(2), args.value(3));
        if (!r)
            bench::out() << "error=" << r.message() << '\n';
        return r ? 0 : 1;
    }
    const bench::Options options = bench::parseOptions(args);
    int runs = 5;
    if (const qsizetype at = args.indexOf(QStringLiteral("--runs")); at > 0)
        runs = std::max(1, args.value(at + 1).toInt());
    const QString shell = bench::shellProgram();
    const QString sha = QStandardPaths::findExecutable(QStringLiteral("sha256sum"));
    if (shell.isEmpty() || sha.isEmpty()) {
        bench::out() << "The sqlite3 shell and sha256sum are needed (packages sqlite3, "
                        "coreutils).\n";
        return 1;
    }
    if (!bench::prepareData(options))
        return 1;
    const QString directory = bench::dataDirectory(options.root);
    const QString file = store::sqliteDatabaseFile(directory);
    bench::out() << QStringLiteral("Data set: %1 (%2 MB)\n")
                        .arg(QDir::toNativeSeparators(file))
                        .arg(QFileInfo(file).size() / 1e6, 0, 'f', 0);
    QTemporaryDir work(QDir(options.root).filePath(QStringLiteral("copias-XXXXXX")));
    const QString referenceCopy = work.filePath(QStringLiteral("referencia.sqlite3"));
    const QString ourCopy = work.filePath(QStringLiteral("nossa.sqlite3"));
    const QString folder = work.filePath(QStringLiteral("copias"));

    Series copyOurs, copyReference, fullOurs, fullReference;
    for (int run = 0; run < runs; ++run) {
        // The copy step.
        QFile::remove(referenceCopy);
        QFile::remove(ourCopy);
        const auto reference = [&] {
            return bench::timedRun(shell,
                                   {file, QStringLiteral(".backup '%1'").arg(referenceCopy)});
        };
        const auto ours = [&] {
            return bench::timedRun(QCoreApplication::applicationFilePath(),
                                   {QStringLiteral("--copy-only"), file, ourCopy});
        };
        bench::ShellRun r, o;
        if (run % 2) {
            o = ours();
            r = reference();
        } else {
            r = reference();
            o = ours();
        }
        addPair(copyOurs, copyReference, o, r);

        // The verified copy.
        QFile::remove(referenceCopy);
        QDir(folder).removeRecursively();
        const auto referenceFull = [&] {
            bench::ShellRun sum = reference();
            sum = add(sum,
                      bench::timedRun(shell, {referenceCopy, QStringLiteral("PRAGMA "
                                                                            "integrity_check")}));
            return add(sum, bench::timedRun(sha, {referenceCopy}));
        };
        const auto oursFull = [&] {
            return bench::timedRun(QStringLiteral(EXTINTOR_CLI_PATH),
                                   {QStringLiteral("backup"), QStringLiteral("--dados"), directory,
                                    QStringLiteral("--destino"), folder});
        };
        if (run % 2) {
            o = oursFull();
            r = referenceFull();
        } else {
            r = referenceFull();
            o = oursFull();
        }
        addPair(fullOurs, fullReference, o, r);
        bench::out() << QStringLiteral("run %1 done\n").arg(run + 1);
        bench::out().flush();
    }
    QFile::remove(referenceCopy);
    QFile::remove(ourCopy);
    if (copyOurs.wall.isEmpty() || fullOurs.wall.isEmpty()) {
        bench::out() << "A run failed.\n";
        return 1;
    }
    report("copy (online backup) vs sqlite3 .backup", copyOurs, copyReference,
           int(copyOurs.wall.size()));
    report("verified copy (extintor-cli backup) vs .backup + integrity_check + sha256sum", fullOurs,
           fullReference, int(fullOurs.wall.size()));
    return 0;
}
