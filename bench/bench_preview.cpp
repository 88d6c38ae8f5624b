// How soon the preview shows the first page of a long report, against a one-page report.
//
//   bench_preview [--data DIR] [--partners N] [--per-partner M] [--largest-client K] [--runs R]
//
// Generates (or reuses) the data set of bench_store: N clients of M extinguishers each (100,000
// of 10 by default: 1,000,000 extinguishers; fewer with --partners for a quicker run). Then, in
// interleaved pairs, it runs two children, each a fresh process offscreen:
//   - the expiry list of the last year of due dates, every client (thousands of pages);
//   - the reference: the expiry list of the same year for one client of few extinguishers,
//     a one-page report over the same data.
// Each child times from asking for the report (its query opened) to page 1 painted in the
// preview, wall and CPU time of its process, then stops the layout and exits. It prints the
// medians of the pairs, the ratio of each pair's long report to its reference, and the goal:
// the first page on screen within 0.5 s, for the long report as for the one-page one. It exits
// 0 whatever the figures are: it measures.

#include "benchsupport.h"
#include "extinguisher/expiryreport.h"
#include "printing/reportpreview.h"
#include "shell/dmfilial.h"
#include "shell/session.h"
#include "store/database.h"
#include "store/rowcodec.h"

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <ctime>

namespace {

using namespace bench;

constexpr const char *childSwitch = "--child-first-page";
constexpr double goalMs = 500;

double processCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// --- the child: one report asked for in the preview -----------------------------------------

// Arguments: the data set's folder, the first and last due dates (yyyy-MM-dd), and a client code
// or 0 for every client. Prints the times to the first page and the pages there then.
int firstPage(const QStringList &args)
{
    useDataDirectory(args.value(2));
    const QDate first = QDate::fromString(args.value(3), Qt::ISODate);
    const QDate last = QDate::fromString(args.value(4), Qt::ISODate);
    const int client = args.value(5).toInt();
    shell::TDMFilial company;
    if (!company.TFilial.open() || company.TFilial.isEmpty())
        return 1;
    company.TFilial.first();
    shell::enterCompany(company.TFilial);

    // Asking: what the report screen does when the user presses its button.
    QElapsedTimer wall;
    wall.start();
    const double cpuFrom = processCpuMs();
    extinguisher::ExpiryReport report;
    const QList<int> clients = client > 0 ? QList<int>{client} : QList<int>{};
    if (!report.open(shell::session().FilialAtual, first, last, clients,
                     printing::Pages::WhileDrawn))
        return 1;
    printing::ReportPreview preview(
        report.prepare(QDate::currentDate(), printing::Pages::WhileDrawn));
    double firstMs = -1;
    double firstCpuMs = -1;
    int pages = 0;
    QObject::connect(&preview, &printing::ReportPreview::pagesLaidOut, &preview, [&](int count) {
        if (firstMs >= 0 || count == 0)
            return;
        // Signalled once page 1 is painted in the view.
        firstMs = wall.nsecsElapsed() / 1e6;
        firstCpuMs = processCpuMs() - cpuFrom;
        pages = count;
        preview.cancelLayout();
    });
    QEventLoop loop;
    QObject::connect(&preview, &printing::ReportPreview::layoutFinished, &loop, &QEventLoop::quit);
    preview.show();
    if (!preview.isLayingOut() && preview.isComplete())
        loop.processEvents();
    else
        loop.exec();
    if (firstMs < 0)
        return 1;
    out() << "firstMs=" << firstMs << "\nfirstCpuMs=" << firstCpuMs << "\npages=" << pages
          << Qt::endl;
    return 0;
}

// --- the parent -------------------------------------------------------------------------

QString fixed(double value, int decimals = 0)
{
    return QString::number(value, 'f', decimals);
}

struct Child
{
    double ms = -1;
    double cpuMs = -1;
    int pages = 0;
};

Child runFirstPage(const QString &root, const QDate &first, const QDate &last, qint64 client)
{
    const QHash<QString, QString> values =
        runChild({QLatin1String(childSwitch), root, first.toString(Qt::ISODate),
                  last.toString(Qt::ISODate), QString::number(client)});
    if (values.contains(QStringLiteral("error")))
        return {};
    return {values.value(QStringLiteral("firstMs")).toDouble(),
            values.value(QStringLiteral("firstCpuMs")).toDouble(),
            values.value(QStringLiteral("pages")).toInt()};
}

int runParent(const QStringList &args)
{
    const Options options = parseOptions(args);
    int runs = 5;
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--runs"))
            runs = std::max(1, args[i + 1].toInt());
    }
    if (!prepareData(options))
        return 1;
    useDataDirectory(options.root);
    const QDate lastDue = QDate::fromString(
        scalar(QStringLiteral("SELECT MAX(dtvctcarga) FROM exequip")).toString(), Qt::ISODate);
    // A client of few extinguishers: its list is one page.
    const qint64 small =
        scalar(QStringLiteral("SELECT cod_clifor FROM exequip GROUP BY cod_clifor "
                              "ORDER BY COUNT(*), cod_clifor LIMIT 1"))
            .toLongLong();
    const qint64 extinguishers = scalar(QStringLiteral("SELECT COUNT(*) FROM exequip")).toLongLong();
    store::Databases::closeAll();
    if (!lastDue.isValid() || small <= 0) {
        out() << "the data set has no extinguishers" << Qt::endl;
        return 1;
    }
    const QDate firstDue = lastDue.addYears(-1).addDays(1);

