/*
 * Tests concluding a workshop service order. The pure rules come first: ring colour by yearly
 * cycle or corrected table, the charge, expiry and retest dates for each level, and the validity
 * defaults. Each database test then builds a fresh database per backend with TEST_DATABASE, seeds
 * extinguishers and loose cylinders with seed(), and makes an order with testing::createOrder. It
 * then runs concluiOrdemServico and checks the register rows, the HISTSELO seal history, the order
 * and item rows, and the audit log. The refusal, lock and killed-helper tests compare
 * registerSnapshot before and after, to show that a refused or interrupted conclusion leaves the
 * register as it was.
 */
#include "common/connectionargs.h"
#include "common/sampletables.h"
#include "common/testdatabase.h"
#include "shell/logsistema.h"
#include "shell/session.h"
#include "store/database.h"
#include "store/query.h"
#include "workshop/conclusion.h"
#include "workshop/maintenancerules.h"
#include "workshopfixture.h"

#include <QProcess>
#include <QTest>

#include <memory>

using testing::ItemService;
using workshop::ItemSource;

namespace {

// Every conclusion uses this date, and the expected dates derive from it. For example, the expiry
// 2027-03-17 is 12 months later, and the charge date 2026-03-01 is the first day of its month.
const QDate concluded(2026, 3, 17);

// An extinguisher is keyed by client, building and order number. The building is fixed at 1, which
// every seeded extinguisher uses.
ItemSource extinguisherItem(const QString &order, int client = 10)
{
    ItemSource source;
    source.client = client;
    source.building = 1;
    source.order = order;
    return source;
}

// Only the material code is set. registerRow and concludesItem treat a nonzero material as a loose
// cylinder.
ItemSource materialItem(int codigo)
{
    ItemSource source;
    source.material = codigo;
    return source;
}

// The result keeps its default, which the approving cases rely on. The refusal cases clear it to
// test a missing result.
ItemService service(int level, const QString &seal, const QString &lot = {})
{
    ItemService s;
    s.level = level;
    s.seal = seal;
    s.lot = lot;
    return s;
}

// Sets result to R and a reason, leaving level and seal unset. The register then expects situacao
// 2 and the reason in its remark.
ItemService condemnedService(const QString &reason)
{
    ItemService s;
    s.result = QStringLiteral("R");
    s.reason = reason;
    return s;
}

// Types: PQS4 has no validity row (12 months, 5 years), CO2 has its own (6 and 3), AGUA has
// zeros, which mean the usual values too. Client 20's extinguisher and the two loose cylinders
// hold seals an order might wrongly reuse.
bool seed()
{
    // The chain stops at the first addition that fails, and the caller's QVERIFY then fails the
    // test.
    return testing::addExtinguishers({
               {10, 1, "1", "PQS4", "A100", "L1", {2025, 1, 1}},
               {10, 1, "2", "CO2", "A200", "L2", {2025, 2, 1}},
               {10, 1, "3", "AGUA", "", "", {}},
               {10, 1, "4", "PQS4", "A400", "L4", {2025, 4, 1}},
               {20, 1, "1", "PQS4", "B100", "", {}},
           }) &&
           testing::addMaterial(7, QStringLiteral("JOAO DA SILVA"), QStringLiteral("CO2"),
                                QStringLiteral("M700")) &&
           testing::addMaterial(8, QStringLiteral("MARIA SOUZA"), QStringLiteral("PQS4"),
                                QStringLiteral("M800")) &&
           testing::addTypeValidity(QStringLiteral("CO2"), 6, 3) &&
           testing::addTypeValidity(QStringLiteral("AGUA"), 0, QVariant());
}

// janela is also the value later searched for in the audit table, so it must match the query in
// concludesItem.
workshop::Conclusion conclusionOf(int numero)
{
    workshop::Conclusion c;
    c.filial = 1;
    c.numero = numero;
    c.data = concluded;
    c.usuario = QStringLiteral("ANA");
    c.janela = QStringLiteral("FoOrdensServico");
    return c;
}

// The register row an item serviced, every column by its lower-case name.
QVariantMap registerRow(const ItemSource &source)
{
    // Loose cylinders are looked up in EXDIVERS by code, extinguishers in EXEQUIP by client,
    // building and order.
    if (source.material != 0)
        return testing::firstRow(QStringLiteral("SELECT * FROM EXDIVERS WHERE CODIGO = :C"),
                                 {{"C", source.material}});
    return testing::firstRow(QStringLiteral("SELECT * FROM EXEQUIP WHERE COD_CLIFOR = :C"
                                            " AND COD_PREDIO = :P AND NUM_ORDEM = :O"),
                             {{"C", source.client}, {"P", source.building}, {"O", source.order}});
}

// Only the expected keys are checked, so other columns may hold anything. Values are compared as
// strings, so an invalid expected QVariant expects empty text, which a null or empty column gives.
void compareFields(const QVariantMap &row, const QVariantMap &expected, const char *what)
{
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        QVERIFY2(row.contains(it.key()),
                 qPrintable(QStringLiteral("%1: no column %2").arg(QLatin1String(what), it.key())));
        QVERIFY2(row.value(it.key()).toString() == it.value().toString(),
                 qPrintable(QStringLiteral("%1.%2: %3, expected %4")
                                .arg(QLatin1String(what), it.key(), row.value(it.key()).toString(),
                                     it.value().toString())));
    }
}

} // namespace

