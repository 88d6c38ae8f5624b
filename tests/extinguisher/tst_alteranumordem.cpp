/*
 * Drives the order-number renumbering screen through its grid the way a user would, once per test
 * backend, and checks both the grid and the stored tables afterwards. Each test seeds clients,
 * extinguishers and seal histories, opens the screen through Renumbering, confirms a client and
 * then edits cells with F2, typing and cursor moves. stored() reads EXEQUIP and HistSelo directly,
 * so it can show whether a seal history moved with its extinguisher. The scripted prompt service
 * records every message the screen shows and answers questions queued in advance, so tests can
 * assert on exact texts without blocking on a modal box.
 */
#include "common/screenclose.h"
#include "common/sampletables.h"
#include "common/testdatabase.h"
#include "extinguisher/alteranumordem.h"
#include "shell/session.h"
#include "store/prompt.h"
#include "store/query.h"
#include "store/table.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using extinguisher::TfoAlteraNumOrdem;

namespace {

using testing::addRow;
using testing::Values;

// Adds a company 1 client whose name and trade name are the same; returning addRow's result lets
// seed() chain the inserts with &&.
bool addClient(int code, const QString &nome)
{
    return addRow(QStringLiteral("CLIFOR.DB"), {{"Filial", 1},
                                                {"Cod_Clifor", code},
                                                {"Sistema", "0"},
                                                {"NOME", nome},
                                                {"FANTASIA", nome}});
}

// The location is "Corredor " followed by the order number, so order 1 reads "Corredor 1", which
// panels() checks.
bool addEquipment(int client, int building, const QString &ordem, const QString &seal)
{
    return addRow(QStringLiteral("EXEQUIP.DB"), {{"Cod_CliFor", client},
                                                 {"Cod_Predio", building},
                                                 {"Num_Ordem", ordem},
                                                 {"Inmetro", seal},
                                                 {"Localizacao", "Corredor " + ordem}});
}

// Every history row gets the same end date; tests here only look at the seals and their order.
bool addHistory(int client, int building, const QString &ordem, const QString &seal)
{
    return addRow(QStringLiteral("HistSelo.db"), {{"Cod_Clifor", client},
                                                  {"Cod_Predio", building},
                                                  {"Num_Ordem", ordem},
                                                  {"Inmetro", seal},
                                                  {"DataFim", QDate(2023, 1, 10)}});
}

// Client 10 has four extinguishers in two buildings, client 20 one with the same key as one
// of client 10's, client 30 none; three of them have a seal history.
bool seed()
{
    // The && chain stops at the first failed insert, so QVERIFY(seed()) fails as soon as any row
    // is refused. Client 20's (1, "1") has the same building and order as client 10's first
    // extinguisher, which lets historyFollows show that moving one history leaves the other
    // client's history alone.
    return addClient(10, "ALFA") && addClient(20, "BRAVO") && addClient(30, "CHARLIE") &&
           addEquipment(10, 1, "1", "S-100") && addEquipment(10, 1, "2", "S-200") &&
           addEquipment(10, 1, "3", "") && addEquipment(10, 2, "3", "S-300") &&
           addEquipment(20, 1, "1", "S-400") && addHistory(10, 1, "1", "S-050") &&
           addHistory(10, 2, "3", "S-150") && addHistory(20, 1, "1", "S-350");
}

// The seals of one stored extinguisher and its history: "S-100 [S-050]"; "-" when absent.
QString stored(int client, int building, const QString &ordem)
{
    const QVariantList key = {client, building, ordem};
    // Both queries share this WHERE clause, which is why the loop below can bind the same three
    // parameters on each.
    const QString where = QStringLiteral(" WHERE Cod_Clifor = :C AND Cod_Predio = :P"
                                         " AND Num_Ordem = :O");
    store::Query equipment;
    equipment.setSql(QStringLiteral("SELECT Inmetro FROM EXEQUIP") + where);
    store::Query history;
    // Sequencia orders the history rows the way they were written.
    history.setSql(QStringLiteral("SELECT Inmetro FROM HistSelo") + where +
                   QStringLiteral(" ORDER BY Sequencia"));
    QStringList seals;
    // If either query fails to open, the function returns the error in angle brackets, so the
    // test's comparison fails and shows the error text.
    for (store::Query *q : {&equipment, &history}) {
        q->setParam("C", client);
        q->setParam("P", building);
        q->setParam("O", ordem);
        if (!q->open())
            return QStringLiteral("<%1>").arg(q->lastError());
    }
    for (history.first(); !history.eof(); history.next())
        seals.append(history.field(QStringLiteral("Inmetro")).asString());
    const QString historyText = QStringLiteral("[%1]").arg(seals.join(QLatin1Char(',')));
    // With no extinguisher row, a leftover history still shows up as "- [..]"; "-" alone means
    // neither row exists. For example, after 99 is renumbered back to 2, stored(10, 1, "99") must
    // be "-".
    if (equipment.isEmpty())
        return seals.isEmpty() ? QStringLiteral("-") : QStringLiteral("- ") + historyText;
    // Only the first matching extinguisher row is read, giving for example "S-100 [S-050]", or
    // "S-200 []" when there is no history.
    return equipment.field(QStringLiteral("Inmetro")).asString() + QLatin1Char(' ') + historyText;
}

// The screen opened for company 1, as the menu opens it.
class Renumbering
{
public:
    // Sets the session's company before the screen is created, the way the menu opens it. ready
    // records whether the window became active, and each test checks it before sending any input.
    Renumbering()
    {
        shell::session().FilialAtual = 1;
        shell::session().FilialAtualTexto = QStringLiteral("1");
        screen = new TfoAlteraNumOrdem;
        screen->show();
        QApplication::setActiveWindow(screen);
        ready = QTest::qWaitForWindowActive(screen);
    }
    // Cancels any pending row edit before closing, because closing while a row is being edited
    // asks to save it (see closeWithRowInEditing). If the screen was already destroyed, the
    // QPointer is null, so the cancel is skipped and the delete does nothing.
    ~Renumbering()
    {
        if (screen)
            screen->tbEquip.cancel();
        testing::closeScreen(screen);
        delete screen.data();
    }
    // Lets tests reach the screen's widgets and tables directly, as in screen->Panel1.
    TfoAlteraNumOrdem *operator->() const { return screen; }
    QTableView *grid() const { return screen->DBGrid2; }
    QAbstractItemModel *model() const { return screen->DBGrid2->model(); }

