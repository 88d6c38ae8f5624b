/*
 * Tests the powder consumption reports: the lot-length rule for new and used cylinders, the
 * parsing of capacity texts, the text report compared byte for byte with expected files, the
 * service summary lines and bands, and the checks of the TfoRelConsumoPo screen. seed() and
 * addCharge() fill types and equipment, and request() builds one fixed period for the seed data.
 * printToFile() sets the shared printer and session state that printText writes with. The report
 * is always opened with a request first; then either printText runs, or fillServiceTable runs
 * before prepareService.
 */
#include "common/testfiles.h"
#include "common/noprompts.h"
#include "common/sampletables.h"
#include "common/testdatabase.h"
#include "extinguisher/powderreport.h"
#include "extinguisher/relconsumopo.h"
#include "printing/impres.h"
#include "printing/reportpreview.h"
#include "shell/session.h"
#include "store/prompt.h"
#include "ui/dateedit.h"
#include "ui/radiogroup.h"

#include <QFile>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

using extinguisher::PowderKind;
using extinguisher::PowderReport;
using extinguisher::PowderRequest;
using extinguisher::ServiceLine;
using testing::addRow;

namespace {

// One equipment row: client, order number, type code, charge date, lot and the date of its service
// order.
struct Charge
{
    int client;
    QString ordem;
    QString type;
    QDate charged;
    QString lot;
    QDate order;
};

// Abrev repeats the code; the capacity text is what the report parses for kilograms or litres.
bool addType(const QString &code, const QString &description, const QString &capacity)
{
    return addRow(QStringLiteral("EXTIPO.db"), {{"Cod_Tipo", code},
                                                {"Abrev", code},
                                                {"Descricao", description},
                                                {"Capacidade", capacity}});
}

// Every charge is in building 1 with service order number 700; only the service-order date varies.
bool addCharge(const Charge &c)
{
    return addRow(QStringLiteral("EXEQUIP.DB"), {{"Cod_CliFor", c.client},
                                                 {"Cod_Predio", 1},
                                                 {"Num_Ordem", c.ordem},
                                                 {"Cod_Tipo", c.type},
                                                 {"Dt_Carga", c.charged},
                                                 {"Num_Lote", c.lot},
                                                 {"Num_OS", 700},
                                                 {"Data_OS", c.order}});
}

// Two months of dry chemical: January starts with a used cylinder (lot of five characters),
// then new ones of two types (an empty lot counts as new); February one new cylinder. Water
// and carbon dioxide are left out of the text report; one charge falls outside the
// service-order period.
bool seed()
{
    const QDate january(2026, 1, 1);
    const QDate february(2026, 2, 1);
    const QList<Charge> charges = {
        {1, "1", "PQS4", january, "12345", QDate(2026, 1, 5)},
        {1, "2", "PQS4", january, "1234", QDate(2026, 1, 5)},
        {1, "3", "PQS4", january, "", QDate(2026, 1, 6)},
        {1, "4", "PQS6", january, "12", QDate(2026, 1, 7)},
        {2, "1", "PQS4", february, "9", QDate(2026, 2, 3)},
        {2, "2", "AP10", february, "77", QDate(2026, 2, 3)},
        {2, "3", "CO2 6", february, "77777", QDate(2026, 2, 4)},
        {2, "4", "PQS6", february, "1", QDate(2025, 12, 30)},
    };
    // std::all_of stops at the first failed insert, so seed() fails as soon as any row is refused.
    return addType("PQS4", "PO QUIMICO SECO 4", "4 KG") &&
           addType("PQS6", "PO QUIMICO SECO 6", "6 KG") &&
           addType("AP10", "AGUA PRESSURIZADA", "10 L") &&
           addType("CO2 6", "GAS CARBONICO", "6 KG") &&
           std::all_of(charges.begin(), charges.end(), addCharge);
}

// Both periods run from 2026-01-01 to 2026-02-28. That covers every seeded charge date, while the
// 2025-12-30 service order falls outside. The seal range 100–199 is printed as text, for example
// "SELO FINAL: 199".
PowderRequest request(PowderKind kind)
{
    PowderRequest r;
    r.kind = kind;
    r.firstCharge = QDate(2026, 1, 1);
    r.lastCharge = QDate(2026, 2, 28);
    r.firstOrder = QDate(2026, 1, 1);
    r.lastOrder = QDate(2026, 2, 28);
    r.firstChargeText = QStringLiteral("01/01/2026");
    r.lastChargeText = QStringLiteral("28/02/2026");
    r.firstSeal = QStringLiteral("100");
    r.lastSeal = QStringLiteral("199");
    return r;
}

// Text printing to a file, as the destination dialog leaves it for a printer port.
void printToFile(const QString &path, int lines)
{
    // impres() is shared printer state, so each test sets destination 'I', the output path and the
    // lines per page. 15 lines gives two pages. The fixed clock and session names make the written
    // bytes the same on every run.
    printing::L_Impres &imp = printing::impres();
    imp.ImpDestino = QLatin1Char('I');
    imp.ImpSaida = path;
    imp.ImpLinhasEscolhidas = lines;
    imp.setClock([] { return QDateTime(QDate(2026, 3, 2), QTime(9, 30, 5)); });
    shell::session().SistemaAtual = QStringLiteral("EXTINTOR");
    shell::session().NomeEmpresa = QStringLiteral("EXTINTORES TESTE");
}

} // namespace

