/*
 * Checks BandedReport through the sales fixture. prepare lays the bands out into pages for a fixed
 * print date. The tests cover band order, texts, totals, page breaks, disabled bands, the fitText
 * and wrapText helpers, PDF output, the preview's route through the prompt service and the
 * while-drawn mode. namesOf and describe flatten a prepared page into strings, so whole pages can
 * be compared in one QCOMPARE. Most expected numbers follow from the fixture's band heights, its
 * 10 mm margins and the row values.
 */
#include "common/testfiles.h"
#include "printing/bandedreport.h"
#include "printing/reportpreview.h"
#include "printing/salesreport.h"
#include "store/database.h"
#include "store/prompt.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QImage>

#include <algorithm>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using printing::BandedReport;
using printing::BandKind;
using printing::BandPrint;
using printing::PreparedReport;
using testing::layOut;
using testing::sales;

namespace {

// Band names in page order, repeats kept, which is enough to check both order and counts.
QStringList namesOf(const printing::PreparedPage &page)
{
    QStringList names;
    for (const printing::PreparedBand &band : page.bands)
        names.append(band.name);
    return names;
}

// What a page shows, band by band: enough to tell two layouts apart.
QStringList describe(const printing::PreparedPage &page)
{
    QStringList lines;
    for (const printing::PreparedBand &band : page.bands) {
        // Each line reads name, top, height and texts joined by '|', so a moved, resized or
        // retexted band changes its line.
        lines.append(QStringLiteral("%1 %2,%3 %4")
                         .arg(band.name)
                         .arg(band.box.top())
                         .arg(band.box.height())
                         .arg(band.textsInOrder().join(QLatin1Char('|'))));
    }
    return lines;
}

} // namespace

class tst_BandedReport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void bandsInOrderWithGroupsAndSums();
    void fieldTextsAndEvents();
    void pageBreaks_data();
    void pageBreaks();
    void emptyDatasetPrintsHeadersAndSummary();
    void disabledBandsAreLeftOut();
    void fitText_data();
    void fitText();
    void fitTextKeepsWhatTheMeasureKeeps_data();
    void fitTextKeepsWhatTheMeasureKeeps();
    void textsCutToTheirBox();
    void wrapText_data();
    void wrapText();
    void wrappedTextsGrowTheirBand();
    void pdfHoldsTheTextsAndTheImage();
    void pdfToUnwritablePathFails();
    void previewGoesThroughThePromptService();
    void pagesWhileDrawnAreThePagesKept_data();
    void pagesWhileDrawnAreThePagesKept();
    void failedReadWhileDrawnWritesNoFile();
};

void tst_BandedReport::bandsInOrderWithGroupsAndSums()
{
    auto data = sales(4);
    BandedReport report;
    layOut(report, data.get());
    const PreparedReport prepared = report.prepare(QDate(2026, 12, 8));
    // Four rows need 24 + 2 × 12 + 4 × 5 + 6 = 74 mm of the 269 mm body, so everything fits on one
    // page.
    QCOMPARE(prepared.pages.size(), 1);
    QCOMPARE(namesOf(prepared.pages.first()),
             QStringList({"header", "first", "columns", "group", "detail", "detail", "groupTotal",
                          "group", "detail", "detail", "groupTotal", "summary", "footer"}));
    const auto totals = prepared.bandsNamed(QStringLiteral("groupTotal"));
    // Norte holds rows 1 and 2, 1000 + 2000, and Sul holds rows 3 and 4, 3000 + 4000; the mask
    // prints the thousands with a dot.
    QCOMPARE(totals.at(0)->text(QStringLiteral("total")), QStringLiteral("3.000"));
    QCOMPARE(totals.at(1)->text(QStringLiteral("total")), QStringLiteral("7.000"));
    QCOMPARE(prepared.bandsNamed(QStringLiteral("summary")).first()->text(QStringLiteral("total")),
             QStringLiteral("10.000"));
    const auto groups = prepared.bandsNamed(QStringLiteral("group"));
    QCOMPARE(groups.at(0)->text(QStringLiteral("region")), QStringLiteral("Região: Norte"));
    QCOMPARE(groups.at(1)->text(QStringLiteral("region")), QStringLiteral("Região: Sul"));
    // The footer sits at the bottom of the page, inside the margin.
    const printing::PreparedBand &footer = prepared.pages.first().bands.last();
    QCOMPARE(footer.box.bottom(), 297.0 - 10.0);
    // The dataset is back where it was.
    QCOMPARE(data->currentRow(), 0);
}

