/*
 * Tests the Inmetro seal-control report and its screen on each database backend. The seed puts
 * clients, equipment and loose cylinders into the tables, with seals chosen so that text order and
 * number order disagree. Each case seeds first, then calls `open` with the date and seal ranges,
 * then calls `prepare` with a period text and `today`. `detailLines` flattens the detail bands
 * into "seal|os|date|name" strings, and these are compared with `march` or its slices. The screen
 * tests type into the real widgets. A scripted prompt service takes each dialog in place of the
 * user, so previews and messages are captured and never shown.
 */
#include "common/testfiles.h"
#include "common/noprompts.h"
#include "common/sampletables.h"
#include "common/testdatabase.h"
#include "extinguisher/relcontroleselosinmetro.h"
#include "extinguisher/sealreport.h"
#include "printing/reportpreview.h"
#include "shell/session.h"
#include "store/prompt.h"
#include "ui/dateedit.h"
#include "ui/screens.h"

#include <QApplication>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using extinguisher::SealReport;
using extinguisher::TfoRelControleselosinmetro;
using printing::PreparedReport;

namespace {

using testing::addRow;

// A fixed printing date, so the header's "Data: 08/12/2026" does not change with the day the tests
// run.
const QDate today(2026, 12, 8);

// Inserts one CLIFOR row with Sistema "0". It returns false when the insert fails, which stops the
// `&&` chain in `seed`.
bool addClient(int filial, int code, const QString &nome)
{
    return addRow(QStringLiteral("CLIFOR.DB"),
                  {{"Filial", filial}, {"Cod_Clifor", code}, {"Sistema", "0"}, {"NOME", nome}});
}

// Inserts one EXEQUIP row in building 1. The seal is stored as text in Inmetro, and Dt_Carga is
// the date the report's period is matched against: the April row appears only in the "april" case.
bool addEquipment(int client, const QString &ordem, const QDate &charge, const QString &seal,
                  int os)
{
    return addRow(QStringLiteral("EXEQUIP.DB"), {{"Cod_CliFor", client},
                                                 {"Cod_Predio", 1},
                                                 {"Num_Ordem", ordem},
                                                 {"Dt_Carga", charge},
                                                 {"Inmetro", seal},
                                                 {"Num_OS", os}});
}

// Inserts one ExDivers row. The customer is a typed name, not a client code, so the report prints
// it as stored.
bool addCylinder(int codigo, const QString &customer, const QDate &charge, const QString &seal,
                 int os)
{
    return addRow(QStringLiteral("ExDivers.db"), {{"Codigo", codigo},
                                                  {"Cliente", customer},
                                                  {"Dt_Carga", charge},
                                                  {"Selo", seal},
                                                  {"Num_OS", os}});
}

// Company 1 is current. Client 30 belongs to company 2 and client 40 does not exist; client 0
// of company 1 must never name a loose cylinder.
bool seed()
{
    const QDate march1(2026, 3, 1);
    // The `&&` chain stops at the first failed insert, and `seed` then returns false for the
    // caller's QVERIFY. In text order "300" comes after "2000", so it drops out of the 100 to 2000
    // range. "10000" starts with "100", so it falls inside that range. Cylinder 4's "2500" is past
    // "2000", and cylinder 5's 28 February is outside March. The sealless equipment 6 appears in
    // no expected list.
    return addClient(1, 0, "CLIENTE ZERO") && addClient(1, 10, "ALFA EXTINTORES LTDA") &&
           addClient(1, 20, "BRAVO COMERCIO") && addClient(2, 30, "CHARLIE INDUSTRIA") &&
           addEquipment(10, "1", march1, "1500", 700) &&
           addEquipment(10, "2", march1, "300", 701)      // after "2000" as text
           && addEquipment(10, "3", march1, "10000", 702) // between "100" and "2000" as text
           && addEquipment(30, "1", march1, "1600", 703)  // another company's client
           && addEquipment(40, "1", march1, "1700", 704)  // missing client
           && addEquipment(20, "1", march1, "1800", 705) &&
           addEquipment(10, "4", {2026, 4, 1}, "1550", 706) &&
           addEquipment(10, "5", march1, "1900", 707) // also on a loose cylinder
           && addEquipment(10, "6", march1, "", 708)  // no seal
           && addCylinder(1, "JOAO DA SILVA", {2026, 3, 10}, "1200", 800) &&
           addCylinder(2, "JOAO DA SILVA", {2026, 3, 10}, "1200", 800) // the same line
           && addCylinder(3, "MARIA SOUZA", {2026, 3, 5}, "1900", 801) &&
           addCylinder(4, "PEDRO LIMA", {2026, 3, 5}, "2500", 802) &&
           addCylinder(5, "ANA COSTA", {2026, 2, 28}, "1300", 803);
}

// The detail lines "seal|os|date|name". Rows of the same seal come in no set order, so they are
// sorted among themselves.
QStringList detailLines(const PreparedReport &report)
{
    // The report names its detail band QRBand2, and each instance yields one line of its texts
    // joined by '|'.
    QStringList lines;
    for (const printing::PreparedBand *band : report.bandsNamed(QStringLiteral("QRBand2")))
        lines.append(band->textsInOrder().join(QLatin1Char('|')));
    auto seal = [](const QString &line) { return line.section(QLatin1Char('|'), 0, 0); };
    // The report is expected to deliver equal seals next to each other, so only each run of equal
    // seals is sorted. For example, the two "1900" rows become "1900|707|…" followed by
    // "1900|801|…", whatever their fetch order.
    for (auto it = lines.begin(); it != lines.end();) {
        // `end` is the first line whose seal differs from the run's first line. The sort only
        // happens after it has been found, so `it` stays the run's head during the search.
        auto end = std::find_if(it, lines.end(),
                                [&](const QString &line) { return seal(line) != seal(*it); });
        std::sort(it, end);
        it = end;
    }
    return lines;
}

using testing::forEachBackend;

// The expected result for 1 to 31 March with seals "100" to "2000", in text order. Clients 30 and
// 40 print with an empty name. The two identical cylinder rows for seal 1200 give one line.
// `mid(2, 3)` is 1500 to 1700, and `mid(6)` is the two 1900 lines.
const QStringList march = {
    "10000|702|01/03/2026|ALFA EXTINTORES LTDA",
    "1200|800|10/03/2026|JOAO DA SILVA",
    "1500|700|01/03/2026|ALFA EXTINTORES LTDA",
    "1600|703|01/03/2026|",
    "1700|704|01/03/2026|",
    "1800|705|01/03/2026|BRAVO COMERCIO",
    "1900|707|01/03/2026|ALFA EXTINTORES LTDA",
    "1900|801|05/03/2026|MARIA SOUZA",
};

} // namespace

