// Printing the big documents of a large installation, against what their data and their pages
// cost on their own.
//
//   bench_reports [--data DIR] [--partners N] [--per-partner M] [--largest-client K] [--pairs R]
//                 [--only NAME,...] [--cli PATH]
//
// Generates (or reuses) the data set of bench_store, whose first client has K extinguishers
// (10,000 by default). Then, for `vencimentos` (a year of due dates), `selos` (a year of charges,
// every seal), `revisao` and `memorial` (the client with the most extinguishers), it measures in
// turn, each as a whole process:
//   - the command-line companion writing the document to a PDF file (the one built beside this
//     program, or another build given by --cli);
//   - the sqlite3 shell running the SELECTs the document reads (its rows and its lookup lists),
//     its output thrown away;
//   - a plain loop drawing the same number of pages of text lines with QPdfWriter, each page as
//     many texts and glyphs as the document's pages hold on average (counted in its PDF), in
//     one font (this program again, in a fresh process);
//   - for `vencimentos`, the largest, its preview: the report spooled page by page into the
//     preview window, shown off screen at its last page (this program again).
// They alternate run after run, so that a drift of the machine touches them alike; each
// time is the median of the runs, each peak memory the largest. It prints the ratios against
// their goals and exits 0 whatever they are: it measures.

#include "benchsupport.h"
#include "extinguisher/expiryreport.h"
#include "extinguisher/memorialreport.h"
#include "extinguisher/reportinput.h"
#include "extinguisher/sealreport.h"
#include "printing/pagespool.h"
#include "printing/pageview.h"
#include "printing/reportpreview.h"
#include "shell/dmfilial.h"
#include "shell/session.h"
#include "store/database.h"
#include "store/localsql.h"
#include "store/rowcodec.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QApplication>
#include <QFont>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>

