/*
 * Exercises ui::DateEdit, a masked date field whose text reads dd/MM/yyyy with an underscore in
 * each empty position, through data-driven Qt Test slots. Most tests build a small window, bring
 * focus to the field the way a user would, drive it with keys or its calendar action, and then
 * compare displayText(), date(), isBlank() and check(). check() returns a store::Result whose ok()
 * accepts a blank field or a real date, and whose message() names the shown text otherwise. The
 * calendar test reaches the popup's day grid through its QTableView child, and the width test
 * compares two helpers from common/dateroom.h.
 */
#include "common/dateroom.h"
#include "ui/dateedit.h"

#include <QAction>
#include <QCalendarWidget>
#include <QTableView>
#include <QSignalSpy>
#include <QTest>
#include <QHBoxLayout>
#include <QVBoxLayout>

class TestDateEdit : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void typing_data();
    void typing();
    void setDate_data();
    void setDate();
    void typingAfterARefusal_data();
    void typingAfterARefusal();
    void calendar_data();
    void calendar();
    void wideEnoughForADate_data();
    void wideEnoughForADate();
};

void TestDateEdit::typing_data()
{
    QTest::addColumn<QDate>("initial");
    QTest::addColumn<QString>("keys"); // '>' skips a position, as the arrow key does
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QDate>("date"); // invalid: refused unless blank

    // A default QDate is invalid, so rows built on it start with a blank field and, as an expected
    // result, mean no date.
    const QDate none;
    QTest::newRow("whole date") << none << "17052024" << "17/05/2024" << QDate(2024, 5, 17);
    QTest::newRow("leap day") << none << "29022024" << "29/02/2024" << QDate(2024, 2, 29);
    QTest::newRow("nothing typed") << none << "" << "__/__/____" << none;
    QTest::newRow("month missing") << none << "12>>2024" << "12/__/2024" << none;
    QTest::newRow("year cut short") << none << "120520" << "12/05/20__" << none;
    // Every position is filled, but February 2023 has only 28 days, so date() stays invalid and
    // check() refuses the text.
    QTest::newRow("no such day") << none << "31022023" << "31/02/2023" << none;
    QTest::newRow("month 13") << none << "01132024" << "01/13/2024" << none;
    // The mask refuses the letters, so only the digits land and the result matches the "whole
    // date" row.
    QTest::newRow("letters refused") << none << "ab17052024" << "17/05/2024" << QDate(2024, 5, 17);
    // The field starts on 01/01/2020, and the typed digits must overwrite every position of it.
    QTest::newRow("typed over a date")
        << QDate(2020, 1, 1) << "17052024" << "17/05/2024" << QDate(2024, 5, 17);
}

void TestDateEdit::typing()
{
    QFETCH(QDate, initial);
    QFETCH(QString, keys);
    QFETCH(QString, shown);
    QFETCH(QDate, date);

    // A line edit comes first so the field gets its focus through a Tab from a neighbour, the path
    // a user takes.
    QWidget form;
    auto *layout = new QVBoxLayout(&form);
    auto *before = new QLineEdit;
    layout->addWidget(before);
    auto *edit = new ui::DateEdit;
    layout->addWidget(edit);
    edit->setDate(initial);
    form.show();
    // Focus and key clicks need an active window, so the test waits for one before any key is
    // sent.
    QVERIFY(QTest::qWaitForWindowActive(&form));
    before->setFocus();
    QTest::keyClick(before, Qt::Key_Tab); // entered as the user does
    QVERIFY(edit->hasFocus());
    // Each character is one key: '>' becomes the right arrow to leave a position empty, and any
    // other character is sent as its Latin-1 key.
    for (const QChar key : keys) {
        if (key == u'>')
            QTest::keyClick(edit, Qt::Key_Right);
        else
            QTest::keyClick(edit, key.toLatin1());
    }
    QCOMPARE(edit->displayText(), shown);
    // Blankness is judged from the mask text itself, where every position still shows an
    // underscore.
    const bool blank = shown == QStringLiteral("__/__/____");
    QCOMPARE(edit->isBlank(), blank);
    QCOMPARE(edit->date(), date);
    const store::Result checked = edit->check();
    // For example, "12/__/2024" is neither blank nor a date, so check() fails and its message
    // quotes that text.
    QCOMPARE(checked.ok(), blank || date.isValid());
    if (!checked)
        QCOMPARE(checked.message(), QStringLiteral("'%1' não é uma data válida").arg(shown));
}