class TestConclusion : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Sets the session branch to 1, the filial that every order and conclusion here uses.
    void initTestCase() { shell::session().FilialAtual = 1; }

    void ringColour_data();
    void ringColour();
    void serviceDates_data();
    void serviceDates();
    void validityDefaults_data();
    void validityDefaults();
    void tablesStartWithDefaults_data();
    void tablesStartWithDefaults();

    void concludesItem_data();
    void concludesItem();
    void ringFromCorrectedTable_data();
    void ringFromCorrectedTable();
    void refusals_data();
    void refusals();
    void twoWorkstations_data();
    void twoWorkstations();
    void killDuringConclusion_data();
    void killDuringConclusion();
};

// The cycle has seven colours starting in 2012: 2018 ends the first cycle and 2019 restarts it.
// 2026 = 2012 + 14 and 2033 = 2012 + 21 are yellow, 2027 is one step on (verde), 2031 is five
// steps on, and 2011 wraps back to the last colour.
void TestConclusion::ringColour_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<QString>("colour");
    QTest::newRow("first year of the cycle") << 2012 << "amarelo";
    QTest::newRow("last colour of the first cycle") << 2018 << "púrpura";
    QTest::newRow("second cycle starts again") << 2019 << "amarelo";
    QTest::newRow("2026") << 2026 << "amarelo";
    QTest::newRow("2027") << 2027 << "verde";
    QTest::newRow("2033") << 2033 << "amarelo";
    QTest::newRow("2031 orange") << 2031 << "alaranjado";
    QTest::newRow("before the cycle counts backwards") << 2011 << "púrpura";
}

void TestConclusion::ringColour()
{
    QFETCH(int, year);
    QFETCH(QString, colour);
    // The cycle alone and ringColour with an empty corrected table must agree for every year.
    QCOMPARE(workshop::cycleRingColour(year), colour);
    QCOMPARE(workshop::ringColour(year, {}), colour);
    // A corrected table wins over the cycle; a blank entry does not.
    QCOMPARE(workshop::ringColour(year, {{year, QStringLiteral("vermelho")}}),
             QStringLiteral("vermelho"));
    QCOMPARE(workshop::ringColour(year, {{year, QStringLiteral("  ")}}), colour);
}

