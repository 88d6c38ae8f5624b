/*
 * Tests the extinguisher registry screen and three of its free helper functions. The helpers
 * (first of month, condition words, shown order number) are checked directly with data tables. The
 * screen is checked per backend through Registry, which sets company 1, shows the screen and
 * closes it at the end. Tests seed clients of two companies, buildings, lookup tables,
 * extinguishers and seal histories. They drive the search fields, the Include/Alter/Delete
 * buttons, the key panel and the seal-change dialog, then check mode(), which widgets are enabled
 * and focused, and the rows read back from EXEQUIP and HistSelo. The scripted prompt service
 * records messages, answers queued questions in order, and runs handlers on dialogs so that modal
 * windows are driven in place.
 */
#include "common/screenclose.h"
#include "common/noprompts.h"
#include "common/sampletables.h"
#include "common/testdatabase.h"
#include "extinguisher/cadequipamentos.h"
#include "extinguisher/movselos.h"
#include "shell/session.h"
#include "store/prompt.h"
#include "store/query.h"
#include "store/table.h"
#include "ui/datasetgrid.h"
#include "ui/dateedit.h"
#include "ui/lookupcombo.h"
#include "ui/radiogroup.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <algorithm>

using extinguisher::TfoCadEquipamentos;
using extinguisher::TfoMovSelos;
using Mode = TfoCadEquipamentos::Mode;

namespace {

using testing::addRow;
using testing::Values;

// The company is a parameter so seed() can add a client of company 2; city and state are the same
// for every client.
bool addClient(int filial, int code, const QString &nome, const QString &fantasia)
{
    return addRow(QStringLiteral("CLIFOR.DB"), {{"Filial", filial},
                                                {"Cod_Clifor", code},
                                                {"Sistema", "0"},
                                                {"NOME", nome},
                                                {"FANTASIA", fantasia},
                                                {"CIDADE", "Porto Alegre"},
                                                {"ESTADO", "RS"}});
}

// The key fields plus the two text fields the tests vary; addEquipment fills every other field
// with fixed values.
struct Equipment
{
    int client;
    int building;
    QString ordem;
    QString seal;
    QString cylinder;
};

bool addEquipment(const Equipment &e)
{
    // The fixed dates and the remark "na parede" are the baseline that conditionChoice and
    // closingWhileEditing compare against to tell whether a change reached the store.
    return addRow(QStringLiteral("EXEQUIP.DB"), {{"Cod_CliFor", e.client},
                                                 {"Cod_Predio", e.building},
                                                 {"Num_Ordem", e.ordem},
                                                 {"Inmetro", e.seal},
                                                 {"Cilindro", e.cylinder},
                                                 {"Dt_Carga", QDate(2024, 3, 1)},
                                                 {"DtVctCarga", QDate(2025, 3, 15)},
                                                 {"Dt_Reteste", QDate(2028, 3, 1)},
                                                 {"Observacao", "na parede"}});
}

bool addEquipments(const QList<Equipment> &equipments)
{
    // all_of stops at the first insert that fails and returns false, so later extinguishers are
    // not added.
    return std::all_of(equipments.begin(), equipments.end(), addEquipment);
}

bool addHistory(int client, int building, const QString &ordem, const QString &seal)
{
    return addRow(QStringLiteral("HistSelo.db"), {{"Cod_Clifor", client},
                                                  {"Cod_Predio", building},
                                                  {"Num_Ordem", ordem},
                                                  {"Inmetro", seal},
                                                  {"DataFim", QDate(2023, 1, 10)}});
}

// Clients of two companies; extinguishers of client 10 in two buildings, one of client 20.
bool seed()
{
    // The names and trade names are chosen so the orders differ. By name, company 2's "AAA DE
    // OUTRA EMPRESA" comes first and the lower-case "charlie industria" comes after the capitals.
    // By trade name, "Alfa Fantasia", "CHARLIE" and "ZULU" give 20, 30, 10. Buildings 1 and 2 are
    // named "Bloco A" and "Bloco B", which the seal messages quote.
    return addClient(1, 10, "ALFA EXTINTORES LTDA", "ZULU") &&
           addClient(1, 20, "BRAVO COMERCIO", "Alfa Fantasia") &&
           addClient(1, 30, "charlie industria", "CHARLIE") &&
           addClient(2, 40, "AAA DE OUTRA EMPRESA", "AAA") &&
           addRow("EXPREDIO.db", {{"Cod_Predio", 1}, {"Descricao", "Bloco A"}}) &&
           addRow("EXPREDIO.db", {{"Cod_Predio", 2}, {"Descricao", "Bloco B"}}) &&
           addRow("EXMARCA.db", {{"Cod_Marca", "KID"}, {"Descricao", "Kidde"}}) &&
           addRow("EXTIPO.db", {{"Cod_Tipo", "PQS 4"}, {"Descricao", "Pó químico 4 kg"}}) &&
           addRow("EXMODELO.db", {{"Cod_Modelo", 1}, {"Descricao", "Cilindro"}}) &&
           addEquipments({{10, 1, "1", "S-100", "C1"},
                          {10, 1, "2", "", "C2"},
                          {10, 2, "3", "S-200", "C3"},
                          {20, 1, "1", "S-300", "C4"}}) &&
           addHistory(10, 1, "1", "S-050") && addHistory(10, 2, "3", "S-150");
}

// One stored extinguisher, field by field; empty when absent.
QVariantMap storedEquipment(int client, int building, const QString &ordem)
{
    // Tests read the returned fields by lower-case names, such as "cilindro" or "inmetro".
    return testing::firstRow(QStringLiteral("SELECT * FROM EXEQUIP WHERE COD_CLIFOR = :C AND "
                                            "COD_PREDIO = :P AND NUM_ORDEM = :O"),
                             {{"C", client}, {"P", building}, {"O", ordem}});
}

int equipmentCount()
{
    store::Query q;
    q.setSql(QStringLiteral("SELECT COUNT(*) AS N FROM EXEQUIP"));
    // Returns -1 when the query fails, so any comparison with a real count fails rather than
    // passing by accident.
    return q.open() ? int(q.field(QStringLiteral("N")).asInteger()) : -1;
}

// The seal history of one extinguisher in the order written: "seal@yyyy-MM-dd".
QStringList history(int client, int building, const QString &ordem)
{
    store::Query q;
    q.setSql(QStringLiteral("SELECT Inmetro, DataFim FROM HistSelo WHERE Cod_Clifor = :C"
                            " AND Cod_Predio = :P AND Num_Ordem = :O ORDER BY Sequencia"));
    q.setParam("C", client);
    q.setParam("P", building);
    q.setParam("O", ordem);
    QStringList rows;
    if (!q.open())
        return {QStringLiteral("<query failed: %1>").arg(q.lastError())};
    for (q.first(); !q.eof(); q.next()) {
        // Each entry looks like "S-050@2023-01-10".
        rows.append(q.field(QStringLiteral("Inmetro")).asString() + QLatin1Char('@') +
                    q.field(QStringLiteral("DataFim")).asDate().toString(Qt::ISODate));
    }
    return rows;
}

QString today()
{
    // Seals that the screen files during a test carry the run's date, so the expected rows are
    // built from this.
    return QDate::currentDate().toString(Qt::ISODate);
}

// The registry opened for company 1, as the menu opens it.
class Registry
{
public:
    Registry()
    {
        // Sets company 1 in the session before creating the screen, as the menu does; ready tells
        // whether the window became active.
        shell::session().FilialAtual = 1;
        shell::session().FilialAtualTexto = QStringLiteral("1");
        screen = new TfoCadEquipamentos;
        screen->show();
        QApplication::setActiveWindow(screen);
        ready = QTest::qWaitForWindowActive(screen);
    }
    ~Registry() { testing::closeScreen(screen); }
    TfoCadEquipamentos *operator->() const { return screen; }

