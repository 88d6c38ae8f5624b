#include "common/noprompts.h"
#include "common/testfiles.h"
#include "printing/pagespool.h"
#include "printing/pageview.h"
#include "printing/reportpreview.h"
#include "printing/salesreport.h"
#include "store/database.h"
#include "store/prompt.h"

#include <QBuffer>
#include <QComboBox>
#include <QLineEdit>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QCryptographicHash>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

using printing::BandedReport;
using printing::BandPrint;
using printing::PageSpool;
using printing::PreparedPage;
using printing::PreparedReport;
using printing::ReportPreview;

namespace {

const QDate today(2026, 12, 8);

// Everything a page draws, every number to its last bit: pages alike here draw alike.
QStringList drawing(const PreparedPage &page)
{
    const auto exact = [](double value) { return QString::number(value, 'g', 17); };
    const auto box = [&exact](const QRectF &box) {
        return QStringList{exact(box.x()), exact(box.y()), exact(box.width()), exact(box.height())}
            .join(QLatin1Char(','));
    };
    QStringList lines;
    for (const printing::PreparedBand &band : page.bands) {
        lines.append(
            QStringLiteral("band %1 %2 %3").arg(int(band.kind)).arg(band.name, box(band.box)));
        for (const printing::PreparedText &text : band.texts) {
            lines.append(QStringLiteral("text %1 %2 %3 %4 %5 %6 [%7]")
                             .arg(text.name, box(text.box))
                             .arg(text.alignment.toInt())
                             .arg(text.font.family, exact(text.font.points))
                             .arg(text.font.bold)
                             .arg(text.text));
        }
        for (const printing::PreparedImage &image : band.images) {
            const QByteArray bits(reinterpret_cast<const char *>(image.image.constBits()),
                                  image.image.sizeInBytes());
            lines.append(
                QStringLiteral("image %1 %2 %3 %4x%5 %6 %7")
                    .arg(image.name, box(image.box))
                    .arg(int(image.image.format()))
                    .arg(image.image.width())
                    .arg(image.image.height())
                    .arg(image.image.dotsPerMeterX())
                    .arg(QString::fromLatin1(
                        QCryptographicHash::hash(bits, QCryptographicHash::Sha1).toHex())));
        }
        for (const printing::PreparedLine &line : band.lines) {
            lines.append(QStringLiteral("line %1 %2 %3 %4 %5")
                             .arg(exact(line.line.x1()), exact(line.line.y1()),
                                  exact(line.line.x2()), exact(line.line.y2()), exact(line.width)));
        }
        for (const QRectF &frame : band.frames)
            lines.append(QStringLiteral("frame ") + box(frame));
    }
    return lines;
}

// The page drawn on a small picture of the paper.
QImage picture(const PreparedPage &page)
{
    QImage image(420, 594, QImage::Format_ARGB32_Premultiplied);
    image.setDotsPerMeterX(2000);
    image.setDotsPerMeterY(2000);
    image.fill(Qt::white);
    QPainter painter(&image);
    PreparedReport::paintPage(painter, page);
    return image;
}

// The company row with its logo, a picture each page prints in its header.
std::unique_ptr<store::MemTable> company()
{
    QImage logo(40, 20, QImage::Format_ARGB32);
    logo.fill(Qt::transparent);
    QPainter painter(&logo);
    painter.fillRect(QRect(5, 5, 30, 10), Qt::red);
    painter.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    logo.save(&buffer, "PNG");
    return testing::memRows({{QStringLiteral("Logomarca"), store::FieldType::Blob, 0, false, {}}},
                            {{png}});
}

// The sales report with the company's logo in its page header, and a frame around it.
void layOut(BandedReport &report, store::Dataset *sales, store::Dataset *company)
{
    testing::layOut(report, sales);
    printing::Band *header = report.band(QStringLiteral("header"));
    header->image(QStringLiteral("logo"), {0, 5, 20, 5}, company, QStringLiteral("Logomarca"));
    header->frame(QStringLiteral("box"), {0, 0, 190, 10});
}

} // namespace

