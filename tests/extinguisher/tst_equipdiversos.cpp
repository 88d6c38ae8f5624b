/*
 * Checks the miscellaneous-materials register, the ExDivers table. The next-code rule is tested on
 * its own. On every test backend the tests cover the screen's button and tab states, code
 * numbering, its four list orders with locate-as-typed, and the duplicate-seal checks against
 * other materials and installed extinguishers. They also cover saving an altered record, the
 * delete confirmation, a code taken by another station and closing with unsaved edits. Screen
 * opens the form and acts as a user does, and its prompts record each message and give the
 * scripted answer to questions. Stored rows are read back with direct queries, so each check sees
 * the table rather than the form's list.
 */
#include "common/screenclose.h"
#include "common/noprompts.h"
#include "common/sampletables.h"
#include "common/testdatabase.h"
#include "extinguisher/equipdiversos.h"
#include "shell/session.h"
#include "store/prompt.h"
#include "store/query.h"
#include "store/table.h"
#include "ui/datasetgrid.h"
#include "ui/dateedit.h"
#include "ui/lookupcombo.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <algorithm>
#include <limits>
#include <optional>

using extinguisher::TfoCadEquipDiversos;

namespace {

using testing::addRow;
using testing::Values;

// One ExDivers row's varying fields; addMaterial fills in the client and city.
struct Material
{
    int code;
    QString cylinder;
    QString seal;
    QString previousSeal;
    QString type;
};

// The client name is "Cliente <code>", which the duplicate-seal message quotes back in sealCheck.
bool addMaterial(const Material &m)
{
    return addRow(QStringLiteral("ExDivers.db"),
                  {{"Codigo", m.code},
                   {"Cliente", QStringLiteral("Cliente %1").arg(m.code)},
                   {"Cidade", "Canoas"},
                   {"Selo", m.seal},
                   {"SeloAnt", m.previousSeal},
                   {"Tipo", m.type},
                   {"Cilindro", m.cylinder}});
}

// Five records whose four list orders all differ; record 3 has no seal, record 4 no previous
// seal.
bool seed()
{
    // The values are chosen so the orders in listOrders_data follow from them: by cylinder, C100
    // (2) sorts before C200 (3) and C300 (1).
    const QList<Material> materials = {
        {1, "C300", "S300", "P200", "PQS4"}, {2, "C100", "S100", "P300", "CO26"},
        {3, "C200", "", "P100", "AP10"},     {4, "C400", "S200", "", "PQS6"},
        {5, "C500", "T100", "P400", "AP20"},
    };
    // Stops at the first failed insert.
    for (const Material &m : materials) {
        if (!addMaterial(m))
            return false;
    }
    // Only PQS4 and CO26 get a type row, so record 4's PQS6 has no description and its lookup
    // shows blank in alterSavesTheFields.
    return addRow("EXTIPO.db", {{"Cod_Tipo", "PQS4"}, {"Descricao", "Pó químico 4 kg"}}) &&
           addRow("EXTIPO.db", {{"Cod_Tipo", "CO26"}, {"Descricao", "Gás carbônico 6 kg"}});
}

// One stored record, field by field (lower-case names); empty when absent.
QVariantMap storedMaterial(int code)
{
    // Binds the code as :C and returns the first row's fields; the keys are lower case, as the
    // callers read "cliente" and "selo".
    return testing::firstRow(QStringLiteral("SELECT * FROM EXDIVERS WHERE CODIGO = :C"),
                             {{"C", code}});
}

// Codes read straight from the table, in ascending order, independent of the form's list.
QList<int> storedCodes()
{
    store::Query q;
    q.setSql(QStringLiteral("SELECT CODIGO FROM EXDIVERS ORDER BY CODIGO"));
    QList<int> codes;
    // A query that fails to open yields {-1}, which matches no expected list, so a failure cannot
    // pass as an empty table.
    if (!q.open())
        return {-1};
    for (q.first(); !q.eof(); q.next())
        codes.append(int(q.field(QStringLiteral("Codigo")).asInteger()));
    return codes;
}

// The screen as the menu opens it.
class Screen
{
public:
    // Opens the form unparented and shown, makes it active and waits; ready is false if it never
    // becomes active.
    Screen()
    {
        screen = new TfoCadEquipDiversos;
        screen->show();
        QApplication::setActiveWindow(screen);
        ready = QTest::qWaitForWindowActive(screen);
    }
    ~Screen() { testing::closeScreen(screen); }
    TfoCadEquipDiversos *operator->() const { return screen; }