class tst_PowderReport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void lotSelection_data();
    void lotSelection();
    void capacities_data();
    void capacities();
    void textReportBytes_data();
    void textReportBytes();
    void unreadableCapacityStopsBeforeAnyPage_data();
    void unreadableCapacityStopsBeforeAnyPage();
    void serviceLines_data();
    void serviceLines();
    void serviceReport_data();
    void serviceReport();
    void screenChecks_data();
    void screenChecks();
    void nothingInThePeriod_data();
    void nothingInThePeriod();
};

// Novos takes an empty lot or one of up to four characters, Usados takes five characters, and
// Ambos takes any lot.
void tst_PowderReport::lotSelection_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("lot");
    QTest::addColumn<bool>("selected");
    QTest::newRow("new, empty lot") << int(PowderKind::Novos) << QString() << true;
    QTest::newRow("new, 4 characters") << int(PowderKind::Novos) << "1234" << true;
    QTest::newRow("new, 5 characters") << int(PowderKind::Novos) << "12345" << false;
    QTest::newRow("used, 4 characters") << int(PowderKind::Usados) << "1234" << false;
    QTest::newRow("used, 5 characters") << int(PowderKind::Usados) << "12345" << true;
    QTest::newRow("used, empty lot") << int(PowderKind::Usados) << QString() << false;
    QTest::newRow("both, any lot") << int(PowderKind::Ambos) << "12345" << true;
}

void tst_PowderReport::lotSelection()
{
    QFETCH(int, kind);
    QFETCH(QString, lot);
    QFETCH(bool, selected);
    QCOMPARE(extinguisher::powderLotSelected(PowderKind(kind), lot), selected);
}

// The text report needs a number followed by a space and a unit, so "6KG", blank and a bare "20"
// fail. The service report also accepts the bare number 20.
void tst_PowderReport::capacities_data()
{
    QTest::addColumn<QString>("capacity");
    QTest::addColumn<int>("textKg"); // -1: no whole number
    QTest::addColumn<int>("serviceKg");
    QTest::newRow("12 KG") << "12 KG" << 12 << 12;
    QTest::newRow("4 KG") << "4 KG" << 4 << 4;
    QTest::newRow("6KG") << "6KG" << -1 << -1;
    QTest::newRow("10 LTS") << "10 LTS" << 10 << 10;
    QTest::newRow("20") << "20" << -1 << 20;
    QTest::newRow("blank") << "" << -1 << -1;
}

void tst_PowderReport::capacities()
{
    QFETCH(QString, capacity);
    QFETCH(int, textKg);
    QFETCH(int, serviceKg);
    // kilograms is shared by both calls and compared only when the call succeeded; -1 in the data
    // stands for failure.
    int kilograms = 0;
    const store::Result text = extinguisher::textReportCapacity("PQS", capacity, kilograms);
    QCOMPARE(text.ok() ? kilograms : -1, textKg);
    const store::Result service = extinguisher::serviceCapacity("PQS", capacity, kilograms);
    QCOMPARE(service.ok() ? kilograms : -1, serviceKg);
    // A failed service parse must name the agent passed in, here "PQS".
    if (!service.ok())
        QVERIFY2(service.message().contains(QStringLiteral("PQS")), qPrintable(service.message()));
}

// Rows are built per backend by hand because this test has columns beyond the backend name.
void tst_PowderReport::textReportBytes_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("lines");
    QTest::addColumn<QString>("expected");
    for (const QString &backend : testing::testBackends()) {
        QTest::newRow(qPrintable(backend + " novos"))
            << backend << int(PowderKind::Novos) << 24 << "consumo_novos.txt";
        QTest::newRow(qPrintable(backend + " usados"))
            << backend << int(PowderKind::Usados) << 24 << "consumo_usados.txt";
        QTest::newRow(qPrintable(backend + " novos, two pages"))
            << backend << int(PowderKind::Novos) << 15 << "consumo_novos_15.txt";
    }
}

