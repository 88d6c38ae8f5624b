/*
 * Tests BrowseEditButtons, which watches a MemTable from testing::brands and turns buttons and
 * other widgets on or off by dataset state. It uses a Table that gives, for each button role, the
 * states in which that button is allowed. Buttons holds six real QPushButtons and spells out which
 * ones are enabled as a six-letter string. enter() drives the list into a named state. The tests
 * cover the default table, a screen's own table with extra widgets, the order of stateChanged
 * reports and the viewing mode.
 */
#include "common/memrows.h"
#include "ui/browseeditbuttons.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using ui::BrowseEditButtons;

namespace {

// The six buttons of a registry screen, and which of them are enabled as letters
// "IAEGCF" (Incluir, Alterar, Excluir, Gravar, Cancelar, Fechar), '-' for a disabled one.
struct Buttons
{
    // The buttons are owned by the struct; BrowseEditButtons is given only pointers to them.
    QPushButton incluir, alterar, excluir, gravar, cancelar, fechar;

    BrowseEditButtons::Buttons roles()
    {
        // The order must match enabled(), so that each role and its letter name the same button.
        return {&incluir, &alterar, &excluir, &gravar, &cancelar, &fechar};
    }

    QString enabled() const
    {
        QString out;
        const QPushButton *buttons[] = {&incluir, &alterar, &excluir, &gravar, &cancelar, &fechar};
        // Index i picks both the button and its letter. With only Gravar and Cancelar on, the
        // result is "---GC-".
        for (int i = 0; i < 6; ++i)
            out += buttons[i]->isEnabled() ? QLatin1Char("IAEGCF"[i]) : QLatin1Char('-');
        return out;
    }
};

// Puts the brands list into a state: "closed", "empty", "browsing", "editing", "inserting",
// "inserting into empty", "deleted last".
void enter(store::MemTable &list, const QString &state)
{
    // A name matched by no branch, such as "browsing", leaves the list as testing::brands opened
    // it.
    if (state == "closed") {
        list.close();
    } else if (state == "empty") {
        list.emptyTable();
    } else if (state == "editing") {
        QVERIFY(list.edit());
    } else if (state == "inserting") {
        QVERIFY(list.append());
    } else if (state == "inserting into empty") {
        list.emptyTable();
        QVERIFY(list.append());
    } else if (state == "deleted last") {
        list.emptyTable();
        QVERIFY(list.append());
        QVERIFY(list.field("Cod_Marca").setValue(1));
        QVERIFY(list.post());
        // Deleting the only row leaves the list empty and browsing.
        QVERIFY(list.deleteRecord());
    } else if (state == "posted") {
        // "posted" and "cancelled" both end back in browse after an edit or an insert.
        QVERIFY(list.edit());
        QVERIFY(list.field("Descricao").setAsString("Outra"));
        QVERIFY(list.post());
    } else if (state == "cancelled") {
        QVERIFY(list.append());
        list.cancel();
    }
}

} // namespace

class TestBrowseEditButtons : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void standardTable_data();
    void standardTable();
    void screensOwnTable();
    void stateReports();
    void viewing();
};

void TestBrowseEditButtons::standardTable_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("enabled");

    QTest::newRow("browsing") << "browsing" << "IAE--F";
    QTest::newRow("empty list") << "empty" << "I----F";
    QTest::newRow("closed") << "closed" << "-----F";
    // While a row is edited or inserted, only Gravar and Cancelar are allowed by default, so
    // Fechar is off.
    QTest::newRow("editing") << "editing" << "---GC-";
    QTest::newRow("inserting") << "inserting" << "---GC-";
    QTest::newRow("inserting into an empty list") << "inserting into empty" << "---GC-";
    QTest::newRow("after posting") << "posted" << "IAE--F";
    QTest::newRow("after cancelling") << "cancelled" << "IAE--F";
    QTest::newRow("last row deleted") << "deleted last" << "I----F";
}

void TestBrowseEditButtons::standardTable()
{
    QFETCH(QString, state);
    QFETCH(QString, enabled);

    auto list = testing::brands();
    QVERIFY(list);
    Buttons buttons;
    BrowseEditButtons states(list.get(), buttons.roles());
    // The constructor sets the buttons at once, so a freshly opened non-empty list already shows
    // "IAE--F".
    QCOMPARE(buttons.enabled(), QStringLiteral("IAE--F"));
    enter(*list, state);
    QCOMPARE(buttons.enabled(), enabled);
}

