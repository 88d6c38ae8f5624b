/*
 * Tests how grid column layouts and window placement are saved and restored. Column layouts are
 * written and read as JSON files in a temporary config folder. They are applied to a DatasetGrid
 * by field name, survive a dataset close and reopen, and are discarded when stale or malformed. A
 * BrandsScreen saves its grid layout and its geometry when closed, and a new screen with the same
 * names restores both; clampToScreens keeps saved geometry on the monitors that are present. Each
 * test relies on init having pointed iniFolder at a fresh folder; cleanup clears it again.
 */
#include "common/memrows.h"
#include "ui/datasetgrid.h"
#include "ui/formplacement.h"
#include "ui/gridlayout.h"
#include "ui/screen.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using testing::brands;
using ui::GridColumn;

// Registers QList<QRect> as a metatype so clamped_data can use it as a QTest data column.
Q_DECLARE_METATYPE(QList<QRect>)

namespace {

// A screen with one named grid over the brands list, as the registry screens have.
class BrandsScreen final : public ui::Screen
{
public:
    // The screen's first name becomes the prefix of both saved files, "FoMarcasTeste.DBGrid1.ini"
    // for the grid and "FoMarcasTeste.ini" for the placement, as the tests below check.
    explicit BrandsScreen(store::Dataset *brands)
        : ui::Screen(QStringLiteral("FoMarcasTeste"), QStringLiteral("Marcas"))
    {
        grid = new ui::DatasetGrid(brands, this);
        // The grid's object name is the second part of its layout file name.
        grid->setObjectName(QStringLiteral("DBGrid1"));
        // These are the defaults that restoreDefaultColumns and every discarded layout fall back
        // to: Cod_Marca width 60, then Descricao width 200.
        grid->setColumns({{QStringLiteral("Cod_Marca"), QStringLiteral("Código"), 60},
                          {QStringLiteral("Descricao"), QStringLiteral("Descrição"), 200}});
        resize(400, 300);
    }

    ui::DatasetGrid *grid;
};

// Turns columns into field names and appends "(oculta)" to hidden ones, so order and visibility
// can be checked with one QStringList comparison.
QStringList fields(const QList<GridColumn> &columns)
{
    QStringList names;
    for (const GridColumn &column : columns)
        names.append(column.field + (column.visible ? QString() : QStringLiteral("(oculta)")));
    return names;
}

// The same columns BrandsScreen sets, for tests that build a bare DatasetGrid.
QList<GridColumn> brandColumns()
{
    return {{QStringLiteral("Cod_Marca"), QStringLiteral("Código"), 60},
            {QStringLiteral("Descricao"), QStringLiteral("Descrição"), 200}};
}

// Creates the parent folder first, since nothing may exist yet under a fresh config folder. A
// failed open fails the test but returns only from this helper.
void writeText(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

class TestGridLayout : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void layoutFileRoundTrip();
    void applyingALayout();
    void arrangementSurvivesARereadAndTheDefaultReturns();
    void loadingDiscards_data();
    void loadingDiscards();
    void screenKeepsGridAndPlacement();
    void layoutIsNotSavedWhenTheScreenSaysSo();
    void clamped_data();
    void clamped();
    void placementOnAMissingMonitorOpensOnScreen();

private:
    // Each test gets its own temporary directory, so files written by one test cannot be read by
    // the next.
    std::unique_ptr<QTemporaryDir> m_config;
};

void TestGridLayout::init()
{
    m_config = std::make_unique<QTemporaryDir>();
    // Every path the tests build through iniFolder() lands under this temporary directory.
    ui::setConfigFolder(m_config->path());
}

void TestGridLayout::cleanup()
{
    // The folder setting is cleared before reset() deletes the directory it points to.
    ui::setConfigFolder(QString());
    m_config.reset();
}

// Writes two columns, one hidden, and checks that field, title, width and visibility survive a
// read.
void TestGridLayout::layoutFileRoundTrip()
{
    const QString path = QDir(ui::iniFolder()).filePath(QStringLiteral("x.ini"));
    const QList<GridColumn> layout{{QStringLiteral("Nome"), QStringLiteral("Nome"), 260, true},
                                   {QStringLiteral("Cod"), QStringLiteral("Código"), 60, false}};
    QVERIFY(ui::writeColumnLayout(path, layout));
    QList<GridColumn> read;
    QVERIFY(ui::readColumnLayout(path, read));
    QCOMPARE(read.size(), 2);
    QCOMPARE(read.at(0).field, QStringLiteral("Nome"));
    QCOMPARE(read.at(1).title, QStringLiteral("Código"));
    QCOMPARE(read.at(1).width, 60);
    QVERIFY(!read.at(1).visible);

    // The order written in the file wins over the entries' places.
    writeText(path, R"({"columns": [
        {"field": "B", "title": "b", "width": 10, "visible": true, "order": 1},
        {"field": "A", "title": "a", "width": 20, "visible": false, "order": 0}]})");
    // B comes first in the array but has order 1, so A is read first; A is hidden, hence
    // "A(oculta)".
    QVERIFY(ui::readColumnLayout(path, read));
    QCOMPARE(fields(read), QStringList({"A(oculta)", "B"}));
}