class TestSealReport : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Company 1 is made current once for all tests, which the seed's notes rely on.
    void initTestCase() { shell::session().FilialAtual = 1; }

    void selection_data();
    void selection();
    void header_data() { testing::addBackendRows(); }
    void header();
    void pdf_data() { testing::addBackendRows(); }
    void pdf();

    void screenPrint_data();
    void screenPrint();
    void screenIsKeptWhenClosed();
};

void TestSealReport::selection_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QDate>("first");
    QTest::addColumn<QDate>("last");
    QTest::addColumn<QString>("firstSeal");
    QTest::addColumn<QString>("lastSeal");
    QTest::addColumn<QStringList>("lines");
    const QDate march1(2026, 3, 1);
    const QDate march31(2026, 3, 31);
    // `forEachBackend` runs the lambda once per backend, and `backendRow` adds the backend to each
    // row's name.
    forEachBackend([&](const QString &backend) {
        // Seals compare as text; duplicates of the union go; names of the current company's
        // clients only; loose cylinders keep their typed names.
        testing::backendRow(backend, "march, seals 100 to 2000")
            << backend << march1 << march31 << "100"
            << "2000" << march;
        // All four-digit seals, so text and number order agree. This gives 1500, 1600 and 1700:
        // 1550 is dated April and 1800 lies past "1700".
        testing::backendRow(backend, "seals of one length")
            << backend << march1 << march31 << "1500"
            << "1700" << march.mid(2, 3);
        // As text, "0" to "9" takes in every seal that starts with a digit up to "9". On 10 March
        // only the two identical cylinder rows match, and they come out as one line.
        testing::backendRow(backend, "one day")
            << backend << QDate(2026, 3, 10) << QDate(2026, 3, 10) << "0"
            << "9" << QStringList{"1200|800|10/03/2026|JOAO DA SILVA"};
        testing::backendRow(backend, "april")
            << backend << QDate(2026, 4, 1) << QDate(2026, 4, 30) << "0"
            << "9" << QStringList{"1550|706|01/04/2026|ALFA EXTINTORES LTDA"};
        // An inverted period selects nothing, yet `selection` still expects one page.
        testing::backendRow(backend, "final before initial") << backend << march31 << march1 << "0"
                                                             << "9" << QStringList{};
        // Equipment and a cylinder share seal 1900 but differ in OS, date and name, so both lines
        // stay. Only lines that are identical in every column collapse.
        testing::backendRow(backend, "one seal on both kinds")
            << backend << march1 << march31 << "1900"
            << "1900" << march.mid(6);
    });
}