namespace {

using namespace bench;

constexpr const char *childSwitch = "--child-pdf";
constexpr const char *previewSwitch = "--child-preview";
constexpr double peakGoalMb = 250;

// The text of a page of the plain loop: lines of short columns, as a report's detail lines.
// How many texts a page holds, and how many glyphs they draw, are the document's own, counted
// in the PDF it wrote: the loop draws as much text as the document does.
struct PageShape
{
    int lines = 50;
    double points = 8;
    bool landscape = false;
    int texts = 500;   // a page's
    int glyphs = 5000; // a page's, over all its texts
};

struct DocumentCase
{
    QString name; // the companion's command
    QString title;
    QStringList arguments; // the companion's, without --dados and --pdf
    QStringList shellSql;  // what the document reads, in the shell's SQL
    PageShape shape;
    double drawingGoal = -1; // the document within this many times the drawing alone
    bool previewed = false;  // its preview measured too
};

// --- the child: pages of text drawn with QPdfWriter and nothing else ----------------------

int drawPages(int pages, const PageShape &shape, const QString &path)
{
    QPdfWriter writer(path);
    writer.setResolution(300);
    writer.setPageLayout(QPageLayout(
        QPageSize(QPageSize::A4), shape.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
        QMarginsF(), QPageLayout::Millimeter));
    QPainter painter;
    if (!painter.begin(&writer))
        return 1;
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(shape.points);
    painter.setFont(font);
    const QRectF page = writer.pageLayout().fullRectPixels(writer.resolution());
    const int texts = std::max(shape.texts, 1);
    const int columns = (texts + shape.lines - 1) / shape.lines;
    const double lineHeight = (page.height() * 0.8) / shape.lines;
    const double columnWidth = (page.width() * 0.9) / columns;
    // Each text "Texto " and a number, as long as the page's glyphs share out over its texts.
    const int shortest = std::max(shape.glyphs / texts, 1);
    const int longer = std::max(shape.glyphs - shortest * texts, 0);
    const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip | Qt::TextSingleLine;
    int serial = 0;
    for (int p = 0; p < pages; ++p) {
        if (p > 0)
            writer.newPage();
        for (int t = 0; t < texts; ++t) {
            const int line = t % shape.lines;
            const int column = t / shape.lines;
            const QRectF box(page.width() * 0.05 + column * columnWidth,
                             page.height() * 0.1 + line * lineHeight, columnWidth, lineHeight);
            const int length = t < longer ? shortest + 1 : shortest;
            const QString text =
                QStringLiteral("Texto %1")
                    .arg(++serial % 100000, std::max(length - 6, 5), 10, QLatin1Char('0'));
            painter.drawText(box, flags, text.left(length));
        }
    }
    return painter.end() ? 0 : 1;
}

// --- the child: the expiry list previewed, as the report screen shows it ------------------

// Arguments: the data set's folder, then the companion's --inicio and --fim. Prints the pages,
// the peak memory once the rows are read and at the end, and the spool file's size.
int previewExpiries(const QStringList &args)
{
    useDataDirectory(args.value(2));
    const auto date = [&args](const QString &option) {
        return QDate::fromString(args.value(args.indexOf(option) + 1),
                                 QStringLiteral("dd/MM/yyyy"));
    };
    shell::TDMFilial company;
    if (!company.TFilial.open() || company.TFilial.isEmpty())
        return 1;
    company.TFilial.first();
    shell::enterCompany(company.TFilial);
    extinguisher::ExpiryReport report;
    if (!report.open(shell::session().FilialAtual, date(QStringLiteral("--inicio")),
                     date(QStringLiteral("--fim")), {}, printing::Pages::WhileDrawn))
        return 1;
    const qint64 rowsKb = peakRssKb();
    printing::ReportPreview preview(
        report.prepare(QDate::currentDate(), printing::Pages::WhileDrawn));
    if (!preview.status())
        return 1;
    preview.show();
    printing::PageView *view = preview.view();
    view->setCurrentPage(view->pageCount() - 1);
    // Drawn as the screen would draw it.
    if (view->viewport()->grab().isNull())
        return 1;
    out() << "pages=" << view->pageCount() << "\nrowsKb=" << rowsKb << "\npeakKb=" << peakRssKb()
          << "\nspoolKb=" << preview.pages().size() / 1024 << "\ncpuMs=" << processCpuMs()
          << Qt::endl;
    return 0;
}

// --- the parent -------------------------------------------------------------------------

// A store statement in the shell's SQL, its parameters written as literals.
QString shellText(const QString &localSql, const QHash<QString, QString> &literals)
{
    store::TranslatedSql translated;
    if (!store::translateLocalSql(localSql, store::Dialect::Sqlite, translated))
        return {};
    QString sql;
    int next = 0;
    bool quoted = false;
    for (const QChar c : translated.sql) {
        if (c == QLatin1Char('\'') || c == QLatin1Char('"'))
            quoted = !quoted;
        if (c == QLatin1Char('?') && !quoted) {
            QString name = translated.parameters.value(next++);
            if (name.startsWith(QLatin1Char(':')))
                name.remove(0, 1);
            sql += literals.value(name.toUpper(), QStringLiteral("NULL"));
            continue;
        }
        sql += c;
    }
    return sql + QLatin1Char(';');
}

QString literal(const QDate &date)
{
    return QLatin1Char('\'') + date.toString(Qt::ISODate) + QLatin1Char('\'');
}

QString cliDate(const QDate &date)
{
    return date.toString(QStringLiteral("dd/MM/yyyy"));
}

// The year of due dates and the year of charges that end with the latest ones in the data,
// and the client with the most extinguishers.
QList<DocumentCase> documentCases(const Options &options)
{
    useDataDirectory(options.root);
    const QDate lastDue = QDate::fromString(
        scalar(QStringLiteral("SELECT MAX(dtvctcarga) FROM exequip")).toString(), Qt::ISODate);
    const QDate lastCharge = QDate::fromString(
        scalar(QStringLiteral("SELECT MAX(dt_carga) FROM exequip")).toString(), Qt::ISODate);
    const qint64 client =
        scalar(QStringLiteral("SELECT cod_clifor FROM exequip GROUP BY cod_clifor "
                              "ORDER BY COUNT(*) DESC LIMIT 1"))
            .toLongLong();
    const qint64 filial =
        scalar(QStringLiteral("SELECT filial FROM clifor WHERE cod_clifor = %1").arg(client))
            .toLongLong();
    store::Databases::closeAll();
    if (!lastDue.isValid() || !lastCharge.isValid() || client <= 0)
        return {};

    const QDate firstDue = lastDue.addYears(-1).addDays(1);
    const QDate firstCharge = lastCharge.addYears(-1).addDays(1);
    const QString firstSeal = QStringLiteral("0");
    const QString lastSeal = QString(15, QLatin1Char('9'));
    const QString clientText = QString::number(client);
    const QString company = QString::number(filial);
    const QString clientRow = shellText(extinguisher::reportClientSelect(int(filial)) +
                                            QStringLiteral(" AND COD_CLIFOR = :PCLIENTE"),
                                        {{QStringLiteral("PCLIENTE"), clientText}});
    const QString lookups = QStringLiteral("SELECT * FROM extipo; SELECT * FROM exmarca; "
                                           "SELECT * FROM exmodelo;");
    const QString buildings = QStringLiteral("SELECT * FROM expredio;");

    return {
        {QStringLiteral("vencimentos"),
         QStringLiteral("vencimentos, a year of due dates"),
         {QStringLiteral("--inicio"), cliDate(firstDue), QStringLiteral("--fim"), cliDate(lastDue)},
         {shellText(extinguisher::expiryReportSql(0).join(QLatin1Char(' ')),
                    {{QStringLiteral("PFILIAL"), company},
                     {QStringLiteral("PDATA1"), literal(firstDue)},
                     {QStringLiteral("PDATA2"), literal(lastDue)},
                     {QStringLiteral("PDATA3"), literal(firstDue)},
                     {QStringLiteral("PDATA4"), literal(lastDue)}}),
          lookups},
         {58, 7, false},
         -1,
         true},
        {QStringLiteral("selos"),
         QStringLiteral("selos, a year of charges, every seal"),
         {QStringLiteral("--inicio"), cliDate(firstCharge), QStringLiteral("--fim"),
          cliDate(lastCharge), QStringLiteral("--selo-inicial"), firstSeal,
          QStringLiteral("--selo-final"), lastSeal},
         {shellText(extinguisher::sealReportSql().join(QLatin1Char(' ')),
                    {{QStringLiteral("P-DAT1"), literal(firstCharge)},
                     {QStringLiteral("P-DAT2"), literal(lastCharge)},
                     {QStringLiteral("P-DAT3"), literal(firstCharge)},
                     {QStringLiteral("P-DAT4"), literal(lastCharge)},
                     {QStringLiteral("P-SEL1"), QLatin1Char('\'') + firstSeal + QLatin1Char('\'')},
                     {QStringLiteral("P-SEL2"), QLatin1Char('\'') + lastSeal + QLatin1Char('\'')},
                     {QStringLiteral("P-SEL3"), QLatin1Char('\'') + firstSeal + QLatin1Char('\'')},
                     {QStringLiteral("P-SEL4"), QLatin1Char('\'') + lastSeal + QLatin1Char('\'')}}),
          QStringLiteral("SELECT * FROM clifor WHERE filial = %1;").arg(filial)},
         {48, 10, false}},
        {QStringLiteral("revisao"),
         QStringLiteral("revisao, client %1").arg(client),
         {QStringLiteral("--cliente"), clientText},
         {clientRow,
          QStringLiteral("SELECT * FROM exequip WHERE cod_clifor = %1 "
                         "ORDER BY cod_clifor, cod_predio, num_ordem;")
              .arg(client),
          lookups, buildings},
         {24, 10, true},
         3},
        {QStringLiteral("memorial"),
         QStringLiteral("memorial, client %1").arg(client),
         {QStringLiteral("--cliente"), clientText},
         {clientRow,
          shellText(extinguisher::memorialEquipmentSql().join(QLatin1Char(' ')),
                    {{QStringLiteral("PAR_CLI"), clientText},
                     {QStringLiteral("PAR_LOC"), QStringLiteral("'*'")}}),
          QStringLiteral("SELECT * FROM extipo;"), buildings},
         {34, 8, true},
         3},
    };
}

// The texts and glyphs of a page of a PDF file written by Qt, on average: each text is a
// BT ... ET block of its page's content, each glyph a Tj within it.
PageShape measuredShape(const QString &path, PageShape shape)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return shape;
    const QByteArray pdf = file.readAll();
    qint64 texts = 0;
    qint64 glyphs = 0;
    qint64 pages = 0;
    for (qsizetype at = pdf.indexOf("stream\n"); at >= 0; at = pdf.indexOf("stream\n", at)) {
        const qsizetype start = at + 7;
        const qsizetype end = pdf.indexOf("endstream", start);
        if (end < 0)
            break;
        at = end + 9;
        // Pictures may be stored otherwise; text is deflated.
        const qsizetype dictionary = pdf.lastIndexOf(" obj", start);
        if (dictionary < 0 || pdf.indexOf("/FlateDecode", dictionary) > start ||
            pdf.indexOf("/FlateDecode", dictionary) < 0)
            continue;
        // qUncompress wants the size first; a guess it grows from.
        QByteArray packed = pdf.mid(start, end - start);
        const quint32 guess = quint32(packed.size()) * 8 + 1024;
        packed.prepend(char(guess & 0xff))
            .prepend(char((guess >> 8) & 0xff))
            .prepend(char((guess >> 16) & 0xff))
            .prepend(char((guess >> 24) & 0xff));
        const QByteArray content = qUncompress(packed);
        if (!content.contains(" Tj"))
            continue;
        ++pages;
        texts += content.count("BT\n");
        glyphs += content.count(" Tj");
    }
    if (pages > 0) {
        shape.texts = int((texts + pages / 2) / pages);
        shape.glyphs = int((glyphs + pages / 2) / pages);
    }
    return shape;
}