    // Enters the code search field, types the code and confirms the client.
    void confirmClient(int code)
    {
        // Focus arrives as if by Tab; the keystrokes go to the code search field, and btOK
        // confirms the client under the cursor.
        screen->edCodCli->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(screen->edCodCli, QString::number(code));
        QTest::mouseClick(screen->btOK, Qt::LeftButton);
    }
    bool selectEquipment(int building, const QString &ordem)
    {
        // Moves the equipment list's cursor to the building and order; it returns false when no
        // such row is listed, so callers wrap it in QVERIFY.
        return screen->qrEquip.locate(QStringLiteral("Cod_Predio;Num_Ordem"), {building, ordem});
    }
    void chooseBuilding(int code)
    {
        ui::LookupCombo *combo = screen->dbPredio;
        // Steps through the entries until the building table's first column at that position
        // matches the code. If nothing matches, the combo is left on its last entry.
        for (int i = 0; i < combo->count(); ++i) {
            combo->setCurrentIndex(i);
            if (ui::sameKey(screen->tbPredio.valueAt(i, 0), code))
                break;
        }
        // Emits activated by hand, because setCurrentIndex alone does not emit it and the screen
        // reacts to the user's choice.
        Q_EMIT combo->activated(combo->currentIndex());
    }
    void chooseCondition(const QString &word)
    {
        // findText gives -1 for an unknown word, and that index is still set and announced.
        const int index = screen->ComboBox1->findText(word);
        screen->ComboBox1->setCurrentIndex(index);
        Q_EMIT screen->ComboBox1->activated(index);
    }
    // Types into a field and leaves it by Tab, as a user does.
    void type(QLineEdit *edit, const QString &text)
    {
        edit->setFocus(Qt::TabFocusReason);
        // Date edits do not get select-all before typing. For example, "17052024" typed into the
        // charge date reads "01/05/2024" after Tab.
        if (!qobject_cast<ui::DateEdit *>(edit))
            edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Tab);
    }
    // Include, key panel and OK.
    void include(int building, const QString &ordem)
    {
        QTest::mouseClick(screen->btIncluir, Qt::LeftButton);
        // A building of 0 leaves the combo as Include set it. The order number is set directly,
        // and btOkChave submits the key.
        if (building > 0)
            chooseBuilding(building);
        screen->edOrdem->setText(ordem);
        QTest::mouseClick(screen->btOkChave, Qt::LeftButton);
    }
    QString equipmentListOrder() const
    {
        QStringList keys;
        // Reads Num_Ordem row by row from the list query without moving its cursor, giving for
        // example "1,10,2,3".
        const store::Query &list = screen->qrEquip;
        const int column = list.fieldIndex(QStringLiteral("Num_Ordem"));
        for (int row = 0; row < list.recordCount(); ++row)
            keys.append(list.textAt(row, column));
        return keys.join(QLatin1Char(','));
    }

    prompt::ScriptedService prompts;
    QPointer<TfoCadEquipamentos> screen;
    bool ready = false;
};

// Rows of a table for every backend of the run: "<backend>: <case>".
using testing::forEachBackend;

} // namespace

// Test slots. The _data functions either give backend-free tables for the free helpers, or one row
// per backend through testing::addBackendRows or forEachBackend.
class TestCadEquipamentos : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void firstOfMonth_data();
    void firstOfMonth();
    void conditionWords_data();
    void conditionWords();
    void orderNumberShown_data();
    void orderNumberShown();

    void clientSearch_data();
    void clientSearch();
    void extinguisherList_data() { testing::addBackendRows(); }
    void extinguisherList();
    void reorderingKeepsTheRow_data() { testing::addBackendRows(); }
    void reorderingKeepsTheRow();
    void includeKey_data();
    void includeKey();
    void sameNumberInTwoBuildings_data() { testing::addBackendRows(); }
    void sameNumberInTwoBuildings();
    void sealCheck_data();
    void sealCheck();
    void keyTakenBeforeSave_data() { testing::addBackendRows(); }
    void keyTakenBeforeSave();
    void datesMoveToFirstOfMonth_data() { testing::addBackendRows(); }
    void datesMoveToFirstOfMonth();
    void conditionChoice_data();
    void conditionChoice();
    void conditionFilesOnlyAStoredSeal_data() { testing::addBackendRows(); }
    void conditionFilesOnlyAStoredSeal();
    void alterShowsTheState_data() { testing::addBackendRows(); }
    void alterShowsTheState();
    void deleteTakesTheHistory_data() { testing::addBackendRows(); }
    void deleteTakesTheHistory();
    void sealChange_data();
    void sealChange();
    void sealHistoryDelete_data() { testing::addBackendRows(); }
    void sealHistoryDelete();
    void closingWhileEditing_data();
    void closingWhileEditing();
};

void TestCadEquipamentos::firstOfMonth_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QDate>("expected");
    // Each date must move back to the first day of its own month, the leap day to 1 February
    // included. An invalid date stays invalid.
    QTest::newRow("mid month") << QDate(2024, 5, 17) << QDate(2024, 5, 1);
    QTest::newRow("last day") << QDate(2027, 11, 30) << QDate(2027, 11, 1);
    QTest::newRow("already first") << QDate(2020, 1, 1) << QDate(2020, 1, 1);
    QTest::newRow("leap day") << QDate(2024, 2, 29) << QDate(2024, 2, 1);
    QTest::newRow("december") << QDate(1999, 12, 31) << QDate(1999, 12, 1);
    QTest::newRow("blank") << QDate() << QDate();
}

void TestCadEquipamentos::firstOfMonth()
{
    QFETCH(QDate, date);
    QFETCH(QDate, expected);
    QCOMPARE(extinguisher::firstOfMonth(date), expected);
}

void TestCadEquipamentos::conditionWords_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<bool>("clears");
    // Only ADQUIRIR and REPROVADO take an extinguisher out of service; a blank word does not.
    QTest::newRow("ADQUIRIR") << "ADQUIRIR" << true;
    QTest::newRow("REPROVADO") << "REPROVADO" << true;
    QTest::newRow("BOM") << "BOM" << false;
    QTest::newRow("OBSTRUIDO") << "OBSTRUIDO" << false;
    QTest::newRow("blank") << "" << false;
}

void TestCadEquipamentos::conditionWords()
{
    QFETCH(QString, word);
    QFETCH(bool, clears);
    QCOMPARE(extinguisher::conditionClearsService(word), clears);
    // The list of condition words is checked in every row too, in the order the screen offers
    // them.
    QCOMPARE(extinguisher::conditionWords(),
             QStringList({"ADQUIRIR", "REPROVADO", "BOM", "OBSTRUIDO"}));
}

void TestCadEquipamentos::orderNumberShown_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown");
    QTest::newRow("plain") << "12"
                           << "12";
    // Numeric order numbers lose their leading zeros, with "00000" becoming "0". A blank or
    // non-numeric number is shown unchanged.
    QTest::newRow("leading zeros") << "007"
                                   << "7";
    QTest::newRow("zero") << "00000"
                          << "0";
    QTest::newRow("blank") << ""
                           << "";
    QTest::newRow("not a number") << "A1"
                                  << "A1";
}

void TestCadEquipamentos::orderNumberShown()
{
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    QCOMPARE(extinguisher::orderNumberShown(stored), shown);
}