// The layout names "descricao" in lower case and still matches Descricao; its titles are empty,
// yet the program's titles stay.
void TestGridLayout::applyingALayout()
{
    auto list = brands();
    ui::DatasetGrid grid(list.get());
    grid.setColumns(brandColumns());
    QVERIFY(grid.applyColumnLayout({{QStringLiteral("descricao"), {}, 150, true},
                                    {QStringLiteral("Cod_Marca"), {}, 80, false}}));
    QHeaderView *header = grid.horizontalHeader();
    // logicalIndex(0) == 1 means visual position 0 now shows logical column 1, Descricao.
    QCOMPARE(header->logicalIndex(0), 1); // Descricao shown first
    QCOMPARE(grid.columnWidth(1), 150);
    QVERIFY(grid.isColumnHidden(0));
    // The program's titles stay; a hidden column keeps its width for when it is shown again.
    const QList<GridColumn> layout = grid.columnLayout();
    QCOMPARE(fields(layout), QStringList({"Descricao", "Cod_Marca(oculta)"}));
    QCOMPARE(layout.at(0).title, QStringLiteral("Descrição"));
    QCOMPARE(layout.at(1).width, 80);
    // Other fields: refused, nothing changes.
    QVERIFY(!grid.applyColumnLayout(
        {{QStringLiteral("Descricao"), {}, 10}, {QStringLiteral("Outro"), {}, 10}}));
    // The layout was refused even though its first entry matched, so the order set above is
    // unchanged.
    QCOMPARE(fields(grid.columnLayout()), QStringList({"Descricao", "Cod_Marca(oculta)"}));
}

void TestGridLayout::arrangementSurvivesARereadAndTheDefaultReturns()
{
    auto list = brands();
    ui::DatasetGrid grid(list.get());
    grid.setColumns(brandColumns());
    QHeaderView *header = grid.horizontalHeader();
    // moveSection takes visual positions: the section at visual 1 moves to visual 0.
    header->moveSection(1, 0);   // the user drags Descrição first...
    grid.setColumnWidth(1, 321); // ...and widens it
    QVERIFY(list->refresh());
    list->close();
    QVERIFY(list->open());
    // After refresh and close/open of the dataset, the dragged order and the width 321 are still
    // in place.
    QCOMPARE(fields(grid.columnLayout()), QStringList({"Descricao", "Cod_Marca"}));
    QCOMPARE(grid.columnWidth(1), 321);
    QCOMPARE(header->logicalIndex(0), 1);

    // Returns to the columns given to setColumns: Cod_Marca first again and Descricao back to 200.
    grid.restoreDefaultColumns();
    QCOMPARE(fields(grid.columnLayout()), QStringList({"Cod_Marca", "Descricao"}));
    QCOMPARE(grid.columnWidth(1), 200);
    QCOMPARE(header->logicalIndex(0), 0);
}