    // Types the code into its search field and confirms the client.
    void chooseClient(int code)
    {
        // The focus reason is Tab, as if the user entered the field with Tab; btOK then confirms
        // whichever client the typed code selected.
        screen->edCodCli->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(screen->edCodCli, QString::number(code));
        QTest::mouseClick(screen->btOK, Qt::LeftButton);
    }
    // Searches the model's horizontal headers by title and returns -1 when no header matches.
    int column(const QString &title) const
    {
        for (int c = 0; c < model()->columnCount(); ++c) {
            if (model()->headerData(c, Qt::Horizontal).toString() == title)
                return c;
        }
        return -1;
    }
    QString cell(int row, const QString &title) const
    {
        return model()->index(row, column(title)).data().toString();
    }
    // The grid's rows as "building/order".
    QString rows() const
    {
        // Builds one "building/order" token per model row, in row order, for example "1/1 1/2 1/3
        // 2/3".
        QStringList keys;
        for (int row = 0; row < model()->rowCount(); ++row)
            keys.append(cell(row, "Prédio") + QLatin1Char('/') + cell(row, "Nº Ordem"));
        return keys.join(QLatin1Char(' '));
    }
    int rowOf(int building, const QString &ordem) const
    {
        // Works because rows() puts one space-free token per row in row order, so the position of
        // a token is its row. For example, rowOf(2, "3") on "1/1 1/2 1/3 2/3" gives 3; a missing
        // key gives -1.
        return int(rows()
                       .split(QLatin1Char(' '))
                       .indexOf(QStringLiteral("%1/%2").arg(building).arg(ordem)));
    }
    // Moves the cursor to a cell, as a click does.
    void goTo(int row, const QString &title)
    {
        grid()->setCurrentIndex(model()->index(row, column(title)));
        // Processes pending events so that whatever the screen does when the current row changes,
        // such as storing or refusing the row just left, has finished before the test checks
        // anything.
        QCoreApplication::processEvents();
    }
    // Opens the cell's editor with F2, replaces its text and leaves it by Tab (same row).
    void type(int row, const QString &title, const QString &text)
    {
        goTo(row, title);
        // F2 opens the cell's editor, which the grid exposes as the index widget of the current
        // cell.
        QTest::keyClick(grid(), Qt::Key_F2);
        auto *editor = qobject_cast<QLineEdit *>(grid()->indexWidget(grid()->currentIndex()));
        // QVERIFY2 returns only from this helper. The failure is still recorded, and the calling
        // test goes on.
        QVERIFY2(editor, qPrintable(QStringLiteral("no editor in column ") + title));
        editor->selectAll();
        QTest::keyClicks(editor, text);
        // Tab closes the editor and keeps the cursor in the row, so the row is not yet stored.
        QTest::keyClick(editor, Qt::Key_Tab);
    }
    // Renumbers one extinguisher and moves the cursor to another row.
    void renumber(int building, const QString &ordem, const QString &title, const QString &text)
    {
        const int row = rowOf(building, ordem);
        // If the key is missing, the message lists the rows the grid actually shows.
        QVERIFY2(row >= 0, qPrintable(rows()));
        type(row, title, text);
        // Leaving the row is what stores it. Row 0 moves to row 1 and any other row moves to row
        // 0, so the cursor always changes row; this needs at least two rows, and client 10 has
        // four.
        goTo(row == 0 ? 1 : 0, "Cilindro");
    }
    // Joins every recorded prompt with '|', for example "Deseja gravar as alterações?|Key
    // violation.".
    QString shown() const { return prompts.texts().join(QLatin1Char('|')); }