void TestCadEquipamentos::clientSearch_data()
{
    QTest::addColumn<QString>("backend");
    // field picks the search field by position in the edits array of clientSearch: 1 the code, 2
    // the name, 3 the trade name.
    QTest::addColumn<int>("field"); // 1 code, 2 name, 3 trade name
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<int>>("order"); // the list after entering the field
    QTest::addColumn<int>("found");        // the client under the cursor after typing; 0: unmoved
    forEachBackend([](const QString &backend) {
        // Wraps the row QTest created in std::ref, so each row(...) << streams into that row.
        auto row = [&](const char *name) {
            return std::ref(
                QTest::newRow(qPrintable(backend + QStringLiteral(": ") + QLatin1String(name))));
        };
        // Entering any search field leaves only company 1's three clients, in that field's order.
        const QList<int> byCode = {10, 20, 30};
        const QList<int> byName = {10, 20, 30}; // "charlie" sorts after the capitals
        const QList<int> byTradeName = {20, 30, 10};
        row("code") << backend << 1 << "20" << byCode << 20;
        // A code that is not a number, or one no client has, leaves the cursor where it was.
        row("code not a number") << backend << 1 << "x2" << byCode << 0;
        row("code absent") << backend << 1 << "99" << byCode << 0;
        row("name, case ignored") << backend << 2 << "bra" << byName << 20;
        // The name search ignores case in both directions: "bra" finds BRAVO and "CHAR" finds
        // "charlie industria".
        row("name in lower case") << backend << 2 << "CHAR" << byName << 30;
        row("name absent") << backend << 2 << "xyz" << byName << 0;
        row("trade name") << backend << 3 << "zu" << byTradeName << 10;
        row("trade name absent") << backend << 3 << "q" << byTradeName << 0;
    });
}

void TestCadEquipamentos::clientSearch()
{
    QFETCH(QString, backend);
    QFETCH(int, field);
    QFETCH(QString, text);
    QFETCH(QList<int>, order);
    QFETCH(int, found);
    TEST_DATABASE(tdb, backend);
    QVERIFY(seed());
    Registry registry;
    QVERIFY(registry.ready);
    store::Dataset &clients = *registry->DBGrid1->dataset();

    // At first every company's clients by name, the other company's first.
    QCOMPARE(clients.recordCount(), 4);
    QCOMPARE(clients.field(QStringLiteral("Cod_Clifor")).asInteger(), 40);
    QCOMPARE(registry->DBEdit7->text(), QStringLiteral("AAA DE OUTRA EMPRESA"));
    QVERIFY(registry->DBGrid1->hasFocus());

    QLineEdit *const edits[] = {registry->edCodCli, registry->edNomCli, registry->edFantasia};
    // Fills all three fields with stale text so the next check shows that entering one field
    // clears every search field.
    for (QLineEdit *edit : edits)
        edit->setText(QStringLiteral("old"));
    QLineEdit *edit = edits[field - 1];
    edit->setFocus(Qt::TabFocusReason);
    for (QLineEdit *other : edits)
        QVERIFY(other->text().isEmpty());
    QList<int> listed;
    // Reads the listed codes by row without moving the cursor.
    for (int row = 0; row < clients.recordCount(); ++row)
        listed.append(int(clients.valueAt(row, clients.fieldIndex("Cod_Clifor")).toLongLong()));
    QCOMPARE(listed, order);

    // Starts from the first row so that "unmoved" has a known client to compare with.
    clients.first();
    const qint64 before = clients.field(QStringLiteral("Cod_Clifor")).asInteger();
    QTest::keyClicks(edit, text);
    QCOMPARE(clients.field(QStringLiteral("Cod_Clifor")).asInteger(),
             found ? qint64(found) : before);
    // The grid's cursor must follow the dataset's current row.
    QCOMPARE(registry->DBGrid1->currentIndex().row(), clients.currentRow());
    QVERIFY(registry.prompts.messages().isEmpty());
}

void TestCadEquipamentos::extinguisherList()
{
    QFETCH(QString, backend);
    TEST_DATABASE(tdb, backend);
    QVERIFY(seed());
    // Adds an extinguisher numbered "10" with a lower-case seal and cylinder "B7", to show text
    // ordering and case handling.
    QVERIFY(addEquipment({10, 1, "10", "s-900", "B7"}));
    Registry registry;
    QVERIFY(registry.ready);
    // Nothing listed until a client is confirmed; Include is still offered.
    QVERIFY(!registry->qrEquip.isOpen());
    QVERIFY(!registry->btAlterar->isEnabled());

    registry.confirmClient(10);
    QVERIFY(registry->DBGrid2->hasFocus());
    // Order numbers compare as text.
    QCOMPARE(registry.equipmentListOrder(), QStringLiteral("1,10,2,3"));
    QVERIFY(registry->btAlterar->isEnabled());
    QCOMPARE(registry->tbEquip.field("Num_Ordem").asString(), QStringLiteral("1"));

    registry->edCil->setFocus(Qt::TabFocusReason);
    QCOMPARE(registry.equipmentListOrder(), QStringLiteral("10,1,2,3")); // B7, C1, C2, C3
    // The cylinder search finds C3 from "c3".
    QTest::keyClicks(registry->edCil, QStringLiteral("c3"));
    QCOMPARE(registry->tbEquip.field("Num_Ordem").asString(), QStringLiteral("3"));

    // The seal search respects case.
    registry->edInm->setFocus(Qt::TabFocusReason);
    // Entering the seal field clears the cylinder search text.
    QVERIFY(registry->edCil->text().isEmpty());
    QCOMPARE(registry.equipmentListOrder(), QStringLiteral("2,1,3,10")); // blank, S-1, S-2, s-9
    QTest::keyClicks(registry->edInm, QStringLiteral("S-2"));
    QCOMPARE(registry->tbEquip.field("Num_Ordem").asString(), QStringLiteral("3"));
    registry->edInm->clear();
    registry->qrEquip.first();
    // With case respected, "s" passes over S-100 and S-200 and finds only s-900.
    QTest::keyClicks(registry->edInm, QStringLiteral("s"));
    QCOMPARE(registry->tbEquip.field("Num_Ordem").asString(), QStringLiteral("10"));
    registry->edInm->clear();
    registry->qrEquip.first();
    // No seal starts with "S-9". The cursor stays where the prefix "S" had put it, on S-100, which
    // is order 1.
    QTest::keyClicks(registry->edInm, QStringLiteral("S-9"));
    QCOMPARE(registry->tbEquip.field("Num_Ordem").asString(), QStringLiteral("1"));
    QVERIFY(registry.prompts.messages().isEmpty());
}

