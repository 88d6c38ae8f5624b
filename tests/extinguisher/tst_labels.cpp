/*
 * Tests the printing and scanning of extinguisher labels: parsing the code a label carries,
 * building label records from a seeded database, laying them out on sheet stocks or as ZPL, and
 * reading them back into the registry and seal-consultation screens. seed() fills each backend's
 * database with the same rows, so the expected codes and seal numbers below follow from its order.
 * The PDF test turns pages into pictures with pdftoppm and reads each label's QR code with
 * zbarimg, so both tools must be on the path. Screen tests open a window through Shown, script its
 * prompts, and then check the rows, focus and files it leaves behind.
 */
#include "common/noprompts.h"
#include "common/sampletables.h"
#include "common/testdatabase.h"
#include "extinguisher/cadequipamentos.h"
#include "extinguisher/consultaextintores.h"
#include "extinguisher/equipdiversos.h"
#include "printing/etiquetas.h"
#include "extinguisher/labelcodes.h"
#include "printing/labels.h"
#include "printing/reportpreview.h"
#include "shell/session.h"
#include "store/prompt.h"
#include "ui/clientchooser.h"
#include "ui/datasetgrid.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using extinguisher::ExtinguisherKey;
using extinguisher::ScannedCode;
using printing::LabelModel;
using testing::addRow;

// QFETCH and QTest::addColumn need these types registered with the meta-type system, or the data
// columns will not compile.
Q_DECLARE_METATYPE(extinguisher::ScannedCode)
Q_DECLARE_METATYPE(printing::LabelModel)