void tst_PowderReport::textReportBytes()
{
    QFETCH(QString, backend);
    QFETCH(int, kind);
    QFETCH(int, lines);
    QFETCH(QString, expected);
    TEST_DATABASE(tdb, backend);
    QVERIFY(seed());
    prompt::ScriptedService prompts;
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("consumo.txt"));
    // The printer must be set before printText, which writes to the path in impres().
    printToFile(out, lines);
    PowderReport report;
    QVERIFY(report.open(request(PowderKind(kind))).ok());
    const store::Result printed = report.printText(false);
    QVERIFY2(printed.ok(), qPrintable(printed.message()));
    VERIFY_NO_MESSAGES(prompts);
    const QByteArray want = testing::fileBytes(QStringLiteral(EXPECTED_DIR "/") + expected);
    // A missing expected file would read as empty, and an empty output would then compare equal.
    QVERIFY(!want.isEmpty());
    QCOMPARE(testing::fileBytes(out), want);
}

void tst_PowderReport::unreadableCapacityStopsBeforeAnyPage_data()
{
    testing::addBackendRows();
}

// The unreadable "9KG" capacity belongs to a February charge. printText must fail naming PQS9, and
// it must not even create the output file, although January could already have filled a 12-line
// page.
void tst_PowderReport::unreadableCapacityStopsBeforeAnyPage()
{
    QFETCH(QString, backend);
    TEST_DATABASE(tdb, backend);
    QVERIFY(seed());
    // The February type comes after a whole January page could have been emitted.
    QVERIFY(addType("PQS9", "PO QUIMICO SECO 9", "9KG"));
    QVERIFY(addCharge({3, "1", "PQS9", QDate(2026, 2, 1), "1", QDate(2026, 2, 9)}));
    prompt::ScriptedService prompts;
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("consumo.txt"));
    printToFile(out, 12);
    PowderReport report;
    QVERIFY(report.open(request(PowderKind::Novos)).ok());
    const store::Result printed = report.printText(false);
    QVERIFY(!printed.ok());
    QVERIFY2(printed.message().contains(QStringLiteral("PQS9")), qPrintable(printed.message()));
    QVERIFY(!QFile::exists(out));
}

// A ServiceLine holds key, capacity, new count, new kilograms, used count and used kilograms. A
// dry chemical service order dated before the reference date's month counts as used. Other agents
// count as new whatever their date. "CO2 6" and "CO2 6B" share key and capacity, so they add up on
// one line.
void tst_PowderReport::serviceLines_data()
{
    QTest::addColumn<QList<Charge>>("charges");
    QTest::addColumn<QList<ServiceLine>>("lines");
    const QDate december(2026, 12, 1);
    QTest::newRow("dry chemical before the month is used")
        << QList<Charge>{{1, "1", "PQS4", december, "1", QDate(2026, 11, 30)},
                         {1, "2", "PQS4", december, "1", QDate(2026, 12, 1)}}
        << QList<ServiceLine>{{"PQS4", 4, 1, 4, 1, 4}};
    QTest::newRow("other agents are always new")
        << QList<Charge>{{1, "1", "AP10", december, "1", QDate(2020, 1, 1)}}
        << QList<ServiceLine>{{"AP10", 10, 1, 10, 0, 0}};
    QTest::newRow("same key and capacity share a line")
        << QList<Charge>{{1, "1", "CO2 6", december, "1", QDate(2026, 12, 5)},
                         {1, "2", "CO2 6B", december, "1", QDate(2026, 12, 5)}}
        << QList<ServiceLine>{{"CO2", 6, 2, 12, 0, 0}};
}