class tst_ReportPreview : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pagesReadBackAsLaidOut_data();
    void pagesReadBackAsLaidOut();
    void previewOfManyPagesGoesToTheLast();
    void printedFromTheSpoolAsDirectly();
    void failuresShowTheirMessage_data();
    void failuresShowTheirMessage();
    void movesThroughThePages_data();
    void movesThroughThePages();
    void zoomChoices_data();
    void zoomChoices();
    void savedPdfIsThePrintedPdf();
    void firstPageShownWhileLaidOut();
    void cancelKeepsThePagesThere();
};

void tst_ReportPreview::pagesReadBackAsLaidOut_data()
{
    QTest::addColumn<int>("rows");
    QTest::newRow("one page") << 20;
    QTest::newRow("groups across three pages") << 110;
    QTest::newRow("no rows") << 0;
    QTest::newRow("hundreds of pages") << 12000;
}

// The spool gives back each page the report laid out, to the last bit of every position and
// pixel of the logo, whether the pages were kept or laid out while spooled.
void tst_ReportPreview::pagesReadBackAsLaidOut()
{
    QFETCH(int, rows);
    auto data = testing::sales(rows);
    auto logo = company();
    BandedReport report;
    layOut(report, data.get(), logo.get());
    const PreparedReport kept = report.prepare(today);
    QVERIFY(kept.status.ok());

    PageSpool whileDrawn;
    QVERIFY(whileDrawn.write(report.prepare(today, printing::Pages::WhileDrawn)).ok());
    PageSpool fromKept;
    QVERIFY(fromKept.write(kept).ok());
    QCOMPARE(whileDrawn.pageCount(), kept.pages.size());
    QCOMPARE(fromKept.pageCount(), kept.pages.size());
    for (int page = 0; page < kept.pages.size(); ++page) {
        const QStringList expected = drawing(kept.pages.at(page));
        QCOMPARE(drawing(whileDrawn.page(page)), expected);
        QCOMPARE(drawing(fromKept.page(page)), expected);
    }
    // Read again out of order, the last page draws the same pixels as the page laid out.
    const int last = int(kept.pages.size()) - 1;
    QCOMPARE(picture(whileDrawn.page(last)), picture(kept.pages.at(last)));
    QCOMPARE(drawing(whileDrawn.page(0)), drawing(kept.pages.first()));
    QVERIFY(whileDrawn.status().ok());
}

// A report of hundreds of pages is previewed from its spool: the view goes a page at a time,
// to the last page and back, and draws the first page again as it drew it.
void tst_ReportPreview::previewOfManyPagesGoesToTheLast()
{
    auto data = testing::sales(12000);
    auto logo = company();
    BandedReport report;
    layOut(report, data.get(), logo.get());
    ReportPreview preview(report.prepare(today, printing::Pages::WhileDrawn));
    QVERIFY(preview.status().ok());
    const int last = preview.pages().pageCount() - 1;
    QVERIFY2(last > 200, qPrintable(QString::number(last)));
    QCOMPARE(preview.report().pages.size(), last + 1);

    printing::PageView *view = preview.view();
    preview.show();
    QVERIFY(QTest::qWaitForWindowExposed(&preview));
    QCOMPARE(view->pageCount(), last + 1);
    QCOMPARE(view->currentPage(), 0);
    const QImage first = view->viewport()->grab().toImage();

    QTest::keyClick(view, Qt::Key_PageDown);
    QCOMPARE(view->currentPage(), 1);
    QTest::keyClick(view, Qt::Key_Down);
    QCOMPARE(view->currentPage(), 2);
    QScrollBar *bar = view->verticalScrollBar();
    bar->setValue(bar->maximum());
    QCOMPARE(view->currentPage(), last);
    QVERIFY(view->viewport()->grab().toImage() != first);
    view->zoomIn();
    view->zoomIn();
    QCOMPARE(view->currentPage(), last);
    view->fitInView();
    QCOMPARE(view->currentPage(), last);
    QCOMPARE(bar->value(), bar->maximum());

    view->setCurrentPage(0);
    QCOMPARE(view->currentPage(), 0);
    QCOMPARE(view->viewport()->grab().toImage(), first);
    view->setCurrentPage(last);
    QCOMPARE(view->currentPage(), last);
}