    // The codes in list order.
    QList<int> listed() const
    {
        // Codes are read by row index, so they come in the list's current order;
        // deleteConfirmation sorts them before comparing.
        QList<int> codes;
        const store::Query &list = screen->qrDiv;
        const int column = list.fieldIndex(QStringLiteral("Codigo"));
        for (int row = 0; row < list.recordCount(); ++row)
            codes.append(list.valueAt(row, column).toInt());
        return codes;
    }
    // The code of the list's current record.
    int current() { return int(screen->qrDiv.field(QStringLiteral("Codigo")).asInteger()); }
    // Moves the list cursor to the record with this code; returns false if no listed record has
    // it.
    bool select(int code) { return screen->qrDiv.locate(QStringLiteral("Codigo"), code); }
    bool onList() const
    {
        // The list tab is current and the record tab hidden; onRecord checks the reverse, so each
        // asserts that only one of the two tabs shows.
        return screen->PageControl1->currentWidget() == screen->TabSheet1 &&
               !screen->PageControl1->isTabVisible(1);
    }
    bool onRecord() const
    {
        return screen->PageControl1->currentWidget() == screen->TabSheet2 &&
               !screen->PageControl1->isTabVisible(0);
    }
    // Types into a field and leaves it by Tab, as a user does.
    void type(QLineEdit *edit, const QString &text)
    {
        // Enters with Tab focus and, except in a DateEdit, selects the old text so the typed text
        // replaces it. Tab then leaves the field, which is how closingWhileEditing tells a left
        // field from one still being typed in.
        edit->setFocus(Qt::TabFocusReason);
        if (!qobject_cast<ui::DateEdit *>(edit))
            edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Tab);
    }
    void click(QPushButton *button) { QTest::mouseClick(button, Qt::LeftButton); }
    void deleteRecord(int code, prompt::Button answer)
    {
        select(code);
        // The answer is queued before Excluir is clicked, so the confirmation that follows gets
        // it.
        prompts.answer(answer);
        click(screen->btExcluir);
    }

    prompt::ScriptedService prompts;
    // A QPointer, so it is null once the form is deleted; closingWhileEditing checks this.
    QPointer<TfoCadEquipDiversos> screen;
    bool ready = false;
};

// Rows "<backend>: <case>" for every backend of the run.
template <class AddCases> void forEachBackend(AddCases addCases)
{
    for (const QString &backend : testing::testBackends()) {
        addCases([&](const char *name) -> QTestData & {
            return QTest::newRow(qPrintable(backend + QStringLiteral(": ") + QLatin1String(name)))
                   << backend;
        });
    }
}

} // namespace

class TestEquipDiversos : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void nextMaterialCode_data();
    void nextMaterialCode();

    void buttonStates_data() { testing::addBackendRows(); }
    void buttonStates();
    void nextCode_data();
    void nextCode();
    void listOrders_data();
    void listOrders();
    void sealCheck_data();
    void sealCheck();
    void alterSavesTheFields_data() { testing::addBackendRows(); }
    void alterSavesTheFields();
    void deleteConfirmation_data();
    void deleteConfirmation();
    void codeTakenBeforeSave_data() { testing::addBackendRows(); }
    void codeTakenBeforeSave();
    void sealOfAnInstalledExtinguisher_data();
    void sealOfAnInstalledExtinguisher();
    void closingWhileEditing_data();
    void closingWhileEditing();
};

