/*
 * Checks the extinguisher seal consultation in two ways. One test checks the query text built by
 * extinguisher::sealListSql. The others run on every test backend and check the screen as opened,
 * its two list orders with the active-clients filter, and locating a row as the user types in a
 * search field. Each screen test seeds the same clients and equipment, opens the form through
 * Consultation and reads the listed rows back from qrEquip as "seal/cylinder" labels.
 * Consultation's prompts collect whatever messages the form shows, so VERIFY_NO_MESSAGES can check
 * that none came up.
 */
#include "common/screenclose.h"
#include "common/caption.h"
#include "common/noprompts.h"
#include "common/sampletables.h"
#include "common/testdatabase.h"
#include "extinguisher/consultaextintores.h"
#include "store/prompt.h"
#include "store/table.h"
#include "ui/datasetgrid.h"

#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <algorithm>

using extinguisher::OrdemSelo;
using extinguisher::TfoConsultaExtintores;

namespace {

using testing::addRow;
using testing::Values;

// Adds one CLIFOR row under company filial; the bool from addRow lets seed chain the inserts with
// &&.
bool addClient(int filial, int code, const QString &nome, bool ativo)
{
    return addRow(QStringLiteral("CLIFOR.DB"), {{"Filial", filial},
                                                {"Cod_Clifor", code},
                                                {"Sistema", "0"},
                                                {"NOME", nome},
                                                {"Ativo", ativo}});
}

// The EXEQUIP fields that differ from row to row; the ordem number is kept as text.
struct Equipment
{
    int client;
    int building;
    QString ordem;
    QString seal;
    QString cylinder;
};

// Lot and OS number are derived: client 30's equipment gets lot "L-1" and OS 530, the values
// opening() reads back from the grid.
bool addEquipment(const Equipment &e)
{
    return addRow(QStringLiteral("EXEQUIP.DB"), {{"Cod_CliFor", e.client},
                                                 {"Cod_Predio", e.building},
                                                 {"Num_Ordem", e.ordem},
                                                 {"Inmetro", e.seal},
                                                 {"Cilindro", e.cylinder},
                                                 {"Num_Lote", "L-" + e.ordem},
                                                 {"Num_OS", 500 + e.client},
                                                 {"Data_OS", QDate(2024, 5, 17)}});
}

// Client 20 is inactive, client 30 belongs to another company and client 40 does not exist.
// Seals and cylinders keep one letter case so that every collation orders them alike.
bool seed()
{
    // Client 40's row "5555/Z9" is absent from every expected list below, since the listing joins
    // each extinguisher to its CLIFOR row.
    const QList<Equipment> equipments = {
        {10, 1, "1", "1234500", "ABC10"}, {10, 1, "2", "1234567", "ABD20"},
        {10, 2, "1", "", "X1"},           {20, 1, "1", "1234", "ABC05"},
        {20, 1, "2", "99", ""},           {30, 1, "1", "K55", "M7"},
        {40, 1, "1", "5555", "Z9"},
    };
    // && stops at the first failed client insert and std::all_of at the first failed equipment
    // row, so seed returns false as soon as anything is missing.
    return addClient(1, 10, "ALFA EXTINTORES LTDA", true) &&
           addClient(1, 20, "BRAVO COMERCIO", false) &&
           addClient(2, 30, "CHARLIE INDUSTRIA", true) &&
           std::all_of(equipments.begin(), equipments.end(), addEquipment);
}

// Every row listed, by the whole-list orders: "seal/cylinder".
const QStringList allBySeal = {"/X1",           "1234/ABC05", "1234500/ABC10",
                               "1234567/ABD20", "99/",        "K55/M7"};
// In cylinder order the blank cylinder of "99/" comes first and "/X1" comes last, after "M7".
const QStringList allByCylinder = {"99/",           "1234/ABC05", "1234500/ABC10",
                                   "1234567/ABD20", "K55/M7",     "/X1"};
// The active-only lists drop client 20's two rows; client 30 stays although it belongs to another
// company, since the filter looks only at ATIVO.
const QStringList activeBySeal = {"/X1", "1234500/ABC10", "1234567/ABD20", "K55/M7"};
const QStringList activeByCylinder = {"1234500/ABC10", "1234567/ABD20", "K55/M7", "/X1"};

// The consultation opened as the menu opens it.
class Consultation
{
public:
    // Opens the form unparented and shown, makes it the active window and waits; ready stays false
    // if activation times out, and each test verifies it before touching the form.
    Consultation()
    {
        screen = new TfoConsultaExtintores;
        screen->show();
        QApplication::setActiveWindow(screen);
        ready = QTest::qWaitForWindowActive(screen);
    }
    ~Consultation() { testing::closeScreen(screen); }
    // Lets a test reach the form's widgets and query as c->name.
    TfoConsultaExtintores *operator->() const { return screen; }