// Printing from the preview to a PDF file reads the pages back from the spool and writes the
// same document, byte for byte, as the pages laid out saved directly.
void tst_ReportPreview::printedFromTheSpoolAsDirectly()
{
    auto data = testing::sales(110);
    auto logo = company();
    BandedReport report;
    layOut(report, data.get(), logo.get());
    const PreparedReport kept = report.prepare(today);
    QTemporaryDir dir;
    const QString direct = dir.filePath(QStringLiteral("direct.pdf"));
    const QString spooled = dir.filePath(QStringLiteral("spooled.pdf"));
    QVERIFY(kept.savePdf(direct).ok());

    prompt::ScriptedService prompts;
    prompts.onDialog([&spooled](QObject *dialog) -> int {
        auto *print = qobject_cast<QPrintDialog *>(dialog);
        if (!print)
            return QDialog::Rejected;
        print->printer()->setOutputFormat(QPrinter::PdfFormat);
        print->printer()->setOutputFileName(spooled);
        return QDialog::Accepted;
    });
    ReportPreview preview(report.prepare(today, printing::Pages::WhileDrawn));
    preview.printReport();
    VERIFY_NO_MESSAGES(prompts);
    QCOMPARE(prompts.dialogsShown().size(), 1);
    const QByteArray printed = testing::pdfWithoutDate(spooled);
    QVERIFY(printed.startsWith("%PDF"));
    QCOMPARE(printed, testing::pdfWithoutDate(direct));
    QVERIFY(testing::pdfText(spooled).contains(QStringLiteral("RELATÓRIO DE VENDAS")));
}

void tst_ReportPreview::failuresShowTheirMessage_data()
{
    QTest::addColumn<bool>("readFails");
    QTest::addColumn<QString>("temporaryFolder");
    QTest::addColumn<QString>("message");
    QTest::newRow("a read fails while laid out") << true << QString() << "conexão perdida";
    // A file where the temporary folder should be: nothing can be written there, even by root.
    QTest::newRow("temporary folder unusable")
        << false << QStringLiteral("notafolder")
        << "Não foi possível gravar as páginas do relatório em ";
}

// A report that cannot be laid out whole or spooled is not shown: the user reads why.
void tst_ReportPreview::failuresShowTheirMessage()
{
    QFETCH(bool, readFails);
    QFETCH(QString, temporaryFolder);
    QFETCH(QString, message);
    auto data = testing::sales(110);
    BandedReport report;
    testing::layOut(report, data.get());
    if (readFails) {
        report.band(QStringLiteral("detail"))->setBeforePrint([&data](BandPrint &) {
            if (data->currentRow() == 80)
                store::noteStoreFailure(QStringLiteral("conexão perdida"));
        });
    }
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("notafolder")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    const QByteArray savedFolder = qgetenv("TMPDIR");
    const auto restore = qScopeGuard([&savedFolder] { qputenv("TMPDIR", savedFolder); });
    if (!temporaryFolder.isEmpty())
        qputenv("TMPDIR", dir.filePath(temporaryFolder).toUtf8());

    prompt::ScriptedService prompts;
    // The preview shows at once and lays its pages out: a read that fails closes it.
    int result = -1;
    prompts.onDialog([&result](QObject *dialog) {
        result = qobject_cast<ReportPreview *>(dialog)->exec();
        return result;
    });
    printing::showPreview(report.prepare(today, printing::Pages::WhileDrawn));
    QCOMPARE(prompts.dialogsShown().size(), 1);
    QCOMPARE(result, int(QDialog::Rejected));
    QCOMPARE(prompts.messages().size(), 1);
    QVERIFY2(prompts.messages().first().text.startsWith(message),
             qPrintable(prompts.messages().first().text));
}

namespace {

// A report of many pages laid out while previewed.
struct LongReport
{
    explicit LongReport(int rows = 12000) : data(testing::sales(rows)), logo(company())
    {
        ::layOut(report, data.get(), logo.get());
    }
    PreparedReport whileDrawn() const { return report.prepare(today, printing::Pages::WhileDrawn); }

