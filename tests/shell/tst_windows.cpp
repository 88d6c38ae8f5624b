#include "app/startup.h"
#include "common/dateroom.h"
#include "common/testdatabase.h"
#include "shell/demodata.h"
#include "shell/menuextintor.h"
#include "shell/menufilial.h"
#include "store/prompt.h"
#include "ui/dateedit.h"
#include "ui/lookupcombo.h"
#include "ui/mnemonics.h"
#include "ui/screenregistry.h"
#include "ui/windowfit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTest>

#include <memory>

// Every window of the application, opened on the screen this run is given (small and scaled
// screens in their own runs): it fits the screen with its frame, can be made smaller than the
// screen, its buttons carry Alt+letter keys of their own, its date fields show a whole date and
// its lookup lists show a choice of usual length whole.
// Screens registered by any subsystem are covered as they are registered.
class TestWindows : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void everyWindow_data();
    void everyWindow();
    void mainMenuKeys();

private:
    std::unique_ptr<testing::TestDatabase> m_database;
    std::unique_ptr<prompt::ScriptedService> m_prompts;
    std::unique_ptr<app::StartUp> m_startUp;
};

namespace {

QString describe(const QRect &r)
{
    return QStringLiteral("(%1,%2 %3x%4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// Closes what a window opened on its own (a message, a dialog left behind).
void closeOtherWindows(const QList<QWidget *> &before)
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && !before.contains(window))
            window->hide();
    }
}

// Controls on two pages of a stacked widget (tabs) are never shown together.
bool onDifferentPages(const QWidget *a, const QWidget *b)
{
    const QWidget *common = a;
    while (common && !common->isAncestorOf(b))
        common = common->parentWidget();
    return qobject_cast<const QStackedWidget *>(common);
}

void checkWindow(QWidget *window)
{
    const QString name = window->objectName();
    const QRect available = window->screen()->availableGeometry();
    QVERIFY2(available.contains(window->frameGeometry()),
             qPrintable(name + QStringLiteral(": frame ") + describe(window->frameGeometry()) +
                        QStringLiteral(" outside ") + describe(available)));
    const QMargins frame = ui::frameMarginsOf(window);
    const QSize room = available.marginsRemoved(frame).size();
    QVERIFY2(window->minimumWidth() <= room.width() && window->minimumHeight() <= room.height(),
             qPrintable(name + QStringLiteral(": cannot be made as small as the screen")));

    QMultiHash<QChar, const QAbstractButton *> keys;
    for (const QAbstractButton *button : window->findChildren<QAbstractButton *>()) {
        if (button->window() != window || !ui::canCarryMnemonic(button->text()))
            continue;
        const QChar key = ui::mnemonicOf(button->text());
        const bool push = qobject_cast<const QPushButton *>(button);
        if (push && ui::expectsMnemonic(button->text()) && key.isNull()) {
            QStringList captions;
            for (const QAbstractButton *other : window->findChildren<QAbstractButton *>())
                captions.append(other->text());
            QFAIL(qPrintable(name + QStringLiteral(": no key on \"%1\"; the window's buttons: %2")
                                        .arg(button->text(), captions.join(QLatin1Char('|')))));
        }
        if (key.isNull())
            continue;
        for (const QAbstractButton *other : keys.values(key)) {
            QVERIFY2(onDifferentPages(button, other),
                     qPrintable(name + QStringLiteral(": \"%1\" and \"%2\"")
                                           .arg(other->text(), button->text())));
        }
        keys.insert(key, button);
    }

    for (const ui::DateEdit *edit : window->findChildren<ui::DateEdit *>()) {
        QVERIFY2(edit->minimumWidth() >= edit->requiredWidth(),
                 qPrintable(name + QStringLiteral(": date field %1").arg(edit->objectName())));
        if (edit->isVisible()) {
            QVERIFY2(testing::dateTextRoom(edit) >= testing::dateTextNeeded(edit),
                     qPrintable(name + QStringLiteral(": date field %1 is %2 wide")
                                           .arg(edit->objectName())
                                           .arg(edit->width())));
        }
    }
}

