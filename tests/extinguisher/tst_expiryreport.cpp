/*
 * Checks the report of extinguishers whose charge or retest falls due in a period, both through
 * the report object and through the screen that drives it. For each backend a test database is
 * seeded with clients, brands, types, models, buildings and equipment. ExpiryReport is then opened
 * with a company, a period and optional client codes, and prepare lays out pages. Helpers reduce
 * those pages to "client/order" lines, client headings or per-page band texts for comparison.
 * Screen tests type into the window, click Imprimir, and catch either the preview's report or the
 * prompts through a scripted prompt service. A database must exist and be seeded before open, and
 * open must come before prepare.
 */
#include "common/screenclose.h"
#include "common/caption.h"
#include "common/testfiles.h"
#include "common/noprompts.h"
#include "common/sampletables.h"
#include "common/testdatabase.h"
#include "extinguisher/expiryreport.h"
#include "extinguisher/relcargasvencidas.h"
#include "printing/reportpreview.h"
#include "shell/session.h"
#include "store/prompt.h"
#include "store/query.h"
#include "ui/dateedit.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using extinguisher::ExpiryReport;
using extinguisher::TfoRelCargasVencidas;
using printing::PreparedReport;

namespace {

using testing::addRow;

// A fixed date handed to prepare, so the report tests expect the header "DATA: 08/12/2026"
// whatever day they run; screenPrint instead expects the current date, since the screen prepares
// its own.
const QDate today(2026, 12, 8);

// Writes one CLIFOR row and returns addRow's result so seed can chain calls with &&. NUMERO is 100
// + code, so client 10 prints "RUA DAS FLORES, 110" and client 11 prints "111", which lineTexts
// tells apart.
bool addClient(int filial, int code, const QString &nome, bool ativo)
{
    return addRow(QStringLiteral("CLIFOR.DB"), {{"Filial", filial},
                                                {"Cod_Clifor", code},
                                                {"Sistema", "0"},
                                                {"NOME", nome},
                                                {"ENDERECO", "RUA DAS FLORES"},
                                                {"NUMERO", 100 + code},
                                                {"COMPLEMENTO", "SALA 2"},
                                                {"CIDADE", "PORTO ALEGRE"},
                                                {"TELEFONE1", "5133334444"},
                                                {"Ativo", ativo}});
}

// The fields that vary between seeded extinguishers; addEquipment fixes the others (type PQS4,
// model 1, location, remark).
struct Equipment
{
    int client;
    int building;
    // Kept as text, so the report orders it as text: "15" sorts before "2".
    QString ordem;
    QDate charge; // DtVctCarga
    QDate retest; // Dt_Reteste
    // M1 is the only brand seeded with a description; any other code prints a blank brand.
    QString brand = QStringLiteral("M1");
};

// An invalid QDate is written as null, so a row can lack either expiry. The seal is
// "S<client>-<building>-<order>", e.g. {10, 1, "1"} gives "S10-1-1"; detailLines and
// continuedClient parse it back to find the client of a printed line.
bool addEquipment(const Equipment &e)
{
    return addRow(
        QStringLiteral("EXEQUIP.DB"),
        {{"Cod_CliFor", e.client},
         {"Cod_Predio", e.building},
         {"Num_Ordem", e.ordem},
         {"Cod_Marca", e.brand},
         {"Cod_Tipo", "PQS4"},
         {"Cod_Modelo", 1},
         {"DtVctCarga", e.charge.isValid() ? QVariant(e.charge) : QVariant()},
         {"Dt_Reteste", e.retest.isValid() ? QVariant(e.retest) : QVariant()},
         {"Inmetro", QStringLiteral("S%1-%2-%3").arg(e.client).arg(e.building).arg(e.ordem)},
         {"Cilindro", "C" + e.ordem},
         {"Localizacao", "CORREDOR"},
         {"Observacao", "BOM"}});
}

// Company 1 is current. Clients 10 and 11 share a name; 20 is inactive; 30 belongs to company 2
// and 40 does not exist. Order numbers are distinct across 10 and 11 so that every backend
// orders the shared name alike.
bool seed()
{
    // A retest date beyond every period used here, so rows carrying it can match only on their
    // charge date.
    const QDate never(2031, 1, 1);
    // Rows for a March 2026 period; each trailing note tells whether and why the row should list.
    const QList<Equipment> equipments = {
        {10, 1, "1", {2026, 3, 1}, never},         // charge on the first day
        {10, 1, "2", {2026, 5, 10}, {2026, 3, 1}}, // retest in the period
        {10, 2, "3", {2026, 3, 15}, {2026, 3, 1}}, // both in the period: listed once
        {10, 1, "4", {2027, 3, 1}, never},         // neither
        {11, 1, "15", {2026, 3, 31}, never, "XX"}, // last day; brand without a row
        {11, 1, "25", {}, {2026, 3, 1}},           // no charge expiry, retest due
        {12, 1, "1", {2026, 2, 28}, {2026, 4, 1}}, // just outside March on both sides
        {20, 1, "1", {2026, 3, 10}, never},        // inactive client
        {30, 1, "1", {2026, 3, 10}, never},        // another company's client
        {40, 1, "1", {2026, 3, 10}, never},        // missing client
    };
    // && stops at the first failed insert and seed returns false, which every caller verifies. The
    // lookup rows go in before the equipment, and std::all_of also stops at the first equipment
    // row that fails. Brand "XX" is left without a row on purpose.
    return addClient(1, 10, "ALFA EXTINTORES LTDA", true) &&
           addClient(1, 11, "ALFA EXTINTORES LTDA", true) &&
           addClient(1, 12, "DELTA COMERCIO", true) && addClient(1, 20, "BRAVO COMERCIO", false) &&
           addClient(2, 30, "CHARLIE INDUSTRIA", true) &&
           addRow(QStringLiteral("EXMARCA.db"), {{"Cod_Marca", "M1"}, {"Descricao", "KIDDE"}}) &&
           addRow(QStringLiteral("EXTIPO.db"), {{"Cod_Tipo", "PQS4"},
                                                {"Abrev", "PQS 4KG"},
                                                {"Descricao", "PO QUIMICO SECO 4 KG"}}) &&
           addRow(QStringLiteral("EXMODELO.db"), {{"Cod_Modelo", 1}, {"Descricao", "ABC"}}) &&
           addRow(QStringLiteral("EXPREDIO.db"), {{"Cod_Predio", 1}, {"Descricao", "SEDE"}}) &&
           std::all_of(equipments.begin(), equipments.end(), addEquipment);
}

// The extinguishers of the prepared report, "client/order", and the client headings.
QStringList detailLines(const PreparedReport &report)
{
    // One entry per detail band, in the report's order.
    QStringList lines;
    for (const printing::PreparedBand *band : report.bandsNamed(QStringLiteral("QRBand2"))) {
        // The client is the part before the first '-' without its leading 'S': "S11-1-15" gives
        // "11", and with its order the entry is "11/15".
        const QString seal = band->text(QStringLiteral("Inmetro")); // "S<client>-<building>-.."
        lines.append(seal.section(QLatin1Char('-'), 0, 0).mid(1) + QLatin1Char('/') +
                     band->text(QStringLiteral("Num_Ordem")));
    }
    return lines;
}

QStringList headings(const PreparedReport &report)
{
    // The Cliente text of each group band, e.g. "Cliente: 10"; a client whose lines are split by
    // another client's gets a heading each time it returns.
    QStringList codes;
    for (const printing::PreparedBand *band : report.bandsNamed(QStringLiteral("QRGroup1")))
        codes.append(band->text(QStringLiteral("Cliente")));
    return codes;
}

// Every page, band by band, with the band's texts: enough to tell two layouts apart.
QStringList pageTexts(const PreparedReport &report)
{
    // One entry per band as "page name top texts", e.g. "1 QRBand1 <top> RELATÓRIO...|DATA:
    // ...|Página: 1". Because the top position is part of the entry, the same texts placed at
    // another height or on another page compare unequal.
    QStringList lines;
    for (int page = 0; page < report.pages.size(); ++page) {
        for (const printing::PreparedBand &band : report.pages.at(page).bands)
            lines.append(QStringLiteral("%1 %2 %3 %4")
                             .arg(page + 1)
                             .arg(band.name)
                             .arg(band.box.top())
                             .arg(band.textsInOrder().join(QLatin1Char('|'))));
    }
    return lines;
}

using testing::forEachBackend;

// The screen opened as the menu opens it.
class Screen
{
public:
    // Shows the screen and waits for it to become the active window; ready stays false if it does
    // not, and each screen test verifies ready first.
    Screen()
    {
        screen = new TfoRelCargasVencidas;
        screen->show();
        QApplication::setActiveWindow(screen);
        ready = QTest::qWaitForWindowActive(screen);
        // Every dialog raised through the prompt service is answered with 0. A report preview also
        // has its prepared report copied into previews, so the tests can inspect what would have
        // been shown. Message prompts stay recorded in prompts for texts() and messages().
        prompts.onDialog([this](QObject *dialog) {
            if (auto *preview = qobject_cast<printing::ReportPreview *>(dialog))
                previews.append(preview->report());
            return 0;
        });
    }
    // Closes the screen through the shared helper when the test scope ends.
    ~Screen() { testing::closeScreen(screen); }
    // Lets a test reach the screen's members directly, as s->meDataIni.
    TfoRelCargasVencidas *operator->() const { return screen; }