void tst_BandedReport::fieldTextsAndEvents()
{
    auto data = sales(2);
    BandedReport report;
    layOut(report, data.get());
    const PreparedReport prepared = report.prepare(QDate(2026, 12, 8));
    const auto header = prepared.bandsNamed(QStringLiteral("header")).first();
    QCOMPARE(header->text(QStringLiteral("date")), QStringLiteral("Data: 08/12/2026"));
    QCOMPARE(header->text(QStringLiteral("page")), QStringLiteral("Página: 1"));
    const auto details = prepared.bandsNamed(QStringLiteral("detail"));
    // Row 1 is odd, so its mark stays empty, while row 2 gets the fixture's X.
    QCOMPARE(details.at(0)->textsInOrder(), QStringList({"1", "01/26", "1.000", ""}));
    QCOMPARE(details.at(1)->textsInOrder(), QStringList({"2", "01/26", "2.000", "X"}));
    // Boxes are placed from the left margin.
    QCOMPARE(details.at(0)->box.left(), 10.0);
}

void tst_BandedReport::pageBreaks_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("pages");
    // 297 - 20 margins - 8 footer = 269 mm; page 1 loses 24 mm to header, title and column
    // titles, later pages 16 mm; each group adds 12 mm, each record 5 mm.
    QTest::newRow("one page") << 20 << 1;
    // Sixty rows: page 1 has 245 mm after its 24 mm of heading bands, too little for 2 × 12 + 60 ×
    // 5 + 6 = 330 mm, but adding page 2's 253 mm gives room.
    QTest::newRow("two pages") << 60 << 2;
    // Hundred and ten rows need 24 + 550 + 6 = 580 mm, more than the 498 mm of two pages.
    QTest::newRow("three pages") << 110 << 3;
}

void tst_BandedReport::pageBreaks()
{
    QFETCH(int, rows);
    QFETCH(int, pages);
    auto data = sales(rows);
    BandedReport report;
    layOut(report, data.get());
    const PreparedReport prepared = report.prepare(QDate(2026, 12, 8));
    QCOMPARE(prepared.pages.size(), pages);
    // Every record prints exactly once, wherever the breaks fall.
    QCOMPARE(prepared.bandsNamed(QStringLiteral("detail")).size(), rows);
    for (int page = 0; page < pages; ++page) {
        const QStringList names = namesOf(prepared.pages.at(page));
        QCOMPARE(names.first(), QStringLiteral("header"));
        QCOMPARE(names.contains(QStringLiteral("first")), page == 0);
        QCOMPARE(names.last(), QStringLiteral("footer"));
        // The page header carries the page number, counted from 1.
        QCOMPARE(prepared.pages.at(page).bands.first().text(QStringLiteral("page")),
                 QStringLiteral("Página: %1").arg(page + 1));
        for (const printing::PreparedBand &band : prepared.pages.at(page).bands) {
            // Every band but the footer must end at or above 297 − 10 − 8 = 279 mm, where the
            // footer starts; the 0.001 absorbs rounding in the summed heights.
            if (band.kind != BandKind::PageFooter)
                QVERIFY2(band.box.bottom() <= 297 - 10 - 8 + 0.001, qPrintable(band.name));
        }
    }
}

void tst_BandedReport::emptyDatasetPrintsHeadersAndSummary()
{
    auto data = sales(0);
    BandedReport report;
    layOut(report, data.get());
    const PreparedReport prepared = report.prepare(QDate(2026, 12, 8));
    QCOMPARE(prepared.pages.size(), 1);
    // With no rows there are no group, detail or group total bands, yet the summary still prints.
    QCOMPARE(namesOf(prepared.pages.first()),
             QStringList({"header", "first", "columns", "summary", "footer"}));
    // A mask of '#' only shows a zero total as nothing.
    QCOMPARE(prepared.bandsNamed(QStringLiteral("summary")).first()->text(QStringLiteral("total")),
             QString());
}