void TestSealReport::selection()
{
    QFETCH(QString, backend);
    QFETCH(QDate, first);
    QFETCH(QDate, last);
    QFETCH(QString, firstSeal);
    QFETCH(QString, lastSeal);
    QFETCH(QStringList, lines);
    TEST_DATABASE(tdb, backend);
    QVERIFY(seed());
    SealReport report;
    // `open` must succeed before `prepare`. On failure its message is printed with the test
    // failure.
    const store::Result opened = report.open(1, first, last, firstSeal, lastSeal);
    QVERIFY2(opened.ok(), qPrintable(opened.message()));
    // The period text is printed as given. Here it is a placeholder, since these cases check only
    // the detail lines.
    const PreparedReport prepared = report.prepare(QStringLiteral("DE x A y"), today);
    QCOMPARE(detailLines(prepared), lines);
    // Every case, the empty selection included, must fit on exactly one page.
    QCOMPARE(prepared.pages.size(), 1);
}

void TestSealReport::header()
{
    QFETCH(QString, backend);
    TEST_DATABASE(tdb, backend);
    QVERIFY(seed());
    SealReport report;
    QVERIFY(report.open(1, {2026, 3, 1}, {2026, 3, 31}, "100", "2000").ok());
    const PreparedReport prepared =
        report.prepare(QStringLiteral("DE 01/03/2026 A 31/03/2026"), today);
    // QRBand1 is the page header. One page means exactly one instance of it.
    const auto header = prepared.bandsNamed(QStringLiteral("QRBand1"));
    QCOMPARE(header.size(), 1);
    // The title keeps its trailing space. The date comes from `today` as dd/MM/yyyy, then the
    // period text, the page number and the four column captions follow.
    QCOMPARE(header.first()->textsInOrder(),
             QStringList({"RELATÓRIO DE CONTROLE DE SELOS DA INMETRO ", "Data: 08/12/2026",
                          "DE 01/03/2026 A 31/03/2026", "Pág: 1", "Nº Selo", "Nº Os", "Data",
                          "Cliente"}));
    QCOMPARE(header.first()->frames.size(), 1);
    QCOMPARE(header.first()->lines.size(), 1);
}

void TestSealReport::pdf()
{
    QFETCH(QString, backend);
    TEST_DATABASE(tdb, backend);
    QVERIFY(seed());
    SealReport report;
    QVERIFY(report.open(1, {2026, 3, 1}, {2026, 3, 31}, "100", "2000").ok());
    // The directory and the PDF inside it are removed when `dir` goes out of scope.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("selos.pdf"));
    const store::Result saved =
        report.prepare(QStringLiteral("DE 01/03/2026 A 31/03/2026"), today).savePdf(path);
    QVERIFY2(saved.ok(), qPrintable(saved.message()));
    QStringList lines;
    // Blank extracted lines are dropped and runs of spaces are collapsed. Header texts that share
    // a printed row therefore merge into one line, as in "Data: … Pág: 1".
    for (const QString &line : testing::pdfText(path).split(QLatin1Char('\n'))) {
        if (!line.trimmed().isEmpty())
            lines.append(line.simplified());
    }
    QCOMPARE(lines.mid(0, 3), QStringList({"RELATÓRIO DE CONTROLE DE SELOS DA INMETRO",
                                           "Data: 08/12/2026 DE 01/03/2026 A 31/03/2026 Pág: 1",
                                           "Nº Selo Nº Os Data Cliente"}));
    // Only the first six detail lines are checked. The 1600 and 1700 lines end at the date because
    // their client name is empty.
    QCOMPARE(lines.mid(3, 6),
             QStringList({"10000 702 01/03/2026 ALFA EXTINTORES LTDA",
                          "1200 800 10/03/2026 JOAO DA SILVA",
                          "1500 700 01/03/2026 ALFA EXTINTORES LTDA", "1600 703 01/03/2026",
                          "1700 704 01/03/2026", "1800 705 01/03/2026 BRAVO COMERCIO"}));
}

// Each row gives the digits typed into the two date masks and the prompt text expected, empty when
// a preview should open. It also gives the object name that should hold focus after a refusal.
void TestSealReport::screenPrint_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("initial"); // digits typed into the masked fields
    QTest::addColumn<QString>("final");
    QTest::addColumn<QString>("message"); // empty: the preview shows
    QTest::addColumn<QString>("focused");
    forEachBackend([](const QString &backend) {
        testing::backendRow(backend, "whole dates") << backend << "01032026"
                                                    << "31032026"
                                                    << ""
                                                    << "";
        // Six digits leave the mask's last two places unfilled, and the message quotes the field
        // with its underscores.
        testing::backendRow(backend, "incomplete initial date")
            << backend << "010320"
            << "31032026"
            << "Data Inicial: '01/03/20__' não é uma data válida!"
            << "MaskEdit1";
        testing::backendRow(backend, "blank final date") << backend << "01032026"
                                                         << ""
                                                         << "Informe a data em Data Final!"
                                                         << "MaskEdit2";
        // Nothing to print: said, and the screen stays for another period.
        testing::backendRow(backend, "nothing in the period") << backend << "01012030"
                                                              << "31122030"
                                                              << "Nenhum registro no período."
                                                              << "MaskEdit1";
    });
}