namespace {

// Longer than any label line, so labelTexts can check that the client's name is cut rather than
// overflowing.
const QString longName = QStringLiteral("ALFA COMÉRCIO DE PRODUTOS ALIMENTÍCIOS E BEBIDAS LTDA");

// Client 10 has seven extinguishers in two buildings; client 20 one; client 30 belongs to
// company 2; one loose cylinder.
bool seed()
{
    // Each addRow is chained with && so a failed insert stops the rest, and seed() returns false,
    // which the tests check with QVERIFY.
    bool ok = addRow("Filial.DB", {{"Filial", 1},
                                   {"Nome", "EXTINTORES SUL COMERCIO E SERVICOS LTDA"},
                                   {"Fantasia2", "EXT SUL"}}) &&
              addRow("EXTIPO.db", {{"Cod_Tipo", "PQS4"}, {"Abrev", "PQS 4KG"}}) &&
              addRow("EXTIPO.db", {{"Cod_Tipo", "CO26"}, {"Abrev", "CO2 6KG"}}) &&
              addRow("EXPREDIO.db", {{"Cod_Predio", 1}, {"Descricao", "Bloco A"}}) &&
              addRow("EXPREDIO.db", {{"Cod_Predio", 2}, {"Descricao", "Bloco B"}});
    // Client 30 is in company 2, while init() selects company 1; the seal consultation still lists
    // it.
    const QList<std::tuple<int, int, QString, bool>> clients = {
        {1, 10, longName, true}, {1, 20, "BETA INDÚSTRIA", true}, {2, 30, "GAMA", true}};
    for (const auto &[filial, code, name, active] : clients) {
        // ok is tested first, so after a failed insert no further rows are added.
        ok = ok && addRow("CLIFOR.DB", {{"Filial", filial},
                                        {"Cod_Clifor", code},
                                        {"Sistema", "0"},
                                        {"Nome", name},
                                        {"Ativo", active}});
    }
    // Columns are client, building, order number, type and cylinder. The blank type and blank
    // cylinder rows, and the order numbers "12345" and "007", exercise empty fields, the longest
    // order number and leading zeros.
    const QList<std::tuple<int, int, QString, QString, QString>> equipment = {
        {10, 1, "1", "PQS4", "C-100"},   {10, 1, "2", "CO26", "C-200"},
        {10, 1, "3", "PQS4", ""},        {10, 1, "4", "", "C-400"},
        {10, 2, "1", "PQS4", "C-500"},   {10, 2, "12345", "CO26", "CIL1234567"},
        {10, 2, "007", "PQS4", "C-700"}, {20, 1, "1", "PQS4", "B-1"},
        {30, 1, "1", "PQS4", "G-1"}};
    // Seal numbers are assigned in list order starting at 1001, so client 10's building 2 order
    // "1" (fifth row) gets 1005 and client 30's row (ninth) gets 1009, as the seal consultation
    // test expects.
    int seal = 1000;
    for (const auto &[client, building, order, type, cylinder] : equipment) {
        ok = ok && addRow("EXEQUIP.DB", {{"Cod_CliFor", client},
                                         {"Cod_Predio", building},
                                         {"Num_Ordem", order},
                                         {"Cod_Tipo", type},
                                         {"Cilindro", cylinder},
                                         {"Inmetro", QString::number(++seal)}});
    }
    // The one loose cylinder, code 1, whose label is expected to read "DIV:1".
    ok = ok && addRow("ExDivers.db", {{"Codigo", 1},
                                      {"Cliente", "JOÃO DA SILVA"},
                                      {"Cidade", "Canoas"},
                                      {"Tipo", "CO26"},
                                      {"Cilindro", "D-1"}});
    return ok;
}

// Client 10's codes in key order (building, then order number as text).
const QStringList client10Codes = {"EXT:10:1:1",   "EXT:10:1:2", "EXT:10:1:3",    "EXT:10:1:4",
                                   "EXT:10:2:007", "EXT:10:2:1", "EXT:10:2:12345"};

// Reduces label records to their codes, so a whole list can be compared with QCOMPARE in order.
QStringList codesOf(const QList<printing::LabelRecord> &labels)
{
    QStringList codes;
    for (const printing::LabelRecord &label : labels)
        codes.append(label.code);
    return codes;
}

// The QR codes a real decoder finds in a picture, one per line.
QStringList decode(const QImage &image, const QString &folder)
{
    // The picture is saved to a file because zbarimg reads images from disk; the same file is
    // overwritten on each call.
    const QString path = QDir(folder).filePath(QStringLiteral("decode.png"));
    // The error strings returned here and below never equal a real list of codes, so the QCOMPARE
    // that follows fails and shows why.
    if (!image.save(path))
        return {QStringLiteral("<unsaved>")};
    QProcess zbar;
    // All symbologies are switched off and only QR codes are switched back on, so barcode-like
    // text on the label is not read as a code; --raw prints just the data, one line per code.
    zbar.start(QStringLiteral("zbarimg"),
               {QStringLiteral("--raw"), QStringLiteral("-q"), QStringLiteral("--set"),
                QStringLiteral("*.enable=0"), QStringLiteral("--set"),
                QStringLiteral("qrcode.enable=1"), path});
    // Waits up to 60 seconds for the decoder.
    if (!zbar.waitForFinished(60000))
        return {QStringLiteral("<zbarimg hung>")};
    QStringList codes = QString::fromUtf8(zbar.readAllStandardOutput()).split(QLatin1Char('\n'));
    // Drops the empty line after the last newline, so a label with no code decodes to an empty
    // list instead of one blank entry.
    codes.removeAll(QString());
    return codes;
}

// The pages of a PDF as pictures, at the given resolution.
QList<QImage> render(const QString &pdf, int dpi, const QString &folder)
{
    // pdftoppm writes one PNG per page, named from this prefix.
    const QString prefix = QDir(folder).filePath(QStringLiteral("page"));
    QProcess pdftoppm;
    pdftoppm.start(QStringLiteral("pdftoppm"),
                   {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-gray"),
                    QStringLiteral("-png"), pdf, prefix});
    // On failure or timeout the page list is empty, so the page-count comparison in pdfDecodes
    // fails.
    if (!pdftoppm.waitForFinished(120000) || pdftoppm.exitCode() != 0)
        return {};
    QList<QImage> pages;
    // Only the page files are picked up, sorted by name, so decode.png in the same folder is never
    // taken for a page.
    QStringList files =
        QDir(folder).entryList({QStringLiteral("page*.png")}, QDir::Files, QDir::Name);
    for (const QString &file : files)
        pages.append(QImage(QDir(folder).filePath(file)));
    return pages;
}

// A label's place on the picture of its page.
QImage labelPicture(const QImage &page, const QRectF &millimetres, int dpi)
{
    // Pixels per millimetre: at 150 dpi, 150 / 25.4 ≈ 5.91, so a label 10 mm wide becomes 59
    // pixels after truncation to int.
    const double scale = dpi / 25.4;
    const QRect pixels(int(millimetres.left() * scale), int(millimetres.top() * scale),
                       int(millimetres.width() * scale), int(millimetres.height() * scale));
    return page.copy(pixels);
}

// The registry opened as the menu opens it.
template <class Screen> struct Shown
{
    // Shows the screen and waits until it is the active window; ready is false if activation times
    // out, and every test checks it before going on.
    Shown()
    {
        screen = new Screen;
        screen->show();
        QApplication::setActiveWindow(screen);
        ready = QTest::qWaitForWindowActive(screen);
    }
    // The QPointer is null if the screen was already deleted. Posted deferred deletes are flushed
    // so the window is gone before the next test opens its database.
    ~Shown()
    {
        if (screen)
            screen->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Lets tests reach the screen's widgets and data sets as registry->edEtiqueta.
    Screen *operator->() const { return screen; }

    // Declared before screen, so it exists before the screen is created and after the destructor
    // body closes it; tests read what the screen asked and showed from it.
    prompt::ScriptedService prompts;
    QPointer<Screen> screen;
    bool ready = false;
};

// A code typed as a USB scanner sends it: its characters, then Enter.
void scan(QLineEdit *field, const QString &code)
{
    // Focus is given first, as when the user clicks into the field before scanning.
    field->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(field, code);
    // Enter ends the scan; the screen acts on the field's text only then.
    QTest::keyClick(field, Qt::Key_Return);
}

// The codes of a ZPL file, in the order printed.
QStringList zplCodes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {QStringLiteral("<no file>")};
    QStringList codes;
    // A code is written as "^FDMA," then the text up to "^FS"; the 6 skipped characters are that
    // "^FDMA," prefix.
    for (const QByteArray &line : file.readAll().split('\n')) {
        const qsizetype at = line.indexOf("^FDMA,");
        if (at >= 0)
            codes.append(QString::fromUtf8(line.mid(at + 6, line.indexOf("^FS") - at - 6)));
    }
    return codes;
}

// The label dialog, when shown, saves its labels as a ZPL file.
void saveLabelsAsZpl(prompt::ScriptedService &prompts, const QString &path)
{
    // The path is queued as the answer to the next save-file question.
    prompts.answerFile(path);
    // The callback handles only the label dialog: it picks the ZPL model and presses the file
    // button, returning 1; any other dialog gets 0.
    prompts.onDialog([](QObject *dialog) {
        auto *labels = qobject_cast<printing::TfoEtiquetas *>(dialog);
        if (!labels)
            return 0;
        labels->setModel(LabelModel::Zpl);
        labels->btArquivoClick();
        return 1;
    });
}

// Builds "client/building/order" for the current row, or an empty string when the list is closed
// or has no current row; scanIntoRegistry compares it before and after a scan.
QString currentKey(store::Dataset &list)
{
    if (!list.isOpen() || list.currentRow() < 0)
        return {};
    return QStringLiteral("%1/%2/%3")
        .arg(list.field(QStringLiteral("Cod_CliFor")).asString(),
             list.field(QStringLiteral("Cod_Predio")).asString(),
             list.field(QStringLiteral("Num_Ordem")).asString());
}

} // namespace