void tst_BandedReport::disabledBandsAreLeftOut()
{
    auto data = sales(4);
    BandedReport report;
    layOut(report, data.get());
    // Only the disabled bands leave the page; title, groups and summary stay in place.
    report.band(QStringLiteral("detail"))->setEnabled(false);
    report.band(QStringLiteral("columns"))->setEnabled(false);
    report.band(QStringLiteral("footer"))->setEnabled(false);
    const PreparedReport prepared = report.prepare(QDate(2026, 12, 8));
    QCOMPARE(namesOf(prepared.pages.first()), QStringList({"header", "first", "group", "groupTotal",
                                                           "group", "groupTotal", "summary"}));
    // Sums still count the records whose lines are not printed.
    QCOMPARE(prepared.bandsNamed(QStringLiteral("summary")).first()->text(QStringLiteral("total")),
             QStringLiteral("10.000"));
}

void tst_BandedReport::fitText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("width");
    QTest::addColumn<bool>("whole");
    QTest::newRow("empty") << "" << 10.0 << true;
    QTest::newRow("short text in a wide column") << "KIDDE" << 33.0 << true;
    QTest::newRow("fifteen digits in the seal column") << "998877665544332" << 31.0 << true;
    QTest::newRow("long location") << "Almoxarifado, prateleira três" << 33.0 << false;
    // 0.5 mm is taken up entirely by the half-millimetre allowance checked further down, so not
    // even one character fits.
    QTest::newRow("column too narrow for anything") << "X" << 0.5 << false;
}

void tst_BandedReport::fitText()
{
    QFETCH(QString, text);
    QFETCH(double, width);
    QFETCH(bool, whole);
    const QString fitted = printing::fitText(text, width, {QStringLiteral("Arial"), 10});
    // The result must be a prefix of the input: nothing is added, such as an ellipsis.
    QVERIFY(text.startsWith(fitted));
    QCOMPARE(fitted == text, whole);
    if (!whole) {
        // Cut no shorter than needed: one more character would not fit.
        const QString longer = text.left(fitted.size() + 1);
        QVERIFY(printing::fitText(longer, width, {QStringLiteral("Arial"), 10}) != longer);
    }
}

void tst_BandedReport::fitTextKeepsWhatTheMeasureKeeps_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<double>("points");
    QTest::addColumn<bool>("bold");
    // Three families × three sizes × two weights give 18 rows, named like "Arial 7 bold".
    for (const char *family : {"Arial", "Courier New", "DejaVu Serif"}) {
        for (const double points : {7.0, 10.0, 12.0}) {
            for (const bool bold : {false, true}) {
                QTest::addRow("%s %g%s", family, points, bold ? " bold" : "")
                    << QString::fromLatin1(family) << points << bold;
            }
        }
    }
}

// A text is kept whole exactly when its shaped width fits the column (less half a millimetre),
// however it is found out: kerning, ligatures, accents and blanks near the column's edge.
void tst_BandedReport::fitTextKeepsWhatTheMeasureKeeps()
{
    QFETCH(QString, family);
    QFETCH(double, points);
    QFETCH(bool, bold);
    QFont font(family);
    font.setPointSizeF(points);
    font.setBold(bold);
    // A 1×1 image serves as paint device, so the metrics use its resolution and not the screen's.
    QImage pointsDevice(1, 1, QImage::Format_Mono);
    // 2835 dots per metre is 72 dots per inch (2835 × 0.0254 ≈ 72.0), so one device pixel is one
    // point and horizontalAdvance returns points.
    pointsDevice.setDotsPerMeterX(2835);
    pointsDevice.setDotsPerMeterY(2835);
    const QFontMetricsF metrics(font, &pointsDevice);
    const QStringList texts = {
        QStringLiteral("AVAVAVAV"),       QStringLiteral("To Wa Yo LT"),
        QStringLiteral("fi fl ffi ffl"),  QStringLiteral("ÁÉÍÓÚ ãõç àèì"),
        QStringLiteral("123456789012345"), QStringLiteral("W.W.W.W. w,w,w"),
        QStringLiteral("trailing   "),    QStringLiteral("Extintores Ação Ltda."),
        QStringLiteral("ab\u00ADcd"),     QStringLiteral("Ωmega €uro"),
    };
    for (const QString &text : texts) {
        // Points convert to millimetres by × 25.4 / 72. Adding 0.5 gives the narrowest column
        // expected to keep the text whole.
        const double width = metrics.horizontalAdvance(text) * 25.4 / 72.0 + 0.5;
        // Sweeps from 1.5 mm too narrow to 3 mm too wide in 0.05 mm steps, about 90 widths per
        // text, crossing the boundary from both sides.
        for (double millimetres = width - 1.5; millimetres <= width + 3; millimetres += 0.05) {
            // The reference verdict compares the shaped width in points with the column less its
            // 0.5 mm allowance, converted back to points.
            const bool fits = metrics.horizontalAdvance(text) <= (millimetres - 0.5) * 72.0 / 25.4;
            // fitText, given family, size and weight, must keep the text whole exactly when the
            // reference says it fits.
            QVERIFY2((printing::fitText(text, millimetres, {family, points, bold}) == text) ==
                         fits,
                     qPrintable(QStringLiteral("%1 in %2 mm").arg(text).arg(millimetres)));
        }
    }
}