    // Types into a field as the user does, from its first position.
    static void type(QLineEdit *field, const QString &text)
    {
        field->clear();
        field->setFocus(Qt::TabFocusReason);
        field->setCursorPosition(0);
        QTest::keyClicks(field, text);
    }

    prompt::ScriptedService prompts;
    QList<PreparedReport> previews;
    // A QPointer becomes null once the widget is deleted, which screenOpens relies on after
    // Fechar.
    QPointer<TfoRelCargasVencidas> screen;
    bool ready = false;
};

} // namespace

// QtTest runs the private slots in declaration order, and calls each *_data slot first to build
// rows for its test. Tests fed by forEachBackend or addBackendRows run once per backend row.
class TestExpiryReport : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Makes company 1 the session's current company, matching the seed, where clients 10 to 20
    // belong to company 1; the report tests also pass 1 to open explicitly.
    void initTestCase() { shell::session().FilialAtual = 1; }

    void clientCodes_data();
    void clientCodes();
    void periodCheck_data();
    void periodCheck();
    void selection_data();
    void selection();
    void lineTexts_data() { testing::addBackendRows(); }
    void lineTexts();
    void onlyClients_data();
    void onlyClients();
    void sameNameClientsPrintAlike_data() { testing::addBackendRows(); }
    void sameNameClientsPrintAlike();
    void continuedClient_data() { testing::addBackendRows(); }
    void continuedClient();
    void pdf_data() { testing::addBackendRows(); }
    void pdf();
    void rowsReadInWindows_data() { testing::addBackendRows(); }
    void rowsReadInWindows();

    void screenOpens();
    void screenPrint_data();
    void screenPrint();
};