// Each test that uses the database opens a fresh one for the backend in its data row and seeds it;
// screen tests also open a fresh window.
class TestLabels : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs before every test function, so each starts in company 1 regardless of what the previous
    // one changed.
    void init()
    {
        shell::session().FilialAtual = 1;
        shell::session().FilialAtualTexto = QStringLiteral("1");
    }

    // Codes
    void parseCode_data();
    // Checks parsing against expected values, then round-trips: a valid code rebuilt from its key
    // must parse back to the same value.
    void parseCode();

    // Labels of the register
    void clientLabels_data() { testing::addBackendRows(); }
    // Checks the three ways of gathering labels: a client's whole list or one building, chosen
    // keys, and loose cylinders.
    void clientLabels();
    void labelTexts_data() { testing::addBackendRows(); }
    // Lays out building 2 of client 10 on each sheet stock and checks the texts of its last label,
    // their boxes and fonts, and that the preview spool returns the same pages.
    void labelTexts();
    void positionOutsideTheSheet_data();
    void positionOutsideTheSheet();
    void pdfDecodes_data();
    // Renders each laid-out PDF and reads back every label position with a real QR decoder.
    void pdfDecodes();
    void zpl_data() { testing::addBackendRows(); }
    void zpl();
    // A client name containing ZPL command characters must come out escaped, not as commands.
    void zplTextsCannotCommand();
    void zplSettings_data();
    // Reads the label printer settings from the [Etiquetas] group of the configuration file, with
    // defaults and refusals.
    void zplSettings();

    // Printing from the screens
    void registryLabels_data();
    // Prints from the equipment registry for each label scope and reads the codes from the saved
    // ZPL file.
    void registryLabels();
    void looseLabelsFromTheirScreen_data() { testing::addBackendRows(); }
    void looseLabelsFromTheirScreen();

    // Scanning
    void scanIntoRegistry_data();
    // Scans a label into the registry and checks which row it lands on and what is shown.
    void scanIntoRegistry();
    void scanIntoSealConsultation_data();
    void scanIntoSealConsultation();
};

// An invalid row is compared against a default-constructed ScannedCode, so a failed parse must
// return the same state as an untouched value.
void TestLabels::parseCode_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<ScannedCode>("code");
    // Builds the expected value for an extinguisher code; loose and invalid values are built
    // below.
    const auto ext = [](qint64 client, int building, const QString &order) {
        ScannedCode code;
        code.kind = ScannedCode::Kind::Extinguisher;
        code.key = {client, building, order};
        return code;
    };
    ScannedCode loose;
    loose.kind = ScannedCode::Kind::Loose;
    loose.loose = 42;
    const ScannedCode invalid;
    QTest::newRow("extinguisher") << "EXT:10:2:12345" << ext(10, 2, "12345");
    QTest::newRow("order number as stored, zeros kept") << "EXT:10:2:007" << ext(10, 2, "007");
    QTest::newRow("building 0") << "EXT:7:0:1" << ext(7, 0, "1");
    // Leading blanks, lower case and a trailing CR/LF must be accepted, as scanners send them.
    QTest::newRow("blanks and lower case from a scanner") << "  ext:10:1:3\r\n" << ext(10, 1, "3");
    QTest::newRow("loose cylinder") << "DIV:42" << loose;
    // The upper limits are the largest signed 32-bit client (2147483647) and the largest signed
    // 16-bit building (32767); each value one past them, below, must be refused.
    QTest::newRow("largest client") << "EXT:2147483647:32767:1" << ext(2147483647, 32767, "1");
    QTest::newRow("client past 32 bits") << "EXT:2147483648:1:1" << invalid;
    QTest::newRow("building past 16 bits") << "EXT:1:32768:1" << invalid;
    // Order numbers are one to five characters; six is refused.
    QTest::newRow("order number of six characters") << "EXT:1:1:123456" << invalid;
    QTest::newRow("no order number") << "EXT:1:1:" << invalid;
    QTest::newRow("order number with a blank") << "EXT:1:1:1 2" << invalid;
    QTest::newRow("negative client") << "EXT:-1:1:1" << invalid;
    QTest::newRow("client with letters") << "EXT:1A:1:1" << invalid;
    QTest::newRow("a part too many") << "EXT:1:1:1:1" << invalid;
    QTest::newRow("a part too few") << "EXT:1:1" << invalid;
    QTest::newRow("loose with letters") << "DIV:4X" << invalid;
    QTest::newRow("loose with two numbers") << "DIV:4:5" << invalid;
    QTest::newRow("unknown prefix") << "OS:10:1:1" << invalid;
    // A bare seal number is not a label code, so it must be refused here.
    QTest::newRow("a seal number") << "000123456" << invalid;
    QTest::newRow("empty") << "" << invalid;
}