void tst_BandedReport::textsCutToTheirBox()
{
    auto data = sales(1);
    BandedReport report;
    layOut(report, data.get());
    printing::Band *detail = report.band(QStringLiteral("detail"));
    // The mark's box in the fixture is 10 mm wide, and cutToBox makes the text be cut to it.
    detail->element(QStringLiteral("mark"))->cutToBox = true;
    // Replaces the fixture's even-row handler, so the single row gets the long text whatever its
    // number.
    detail->setBeforePrint([](BandPrint &print) {
        print.setText(QStringLiteral("mark"), QStringLiteral("Almoxarifado"));
    });
    const PreparedReport prepared = report.prepare(QDate(2026, 12, 8));
    const QString cut = prepared.bandsNamed(QStringLiteral("detail")).first()->text("mark");
    QVERIFY(!cut.isEmpty());
    QVERIFY(QStringLiteral("Almoxarifado").startsWith(cut));
    // "Almoxarifado" has 12 characters, so fewer shows a cut happened, and the prefix check shows
    // the cut is taken from the end.
    QVERIFY(cut.size() < 12);
}

void tst_BandedReport::wrapText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("width");
    QTest::addColumn<int>("lines");
    QTest::addColumn<QString>("joint"); // what the breaks took out
    // Empty text gives no lines at all, not one empty line.
    QTest::newRow("empty") << "" << 30.0 << 0 << "";
    QTest::newRow("fits") << "KIDDE" << 30.0 << 1 << "";
    QTest::newRow("broken between words") << "Almoxarifado, prateleira três" << 33.0 << 2 << " ";
    // Fifteen W's in 20 mm need three pieces. With no space to break at, nothing is removed, so
    // the joint is empty.
    QTest::newRow("a word wider than the column is cut") << "WWWWWWWWWWWWWWW" << 20.0 << 3 << "";
}

void tst_BandedReport::wrapText()
{
    QFETCH(QString, text);
    QFETCH(double, width);
    QFETCH(int, lines);
    QFETCH(QString, joint);
    const printing::ReportFont font{QStringLiteral("Arial"), 10};
    const QStringList wrapped = printing::wrapText(text, width, font);
    QCOMPARE(wrapped.size(), lines);
    // Joining with the joint rebuilds the input, so the breaks remove only the joint and no other
    // character.
    QCOMPARE(wrapped.join(joint), text);
    for (int i = 0; i < wrapped.size(); ++i) {
        QCOMPARE(printing::fitText(wrapped.at(i), width, font), wrapped.at(i));
        // As full as it can be: the next piece would not fit on it.
        if (i + 1 < wrapped.size()) {
            // With a space joint, the next piece is the next line's first word; with an empty
            // joint, it is the next line's first character.
            const QString more = wrapped.at(i) + joint + wrapped.at(i + 1).section(u' ', 0, 0);
            const QString longer =
                joint.isEmpty() ? wrapped.at(i) + wrapped.at(i + 1).left(1) : more;
            QVERIFY(printing::fitText(longer, width, font) != longer);
        }
    }
}