void TestBrowseEditButtons::screensOwnTable()
{
    auto list = testing::brands();
    QVERIFY(list);
    Buttons buttons;
    QWidget grid;
    QWidget panel;
    QPushButton search;
    BrowseEditButtons::Table table;
    // This screen's table lets Fechar stay on while editing, which the default table does not.
    table.fechar = BrowseEditButtons::browsing() | BrowseEditButtons::editing();
    table.excluir = BrowseEditButtons::Browsing | BrowseEditButtons::Editing;
    // Only Incluir and Fechar are given to the helper; the other roles are left out of the
    // initializer.
    BrowseEditButtons states(list.get(), {.incluir = &buttons.incluir, .fechar = &buttons.fechar},
                             table);
    // Extra widgets are added with their own allowed states: the grid while browsing, the panel
    // while editing, the search button only for Browsing.
    states.add(&grid, BrowseEditButtons::browsing());
    states.add(&panel, BrowseEditButtons::editing());
    states.add(&search, BrowseEditButtons::Browsing);
    QVERIFY(grid.isEnabled() && !panel.isEnabled() && search.isEnabled());

    QVERIFY(list->edit());
    QVERIFY(!grid.isEnabled() && panel.isEnabled() && !search.isEnabled());
    QVERIFY(buttons.fechar.isEnabled());
    QVERIFY(!buttons.incluir.isEnabled());
    // Buttons left out of the helper are the screen's own business.
    buttons.gravar.setEnabled(false);
    list->cancel();
    QVERIFY(!buttons.gravar.isEnabled());
    // Alterar was never given to the helper, so it keeps the enabled state it was created with.
    QVERIFY(buttons.alterar.isEnabled());
    list->emptyTable();
    // On an empty list the grid, with browsing(), stays on, while the search button, with Browsing
    // only, goes off.
    QVERIFY(grid.isEnabled() && !search.isEnabled());
}

void TestBrowseEditButtons::stateReports()
{
    auto list = testing::brands();
    QVERIFY(list);
    Buttons buttons;
    BrowseEditButtons states(list.get(), buttons.roles());
    QSignalSpy changes(&states, &BrowseEditButtons::stateChanged);
    QList<BrowseEditButtons::State> seen;
    QString enabledWhenReported;
    connect(&states, &BrowseEditButtons::stateChanged, &states,
            [&](BrowseEditButtons::State state) {
                seen.append(state);
                enabledWhenReported = buttons.enabled();
            });
    // update() reports the current state once, which gives the first Browsing in the list.
    states.update();
    QVERIFY(list->edit());
    list->next(); // moving off an unchanged row ends the edit
    list->next(); // browsing on: no change to report
    QVERIFY(list->append());
    // The value is caught inside the slot during append's report, so the buttons are already set
    // when stateChanged fires.
    QCOMPARE(enabledWhenReported, QStringLiteral("---GC-")); // buttons set before the report
    list->cancel();
    list->close();
    // Trace: update gives Browsing, edit Editing, the first next Browsing, append Inserting,
    // cancel Browsing and close Closed; the second next reports nothing.
    const QList<BrowseEditButtons::State> expected = {
        BrowseEditButtons::Browsing, BrowseEditButtons::Editing, BrowseEditButtons::Browsing,
        BrowseEditButtons::Inserting, BrowseEditButtons::Browsing, BrowseEditButtons::Closed};
    QCOMPARE(seen, expected);
    QCOMPARE(states.state(), BrowseEditButtons::Closed);
}

// A consultation keeps the row in browse state; only what the screen's table allows while
// viewing stays on, until the screen ends it.
void TestBrowseEditButtons::viewing()
{
    auto list = testing::brands();
    QVERIFY(list);
    Buttons buttons;
    BrowseEditButtons::Table table;
    // Cancelar is also allowed while Viewing, on top of its default states.
    table.cancelar |= BrowseEditButtons::Viewing;
    BrowseEditButtons states(list.get(), buttons.roles(), table);
    QPushButton print;
    states.add(&print, BrowseEditButtons::browsing() | BrowseEditButtons::Viewing);
    QSignalSpy changes(&states, &BrowseEditButtons::stateChanged);

    states.setViewing(true);
    QCOMPARE(states.state(), BrowseEditButtons::Viewing);
    // While viewing, only what the table allows for Viewing is on, so only Cancelar shows.
    QCOMPARE(buttons.enabled(), QStringLiteral("----C-"));
    QVERIFY(print.isEnabled());
    QCOMPARE(changes.count(), 1);
    list->next(); // moving while viewing stays viewing
    QCOMPARE(buttons.enabled(), QStringLiteral("----C-"));

    states.setViewing(false);
    // Ending the view goes back to the browse buttons; print stays on because browsing() is among
    // its states.
    QCOMPARE(buttons.enabled(), QStringLiteral("IAE--F"));
    QVERIFY(print.isEnabled());
}

QTEST_MAIN(TestBrowseEditButtons)
#include "tst_browseeditbuttons.moc"