// Level 1 leaves charge, expiry and retest null. Level 2 sets the charge to the first of the day's
// month and the expiry to the day plus the months. Level 3 also sets a retest at the charge date
// plus the years, e.g. 2026-03-01 + 3 = 2029-03-01.
void TestConclusion::serviceDates_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<QDate>("day");
    QTest::addColumn<int>("months");
    QTest::addColumn<int>("years");
    QTest::addColumn<QDate>("charge");
    QTest::addColumn<QDate>("expiry");
    QTest::addColumn<QDate>("retest");
    const QDate day(2026, 3, 17);
    QTest::newRow("level 1 only inspects") << 1 << day << 12 << 5 << QDate() << QDate() << QDate();
    QTest::newRow("level 2 recharges")
        << 2 << day << 12 << 5 << QDate(2026, 3, 1) << QDate(2027, 3, 17) << QDate();
    QTest::newRow("level 3 also retests")
        << 3 << day << 6 << 3 << QDate(2026, 3, 1) << QDate(2026, 9, 17) << QDate(2029, 3, 1);
    // One month after 31 January is expected to be 28 February, the last day of the shorter month,
    // as QDate::addMonths clamps it. Likewise 2028-02-29 plus 12 months gives 2029-02-28.
    QTest::newRow("expiry on a month without the day")
        << 2 << QDate(2026, 1, 31) << 1 << 5 << QDate(2026, 1, 1) << QDate(2026, 2, 28) << QDate();
    QTest::newRow("retest from a leap day's month")
        << 3 << QDate(2028, 2, 29) << 12 << 5 << QDate(2028, 2, 1) << QDate(2029, 2, 28)
        << QDate(2033, 2, 1);
}

void TestConclusion::serviceDates()
{
    QFETCH(int, level);
    QFETCH(QDate, day);
    QFETCH(int, months);
    QFETCH(int, years);
    const workshop::ServiceDates dates = workshop::serviceDates(level, day, months, years);
    // The inspection date is the conclusion day at every level.
    QCOMPARE(dates.inspection, day);
    QTEST(dates.charge, "charge");
    QTEST(dates.chargeExpiry, "expiry");
    QTEST(dates.retest, "retest");
}

// A missing, zero or negative stored value falls back to 12 months and 5 years. A positive value
// serves for both, so 6 gives 6 months and 6 years.
void TestConclusion::validityDefaults_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<int>("months");
    QTest::addColumn<int>("years");
    QTest::newRow("no row") << QVariant() << 12 << 5;
    QTest::newRow("zero") << QVariant(0) << 12 << 5;
    QTest::newRow("negative") << QVariant(-3) << 12 << 5;
    QTest::newRow("the type's own") << QVariant(6) << 6 << 6;
}

void TestConclusion::validityDefaults()
{
    QFETCH(QVariant, stored);
    QTEST(workshop::chargeMonths(stored), "months");
    QTEST(workshop::retestYears(stored), "years");
}

void TestConclusion::tablesStartWithDefaults_data()
{
    testing::addBackendRows();
}

// A new database must already hold the cycle's colours in EXANEL and have no rows in EXTIPOVAL, so
// every type starts on the default validity.
void TestConclusion::tablesStartWithDefaults()
{
    QFETCH(QString, backend);
    TEST_DATABASE(tdb, backend);
    for (const auto &[year, colour] : {std::pair<int, const char *>{2012, "amarelo"},
                                       {2018, "púrpura"},
                                       {2026, "amarelo"},
                                       {2027, "verde"},
                                       {2033, "amarelo"}}) {
        const QVariantMap row = testing::firstRow(
            QStringLiteral("SELECT COR FROM EXANEL WHERE ANO = :A"), {{"A", year}});
        // firstRow returns lower-case keys, hence "cor" for the COR column.
        QCOMPARE(row.value("cor").toString(), QString::fromUtf8(colour));
    }
    QVERIFY(
        testing::tableSnapshot(QStringLiteral("EXTIPOVAL"), QStringLiteral("COD_TIPO")).isEmpty());
}

namespace {

// One item of a one-item order: its register, history and ORDSERVIT expectations.
struct ItemCase
{
    ItemSource source;
    ItemService service;
    QVariantMap registerFields; // expected, by lower-case column name
    // Listed in SEQUENCIA order and empty when nothing should be filed. An entry of empty text
    // means a row was filed for an extinguisher that had no seal.
    QStringList history;        // the seals filed for the extinguisher
    QVariantMap itemFields;
};

} // namespace