void TestDateEdit::setDate_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("shown");

    QTest::newRow("date") << QDate(2024, 5, 1) << "01/05/2024";
    // A three-digit year is padded to four places, so 987 shows as 0987.
    QTest::newRow("early year") << QDate(987, 12, 31) << "31/12/0987";
    QTest::newRow("invalid blanks") << QDate() << "__/__/____";
}

void TestDateEdit::setDate()
{
    QFETCH(QDate, date);
    QFETCH(QString, shown);

    ui::DateEdit edit;
    // A real date is set first, so the "invalid blanks" row proves that setDate(QDate()) clears a
    // shown date and does not just leave a new field empty.
    edit.setDate(QDate(2020, 1, 2)); // something to replace
    edit.setDate(date);
    QCOMPARE(edit.displayText(), shown);
    QCOMPARE(edit.date(), date);
    QCOMPARE(edit.isBlank(), !date.isValid());
    // Every row here is either a real date or blank, so check() passes for all of them.
    QVERIFY(edit.check());
}

void TestDateEdit::typingAfterARefusal_data()
{
    QTest::addColumn<int>("reason"); // how the field gets the focus back after the message
    QTest::newRow("window active again") << int(Qt::ActiveWindowFocusReason);
    QTest::newRow("focus given back") << int(Qt::OtherFocusReason);
    QTest::newRow("clicked") << int(Qt::MouseFocusReason);
}

void TestDateEdit::typingAfterARefusal()
{
    QFETCH(int, reason);

    QWidget form;
    auto *layout = new QVBoxLayout(&form);
    auto *edit = new ui::DateEdit;
    layout->addWidget(edit);
    auto *next = new QLineEdit;
    layout->addWidget(next);
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    edit->setFocus(Qt::TabFocusReason);
    // "31022030" fills the mask with 31 February, which check() refuses.
    QTest::keyClicks(edit, "31022030");
    QCOMPARE(edit->check().message(), QStringLiteral("'31/02/2030' não é uma data válida"));
    // The message box took the focus away; the field gets it back with the cursor where the
    // typing ended.
    next->setFocus();
    // The cursor is left at the end with nothing selected. The new digits must still replace the
    // whole date, so for each focus reason the field has to bring typing back to its start.
    edit->setCursorPosition(edit->displayText().size());
    edit->deselect();
    edit->setFocus(Qt::FocusReason(reason));
    QTest::keyClicks(edit, "28022030");
    QCOMPARE(edit->displayText(), QStringLiteral("28/02/2030"));
    QCOMPARE(edit->date(), QDate(2030, 2, 28));
}

void TestDateEdit::calendar_data()
{
    QTest::addColumn<QDate>("initial");
    QTest::addColumn<QDate>("proposed"); // the calendar opens on it

    QTest::newRow("typed date") << QDate(2024, 5, 17) << QDate(2024, 5, 17);
    // With a blank field the calendar proposes today, so the expected date is taken from the clock
    // when the row runs.
    QTest::newRow("blank: today") << QDate() << QDate::currentDate();
}