// A lookup list at its least width shows each of its choices of up to 20 characters whole.
void checkLookupWidths(QWidget *window)
{
    constexpr int kUsualLength = 20;
    for (ui::LookupCombo *combo : window->findChildren<ui::LookupCombo *>()) {
        QStyleOptionComboBox option;
        option.initFrom(combo);
        option.editable = combo->isEditable();
        // As a layout gives it: a width set on the control, else its least size.
        const int least =
            combo->minimumWidth() > 0 ? combo->minimumWidth() : combo->minimumSizeHint().width();
        for (int row = 0; row < combo->count(); ++row) {
            const QString choice = combo->itemText(row);
            if (choice.size() > kUsualLength)
                continue;
            const QSize text(combo->fontMetrics().horizontalAdvance(choice),
                             combo->fontMetrics().height());
            const int needed =
                combo->style()->sizeFromContents(QStyle::CT_ComboBox, &option, text, combo).width();
            QVERIFY2(needed <= least,
                     qPrintable(window->objectName() +
                                QStringLiteral(": %1 shows \"%2\" cut (%3 pixels wide, %4 needed)")
                                    .arg(combo->objectName(), choice)
                                    .arg(least)
                                    .arg(needed)));
        }
    }
}

} // namespace

void TestWindows::initTestCase()
{
    m_database = std::make_unique<testing::TestDatabase>(testing::testBackends().first());
    QVERIFY(m_database->isReady());
    shell::DemoSizes sizes;
    sizes.partners = 5;
    QVERIFY(shell::generateDemoData(*m_database->database(), sizes));
    m_prompts = std::make_unique<prompt::ScriptedService>();
    app::registerScreens();
    m_startUp = std::make_unique<app::StartUp>();
    shell::MenuFilial->show();
    shell::MenuFilial->ComboBox1->setCurrentIndex(0);
    QTest::mouseClick(shell::MenuFilial->BotaoOK, Qt::LeftButton);
    QVERIFY(shell::foMenuExtintor && shell::foMenuExtintor->isVisible());
}

void TestWindows::cleanupTestCase()
{
    m_startUp.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_prompts.reset();
    m_database.reset();
}

void TestWindows::everyWindow_data()
{
    QTest::addColumn<QString>("screen");   // opened through the registry
    QTest::addColumn<QString>("advanced"); // or a window made in advance, shown as it is
    // The windows made in advance first: a screen of the registry may be one of them, and
    // closing it there releases it.
    for (QWidget *window : QApplication::topLevelWidgets()) {
        const Qt::WindowType type = window->windowType();
        if ((type == Qt::Window || type == Qt::Dialog) && !window->objectName().isEmpty())
            QTest::newRow(qPrintable(window->objectName())) << QString() << window->objectName();
    }
    for (const QString &name : ui::ScreenRegistry::instance().classNames())
        QTest::newRow(qPrintable(name)) << name << QString();
}

void TestWindows::everyWindow()
{
    QFETCH(QString, screen);
    QFETCH(QString, advanced);
    QList<QWidget *> before;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->isVisible())
            before.append(window);
    }
    QPointer<QWidget> window;
    if (!screen.isEmpty()) {
        window = ui::ScreenRegistry::instance().open(screen);
    } else {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (w->objectName() == advanced)
                window = w;
        }
        QVERIFY(window);
        window->show();
    }
    QVERIFY(window);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QCoreApplication::processEvents();
    checkWindow(window);
    if (QTest::currentTestFailed())
        return;
    checkLookupWidths(window);
    if (!before.contains(window)) {
        // A window made in advance is kept, as the program keeps it between uses.
        m_prompts->setDefaultAnswer(prompt::No);
        if (screen.isEmpty())
            window->hide();
        else
            window->close();
        if (window)
            window->hide();
    }
    closeOtherWindows(before);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestWindows::mainMenuKeys()
{
    QMenuBar *bar = shell::foMenuExtintor->MainMenu1();
    QList<QList<QAction *>> groups{bar->actions()};
    for (QAction *title : bar->actions()) {
        if (title->menu())
            groups.append(title->menu()->actions());
    }
    for (const QList<QAction *> &group : std::as_const(groups)) {
        QHash<QChar, QString> keys;
        for (const QAction *action : group) {
            if (action->isSeparator())
                continue;
            const QChar key = ui::mnemonicOf(action->text());
            QVERIFY2(!key.isNull(), qPrintable(action->text()));
            QVERIFY2(!keys.contains(key),
                     qPrintable(keys.value(key) + QStringLiteral(" / ") + action->text()));
            keys.insert(key, action->text());
        }
    }
    // The strip sits at the top-left corner of the screen.
    const QRect available = shell::foMenuExtintor->screen()->availableGeometry();
    QCOMPARE(shell::foMenuExtintor->frameGeometry().topLeft(), available.topLeft());
}

QTEST_MAIN(TestWindows)
#include "tst_windows.moc"