// Blank input means "all clients" and yields an empty list. Only comma-separated unsigned
// integers, optionally padded with blanks or leading zeros, are accepted. Every other shape is
// refused, including "99999999999", which is larger than the int maximum 2147483647.
void TestExpiryReport::clientCodes_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QList<int>>("codes");
    QTest::newRow("blank: all clients") << "" << true << QList<int>{};
    QTest::newRow("blanks only") << "   " << true << QList<int>{};
    QTest::newRow("one") << "7" << true << QList<int>{7};
    QTest::newRow("blanks around") << " 1, 2,3 " << true << QList<int>{1, 2, 3};
    QTest::newRow("leading zeros") << "007,10" << true << QList<int>{7, 10};
    QTest::newRow("semicolon") << "1;2" << false << QList<int>{};
    QTest::newRow("empty item") << "1,,2" << false << QList<int>{};
    QTest::newRow("trailing comma") << "1," << false << QList<int>{};
    QTest::newRow("condition") << "1 or 1=1" << false << QList<int>{};
    QTest::newRow("closing parenthesis") << "1) OR (1=1" << false << QList<int>{};
    QTest::newRow("two numbers without comma") << "1 2" << false << QList<int>{};
    QTest::newRow("negative") << "-1" << false << QList<int>{};
    QTest::newRow("decimal") << "1.5" << false << QList<int>{};
    QTest::newRow("beyond 32 bits") << "99999999999" << false << QList<int>{};
    QTest::newRow("letters") << "abc" << false << QList<int>{};
}

void TestExpiryReport::clientCodes()
{
    QFETCH(QString, typed);
    QFETCH(bool, accepted);
    QFETCH(QList<int>, codes);
    // Starts non-empty, so the comparison proves that parseClientCodes overwrites the list: with
    // the codes on success and with an empty list on blank or refused input.
    QList<int> parsed{99};
    const store::Result result = extinguisher::parseClientCodes(typed, parsed);
    QCOMPARE(result.ok(), accepted);
    QCOMPARE(parsed, codes);
    // Only a refusal carries this message; an accepted result's message is not checked.
    if (!accepted)
        QCOMPARE(result.message(), QStringLiteral("Códigos de clientes inválidos!"));
}

// Equal dates make a valid one-day period; a final date before the initial one, or a null initial
// date, is refused.
void TestExpiryReport::periodCheck_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QDate>("first");
    QTest::addColumn<QDate>("last");
    QTest::addColumn<bool>("accepted");
    forEachBackend([](const QString &backend) {
        testing::backendRow(backend, "final before initial")
            << backend << QDate(2026, 3, 2) << QDate(2026, 3, 1) << false;
        testing::backendRow(backend, "equal dates")
            << backend << QDate(2026, 3, 1) << QDate(2026, 3, 1) << true;
        testing::backendRow(backend, "no initial date")
            << backend << QDate() << QDate(2026, 3, 1) << false;
    });
}

void TestExpiryReport::periodCheck()
{
    QFETCH(QString, backend);
    QFETCH(QDate, first);
    QFETCH(QDate, last);
    QFETCH(bool, accepted);
    TEST_DATABASE(tdb, backend);
    QVERIFY(seed());
    ExpiryReport report;
    // An empty code list selects every client of company 1.
    const store::Result opened = report.open(1, first, last, {});
    QCOMPARE(opened.ok(), accepted);
    // A refused period queries nothing.
    QCOMPARE(report.data().isOpen(), accepted);
    // The refusal text the screen later shows as a warning.
    if (!accepted)
        QCOMPARE(opened.message(), QStringLiteral("Período inválido!"));
}