// highest is the largest stored code as the query returns it: null for an empty table, or text
// such as "41", which is read as a number. At the qint32 maximum there is no next code, so no
// overflow wraps it to a negative value.
void TestEquipDiversos::nextMaterialCode_data()
{
    QTest::addColumn<QVariant>("highest");
    QTest::addColumn<int>("next"); // 0: none left
    constexpr int top = std::numeric_limits<qint32>::max();
    QTest::newRow("empty table") << QVariant() << 1;
    QTest::newRow("after 5") << QVariant(5) << 6;
    QTest::newRow("after 0") << QVariant(0) << 1;
    QTest::newRow("read from text") << QVariant(QStringLiteral("41")) << 42;
    QTest::newRow("one below the top") << QVariant(top - 1) << top;
    QTest::newRow("at the top") << QVariant(top) << 0;
}

void TestEquipDiversos::nextMaterialCode()
{
    QFETCH(QVariant, highest);
    QFETCH(int, next);
    // An empty optional compares as 0.
    const std::optional<qint32> code = extinguisher::nextMaterialCode(highest);
    QCOMPARE(code.value_or(0), next);
}

// The buttons of each state, and the tab on show.
void TestEquipDiversos::buttonStates()
{
    QFETCH(QString, backend);
    TEST_DATABASE(tdb, backend);
    Screen s;
    QVERIFY(s.ready);
    QCOMPARE(s->windowTitle(), QStringLiteral("Cadastro de Materiais"));
    QVERIFY(s.onList());
    QVERIFY(s->DBGrid1->hasFocus());
    // An empty register offers only Incluir and Fechar.
    QVERIFY(s->btIncluir->isEnabled());
    QVERIFY(!s->btAlterar->isEnabled());
    QVERIFY(!s->btExcluir->isEnabled());
    QVERIFY(s->btFechar->isEnabled());
    // Clicks on the disabled Alterar and Excluir do nothing and show no message.
    s.click(s->btAlterar);
    s.click(s->btExcluir);
    VERIFY_NO_MESSAGES(s.prompts);

    s.click(s->btIncluir);
    QVERIFY(s.onRecord());
    QVERIFY(s->isEditing());
    QVERIFY(s->btGravar->isEnabled());
    QVERIFY(s->btCancelar->isEnabled());
    // The code field is disabled because the form fills in the code itself, and focus starts in
    // the customer field DBEdit2.
    QVERIFY(!s->DBEdit1->isEnabled());
    QVERIFY(s->DBEdit2->hasFocus());
    s.type(s->DBEdit2, QStringLiteral("JOAO DA SILVA"));
    s.click(s->btCancelar);
    QVERIFY(s.onList());
    QVERIFY(!s->isEditing());
    QVERIFY(s->DBGrid1->hasFocus());
    // Cancelar after typing leaves the table empty.
    QVERIFY(storedCodes().isEmpty());

    s.click(s->btIncluir);
    s.type(s->DBEdit2, QStringLiteral("JOAO DA SILVA"));
    s.click(s->btGravar);
    VERIFY_NO_MESSAGES(s.prompts);
    QVERIFY(s.onList());
    // After Gravar the list is back, and with one record Alterar and Excluir become enabled.
    QVERIFY(s->DBGrid1->hasFocus());
    QVERIFY(s->btAlterar->isEnabled());
    QVERIFY(s->btExcluir->isEnabled());

    s.click(s->btAlterar);
    QVERIFY(s.onRecord());
    QVERIFY(s->DBEdit2->hasFocus());
    // Alterar shows the saved customer in the record tab.
    QCOMPARE(s->DBEdit2->text(), QStringLiteral("JOAO DA SILVA"));
    s.click(s->btCancelar);
    QVERIFY(s.onList());
    VERIFY_NO_MESSAGES(s.prompts);
}

// The new code is the highest stored code plus one, not the first gap: with 3 deleted it is still
// 6, and with 5 deleted it is 5 again.
void TestEquipDiversos::nextCode_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<bool>("seeded"); // records 1 to 5
    QTest::addColumn<int>("deleted"); // deleted through the screen first; 0: none
    QTest::addColumn<int>("expected");
    forEachBackend([](auto row) {
        row("empty register") << false << 0 << 1;
        row("after 1 to 5") << true << 0 << 6;
        row("after 1 to 5 with 3 deleted") << true << 3 << 6;
        row("after 1 to 5 with 5 deleted") << true << 5 << 5;
    });
}