// Registering the struct lets QTest carry it as a column of the data table.
Q_DECLARE_METATYPE(ItemCase)

void TestConclusion::concludesItem_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<ItemCase>("c");
    // compareFields turns this into empty text, so it expects a null or empty column.
    const QVariant none;
    const QDate monthStart(2026, 3, 1);
    // Level 1 only stamps the inspection and order dates and files no history. Levels 2 and 3
    // replace seal and lot, file the old seal, and set charge, expiry and ring. Condemned items
    // get situacao 2 and the reason as remark, cut to 40 characters while the item keeps all 60.
    // Loose cylinders move the old seal to seloant.
    const QList<std::pair<const char *, ItemCase>> cases = {
        {"level 1 keeps seal, lot and charge",
         {extinguisherItem("1"),
          service(1, "N1", "L9"),
          {{"inmetro", "A100"},
           {"num_lote", "L1"},
           {"dt_carga", QDate(2025, 1, 1)},
           {"dtvctcarga", none},
           {"dt_inspecao", concluded},
           {"data_os", concluded},
           {"situacao", none}},
          {},
          {{"selo", none}, {"anel", none}, {"dt_carga", none}, {"dt_inspecao", concluded}}}},
        {"level 2 on a type without validity",
         {extinguisherItem("1"),
          service(2, "N1", "L9"),
          {{"inmetro", "N1"},
           {"num_lote", "L9"},
           {"dt_carga", monthStart},
           {"dtvctcarga", QDate(2027, 3, 17)},
           {"dt_reteste", none},
           {"dt_inspecao", concluded},
           {"data_os", concluded},
           {"situacao", "1"}},
          {"A100"},
          {{"selo", "N1"},
           {"lote", "L9"},
           {"anel", "amarelo"},
           {"dt_carga", monthStart},
           {"dtvctcarga", QDate(2027, 3, 17)},
           {"dt_reteste", none}}}},
        {"level 3 with the type's months and years",
         {extinguisherItem("2"),
          service(3, "N2", "L8"),
          {{"inmetro", "N2"},
           {"dt_carga", monthStart},
           {"dtvctcarga", QDate(2026, 9, 17)},
           {"dt_reteste", QDate(2029, 3, 1)},
           {"dt_inspecao", concluded}},
          {"A200"},
          {{"anel", "amarelo"}, {"dt_reteste", QDate(2029, 3, 1)}}}},
        {"level 2 of a type with zero months, without a seal before",
         {extinguisherItem("3"),
          service(2, "N3"),
          {{"inmetro", "N3"}, {"num_lote", none}, {"dtvctcarga", QDate(2027, 3, 17)}},
          {""},
          {{"selo", "N3"}, {"anel", "amarelo"}}}},
        {"condemned keeps seal and dates",
         {extinguisherItem("4"),
          condemnedService("CILINDRO CORROIDO"),
          {{"situacao", "2"},
           {"observacao", "CILINDRO CORROIDO"},
           {"inmetro", "A400"},
           {"dt_carga", QDate(2025, 4, 1)},
           {"dt_inspecao", none},
           {"data_os", concluded}},
          {},
          {{"selo", none}, {"anel", none}, {"dt_inspecao", none}}}},
        {"condemned reason cut to the remark's width",
         {extinguisherItem("4"),
          condemnedService(QStringLiteral("X").repeated(60)),
          {{"observacao", QStringLiteral("X").repeated(40)}},
          {},
          {{"motivo", QStringLiteral("X").repeated(60)}}}},
        {"walk-in cylinder at level 3",
         {materialItem(7),
          service(3, "N7", "L7"),
          {{"selo", "N7"},
           {"seloant", "M700"},
           {"num_lote", "L7"},
           {"dt_carga", monthStart},
           {"dtvctcarga", QDate(2026, 9, 17)},
           {"dt_reteste", QDate(2029, 3, 1)},
           {"data_os", concluded}},
          {},
          {{"selo", "N7"}, {"anel", "amarelo"}}}},
        {"walk-in cylinder condemned",
         {materialItem(8),
          condemnedService("VALVULA"),
          {{"selo", "M800"}, {"seloant", none}, {"observacao", "VALVULA"}, {"dt_carga", none}},
          {},
          {{"anel", none}}}},
    };
    // Each case becomes one data row per backend.
    testing::forEachBackend([&](const QString &backend) {
        for (const auto &[name, c] : cases)
            testing::backendRow(backend, name) << backend << c;
    });
}