void TestGridLayout::loadingDiscards_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("kept");
    // Builds one JSON column object; the file lambda below joins entries with commas inside a
    // "columns" array.
    const auto entry = [](const char *field, int width, bool visible) {
        return QByteArray(R"({"field": ")") + field + R"(", "title": "t", "width": )" +
               QByteArray::number(width) + R"(, "visible": )" + (visible ? "true" : "false") + "}";
    };
    const auto file = [](const QList<QByteArray> &entries) {
        QByteArray joined;
        for (const QByteArray &e : entries)
            joined += (joined.isEmpty() ? "" : ",") + e;
        return QByteArray(R"({"columns": [)") + joined + "]}";
    };
    // Only this row is kept: the same two fields in another order, giving Descricao first at width
    // 90.
    QTest::newRow("the grid's fields, another order")
        << file({entry("Descricao", 90, true), entry("Cod_Marca", 40, true)}) << true;
    // The remaining rows are all discarded: too few columns, an unknown field, nothing visible, an
    // empty array, INI text instead of JSON, and entries without widths.
    QTest::newRow("stale: a column fewer") << file({entry("Descricao", 90, true)}) << false;
    QTest::newRow("stale: as many columns, other names")
        << file({entry("Descricao", 90, true), entry("Cod_Modelo", 40, true)}) << false;
    QTest::newRow("nothing shown")
        << file({entry("Descricao", 90, false), entry("Cod_Marca", 40, false)}) << false;
    QTest::newRow("no columns") << QByteArray(R"({"columns": []})") << false;
    QTest::newRow("not JSON") << QByteArray("[Columns]\nCount=2\n") << false;
    QTest::newRow("a column without width")
        << QByteArray(R"({"columns": [{"field": "Descricao"}, {"field": "Cod_Marca"}]})") << false;
}

void TestGridLayout::loadingDiscards()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, kept);
    auto list = brands();
    BrandsScreen screen(list.get());
    const QString path = ui::gridLayoutFile(screen.grid);
    QCOMPARE(QFileInfo(path).fileName(), QStringLiteral("FoMarcasTeste.DBGrid1.ini"));
    writeText(path, file);
    // Loads the file; a kept layout is applied, and a discarded one is removed from disk while the
    // grid keeps its defaults.
    ui::CarregaLayoutGrid(screen.grid);
    QCOMPARE(QFile::exists(path), kept);
    QCOMPARE(fields(screen.grid->columnLayout()), kept ? QStringList({"Descricao", "Cod_Marca"})
                                                       : QStringList({"Cod_Marca", "Descricao"}));
    // 90 comes from the file's Descricao entry; 200 is the default from BrandsScreen.
    if (kept)
        QCOMPARE(screen.grid->columnWidth(1), 90);
    else
        QCOMPARE(screen.grid->columnWidth(1), 200);
}

void TestGridLayout::screenKeepsGridAndPlacement()
{
    auto list = brands();
    {
        auto *screen = new BrandsScreen(list.get());
        // Automatic deletion is turned off so the test can check close() and then delete the
        // screen itself.
        screen->setAttribute(Qt::WA_DeleteOnClose, false);
        screen->show();
        screen->grid->horizontalHeader()->moveSection(1, 0);
        screen->grid->setColumnHidden(0, true);
        screen->grid->setColumnWidth(1, 222);
        screen->setGeometry(40, 50, 500, 350);
        QVERIFY(screen->close());
        delete screen;
    }
    // After the close and delete, both the grid layout and the placement file exist.
    QVERIFY(QFile::exists(QDir(ui::iniFolder()).filePath("FoMarcasTeste.DBGrid1.ini")));
    QVERIFY(QFile::exists(QDir(ui::iniFolder()).filePath("FoMarcasTeste.ini")));

    BrandsScreen again(list.get());
    again.show();
    // After show, the new screen has the dragged order, the hidden column, width 222 and the saved
    // geometry.
    QCOMPARE(fields(again.grid->columnLayout()), QStringList({"Descricao", "Cod_Marca(oculta)"}));
    QCOMPARE(again.grid->columnWidth(1), 222);
    QCOMPARE(again.geometry(), QRect(40, 50, 500, 350));

    // The grid's "Restaurar Padrão": the saved layout goes and the screen's columns return.
    ui::ApagaLayoutGrid(again.grid);
    again.grid->restoreDefaultColumns();
    // The grid's layout file is gone, and the columns are back in their default order.
    QVERIFY(!QFile::exists(QDir(ui::iniFolder()).filePath("FoMarcasTeste.DBGrid1.ini")));
    QCOMPARE(fields(again.grid->columnLayout()), QStringList({"Cod_Marca", "Descricao"}));
}

