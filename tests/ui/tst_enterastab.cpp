/*
 * Tests ui::installEnterAsTab, which makes Return and keypad Enter move focus to the next control
 * of a window, and ui::keepEnterKey, which lets one control keep the key. The Form installs the
 * handling before any child exists, so controls added afterwards must be covered too. enterKey
 * checks where focus lands from each kind of control and modifier. otherWindowsKeepEnter checks
 * that a second window without the handling keeps normal Enter. enterPressesButton checks that
 * Enter on a focused button clicks it once, and not again on auto-repeat.
 */
#include "ui/datasetgrid.h"
#include "ui/enterastab.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QKeyEvent>
#include <QToolButton>
#include <QTest>
#include <QVBoxLayout>

namespace {

// A form whose controls are added after Enter-as-Tab was installed, as screens do it.
class Form : public QWidget
{
public:
    Form()
    {
        // Installed while the form has no children yet; every control below is added later.
        ui::installEnterAsTab(this);
        auto *layout = new QVBoxLayout(this);
        // Each control gets an object name so the data rows can find it and the tests can compare
        // where focus went.
        auto add = [this, layout](QWidget *control, const char *name) {
            control->setObjectName(QString::fromLatin1(name));
            layout->addWidget(control);
        };
        add(new QLineEdit, "code");
        auto *combo = new QComboBox;
        combo->addItems({QStringLiteral("BOM"), QStringLiteral("REPROVADO")});
        add(combo, "condition");
        add(new QCheckBox(QStringLiteral("Ativo")), "active");
        add(new QLineEdit, "name");
        add(new QPlainTextEdit, "remark");
        add(new QPushButton(QStringLiteral("Gravar")), "save");
        add(new ui::DatasetGrid, "grid");
        auto *search = new QLineEdit;
        // The search field is the one control told to keep Enter for itself.
        ui::keepEnterKey(search);
        add(search, "search");
        add(new QLineEdit, "last");
    }
};

} // namespace

class TestEnterAsTab : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void enterKey_data();
    void enterKey();
    void otherWindowsKeepEnter();
    void enterPressesButton_data();
    void enterPressesButton();
};

void TestEnterAsTab::enterKey_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("focusAfter");

    const int none = Qt::NoModifier;
    // Focus follows the order in which the controls were added, so Return in "code" lands on
    // "condition".
    QTest::newRow("line edit") << "code" << int(Qt::Key_Return) << none << "condition";
    QTest::newRow("keypad enter")
        << "code" << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << "condition";
    QTest::newRow("combo box") << "condition" << int(Qt::Key_Return) << none << "active";
    QTest::newRow("check box") << "active" << int(Qt::Key_Return) << none << "name";
    // A multi-line editor keeps Enter and gets a newline; this is checked further down.
    QTest::newRow("memo keeps it") << "remark" << int(Qt::Key_Return) << none << "remark";
    // Enter on a push button presses it, and focus stays on the button.
    QTest::newRow("push button stays focused")
        << "save" << int(Qt::Key_Return) << none << "save";
    QTest::newRow("grid keeps it") << "grid" << int(Qt::Key_Return) << none << "grid";
    QTest::newRow("kept by the screen") << "search" << int(Qt::Key_Return) << none << "search";
    // With Ctrl held the key is left alone, so focus stays put.
    QTest::newRow("with Ctrl") << "code" << int(Qt::Key_Return) << int(Qt::ControlModifier)
                               << "code";
    QTest::newRow("other keys") << "code" << int(Qt::Key_A) << none << "code";
}

void TestEnterAsTab::enterKey()
{
    QFETCH(QString, from);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, focusAfter);

    Form form;
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    auto *start = form.findChild<QWidget *>(from);
    QVERIFY(start);
    start->setFocus();
    // The test confirms that the starting control really has focus, so a wrong result cannot come
    // from focus that never arrived.
    QCOMPARE(QApplication::focusWidget(), start);
    QTest::keyClick(start, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QVERIFY(QApplication::focusWidget());
    QCOMPARE(QApplication::focusWidget()->objectName(), focusAfter);
    // The memo starts empty, so a single newline proves that Enter went into it.
    if (auto *memo = qobject_cast<QPlainTextEdit *>(start))
        QCOMPARE(memo->toPlainText(), QStringLiteral("\n"));
}

void TestEnterAsTab::otherWindowsKeepEnter()
{
    Form form;
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));

    // A second top-level window with no Enter handling installed, shown while the Form is still
    // open.
    QWidget other;
    auto *layout = new QVBoxLayout(&other);
    auto *first = new QLineEdit;
    layout->addWidget(first);
    layout->addWidget(new QLineEdit);
    other.show();
    // The second window is made active so the key goes to it and not to the Form.
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    first->setFocus();
    QTest::keyClick(first, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), first);
}

void TestEnterAsTab::enterPressesButton_data()
{
    QTest::addColumn<bool>("toolButton");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("autoRepeat");
    QTest::addColumn<int>("presses");

    QTest::newRow("push button, Return") << false << int(Qt::Key_Return) << false << 1;
    QTest::newRow("push button, keypad Enter") << false << int(Qt::Key_Enter) << false << 1;
    QTest::newRow("tool button") << true << int(Qt::Key_Return) << false << 1;
    // The first press of a held key pressed it already.
    QTest::newRow("repeat of a held key") << false << int(Qt::Key_Return) << true << 0;
}

void TestEnterAsTab::enterPressesButton()
{
    QFETCH(bool, toolButton);
    QFETCH(int, key);
    QFETCH(bool, autoRepeat);
    QFETCH(int, presses);

    Form form;
    QAbstractButton *button = nullptr;
    if (toolButton) {
        // A tool button added after the handling was installed, the same way the other controls
        // were.
        auto *tool = new QToolButton(&form);
        tool->setText(QStringLiteral("..."));
        form.layout()->addWidget(tool);
        button = tool;
    } else {
        button = form.findChild<QPushButton *>(QStringLiteral("save"));
    }
    int clicked = 0;
    // Each click signal is counted, so a double click from one key would show.
    connect(button, &QAbstractButton::clicked, this, [&clicked] { ++clicked; });
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    button->setFocus();
    QCOMPARE(QApplication::focusWidget(), button);
    // The event is built by hand so that autoRepeat can be set. Keypad Enter also carries
    // KeypadModifier, as a real keypad sends.
    QKeyEvent press(QEvent::KeyPress, key, key == Qt::Key_Enter ? Qt::KeypadModifier
                                                                 : Qt::NoModifier,
                    QString(), autoRepeat);
    // Only a press is sent, with no release, so any click counted here comes from handling the
    // press itself.
    QApplication::sendEvent(button, &press);
    QCOMPARE(clicked, presses);
}

QTEST_MAIN(TestEnterAsTab)
#include "tst_enterastab.moc"