void TestCadEquipamentos::reorderingKeepsTheRow()
{
    QFETCH(QString, backend);
    TEST_DATABASE(tdb, backend);
    QVERIFY(seed());
    Registry registry;
    QVERIFY(registry.ready);
    store::Dataset &clients = *registry->DBGrid1->dataset();
    // A name typed, then Enter: the next search field reorders the list, on the same client.
    registry->edNomCli->setFocus(Qt::TabFocusReason);
    // The typed name finds client 30; Return then moves focus to the trade-name field.
    QTest::keyClicks(registry->edNomCli, QStringLiteral("charlie"));
    QCOMPARE(clients.field(QStringLiteral("Cod_Clifor")).asInteger(), 30);
    QTest::keyClick(registry->edNomCli, Qt::Key_Return);
    QVERIFY(registry->edFantasia->hasFocus());
    QCOMPARE(clients.field(QStringLiteral("Fantasia")).asString(), QStringLiteral("CHARLIE"));
    // Re-sorting by trade name keeps the cursor on client 30, which is now row 1.
    QCOMPARE(clients.currentRow(), 1); // 20, 30, 10 by trade name
    clients.first();
    registry->edCodCli->setFocus(Qt::TabFocusReason);
    // Moving to the code field re-sorts by code and keeps client 20, which was first by trade
    // name; OK then confirms that client.
    QCOMPARE(clients.field(QStringLiteral("Cod_Clifor")).asInteger(), 20);
    QTest::mouseClick(registry->btOK, Qt::LeftButton);
    QCOMPARE(registry.equipmentListOrder(), QStringLiteral("1"));
    registry.confirmClient(10);
    QCOMPARE(registry.equipmentListOrder(), QStringLiteral("1,2,3"));

    // The same for the extinguishers, and for the list reread after a save.
    QVERIFY(registry.selectEquipment(1, QStringLiteral("2")));
    registry->edCil->setFocus(Qt::TabFocusReason);
    QCOMPARE(registry->tbEquip.field("Num_Ordem").asString(), QStringLiteral("2"));
    registry->edInm->setFocus(Qt::TabFocusReason);
    // The seal order lists the blank seal first, so order 2 comes before S-100 and S-200.
    QCOMPARE(registry.equipmentListOrder(), QStringLiteral("2,1,3"));
    QVERIFY(registry.selectEquipment(2, QStringLiteral("3")));
    // Alters (2, "3") and saves a new location. The list is reread after the save, and the cursor
    // must still be on order 3.
    QTest::mouseClick(registry->btAlterar, Qt::LeftButton);
    registry.type(registry->DBEdit2, QStringLiteral("Garagem"));
    QTest::mouseClick(registry->btGravar, Qt::LeftButton);
    QCOMPARE(registry->tbEquip.field("Num_Ordem").asString(), QStringLiteral("3"));
    QVERIFY(registry.prompts.messages().isEmpty());
}

void TestCadEquipamentos::includeKey_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<int>("client");
    // building 0 means no building is chosen; message is the single text expected on OK, and empty
    // means the key is accepted.
    QTest::addColumn<int>("building"); // 0: none chosen
    QTest::addColumn<QString>("ordem");
    QTest::addColumn<QString>("message");
    forEachBackend([](const QString &backend) {
        auto row = [&](const char *name) {
            return std::ref(
                QTest::newRow(qPrintable(backend + QStringLiteral(": ") + QLatin1String(name))));
        };
        row("free key") << backend << 10 << 1 << "4"
                        << "";
        row("taken in this building") << backend << 10 << 1 << "2"
                                      << "Registro já existente!";
        // Client 30 may use (1, "1") even though clients 10 and 20 already have it, since the key
        // includes the client.
        row("number of another client") << backend << 30 << 1 << "1"
                                        << "";
        row("no building") << backend << 30 << 0 << "1"
                           << "Informe o prédio!";
        row("no number") << backend << 10 << 1 << ""
                         << "Informe o número de ordem!";
    });
}

void TestCadEquipamentos::includeKey()
{
    QFETCH(QString, backend);
    QFETCH(int, client);
    QFETCH(int, building);
    QFETCH(QString, ordem);
    QFETCH(QString, message);
    TEST_DATABASE(tdb, backend);
    QVERIFY(seed());
    Registry registry;
    QVERIFY(registry.ready);
    registry.confirmClient(client);

    QTest::mouseClick(registry->btIncluir, Qt::LeftButton);
    // Include opens the key panel on the second tab, with the first tab hidden. Save stays
    // disabled until the key is accepted, and the seal-change button is hidden for a new
    // extinguisher.
    QCOMPARE(registry->mode(), Mode::ChoosingKey);
    QCOMPARE(registry->PageControl1->currentWidget(), registry->TabSheet2);
    QVERIFY(!registry->PageControl1->isTabVisible(0));
    QVERIFY(registry->Panel1->isEnabled());
    QVERIFY(!registry->Panel2->isEnabled());
    QVERIFY(!registry->btGravar->isEnabled());
    QVERIFY(registry->btCancelar->isEnabled());
    QVERIFY(registry->dbPredio->hasFocus());
    // The seal edit is enabled inside Panel2, so it becomes usable once the key is accepted.
    QVERIFY(registry->DBEdit5->isEnabledTo(registry->Panel2));
    QVERIFY(registry->Button1->isHidden());
    // The choice starts on the building of the extinguisher selected in the list.
    QCOMPARE(registry->dbPredio->currentIndex(), client == 10 ? 0 : -1);

    if (building > 0)
        registry.chooseBuilding(building);
    registry->edOrdem->setText(ordem);
    QTest::mouseClick(registry->btOkChave, Qt::LeftButton);
    // On a refusal the screen stays in key choice with focus on a key field, and Cancel returns to
    // browsing with nothing stored.
    if (!message.isEmpty()) {
        QCOMPARE(registry.prompts.texts(), QStringList{message});
        QCOMPARE(registry->mode(), Mode::ChoosingKey);
        QVERIFY(registry->Panel1->isEnabled());
        QVERIFY(!registry->btGravar->isEnabled());
        QVERIFY(registry->dbPredio->hasFocus() || registry->edOrdem->hasFocus());
        QTest::mouseClick(registry->btCancelar, Qt::LeftButton);
        QCOMPARE(registry->mode(), Mode::Browsing);
        QCOMPARE(equipmentCount(), 4);
        return;
    }
    QVERIFY(registry.prompts.messages().isEmpty());
    // An accepted key disables the key panel, enables the details panel and Save, and puts focus
    // on the first details combo.
    QCOMPARE(registry->mode(), Mode::EditingNew);
    QVERIFY(!registry->Panel1->isEnabled());
    QVERIFY(registry->Panel2->isEnabled());
    QVERIFY(registry->btGravar->isEnabled());
    QVERIFY(registry->DBLookupComboBox1->hasFocus());
    registry.type(registry->DBEdit1, QStringLiteral("CIL-9"));
    // Saving writes a fifth extinguisher and goes back to browsing with the grid focused.
    QTest::mouseClick(registry->btGravar, Qt::LeftButton);
    VERIFY_NO_MESSAGES(registry.prompts);
    QCOMPARE(registry->mode(), Mode::Browsing);
    QVERIFY(registry->DBGrid2->hasFocus());
    const QVariantMap stored = storedEquipment(client, building, ordem);
    QCOMPARE(stored.value("cilindro").toString(), QStringLiteral("CIL-9"));
    QCOMPARE(equipmentCount(), 5);
    // The list is reread for the client, on its first row.
    QCOMPARE(registry->qrEquip.currentRow(), 0);
    // The reread list starts on its first row, which need not be the new extinguisher, so only its
    // presence is checked.
    QVERIFY(registry.equipmentListOrder().split(',').contains(ordem));
}

void TestCadEquipamentos::sameNumberInTwoBuildings()
{
    QFETCH(QString, backend);
    TEST_DATABASE(tdb, backend);
    QVERIFY(seed());
    Registry registry;
    QVERIFY(registry.ready);
    registry.confirmClient(10);

    // Number 3 is taken in building 2 only: refused there, then given in building 1.
    registry.include(2, QStringLiteral("3"));
    // Only building 2 has number 3, so the refusal leaves focus on the order number, ready to be
    // corrected.
    QCOMPARE(registry.prompts.texts(), QStringList{"Registro já existente!"});
    QCOMPARE(registry->mode(), Mode::ChoosingKey);
    QVERIFY(registry->edOrdem->hasFocus());
    // Changing only the building makes the same number acceptable.
    registry.chooseBuilding(1);
    QTest::mouseClick(registry->btOkChave, Qt::LeftButton);
    QCOMPARE(registry->mode(), Mode::EditingNew);
    QTest::mouseClick(registry->btGravar, Qt::LeftButton);
    QCOMPARE(registry->mode(), Mode::Browsing);
    // The only message so far is the earlier refusal; the save itself shows none.
    QCOMPARE(registry.prompts.messages().size(), 1);
    QVERIFY(!storedEquipment(10, 1, "3").isEmpty());
    QVERIFY(!storedEquipment(10, 2, "3").isEmpty());
    QCOMPARE(registry.equipmentListOrder(), QStringLiteral("1,2,3,3"));
}