void TestConclusion::concludesItem()
{
    QFETCH(QString, backend);
    QFETCH(ItemCase, c);
    TEST_DATABASE(tdb, backend);
    QVERIFY(seed());
    int numero = 0;
    // createOrder stores the new order's number in numero.
    QVERIFY(testing::createOrder({c.source}, {c.service}, numero));
    const store::Result r = workshop::concluiOrdemServico(conclusionOf(numero));
    QVERIFY2(r.ok(), qPrintable(r.message()));

    // num_os is known only once the order exists; every serviced register row must point at the
    // concluding order.
    QVariantMap expected = c.registerFields;
    expected.insert(QStringLiteral("num_os"), numero);
    compareFields(registerRow(c.source), expected, "register");
    // Only extinguishers have seal history, and every row filed must end on the conclusion date.
    if (c.source.material == 0) {
        QStringList filed;
        store::Query history;
        history.setSql(QStringLiteral("SELECT * FROM HISTSELO WHERE COD_CLIFOR = :C AND"
                                      " COD_PREDIO = :P AND NUM_ORDEM = :O ORDER BY SEQUENCIA"));
        history.setParam(QStringLiteral("C"), c.source.client);
        history.setParam(QStringLiteral("P"), c.source.building);
        history.setParam(QStringLiteral("O"), c.source.order);
        QVERIFY(history.open().ok());
        for (history.first(); !history.eof(); history.next()) {
            filed.append(history.field(QStringLiteral("Inmetro")).asString());
            QCOMPARE(history.field(QStringLiteral("DataFim")).asDate(), concluded);
        }
        QCOMPARE(filed, c.history);
    }
    compareFields(testing::firstRow(QStringLiteral("SELECT * FROM ORDSERVIT WHERE FILIAL = 1"
                                                   " AND NUM_OS = :N AND ITEM = 1"),
                                    {{"N", numero}}),
                  c.itemFields, "item");
    // The order itself must be marked C with the conclusion date.
    compareFields(
        testing::firstRow(QStringLiteral("SELECT * FROM ORDSERV WHERE FILIAL = 1 AND NUM_OS = :N"),
                          {{"N", numero}}),
        {{"situacao", "C"}, {"dt_conclusao", concluded}}, "order");
    // The audit row was written with the conclusion.
    const QVariantMap audit =
        testing::firstRow(QStringLiteral("SELECT * FROM \"%1\" WHERE JANELA = :J")
                              .arg(shell::tabelaLogSistema(QDate::currentDate())),
                          {{"J", "FoOrdensServico"}});
    // Finding "OS" and the number in the log text ties the audit row to this order.
    QVERIFY2(audit.value("log").toString().contains(QStringLiteral("OS %1").arg(numero)),
             qPrintable(audit.value("log").toString()));
}

void TestConclusion::ringFromCorrectedTable_data()
{
    testing::addBackendRows();
}

void TestConclusion::ringFromCorrectedTable()
{
    QFETCH(QString, backend);
    TEST_DATABASE(tdb, backend);
    QVERIFY(seed());
    // Overrides the 2026 colour. A level 2 item concluded in 2026 must then get vermelho, so the
    // ring is read from the table and not only from the cycle.
    QVERIFY(tdb.database()
                ->execute(QStringLiteral("UPDATE EXANEL SET COR = :C WHERE ANO = 2026"),
                          {{"C", "vermelho"}})
                .ok());
    int numero = 0;
    QVERIFY(testing::createOrder({extinguisherItem("1")}, {service(2, "N1")}, numero));
    QVERIFY(workshop::concluiOrdemServico(conclusionOf(numero)).ok());
    QCOMPARE(testing::firstRow(QStringLiteral("SELECT ANEL FROM ORDSERVIT WHERE NUM_OS = :N"),
                               {{"N", numero}})
                 .value("anel")
                 .toString(),
             QStringLiteral("vermelho"));
}

