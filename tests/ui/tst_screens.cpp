/*
 * Tests ui::showScreen and the editing guard of ui::Screen. Registry is a plain widget that counts
 * constructions and destructions in static counters, which init resets before each test. The tests
 * use those counts to show that showScreen builds a screen only when the QPointer is null, reuses
 * or restores a live one, and lets a closed one be deleted. processDeletions flushes deferred
 * deletes so that a deletion is observable without an event loop. EditingScreen hands guardEditing
 * three callbacks that count calls, and closingWhileEditing drives it with close() or Esc while a
 * scripted prompt service answers the question.
 */
#include "store/prompt.h"
#include "ui/screen.h"
#include "ui/screens.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

namespace {

// The counters are static so they survive the widget's deletion. created counts every
// construction, including one made by a test itself, so comparing it tells whether showScreen
// built a new widget or reused one.
class Registry : public QWidget
{
public:
    // The default caption applies when showScreen is called without a title.
    // createdOnceAndReleasedOnClose passes "De novo" and expects it as the window title.
    explicit Registry(const QString &caption = QStringLiteral("Cadastro de Marcas"))
    {
        setWindowTitle(caption);
        ++created;
    }
    ~Registry() override { ++destroyed; }

    static inline int created = 0;
    static inline int destroyed = 0;
};

// Closing a WA_DeleteOnClose window only posts a deferred delete. Sending the posted
// DeferredDelete events runs it now, so the destructor counts and QPointers turn null at once.
void processDeletions()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A screen that edits one record: what its save and cancel buttons would do, recorded.
class EditingScreen : public ui::Screen
{
public:
    EditingScreen() : ui::Screen(QStringLiteral("foEdita"), QStringLiteral("Edição"))
    {
        // The three callbacks tell whether there are unsaved changes, save and report success, and
        // discard. A failed save leaves editing true, so the screen still counts as being edited.
        guardEditing({[this] { return editing; },
                      [this] {
                          ++saves;
                          editing = !saveSucceeds;
                          return saveSucceeds;
                      },
                      [this] {
                          ++discards;
                          editing = false;
                      }});
    }
    // Each data row sets these before show(). saves and discards count how many times the guard
    // called the save and discard callbacks.
    bool editing = true;
    bool saveSucceeds = true;
    int saves = 0;
    int discards = 0;
};

} // namespace

class TestScreens : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs before every test function, so each test's counts reflect only its own showScreen
    // calls.
    void init()
    {
        Registry::created = 0;
        Registry::destroyed = 0;
    }
    void createdOnceAndReleasedOnClose();
    void broughtForward();
    void reopenedInTheTurnItWasClosed();
    void createdBeforehand();
    void closingWhileEditing_data();
    void closingWhileEditing();
};

// A second showScreen call on a live pointer must return the same widget and build nothing. After
// close and the flushed deletion the pointer is null, so the next call constructs a fresh
// top-level, non-modal window.
void TestScreens::createdOnceAndReleasedOnClose()
{
    QPointer<Registry> foCadMarca;
    Registry *first = ui::showScreen(foCadMarca);
    QVERIFY(first);
    QCOMPARE(foCadMarca.data(), first);
    QVERIFY(first->isVisible());
    QVERIFY(first->isWindow());
    QVERIFY(!first->parent());
    QVERIFY(!first->isModal());
    QVERIFY(first->testAttribute(Qt::WA_DeleteOnClose));

    QCOMPARE(ui::showScreen(foCadMarca), first);
    QCOMPARE(Registry::created, 1);

    QVERIFY(first->close());
    processDeletions();
    QCOMPARE(Registry::destroyed, 1);
    QVERIFY(foCadMarca.isNull());

    Registry *second = ui::showScreen(foCadMarca, QStringLiteral("De novo"));
    QCOMPARE(Registry::created, 2);
    QCOMPARE(second->windowTitle(), QStringLiteral("De novo"));
    QVERIFY(second->isVisible());
    // Nothing closes the reopened screen, so it is deleted directly; the QPointer nulls itself.
    delete second;
}

// Relies on the window system granting activation. Calling showScreen on a minimized existing
// screen must restore and activate it, and must not create a third Registry.
void TestScreens::broughtForward()
{
    QPointer<Registry> foCadMarca;
    QPointer<Registry> foCadPredio;
    ui::showScreen(foCadMarca);
    QVERIFY(QTest::qWaitForWindowActive(foCadMarca));
    ui::showScreen(foCadPredio);
    QVERIFY(QTest::qWaitForWindowActive(foCadPredio));

    foCadMarca->showMinimized();
    ui::showScreen(foCadMarca);
    QVERIFY(QTest::qWaitForWindowActive(foCadMarca));
    QVERIFY(!foCadMarca->isMinimized());
    QCOMPARE(QApplication::activeWindow(), foCadMarca.data());
    QCOMPARE(Registry::created, 2);
    delete foCadMarca;
    delete foCadPredio;
}