    // Declared before screen, so it is constructed before the screen exists and destroyed only
    // after the destructor body has closed the screen.
    prompt::ScriptedService prompts;
    QPointer<TfoAlteraNumOrdem> screen;
    bool ready = false;
};

} // namespace

// Each test's _data function adds one row per test backend, either through testing::addBackendRows
// or by looping over testing::testBackends, so every case runs against each backend.
class TestAlteraNumOrdem : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void panels_data() { testing::addBackendRows(); }
    void panels();
    void swapThroughFreeNumber_data() { testing::addBackendRows(); }
    void swapThroughFreeNumber();
    void historyFollows_data();
    void historyFollows();
    void historyFailureUndoesRenumbering_data() { testing::addBackendRows(); }
    void historyFailureUndoesRenumbering();
    void keyViolation_data();
    void keyViolation();
    void deleteQuestion_data();
    void deleteQuestion();
    void appendBelongsToClient_data();
    void appendBelongsToClient();
    void closeWithRowInEditing_data();
    void closeWithRowInEditing();
};

// Checks that only the client panel is enabled at first and only the grid panel after a client is
// confirmed. The location column must refuse both the editable flag and F2. btOK2 goes back to the
// client panel without any message.
void TestAlteraNumOrdem::panels()
{
    QFETCH(QString, backend);
    TEST_DATABASE(tdb, backend);
    QVERIFY(seed());
    Renumbering screen;
    QVERIFY(screen.ready);
    QVERIFY(screen->Panel1->isEnabled());
    QVERIFY(!screen->Panel2->isEnabled());
    screen.chooseClient(10);
    QVERIFY(!screen->Panel1->isEnabled());
    QVERIFY(screen->Panel2->isEnabled());
    // The client's extinguishers, in key order.
    QCOMPARE(screen.rows(), QStringLiteral("1/1 1/2 1/3 2/3"));
    // The location is shown but cannot be edited.
    const QModelIndex location = screen.model()->index(0, screen.column("Localização"));
    QCOMPARE(location.data().toString(), QStringLiteral("Corredor 1"));
    QVERIFY(!(location.flags() & Qt::ItemIsEditable));
    screen.goTo(0, "Localização");
    QTest::keyClick(screen.grid(), Qt::Key_F2);
    QVERIFY(!screen.grid()->indexWidget(location));
    QVERIFY(!screen->tbEquip.isEditing());
    QTest::mouseClick(screen->btOK2, Qt::LeftButton);
    QVERIFY(screen->Panel1->isEnabled());
    QVERIFY(!screen->Panel2->isEnabled());
    QVERIFY2(screen.prompts.messages().isEmpty(), qPrintable(screen.shown()));
}

