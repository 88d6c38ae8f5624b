/*
 * Tests DatasetGrid, a table view bound to a dataset from testing::brands. It checks the column
 * setup, and that the grid's current and selected row follow the dataset's own moves without
 * adding afterScroll moves. It also checks that clicks and keys move the dataset, that a row being
 * edited is not left, that several rows can be marked, and when rowActivated fires. The last tests
 * cover the two Enter key modes. selectedRow reads the selection, and rowCenter gives a point
 * inside a row to click.
 */
#include "common/memrows.h"
#include "ui/datasetgrid.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

using testing::brands;

namespace {

int selectedRow(const ui::DatasetGrid &grid)
{
    const QModelIndexList rows = grid.selectionModel()->selectedRows();
    // -1 covers both no selection and several marked rows, so only a single selected row gives its
    // number.
    return rows.size() == 1 ? rows.first().row() : -1;
}

QPoint rowCenter(const ui::DatasetGrid &grid, int row)
{
    // Column 1 is present in every grid set up in these tests, so its cell center always lies
    // inside the row.
    return grid.visualRect(grid.model()->index(row, 1)).center();
}

} // namespace

class TestDatasetGrid : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void columns();
    void followsTheDataset_data();
    void followsTheDataset();
    void movesTheDataset_data();
    void movesTheDataset();
    void doesNotMoveARowBeingEdited();
    void marksSeveralRows();
    void activation();
    void enterToNextColumn_data();
    void enterToNextColumn();
    void enterToNextControl();
};

void TestDatasetGrid::columns()
{
    auto list = brands();
    QVERIFY(list);
    ui::DatasetGrid grid(list.get());
    // Before setColumns the model has one column per field, and the brands list has two fields.
    QCOMPARE(grid.model()->columnCount(), 2); // every field until the screen chooses
    grid.setColumns(
        {{"Descricao", "Descrição", 300}, {"Cod_Marca", "", 60}, {"Sem_Campo", "X"}});
    const QAbstractItemModel *model = grid.model();
    QCOMPARE(model->columnCount(), 3);
    QCOMPARE(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Descrição"));
    QCOMPARE(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Cod_Marca"));
    QCOMPARE(model->headerData(2, Qt::Horizontal).toString(), QStringLiteral("X"));
    QCOMPARE(model->index(2, 0).data().toString(), QStringLiteral("Extinbras"));
    QCOMPARE(model->index(2, 1).data().toString(), QStringLiteral("5"));
    QCOMPARE(model->index(2, 2).data(), QVariant()); // an absent field shows blank
    // Cod_Marca is numeric and shows right-aligned; row 2 holds code 5.
    QCOMPARE(model->index(2, 1).data(Qt::TextAlignmentRole).toInt() & Qt::AlignRight,
             int(Qt::AlignRight));
    QCOMPARE(grid.columnWidth(0), 300);
    QCOMPARE(grid.columnWidth(1), 60);
    // The grid only shows data: its cells cannot be edited in place.
    QVERIFY(!(model->flags(model->index(0, 0)) & Qt::ItemIsEditable));

    // Reread, the dataset keeps the screen's columns and widths.
    QVERIFY(list->refresh());
    QCOMPARE(model->columnCount(), 3);
    QCOMPARE(model->index(0, 0).data().toString(), QStringLiteral("Kidde"));
    QCOMPARE(grid.columnWidth(0), 300);
}

void TestDatasetGrid::followsTheDataset_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("currentRow");

    QTest::newRow("move") << "move" << 2;
    QTest::newRow("last") << "last" << 3;
    QTest::newRow("locate") << "locate" << 1;
    QTest::newRow("post a new row") << "append" << 2; // code 3 sorts after 2
    // Deleting the last row makes the row before it current, so the index drops from 3 to 2.
    QTest::newRow("delete the last row") << "delete last" << 2;
    // Deleting row 1 keeps row 1 current, now holding the next record.
    QTest::newRow("delete a middle row") << "delete middle" << 1;
    QTest::newRow("reread") << "refresh" << 3;
    // A closed dataset has no current row, so the grid selects nothing and selectedRow gives -1.
    QTest::newRow("close") << "close" << -1;
}

void TestDatasetGrid::followsTheDataset()
{
    QFETCH(QString, action);
    QFETCH(int, currentRow);

    // The same steps run on two lists, one without a grid, so the afterScroll counts can be
    // compared.
    auto act = [&action](store::Dataset &list) {
        if (action == "move") {
            QVERIFY(list.moveTo(2));
        } else if (action == "last") {
            list.last();
        } else if (action == "locate") {
            QVERIFY(list.locate(QStringLiteral("Descricao"), QStringLiteral("RESIL"),
                                {true, false}));
        } else if (action == "append") {
            QVERIFY(list.append());
            QVERIFY(list.field(QStringLiteral("Cod_Marca")).setValue(3));
            QVERIFY(list.field(QStringLiteral("Descricao")).setAsString(QStringLiteral("Amerex")));
            QVERIFY(list.post());
        } else if (action == "delete last") {
            list.last();
            QVERIFY(list.deleteRecord());
        } else if (action == "delete middle") {
            QVERIFY(list.moveTo(1));
            QVERIFY(list.deleteRecord());
        } else if (action == "refresh") {
            list.last();
            QVERIFY(list.refresh());
        } else if (action == "close") {
            list.close();
        }
    };

    // The same steps without a grid: the moves the dataset makes by itself.
    auto alone = brands();
    QVERIFY(alone);
    alone->setIndexFieldNames(QStringLiteral("Cod_Marca"));
    QSignalSpy movesAlone(alone.get(), &store::Dataset::afterScroll);
    act(*alone);

    auto list = brands();
    QVERIFY(list);
    list->setIndexFieldNames(QStringLiteral("Cod_Marca"));
    ui::DatasetGrid grid(list.get());
    // Descricao is set as column 1, which the check of the current row's text below reads.
    grid.setColumns({{"Cod_Marca", "Codigo", 60}, {"Descricao", "Descrição", 300}});
    grid.show();
    // The grid must be shown and laid out so that its selection and current index are kept up to
    // date.
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    QSignalSpy moves(list.get(), &store::Dataset::afterScroll);
    act(*list);

    QCOMPARE(list->currentRow(), currentRow);
    QCOMPARE(moves.count(), movesAlone.count()); // the grid added no moves of its own
    QCOMPARE(selectedRow(grid), currentRow);
    if (currentRow >= 0) {
        // The current index is checked only when there is a row; a closed list has none.
        QCOMPARE(grid.currentIndex().row(), currentRow);
        QCOMPARE(grid.model()->index(currentRow, 1).data().toString(),
                 list->field(QStringLiteral("Descricao")).asString());
    }
}

void TestDatasetGrid::movesTheDataset_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("row");

    QTest::newRow("click") << "click" << 2;
    QTest::newRow("down arrow") << "down" << 1;
    QTest::newRow("end key") << "end" << 3;
}