void TestLabels::parseCode()
{
    QFETCH(QString, text);
    QFETCH(ScannedCode, code);
    const ScannedCode parsed = extinguisher::parseLabelCode(text);
    // The kinds are compared as ints first so a failure prints which kind came out, before the
    // whole value is compared.
    QCOMPARE(int(parsed.kind), int(code.kind));
    QCOMPARE(parsed, code);
    // What is read back is what the label was made of.
    if (code.kind == ScannedCode::Kind::Extinguisher)
        QCOMPARE(extinguisher::parseLabelCode(extinguisher::extinguisherLabelCode(code.key)), code);
    if (code.kind == ScannedCode::Kind::Loose)
        QCOMPARE(extinguisher::parseLabelCode(extinguisher::looseLabelCode(code.loose)), code);
}

void TestLabels::clientLabels()
{
    QFETCH(QString, backend);
    TEST_DATABASE(tdb, backend);
    QVERIFY(seed());
    QList<printing::LabelRecord> labels;
    // A building of -1 takes all of the client's buildings; the codes come in the order of
    // client10Codes.
    QVERIFY(extinguisher::clientLabels(10, -1, labels).ok());
    QCOMPARE(codesOf(labels), client10Codes);
    QVERIFY(extinguisher::clientLabels(10, 2, labels).ok());
    // Building 2 is everything from the fifth code on.
    QCOMPARE(codesOf(labels), client10Codes.mid(4));
    // An unknown client is not an error: the call succeeds with an empty list.
    QVERIFY(extinguisher::clientLabels(99, -1, labels).ok());
    QVERIFY(labels.isEmpty());

    // Chosen extinguishers of two clients, in key order; an unknown key is left out.
    const QList<ExtinguisherKey> keys = {{20, 1, "1"}, {10, 2, "007"}, {10, 1, "9"}, {10, 1, "1"}};
    QVERIFY(extinguisher::extinguisherLabels(keys, labels).ok());
    QCOMPARE(codesOf(labels), QStringList({"EXT:10:1:1", "EXT:10:2:007", "EXT:20:1:1"}));

    // Only code 1 exists among the loose codes asked for, so a single label comes back; its type
    // comes from the EXTIPO abbreviation of "CO26".
    QVERIFY(extinguisher::looseLabels({1, 5}, labels).ok());
    QCOMPARE(labels.size(), 1);
    QCOMPARE(labels.first().code, QStringLiteral("DIV:1"));
    QCOMPARE(labels.first().client, QStringLiteral("JOÃO DA SILVA"));
    QCOMPARE(labels.first().caption, QStringLiteral("Material Nº 1"));
    QCOMPARE(labels.first().type, QStringLiteral("CO2 6KG"));
}

void TestLabels::labelTexts()
{
    QFETCH(QString, backend);
    TEST_DATABASE(tdb, backend);
    QVERIFY(seed());
    QList<printing::LabelRecord> labels;
    QVERIFY(extinguisher::clientLabels(10, 2, labels).ok());
    // Sheet65 is the smallest stock; the other two must show every text other than the client name
    // in full.
    for (const LabelModel model : {LabelModel::Sheet21, LabelModel::Sheet14, LabelModel::Sheet65}) {
        printing::PreparedReport report;
        // Position 1 starts at the first label of a fresh sheet.
        QVERIFY(printing::layOutLabels(labels, model, 1, report).ok());
        const QList<const printing::PreparedBand *> bands =
            report.bandsNamed(printing::LabelElement::band);
        QCOMPARE(bands.size(), labels.size());
        // Key order puts "12345" last in building 2, since order numbers compare as text.
        const printing::PreparedBand &last = *bands.last(); // order 12345
        using namespace printing::LabelElement;
        QCOMPARE(last.text(company), QStringLiteral("EXT SUL"));
        QCOMPARE(last.text(building), QStringLiteral("Bloco B"));
        QCOMPARE(last.text(order), QStringLiteral("Nº Ordem: 12345"));
        QCOMPARE(last.text(type), QStringLiteral("CO2 6KG"));
        // The client's name is cut to the label, never run into the next one.
        const QString name = last.text(client);
        // The cut name must be a prefix of the full name, of at least 8 characters, and shorter
        // than it.
        QVERIFY2(name.size() >= 8 && longName.startsWith(name) && name.size() < longName.size(),
                 qPrintable(name));
        for (const printing::PreparedText &text : last.texts) {
            QVERIFY2(last.box.contains(text.box), qPrintable(text.name));
            QVERIFY2(text.font.points >= 5, qPrintable(text.name));
            // The cylinder text is built from the "Cilindro: " caption and the cylinder number;
            // other texts are compared with themselves, so only their presence and fit are
            // checked.
            const QString wanted =
                text.name == cylinder ? QStringLiteral("Cilindro: CIL1234567") : text.text;
            // What is not the name fits whole on every stock but the smallest.
            if (model != LabelModel::Sheet65 && text.name != client)
                QCOMPARE(text.text, wanted);
        }
        // The code stays within the label, beside the texts.
        QVERIFY(!last.fills.isEmpty());
        // The code's dark squares are fills, and each must lie inside the label box.
        for (const QRectF &square : last.fills)
            QVERIFY(last.box.contains(square));
        // The preview keeps its pages in a spool: the codes come back from it whole.
        printing::ReportPreview preview(report);
        QVERIFY(preview.status().ok());
        // The report is read back from the preview's spool, so this checks that pages, fills and
        // text counts survive being stored there.
        const printing::PreparedReport shown = preview.report();
        QCOMPARE(shown.pages.size(), report.pages.size());
        QCOMPARE(shown.bandsNamed(band).last()->fills, last.fills);
        QCOMPARE(shown.bandsNamed(band).last()->texts.size(), last.texts.size());
    }
}