// Swaps orders 1 and 2 through the free number 99: 1 becomes 99, 2 becomes 1, then 99 becomes 2.
// Afterwards order 1 carries S-200 with an empty history and order 2 carries S-100 with S-050, so
// each history followed its extinguisher and nothing is left under 99.
void TestAlteraNumOrdem::swapThroughFreeNumber()
{
    QFETCH(QString, backend);
    TEST_DATABASE(tdb, backend);
    QVERIFY(seed());
    Renumbering screen;
    QVERIFY(screen.ready);
    screen.chooseClient(10);
    screen.renumber(1, "1", "Nº Ordem", "99");
    screen.renumber(1, "2", "Nº Ordem", "1");
    screen.renumber(1, "99", "Nº Ordem", "2");
    QVERIFY2(screen.prompts.messages().isEmpty(), qPrintable(screen.shown()));
    QVERIFY(!screen->tbEquip.isEditing());
    QCOMPARE(screen.rows(), QStringLiteral("1/1 1/2 1/3 2/3"));
    QCOMPARE(screen.cell(screen.rowOf(1, "1"), "Selo Inmetro"), QStringLiteral("S-200"));
    QCOMPARE(stored(10, 1, "1"), QStringLiteral("S-200 []"));
    QCOMPARE(stored(10, 1, "2"), QStringLiteral("S-100 [S-050]"));
    QCOMPARE(stored(10, 1, "99"), QStringLiteral("-"));
}

// Each case edits client 10's extinguisher (1, "1") in one column. building and ordem give the key
// it should end up with, and rows gives the grid order after the change is stored.
void TestAlteraNumOrdem::historyFollows_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("building");
    QTest::addColumn<QString>("ordem");
    QTest::addColumn<QString>("rows");
    for (const QString &backend : testing::testBackends()) {
        // Creates a row named "<backend>: <case>" with the backend already streamed in, and
        // returns a pointer so the caller can keep streaming columns with *row(...) <<.
        const auto row = [&](const char *name) {
            return &(QTest::newRow(qPrintable(backend + QStringLiteral(": ") + name)) << backend);
        };
        *row("new order number") << "Nº Ordem"
                                 << "7" << 1 << "7"
                                 << "1/2 1/3 1/7 2/3";
        *row("new building") << "Prédio"
                             << "2" << 2 << "1"
                             << "1/2 1/3 2/1 2/3";
        *row("not a key field") << "Cilindro"
                                << "C-9" << 1 << "1"
                                << "1/1 1/2 1/3 2/3";
    }
}

void TestAlteraNumOrdem::historyFollows()
{
    QFETCH(QString, backend);
    QFETCH(QString, title);
    QFETCH(QString, typed);
    QFETCH(int, building);
    QFETCH(QString, ordem);
    QFETCH(QString, rows);
    TEST_DATABASE(tdb, backend);
    QVERIFY(seed());
    Renumbering screen;
    QVERIFY(screen.ready);
    screen.chooseClient(10);
    screen.renumber(1, "1", title, typed);
    QVERIFY2(screen.prompts.messages().isEmpty(), qPrintable(screen.shown()));
    QCOMPARE(screen.rows(), rows);
    // Whatever was edited, the extinguisher's seal and its history S-050 are found under its new
    // key.
    QCOMPARE(stored(10, building, ordem), QStringLiteral("S-100 [S-050]"));
    // The old key is checked only when the key changed; for the Cilindro case it is the same
    // extinguisher.
    if (building != 1 || ordem != QLatin1String("1"))
        QCOMPARE(stored(10, 1, "1"), QStringLiteral("-"));
    // Other extinguishers' histories stay, also another client's with the same key.
    QCOMPARE(stored(10, 2, "3"), QStringLiteral("S-300 [S-150]"));
    QCOMPARE(stored(20, 1, "1"), QStringLiteral("S-400 [S-350]"));
}