void TestDateEdit::calendar()
{
    QFETCH(QDate, initial);
    QFETCH(QDate, proposed);

    QWidget form;
    auto *layout = new QVBoxLayout(&form);
    auto *edit = new ui::DateEdit;
    layout->addWidget(edit);
    edit->setDate(initial);
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    // A calendar choice must arrive as a text change, the same signal that typing sends.
    QSignalSpy typed(edit, &QLineEdit::textChanged);

    // Read-only (a record browsed): the button does nothing.
    edit->setReadOnly(true);
    // Read-only turns the action off, and triggering a disabled QAction does nothing, so no
    // calendar appears.
    QVERIFY(!edit->calendarAction()->isEnabled());
    edit->calendarAction()->trigger();
    QVERIFY(!edit->calendar());
    edit->setReadOnly(false);
    QVERIFY(edit->calendarAction()->isEnabled());

    edit->calendarAction()->trigger();
    QCalendarWidget *calendar = edit->calendar();
    QVERIFY(calendar);
    QCOMPARE(calendar->selectedDate(), proposed);
    QCOMPARE(calendar->locale().language(), QLocale::Portuguese);
    // The user moves a week on and presses Enter in the calendar.
    auto *days = calendar->findChild<QTableView *>();
    // Keys go to the calendar's day grid, a QTableView child of QCalendarWidget, where Down moves
    // one week.
    QVERIFY(days);
    // For example, 17/05/2024 moves to 24/05/2024, and Return accepts that day and closes the
    // popup.
    QTest::keyClick(days, Qt::Key_Down);
    QTest::keyClick(days, Qt::Key_Return);
    // The popup may close only once the event loop runs, so the check is retried until it does.
    QTRY_VERIFY(!edit->calendar());
    QCOMPARE(edit->date(), proposed.addDays(7));
    QVERIFY(typed.count() > 0); // as if typed: a bound field takes it when left

    // From the keyboard too.
    edit->setFocus();
    // Alt+Down opens the calendar from the field itself.
    QTest::keyClick(edit, Qt::Key_Down, Qt::AltModifier);
    QVERIFY(edit->calendar());
    // Escape closes the calendar without a choice, so the date stays at the one picked a week on.
    QTest::keyClick(edit->calendar()->findChild<QTableView *>(), Qt::Key_Escape);
    QTRY_VERIFY(!edit->calendar());
    QCOMPARE(edit->date(), proposed.addDays(7));
}

void TestDateEdit::wideEnoughForADate_data()
{
    QTest::addColumn<int>("fixedChars"); // width a screen fixed in average characters; 0: none
    QTest::addColumn<int>("pointSize");  // 0: the default font

    QTest::newRow("as it comes") << 0 << 0;
    QTest::newRow("fixed to thirteen characters") << 13 << 0;
    QTest::newRow("fixed to eight characters") << 8 << 0;
    QTest::newRow("large font") << 0 << 20;
    QTest::newRow("large font, fixed width") << 13 << 20;
}

void TestDateEdit::wideEnoughForADate()
{
    QFETCH(int, fixedChars);
    QFETCH(int, pointSize);

    QWidget form;
    auto *layout = new QHBoxLayout(&form);
    auto *edit = new ui::DateEdit;
    layout->addWidget(edit);
    layout->addStretch();
    if (pointSize) {
        QFont font = form.font();
        font.setPointSize(pointSize);
        form.setFont(font);
    }
    // The fixed width is the average character width times the count, plus 8 pixels. For example,
    // 7 pixels times 13 characters gives 91, plus 8 makes 99.
    if (fixedChars)
        edit->setFixedWidth(edit->fontMetrics().averageCharWidth() * fixedChars + 8);
    edit->setDate(QDate(2026, 12, 28));
    form.show();
    // Only layout and painting matter here, so an exposed window is enough and it need not be
    // active.
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // On failure the message prints the room the field has and the room the date text needs.
    QVERIFY2(testing::dateTextRoom(edit) >= testing::dateTextNeeded(edit),
             qPrintable(QStringLiteral("%1 < %2").arg(testing::dateTextRoom(edit))
                            .arg(testing::dateTextNeeded(edit))));
}

QTEST_MAIN(TestDateEdit)
#include "tst_dateedit.moc"