    std::unique_ptr<store::MemTable> data;
    std::unique_ptr<store::MemTable> logo;
    BandedReport report;
};

template<typename T>
T *child(const QObject &parent, const char *name)
{
    return parent.findChild<T *>(QLatin1String(name));
}

// Waits for the preview to lay its pages out.
bool laidOut(const ReportPreview &preview)
{
    return QTest::qWaitFor([&preview] { return !preview.isLayingOut() && preview.isComplete(); },
                           60000);
}

} // namespace

void tst_ReportPreview::movesThroughThePages_data()
{
    QTest::addColumn<QString>("action"); // a key, with "ctrl+", or "button:" and its name, or
                                         // "type:" and a page number
    QTest::addColumn<int>("from");       // the page shown before, from 1
    QTest::addColumn<int>("expected");   // from 1; 0: the last

    QTest::newRow("Page Down") << "PgDown" << 1 << 2;
    QTest::newRow("Page Up") << "PgUp" << 5 << 4;
    QTest::newRow("Page Up on the first page") << "PgUp" << 1 << 1;
    QTest::newRow("End") << "End" << 3 << 0;
    QTest::newRow("Home") << "Home" << 7 << 1;
    QTest::newRow("Ctrl+End") << "ctrl+End" << 1 << 0;
    QTest::newRow("Ctrl+Home") << "ctrl+Home" << 9 << 1;
    QTest::newRow("Página seguinte") << "button:btProxima" << 3 << 4;
    QTest::newRow("Página anterior") << "button:btAnterior" << 3 << 2;
    QTest::newRow("Última") << "button:btUltima" << 1 << 0;
    QTest::newRow("Primeira") << "button:btPrimeira" << 12 << 1;
    QTest::newRow("Próxima on the last page") << "button:btProxima" << 0 << 0;
    QTest::newRow("page typed") << "type:150" << 1 << 150;
}

// The page count, and the moves a document viewer offers, on a report of hundreds of pages.
void tst_ReportPreview::movesThroughThePages()
{
    QFETCH(QString, action);
    QFETCH(int, from);
    QFETCH(int, expected);
    LongReport long_;
    ReportPreview preview(long_.whileDrawn());
    preview.show();
    QVERIFY(QTest::qWaitForWindowExposed(&preview));
    QVERIFY(laidOut(preview));
    printing::PageView *view = preview.view();
    const int count = view->pageCount();
    QVERIFY2(count > 200, qPrintable(QString::number(count)));
    QCOMPARE(preview.pageText(), QStringLiteral("Página 1 de %1").arg(count));

    view->setCurrentPage(from == 0 ? count - 1 : from - 1);
    view->setFocus();
    if (action.startsWith(QLatin1String("button:"))) {
        child<QPushButton>(preview, qPrintable(action.mid(7)))->click();
    } else if (action.startsWith(QLatin1String("type:"))) {
        QSpinBox *page = child<QSpinBox>(preview, "edPagina");
        page->selectAll();
        QTest::keyClicks(page, action.mid(5));
        QTest::keyClick(page, Qt::Key_Return);
    } else {
        const bool ctrl = action.startsWith(QLatin1String("ctrl+"));
        const QString key = ctrl ? action.mid(5) : action;
        const Qt::Key code = key == QLatin1String("PgDown") ? Qt::Key_PageDown
                             : key == QLatin1String("PgUp") ? Qt::Key_PageUp
                             : key == QLatin1String("End")  ? Qt::Key_End
                                                            : Qt::Key_Home;
        QTest::keyClick(view, code, ctrl ? Qt::ControlModifier : Qt::NoModifier);
    }
    const int page = expected == 0 ? count : expected;
    QCOMPARE(view->currentPage(), page - 1);
    QCOMPARE(preview.pageText(), QStringLiteral("Página %1 de %2").arg(page).arg(count));
    QCOMPARE(child<QLabel>(preview, "lbPagina")->text(), preview.pageText());
    QCOMPARE(child<QSpinBox>(preview, "edPagina")->value(), page);
}

void tst_ReportPreview::zoomChoices_data()
{
    QTest::addColumn<QString>("choice"); // an entry of the list, or a percentage typed in
    QTest::addColumn<bool>("typed");
    QTest::addColumn<QString>("fits");    // "page", "width", or empty for a percentage
    QTest::addColumn<double>("percent"); // of the paper's own size on screen

    QTest::newRow("whole page") << "Página inteira" << false << "page" << 0.0;
    QTest::newRow("page width") << "Largura da página" << false << "width" << 0.0;
    QTest::newRow("50%") << "50%" << false << "" << 50.0;
    QTest::newRow("100%: the paper's size") << "100%" << false << "" << 100.0;
    QTest::newRow("400%") << "400%" << false << "" << 400.0;
    QTest::newRow("a percentage typed") << "137" << true << "" << 137.0;
}