void TestEquipDiversos::nextCode()
{
    QFETCH(QString, backend);
    QFETCH(bool, seeded);
    QFETCH(int, deleted);
    QFETCH(int, expected);
    TEST_DATABASE(tdb, backend);
    if (seeded)
        QVERIFY(seed());
    Screen s;
    QVERIFY(s.ready);
    if (deleted) {
        // The record is deleted through the screen with Yes, then the confirmation is cleared so
        // the later check sees only what the save shows.
        s.deleteRecord(deleted, prompt::Yes);
        QVERIFY(storedMaterial(deleted).isEmpty());
        s.prompts.clear();
    }

    s.click(s->btIncluir);
    // The code field shows the computed code as soon as Incluir is clicked.
    QCOMPARE(s->DBEdit1->text(), QString::number(expected));
    s.type(s->DBEdit2, QStringLiteral("MARIA"));
    s.click(s->btGravar);
    VERIFY_NO_MESSAGES(s.prompts);
    QVERIFY(s.onList());
    QCOMPARE(storedMaterial(expected).value("cliente").toString(), QStringLiteral("MARIA"));
    // The list shows the new record under the cursor.
    QVERIFY(s.listed().contains(expected));
    QCOMPARE(s.current(), expected);
}

// By seal the order is blank (3), S100 (2), S200 (4), S300 (1), T100 (5); by type it is AP10 (3),
// AP20 (5), CO26 (2), PQS4 (1), PQS6 (4). All four searches ignore case and find the first row
// with the prefix, so "pqs" finds record 1 (PQS4) before record 4 (PQS6).
void TestEquipDiversos::listOrders_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<int>("field"); // 1 cylinder, 2 seal, 3 previous seal, 4 type
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<int>>("order");
    QTest::addColumn<int>("found"); // the record under the cursor after typing; 0: unmoved
    forEachBackend([](auto row) {
        const QList<int> byCylinder = {2, 3, 1, 4, 5};
        const QList<int> bySeal = {3, 2, 4, 1, 5}; // no seal first
        const QList<int> byPrevious = {4, 3, 1, 2, 5};
        const QList<int> byType = {3, 5, 2, 1, 4};
        row("cylinder") << 1 << "c2" << byCylinder << 3;
        row("cylinder absent") << 1 << "D" << byCylinder << 0;
        row("seal, case ignored") << 2 << "s2" << bySeal << 4;
        row("seal, longer prefix") << 2 << "T1" << bySeal << 5;
        row("previous seal") << 3 << "p3" << byPrevious << 2;
        row("type, first of two") << 4 << "pqs" << byType << 1;
        row("type absent") << 4 << "x" << byType << 0;
    });
}

void TestEquipDiversos::listOrders()
{
    QFETCH(QString, backend);
    QFETCH(int, field);
    QFETCH(QString, text);
    QFETCH(QList<int>, order);
    QFETCH(int, found);
    TEST_DATABASE(tdb, backend);
    QVERIFY(seed());
    Screen s;
    QVERIFY(s.ready);
    // Opens in cylinder order.
    QCOMPARE(s->ordemDiv(), 1);
    QCOMPARE(s.listed(), QList<int>({2, 3, 1, 4, 5}));

    QLineEdit *const edits[] = {s->Edit1, s->Edit2, s->Edit3, s->Edit4};
    // Every search field gets old text first, so the test sees that entering one field clears all
    // four.
    for (QLineEdit *edit : edits)
        edit->setText(QStringLiteral("old"));
    // field 1 to 4 picks Edit1 to Edit4.
    QLineEdit *edit = edits[field - 1];
    edit->setFocus(Qt::TabFocusReason);
    for (QLineEdit *other : edits)
        QVERIFY(other->text().isEmpty());
    QCOMPARE(s->ordemDiv(), field);
    QCOMPARE(s.listed(), order);

    // The first row is the starting point; an absent prefix leaves the cursor on it.
    s->qrDiv.first();
    const int before = s.current();
    QTest::keyClicks(edit, text);
    QCOMPARE(s.current(), found ? found : before);
    // The grid's current row follows the list cursor.
    QCOMPARE(s->DBGrid1->currentIndex().row(), s->qrDiv.currentRow());
    VERIFY_NO_MESSAGES(s.prompts);
}