void TestAlteraNumOrdem::historyFailureUndoesRenumbering()
{
    QFETCH(QString, backend);
    TEST_DATABASE(tdb, backend);
    QVERIFY(seed());
    Renumbering screen;
    QVERIFY(screen.ready);
    screen.chooseClient(10);
    // Without a history table the move of the history fails after the row was written.
    QVERIFY(tdb.database()->dropTable(QStringLiteral("HistSelo.db")));
    screen.renumber(1, "1", "Nº Ordem", "7");
    // Exactly one error message is expected. Both the table and the grid must still show the
    // original keys, which means the row write was undone along with the failed history move.
    QCOMPARE(screen.prompts.messages().size(), 1);
    QCOMPARE(screen.prompts.messages().first().kind, prompt::Kind::Error);
    store::Query keys;
    keys.setSql(QStringLiteral("SELECT Cod_Predio, Num_Ordem FROM EXEQUIP"
                               " WHERE Cod_CliFor = 10 ORDER BY Cod_Predio, Num_Ordem"));
    QVERIFY2(keys.open(), qPrintable(keys.lastError()));
    QStringList stored;
    for (keys.first(); !keys.eof(); keys.next())
        stored.append(keys.field("Cod_Predio").asString() + '/' +
                      keys.field("Num_Ordem").asString());
    QCOMPARE(stored.join(' '), QStringLiteral("1/1 1/2 1/3 2/3"));
    QCOMPARE(screen.rows(), QStringLiteral("1/1 1/2 1/3 2/3"));
}

// Both cases collide with an existing client 10 key: order 1 → 2 hits (1, "2"), and building 2 → 1
// for order 3 hits (1, "3").
void TestAlteraNumOrdem::keyViolation_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<int>("building");
    QTest::addColumn<QString>("ordem");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("typed");
    for (const QString &backend : testing::testBackends()) {
        const auto row = [&](const char *name) {
            return &(QTest::newRow(qPrintable(backend + QStringLiteral(": ") + name)) << backend);
        };
        *row("order number taken") << 1 << "1"
                                   << "Nº Ordem"
                                   << "2";
        *row("building taken") << 2 << "3"
                               << "Prédio"
                               << "1";
    }
}

void TestAlteraNumOrdem::keyViolation()
{
    QFETCH(QString, backend);
    QFETCH(int, building);
    QFETCH(QString, ordem);
    QFETCH(QString, title);
    QFETCH(QString, typed);
    TEST_DATABASE(tdb, backend);
    QVERIFY(seed());
    Renumbering screen;
    QVERIFY(screen.ready);
    screen.chooseClient(10);
    // Both the stored state and the row position are captured before the edit, so they can be
    // compared after the refusal.
    const QString before = stored(10, building, ordem);
    const int row = screen.rowOf(building, ordem);
    screen.renumber(building, ordem, title, typed);
    // Leaving the row triggers the store, and the store is refused with this single message.
    QCOMPARE(screen.shown(), QStringLiteral("Key violation."));
    // The row stays in editing, under the cursor, with what was typed.
    QVERIFY(screen->tbEquip.isEditing());
    QCOMPARE(screen.grid()->currentIndex().row(), row);
    QCOMPARE(screen.cell(row, title), typed);
    QCOMPARE(stored(10, building, ordem), before);
    // Leaving it again is refused again; Escape drops the change.
    screen.prompts.clear();
    screen.goTo(row == 0 ? 1 : 0, "Cilindro");
    QCOMPARE(screen.shown(), QStringLiteral("Key violation."));
    QCOMPARE(screen.grid()->currentIndex().row(), row);
    // Escape cancels the edit: the grid goes back to its original order and nothing is written.
    QTest::keyClick(screen.grid(), Qt::Key_Escape);
    QVERIFY(!screen->tbEquip.isEditing());
    QCOMPARE(screen.rows(), QStringLiteral("1/1 1/2 1/3 2/3"));
    QCOMPARE(stored(10, building, ordem), before);
}