// The zoom list fits the page or its width in the view, or shows the paper at a share of its
// own size; the page shown stays the one in sight.
void tst_ReportPreview::zoomChoices()
{
    QFETCH(QString, choice);
    QFETCH(bool, typed);
    QFETCH(QString, fits);
    QFETCH(double, percent);
    LongReport long_(500);
    ReportPreview preview(long_.whileDrawn());
    preview.show();
    QVERIFY(laidOut(preview));
    printing::PageView *view = preview.view();
    view->setCurrentPage(3);
    // From another zoom than any of the choices.
    view->setZoomPercent(230);
    QComboBox *zoom = child<QComboBox>(preview, "cbZoom");
    if (typed) {
        zoom->lineEdit()->selectAll();
        QTest::keyClicks(zoom->lineEdit(), choice);
        QTest::keyClick(zoom->lineEdit(), Qt::Key_Return);
    } else {
        const int index = zoom->findText(choice);
        QVERIFY(index >= 0);
        zoom->setCurrentIndex(index);
        Q_EMIT zoom->activated(index);
    }
    // The paper's width on screen: A4 portrait, 210 mm.
    const double paperInches = 210 / 25.4;
    const double shown = paperInches * 1200 * view->scale();
    const QSize room = view->viewport()->size();
    if (fits == QLatin1String("page")) {
        QVERIFY2(shown * 297 / 210 <= room.height(), qPrintable(QString::number(shown)));
        QVERIFY(shown * 297 / 210 > room.height() * 0.8);
    } else if (fits == QLatin1String("width")) {
        QVERIFY2(shown <= room.width() && shown > room.width() * 0.85,
                 qPrintable(QStringLiteral("%1 of %2").arg(shown).arg(room.width())));
        QCOMPARE(view->horizontalScrollBar()->maximum(), view->horizontalScrollBar()->minimum());
    } else {
        QVERIFY2(qAbs(shown - paperInches * view->logicalDpiX() * percent / 100) < 1,
                 qPrintable(QString::number(shown)));
        QCOMPARE(qRound(view->zoomPercent()), qRound(percent));
    }
    QCOMPARE(view->currentPage(), 3);
}

// "Salvar PDF" writes, in the folder the dialog proposes, the very bytes that printing to a PDF
// file writes.
void tst_ReportPreview::savedPdfIsThePrintedPdf()
{
    LongReport long_(2000);
    QTemporaryDir dir;
    const QString printed = dir.filePath(QStringLiteral("impresso.pdf"));
    const QString saved = dir.filePath(QStringLiteral("salvo.pdf"));
    prompt::ScriptedService prompts;
    prompts.onDialog([&printed](QObject *dialog) -> int {
        auto *print = qobject_cast<QPrintDialog *>(dialog);
        if (!print)
            return QDialog::Rejected;
        print->printer()->setOutputFormat(QPrinter::PdfFormat);
        print->printer()->setOutputFileName(printed);
        return QDialog::Accepted;
    });
    ReportPreview preview(long_.whileDrawn());
    preview.show();
    QVERIFY(laidOut(preview));
    preview.printReport();
    prompts.answerFile(saved);
    child<QPushButton>(preview, "btSalvarPdf")->click();
    QCOMPARE(prompts.texts(), QStringList{"<save file>"});
    QVERIFY(prompts.proposedFiles().first().endsWith(QStringLiteral("/Vendas.pdf")));
    const QByteArray bytes = testing::pdfWithoutDate(saved);
    QVERIFY(bytes.startsWith("%PDF"));
    QCOMPARE(bytes, testing::pdfWithoutDate(printed));
    const QString text = testing::pdfText(saved);
    QVERIFY(text.contains(QStringLiteral("Página: %1").arg(preview.pages().pageCount())));
}