void tst_PowderReport::serviceLines()
{
    QFETCH(QList<Charge>, charges);
    QFETCH(QList<ServiceLine>, lines);
    // Runs on sqlite only, since these rows test the summarizing rule rather than the backends.
    TEST_DATABASE(tdb, QStringLiteral("sqlite"));
    QVERIFY(addType("PQS4", "PO 4", "4 KG") && addType("AP10", "AGUA", "10 L") &&
            addType("CO2 6", "CO2", "6 KG") && addType("CO2 6B", "CO2 B", "6 KG"));
    for (const Charge &charge : charges)
        QVERIFY(addCharge(charge));
    PowderReport report;
    PowderRequest r = request(PowderKind::Ambos);
    // Very wide periods keep every charge inside the request, so only the reference date decides
    // new or used.
    r.firstCharge = r.firstOrder = QDate(2000, 1, 1);
    r.lastCharge = r.lastOrder = QDate(2030, 1, 1);
    QVERIFY(report.open(r).ok());
    QList<ServiceLine> counted;
    // summarize is static and reads the report's open query, with 2026-12-12 as the month that
    // counts as current.
    QVERIFY(PowderReport::summarize(report.query(), QDate(2026, 12, 12), counted).ok());
    QCOMPARE(counted, lines);
}

void tst_PowderReport::serviceReport_data()
{
    testing::addBackendRows();
}

// Fills the service table for 2026-02-20 and checks the title, detail and total bands. January's
// dry chemical counts as used, and the PQS6 charge whose order is 2025-12-30 is dropped.
void tst_PowderReport::serviceReport()
{
    QFETCH(QString, backend);
    TEST_DATABASE(tdb, backend);
    QVERIFY(seed());
    // A leftover of an earlier run is replaced.
    QVERIFY(addRow(QStringLiteral("TMP086.db"), {{"Tipo", "XX"}, {"Capacidade", 1}}));
    QVERIFY(addRow(QStringLiteral("Filial.DB"), {{"Filial", 1},
                                                 {"Nome", "EXTINTORES TESTE LTDA"},
                                                 {"Fil_Endere", "RUA A"},
                                                 {"Fil_Numero", "10"},
                                                 {"Fil_Cidade", "PORTO ALEGRE"},
                                                 {"Fil_Estado", "RS"},
                                                 {"Fil_CEP", "90000123"}}));
    // The company table is opened separately; prepareService takes its address, CEP and city from
    // it.
    store::Table company(QStringLiteral("NORVAK"), QStringLiteral("Filial.DB"));
    QVERIFY(company.open().ok());
    PowderReport report;
    QVERIFY(report.open(request(PowderKind::Ambos)).ok());
    // Today is in February: January's dry chemical counts as used; the charge whose service
    // order is outside the period is left out.
    QVERIFY(report.fillServiceTable(QDate(2026, 2, 20)).ok());
    const printing::PreparedReport prepared = report.prepareService(&company, QDate(2026, 2, 20));

    const auto title = prepared.bandsNamed(QStringLiteral("QRBand1")).first();
    QCOMPARE(title->text(QStringLiteral("lbEmpresa")), QStringLiteral("EXTINTORES TESTE LTDA"));
    QCOMPARE(title->text(QStringLiteral("lbCidade")),
             QStringLiteral("CEP 90000-123 - PORTO ALEGRE - RS"));
    QCOMPARE(title->text(QStringLiteral("lbMes")), QStringLiteral("01/2026"));
    QCOMPARE(title->text(QStringLiteral("lbDataIni")), QStringLiteral("DATA INICIAL: 01/01/2026"));
    QCOMPARE(title->text(QStringLiteral("lbSeloFim")), QStringLiteral("SELO FINAL: 199"));
    // Seven is the sum of the last detail column: 1 + 1 + 4 + 1 counted charges, padded to six
    // digits.
    QCOMPARE(title->text(QStringLiteral("lbQtdSelos")), QStringLiteral("000007"));

    QStringList details;
    for (const printing::PreparedBand *band : prepared.bandsNamed(QStringLiteral("QRBand2")))
        details.append(band->textsInOrder().join(QLatin1Char('|')));
    // Empty cells are zeros under the "#,###,###" mask.
    QCOMPARE(details, QStringList({"AP10|10|1|10|||1", "CO2|6|1|6|||1", "PQS4|4|1|4|3|12|4",
                                   "PQS6|6|||1|6|1"}));
    QStringList totals;
    for (const printing::PreparedBand *band : prepared.bandsNamed(QStringLiteral("QRBand3")))
        totals.append(band->textsInOrder().join(QLatin1Char('|')));
    // One totals band follows each detail line and repeats its numbers without key and capacity.
    QCOMPARE(totals, QStringList({"TOTAIS|1|10|||1", "TOTAIS|1|6|||1", "TOTAIS|1|4|3|12|4",
                                  "TOTAIS|||1|6|1"}));
}