void TestGridLayout::layoutIsNotSavedWhenTheScreenSaysSo()
{
    auto list = brands();
    auto *screen = new BrandsScreen(list.get());
    screen->setAttribute(Qt::WA_DeleteOnClose, false);
    screen->show();
    screen->grid->setColumnHidden(0, true);
    // With saving turned off, hiding a column still leaves no layout file after the close.
    screen->grid->setLayoutSaved(false);
    QVERIFY(screen->close());
    delete screen;
    QVERIFY(!QFile::exists(QDir(ui::iniFolder()).filePath("FoMarcasTeste.DBGrid1.ini")));
}

void TestGridLayout::clamped_data()
{
    QTest::addColumn<QRect>("window");
    QTest::addColumn<QList<QRect>>("screens");
    QTest::addColumn<QRect>("placed");
    const QRect one(0, 0, 1280, 800);
    const QRect two(1280, 0, 1920, 1080);
    QTest::newRow("inside stays") << QRect(100, 100, 400, 300) << QList<QRect>{one}
                                  << QRect(100, 100, 400, 300);
    QTest::newRow("on the second monitor, which is there")
        << QRect(2000, 200, 600, 400) << QList<QRect>{one, two} << QRect(2000, 200, 600, 400);
    // 2000+600 runs past the only monitor's right edge at 1280, so x becomes 1280-600 = 680 and y
    // stays 200.
    QTest::newRow("on a second monitor since removed")
        << QRect(2000, 200, 600, 400) << QList<QRect>{one} << QRect(680, 200, 600, 400);
    // Negative coordinates are pulled to the monitor's top-left corner; the size is unchanged.
    QTest::newRow("hanging off the left and top")
        << QRect(-300, -50, 400, 300) << QList<QRect>{one} << QRect(0, 0, 400, 300);
    // Spanning 1100 to 1700, the window covers 180 pixels of one and 420 of two, so it moves onto
    // two with x 1280.
    QTest::newRow("across two monitors: onto the one it covers most")
        << QRect(1100, 100, 600, 400) << QList<QRect>{one, two} << QRect(1280, 100, 600, 400);
    // 1600x1000 is cut to the monitor's 1280x800, which leaves only the origin as a fitting
    // position.
    QTest::newRow("larger than the screen shrinks")
        << QRect(50, 50, 1600, 1000) << QList<QRect>{one} << QRect(0, 0, 1280, 800);
    // y is raised to the screen's top at 40; x 0 is already inside.
    QTest::newRow("a screen that does not start at zero")
        << QRect(0, 0, 300, 200) << QList<QRect>{QRect(0, 40, 1280, 760)} << QRect(0, 40, 300, 200);
}

void TestGridLayout::clamped()
{
    QFETCH(QRect, window);
    QFETCH(QList<QRect>, screens);
    QFETCH(QRect, placed);
    QCOMPARE(ui::clampToScreens(window, screens), placed);
}

// Position 5000,3000 lies off the screens. RestauraPosicaoForm reads FoJanela.ini and keeps the
// saved size, but the window must end up inside the primary screen's available area.
void TestGridLayout::placementOnAMissingMonitorOpensOnScreen()
{
    QWidget window;
    window.resize(300, 200);
    ui::FormPlacement store(&window);
    {
        // The settings object is scoped so that its destructor writes the values before
        // RestauraPosicaoForm reads the file.
        QDir().mkpath(ui::iniFolder());
        QSettings ini(QDir(ui::iniFolder()).filePath("FoJanela.ini"), QSettings::IniFormat);
        ini.setValue("Posicao/Left", 5000);
        ini.setValue("Posicao/Top", 3000);
        ini.setValue("Posicao/Width", 320);
        ini.setValue("Posicao/Height", 240);
    }
    ui::RestauraPosicaoForm(QStringLiteral("FoJanela"), store);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // On failure, the message reports the window's actual position and size.
    QVERIFY2(area.contains(window.geometry()), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                              .arg(window.x())
                                                              .arg(window.y())
                                                              .arg(window.width())
                                                              .arg(window.height())));
    QCOMPARE(window.size(), QSize(320, 240));
}

// QTEST_MAIN supplies the application and main(); the moc include is needed because Q_OBJECT is
// declared in this .cpp.
QTEST_MAIN(TestGridLayout)
#include "tst_gridlayout.moc"