void TestCadEquipamentos::sealCheck_data()
{
    QTest::addColumn<QString>("backend");
    // alter edits client 10's (1, "2"), which has a blank seal; otherwise a new (1, "9") is
    // included. message is the one expected text, or empty when the save succeeds.
    QTest::addColumn<bool>("alter"); // alter (10, 1, "2") instead of including (10, 1, "9")
    QTest::addColumn<QString>("seal");
    QTest::addColumn<QString>("message"); // empty: saved
    // A refused seal gives this first line, then a line telling where the seal is.
    const QString taken = QStringLiteral("Nº do selo já existe!\r");
    forEachBackend([&](const QString &backend) {
        auto row = [&](const char *name) {
            return std::ref(
                QTest::newRow(qPrintable(backend + QStringLiteral(": ") + QLatin1String(name))));
        };
        row("new with a free seal") << backend << false << "S-999" << QString();
        row("new with another client's seal")
            << backend << false << "S-300"
            << taken + "O selo está no extintor nº de ordem 1 do cliente 20 - BRAVO COMERCIO, "
                       "prédio 1 - Bloco A.";
        row("new with the seal of a client of another company")
            << backend << false << "S-400"
            << taken + "O selo está no extintor nº de ordem 5 do cliente 40, prédio 2 - Bloco B.";
        // The loose-material case names material 7 and its client, which sealCheck inserts into
        // ExDivers.
        row("new with the seal of a loose material")
            << backend << false << "M-700"
            << QStringLiteral("Nº do selo já existe! 7\rO selo está no material avulso 7 "
                              "(Cadastro de Materiais), cliente JOÃO DA SILVA.");
        row("altered with the seal of a loose material")
            << backend << true << "M-700"
            << QStringLiteral("Nº do selo já existe! 7\rO selo está no material avulso 7 "
                              "(Cadastro de Materiais), cliente JOÃO DA SILVA.");
        row("new with a blank seal") << backend << false << "" << QString();
        // Seals are compared with case respected, so "s-100" does not collide with S-100, and
        // blank seals never collide.
        row("seal differs in case") << backend << false << "s-100" << QString();
        row("altered keeping a blank seal") << backend << true << "" << QString();
    });
}

void TestCadEquipamentos::sealCheck()
{
    QFETCH(QString, backend);
    QFETCH(bool, alter);
    QFETCH(QString, seal);
    QFETCH(QString, message);
    TEST_DATABASE(tdb, backend);
    QVERIFY(seed());
    // A seal is one physical seal: on an extinguisher of another company's client, or on a
    // loose cylinder serviced over the counter, it is taken too.
    QVERIFY(addEquipment({40, 2, "5", "S-400", "C5"}));
    QVERIFY(
        addRow("ExDivers.db", {{"Codigo", 7}, {"Cliente", "JOÃO DA SILVA"}, {"Selo", "M-700"}}));
    Registry registry;
    QVERIFY(registry.ready);
    registry.confirmClient(10);
    const QString ordem = alter ? QStringLiteral("2") : QStringLiteral("9");
    const Mode editing = alter ? Mode::EditingExisting : Mode::EditingNew;
    if (alter) {
        QVERIFY(registry.selectEquipment(1, ordem));
        QTest::mouseClick(registry->btAlterar, Qt::LeftButton);
        QCOMPARE(registry->mode(), Mode::EditingExisting);
        // A new seal comes through the seal-change dialog.
        if (!seal.isEmpty())
            QVERIFY(registry->tbEquip.field("Inmetro").setAsString(seal));
    } else {
        registry.include(1, ordem);
        QCOMPARE(registry->mode(), Mode::EditingNew);
        registry.type(registry->DBEdit5, seal);
    }
    QTest::mouseClick(registry->btGravar, Qt::LeftButton);
    // On a refusal the screen stays in its editing mode with the seal shown as typed. A new
    // extinguisher is not stored and focus goes back to the seal edit; an altered one keeps its
    // stored blank seal.
    if (!message.isEmpty()) {
        QCOMPARE(registry.prompts.texts(), QStringList{message});
        QCOMPARE(registry->mode(), editing);
        QVERIFY(registry->tbEquip.isEditing());
        QCOMPARE(registry->DBEdit5->text(), seal);
        if (!alter) {
            QVERIFY(registry->DBEdit5->hasFocus());
            QVERIFY(storedEquipment(10, 1, ordem).isEmpty());
        } else {
            QVERIFY(storedEquipment(10, 1, ordem).value("inmetro").isNull());
        }
        return;
    }
    VERIFY_NO_MESSAGES(registry.prompts);
    QCOMPARE(registry->mode(), Mode::Browsing);
    const QVariantMap stored = storedEquipment(10, 1, ordem);
    QVERIFY(!stored.isEmpty());
    // After a successful save, the stored seal is exactly what was given, blank included.
    QCOMPARE(stored.value("inmetro").toString(), seal);
}

void TestCadEquipamentos::datesMoveToFirstOfMonth()
{
    QFETCH(QString, backend);
    TEST_DATABASE(tdb, backend);
    QVERIFY(seed());
    Registry registry;
    QVERIFY(registry.ready);
    registry.confirmClient(10);
    QVERIFY(registry.selectEquipment(1, "1"));
    QTest::mouseClick(registry->btAlterar, Qt::LeftButton);
    QCOMPARE(registry->mode(), Mode::EditingExisting);
    // The status field starts empty. Leaving the charge date sets it to "1", moves the date to the
    // first of its month and updates the edit.
    QVERIFY(registry->tbEquip.field("Situacao").isNull());

    // The charge date moves as its field is left; the retest date only on save.
    registry.type(registry->DBEdit3, QStringLiteral("17052024"));
    QCOMPARE(registry->DBEdit3->text(), QStringLiteral("01/05/2024"));
    QCOMPARE(registry->tbEquip.field("Dt_Carga").asDate(), QDate(2024, 5, 1));
    QCOMPARE(registry->tbEquip.field("Situacao").asString(), QStringLiteral("1"));
    registry.type(registry->DBEdit4, QStringLiteral("30112027"));
    // The retest date keeps the typed day while editing; the save moves it to 1 November.
    QCOMPARE(registry->tbEquip.field("Dt_Reteste").asDate(), QDate(2027, 11, 30));
    registry.type(registry->DbeDataVctCarga, QStringLiteral("17052025"));
    registry.type(registry->DBEdit12, QStringLiteral("18052024"));

    // Saving unchanged seal S-100 does not find the extinguisher's own seal.
    QTest::mouseClick(registry->btGravar, Qt::LeftButton);
    VERIFY_NO_MESSAGES(registry.prompts);
    const QVariantMap stored = storedEquipment(10, 1, "1");
    QCOMPARE(stored.value("dt_carga").toDate(), QDate(2024, 5, 1));
    QCOMPARE(stored.value("dt_reteste").toDate(), QDate(2027, 11, 1));
    // The charge expiry date is not moved, and the inspection date is stored as typed.
    QCOMPARE(stored.value("dtvctcarga").toDate(), QDate(2025, 5, 17)); // as typed
    QCOMPARE(stored.value("dt_inspecao").toDate(), QDate(2024, 5, 18));
    QCOMPARE(stored.value("situacao").toString(), QStringLiteral("1"));
    QCOMPARE(stored.value("inmetro").toString(), QStringLiteral("S-100"));
    // The unchanged seal is stored again without anything being filed in its history.
    QCOMPARE(history(10, 1, "1"), QStringList{"S-050@2023-01-10"});
}