namespace {

// Every case has a valid first item, and the multi-item cases expect item 2 to be named. The
// register must be unchanged afterwards, so item 1 must not be written either.
struct RefusalCase
{
    QList<ItemSource> sources;
    QList<ItemService> services;
    QString before; // a statement run after the order is made
    bool cancelled = false;
    QString message; // what the refusal says
};

} // namespace

Q_DECLARE_METATYPE(RefusalCase)

void TestConclusion::refusals_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<RefusalCase>("c");
    const ItemService good = service(2, "N1", "L1");
    auto withLevel = [](int level) {
        ItemService s = service(level, "N2");
        return s;
    };
    // A level 2 service whose result has been emptied, so only the missing result is wrong.
    ItemService noResult = service(2, "N2");
    noResult.result.clear();
    // The seals come from seed: B100 is on client 20's extinguisher, M800 on material 8, and A400
    // on client 10's order 4. A200 is order 2's own seal, and N1 is already given to item 1 by the
    // good service.
    const QList<std::pair<const char *, RefusalCase>> cases = {
        {"a cancelled order",
         {{extinguisherItem("1")}, {good}, {}, true, "não está aberta (situação: Cancelada)"}},
        {"an item without level",
         {{extinguisherItem("1"), extinguisherItem("2")},
          {good, withLevel(0)},
          {},
          false,
          "Item 2 (extintor nº de ordem 2 do cliente 10, prédio 1): informe o nível"}},
        {"a level out of range",
         {{extinguisherItem("1"), extinguisherItem("2")},
          {good, withLevel(4)},
          {},
          false,
          "Item 2 (extintor nº de ordem 2 do cliente 10, prédio 1): informe o nível"}},
        {"an item without result",
         {{extinguisherItem("1"), extinguisherItem("2")},
          {good, noResult},
          {},
          false,
          "Item 2 (extintor nº de ordem 2 do cliente 10, prédio 1): informe o resultado"}},
        {"approved level 3 without seal",
         {{extinguisherItem("1"), extinguisherItem("2")},
          {good, service(3, "")},
          {},
          false,
          "Item 2 (extintor nº de ordem 2 do cliente 10, prédio 1): informe o novo selo"}},
        {"a seal on another client's extinguisher",
         {{extinguisherItem("1"), extinguisherItem("2")},
          {good, service(2, "B100")},
          {},
          false,
          "Item 2 (extintor nº de ordem 2 do cliente 10, prédio 1): Nº do selo já existe! O selo "
          "está no extintor nº de ordem 1 do cliente 20"}},
        {"a seal on a loose cylinder",
         {{extinguisherItem("1"), extinguisherItem("2")},
          {good, service(2, "M800")},
          {},
          false,
          "Item 2 (extintor nº de ordem 2 do cliente 10, prédio 1): Nº do selo já existe! 8"}},
        {"a cylinder's seal on an extinguisher",
         {{extinguisherItem("1"), materialItem(7)},
          {good, service(2, "A400")},
          {},
          false,
          "Item 2 (material avulso 7): Nº do selo já existe!"}},
        {"a seal repeated within the order",
         {{extinguisherItem("1"), extinguisherItem("2")},
          {good, service(2, "N1")},
          {},
          false,
          "Item 2 (extintor nº de ordem 2 do cliente 10, prédio 1): o selo N1 também está no "
          "item 1"}},
        {"the extinguisher's own present seal",
         {{extinguisherItem("1"), extinguisherItem("2")},
          {good, service(2, "A200")},
          {},
          false,
          "Item 2 (extintor nº de ordem 2 do cliente 10, prédio 1): o selo A200 já é o selo "
          "atual"}},
        {"an extinguisher no longer in the register",
         {{extinguisherItem("1"), extinguisherItem("2")},
          {good, service(1, "")},
          "DELETE FROM EXEQUIP WHERE COD_CLIFOR = 10 AND NUM_ORDEM = '2'",
          false,
          "Item 2 (extintor nº de ordem 2 do cliente 10, prédio 1): o extintor não está mais no "
          "cadastro"}},
        {"a loose cylinder no longer in the register",
         {{extinguisherItem("1"), materialItem(7)},
          {good, service(2, "N7")},
          "DELETE FROM EXDIVERS WHERE CODIGO = 7",
          false,
          "Item 2 (material avulso 7): o material não está mais no Cadastro de Materiais"}},
        {"condemned without a reason",
         {{extinguisherItem("1"), extinguisherItem("2")},
          {good, condemnedService("")},
          {},
          false,
          "Item 2 (extintor nº de ordem 2 do cliente 10, prédio 1): informe o motivo"}},
    };
    testing::forEachBackend([&](const QString &backend) {
        for (const auto &[name, c] : cases)
            testing::backendRow(backend, name) << backend << c;
    });
}