void tst_BandedReport::wrappedTextsGrowTheirBand()
{
    auto data = sales(60);
    BandedReport report;
    layOut(report, data.get());
    printing::Band *detail = report.band(QStringLiteral("detail"));
    printing::ReportElement *mark = detail->element(QStringLiteral("mark"));
    // Narrowing the mark to 25 mm and turning on wrap makes the long text need several lines.
    mark->box.setWidth(25);
    mark->wrap = true;
    const QString longText = QStringLiteral("Corredor do segundo andar junto à escada");
    // This handler replaces the fixture's, so the other rows print an empty mark.
    detail->setBeforePrint([data = data.get(), longText](BandPrint &print) {
        // Every third line wraps.
        if (data->field(QStringLiteral("Numero")).asInteger() % 3 == 0)
            print.setText(QStringLiteral("mark"), longText);
    });
    const PreparedReport prepared = report.prepare(QDate(2026, 12, 8));
    const auto details = prepared.bandsNamed(QStringLiteral("detail"));
    QCOMPARE(details.size(), 60);
    for (const printing::PreparedBand *band : details) {
        const auto text = std::find_if(band->texts.begin(), band->texts.end(), [](const auto &t) {
            return t.name == QLatin1String("mark");
        });
        QVERIFY(text != band->texts.end());
        // Rows without text keep the detail band's 5 mm height.
        if (text->text.isEmpty()) {
            QCOMPARE(band->box.height(), 5.0);
            continue;
        }
        // Breaks turn spaces into newlines and change nothing else, so undoing them gives back the
        // text.
        QCOMPARE(QString(text->text).replace(QLatin1Char('\n'), QLatin1Char(' ')), longText);
        // In 25 mm the text takes at least three lines.
        QVERIFY(text->text.count(QLatin1Char('\n')) >= 2);
        QVERIFY(band->box.height() > 5.0);
        // The grown band must enclose the wrapped text's box.
        QVERIFY(band->box.contains(text->box));
    }
    // Grown lines still leave room for the page footer, and never overlap.
    const double footerTop = prepared.paperSize().height() - 10 - 8;
    for (const printing::PreparedPage &page : prepared.pages) {
        double bottom = 0;
        for (const printing::PreparedBand &band : page.bands) {
            // Each band starts no higher than the previous one ends, with 0.001 allowed for
            // rounding.
            QVERIFY(band.box.top() >= bottom - 0.001);
            bottom = band.box.bottom();
            if (band.name != QLatin1String("footer"))
                QVERIFY(bottom <= footerTop + 0.001);
        }
    }
}

void tst_BandedReport::pdfHoldsTheTextsAndTheImage()
{
    // A 40×20 red PNG, kept as bytes in the blob column of a one-row table used as the logo image.
    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    logo.save(&buffer, "PNG");
    auto company = testing::memRows(
        {{QStringLiteral("Logomarca"), store::FieldType::Blob, 0, false, {}}}, {{png}});
    auto data = sales(3);
    BandedReport report;
    layOut(report, data.get());
    report.band(QStringLiteral("header"))
        ->image(QStringLiteral("logo"), {0, 5, 20, 5}, company.get(), QStringLiteral("Logomarca"));
    const PreparedReport prepared = report.prepare(QDate(2026, 12, 8));
    QVERIFY(prepared.bandsNamed(QStringLiteral("header")).first()->has(QStringLiteral("logo")));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("vendas.pdf"));
    // pdfText then reads back the text of the file that savePdf wrote.
    QVERIFY(prepared.savePdf(path).ok());
    const QString text = testing::pdfText(path);
    QVERIFY2(text.contains(QStringLiteral("RELATÓRIO DE VENDAS")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("Data: 08/12/2026")));
    QVERIFY(text.contains(QStringLiteral("Região: Norte")));
    // Three rows: Norte holds row 1, since 3/2 is 1, and Sul holds rows 2 and 3. The summary total
    // is 1000 + 2000 + 3000 = 6.000.
    QVERIFY(text.contains(QStringLiteral("6.000")));
    QProcess pdfimages;
    // pdfimages, from the poppler tools, lists each image in the file with its encoding. It must
    // be on PATH, since a failed start makes waitForFinished return false.
    pdfimages.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), path});
    QVERIFY(pdfimages.waitForFinished());
    const QString images = QString::fromUtf8(pdfimages.readAllStandardOutput());
    // The logo is stored without loss, not as a JPEG.
    QVERIFY2(!images.contains(QStringLiteral("jpeg")), qPrintable(images));
    QVERIFY2(images.contains(QStringLiteral("image")), qPrintable(images));
}

void tst_BandedReport::pdfToUnwritablePathFails()
{
    auto data = sales(1);
    BandedReport report;
    layOut(report, data.get());
    const store::Result saved =
        report.prepare(QDate(2026, 12, 8)).savePdf(QStringLiteral("/nonexistent/dir/x.pdf"));
    QVERIFY(!saved.ok());
    // The message must begin with the Portuguese "could not write the file" text and must name the
    // file.
    QVERIFY2(saved.message().startsWith(QStringLiteral("Não foi possível gravar o arquivo")) &&
                 saved.message().contains(QStringLiteral("x.pdf")),
             qPrintable(saved.message()));
}