// Case counts, so "s200" is free although record 4 holds "S200". A blank or all-space seal never
// conflicts, not even with record 3's blank, and a record's own seal is no conflict when that
// record is altered.
void TestEquipDiversos::sealCheck_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<int>("altered"); // 0: a new record (code 6)
    QTest::addColumn<bool>("typeSeal");
    QTest::addColumn<QString>("seal");
    QTest::addColumn<int>("owner"); // the record that already has the seal; 0: free
    forEachBackend([](auto row) {
        row("new, free seal") << 0 << true << "S999" << 0;
        row("new, seal of record 4") << 0 << true << "S200" << 4;
        row("new, blank like record 3") << 0 << true << "" << 0;
        row("new, only spaces") << 0 << true << "   " << 0;
        row("new, seal differs in case") << 0 << true << "s200" << 0;
        row("altered, own seal unchanged") << 2 << false << "S100" << 0;
        row("altered, own seal typed again") << 2 << true << "S100" << 0;
        row("altered, blank seal kept") << 3 << false << "" << 0;
        row("altered, seal of record 5") << 2 << true << "T100" << 5;
        row("altered, seal blanked") << 1 << true << "" << 0;
    });
}

void TestEquipDiversos::sealCheck()
{
    QFETCH(QString, backend);
    QFETCH(int, altered);
    QFETCH(bool, typeSeal);
    QFETCH(QString, seal);
    QFETCH(int, owner);
    TEST_DATABASE(tdb, backend);
    QVERIFY(seed());
    Screen s;
    QVERIFY(s.ready);
    // The seed holds codes 1 to 5, so a new record gets 6.
    int code = 6;
    if (altered) {
        code = altered;
        QVERIFY(s.select(code));
        s.click(s->btAlterar);
    } else {
        s.click(s->btIncluir);
        s.type(s->DBEdit2, QStringLiteral("NOVO CLIENTE"));
    }
    QVERIFY(s.onRecord());
    if (typeSeal) {
        // The seal is cleared with Delete and typed without leaving the field, so Gravar has to
        // take it from there.
        s->DBEdit5->setFocus(Qt::TabFocusReason);
        s->DBEdit5->selectAll();
        QTest::keyClick(s->DBEdit5, Qt::Key_Delete);
        QTest::keyClicks(s->DBEdit5, seal);
    }
    s.click(s->btGravar);

    if (owner) {
        // A refused save shows one information message naming the owner's code and its client,
        // "Cliente <code>".
        QCOMPARE(s.prompts.texts(),
                 QStringList{QStringLiteral("Nº do selo já existe! %1\rO selo está no material "
                                            "avulso %1 (Cadastro de Materiais), cliente "
                                            "Cliente %1.")
                                 .arg(owner)});
        QCOMPARE(s.prompts.messages().constFirst().kind, prompt::Kind::Information);
        QVERIFY(s.onRecord());
        QVERIFY(s->isEditing());
        QVERIFY(s->DBEdit5->hasFocus());
        QCOMPARE(s->DBEdit5->text(), seal);
        // Nothing was written: the owner keeps its seal, and the edited record keeps S100, or when
        // new is not stored yet and reads back as an empty string.
        QCOMPARE(storedMaterial(owner).value("selo").toString(), seal);
        QCOMPARE(storedMaterial(code).value("selo").toString(),
                 altered ? QStringLiteral("S100") : QString());
        // With a free seal the same row is saved.
        s.prompts.clear();
        // Retyping a free seal in the same editing row saves it, and the checks below then use Z1.
        s.type(s->DBEdit5, QStringLiteral("Z1"));
        s.click(s->btGravar);
        seal = QStringLiteral("Z1");
    }
    VERIFY_NO_MESSAGES(s.prompts);
    QVERIFY(s.onList());
    const QVariantMap stored = storedMaterial(code);
    QVERIFY(!stored.isEmpty());
    // A seal of spaces is stored blank, like no seal.
    QCOMPARE(stored.value("selo").toString(), seal.trimmed());
    // The stored value is null exactly when the trimmed seal is empty, rather than an empty
    // string.
    QCOMPARE(stored.value("selo").isNull(), seal.trimmed().isEmpty());
    // An altered record adds no row; a new one adds code 6.
    const QList<int> codes = altered ? QList<int>{1, 2, 3, 4, 5} : QList<int>{1, 2, 3, 4, 5, 6};
    QCOMPARE(storedCodes(), codes);
}