void TestLabels::positionOutsideTheSheet_data()
{
    QTest::addColumn<LabelModel>("model");
    QTest::addColumn<int>("position");
    QTest::addColumn<bool>("accepted");
    // Positions are 1-based: 1 up to the number of labels on the stock are accepted; 0, the count
    // plus one, and any position on the roll stock are refused.
    QTest::newRow("21: first") << LabelModel::Sheet21 << 1 << true;
    QTest::newRow("21: last") << LabelModel::Sheet21 << 21 << true;
    QTest::newRow("21: past the sheet") << LabelModel::Sheet21 << 22 << false;
    QTest::newRow("14: past the sheet") << LabelModel::Sheet14 << 15 << false;
    QTest::newRow("65: last") << LabelModel::Sheet65 << 65 << true;
    QTest::newRow("65: zero") << LabelModel::Sheet65 << 0 << false;
    QTest::newRow("roll has no sheet") << LabelModel::Zpl << 1 << false;
}

void TestLabels::positionOutsideTheSheet()
{
    QFETCH(LabelModel, model);
    QFETCH(int, position);
    QFETCH(bool, accepted);
    printing::LabelRecord label;
    label.code = QStringLiteral("EXT:1:1:1");
    printing::PreparedReport report;
    // A refused layout must say which input was wrong: its message has to mention the starting
    // position.
    const store::Result laid = printing::layOutLabels({label}, model, position, report);
    QCOMPARE(laid.ok(), accepted);
    if (!accepted)
        QVERIFY(laid.message().contains(QStringLiteral("posição inicial")));
}

void TestLabels::pdfDecodes_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<LabelModel>("model");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("dpi");
    testing::forEachBackend([](const QString &backend) {
        // Each case also sets the starting position and the resolution the pages are rendered at;
        // the 65-label stock is read at 300 dpi because its labels are small.
        testing::backendRow(backend, "21 from the first position")
            << backend << LabelModel::Sheet21 << 1 << 150;
        testing::backendRow(backend, "21, a used sheet from position 20 on to a new one")
            << backend << LabelModel::Sheet21 << 20 << 150;
        testing::backendRow(backend, "14 from position 3")
            << backend << LabelModel::Sheet14 << 3 << 150;
        testing::backendRow(backend, "65 at 300 dpi") << backend << LabelModel::Sheet65 << 1 << 300;
        testing::backendRow(backend, "65, a used sheet from position 62")
            << backend << LabelModel::Sheet65 << 62 << 300;
    });
}