void TestScreens::reopenedInTheTurnItWasClosed()
{
    // Closing only schedules the deletion; a choice before it happens must not show the
    // window that is about to go.
    QPointer<Registry> foCadMarca;
    Registry *first = ui::showScreen(foCadMarca);
    QPointer<Registry> old = first;
    QVERIFY(first->close());
    // The pointer still holds the closing widget here, because its deletion is only posted. The
    // test expects a new widget: created reaches 2 and the pointer ends on second.
    Registry *second = ui::showScreen(foCadMarca);
    processDeletions();
    QVERIFY(old.isNull());
    QVERIFY(foCadMarca);
    QCOMPARE(foCadMarca.data(), second);
    QVERIFY(second->isVisible());
    QCOMPARE(Registry::created, 2);
    delete second;
}

void TestScreens::createdBeforehand()
{
    // A screen the application creates at start-up is shown as it is, then released on close.
    QPointer<Registry> foCadTipo = new Registry(QStringLiteral("Cadastro de Tipos"));
    QVERIFY(!foCadTipo->isVisible());
    // A hidden widget the pointer already holds is shown and returned as it is, and created stays
    // at 1.
    QCOMPARE(ui::showScreen(foCadTipo), foCadTipo.data());
    QVERIFY(foCadTipo->isVisible());
    QCOMPARE(Registry::created, 1);
    QVERIFY(foCadTipo->close());
    processDeletions();
    QVERIFY(foCadTipo.isNull());
}

// Columns: the editing state before closing, the scripted answer (0 means none queued), whether
// save succeeds, whether the screen should end closed, the expected save and discard counts, and
// whether Esc closes instead of close().
void TestScreens::closingWhileEditing_data()
{
    QTest::addColumn<bool>("editing");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("saveSucceeds");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<int>("saves");
    QTest::addColumn<int>("discards");
    QTest::addColumn<bool>("byEscape");

    QTest::newRow("nothing being edited: no question")
        << false << 0 << true << true << 0 << 0 << false;
    QTest::newRow("Sim saves and closes")
        << true << int(prompt::Yes) << true << true << 1 << 0 << false;
    // With a refused save, the save callback counts 1 save, leaves editing true and returns false.
    // close() therefore returns false and the screen stays visible.
    QTest::newRow("Sim with a refused save stays open")
        << true << int(prompt::Yes) << false << false << 1 << 0 << false;
    QTest::newRow("Não discards and closes")
        << true << int(prompt::No) << true << true << 0 << 1 << false;
    QTest::newRow("Cancelar stays open with the typing")
        << true << int(prompt::Cancel) << true << false << 0 << 0 << false;
    // Esc is the close box of the keyboard.
    QTest::newRow("Esc, nothing being edited: closes")
        << false << 0 << true << true << 0 << 0 << true;
    QTest::newRow("Esc while editing asks; Cancelar stays")
        << true << int(prompt::Cancel) << true << false << 0 << 0 << true;
    QTest::newRow("Esc while editing asks; Sim saves")
        << true << int(prompt::Yes) << true << true << 1 << 0 << true;
}

void TestScreens::closingWhileEditing()
{
    QFETCH(bool, editing);
    QFETCH(int, answer);
    QFETCH(bool, saveSucceeds);
    QFETCH(bool, closed);
    QFETCH(int, saves);
    QFETCH(int, discards);
    QFETCH(bool, byEscape);

    prompt::ScriptedService prompts;
    // A zero answer queues nothing. The rows with zero are the ones where nothing is being edited,
    // and they also check that no question was asked.
    if (answer)
        prompts.answer(prompt::Button(answer));
    // Created on the heap and watched by a QPointer because a successful close deletes it. The
    // final delete then gets a null pointer and deletes nothing.
    QPointer<EditingScreen> screen = new EditingScreen;
    screen->editing = editing;
    screen->saveSucceeds = saveSucceeds;
    auto *field = new QLineEdit(screen);
    // The screen must be shown so that isVisible reflects whether the close was accepted.
    screen->show();
    if (byEscape) {
        // From a field being typed in: the field has no use for Esc and passes it on.
        field->setFocus();
        QTest::keyClick(field, Qt::Key_Escape);
    } else {
        QCOMPARE(screen->close(), closed);
    }
    // A question is expected exactly when something is being edited, whatever the answer: one
    // confirmation offering Yes, No and Cancel.
    if (editing) {
        QCOMPARE(prompts.texts(), QStringList{"Deseja gravar as alterações?"});
        const prompt::Message &question = prompts.messages().first();
        QCOMPARE(question.kind, prompt::Kind::Confirmation);
        QCOMPARE(question.buttons, int(prompt::Yes | prompt::No | prompt::Cancel));
    } else {
        QVERIFY(prompts.texts().isEmpty());
    }
    QCOMPARE(screen->saves, saves);
    QCOMPARE(screen->discards, discards);
    QCOMPARE(screen->isVisible(), !closed);
    // The screen is deleted only when it was really closed, so after flushing, the pointer is null
    // exactly in the closed rows.
    processDeletions();
    QCOMPARE(screen.isNull(), closed);
    delete screen.data();
}

QTEST_MAIN(TestScreens)
#include "tst_screens.moc"