void TestCadEquipamentos::conditionChoice_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("word");
    QTest::addColumn<bool>("save");
    // outOfService is true for the words conditionClearsService accepts; the last case picks
    // REPROVADO and then cancels.
    QTest::addColumn<bool>("outOfService");
    forEachBackend([](const QString &backend) {
        auto row = [&](const char *name) {
            return std::ref(
                QTest::newRow(qPrintable(backend + QStringLiteral(": ") + QLatin1String(name))));
        };
        row("BOM") << backend << "BOM" << true << false;
        row("OBSTRUIDO") << backend << "OBSTRUIDO" << true << false;
        row("REPROVADO") << backend << "REPROVADO" << true << true;
        row("ADQUIRIR") << backend << "ADQUIRIR" << true << true;
        row("REPROVADO cancelled") << backend << "REPROVADO" << false << true;
    });
}

void TestCadEquipamentos::conditionChoice()
{
    QFETCH(QString, backend);
    QFETCH(QString, word);
    QFETCH(bool, save);
    QFETCH(bool, outOfService);
    TEST_DATABASE(tdb, backend);
    QVERIFY(seed());
    Registry registry;
    QVERIFY(registry.ready);
    registry.confirmClient(10);
    QVERIFY(registry.selectEquipment(1, "1"));
    QTest::mouseClick(registry->btAlterar, Qt::LeftButton);
    // No condition is selected when altering starts.
    QCOMPARE(registry->ComboBox1->currentIndex(), -1);

    registry.chooseCondition(word);
    // The chosen word is copied into the remark edit. An out-of-service word also blanks the
    // charge, retest and expiry dates and the seal on screen, but leaves the status field unset.
    QCOMPARE(registry->DBEdit6->text(), word);
    QCOMPARE(registry->DBEdit3->isBlank(), outOfService);
    QCOMPARE(registry->DBEdit4->isBlank(), outOfService);
    QCOMPARE(registry->DbeDataVctCarga->isBlank(), outOfService);
    QCOMPARE(registry->DBEdit5->text().isEmpty(), outOfService);
    QVERIFY(registry->tbEquip.field("Situacao").isNull());

    QTest::mouseClick(save ? registry->btGravar : registry->btCancelar, Qt::LeftButton);
    VERIFY_NO_MESSAGES(registry.prompts);
    QCOMPARE(registry->mode(), Mode::Browsing);
    const QVariantMap stored = storedEquipment(10, 1, "1");
    // The clearing reaches the store only when the change is saved; Cancel keeps the seeded
    // values, the remark included.
    const bool cleared = save && outOfService;
    QCOMPARE(stored.value("observacao").toString(), save ? word : QStringLiteral("na parede"));
    QCOMPARE(stored.value("inmetro").toString(), cleared ? QString() : QStringLiteral("S-100"));
    QCOMPARE(stored.value("dt_carga").toDate(), cleared ? QDate() : QDate(2024, 3, 1));
    QCOMPARE(stored.value("dt_reteste").toDate(), cleared ? QDate() : QDate(2028, 3, 1));
    QCOMPARE(stored.value("dtvctcarga").toDate(), cleared ? QDate() : QDate(2025, 3, 15));
    // The seal taken off is filed when the extinguisher is saved without it.
    QStringList expected = {"S-050@2023-01-10"};
    if (cleared)
        expected.append("S-100@" + today());
    QCOMPARE(history(10, 1, "1"), expected);
}

void TestCadEquipamentos::conditionFilesOnlyAStoredSeal()
{
    QFETCH(QString, backend);
    TEST_DATABASE(tdb, backend);
    QVERIFY(seed());
    Registry registry;
    QVERIFY(registry.ready);
    registry.confirmClient(10);
    // A new extinguisher's seal, typed and then taken off, was never on it.
    registry.include(1, QStringLiteral("9"));
    registry.type(registry->DBEdit5, QStringLiteral("S-900"));
    registry.chooseCondition(QStringLiteral("REPROVADO"));
    QTest::mouseClick(registry->btGravar, Qt::LeftButton);
    VERIFY_NO_MESSAGES(registry.prompts);
    QVERIFY(!storedEquipment(10, 1, "9").isEmpty());
    QVERIFY(history(10, 1, "9").isEmpty());
}

void TestCadEquipamentos::alterShowsTheState()
{
    QFETCH(QString, backend);
    TEST_DATABASE(tdb, backend);
    QVERIFY(seed());
    // Client 30's only extinguisher has number "007" in building 2, so Alter works on it without
    // any selection step.
    QVERIFY(addEquipment({30, 2, "007", "S-700", "C7"}));
    Registry registry;
    QVERIFY(registry.ready);
    registry.confirmClient(30);
    QTest::mouseClick(registry->btAlterar, Qt::LeftButton);
    QCOMPARE(registry->mode(), Mode::EditingExisting);
    QCOMPARE(registry->PageControl1->currentWidget(), registry->TabSheet2);
    QVERIFY(!registry->Panel1->isEnabled());
    QVERIFY(registry->Panel2->isEnabled());
    QVERIFY(registry->btGravar->isEnabled());
    // When altering, the seal edit is disabled and the seal-change button is shown. The order
    // number appears without leading zeros, and the building combo shows the stored building.
    QVERIFY(!registry->DBEdit5->isEnabled());
    QVERIFY(!registry->Button1->isHidden());
    QVERIFY(registry->DBRadioGroup1->isHidden());
    QCOMPARE(registry->edOrdem->text(), QStringLiteral("7"));
    QCOMPARE(registry->DBEdit7->text(), QStringLiteral("charlie industria"));
    QCOMPARE(registry->dbPredio->currentText(), QStringLiteral("Bloco B"));
    QVERIFY(registry->DBLookupComboBox1->hasFocus());

    registry.type(registry->DBEdit2, QStringLiteral("Recepcao"));
    // Cancel discards the typed location, hides the details tab and returns focus to the grid; the
    // stored location stays empty.
    QTest::mouseClick(registry->btCancelar, Qt::LeftButton);
    QCOMPARE(registry->mode(), Mode::Browsing);
    QVERIFY(!registry->PageControl1->isTabVisible(1));
    QVERIFY(registry->DBGrid2->hasFocus());
    QVERIFY(storedEquipment(30, 2, "007").value("localizacao").isNull());
    QVERIFY(registry.prompts.messages().isEmpty());
}

void TestCadEquipamentos::deleteTakesTheHistory()
{
    QFETCH(QString, backend);
    TEST_DATABASE(tdb, backend);
    QVERIFY(seed());
    // A second history row shows that deleting removes every history row with the extinguisher's
    // key.
    QVERIFY(addHistory(10, 1, "1", "S-070"));
    Registry registry;
    QVERIFY(registry.ready);
    registry.confirmClient(10);
    QVERIFY(registry.selectEquipment(1, "1"));

    // "No" deletes nothing but still rereads the list.
    registry.prompts.answer(prompt::No);
    // The No answer is queued before the click, because the confirmation is asked during it.
    QTest::mouseClick(registry->btExcluir, Qt::LeftButton);
    QCOMPARE(registry.prompts.texts(), QStringList{"Confirma eliminação deste registro ?"});
    QCOMPARE(equipmentCount(), 4);
    QCOMPARE(history(10, 1, "1").size(), 2);

    // Selects the extinguisher again before the second delete, because the list was reread after
    // the first.
    QVERIFY(registry.selectEquipment(1, "1"));
    registry.prompts.answer(prompt::Yes);
    QTest::mouseClick(registry->btExcluir, Qt::LeftButton);
    // Two questions in total, one per click, and no other message.
    QCOMPARE(registry.prompts.messages().size(), 2);
    QCOMPARE(equipmentCount(), 3);
    QVERIFY(storedEquipment(10, 1, "1").isEmpty());
    QVERIFY(history(10, 1, "1").isEmpty());
    // Client 10's other extinguisher keeps its history.
    QCOMPARE(history(10, 2, "3"), QStringList{"S-150@2023-01-10"});
    QCOMPARE(registry.equipmentListOrder(), QStringLiteral("2,3"));
    QVERIFY(registry->DBGrid2->hasFocus());
}

