// The application's start-up to its first window (the company window) against a minimal Qt
// widgets program showing a window of the same kind.
//
//   bench_startup [--pairs N]
//
// Both run offscreen as whole processes, in turn (application, reference, application, ...),
// each N times (default 11); the application on its demo data in a folder of its own, made by a
// first run that is not measured. It prints the medians of wall time, CPU time (user + system)
// and peak memory of each, the ratios against their goals, and exits 0 whatever they are: it
// measures.

#include "benchsupport.h"

#include <QCoreApplication>
#include <QTemporaryDir>

namespace {

using namespace bench;

constexpr double cpuGoalRatio = 2.0; // the application's CPU against the reference's
constexpr qint64 peakGoalKb = 50 * 1024;

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    int pairs = 11;
    const QStringList args = app.arguments();
    if (const qsizetype i = args.indexOf(QStringLiteral("--pairs")); i > 0)
        pairs = std::max(1, args.value(i + 1).toInt());

    QTemporaryDir home;
    if (!home.isValid()) {
        out() << "error: no temporary folder\n";
        return 1;
    }
    // The application's data, settings and window placements stay in the temporary folder.
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("EXTINTOR_SAIR_AO_ABRIR", "1");

    const Command application{QStringLiteral(EXTINTOR_APP_PATH), {}};
    const Command reference{QStringLiteral(EXTINTOR_MINIMAL_PATH), {}};
    // The first run writes the demo data; it is not measured.
    if (timedRun(application.program, application.arguments).ms < 0) {
        out() << "error: the application did not start\n";
        return 1;
    }
    const PairedRuns runs = pairedRuns(application, reference, pairs);
    if (runs.a.ms < 0 || runs.b.ms < 0) {
        out() << "error: a run failed\n";
        return 1;
    }
    out() << "reference: a minimal Qt widgets program showing a window like the company "
             "window; medians of "
          << pairs << " interleaved pairs\n";
    out() << QStringLiteral("application: wall %1 ms, cpu %2 ms, peak %3 MB\n")
                 .arg(runs.a.ms, 0, 'f', 1)
                 .arg(runs.a.cpuMs, 0, 'f', 1)
                 .arg(runs.a.peakKb / 1024.0, 0, 'f', 1);
    out() << QStringLiteral("reference:   wall %1 ms, cpu %2 ms, peak %3 MB\n")
                 .arg(runs.b.ms, 0, 'f', 1)
                 .arg(runs.b.cpuMs, 0, 'f', 1)
                 .arg(runs.b.peakKb / 1024.0, 0, 'f', 1);
    const bool cpuOk = runs.b.cpuMs > 0 && runs.a.cpuMs <= cpuGoalRatio * runs.b.cpuMs;
    out() << QStringLiteral("cpu ratio %1 (wall ratio %2), goal <= %3: %4\n")
                 .arg(ratioText(runs.a.cpuMs, runs.b.cpuMs), ratioText(runs.a.ms, runs.b.ms))
                 .arg(cpuGoalRatio)
                 .arg(verdict(cpuOk));
    out() << QStringLiteral("peak %1 MB, goal <= %2 MB: %3\n")
                 .arg(runs.a.peakKb / 1024.0, 0, 'f', 1)
                 .arg(peakGoalKb / 1024)
                 .arg(verdict(runs.a.peakKb <= peakGoalKb));
    out().flush();
    return 0;
}