void TestDatasetGrid::movesTheDataset()
{
    QFETCH(QString, how);
    QFETCH(int, row);

    auto list = brands();
    QVERIFY(list);
    ui::DatasetGrid grid(list.get());
    grid.show();
    // Key clicks go to the focused widget, so the window must be active before focus is set.
    QVERIFY(QTest::qWaitForWindowActive(&grid));
    grid.setFocus();
    if (how == "click")
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, rowCenter(grid, row));
    else if (how == "down")
        QTest::keyClick(&grid, Qt::Key_Down);
    else
        QTest::keyClick(&grid, Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(list->currentRow(), row);
    QCOMPARE(selectedRow(grid), row);
}

void TestDatasetGrid::doesNotMoveARowBeingEdited()
{
    auto list = brands();
    QVERIFY(list);
    ui::DatasetGrid grid(list.get());
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    QVERIFY(list->edit());
    QVERIFY(list->field(QStringLiteral("Descricao")).setAsString(QStringLiteral("Mudada")));
    // The click on row 3 while row 0 holds an unposted change must not move the dataset or end the
    // edit.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, rowCenter(grid, 3));
    QVERIFY(list->isEditing());
    QCOMPARE(list->currentRow(), 0);
    // QTRY_COMPARE keeps checking until the selection is back on row 0 after the click.
    QTRY_COMPARE(selectedRow(grid), 0);
    list->cancel();
    // cancel brings back "Kidde", which shows the change was never posted by a move.
    QCOMPARE(list->field(QStringLiteral("Descricao")).asString(), QStringLiteral("Kidde"));
}

void TestDatasetGrid::marksSeveralRows()
{
    auto list = brands();
    QVERIFY(list);
    ui::DatasetGrid grid(list.get());
    grid.setSelectionMode(QAbstractItemView::ExtendedSelection);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, rowCenter(grid, 1));
    // The Ctrl+click moves the dataset to row 3 and keeps row 1 marked as well.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::ControlModifier, rowCenter(grid, 3));
    QCOMPARE(list->currentRow(), 3);
    QCOMPARE(grid.selectionModel()->selectedRows().size(), 2); // moving kept the marks
    // A move the dataset makes by itself drops the marks and selects only its row.
    list->first(); // a move of the dataset's own shows only its row
    QCOMPARE(selectedRow(grid), 0);
}