void TestSealReport::screenPrint()
{
    QFETCH(QString, backend);
    QFETCH(QString, initial);
    QFETCH(QString, final);
    QFETCH(QString, message);
    QFETCH(QString, focused);
    TEST_DATABASE(tdb, backend);
    QVERIFY(seed());
    prompt::ScriptedService prompts;
    QList<PreparedReport> previews;
    prompts.onDialog([&previews](QObject *dialog) {
        if (auto *preview = qobject_cast<printing::ReportPreview *>(dialog))
            previews.append(preview->report());
        return 0;
    });
    // The QPointer turns null if the screen deletes itself after the preview. The scope guard then
    // deletes a null pointer, which does nothing.
    QPointer<TfoRelControleselosinmetro> screen = new TfoRelControleselosinmetro;
    auto cleanUp = qScopeGuard([&screen] { delete screen; });
    screen->show();
    // The window is made active and the test waits for it, so the key clicks reach the focused
    // field.
    QApplication::setActiveWindow(screen);
    QVERIFY(QTest::qWaitForWindowActive(screen));
    QCOMPARE(screen->windowTitle(), QStringLiteral("Relatório de Controle de Selos da Inmetro"));

    // The field is cleared and the cursor is put at position 0 before typing. The digits then fill
    // the mask from its first place.
    auto type = [](QLineEdit *field, const QString &text) {
        field->clear();
        field->setFocus(Qt::TabFocusReason);
        field->setCursorPosition(0);
        QTest::keyClicks(field, text);
    };
    type(screen->MaskEdit1, initial);
    type(screen->MaskEdit2, final);
    // Seal range 100 to 2000, so that with March dates the preview must equal `march`.
    type(screen->Edit1, QStringLiteral("100"));
    type(screen->Edit2, QStringLiteral("2000"));
    // Button1 validates the fields and, when they pass, opens the preview that the dialog handler
    // records.
    QTest::mouseClick(screen->Button1, Qt::LeftButton);

    if (message.isEmpty()) {
        VERIFY_NO_MESSAGES(prompts);
        QCOMPARE(previews.size(), 1);
        QCOMPARE(detailLines(previews.first()), march);
        const auto *header = previews.first().bandsNamed(QStringLiteral("QRBand1")).first();
        // The header's "Periodo" text is built from the two typed dates.
        QCOMPARE(header->text(QStringLiteral("Periodo")),
                 QStringLiteral("DE 01/03/2026 A 31/03/2026"));
        // The screen goes away after the preview.
        QVERIFY(!screen->isVisible());
    } else {
        // Exactly one prompt appears, with the expected text. Focus then rests on the field at
        // fault, or on MaskEdit1 when the period is empty.
        QCOMPARE(prompts.texts(), QStringList{message});
        QVERIFY(previews.isEmpty());
        QVERIFY(screen->isVisible());
        QCOMPARE(QApplication::focusWidget()->objectName(), focused);
    }
}

// Checks that closing the screen hides it but keeps the one instance that `ui::showScreen` hands
// out through the shared `foRelControleselosinmetro` pointer.
void TestSealReport::screenIsKeptWhenClosed()
{
    prompt::ScriptedService prompts;
    QPointer<TfoRelControleselosinmetro> &reference = extinguisher::foRelControleselosinmetro;
    TfoRelControleselosinmetro *first = ui::showScreen(reference);
    // The guard deletes through the shared pointer, so the screen is deleted once and the pointer
    // becomes null for later tests.
    auto cleanUp = qScopeGuard([&reference] { delete reference; });
    QVERIFY(QTest::qWaitForWindowExposed(first));
    first->Edit1->setText(QStringLiteral("123"));
    QTest::mouseClick(first->Button2, Qt::LeftButton);
    // Runs any pending `deleteLater`. Had Button2 scheduled deletion, `reference` would be null
    // here, and the next comparison checks that it is not.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!first->isVisible());
    QCOMPARE(reference.data(), first);

    // The next choice in the menu shows the same screen, with what was typed.
    QCOMPARE(ui::showScreen(reference), first);
    QVERIFY(first->isVisible());
    QCOMPARE(first->Edit1->text(), QStringLiteral("123"));
    VERIFY_NO_MESSAGES(prompts);
}

// QTEST_MAIN creates a full QApplication, which the widget tests need.
QTEST_MAIN(TestSealReport)
#include "tst_sealreport.moc"