// Each row gives the expected lines and headings for one period and one code list. With the seed,
// lines come ordered by client name and then by order number as text. Clients 10 and 11 share a
// name, so their March lines interleave as "1" < "15" < "2" < "25" < "3". Each change of client
// code brings a new heading, which gives five headings for two clients.
void TestExpiryReport::selection_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QDate>("first");
    QTest::addColumn<QDate>("last");
    QTest::addColumn<QList<int>>("clients");
    QTest::addColumn<QStringList>("lines");    // client/order, in the report's order
    QTest::addColumn<QStringList>("headings"); // one per change of client code
    const QDate march1(2026, 3, 1);
    const QDate march31(2026, 3, 31);
    forEachBackend([&](const QString &backend) {
        testing::backendRow(backend, "march, every client")
            << backend << march1 << march31 << QList<int>{}
            << QStringList{"10/1", "11/15", "10/2", "11/25", "10/3"}
            << QStringList{"Cliente: 10", "Cliente: 11", "Cliente: 10", "Cliente: 11",
                           "Cliente: 10"};
        // March 1 alone drops 11/15, whose charge is due on the 31st. It keeps 10/1 on its charge
        // date and 10/2, 11/25 and 10/3 on their retest dates.
        testing::backendRow(backend, "one day")
            << backend << march1 << march1 << QList<int>{}
            << QStringList{"10/1", "10/2", "11/25", "10/3"}
            << QStringList{"Cliente: 10", "Cliente: 11", "Cliente: 10"};
        // Both ends count: 11/15 is due on March 31 and client 12's retest on April 1, while 12's
        // charge on February 28 stays out.
        testing::backendRow(backend, "ends inclusive")
            << backend << march31 << QDate(2026, 4, 1) << QList<int>{}
            << QStringList{"11/15", "12/1"} << QStringList{"Cliente: 11", "Cliente: 12"};
        testing::backendRow(backend, "one client")
            << backend << march1 << march31 << QList<int>{10} << QStringList{"10/1", "10/2", "10/3"}
            << QStringList{"Cliente: 10"};
        // Client 30 has a charge due on March 10 but belongs to company 2, so naming it adds
        // nothing; code 10 still lists its own lines.
        testing::backendRow(backend, "another company's code lists nothing")
            << backend << march1 << march31 << QList<int>{30, 10}
            << QStringList{"10/1", "10/2", "10/3"} << QStringList{"Cliente: 10"};
        // Client 20 has a charge due on March 10 but is inactive, so nothing lists.
        testing::backendRow(backend, "inactive client")
            << backend << march1 << march31 << QList<int>{20} << QStringList{} << QStringList{};
        // Client 12 has nothing due in March, so only 11's lines remain, under one heading.
        testing::backendRow(backend, "two codes")
            << backend << march1 << march31 << QList<int>{12, 11} << QStringList{"11/15", "11/25"}
            << QStringList{"Cliente: 11"};
        testing::backendRow(backend, "nothing due")
            << backend << QDate(2025, 1, 1) << QDate(2025, 12, 31) << QList<int>{} << QStringList{}
            << QStringList{};
    });
}

void TestExpiryReport::selection()
{
    QFETCH(QString, backend);
    QFETCH(QDate, first);
    QFETCH(QDate, last);
    QFETCH(QList<int>, clients);
    QFETCH(QStringList, lines);
    QFETCH(QStringList, headings);
    TEST_DATABASE(tdb, backend);
    QVERIFY(seed());
    ExpiryReport report;
    const store::Result opened = report.open(1, first, last, clients);
    QVERIFY2(opened.ok(), qPrintable(opened.message()));
    const PreparedReport prepared = report.prepare(today);
    QCOMPARE(detailLines(prepared), lines);
    QCOMPARE(::headings(prepared), headings);
    // An empty period still gives a page with its heading.
    QCOMPARE(prepared.pages.size(), 1);
    // The page header band comes first on the page, even when no group or detail band follows.
    QCOMPARE(prepared.pages.first().bands.first().name, QStringLiteral("QRBand1"));
}

void TestExpiryReport::lineTexts()
{
    QFETCH(QString, backend);
    TEST_DATABASE(tdb, backend);
    QVERIFY(seed());
    ExpiryReport report;
    QVERIFY(report.open(1, {2026, 3, 1}, {2026, 3, 31}, {10, 11}).ok());
    const PreparedReport prepared = report.prepare(today);

    // The header joins the fixed title, the date given to prepare and the page number.
    const auto *header = prepared.bandsNamed(QStringLiteral("QRBand1")).first();
    QCOMPARE(header->textsInOrder(),
             QStringList({"RELATÓRIO DE CARGAS VENCIDAS", "DATA: 08/12/2026", "Página: 1"}));
    QCOMPARE(
        prepared.bandsNamed(QStringLiteral("QRBand3")).first()->textsInOrder(),
        QStringList({"Nº Ordem", "Marca", "Tipo/Capac.", "Modelo", "Vcto.Carga", "Vcto.Reteste",
                     "Selo INMETRO", "Nº Cilindro", "Localização", "Observação"}));

    // The first group is client 10. The address is built as "street, number complement", with
    // number 110 from addClient's 100 + code.
    const auto groups = prepared.bandsNamed(QStringLiteral("QRGroup1"));
    QCOMPARE(groups.first()->textsInOrder(),
             QStringList({"Cliente: 10", "ALFA EXTINTORES LTDA", "Fone: 5133334444",
                          "Endereço: RUA DAS FLORES, 110 SALA 2", "Cidade: PORTO ALEGRE"}));
    QCOMPARE(groups.at(1)->text(QStringLiteral("Endereco")),
             QStringLiteral("Endereço: RUA DAS FLORES, 111 SALA 2"));

    // Each line shows its own brand, type and model, and both dates whichever matched; a
    // brand code without a row shows blank.
    const auto lines = prepared.bandsNamed(QStringLiteral("QRBand2"));
    // The five March lines of clients 10 and 11, in the order traced in selection_data.
    QCOMPARE(lines.size(), 5);
    QCOMPARE(lines.at(0)->textsInOrder(),
             QStringList({"1", "KIDDE", "PQS 4KG", "ABC", "01/03/2026", "01/01/2031", "S10-1-1",
                          "C1", "CORREDOR", "BOM"}));
    QCOMPARE(lines.at(1)->textsInOrder(),
             QStringList({"15", "", "PQS 4KG", "ABC", "31/03/2026", "01/01/2031", "S11-1-15", "C15",
                          "CORREDOR", "BOM"}));
    QCOMPARE(lines.at(3)->text(QStringLiteral("DtVctCarga")), QString());
    QCOMPARE(lines.at(3)->text(QStringLiteral("Dt_Reteste")), QStringLiteral("01/03/2026"));
    QCOMPARE(lines.at(2)->text(QStringLiteral("Marca")), QStringLiteral("KIDDE"));

    // The widest values: numbers print whole; long free texts go on over more lines within
    // their columns, as nothing clips them when drawn and the caller finds the extinguisher
    // by its location.
    const QString location(30, QLatin1Char('W'));
    const QString remark(40, QLatin1Char('M'));
    // A row for client 12 with only the fields the check needs; its charge on March 5 makes it
    // client 12's only March line.
    QVERIFY(addRow(QStringLiteral("EXEQUIP.DB"), {{"Cod_CliFor", 12},
                                                  {"Cod_Predio", 1},
                                                  {"Num_Ordem", "99999"},
                                                  {"DtVctCarga", QDate(2026, 3, 5)},
                                                  {"Inmetro", "123456789012345"},
                                                  {"Cilindro", "1234567890"},
                                                  {"Localizacao", location},
                                                  {"Observacao", remark}}));
    // The same report object is opened again, now for client 12 alone, and prepared afresh.
    QVERIFY(report.open(1, {2026, 3, 1}, {2026, 3, 31}, {12}).ok());
    const PreparedReport widest = report.prepare(today);
    const auto *wide = widest.bandsNamed(QStringLiteral("QRBand2")).first();
    QCOMPARE(wide->text(QStringLiteral("Num_Ordem")), QStringLiteral("99999"));
    QCOMPARE(wide->text(QStringLiteral("Inmetro")), QStringLiteral("123456789012345"));
    QCOMPARE(wide->text(QStringLiteral("Cilindro")), QStringLiteral("1234567890"));
    // Each long text must, once its line breaks are removed, equal the stored value. It must also
    // be broken over more than one line. Every piece must come back unchanged from fitText at the
    // text's box width and font, which means it fits. The text's box must lie inside the band's
    // box.
    for (const auto &[element, whole] :
         {std::pair{"Localizacao", location}, {"Observacao", remark}}) {
        const auto text = std::find_if(wide->texts.begin(), wide->texts.end(),
                                       [&](auto &t) { return t.name == QLatin1String(element); });
        QVERIFY(text != wide->texts.end());
        QCOMPARE(QString(text->text).remove(QLatin1Char('\n')), whole);
        QVERIFY2(text->text.contains(QLatin1Char('\n')), element);
        for (const QString &part : text->text.split(QLatin1Char('\n')))
            QCOMPARE(printing::fitText(part, text->box.width(), text->font), part);
        QVERIFY(wide->box.contains(text->box));
    }
}