void TestEquipDiversos::alterSavesTheFields()
{
    QFETCH(QString, backend);
    TEST_DATABASE(tdb, backend);
    QVERIFY(seed());
    Screen s;
    QVERIFY(s.ready);
    // Record 4 has type PQS6, which has no type row, and no previous seal.
    QVERIFY(s.select(4));
    s.click(s->btAlterar);
    QCOMPARE(s->DBEdit1->text(), QStringLiteral("4"));
    QCOMPARE(s->DBEdit2->text(), QStringLiteral("Cliente 4"));
    // A type with no row in the type list shows blank.
    QCOMPARE(s->DBLookupComboBox1->currentIndex(), -1);

    s.type(s->DBEdit2, QStringLiteral("POSTO CENTRAL"));
    s.type(s->DBEdit4, QStringLiteral("51 3333-4444"));
    ui::LookupCombo *types = s->DBLookupComboBox1;
    int co2 = -1;
    // The CO2 type is found by the start of its description, "Gás", since the combo lists
    // descriptions; the last match wins.
    for (int i = 0; i < types->count(); ++i) {
        if (types->itemText(i).startsWith(QStringLiteral("Gás")))
            co2 = i;
    }
    QVERIFY(co2 >= 0);
    types->setCurrentIndex(co2);
    // setCurrentIndex alone is not a user's choice, so activated is emitted as a user's pick would
    // emit it; the stored type then reads CO26.
    Q_EMIT types->activated(co2);
    // Dates are typed as digits for day, month and year: "17052024" is 17 May 2024.
    s.type(s->DBEdit11, QStringLiteral("17052024"));
    s.type(s->DBEdit9, QStringLiteral("30112027"));
    s.type(s->DBEdit8, QStringLiteral("17052025"));
    s.type(s->DBEdit6, QStringLiteral("L-77"));
    s.type(s->DBEdit13, QStringLiteral("1234"));
    s.type(s->DBEdit14, QStringLiteral("16052024"));
    s.click(s->btGravar);
    VERIFY_NO_MESSAGES(s.prompts);
    QVERIFY(s.onList());
    QCOMPARE(s.current(), 4);

    const QVariantMap stored = storedMaterial(4);
    QCOMPARE(stored.value("cliente").toString(), QStringLiteral("POSTO CENTRAL"));
    QCOMPARE(stored.value("fone").toString(), QStringLiteral("51 3333-4444"));
    QCOMPARE(stored.value("tipo").toString(), QStringLiteral("CO26"));
    // Dates are kept as typed: only the installed extinguishers move to the first of a month.
    QCOMPARE(stored.value("dt_carga").toDate(), QDate(2024, 5, 17));
    QCOMPARE(stored.value("dt_reteste").toDate(), QDate(2027, 11, 30));
    QCOMPARE(stored.value("dtvctcarga").toDate(), QDate(2025, 5, 17));
    QCOMPARE(stored.value("num_lote").toString(), QStringLiteral("L-77"));
    QCOMPARE(stored.value("num_os").toInt(), 1234);
    QCOMPARE(stored.value("data_os").toDate(), QDate(2024, 5, 16));
    // Fields left untouched keep their values: seal S200 and a blank previous seal.
    QCOMPARE(stored.value("selo").toString(), QStringLiteral("S200"));
    QCOMPARE(stored.value("seloant").toString(), QString());
}

void TestEquipDiversos::deleteConfirmation_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QList<int>>("left");
    forEachBackend([](auto row) {
        // Yes removes record 3; No keeps all five.
        row("Yes") << int(prompt::Yes) << QList<int>({1, 2, 4, 5});
        row("No") << int(prompt::No) << QList<int>({1, 2, 3, 4, 5});
    });
}