    out() << "data: " << extinguishers << " extinguishers (" << options.root << ")\n"
          << "long report: the expiry list " << firstDue.toString(Qt::ISODate) << ".."
          << lastDue.toString(Qt::ISODate) << ", every client\n"
          << "reference: the same list for client " << small << " (one page)\n"
          << runs << " interleaved pairs, a fresh process each; figures from asking to page 1 "
          << "painted in the preview" << Qt::endl;

    QList<double> longMs, longCpu, refMs, refCpu, ratioMs, ratioCpu;
    int longPages = 0;
    int refPages = 0;
    for (int run = 0; run < runs; ++run) {
        const Child big = runFirstPage(options.root, firstDue, lastDue, 0);
        const Child one = runFirstPage(options.root, firstDue, lastDue, small);
        if (big.ms < 0 || one.ms < 0) {
            out() << "a child failed" << Qt::endl;
            return 1;
        }
        longMs.append(big.ms);
        longCpu.append(big.cpuMs);
        refMs.append(one.ms);
        refCpu.append(one.cpuMs);
        ratioMs.append(big.ms / std::max(one.ms, 1e-3));
        ratioCpu.append(big.cpuMs / std::max(one.cpuMs, 1e-3));
        longPages = big.pages;
        refPages = one.pages;
        out() << "pair " << run + 1 << ": long " << fixed(big.ms) << " ms (CPU " << fixed(big.cpuMs)
              << "), reference " << fixed(one.ms) << " ms (CPU " << fixed(one.cpuMs) << ")"
              << Qt::endl;
    }
    const double wall = medianOf(longMs);
    const double cpu = medianOf(longCpu);
    out() << "\nfirst page, median of pairs:\n"
          << "  long report:  wall " << fixed(wall) << " ms, CPU " << fixed(cpu) << " ms ("
          << longPages << " page(s) there at the time)\n"
          << "  reference:    wall " << fixed(medianOf(refMs)) << " ms, CPU "
          << fixed(medianOf(refCpu)) << " ms (" << refPages << " page(s))\n"
          << "  long / reference: wall " << fixed(medianOf(ratioMs), 2) << ", CPU "
          << fixed(medianOf(ratioCpu), 2) << '\n'
          << "goal: first page within " << goalMs << " ms of asking: long report "
          << verdict(wall <= goalMs) << ", reference " << verdict(medianOf(refMs) <= goalMs)
          << Qt::endl;
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc > 2 && QByteArray(argv[1]) == childSwitch) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        QApplication app(argc, argv);
        // The offscreen platform's warnings are not the benchmark's output.
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
        return firstPage(app.arguments());
    }
    QCoreApplication app(argc, argv);
    return runParent(app.arguments());
}