void TestExpiryReport::onlyClients_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<bool>("onlyClients");
    forEachBackend([](const QString &backend) {
        testing::backendRow(backend, "whole report") << backend << false;
        testing::backendRow(backend, "headings only") << backend << true;
    });
}

void TestExpiryReport::onlyClients()
{
    QFETCH(QString, backend);
    QFETCH(bool, onlyClients);
    TEST_DATABASE(tdb, backend);
    QVERIFY(seed());
    ExpiryReport report;
    QVERIFY(report.open(1, {2026, 3, 1}, {2026, 3, 31}, {}).ok());
    report.setOnlyClients(onlyClients);
    const PreparedReport prepared = report.prepare(today);
    QCOMPARE(prepared.bandsNamed(QStringLiteral("QRBand1")).size(), 1);
    // Headings keep their count either way: five for the March data, as traced in selection_data.
    QCOMPARE(prepared.bandsNamed(QStringLiteral("QRGroup1")).size(), 5);
    // With only clients chosen, the column heading band and every detail band are dropped.
    QCOMPARE(prepared.bandsNamed(QStringLiteral("QRBand3")).size(), onlyClients ? 0 : 1);
    QCOMPARE(prepared.bandsNamed(QStringLiteral("QRBand2")).size(), onlyClients ? 0 : 5);

    // The choice holds only until it is changed back.
    report.setOnlyClients(false);
    QCOMPARE(report.prepare(today).bandsNamed(QStringLiteral("QRBand2")).size(), 5);
}

// Two clients of one name with the same order numbers: the rows that tie on the report's own
// order come in the key's order, so the same data prints the same document however the
// server happens to keep the rows.
void TestExpiryReport::sameNameClientsPrintAlike()
{
    QFETCH(QString, backend);
    TEST_DATABASE(tdb, backend);
    QVERIFY(seed());
    // Client 51 is inserted before 50, and the loops below insert in descending client, building
    // and order, so insertion order is the reverse of the sorted result.
    QVERIFY(addClient(1, 51, "ZULU SERVICOS", true));
    QVERIFY(addClient(1, 50, "ZULU SERVICOS", true));
    // Each ZULU client gets four lines due on March 9: buildings 2 and 1, each with orders "8" and
    // "7".
    for (const int client : {51, 50}) {
        for (const int building : {2, 1}) {
            for (const char *ordem : {"8", "7"})
                QVERIFY(addEquipment({client, building, ordem, {2026, 3, 9}, {}}));
        }
    }
    ExpiryReport report;
    QVERIFY(report.open(1, {2026, 3, 1}, {2026, 3, 31}, {}).ok());
    // A snapshot of the full layout, taken before any row is rewritten, to compare against later
    // layouts.
    const QStringList first = pageTexts(report.prepare(today));
    // The first five lines are the seeded ALFA lines, which sort before ZULU. The ZULU lines come
    // ordered by order number and then by client code, so both 50/7 lines precede both 51/7 lines
    // even though 51 was inserted first. The two equal entries per pair are the two buildings.
    const QStringList zulu = detailLines(report.prepare(today)).mid(5);
    QCOMPARE(zulu, (QStringList{"50/7", "50/7", "51/7", "51/7", "50/8", "50/8", "51/8", "51/8"}));

    // Rewritten rows move within the server's storage; the document stays the same.
    for (const int client : {50, 51}) {
        store::Query touch;
        // Writes the value the rows already hold, so the data stays the same while the rows are
        // rewritten; the reopened report must lay out exactly the first snapshot, positions
        // included.
        touch.setSql(QStringLiteral("UPDATE EXEQUIP SET Observacao = \"BOM\" WHERE Cod_CliFor = ") +
                     QString::number(client));
        QVERIFY(touch.execSql());
        QVERIFY(report.open(1, {2026, 3, 1}, {2026, 3, 31}, {}).ok());
        QCOMPARE(pageTexts(report.prepare(today)), first);
    }
}