// With Yes, row 2/3 and its history S-150 are both removed, which "-" means in stored(). With No,
// everything stays.
void TestAlteraNumOrdem::deleteQuestion_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<bool>("yes");
    QTest::addColumn<QString>("rows");
    QTest::addColumn<QString>("left");
    for (const QString &backend : testing::testBackends()) {
        QTest::newRow(qPrintable(backend + ": yes")) << backend << true << "1/1 1/2 1/3"
                                                     << "-";
        QTest::newRow(qPrintable(backend + ": no")) << backend << false << "1/1 1/2 1/3 2/3"
                                                    << "S-300 [S-150]";
    }
}

void TestAlteraNumOrdem::deleteQuestion()
{
    QFETCH(QString, backend);
    QFETCH(bool, yes);
    QFETCH(QString, rows);
    QFETCH(QString, left);
    TEST_DATABASE(tdb, backend);
    QVERIFY(seed());
    Renumbering screen;
    QVERIFY(screen.ready);
    screen.chooseClient(10);
    screen.goTo(screen.rowOf(2, "3"), "Cilindro");
    // The answer is queued before the key press, because the question is asked while the key is
    // being handled.
    screen.prompts.answer(yes ? prompt::Yes : prompt::No);
    QTest::keyClick(screen.grid(), Qt::Key_Delete, Qt::ControlModifier);
    QCOMPARE(screen.shown(), QStringLiteral("Delete record?"));
    // The question must offer exactly Yes and No.
    QCOMPARE(screen.prompts.messages().first().buttons, prompt::Yes | prompt::No);
    QCOMPARE(screen.rows(), rows);
    // The deleted extinguisher's seals do not pass to a later one with its key.
    QCOMPARE(stored(10, 2, "3"), left);
}

// Client 20 has one extinguisher, so the new row is added after it; client 30 has none, so the new
// row is the only one. backToClients picks btOK2 instead of an Up key to leave the new row.
void TestAlteraNumOrdem::appendBelongsToClient_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<int>("client");
    QTest::addColumn<bool>("backToClients"); // else the cursor leaves the row upwards
    QTest::addColumn<QString>("rows");
    for (const QString &backend : testing::testBackends()) {
        QTest::newRow(qPrintable(backend + ": after a row")) << backend << 20 << false << "1/1 1/5";
        QTest::newRow(qPrintable(backend + ": empty list")) << backend << 30 << true << "1/5";
    }
}