void TestCadEquipamentos::sealChange_data()
{
    QTest::addColumn<QString>("backend");
    // ordem "1" has seal S-100 and history S-050; ordem "2" has a blank seal and no history. filed
    // lists the seals that must be filed with the run's date once the extinguisher is saved.
    QTest::addColumn<QString>("ordem");     // of client 10, building 1
    QTest::addColumn<QStringList>("typed"); // one Novo / Gravar per text
    QTest::addColumn<QString>("finalSeal");
    QTest::addColumn<QStringList>("filed"); // history rows written today
    // "vanished" deletes the extinguisher row directly before the save, so the store refuses it.
    QTest::addColumn<QString>("ending");    // "save", "cancel", or a refused save: "refused"
    forEachBackend([](const QString &backend) {
        auto row = [&](const char *name) {
            return std::ref(
                QTest::newRow(qPrintable(backend + QStringLiteral(": ") + QLatin1String(name))));
        };
        row("A to B to C") << backend << "1" << QStringList{"S-B", "S-C"} << "S-C"
                           << QStringList{"S-100", "S-B"} << "save";
        // An empty number is refused inside the dialog without any message; only S-100 gets filed,
        // when S-B replaces it.
        row("empty number writes nothing")
            << backend << "1" << QStringList{"", "S-B"} << "S-B" << QStringList{"S-100"} << "save";
        // Order 2's seal was blank, so the history row filed for it has an empty seal.
        row("first seal") << backend << "2" << QStringList{"S-N"} << "S-N" << QStringList{""}
                          << "save";
        // Nothing is filed for an extinguisher that never carried the new seal.
        row("cancelled") << backend << "1" << QStringList{"S-B"} << "S-B" << QStringList{}
                         << "cancel";
        row("seal of another extinguisher")
            << backend << "1" << QStringList{"S-300"} << "S-300" << QStringList{} << "refused";
        // The store refuses the save itself: the history rows go back with it.
        row("deleted meanwhile") << backend << "1" << QStringList{"S-B"} << "S-B" << QStringList{}
                                 << "vanished";
    });
}

void TestCadEquipamentos::sealChange()
{
    QFETCH(QString, backend);
    QFETCH(QString, ordem);
    QFETCH(QStringList, typed);
    QFETCH(QString, finalSeal);
    QFETCH(QStringList, filed);
    QFETCH(QString, ending);
    TEST_DATABASE(tdb, backend);
    QVERIFY(seed());
    Registry registry;
    QVERIFY(registry.ready);
    registry.confirmClient(10);
    QVERIFY(registry.selectEquipment(1, ordem));
    const QStringList before = history(10, 1, ordem);
    QTest::mouseClick(registry->btAlterar, Qt::LeftButton);

    int historyRowsSeen = -1;
    // Runs for every dialog the screen opens. Dialogs that are not TfoMovSelos are left alone, and
    // returning 0 is the dialog's result.
    registry.prompts.onDialog([&](QObject *object) {
        auto *dialog = qobject_cast<TfoMovSelos *>(object);
        if (!dialog)
            return 0;
        // The checks run inside a void lambda because QCOMPARE and QVERIFY return on failure; that
        // way a failure still lets the handler return its result.
        [&] {
            QCOMPARE(dialog->windowTitle(), QStringLiteral("Movimentação de Selos"));
            QVERIFY(dialog->Panel2->isEnabled());
            QVERIFY(!dialog->Panel1->isEnabled());
            // The dialog's list must show the history as stored, compared below with the row count
            // read before Alter.
            historyRowsSeen = dialog->DBGrid1->model()->rowCount();
            for (const QString &text : typed) {
                // Each text is one Novo, which opens the entry panel, then one Gravar; an empty
                // text is ignored by Gravar and left with Button5.
                QTest::mouseClick(dialog->Button2, Qt::LeftButton);
                QVERIFY(dialog->Panel1->isEnabled());
                QVERIFY(!dialog->Panel2->isEnabled());
                dialog->Edit1->setText(text);
                QTest::mouseClick(dialog->Button4, Qt::LeftButton);
                if (text.isEmpty()) {
                    QVERIFY(dialog->Panel1->isEnabled()); // nothing done
                    QTest::mouseClick(dialog->Button5, Qt::LeftButton);
                }
                QVERIFY(dialog->Panel2->isEnabled());
                QVERIFY(dialog->Edit1->text().isEmpty());
            }
            // Button3 closes the dialog and returns to the altered extinguisher.
            QTest::mouseClick(dialog->Button3, Qt::LeftButton);
        }();
        return 0;
    });
    QTest::mouseClick(registry->Button1, Qt::LeftButton);
    // Exactly one dialog is shown. historyRowsSeen stays -1 if the handler never got to the
    // dialog's list.
    QCOMPARE(registry.prompts.dialogsShown().size(), 1);
    QCOMPARE(historyRowsSeen, before.size());
    QVERIFY(!extinguisher::foMovSelos); // released when closed
    QCOMPARE(registry->mode(), Mode::EditingExisting);
    // The dialog hands the last seal back to the seal edit while the extinguisher is still being
    // altered.
    QCOMPARE(registry->DBEdit5->text(), finalSeal);

    QStringList expected = before;
    for (const QString &seal : filed)
        expected.append(seal + QLatin1Char('@') + today());
    // Filed and stored only with the extinguisher's save, in one transaction.
    const QString storedSeal = ordem == "1" ? QStringLiteral("S-100") : QString();
    // Until the save, neither the history nor the stored seal has changed.
    QCOMPARE(history(10, 1, ordem), before);
    QCOMPARE(storedEquipment(10, 1, ordem).value("inmetro").toString(), storedSeal);
    if (ending == QLatin1String("vanished")) {
        store::Query remove;
        remove.setSql(QStringLiteral("DELETE FROM EXEQUIP WHERE COD_CLIFOR = 10 AND "
                                     "COD_PREDIO = 1 AND NUM_ORDEM = '1'"));
        QVERIFY(remove.execSql());
    }
    // Cancel for "cancel"; Save for every other ending.
    QTest::mouseClick(ending == QLatin1String("cancel") ? registry->btCancelar : registry->btGravar,
                      Qt::LeftButton);
    if (ending == QLatin1String("refused") || ending == QLatin1String("vanished")) {
        // A refused seal also says where the seal is, on a line of its own.
        const QStringList texts = registry.prompts.texts();
        QCOMPARE(texts.size(), 1);
        // Only the text before the first '\r' is compared, so the refused case can still add where
        // the seal is.
        QCOMPARE(texts.first().section(QLatin1Char('\r'), 0, 0),
                 QString(ending == QLatin1String("refused")
                             ? "Nº do selo já existe!"
                             : "O registro foi excluído por outro usuário."));
        QCOMPARE(registry->mode(), Mode::EditingExisting);
        QTest::mouseClick(registry->btCancelar, Qt::LeftButton);
    } else {
        VERIFY_NO_MESSAGES(registry.prompts);
    }
    // The vanished row can no longer be read; otherwise the seal is the new one only when the save
    // succeeded.
    if (ending != QLatin1String("vanished"))
        QCOMPARE(storedEquipment(10, 1, ordem).value("inmetro").toString(),
                 ending == QLatin1String("save") ? finalSeal : storedSeal);
    // History rows are written only by a successful save, so a cancelled, refused or vanished
    // change files nothing.
    QCOMPARE(history(10, 1, ordem), expected);
    // The dialog's list shows what is stored: no row of a change that was not saved.
    QCOMPARE(registry->tbMovSelo.recordCount(), int(expected.size()));
}