void TestExpiryReport::continuedClient()
{
    QFETCH(QString, backend);
    TEST_DATABASE(tdb, backend);
    QVERIFY(seed());
    // ECHO sorts after DELTA, so client 13's heading and single line follow client 12's growing
    // list.
    QVERIFY(addClient(1, 13, "ECHO SERVICOS", true));
    QVERIFY(addEquipment({13, 1, "1", {2026, 3, 20}, {}}));
    ExpiryReport report;
    // Client 12 gains lines one by one, so that the page break falls inside its lines and,
    // for some counts, exactly on the heading of client 13 that follows.
    int continued = 0;
    int headed = 0;
    for (int count = 1; count <= 60; ++count) {
        const QString ordem = QString::number(100 + count);
        QVERIFY(addEquipment({12, 1, ordem, {2026, 3, 5}, {}}));
        // Lines for counts below 35 are inserted, but only counts from 35 to 60 are laid out and
        // checked.
        if (count < 35)
            continue;
        QVERIFY(report.open(1, {2026, 3, 1}, {2026, 3, 31}, {}).ok());
        const PreparedReport prepared = report.prepare(today);
        // Seven headings: the five of the ALFA interleaving, plus one each for clients 12 and 13.
        QCOMPARE(prepared.bandsNamed(QStringLiteral("QRGroup1")).size(), 7);
        // From the second page on, each page starts with the page header and the column headings.
        // What follows is either a client's own heading, or a QRContinua band and then a detail
        // line.
        for (int page = 1; page < prepared.pages.size(); ++page) {
            const QList<printing::PreparedBand> &bands = prepared.pages.at(page).bands;
            QCOMPARE(bands.at(0).name, QStringLiteral("QRBand1"));
            QCOMPARE(bands.at(1).name, QStringLiteral("QRBand3"));
            const bool hasContinuation = bands.at(2).name == QLatin1String("QRContinua");
            const printing::PreparedBand &first = bands.at(hasContinuation ? 3 : 2);
            if (first.name == QLatin1String("QRGroup1")) {
                // A page that starts with a client's own heading needs no other.
                QVERIFY2(!hasContinuation, qPrintable(QString::number(count)));
                ++headed;
            } else {
                QCOMPARE(first.name, QStringLiteral("QRBand2"));
                QVERIFY2(hasContinuation, qPrintable(QString::number(count)));
                // The continued client is read from the first line's seal; for client 12 the band
                // must read "Cliente: 12  DELTA COMERCIO (continuação)", with two blanks before
                // the name.
                const QString client =
                    first.text(QStringLiteral("Inmetro")).section(QLatin1Char('-'), 0, 0).mid(1);
                const QString expected = client == QLatin1String("12")
                                             ? QStringLiteral("DELTA COMERCIO")
                                             : QStringLiteral("ECHO SERVICOS");
                QCOMPARE(bands.at(2).text(QStringLiteral("Cliente")),
                         QStringLiteral("Cliente: %1  %2 (continuação)").arg(client, expected));
                ++continued;
            }
        }
    }
    // Across counts 35 to 60 both kinds of page start must have occurred, so each branch above was
    // actually checked.
    QVERIFY(continued > 0);
    QVERIFY(headed > 0);

    // Headings only: every page starts with a client's own heading.
    report.setOnlyClients(true);
    // The report still holds the last opening, with 60 lines for client 12, so pages still break
    // while no continuation band appears.
    QVERIFY(report.prepare(today).bandsNamed(QStringLiteral("QRContinua")).isEmpty());
}