void tst_BandedReport::previewGoesThroughThePromptService()
{
    prompt::ScriptedService prompts;
    // −1 means the dialog never reached the prompt service; −2 means it reached it but was not a
    // ReportPreview.
    int pages = -1;
    prompts.onDialog([&pages](QObject *dialog) {
        auto *preview = qobject_cast<printing::ReportPreview *>(dialog);
        pages = preview ? int(preview->report().pages.size()) : -2;
        return 0;
    });
    auto data = sales(60);
    BandedReport report;
    layOut(report, data.get());
    printing::showPreview(report.prepare(QDate(2026, 12, 8)));
    // Sixty rows fill two pages, as in pageBreaks.
    QCOMPARE(pages, 2);
}

void tst_BandedReport::pagesWhileDrawnAreThePagesKept_data()
{
    QTest::addColumn<int>("rows");
    QTest::newRow("one page") << 20;
    QTest::newRow("groups across three pages") << 110;
    // An empty dataset checks that the while-drawn path also copes with a report that has no
    // details.
    QTest::newRow("no rows") << 0;
}

// A document written while it is laid out holds the same pages, in the same PDF bytes, as one
// laid out whole first.
void tst_BandedReport::pagesWhileDrawnAreThePagesKept()
{
    QFETCH(int, rows);
    auto data = sales(rows);
    BandedReport report;
    layOut(report, data.get());
    const QDate today(2026, 12, 8);
    const PreparedReport kept = report.prepare(today);

    QList<QStringList> handed;
    // layOut passes each finished page to the callback, which returns true for every page, and the
    // call's own result must be true as well.
    QVERIFY(report.layOut(
        today, [&](const printing::PreparedPage &page) {
            handed.append(describe(page));
            return true;
        }));
    QCOMPARE(handed.size(), kept.pages.size());
    for (int page = 0; page < kept.pages.size(); ++page)
        QCOMPARE(handed.at(page), describe(kept.pages.at(page)));

    // In WhileDrawn mode prepare keeps no pages, so the pages are produced only when savePdf draws
    // them.
    const PreparedReport whileDrawn = report.prepare(today, printing::Pages::WhileDrawn);
    QVERIFY(whileDrawn.pages.isEmpty());
    QTemporaryDir dir;
    const QString keptPath = dir.filePath(QStringLiteral("kept.pdf"));
    const QString drawnPath = dir.filePath(QStringLiteral("drawn.pdf"));
    QVERIFY(kept.savePdf(keptPath).ok());
    QVERIFY(whileDrawn.savePdf(drawnPath).ok());
    // Both files go through pdfWithoutDate and must then match byte for byte.
    QCOMPARE(testing::pdfWithoutDate(drawnPath), testing::pdfWithoutDate(keptPath));
    // The dataset is left on the row it stood on.
    QCOMPARE(data->currentRow(), rows > 0 ? 0 : -1);
}

// A read that fails halfway through leaves no document with blanks: the previous file stays.
void tst_BandedReport::failedReadWhileDrawnWritesNoFile()
{
    auto data = sales(110);
    BandedReport report;
    layOut(report, data.get());
    report.band(QStringLiteral("detail"))->setBeforePrint([&data](BandPrint &) {
        // Row 80 of 110 lies past page 1, which has room for at most 245 / 5 = 49 detail lines, so
        // some pages are already drawn when the failure is noted.
        if (data->currentRow() == 80)
            store::noteStoreFailure(QStringLiteral("conexão perdida"));
    });
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("vendas.pdf"));
    // A file already at the target path must survive the failed save unchanged.
    QFile previous(path);
    QVERIFY(previous.open(QIODevice::WriteOnly));
    previous.write("anterior");
    previous.close();

    const store::Result saved =
        report.prepare(QDate(2026, 12, 8), printing::Pages::WhileDrawn).savePdf(path);
    QVERIFY(!saved.ok());
    // The text given to noteStoreFailure becomes the save's result message.
    QCOMPARE(saved.message(), QStringLiteral("conexão perdida"));
    QCOMPARE(testing::fileBytes(path), QByteArray("anterior"));
    // Only the earlier file is left, so the failed run leaves no other file behind in the
    // directory.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("vendas.pdf")});
}

QTEST_MAIN(tst_BandedReport)
#include "tst_bandedreport.moc"