void TestConclusion::refusals()
{
    QFETCH(QString, backend);
    QFETCH(RefusalCase, c);
    TEST_DATABASE(tdb, backend);
    QVERIFY(seed());
    int numero = 0;
    QVERIFY(testing::createOrder(c.sources, c.services, numero));
    // Runs after the order exists, so a register row vanishes between ordering and concluding.
    if (!c.before.isEmpty())
        QVERIFY(tdb.database()->execute(c.before, {}).ok());
    // Cancelling with reason DESISTIU makes the conclusion meet an order that is no longer open.
    if (c.cancelled) {
        const store::Result cancelled = workshop::cancelOrder(
            1, numero, QStringLiteral("DESISTIU"), {}, QStringLiteral("FoOrdensServico"));
        QVERIFY2(cancelled.ok(), qPrintable(cancelled.message()));
    }
    // Taken after all setup, so only writes made by the refused conclusion could differ.
    const QStringList before = testing::registerSnapshot();

    const store::Result r = workshop::concluiOrdemServico(conclusionOf(numero));
    QVERIFY(!r.ok());
    QVERIFY2(r.message().contains(c.message), qPrintable(r.message()));
    // The snapshot matches, so the refusal left the register untouched, item 1 included.
    QCOMPARE(testing::registerSnapshot(), before);
}

void TestConclusion::twoWorkstations_data()
{
    testing::addBackendRows();
}

void TestConclusion::twoWorkstations()
{
    QFETCH(QString, backend);
    TEST_DATABASE(tdb, backend);
    QVERIFY(seed());
    int numero = 0;
    QVERIFY(testing::createOrder({extinguisherItem("1")}, {service(2, "N1")}, numero));
    const QStringList before = testing::registerSnapshot();
    {
        // Another workstation is concluding (or editing) the order.
        QString error;
        // While this connection holds the order's record lock under orderLockKey, the conclusion
        // must refuse with an in-use message and change nothing. After the block the test expects
        // the conclusion to succeed.
        const auto held = tdb.database()->tryLockRecord(QStringLiteral("ordserv"),
                                                        workshop::orderLockKey(1, numero), &error);
        QVERIFY2(held, qPrintable(error));
        const store::Result r = workshop::concluiOrdemServico(conclusionOf(numero));
        QVERIFY(!r.ok());
        QVERIFY2(r.message().contains(QStringLiteral("em outra estação")), qPrintable(r.message()));
        QCOMPARE(testing::registerSnapshot(), before);
    }
    QVERIFY(workshop::concluiOrdemServico(conclusionOf(numero)).ok());
    // The one that comes second finds it concluded.
    const store::Result again = workshop::concluiOrdemServico(conclusionOf(numero));
    QVERIFY(!again.ok());
    QVERIFY2(again.message().contains(QStringLiteral("Concluída")), qPrintable(again.message()));
    QCOMPARE(testing::tableSnapshot(QStringLiteral("HISTSELO"), QStringLiteral("SEQUENCIA")).size(),
             1);
}