void TestExpiryReport::pdf()
{
    QFETCH(QString, backend);
    TEST_DATABASE(tdb, backend);
    QVERIFY(seed());
    ExpiryReport report;
    QVERIFY(report.open(1, {2026, 3, 1}, {2026, 3, 31}, {}).ok());
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("vencimentos.pdf"));
    // The prepared report is written to a temporary file, which is removed when dir goes out of
    // scope.
    const store::Result saved = report.prepare(today).savePdf(path);
    QVERIFY2(saved.ok(), qPrintable(saved.message()));
    const QStringList lines = testing::pdfText(path).split(QLatin1Char('\n'));
    // Returns the first extracted line that contains the text, with runs of whitespace collapsed,
    // or an empty string if none does; an empty result then fails the comparison with a readable
    // value.
    auto lineWith = [&lines](const QString &text) {
        const auto it = std::find_if(lines.begin(), lines.end(),
                                     [&text](const QString &line) { return line.contains(text); });
        return it == lines.end() ? QString() : it->simplified();
    };
    QCOMPARE(lineWith(QStringLiteral("RELATÓRIO")), QStringLiteral("RELATÓRIO DE CARGAS VENCIDAS"));
    // The date and the page number come out on the same extracted line.
    QCOMPARE(lineWith(QStringLiteral("DATA:")), QStringLiteral("DATA: 08/12/2026 Página: 1"));
    QCOMPARE(lineWith(QStringLiteral("Nº Ordem")),
             QStringLiteral("Nº Ordem Marca Tipo/Capac. Modelo Vcto.Carga Vcto.Reteste Selo "
                            "INMETRO Nº Cilindro Localização Observação"));
    QCOMPARE(lineWith(QStringLiteral("Cliente: 10")),
             QStringLiteral("Cliente: 10 ALFA EXTINTORES LTDA Fone: 5133334444"));
    QCOMPARE(lineWith(QStringLiteral("Endereço: RUA DAS FLORES, 110")),
             QStringLiteral("Endereço: RUA DAS FLORES, 110 SALA 2 Cidade: PORTO ALEGRE"));
    // A whole detail line, its columns in order, as in lineTexts.
    QCOMPARE(lineWith(QStringLiteral("S10-1-1")),
             QStringLiteral("1 KIDDE PQS 4KG ABC 01/03/2026 01/01/2031 S10-1-1 C1 CORREDOR BOM"));
}

// A document read a few rows at a time prints the pages of the rows held whole: headings,
// continuations and page breaks fall alike across the seams of the windows.
void TestExpiryReport::rowsReadInWindows()
{
    QFETCH(QString, backend);
    TEST_DATABASE(tdb, backend);
    QVERIFY(seed());
    QVERIFY(addClient(1, 13, "ECHO SERVICOS", true));
    QVERIFY(addEquipment({13, 1, "1", {2026, 3, 20}, {}}));
    // 45 lines for client 12 make the document longer than one page, which the check below
    // requires, so windows cross page breaks.
    for (int count = 1; count <= 45; ++count)
        QVERIFY(addEquipment({12, 1, QString::number(100 + count), {2026, 3, 5}, {}}));
    ExpiryReport whole;
    QVERIFY(whole.open(1, {2026, 3, 1}, {2026, 3, 31}, {}).ok());
    const PreparedReport held = whole.prepare(today);
    QVERIFY(held.pages.size() > 1);
    // The layout of the fully held rows, which every windowed layout must match band for band.
    const QStringList expected = pageTexts(held);

    QTemporaryDir dir;
    const QString heldPdf = dir.filePath(QStringLiteral("held.pdf"));
    QVERIFY(held.savePdf(heldPdf).ok());
    // Window sizes of 1, 2, 3 and 7 rows place the seams between windows at different lines,
    // headings and page breaks.
    for (const int window : {1, 2, 3, 7}) {
        ExpiryReport drawn;
        QVERIFY(drawn.open(1, {2026, 3, 1}, {2026, 3, 31}, {}, printing::Pages::WhileDrawn).ok());
        // After refresh only `window` rows are held, as recordCount shows, so prepare must read
        // the rest as it lays the pages out.
        drawn.data().setWindow(window);
        QVERIFY(drawn.data().refresh().ok());
        QCOMPARE(drawn.data().recordCount(), window);
        QCOMPARE(pageTexts(drawn.prepare(today)), expected);
        // Laid out again, it reads its rows again from the first.
        const QString drawnPdf = dir.filePath(QStringLiteral("drawn%1.pdf").arg(window));
        QVERIFY(drawn.prepare(today, printing::Pages::WhileDrawn).savePdf(drawnPdf).ok());
        // The two PDFs are compared without their dates.
        QCOMPARE(testing::pdfWithoutDate(drawnPdf), testing::pdfWithoutDate(heldPdf));
    }
}

void TestExpiryReport::screenOpens()
{
    Screen s;
    QVERIFY(s.ready);
    QCOMPARE(s->windowTitle(), QStringLiteral("Relatório de Vencimentos"));
    // Focus starts in the initial date field.
    QVERIFY(s->meDataIni->hasFocus());
    QCOMPARE(s->CheckBox1->text(), QStringLiteral("Imprimir somente os dados do(s) cliente(s)"));
    QCOMPARE(testing::shownCaption(s->btImprimir), QStringLiteral("Imprimir"));
    QCOMPARE(testing::shownCaption(s->btFechar), QStringLiteral("Fechar"));
    // Enter moves on as Tab does.
    QTest::keyClick(s->meDataIni, Qt::Key_Return);
    QVERIFY(s->meDataFim->hasFocus());
    QTest::mouseClick(s->btFechar, Qt::LeftButton);
    // Pending deferred deletions are delivered, after which the QPointer must be null, proving
    // that Fechar both closed and destroyed the screen.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(s.screen.isNull());
}