// The pages of a PDF file, from its page tree.
int pdfPages(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    static const QRegularExpression count(QStringLiteral("/Count (\\d+)"));
    int pages = 0;
    auto matches = count.globalMatch(QString::fromLatin1(file.readAll()));
    while (matches.hasNext())
        pages = std::max(pages, matches.next().captured(1).toInt());
    return pages;
}

double medianOf(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? -1 : values.at(values.size() / 2);
}

struct Figures
{
    QList<double> ms;
    QList<double> cpuMs;
    qint64 peakKb = 0;
    bool failed = false;

    void add(const ShellRun &run)
    {
        if (run.ms < 0)
            failed = true;
        ms.append(run.ms);
        cpuMs.append(run.cpuMs);
        peakKb = std::max(peakKb, run.peakKb);
    }
    double median() const { return medianOf(ms); }
    double cpuMedian() const { return medianOf(cpuMs); }
};

QString fixed(double value, int decimals = 2)
{
    return QString::number(value, 'f', decimals);
}

QString mb(qint64 kb)
{
    return fixed(kb / 1024.0, 1) + QStringLiteral(" MB");
}

bool measureDocument(const Options &options, const DocumentCase &document, int runs,
                     const QString &cli)
{
    QTemporaryDir folder;
    const QString pdf = folder.filePath(document.name + QStringLiteral(".pdf"));
    const QString drawn = folder.filePath(QStringLiteral("drawn.pdf"));
    const QStringList companion =
        QStringList{document.name, QStringLiteral("--dados"), dataDirectory(options.root),
                    QStringLiteral("--pdf"), pdf} +
        document.arguments;
    const QString sqlText = document.shellSql.join(QLatin1Char('\n'));
    const QString database =
        QDir(dataDirectory(options.root)).filePath(QStringLiteral("norvak.sqlite3"));

    Figures report;
    Figures shell;
    Figures drawing;
    Figures preview;
    QHash<QString, QString> previewed;
    int pages = 0;
    PageShape shape = document.shape;
    for (int run = 0; run < runs; ++run) {
        report.add(timedRun(cli, companion));
        if (report.failed) {
            out() << document.title << ": the companion failed: " << cli << ' '
                  << companion.join(QLatin1Char(' ')) << Qt::endl;
            return false;
        }
        if (run == 0) {
            pages = pdfPages(pdf);
            shape = measuredShape(pdf, document.shape);
        }
        shell.add(timedRun(shellProgram(), {database, sqlText}));
        drawing.add(
            timedRun(QCoreApplication::applicationFilePath(),
                     {QLatin1String(childSwitch), QString::number(pages),
                      QString::number(shape.lines), QString::number(shape.points),
                      shape.landscape ? QStringLiteral("landscape") : QStringLiteral("portrait"),
                      QString::number(shape.texts), QString::number(shape.glyphs), drawn}));
        if (document.previewed) {
            QElapsedTimer timer;
            timer.start();
            previewed = runChild(QStringList{QLatin1String(previewSwitch), options.root} +
                                 document.arguments);
            ShellRun run;
            if (!previewed.contains(QStringLiteral("error")))
                run = {timer.nsecsElapsed() / 1e6,
                       previewed.value(QStringLiteral("peakKb")).toLongLong(),
                       previewed.value(QStringLiteral("cpuMs")).toDouble()};
            preview.add(run);
        }
    }

    const double reportMs = report.median();
    const double shellMs = shell.failed ? -1 : shell.median();
    const double drawingMs = drawing.failed ? -1 : drawing.median();
    out() << "\n== " << document.title << " ==\n"
          << "pages: " << pages << ", PDF size: " << mb(QFileInfo(pdf).size() / 1024) << '\n'
          << "document (extintor-cli " << document.name << "): " << fixed(reportMs / 1000) << " s, "
          << fixed(reportMs / std::max(pages, 1)) << " ms a page, peak " << mb(report.peakKb)
          << '\n'
          << "sqlite3 shell, its SELECTs: " << fixed(shellMs / 1000) << " s, peak "
          << mb(shell.peakKb) << '\n'
          << "QPdfWriter, " << pages << " pages of " << shape.texts << " texts, " << shape.glyphs
          << " glyphs (the document's, a page): " << fixed(drawingMs / 1000) << " s, peak "
          << mb(drawing.peakKb) << '\n';
    out() << "CPU (user + system): document " << fixed(report.cpuMedian() / 1000) << " s, shell "
          << fixed(shell.cpuMedian() / 1000) << " s, drawing " << fixed(drawing.cpuMedian() / 1000)
          << " s\n";
    // Wall time, and CPU time, which a machine busy with other work disturbs less.
    const auto ratios = [&](const char *what, double document_, double shell_, double drawing_) {
        const double both = shell_ >= 0 && drawing_ >= 0 ? shell_ + drawing_ : -1;
        const double ratio = both > 0 ? document_ / both : -1;
        out() << document.name << ": " << what << " / (SELECTs + drawing): " << fixed(ratio)
              << "  (goal <= 1.3)  " << verdict(ratio >= 0 && ratio <= 1.3) << '\n';
        if (document.drawingGoal > 0) {
            const double drawingRatio = drawing_ > 0 ? document_ / drawing_ : -1;
            out() << document.name << ": " << what << " / drawing: " << fixed(drawingRatio)
                  << "  (goal <= " << document.drawingGoal << ")  "
                  << verdict(drawingRatio >= 0 && drawingRatio <= document.drawingGoal) << '\n';
        }
    };
    ratios("time", reportMs, shellMs, drawingMs);
    ratios("CPU", report.cpuMedian(), shell.failed ? -1 : shell.cpuMedian(),
           drawing.failed ? -1 : drawing.cpuMedian());
    out() << document.name << ": peak memory: " << mb(report.peakKb) << "  (goal < " << peakGoalMb
          << " MB)  " << verdict(report.peakKb > 0 && report.peakKb / 1024.0 < peakGoalMb)
          << Qt::endl;
    if (document.previewed) {
        // The preview spools the same pages instead of writing them: beside the PDF's figures,
        // with what it holds above the rows the report reads.
        const qint64 rowsKb = previewed.value(QStringLiteral("rowsKb")).toLongLong();
        out() << document.name << ": preview, " << previewed.value(QStringLiteral("pages"))
              << " pages spooled to a "
              << mb(previewed.value(QStringLiteral("spoolKb")).toLongLong())
              << " file, the last one shown: " << fixed(preview.median() / 1000) << " s (CPU "
              << fixed(preview.cpuMedian() / 1000) << " s), peak memory " << mb(preview.peakKb)
              << ", " << mb(preview.peakKb - rowsKb) << " above its rows' " << mb(rowsKb)
              << "  (goal < " << peakGoalMb << " MB)  "
              << verdict(!preview.failed && preview.peakKb > 0 &&
                         preview.peakKb / 1024.0 < peakGoalMb)
              << Qt::endl;
    }
    return true;
}