void TestEquipDiversos::deleteConfirmation()
{
    QFETCH(QString, backend);
    QFETCH(int, answer);
    QFETCH(QList<int>, left);
    TEST_DATABASE(tdb, backend);
    QVERIFY(seed());
    Screen s;
    QVERIFY(s.ready);
    s.deleteRecord(3, prompt::Button(answer));
    QCOMPARE(s.prompts.texts(), QStringList{"Confirma exclusão do registro?"});
    const prompt::Message &asked = s.prompts.messages().constFirst();
    QCOMPARE(asked.kind, prompt::Kind::Confirmation);
    // A confirmation with exactly the Yes and No buttons.
    QCOMPARE(asked.buttons, int(prompt::Yes | prompt::No));
    QCOMPARE(storedCodes(), left);
    QList<int> listed = s.listed();
    // The list is in cylinder order, so it is sorted before comparing with the stored codes.
    std::sort(listed.begin(), listed.end());
    QCOMPARE(listed, left);
    QVERIFY(s.onList());
    // Yes rebuilds the list and goes back to it; No leaves everything as it was.
    if (answer == prompt::Yes)
        QVERIFY(s->DBGrid1->hasFocus());
}

// Two workstations including at once compute the same code: the second post is refused by the
// store and the row stays in editing with what was typed.
void TestEquipDiversos::codeTakenBeforeSave()
{
    QFETCH(QString, backend);
    TEST_DATABASE(tdb, backend);
    QVERIFY(seed());
    Screen s;
    QVERIFY(s.ready);
    s.click(s->btIncluir);
    QCOMPARE(s->DBEdit1->text(), QStringLiteral("6"));
    s.type(s->DBEdit2, QStringLiteral("SEGUNDA ESTACAO"));
    // Another station's row with code 6 is stored after the form computed 6 and before Gravar.
    QVERIFY(addMaterial({6, "C600", "S600", "", "AP10"}));
    s.click(s->btGravar);
    // One message is shown; its wording is not compared.
    QCOMPARE(s.prompts.messages().size(), 1);
    QVERIFY(s->isEditing());
    QVERIFY(s.onRecord());
    QCOMPARE(s->DBEdit2->text(), QStringLiteral("SEGUNDA ESTACAO"));
    // The other station's row stays as it was stored.
    QCOMPARE(storedMaterial(6).value("cliente").toString(), QStringLiteral("Cliente 6"));
    s.click(s->btCancelar);
    QVERIFY(s.onList());
}

// The message names the extinguisher's order number, its client's code, the client's name only
// when the client belongs to the current company, and the building's code and description.
void TestEquipDiversos::sealOfAnInstalledExtinguisher_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<int>("filial"); // the company of the extinguisher's client
    QTest::addColumn<QString>("message");
    const QString taken = QStringLiteral("Nº do selo já existe!\rO selo está no extintor nº de "
                                         "ordem 00012 do cliente ");
    forEachBackend([&](auto row) {
        row("a client of this company")
            << 1 << taken + "10 - ALFA EXTINTORES LTDA, prédio 2 - Bloco B.";
        // Another company's register is not shown: its client stays a code.
        row("a client of another company") << 2 << taken + "10, prédio 2 - Bloco B.";
    });
}