// The dates fill, in order, the charge start and end and the service-order start and end. Date
// checks run before the "Confirma Emissao" question, so invalid rows never see it.
void tst_PowderReport::screenChecks_data()
{
    QTest::addColumn<QStringList>("dates");
    QTest::addColumn<bool>("confirm");
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("period reversed")
        << QStringList{"28/02/2026", "01/01/2026", "01/01/2026", "28/02/2026"} << true
        << QStringList{"Período inválido!"};
    QTest::newRow("incomplete service-order date")
        << QStringList{"01/01/2026", "28/02/2026", "01/__/2026", "28/02/2026"} << true
        << QStringList{"OS Inicial: '01/__/2026' não é uma data válida!"};
    QTest::newRow("not confirmed")
        << QStringList{"01/01/2026", "28/02/2026", "01/01/2026", "28/02/2026"} << false
        << QStringList{"Confirma Emissao"};
}

void tst_PowderReport::screenChecks()
{
    QFETCH(QStringList, dates);
    QFETCH(bool, confirm);
    QFETCH(QStringList, messages);
    TEST_DATABASE(tdb, QStringLiteral("sqlite"));
    QVERIFY(seed());
    prompt::ScriptedService prompts;
    prompts.answer(confirm ? prompt::Yes : prompt::No);
    auto *screen = new extinguisher::TfoRelConsumoPo;
    screen->show();
    const QList<ui::DateEdit *> fields = {screen->meDataIni, screen->meDataFim, screen->meOSIni,
                                          screen->meOSFim};
    for (int i = 0; i < fields.size(); ++i)
        fields.at(i)->setText(dates.at(i));
    // Every case stops before any dialog, and the report query stays closed.
    screen->btImprimirClick();
    QCOMPARE(prompts.texts(), messages);
    QVERIFY(prompts.dialogsShown().isEmpty());
    QVERIFY(!screen->report().query().isOpen());
    screen->close();
    delete screen;
}

// The Usados row finds nothing because February's dry chemical lots "9" and "1" are short, which
// means new. The only five-character lot there is CO2, which is not dry chemical.
void tst_PowderReport::nothingInThePeriod_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("dates");
    const QStringList nothing = {"01/01/2030", "31/12/2030", "01/01/2030", "31/12/2030"};
    // February has dry chemical, but only in lots of new powder.
    const QStringList februaryNew = {"01/02/2026", "28/02/2026", "01/12/2025", "28/02/2026"};
    for (const QString &backend : testing::testBackends()) {
        testing::backendRow(backend, "Novos, nothing charged")
            << backend << int(extinguisher::PowderKind::Novos) << nothing;
        testing::backendRow(backend, "Usados, only new lots in the period")
            << backend << int(extinguisher::PowderKind::Usados) << februaryNew;
        testing::backendRow(backend, "Ambos, nothing charged")
            << backend << int(extinguisher::PowderKind::Ambos) << nothing;
    }
}

void tst_PowderReport::nothingInThePeriod()
{
    QFETCH(QString, backend);
    QFETCH(int, kind);
    QFETCH(QStringList, dates);
    TEST_DATABASE(tdb, backend);
    QVERIFY(seed());
    prompt::ScriptedService prompts;
    QPointer<extinguisher::TfoRelConsumoPo> screen = new extinguisher::TfoRelConsumoPo;
    // The guard deletes the screen even when a check returns early; through the QPointer the
    // delete is harmless if the screen is already gone.
    auto cleanUp = qScopeGuard([&screen] { delete screen; });
    screen->show();
    const QList<ui::DateEdit *> fields = {screen->meDataIni, screen->meDataFim, screen->meOSIni,
                                          screen->meOSFim};
    for (int i = 0; i < fields.size(); ++i)
        fields.at(i)->setText(dates.at(i));
    // The radio item index is taken to equal the PowderKind value.
    screen->RadioGroup1->setItemIndex(kind);
    screen->btImprimirClick();
    // The empty result is reported only after confirmation, as an information message, and the
    // screen stays open with its dates unchanged.
    QCOMPARE(prompts.texts(), QStringList({"Confirma Emissao", "Nenhum registro no período."}));
    QCOMPARE(prompts.messages().last().kind, prompt::Kind::Information);
    // No destination dialog, no viewer, no preview; the screen keeps the four dates.
    QVERIFY(prompts.dialogsShown().isEmpty());
    QVERIFY(screen);
    QVERIFY(screen->isVisible());
    for (int i = 0; i < fields.size(); ++i)
        QCOMPARE(fields.at(i)->displayText(), dates.at(i));
}

QTEST_MAIN(tst_PowderReport)
#include "tst_powderreport.moc"