void TestLabels::pdfDecodes()
{
    QFETCH(QString, backend);
    QFETCH(LabelModel, model);
    QFETCH(int, position);
    QFETCH(int, dpi);
    TEST_DATABASE(tdb, backend);
    QVERIFY(seed());
    QList<printing::LabelRecord> labels;
    QVERIFY(extinguisher::clientLabels(10, -1, labels).ok());
    printing::PreparedReport report;
    QVERIFY(printing::layOutLabels(labels, model, position, report).ok());
    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("Etiquetas.pdf"));
    const store::Result saved = report.savePdf(pdf);
    QVERIFY2(saved.ok(), qPrintable(saved.message()));

    const QList<QImage> pages = render(pdf, dpi, folder.path());
    const printing::LabelSheet sheet = printing::labelSheet(model);
    // Ceiling of (positions skipped + labels) / labels per sheet: 7 labels from position 20 on a
    // 21-label sheet give (19 + 7 + 20) / 21 = 2 pages, the first holding only positions 20 and
    // 21.
    const int pageCount = (position - 1 + int(labels.size()) + sheet.count() - 1) / sheet.count();
    QCOMPARE(pages.size(), pageCount);

    // Every position of every sheet read: each code once, at its own position; the used
    // positions of a partly used sheet and those after the last label stay blank.
    for (int page = 0; page < pages.size(); ++page) {
        for (int at = 0; at < sheet.count(); ++at) {
            // Index of the label expected at this position, negative for skipped positions: on
            // page 2 (page 1) at position 1 (at 0) with start 20, 1 × 21 + 0 − 19 = 2, the third
            // code.
            const int label = page * sheet.count() + at - (position - 1);
            const QStringList wanted = label >= 0 && label < labels.size()
                                           ? QStringList{client10Codes.at(label)}
                                           : QStringList{};
            // Only the label's own area is read, so a code printed one position off is found in
            // the wrong picture and fails.
            const QImage picture = labelPicture(pages.at(page), sheet.labelBox(at), dpi);
            QCOMPARE(decode(picture, folder.path()), wanted);
            if (wanted.isEmpty()) {
                // Skipped and unused positions must be pure white, not just free of codes, so
                // stray texts or lines fail too.
                QImage white(picture.size(), picture.format());
                white.fill(Qt::white);
                QVERIFY2(
                    picture == white,
                    qPrintable(QStringLiteral("position %1 of page %2").arg(at + 1).arg(page + 1)));
            }
        }
    }
}

void TestLabels::zpl()
{
    QFETCH(QString, backend);
    TEST_DATABASE(tdb, backend);
    QVERIFY(seed());
    QList<printing::LabelRecord> labels;
    QVERIFY(extinguisher::clientLabels(10, -1, labels).ok());
    printing::ZplSettings settings;
    // A 60 × 40 mm label at 300 dpi is 60 / 25.4 × 300 ≈ 708.7 and 40 / 25.4 × 300 ≈ 472.4 dots,
    // which round to the 709 and 472 checked below.
    settings.width = 60;
    settings.height = 40;
    settings.dpi = 300;
    const QByteArray zpl = printing::zplLabels(labels, settings);
    // One format per extinguisher, each with its own code, at the label's size in dots.
    QCOMPARE(zpl.count("^XA"), labels.size());
    QCOMPARE(zpl.count("^XZ"), labels.size());
    for (const QString &code : client10Codes)
        QCOMPARE(zpl.count("^FDMA," + code.toUtf8() + "^FS"), 1);
    QVERIFY(zpl.contains("^PW709\n^LL472\n"));
    // ^CI28 selects UTF-8 in ZPL, which texts such as "Nº" need.
    QVERIFY(zpl.contains("^CI28"));
    QVERIFY(zpl.contains(QStringLiteral("Nº Ordem: 12345").toUtf8()));
    QVERIFY(zpl.contains("Bloco B"));
}

void TestLabels::zplTextsCannotCommand()
{
    printing::LabelRecord label;
    label.code = QStringLiteral("EXT:1:1:1");
    // The name holds ^XZ, which would end the format, ~JA, which would cancel jobs, and _, the
    // escape character itself.
    label.client = QStringLiteral("A^XZ~JA_B");
    const QByteArray zpl = printing::zplLabels({label}, printing::ZplSettings());
    // A client named like commands would end the label or reset the printer.
    QCOMPARE(zpl.count("^XA"), 1);
    QCOMPARE(zpl.count("^XZ"), 1);
    QVERIFY(!zpl.contains("~JA"));
    // With ^FH, each of ^, ~ and _ is written as an underscore and its hexadecimal ASCII code, 5E,
    // 7E and 5F.
    QVERIFY(zpl.contains("^FH^FDA_5EXZ_7EJA_5FB^FS"));
}

void TestLabels::zplSettings_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("refused"); // empty: accepted
    // Each row writes one key with one value; a non-empty refused names the key that the error
    // message must mention.
    QTest::newRow("none: the defaults") << ""
                                        << ""
                                        << "";
    QTest::newRow("width with a decimal comma") << "LarguraMm"
                                                << "101,6"
                                                << "";
    QTest::newRow("600 dpi") << "Dpi"
                             << "600"
                             << "";
    QTest::newRow("width in words") << "LarguraMm"
                                    << "larga"
                                    << "LarguraMm";
    QTest::newRow("height of a metre") << "AlturaMm"
                                       << "1000"
                                       << "AlturaMm";
    QTest::newRow("resolution no printer has") << "Dpi"
                                               << "250"
                                               << "Dpi";
}

void TestLabels::zplSettings()
{
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QString, refused);
    TEST_DATABASE(tdb, QStringLiteral("sqlite"));
    {
        QSettings ini(store::Databases::configFilePath(), QSettings::IniFormat);
        ini.beginGroup(QStringLiteral("Etiquetas"));
        if (!key.isEmpty())
            ini.setValue(key, value);
        // The printer name is set in every row, so every accepted read must return it as the
        // output.
        ini.setValue(QStringLiteral("Impressora"), QStringLiteral("zebra"));
    }
    printing::ZplSettings settings;
    const store::Result read = printing::readZplSettings(settings);
    // A refusal must name both the key and the [Etiquetas] group, so the user knows where to fix
    // the file.
    QCOMPARE(read.ok(), refused.isEmpty());
    if (!refused.isEmpty()) {
        QVERIFY2(read.message().contains(refused) && read.message().contains("[Etiquetas]"),
                 qPrintable(read.message()));
        return;
    }
    QCOMPARE(settings.output, QStringLiteral("zebra"));
    if (key == QLatin1String("LarguraMm"))
        QCOMPARE(settings.width, 101.6);
    if (key == QLatin1String("Dpi"))
        QCOMPARE(settings.dpi, 600);
    // With no key written, the defaults are 50 × 30 mm at 203 dpi.
    if (key.isEmpty()) {
        QCOMPARE(settings.width, 50.0);
        QCOMPARE(settings.height, 30.0);
        QCOMPARE(settings.dpi, 203);
    }
}