    QLineEdit *searchField(int order) const
    {
        // Any order other than Cilindro maps to the seal field edInm.
        return order == int(OrdemSelo::Cilindro) ? screen->Edit1 : screen->edInm;
    }
    // Enters a search field as the user does, by Tab, from the grid: the seal field has the
    // focus when the screen opens.
    void enter(int order)
    {
        // Focus goes to the grid first because setFocus on a widget that already has focus sends
        // no focus-in event; without this step, entering the seal field just after opening would
        // never reach the form.
        screen->DBGrid1->setFocus(Qt::MouseFocusReason);
        searchField(order)->setFocus(Qt::TabFocusReason);
    }

    QString label(int row) const
    {
        const store::Query &list = screen->qrEquip;
        // A blank seal or cylinder leaves its side empty, as in "/X1" or "99/".
        return list.textAt(row, list.fieldIndex(QStringLiteral("Inmetro"))) + QLatin1Char('/') +
               list.textAt(row, list.fieldIndex(QStringLiteral("Cilindro")));
    }
    QStringList listed() const
    {
        QStringList rows;
        // Walks every record by index from 0 to recordCount() - 1, so the list comes back in the
        // query's current order.
        for (int row = 0; row < screen->qrEquip.recordCount(); ++row)
            rows.append(label(row));
        return rows;
    }
    // Labels the query's current row, so tests compare the cursor position by seal and cylinder.
    QString current() const { return label(screen->qrEquip.currentRow()); }

    // Collects the messages the form shows; VERIFY_NO_MESSAGES checks that it stayed empty.
    prompt::ScriptedService prompts;
    // A QPointer, so it turns null when the form is deleted, which opening() checks after Fechar.
    QPointer<TfoConsultaExtintores> screen;
    bool ready = false;
};

using testing::forEachBackend;

} // namespace

// Each slot ending in _data supplies the rows for the test slot of the same name; opening_data
// takes its backend rows from testing::addBackendRows.
class TestConsultaExtintores : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void sealListSql_data();
    void sealListSql();

    void opening_data() { testing::addBackendRows(); }
    void opening();
    void orderAndActiveOnly_data();
    void orderAndActiveOnly();
    void locateAsTyped_data();
    void locateAsTyped();
};

// ordem 1 is the seal order and 2 the cylinder order; active-only puts the ATIVO condition ahead
// of the ORDER BY line, and both orders break ties by client, building, order number and company.
void TestConsultaExtintores::sealListSql_data()
{
    QTest::addColumn<bool>("activeOnly");
    QTest::addColumn<int>("ordem");
    QTest::addColumn<QStringList>("added"); // the lines after the select
    const QString bySeal =
        QStringLiteral(" ORDER BY INMETRO, A.COD_CLIFOR, A.COD_PREDIO, A.NUM_ORDEM, B.FILIAL");
    const QString byCylinder =
        QStringLiteral(" ORDER BY CILINDRO, A.COD_CLIFOR, A.COD_PREDIO, A.NUM_ORDEM, B.FILIAL");
    QTest::newRow("seal") << false << 1 << QStringList{bySeal};
    QTest::newRow("cylinder") << false << 2 << QStringList{byCylinder};
    QTest::newRow("active, seal") << true << 1 << QStringList{" AND B.ATIVO = TRUE", bySeal};
    QTest::newRow("active, cylinder")
        << true << 2 << QStringList{" AND B.ATIVO = TRUE", byCylinder};
}

void TestConsultaExtintores::sealListSql()
{
    QFETCH(bool, activeOnly);
    QFETCH(int, ordem);
    QFETCH(QStringList, added);
    const QStringList lines = extinguisher::sealListSql(activeOnly, OrdemSelo(ordem));
    // The lines after the first are compared apart from the fixed select and join, so a failure
    // shows which part differs.
    QCOMPARE(lines.mid(1), added);
    QCOMPARE(lines.first(),
             QStringLiteral("SELECT A.INMETRO, A.CILINDRO, A.COD_CLIFOR, A.NUM_ORDEM, A.NUM_LOTE,"
                            " A.NUM_OS, A.DATA_OS, B.NOME FROM EXEQUIP A, CLIFOR B"
                            " WHERE B.COD_CLIFOR = A.COD_CLIFOR"));
}