void TestExpiryReport::screenPrint_data()
{
    QTest::addColumn<QString>("backend");
    // Digits only, since the mask supplies the slashes: "0103" shows as "01/03/____", as the
    // matching message quotes.
    QTest::addColumn<QString>("initial"); // digits typed into the masked fields
    QTest::addColumn<QString>("final");
    QTest::addColumn<QString>("codes");
    QTest::addColumn<bool>("onlyClients");
    QTest::addColumn<QString>("message"); // empty: the preview shows
    // The objectName of the widget that must hold focus at the end: btFechar after a preview, the
    // offending field after a warning, and the initial date after an empty result.
    QTest::addColumn<QString>("focused");
    QTest::addColumn<QStringList>("lines");
    forEachBackend([](const QString &backend) {
        testing::backendRow(backend, "every client")
            << backend << "01032026"
            << "31032026"
            << "" << false << ""
            << "btFechar" << QStringList{"10/1", "11/15", "10/2", "11/25", "10/3"};
        testing::backendRow(backend, "codes typed with blanks")
            << backend << "01032026"
            << "31032026"
            << " 12 , 11" << false << ""
            << "btFechar" << QStringList{"11/15", "11/25"};
        // Client 10 with headings only: the preview has headings but no detail lines.
        testing::backendRow(backend, "headings only") << backend << "01032026"
                                                      << "31032026"
                                                      << "10" << true << ""
                                                      << "btFechar" << QStringList{};
        testing::backendRow(backend, "final before initial") << backend << "31032026"
                                                             << "01032026"
                                                             << "" << false << "Período inválido!"
                                                             << "meDataIni" << QStringList{};
        testing::backendRow(backend, "incomplete initial date")
            << backend << "0103"
            << "31032026"
            << "" << false << "Vencimento Inicial: '01/03/____' não é uma data válida!"
            << "meDataIni" << QStringList{};
        testing::backendRow(backend, "blank final date")
            << backend << "01032026"
            << ""
            << "" << false << "Informe a data em Vencimento Final!"
            << "meDataFim" << QStringList{};
        // February 2026 has no 30th day, so a fully typed date is still refused.
        testing::backendRow(backend, "impossible date")
            << backend << "30022026"
            << "31032026"
            << "" << false << "Vencimento Inicial: '30/02/2026' não é uma data válida!"
            << "meDataIni" << QStringList{};
        // Nothing to print: said, and the screen stays with what was typed.
        testing::backendRow(backend, "nothing in the period")
            << backend << "01012030"
            << "31122030"
            << "" << false << "Nenhum registro no período."
            << "meDataIni" << QStringList{};
        // Client 99 does not exist, so the report is empty even with only clients chosen.
        testing::backendRow(backend, "nothing for the codes typed")
            << backend << "01032026"
            << "31032026"
            << "99" << true << "Nenhum registro no período."
            << "meDataIni" << QStringList{};
        testing::backendRow(backend, "codes with a semicolon")
            << backend << "01032026"
            << "31032026"
            << "1;2" << false << "Códigos de clientes inválidos!"
            << "Edit1" << QStringList{};
        testing::backendRow(backend, "codes with an empty item")
            << backend << "01032026"
            << "31032026"
            << "1,,2" << false << "Códigos de clientes inválidos!"
            << "Edit1" << QStringList{};
        testing::backendRow(backend, "codes with a condition")
            << backend << "01032026"
            << "31032026"
            << "1 or 1=1" << false << "Códigos de clientes inválidos!"
            << "Edit1" << QStringList{};
    });
}

void TestExpiryReport::screenPrint()
{
    QFETCH(QString, backend);
    QFETCH(QString, initial);
    QFETCH(QString, final);
    QFETCH(QString, codes);
    QFETCH(bool, onlyClients);
    QFETCH(QString, message);
    QFETCH(QString, focused);
    QFETCH(QStringList, lines);
    TEST_DATABASE(tdb, backend);
    QVERIFY(seed());
    Screen s;
    QVERIFY(s.ready);
    Screen::type(s->meDataIni, initial);
    Screen::type(s->meDataFim, final);
    Screen::type(s->Edit1, codes);
    // The check box is set directly; only the text fields are typed.
    s->CheckBox1->setChecked(onlyClients);
    QTest::mouseClick(s->btImprimir, Qt::LeftButton);

    // An empty message means success: no prompt appears, and exactly one preview holds the
    // expected lines. It has column headings unless only clients were chosen, and its header
    // carries today's date.
    if (message.isEmpty()) {
        VERIFY_NO_MESSAGES(s.prompts);
        QCOMPARE(s.previews.size(), 1);
        const PreparedReport &shown = s.previews.first();
        QCOMPARE(detailLines(shown), lines);
        QCOMPARE(shown.bandsNamed(QStringLiteral("QRBand3")).isEmpty(), onlyClients);
        QVERIFY(!shown.bandsNamed(QStringLiteral("QRGroup1")).isEmpty());
        QCOMPARE(shown.bandsNamed(QStringLiteral("QRBand1")).first()->text(QStringLiteral("Data")),
                 QStringLiteral("DATA: ") + QDate::currentDate().toString("dd/MM/yyyy"));
    } else {
        QCOMPARE(s.prompts.texts(), QStringList{message});
        // An empty result is reported as information; every refusal is a warning.
        const bool empty = message == QStringLiteral("Nenhum registro no período.");
        QCOMPARE(s.prompts.messages().first().kind,
                 empty ? prompt::Kind::Information : prompt::Kind::Warning);
        QVERIFY(s.previews.isEmpty());
        QVERIFY(s->isVisible());
        // What was typed stays in the field: removing the mask's '_' and '/' from the display
        // gives back the typed digits, e.g. "01/03/____" gives "0103".
        QCOMPARE(s->meDataIni->displayText().remove(QLatin1Char('_')).remove(QLatin1Char('/')),
                 initial);
    }
    // Checked in both branches: focus lands where the row's focused column says.
    QCOMPARE(QApplication::focusWidget()->objectName(), focused);
}

QTEST_MAIN(TestExpiryReport)
#include "tst_expiryreport.moc"