void TestConclusion::killDuringConclusion_data()
{
    testing::addBackendRows();
}

void TestConclusion::killDuringConclusion()
{
    QFETCH(QString, backend);
    TEST_DATABASE(tdb, backend);
    // The helper is told to pause after count / 2 = 300 items, halfway through the order.
    constexpr int count = 600;
    QList<testing::Extinguisher> rows;
    QList<ItemSource> sources;
    QList<ItemService> services;
    for (int i = 1; i <= count; ++i) {
        // Order numbers are zero-padded to four digits, e.g. 7 becomes "0007".
        const QString order = QString::number(i).rightJustified(4, QLatin1Char('0'));
        rows.append({10, 1, order, "PQS4", QStringLiteral("OLD%1").arg(i), "", {}});
        sources.append(extinguisherItem(order));
        // Odd i gives level 3 and even i gives level 2, so both kinds of write occur.
        services.append(service(2 + i % 2, QStringLiteral("NEW%1").arg(i), QStringLiteral("L1")));
    }
    QVERIFY(testing::addExtinguishers(rows));
    int numero = 0;
    QVERIFY(testing::createOrder(sources, services, numero));
    const QStringList before = testing::registerSnapshot();

    // A second workstation concludes the order and is killed half-way through its writes.
    QProcess helper;
    // The helper gets this database's connection arguments, the order number and the item count at
    // which to stop.
    helper.start(QStringLiteral(WORKSHOPPROBE_PATH),
                 testing::connectionArguments(tdb.location()) +
                     QStringList{QStringLiteral("concluir"), QString::number(numero),
                                 QString::number(count / 2)});
    QVERIFY(helper.waitForStarted(10000));
    // Waits for a whole line rather than any bytes, and stops waiting if the helper exits first.
    // The helper must print meio once it reaches the middle.
    while (helper.state() == QProcess::Running && !helper.canReadLine())
        helper.waitForReadyRead(30000);
    const QByteArray said = helper.readLine().trimmed();
    // Standard error is appended to the failure message so a helper that failed to start or
    // connect can be diagnosed.
    QVERIFY2(said == "meio", said + helper.readAllStandardError());
    // While it holds the order, this workstation is told so.
    const store::Result meanwhile = workshop::concluiOrdemServico(conclusionOf(numero));
    QVERIFY(!meanwhile.ok());
    QVERIFY2(meanwhile.message().contains(QStringLiteral("em outra estação")),
             qPrintable(meanwhile.message()));
    helper.kill();
    QVERIFY(helper.waitForFinished(10000));

    // After the kill the register must match the snapshot, so none of the half-done writes
    // survived.
    QCOMPARE(testing::registerSnapshot(), before);
    // Its lock went with it (a server notices the lost connection within moments).
    store::Result r;
    // Retries up to 50 times, 100 ms apart, while the refusal still says the order is in use
    // elsewhere. Any other result ends the loop, and the QVERIFY below decides.
    for (int attempt = 0; attempt < 50; ++attempt) {
        r = workshop::concluiOrdemServico(conclusionOf(numero));
        if (r.ok() || !r.message().contains(QStringLiteral("em outra estação")))
            break;
        QTest::qWait(100);
    }
    QVERIFY2(r.ok(), qPrintable(r.message()));
    // Each of the 600 items files exactly one history row, and each extinguisher ends with a NEW
    // seal on this order.
    QCOMPARE(testing::tableSnapshot(QStringLiteral("HISTSELO"), QStringLiteral("SEQUENCIA")).size(),
             count);
    QCOMPARE(testing::firstRow(QStringLiteral("SELECT COUNT(*) AS N FROM EXEQUIP WHERE NUM_OS = :N"
                                              " AND INMETRO LIKE 'NEW%'"),
                               {{"N", numero}})
                 .value("n")
                 .toInt(),
             count);
}

QTEST_GUILESS_MAIN(TestConclusion)
#include "tst_conclusion.moc"