void TestConsultaExtintores::opening()
{
    QFETCH(QString, backend);
    TEST_DATABASE(tdb, backend);
    QVERIFY(seed());
    Consultation c;
    QVERIFY(c.ready);
    VERIFY_NO_MESSAGES(c.prompts);

    QCOMPARE(c->windowTitle(), QStringLiteral("Consulta Selos de Extintores"));
    QStringList titles;
    // Column titles come from the grid model's horizontal header data, in display order.
    const QAbstractItemModel *model = c->DBGrid1->model();
    for (int column = 0; column < model->columnCount(); ++column)
        titles.append(model->headerData(column, Qt::Horizontal).toString());
    QCOMPARE(titles, QStringList({"Selo Inmetro", "Cilindro", "Ordem", "Cliente", "Nome Cliente",
                                  "Nº Lote", "Nº OS.", "Data OS."}));
    QCOMPARE(c->CheckBox1->text(), QStringLiteral("Somente Clientes Ativos"));
    QCOMPARE(testing::shownCaption(c->btFechar), QStringLiteral("Fechar"));

    // Every company's extinguishers whose client exists, blank seal included, by seal.
    QVERIFY(!c->CheckBox1->isChecked());
    QCOMPARE(c->ordemSelo(), OrdemSelo::Selo);
    QCOMPARE(c.listed(), allBySeal);
    // The list opens on its first row, "/X1", with focus in the seal search field.
    QCOMPARE(c->qrEquip.currentRow(), 0);
    QVERIFY(c->edInm->hasFocus());

    // The row shows the extinguisher with its client's name.
    QVERIFY(c->qrEquip.locate(QStringLiteral("Inmetro"), QStringLiteral("K55")));
    const int row = c->qrEquip.currentRow();
    QCOMPARE(c->DBGrid1->currentIndex().row(), row);
    QStringList cells;
    for (int column = 0; column < model->columnCount(); ++column)
        cells.append(model->index(row, column).data().toString());
    // Each cell's display text: ordem "1", client "30", the derived lot "L-1" and OS 530, and the
    // OS date as day/month/year.
    QCOMPARE(cells, QStringList(
                        {"K55", "M7", "1", "30", "CHARLIE INDUSTRIA", "L-1", "530", "17/05/2024"}));

    // Fechar closes the list and releases the form.
    QTest::mouseClick(c->btFechar, Qt::LeftButton);
    QVERIFY(!c->qrEquip.isOpen());
    // The form is deleted through a posted DeferredDelete event, so those events are run before
    // the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(c.screen.isNull());
}

// Each row lists which search fields are entered, in turn, and the full and active-only lists
// expected after the last one; "cylinder, then seal again" checks that the seal order comes back.
void TestConsultaExtintores::orderAndActiveOnly_data()
{
    QTest::addColumn<QString>("backend");
    // The search fields entered in turn: 1 seal, 2 cylinder.
    QTest::addColumn<QList<int>>("entered");
    QTest::addColumn<QStringList>("all");
    QTest::addColumn<QStringList>("active");
    forEachBackend([](const QString &backend) {
        testing::backendRow(backend, "seal, as opened")
            << backend << QList<int>{} << allBySeal << activeBySeal;
        testing::backendRow(backend, "seal field entered")
            << backend << QList<int>{1} << allBySeal << activeBySeal;
        testing::backendRow(backend, "cylinder")
            << backend << QList<int>{2} << allByCylinder << activeByCylinder;
        testing::backendRow(backend, "cylinder, then seal again")
            << backend << QList<int>{2, 1} << allBySeal << activeBySeal;
    });
}