int runParent(const QStringList &args)
{
    const Options options = parseOptions(args);
    const int runs = pairsOption(args, 3);
    QStringList only;
    QString cli = QStringLiteral(EXTINTOR_CLI_PATH);
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--only"))
            only = args[i + 1].split(QLatin1Char(','));
        else if (args[i] == QLatin1String("--cli"))
            cli = args[i + 1];
    }
    if (!prepareData(options))
        return 1;
    const QList<DocumentCase> cases = documentCases(options);
    if (cases.isEmpty()) {
        out() << "the data set has no extinguishers" << Qt::endl;
        return 1;
    }
    if (shellProgram().isEmpty())
        out() << "(the sqlite3 shell is missing: no shell figures)" << Qt::endl;
    out() << "reference: the sqlite3 shell running the document's SELECTs plus a plain QPdfWriter "
             "loop drawing as many pages of as many texts\n"
          << "each figure: median of " << runs
          << " interleaved runs (document, shell, drawing in turn), a whole process each; wall "
             "and CPU (user + system)"
          << Qt::endl;
    bool ok = true;
    for (const DocumentCase &document : cases) {
        if (only.isEmpty() || only.contains(document.name))
            ok = measureDocument(options, document, runs, cli) && ok;
    }
    return ok ? 0 : 1;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc > 2 && QByteArray(argv[1]) == previewSwitch) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        QApplication app(argc, argv);
        // The offscreen platform's warnings are not the benchmark's output.
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
        return previewExpiries(app.arguments());
    }
    if (argc == 9 && QByteArray(argv[1]) == childSwitch) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        QGuiApplication app(argc, argv);
        const QStringList args = app.arguments();
        PageShape shape{args[3].toInt(), args[4].toDouble(), args[5] == QLatin1String("landscape"),
                        args[6].toInt(), args[7].toInt()};
        return drawPages(args[2].toInt(), shape, args[8]);
    }
    QCoreApplication app(argc, argv);
    return runParent(app.arguments());
}