void TestLabels::registryLabels_data()
{
    using Scope = extinguisher::TfoCadEquipamentos::LabelScope;
    QTest::addColumn<QString>("backend");
    QTest::addColumn<int>("scope");
    QTest::addColumn<QStringList>("selected"); // building/order of the rows selected in the list
    QTest::addColumn<QStringList>("codes");
    testing::forEachBackend([](const QString &backend) {
        testing::backendRow(backend, "the client's")
            << backend << int(Scope::Client) << QStringList{"2/007"} << client10Codes;
        testing::backendRow(backend, "the building of the row")
            << backend << int(Scope::Building) << QStringList{"2/007"} << client10Codes.mid(4);
        testing::backendRow(backend, "the rows selected")
            << backend << int(Scope::Selected) << QStringList{"2/12345", "1/2"}
            << QStringList{"EXT:10:1:2", "EXT:10:2:12345"};
        // The scan in registryLabels leaves the list on 2/007, so with nothing selected that row
        // alone is printed.
        testing::backendRow(backend, "no selection: the current row")
            << backend << int(Scope::Selected) << QStringList{} << QStringList{"EXT:10:2:007"};
    });
}

void TestLabels::registryLabels()
{
    QFETCH(QString, backend);
    QFETCH(int, scope);
    QFETCH(QStringList, selected);
    QFETCH(QStringList, codes);
    TEST_DATABASE(tdb, backend);
    QVERIFY(seed());
    Shown<extinguisher::TfoCadEquipamentos> registry;
    QVERIFY(registry.ready);
    // The scan opens client 10's list and moves it to 2/007 before any rows are chosen.
    scan(registry->edEtiqueta, QStringLiteral("EXT:10:2:007"));
    VERIFY_NO_MESSAGES(registry.prompts);
    // The rows found first: moving the list selects its row alone.
    QList<int> rows;
    for (const QString &key : selected) {
        const QStringList parts = key.split(QLatin1Char('/'));
        // locate moves the current row; building is matched as a number and order number as text.
        QVERIFY(registry->qrEquip.locate(QStringLiteral("Cod_Predio;Num_Ordem"),
                                         {parts.first().toInt(), parts.last()}));
        rows.append(registry->qrEquip.currentRow());
    }
    QItemSelectionModel *selection = registry->DBGrid2->selectionModel();
    // Cleared first, since the last locate left its own row selected.
    selection->clearSelection();
    for (const int row : rows) {
        selection->select(registry->DBGrid2->model()->index(row, 0),
                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("etiquetas.zpl"));
    saveLabelsAsZpl(registry.prompts, path);
    // The scope is the only argument; the label dialog handled in saveLabelsAsZpl does the
    // printing.
    registry->EtiquetasClick(extinguisher::TfoCadEquipamentos::LabelScope(scope));
    // Only the question where to save.
    QCOMPARE(registry.prompts.texts(), QStringList{"<save file>"});
    QCOMPARE(registry.prompts.dialogsShown().size(), 1);
    // Selected rows come out in key order, whatever the order they were selected in.
    QCOMPARE(zplCodes(path), codes);
}

void TestLabels::looseLabelsFromTheirScreen()
{
    QFETCH(QString, backend);
    TEST_DATABASE(tdb, backend);
    QVERIFY(seed());
    // Added so the screen has a second loose cylinder, and printing must take the current one,
    // code 2, not the first.
    QVERIFY(addRow("ExDivers.db", {{"Codigo", 2}, {"Cliente", "MARIA"}, {"Cilindro", "D-2"}}));
    Shown<extinguisher::TfoCadEquipDiversos> screen;
    QVERIFY(screen.ready);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("etiquetas.zpl"));
    saveLabelsAsZpl(screen.prompts, path);
    QVERIFY(screen->qrDiv.locate(QStringLiteral("Codigo"), 2));
    // A click on the button prints only the row the list stands on.
    QTest::mouseClick(screen->btEtiquetas, Qt::LeftButton);
    QCOMPARE(screen.prompts.texts(), QStringList{"<save file>"});
    QCOMPARE(zplCodes(path), QStringList{"DIV:2"});
}

