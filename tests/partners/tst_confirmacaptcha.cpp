/*
 * Drives the captcha confirmation dialog through its widgets with Qt Test: its labels, which typed
 * answers it accepts, how Enter moves focus, the ways of cancelling, and drawing a new code. Each
 * test builds a Dialog helper that scripts the random draws, so the code the dialog shows is known
 * in advance. A ScriptedService collects the prompt texts and kinds that the tests compare. The
 * dialog releases itself once closed, and the tests watch for that through a QPointer that becomes
 * null.
 */
#include "common/caption.h"
#include "common/noprompts.h"
#include "common/scriptedrandom.h"
#include "partners/registry/confirmacaptcha.h"
#include "store/prompt.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <functional>

using namespace partners;

namespace {

// Scripted draws pick letters by position in this string, so each wanted letter is queued as its
// index here.
const QString alphabet =
    QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz1234567890");
// The only message expected when an answer is refused, shown as an error.
const QString refused =
    QStringLiteral("O codigo informado não confere com o código exibido na imagem!");

// A dialog on screen whose codes are drawn from the given ones, in turn.
struct Dialog
{
    // Builds, shows and activates the dialog, with its draws fed from a queue built from the given
    // codes.
    explicit Dialog(const QStringList &codes)
    {
        // Each code is turned into letter indices, with alphabet.size() (62) as the range of every
        // draw; for "Wm3kZ", 'W' is queued as 22.
        for (const QString &code : codes) {
            QList<int> letters;
            for (const QChar c : code)
                letters.append(int(alphabet.indexOf(c)));
            random.queue(int(alphabet.size()), letters);
        }
        dialog = new TfoConfirmaCaptcha;
        // std::ref hands over a reference, so the dialog draws from this member and consumes its
        // queue. The destructor body deletes the dialog before members are destroyed, so random
        // outlives it.
        dialog->setSorteio(std::ref(random));
        dialog->show();
        // Without an active window, focus changes and key events sent to child widgets may not
        // land where the tests expect.
        QApplication::setActiveWindow(dialog);
    }
    // When the dialog has already released itself, data() is null and the delete does nothing.
    ~Dialog() { delete dialog.data(); }
    TfoConfirmaCaptcha *operator->() const { return dialog; }

    testing::ScriptedRandom random;
    // A guarded pointer, so tests can see the dialog's own release as this turning null.
    QPointer<TfoConfirmaCaptcha> dialog;
};

} // namespace

class TestConfirmaCaptcha : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void showing();
    void answer_data();
    void answer();
    void enterMovesToContinue();
    void cancel();
    void newCode();
};

// Every showing draws a code into the picture and starts with an empty answer.
void TestConfirmaCaptcha::showing()
{
    prompt::ScriptedService prompts;
    Dialog d({QStringLiteral("Wm3kZ")});
    QCOMPARE(d->windowTitle(), QStringLiteral("Norvak - Confirmação:"));
    QCOMPARE(d->lconfirmaAcao->text(), QStringLiteral("Confirma ação?"));
    QCOMPARE(testing::shownCaption(d->BotaoConfirma), QStringLiteral("CONTINUAR"));
    QCOMPARE(testing::shownCaption(d->BotaoCancelar), QStringLiteral("Cancelar"));
    QCOMPARE(d->JvXPButton1->toolTip(), QStringLiteral("Clique para exibir novo código"));
    const QString instruction =
        QStringLiteral("Informe abaixo os caracteres e clique em CONFIRMAR para prosseguir:");
    const QList<QLabel *> labels = d->findChildren<QLabel *>();
    QVERIFY(std::any_of(labels.begin(), labels.end(),
                        [&](const QLabel *l) { return l->text() == instruction; }));
    QCOMPARE(d->codigo(), QStringLiteral("Wm3kZ"));
    // The picture must fill the label exactly, not just exist.
    QCOMPARE(d->Image1->pixmap().size(), d->Image1->size());
    QVERIFY(d->Edit1->text().isEmpty());
    QVERIFY(!d->confirmado());
    VERIFY_NO_MESSAGES(prompts);
}

void TestConfirmaCaptcha::answer_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accepted");
    // The code drawn is always "Wm3kZ"; the rows probe the exact length of four, letter case, and
    // the position of each character.
    QTest::newRow("as shown") << "Wm3k" << true;
    QTest::newRow("lower case") << "wm3k" << true;
    QTest::newRow("upper case") << "WM3K" << true;
    QTest::newRow("five characters, first four right") << "Wm3kZ" << false;
    QTest::newRow("three characters") << "Wm3" << false;
    QTest::newRow("one character wrong") << "Wm3x" << false;
    QTest::newRow("the fifth in place of the fourth") << "Wm3Z" << false;
    QTest::newRow("empty") << "" << false;
}