void TestEquipDiversos::sealOfAnInstalledExtinguisher()
{
    QFETCH(QString, backend);
    QFETCH(int, filial);
    QFETCH(QString, message);
    TEST_DATABASE(tdb, backend);
    QVERIFY(seed());
    // The current company is 1, so filial 1 is this company and 2 is another.
    shell::session().FilialAtual = 1;
    QVERIFY(addRow("CLIFOR.DB", {{"Filial", filial},
                                 {"Cod_Clifor", 10},
                                 {"Sistema", "0"},
                                 {"NOME", "ALFA EXTINTORES LTDA"}}));
    QVERIFY(addRow("EXPREDIO.db", {{"Cod_Predio", 2}, {"Descricao", "Bloco B"}}));
    QVERIFY(addRow(
        "EXEQUIP.DB",
        {{"Cod_CliFor", 10}, {"Cod_Predio", 2}, {"Num_Ordem", "00012"}, {"Inmetro", "E-777"}}));
    Screen s;
    QVERIFY(s.ready);

    // A new material and an altered one alike.
    for (const int altered : {0, 2}) {
        s.prompts.clear();
        if (altered) {
            QVERIFY(s.select(altered));
            s.click(s->btAlterar);
        } else {
            s.click(s->btIncluir);
            s.type(s->DBEdit2, QStringLiteral("NOVO CLIENTE"));
        }
        s.type(s->DBEdit5, QStringLiteral("E-777"));
        s.click(s->btGravar);
        QCOMPARE(s.prompts.texts(), QStringList{message});
        QVERIFY(s->isEditing());
        QVERIFY(s->DBEdit5->hasFocus());
        QCOMPARE(s->DBEdit5->text(), QStringLiteral("E-777"));
        s.click(s->btCancelar);
    }
    // Neither pass saved anything: there is no new code, and record 2 keeps S100.
    QCOMPARE(storedCodes(), (QList<int>{1, 2, 3, 4, 5}));
    QCOMPARE(storedMaterial(2).value("selo").toString(), QStringLiteral("S100"));
}

void TestEquipDiversos::closingWhileEditing_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("seal"); // S200 is record 4's: the save is refused
    QTest::addColumn<bool>("closed");
    // stored is record 2's customer after closing: it becomes CLIENTE NOVO only when Sim saves
    // with a free seal.
    QTest::addColumn<QString>("stored"); // customer of record 2 afterwards
    forEachBackend([](auto row) {
        row("Sim saves") << int(prompt::Yes) << "S999" << true << "CLIENTE NOVO";
        row("Sim with a refused save stays open")
            << int(prompt::Yes) << "S200" << false << "Cliente 2";
        row("Não discards") << int(prompt::No) << "S999" << true << "Cliente 2";
        row("Cancelar stays open") << int(prompt::Cancel) << "S999" << false << "Cliente 2";
    });
}

void TestEquipDiversos::closingWhileEditing()
{
    QFETCH(QString, backend);
    QFETCH(int, answer);
    QFETCH(QString, seal);
    QFETCH(bool, closed);
    QFETCH(QString, stored);
    TEST_DATABASE(tdb, backend);
    QVERIFY(seed());
    Screen s;
    QVERIFY(s.ready);
    QVERIFY(s.select(2));
    s.click(s->btAlterar);
    s.type(s->DBEdit5, seal);
    // Typed, not yet left: still only in the field.
    s->DBEdit2->setFocus(Qt::TabFocusReason);
    s->DBEdit2->selectAll();
    QTest::keyClicks(s->DBEdit2, QStringLiteral("CLIENTE NOVO"));

    s.prompts.answer(prompt::Button(answer));
    // close() returns whether the form closed; the queued answer goes to the "save changes?"
    // question it asks.
    QCOMPARE(s->close(), closed);
    QCOMPARE(s.prompts.texts().value(0), QStringLiteral("Deseja gravar as alterações?"));
    // A refused save adds the duplicate-seal message as a second one.
    QCOMPARE(s.prompts.texts().size(), seal == QLatin1String("S200") ? 2 : 1);
    QCOMPARE(storedMaterial(2).value("cliente").toString(), stored);
    if (!closed) {
        // Everything typed is still there, in editing.
        QVERIFY(s->isVisible());
        QVERIFY(s->isEditing());
        QCOMPARE(s->DBEdit2->text(), QStringLiteral("CLIENTE NOVO"));
        QCOMPARE(s->DBEdit5->text(), seal);
        // Cancelar leaves editing before the final close.
        s.click(s->btCancelar);
    }
    // Nothing left to ask about: the screen closes without a question.
    s.prompts.clear();
    // If the form is gone the QPointer is null; otherwise close must now succeed.
    QVERIFY(!s.screen || s->close());
    VERIFY_NO_MESSAGES(s.prompts);
}

QTEST_MAIN(TestEquipDiversos)
#include "tst_equipdiversos.moc"