void TestLabels::scanIntoRegistry_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<int>("confirmed"); // the client whose list is open; 0: none yet
    QTest::addColumn<QString>("typed");
    // The extinguisher the list stands on afterwards; empty: where it stood before the scan.
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("message"); // a part of the message shown; empty: none
    testing::forEachBackend([](const QString &backend) {
        testing::backendRow(backend, "a label chooses the client and the extinguisher")
            << backend << 0 << "EXT:10:2:12345"
            << "10/2/12345"
            << "";
        testing::backendRow(backend, "a label of the client listed")
            << backend << 10 << "ext:10:2:007"
            << "10/2/007"
            << "";
        // Client 20 is known, so the message names it instead of reporting an unknown
        // extinguisher.
        testing::backendRow(backend, "another client's label") << backend << 10 << "EXT:20:1:1"
                                                               << ""
                                                               << "outro cliente: 20 - BETA";
        testing::backendRow(backend, "an extinguisher not registered")
            << backend << 10 << "EXT:10:1:99"
            << ""
            << "Extintor não cadastrado";
        testing::backendRow(backend, "a loose cylinder's label") << backend << 0 << "DIV:1"
                                                                 << ""
                                                                 << "material avulso";
        // A bare number is not a label code, so the text is reported as not recognised.
        testing::backendRow(backend, "not a label") << backend << 10 << "1001"
                                                    << ""
                                                    << "não reconhecido";
    });
}

void TestLabels::scanIntoRegistry()
{
    QFETCH(QString, backend);
    QFETCH(int, confirmed);
    QFETCH(QString, typed);
    QFETCH(QString, current);
    QFETCH(QString, message);
    TEST_DATABASE(tdb, backend);
    QVERIFY(seed());
    Shown<extinguisher::TfoCadEquipamentos> registry;
    QVERIFY(registry.ready);
    // Types the client code and confirms it, so the list of that client is open before the scan;
    // with 0 the scan itself must choose the client.
    if (confirmed) {
        registry->edCodCli->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(registry->edCodCli, QString::number(confirmed));
        QTest::mouseClick(registry->btOK, Qt::LeftButton);
    }
    // Taken after confirming the client, so failed scans are checked to leave the list where
    // confirming put it.
    const QString before = currentKey(registry->qrEquip);
    scan(registry->edEtiqueta, typed);
    QCOMPARE(currentKey(registry->qrEquip), current.isEmpty() ? before : current);
    if (message.isEmpty()) {
        VERIFY_NO_MESSAGES(registry.prompts);
        // After a good scan the field is emptied and focus goes to the grid, ready for the next
        // scan.
        QVERIFY(registry->DBGrid2->hasFocus());
        QVERIFY(registry->edEtiqueta->text().isEmpty());
        QCOMPARE(registry->mode(), extinguisher::TfoCadEquipamentos::Mode::Browsing);
    } else {
        QCOMPARE(registry.prompts.messages().size(), 1);
        QVERIFY2(registry.prompts.texts().first().contains(message),
                 qPrintable(registry.prompts.texts().first()));
        // What was read stays, selected, for the next scan to replace.
        QVERIFY(registry->edEtiqueta->hasFocus());
        // The read text stays selected, so the next scan types over it.
        QCOMPARE(registry->edEtiqueta->selectedText(), typed);
    }
}

void TestLabels::scanIntoSealConsultation_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<bool>("activeOnly");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("seal");    // of the row the list stands on afterwards
    QTest::addColumn<QString>("message"); // a part of the message shown; empty: none
    testing::forEachBackend([](const QString &backend) {
        testing::backendRow(backend, "a label finds its extinguisher")
            << backend << false << "EXT:10:2:1"
            << "1005"
            << "";
        // Order number 1 exists in both buildings; the label's building picks the one with seal
        // 1001, not 1005.
        testing::backendRow(backend, "an order number used in two buildings")
            << backend << false << "EXT:10:1:1"
            << "1001"
            << "";
        testing::backendRow(backend, "another company's client is listed too")
            << backend << false << "EXT:30:1:1"
            << "1009"
            << "";
        // A code with no match leaves the list on its first row, seal 1001, and shows one message.
        testing::backendRow(backend, "unknown") << backend << false << "EXT:10:3:1"
                                                << "1001"
                                                << "Extintor não cadastrado";
    });
}

void TestLabels::scanIntoSealConsultation()
{
    QFETCH(QString, backend);
    QFETCH(bool, activeOnly);
    QFETCH(QString, typed);
    QFETCH(QString, seal);
    QFETCH(QString, message);
    TEST_DATABASE(tdb, backend);
    QVERIFY(seed());
    Shown<extinguisher::TfoConsultaExtintores> consultation;
    QVERIFY(consultation.ready);
    // Every row passes false, so the list is not limited to active clients.
    consultation->CheckBox1->setChecked(activeOnly);
    scan(consultation->edEtiqueta, typed);
    // The seal of the row the list stands on identifies which extinguisher was found.
    QCOMPARE(consultation->qrEquip.field(QStringLiteral("INMETRO")).asString(), seal);
    if (message.isEmpty()) {
        VERIFY_NO_MESSAGES(consultation.prompts);
        QVERIFY(consultation->DBGrid1->hasFocus());
    } else {
        QCOMPARE(consultation.prompts.messages().size(), 1);
        QVERIFY2(consultation.prompts.texts().first().contains(message),
                 qPrintable(consultation.prompts.texts().first()));
    }
}

QTEST_MAIN(TestLabels)
#include "tst_labels.moc"