void TestConsultaExtintores::orderAndActiveOnly()
{
    QFETCH(QString, backend);
    QFETCH(QList<int>, entered);
    QFETCH(QStringList, all);
    QFETCH(QStringList, active);
    TEST_DATABASE(tdb, backend);
    QVERIFY(seed());
    Consultation c;
    QVERIFY(c.ready);

    for (int order : entered) {
        // Text goes into both fields and the cursor onto the last row first; otherwise a cleared
        // field or a kept cursor could not be told apart from the opening state.
        c->edInm->setText(QStringLiteral("12"));
        c->Edit1->setText(QStringLiteral("AB"));
        c->qrEquip.last();
        const QString before = c.current();
        c.enter(order);
        // Entering blanks both fields; a new order keeps the extinguisher under the cursor.
        QVERIFY(c->edInm->text().isEmpty());
        QVERIFY(c->Edit1->text().isEmpty());
        QCOMPARE(int(c->ordemSelo()), order);
        QCOMPARE(c.current(), before);
    }
    // With no entry the list keeps the opening seal order, 1.
    const int order = entered.isEmpty() ? 1 : entered.last();
    QCOMPARE(c.listed(), all);

    // Inactive clients' extinguishers leave the list and come back, in the same order; the
    // cursor stays where it was when its row stays, on the first row otherwise.
    for (const QString &shown : {QStringLiteral("1234567/ABD20"), QStringLiteral("99/")}) {
        // "1234567/ABD20" belongs to an active client, so the cursor stays on it; "99/" is client
        // 20's, so with the filter on the cursor goes to active.first(), which is "/X1" in seal
        // order or "1234500/ABC10" in cylinder order.
        QVERIFY(c->qrEquip.moveTo(int(all.indexOf(shown))));
        QTest::mouseClick(c->CheckBox1, Qt::LeftButton);
        QVERIFY(c->CheckBox1->isChecked());
        QCOMPARE(c.listed(), active);
        QCOMPARE(c.current(), active.contains(shown) ? shown : active.first());
        QTest::mouseClick(c->CheckBox1, Qt::LeftButton);
        QVERIFY(!c->CheckBox1->isChecked());
        QCOMPARE(c.listed(), all);
        QCOMPARE(int(c->ordemSelo()), order);
    }

    // The filter holds when the order changes.
    QTest::mouseClick(c->CheckBox1, Qt::LeftButton);
    // The filter is left on and the other search field is entered.
    const int other = order == 1 ? 2 : 1;
    c.enter(other);
    QCOMPARE(c.listed(), other == 1 ? activeBySeal : activeByCylinder);
    VERIFY_NO_MESSAGES(c.prompts);
}

// Seal searches respect case and cylinder searches ignore it; a prefix finds the first matching
// row in list order, so "1" finds "1234/ABC05" ahead of "1234500/ABC10". "5555" belongs to the
// unlisted client 40, so it finds nothing.
void TestConsultaExtintores::locateAsTyped_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<int>("field"); // 1 seal, 2 cylinder
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("found"); // the row under the cursor; empty: unmoved
    forEachBackend([](const QString &backend) {
        testing::backendRow(backend, "first of several seals") << backend << 1 << "1"
                                                               << "1234/ABC05";
        testing::backendRow(backend, "longer seal prefix") << backend << 1 << "12345"
                                                           << "1234500/ABC10";
        testing::backendRow(backend, "seal prefix of one") << backend << 1 << "123456"
                                                           << "1234567/ABD20";
        testing::backendRow(backend, "whole seal") << backend << 1 << "99"
                                                   << "99/";
        testing::backendRow(backend, "seal, case respected") << backend << 1 << "K"
                                                             << "K55/M7";
        testing::backendRow(backend, "seal in other case") << backend << 1 << "k55"
                                                           << "";
        testing::backendRow(backend, "seal absent") << backend << 1 << "7"
                                                    << "";
        testing::backendRow(backend, "seal of a missing client") << backend << 1 << "5555"
                                                                 << "";
        testing::backendRow(backend, "cylinder in lower case") << backend << 2 << "abd"
                                                               << "1234567/ABD20";
        testing::backendRow(backend, "cylinder in mixed case") << backend << 2 << "AbC1"
                                                               << "1234500/ABC10";
        testing::backendRow(backend, "cylinder of a blank seal") << backend << 2 << "x"
                                                                 << "/X1";
        testing::backendRow(backend, "cylinder absent") << backend << 2 << "q"
                                                        << "";
    });
}

void TestConsultaExtintores::locateAsTyped()
{
    QFETCH(QString, backend);
    QFETCH(int, field);
    QFETCH(QString, typed);
    QFETCH(QString, found);
    TEST_DATABASE(tdb, backend);
    QVERIFY(seed());
    Consultation c;
    QVERIFY(c.ready);
    // Entering the field also sets the list order that is searched.
    c.enter(field);

    // The first row has a blank in the searched column, so no typed text finds it: staying
    // there is "unmoved".
    c->qrEquip.first();
    const QString before = c.current();
    // keyClicks sends one key press per character, so the form sees the text grow one character at
    // a time, as typed.
    QTest::keyClicks(c.searchField(field), typed);
    QCOMPARE(c.current(), found.isEmpty() ? before : found);
    QCOMPARE(c->DBGrid1->currentIndex().row(), c->qrEquip.currentRow());
    VERIFY_NO_MESSAGES(c.prompts);
}

QTEST_MAIN(TestConsultaExtintores)
#include "tst_consultaextintores.moc"