void TestDatasetGrid::activation()
{
    auto list = brands();
    QVERIFY(list);
    ui::DatasetGrid grid(list.get());
    grid.show();
    QVERIFY(QTest::qWaitForWindowActive(&grid));
    QSignalSpy activated(&grid, &ui::DatasetGrid::rowActivated);
    grid.setFocus();
    // By default, Return on the current row, row 0, fires rowActivated.
    QTest::keyClick(&grid, Qt::Key_Return);
    QCOMPARE(activated.count(), 1);
    // A double-click both moves the dataset to row 2 and activates it.
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, rowCenter(grid, 2));
    QCOMPARE(activated.count(), 2);
    QCOMPARE(list->currentRow(), 2);
    // Below the last row there is nothing to activate.
    const QPoint empty(5, grid.viewport()->height() - 2);
    QVERIFY(!grid.indexAt(empty).isValid());
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, empty);
    QCOMPARE(activated.count(), 2);
}

void TestDatasetGrid::enterToNextColumn_data()
{
    // from, to and hidden are model columns; the user's order changes only where they are shown.
    QTest::addColumn<int>("hidden"); // -1: none
    QTest::addColumn<bool>("lastShownFirst"); // the user dragged the last column to the front
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::newRow("to the next") << -1 << false << 0 << 1;
    QTest::newRow("from the last back to the first") << -1 << false << 2 << 0;
    // Column 1 is hidden, so Enter from column 0 skips it and lands on 2.
    QTest::newRow("over a hidden column") << 1 << false << 0 << 2;
    // Moving column 2 to the front gives the shown order 2, 0, 1. From 2, the first shown, Enter
    // goes to 0, and from 1, the last shown, it wraps to 2.
    QTest::newRow("the user's order") << -1 << true << 2 << 0;
    QTest::newRow("the user's order, wrapping") << -1 << true << 1 << 2;
}

// Enter walks the columns as the user sees them and never leaves the row.
void TestDatasetGrid::enterToNextColumn()
{
    QFETCH(int, hidden);
    QFETCH(bool, lastShownFirst);
    QFETCH(int, from);
    QFETCH(int, to);
    auto list = brands();
    QVERIFY(list);
    ui::DatasetGrid grid(list.get());
    grid.setColumns({{"Cod_Marca", "Código"}, {"Descricao", "Descrição"}, {"Sem_Campo", "X"}});
    grid.setEnterKey(ui::DatasetGrid::EnterKey::NextColumn);
    if (hidden >= 0)
        grid.setColumnHidden(hidden, true);
    if (lastShownFirst)
        grid.horizontalHeader()->moveSection(2, 0);
    grid.show();
    QVERIFY(QTest::qWaitForWindowActive(&grid));
    // The dataset is on row 2 first, so setting the current index on row 2 does not move it.
    QVERIFY(list->moveTo(2));
    QSignalSpy activated(&grid, &ui::DatasetGrid::rowActivated);
    grid.setCurrentIndex(grid.model()->index(2, from));
    grid.setFocus();
    QTest::keyClick(&grid, Qt::Key_Return);
    QCOMPARE(grid.currentIndex().column(), to);
    QCOMPARE(grid.currentIndex().row(), 2);
    QCOMPARE(list->currentRow(), 2);
    QCOMPARE(selectedRow(grid), 2);
    // NextColumn keeps focus in the grid and never fires rowActivated.
    QVERIFY(grid.hasFocus());
    QCOMPARE(activated.count(), 0);
}

void TestDatasetGrid::enterToNextControl()
{
    auto list = brands();
    QVERIFY(list);
    QWidget form;
    auto *grid = new ui::DatasetGrid(list.get(), &form);
    // The line edit is made after the grid in the same form, so it comes next in the form's focus
    // order.
    auto *next = new QLineEdit(&form);
    grid->setEnterKey(ui::DatasetGrid::EnterKey::NextControl);
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    grid->setFocus();
    // The keypad Enter key counts as Enter too, and moves focus on to the next control.
    QTest::keyClick(grid, Qt::Key_Enter, Qt::KeypadModifier);
    QVERIFY(next->hasFocus());
}

QTEST_MAIN(TestDatasetGrid)
#include "tst_datasetgrid.moc"