// Page 1 is on screen, and the count grows, while the later pages are still laid out; the user
// moves among the pages already there.
void tst_ReportPreview::firstPageShownWhileLaidOut()
{
    LongReport long_;
    const int total = int(long_.report.prepare(today).pages.size());
    ReportPreview preview(long_.whileDrawn());
    // Short turns, so that the count grows in several steps however fast the machine is.
    preview.setLayoutSlice(1);
    QList<int> counts;
    bool firstShown = false;
    bool movedAhead = false;
    QString firstText;
    connect(&preview, &ReportPreview::pagesLaidOut, this, [&](int count) {
        if (!preview.isLayingOut())
            return;
        printing::PageView *view = preview.view();
        if (counts.isEmpty()) {
            firstText = preview.pageText();
            // The paper of page 1 in the middle of the view, drawn already.
            const QImage shown = view->viewport()->grab().toImage();
            firstShown = shown.pixelColor(shown.rect().center()) == QColor(Qt::white) &&
                         !child<QPushButton>(preview, "btImprimir")->isEnabled();
        } else if (!movedAhead && count > 20) {
            QTest::keyClick(view, Qt::Key_End);
            movedAhead = view->currentPage() == count - 1 &&
                         preview.pageText() ==
                             QStringLiteral("Página %1 de %1…").arg(count);
        }
        counts.append(count);
    });
    preview.show();
    QVERIFY(laidOut(preview));
    QCOMPARE(firstText, QStringLiteral("Página 1 de 1…"));
    QVERIFY(firstShown);
    QVERIFY2(counts.size() > 2, qPrintable(QString::number(counts.size())));
    QCOMPARE(counts.first(), 1);
    QVERIFY(std::is_sorted(counts.begin(), counts.end()));
    QVERIFY(movedAhead);
    QCOMPARE(preview.view()->pageCount(), total);
    QVERIFY(preview.status().ok());
    QVERIFY(child<QPushButton>(preview, "btImprimir")->isEnabled());
    QVERIFY(!child<QPushButton>(preview, "btCancelar")->isVisible());
    QCOMPARE(preview.pageText(),
             QStringLiteral("Página %1 de %2").arg(preview.view()->currentPage() + 1).arg(total));
}

// Cancelling stops the layout after the page under way: the pages there stay to be read, and an
// incomplete report is neither printed nor saved.
void tst_ReportPreview::cancelKeepsThePagesThere()
{
    LongReport long_;
    const int total = int(long_.report.prepare(today).pages.size());
    ReportPreview preview(long_.whileDrawn());
    int cancelledAt = 0;
    connect(&preview, &ReportPreview::pagesLaidOut, this, [&](int count) {
        if (preview.isLayingOut() && cancelledAt == 0 && count >= 3) {
            cancelledAt = count;
            child<QPushButton>(preview, "btCancelar")->click();
        }
    });
    prompt::ScriptedService prompts;
    preview.show();
    QVERIFY(QTest::qWaitFor([&preview] { return preview.wasCancelled() &&
                                                !preview.isLayingOut(); }, 60000));
    const int count = preview.view()->pageCount();
    QVERIFY2(count >= cancelledAt && count <= cancelledAt + 1,
             qPrintable(QStringLiteral("%1 %2").arg(count).arg(cancelledAt)));
    QVERIFY(count < total);
    QVERIFY(!preview.isComplete());
    QCOMPARE(preview.pageText(),
             QStringLiteral("Página 1 de %1 (paginação interrompida)").arg(count));
    QTest::keyClick(preview.view(), Qt::Key_End);
    QCOMPARE(preview.view()->currentPage(), count - 1);
    QVERIFY(!child<QPushButton>(preview, "btImprimir")->isEnabled());
    QVERIFY(!child<QPushButton>(preview, "btSalvarPdf")->isEnabled());
    preview.printReport();
    preview.savePdf();
    QVERIFY(prompts.dialogsShown().isEmpty());
    QCOMPARE(prompts.messages().size(), 2);
    QCOMPARE(prompts.texts().first(), QStringLiteral("A paginação foi interrompida: o relatório "
                                                     "está incompleto e não pode ser impresso."));
}

QTEST_MAIN(tst_ReportPreview)
#include "tst_reportpreview.moc"