void TestCadEquipamentos::keyTakenBeforeSave()
{
    QFETCH(QString, backend);
    TEST_DATABASE(tdb, backend);
    QVERIFY(seed());
    Registry registry;
    QVERIFY(registry.ready);
    registry.confirmClient(10);
    // The key check passes here, because (1, "8") is still free.
    registry.include(1, QStringLiteral("8"));
    QCOMPARE(registry->mode(), Mode::EditingNew);
    registry.type(registry->DBEdit1, QStringLiteral("MEU"));

    // Another workstation stores the same key between the check and the save.
    QVERIFY(addEquipment({10, 1, "8", "", "OUTRO"}));
    QTest::mouseClick(registry->btGravar, Qt::LeftButton);
    // The save is refused with one message, and the screen keeps editing the new row with the
    // typed cylinder. The stored row is the other one, and after Cancel the count is the four
    // seeded plus that row.
    QCOMPARE(registry.prompts.messages().size(), 1);
    QVERIFY(registry.prompts.texts().constFirst().startsWith("Registro ja existe"));
    QCOMPARE(registry->mode(), Mode::EditingNew);
    QVERIFY(registry->tbEquip.isEditing());
    QCOMPARE(registry->DBEdit1->text(), QStringLiteral("MEU"));
    QCOMPARE(storedEquipment(10, 1, "8").value("cilindro").toString(), QStringLiteral("OUTRO"));
    QTest::mouseClick(registry->btCancelar, Qt::LeftButton);
    QCOMPARE(registry->mode(), Mode::Browsing);
    QCOMPARE(equipmentCount(), 5);
}

void TestCadEquipamentos::sealHistoryDelete()
{
    QFETCH(QString, backend);
    TEST_DATABASE(tdb, backend);
    QVERIFY(seed());
    QVERIFY(addHistory(10, 1, "1", "S-060"));
    Registry registry;
    QVERIFY(registry.ready);
    registry.confirmClient(10);
    QVERIFY(registry.selectEquipment(1, "1"));
    QTest::mouseClick(registry->btAlterar, Qt::LeftButton);

    // Answers are used in the order the questions come: No for the first delete in the dialog, Yes
    // for the second.
    registry.prompts.answer(prompt::No);
    registry.prompts.answer(prompt::Yes);
    registry.prompts.onDialog([&](QObject *object) {
        auto *dialog = qobject_cast<TfoMovSelos *>(object);
        if (!dialog)
            return 0;
        [&] {
            store::Dataset *rows = dialog->DBGrid1->dataset();
            // The dialog lists both history rows of (10, 1, "1"); locate puts the cursor on S-060
            // before deleting.
            QCOMPARE(rows->recordCount(), 2);
            QVERIFY(dialog->Button1->isEnabled());
            QVERIFY(rows->locate(QStringLiteral("Inmetro"), QStringLiteral("S-060")));
            QTest::mouseClick(dialog->Button1, Qt::LeftButton); // No
            QCOMPARE(rows->recordCount(), 2);
            QTest::mouseClick(dialog->Button1, Qt::LeftButton); // Yes
            QCOMPARE(rows->recordCount(), 1);
            QTest::mouseClick(dialog->Button3, Qt::LeftButton);
        }();
        return 0;
    });
    QTest::mouseClick(registry->Button1, Qt::LeftButton);
    QCOMPARE(registry.prompts.texts(), QStringList({"Confirma eliminação deste registro ?",
                                                    "Confirma eliminação deste registro ?"}));
    // The history row is deleted at once, without waiting for the extinguisher to be saved, and
    // S-050 remains.
    QCOMPARE(history(10, 1, "1"), QStringList{"S-050@2023-01-10"});
    // The extinguisher is still being altered, its seal untouched.
    QCOMPARE(registry->mode(), Mode::EditingExisting);
    QCOMPARE(registry->DBEdit5->text(), QStringLiteral("S-100"));
}

void TestCadEquipamentos::closingWhileEditing_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<bool>("alter"); // alter (10, 1, "1") instead of including (10, 1, "9")
    // The answer is stored as an int and turned back into prompt::Button in the test. stored is
    // the remark found afterwards, or "-" when no row exists.
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<QString>("stored"); // the remark stored afterwards; "-": no row
    forEachBackend([](const QString &backend) {
        auto row = [&](const char *name) {
            return std::ref(
                QTest::newRow(qPrintable(backend + QStringLiteral(": ") + QLatin1String(name))));
        };
        row("altered, Sim saves") << backend << true << int(prompt::Yes) << true << "CORREDOR";
        row("altered, Não discards") << backend << true << int(prompt::No) << true << "na parede";
        row("altered, Cancelar stays")
            << backend << true << int(prompt::Cancel) << false << "na parede";
        row("new, Sim saves") << backend << false << int(prompt::Yes) << true << "CORREDOR";
        // A new extinguisher discarded with Não leaves no row at all.
        row("new, Não discards") << backend << false << int(prompt::No) << true << "-";
    });
}

void TestCadEquipamentos::closingWhileEditing()
{
    QFETCH(QString, backend);
    QFETCH(bool, alter);
    QFETCH(int, answer);
    QFETCH(bool, closed);
    QFETCH(QString, stored);
    TEST_DATABASE(tdb, backend);
    QVERIFY(seed());
    Registry registry;
    QVERIFY(registry.ready);
    registry.confirmClient(10);
    const QString ordem = alter ? QStringLiteral("1") : QStringLiteral("9");
    if (alter) {
        QVERIFY(registry.selectEquipment(1, ordem));
        QTest::mouseClick(registry->btAlterar, Qt::LeftButton);
    } else {
        registry.include(1, ordem);
    }
    // Typed and not yet left.
    registry->DBEdit6->setFocus(Qt::TabFocusReason);
    registry->DBEdit6->selectAll();
    QTest::keyClicks(registry->DBEdit6, QStringLiteral("CORREDOR"));

    registry.prompts.answer(prompt::Button(answer));
    // Exactly one question is asked. Sim saves even the unconfirmed remark and closes, Não
    // discards it and closes, and Cancelar refuses the close.
    QCOMPARE(registry->close(), closed);
    QCOMPARE(registry.prompts.texts(), QStringList{"Deseja gravar as alterações?"});
    const QVariantMap row = storedEquipment(10, 1, ordem);
    QCOMPARE(row.isEmpty() ? QStringLiteral("-") : row.value("observacao").toString(), stored);
    // A refused close leaves the extinguisher being altered, with the typed remark still in place.
    if (!closed) {
        QCOMPARE(registry->mode(), Mode::EditingExisting);
        QCOMPARE(registry->DBEdit6->text(), QStringLiteral("CORREDOR"));
    }
}

// Creates the application and runs every private slot for each data row; the moc include is needed
// because the Q_OBJECT class is defined in this .cpp.
QTEST_MAIN(TestCadEquipamentos)
#include "tst_cadequipamentos.moc"