// "CONTINUAR" takes the first four characters in any letter case; anything else is refused
// with the message, and the dialog stays with the answer typed.
void TestConfirmaCaptcha::answer()
{
    QFETCH(QString, typed);
    QFETCH(bool, accepted);
    prompt::ScriptedService prompts;
    Dialog d({QStringLiteral("Wm3kZ")});
    // The spy is attached before any input, so it counts every acceptance the click may cause.
    QSignalSpy accepts(d.dialog.data(), &QDialog::accepted);
    QTest::keyClicks(d->Edit1, typed);
    QTest::mouseClick(d->BotaoConfirma, Qt::LeftButton);
    QCOMPARE(d->confirmado(), accepted);
    if (accepted) {
        VERIFY_NO_MESSAGES(prompts);
        QCOMPARE(accepts.size(), 1);
        QVERIFY(!d->isVisible());
        // The release happens only after the event loop runs, so this waits instead of checking
        // once.
        QTRY_VERIFY(!d.dialog); // released when closed
    } else {
        QCOMPARE(prompts.texts(), QStringList(refused));
        QCOMPARE(prompts.messages().first().kind, prompt::Kind::Error);
        QVERIFY(d->isVisible());
        // A refused answer is left in place for the user to correct.
        QCOMPARE(d->Edit1->text(), typed);
        QCOMPARE(accepts.size(), 0);
    }
}

// Enter in the answer moves to "CONTINUAR" without pressing it; Enter there presses it.
void TestConfirmaCaptcha::enterMovesToContinue()
{
    prompt::ScriptedService prompts;
    Dialog d({QStringLiteral("Wm3kZ")});
    // Focus and key clicks are unreliable until the window manager reports the dialog active.
    QVERIFY(QTest::qWaitForWindowActive(d.dialog));
    d->Edit1->setFocus();
    QTest::keyClicks(d->Edit1, QStringLiteral("wm3"));
    QTest::keyClick(d->Edit1, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), d->BotaoConfirma);
    VERIFY_NO_MESSAGES(prompts);
    QVERIFY(d->isVisible());
    QTest::keyClick(d->BotaoConfirma, Qt::Key_Return);
    QCOMPARE(prompts.texts(), QStringList(refused));
    QVERIFY(!d->confirmado());

    prompts.clear();
    d->Edit1->setFocus();
    // This appends to the "wm3" still in the edit, giving "wm3K", which matches the first four
    // characters of "Wm3kZ" once case is ignored.
    QTest::keyClicks(d->Edit1, QStringLiteral("K"));
    // Keypad Enter is checked alongside Return, which was used in the first half.
    QTest::keyClick(d->Edit1, Qt::Key_Enter);
    QTest::keyClick(d->BotaoConfirma, Qt::Key_Enter);
    VERIFY_NO_MESSAGES(prompts);
    QVERIFY(d->confirmado());
}

// "Cancelar", Escape and the window's box all close without confirming.
void TestConfirmaCaptcha::cancel()
{
    prompt::ScriptedService prompts;
    const std::function<void(TfoConfirmaCaptcha *)> ways[] = {
        [](TfoConfirmaCaptcha *d) { QTest::mouseClick(d->BotaoCancelar, Qt::LeftButton); },
        [](TfoConfirmaCaptcha *d) { QTest::keyClick(d, Qt::Key_Escape); },
        [](TfoConfirmaCaptcha *d) { d->close(); },
    };
    // Each way gets a fresh dialog, because closing releases the previous one.
    for (const auto &close : ways) {
        Dialog d({QStringLiteral("Wm3kZ")});
        QSignalSpy rejects(d.dialog.data(), &QDialog::rejected);
        // The right answer is typed first, to show that closing does not confirm even a correct
        // answer.
        QTest::keyClicks(d->Edit1, QStringLiteral("Wm3k"));
        close(d.dialog);
        QCOMPARE(rejects.size(), 1);
        QVERIFY(!d->confirmado());
        QTRY_VERIFY(!d.dialog);
    }
    VERIFY_NO_MESSAGES(prompts);
}

// The button draws a new code; only the new one is accepted.
void TestConfirmaCaptcha::newCode()
{
    prompt::ScriptedService prompts;
    // The second code is consumed only by the "new code" button.
    Dialog d({QStringLiteral("Wm3kZ"), QStringLiteral("abcde")});
    const QImage before = d->Image1->pixmap().toImage();
    QTest::mouseClick(d->JvXPButton1, Qt::LeftButton);
    QCOMPARE(d->codigo(), QStringLiteral("abcde"));
    QVERIFY(d->Image1->pixmap().toImage() != before);
    QTest::keyClicks(d->Edit1, QStringLiteral("Wm3k"));
    QTest::mouseClick(d->BotaoConfirma, Qt::LeftButton);
    QCOMPARE(prompts.texts(), QStringList(refused));
    // setText replaces the refused "Wm3k", which stays in the edit; key clicks would append to it.
    // "ABCD" matches "abcd" ignoring case.
    d->Edit1->setText(QStringLiteral("ABCD"));
    QTest::mouseClick(d->BotaoConfirma, Qt::LeftButton);
    QVERIFY(d->confirmado());
}

QTEST_MAIN(TestConfirmaCaptcha)
#include "tst_confirmacaptcha.moc"