void TestAlteraNumOrdem::appendBelongsToClient()
{
    QFETCH(QString, backend);
    QFETCH(int, client);
    QFETCH(bool, backToClients);
    QFETCH(QString, rows);
    TEST_DATABASE(tdb, backend);
    QVERIFY(seed());
    Renumbering screen;
    QVERIFY(screen.ready);
    screen.chooseClient(client);
    const int count = screen.model()->rowCount();
    screen.grid()->setFocus();
    // Only moves to the last row when there is one; with an empty list the Down press goes
    // straight to the focused grid.
    if (count > 0)
        screen.goTo(count - 1, "Prédio");
    QTest::keyClick(screen.grid(), Qt::Key_Down);
    // Down past the last row appends a blank row and puts the cursor on it.
    QCOMPARE(screen.model()->rowCount(), count + 1);
    QCOMPARE(screen.grid()->currentIndex().row(), count);
    // A second Down on the blank new row adds no other.
    QTest::keyClick(screen.grid(), Qt::Key_Down);
    QCOMPARE(screen.model()->rowCount(), count + 1);
    screen.type(count, "Prédio", "1");
    screen.type(count, "Nº Ordem", "5");
    screen.type(count, "Selo Inmetro", "S-900");
    if (backToClients)
        QTest::mouseClick(screen->btOK2, Qt::LeftButton);
    else
        QTest::keyClick(screen.grid(), Qt::Key_Up);
    QVERIFY2(screen.prompts.messages().isEmpty(), qPrintable(screen.shown()));
    QVERIFY(!screen->tbEquip.isEditing());
    QCOMPARE(screen.rows(), rows);
    // The new row is stored under the chosen client. The next check shows it did not land under
    // client 10, which has no (1, "5").
    QCOMPARE(stored(client, 1, "5"), QStringLiteral("S-900 []"));
    QCOMPARE(stored(10, 1, "5"), QStringLiteral("-"));
}

// "8" is a free order number for (1, "1"), while "2" collides with client 10's (1, "2").
void TestAlteraNumOrdem::closeWithRowInEditing_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("refused");
    for (const QString &backend : testing::testBackends()) {
        QTest::newRow(qPrintable(backend + ": stored")) << backend << "8" << false;
        QTest::newRow(qPrintable(backend + ": refused")) << backend << "2" << true;
    }
}

void TestAlteraNumOrdem::closeWithRowInEditing()
{
    QFETCH(QString, backend);
    QFETCH(QString, typed);
    QFETCH(bool, refused);
    TEST_DATABASE(tdb, backend);
    QVERIFY(seed());
    Renumbering screen;
    QVERIFY(screen.ready);
    screen.chooseClient(10);
    // Changes row 0's order number and leaves the cell by Tab, so the row is still being edited.
    screen.type(0, "Nº Ordem", typed);
    QVERIFY(screen->tbEquip.isEditing());
    // Asked first; Sim stores the row (the scripted answer is the first button).
    const QString question = QStringLiteral("Deseja gravar as alterações?");
    // close() returns whether the window accepted closing; it is refused only when the save that
    // the first button triggers hits a key violation.
    QCOMPARE(screen->close(), !refused);
    if (!refused) {
        QCOMPARE(screen.shown(), question);
        QCOMPARE(stored(10, 1, typed), QStringLiteral("S-100 [S-050]"));
        return;
    }
    // The save question comes first, then the refusal. The window stays open, still editing, with
    // the typed number kept.
    QCOMPARE(screen.shown(), question + QStringLiteral("|Key violation."));
    QVERIFY(screen->isVisible());
    QVERIFY(screen->tbEquip.isEditing());
    QVERIFY(screen->Panel2->isEnabled());
    QCOMPARE(screen.cell(0, "Nº Ordem"), typed);
    // Going back to the clients is refused the same way.
    screen.prompts.clear();
    // btOK2 also tries to store the row, and is refused with the same message while the grid panel
    // stays enabled.
    QTest::mouseClick(screen->btOK2, Qt::LeftButton);
    QCOMPARE(screen.shown(), QStringLiteral("Key violation."));
    QVERIFY(screen->Panel2->isEnabled());
    // Corrected, the row is stored as the window closes.
    screen.prompts.clear();
    screen.type(0, "Nº Ordem", "8");
    QVERIFY(screen->close());
    QCOMPARE(screen.shown(), question);
    // The renumbered extinguisher keeps its seal and history under 8, and the extinguisher already
    // numbered 2 is untouched.
    QCOMPARE(stored(10, 1, "8"), QStringLiteral("S-100 [S-050]"));
    QCOMPARE(stored(10, 1, "2"), QStringLiteral("S-200 []"));
}

// Creates the application and runs every private slot for each data row; the moc include is needed
// because the Q_OBJECT class is defined in this .cpp.
QTEST_MAIN(TestAlteraNumOrdem)
#include "tst_alteranumordem.moc"
