#include "ui/dateedit.h"

#include <QTest>
#include <QVBoxLayout>

class TestDateEdit : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void typing_data();
    void typing();
    void setDate_data();
    void setDate();
};

void TestDateEdit::typing_data()
{
    QTest::addColumn<QDate>("initial");
    QTest::addColumn<QString>("keys"); // '>' skips a position, as the arrow key does
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QDate>("date"); // invalid: refused unless blank

    const QDate none;
    QTest::newRow("whole date") << none << "17052024" << "17/05/2024" << QDate(2024, 5, 17);
    QTest::newRow("leap day") << none << "29022024" << "29/02/2024" << QDate(2024, 2, 29);
    QTest::newRow("nothing typed") << none << "" << "__/__/____" << none;
    QTest::newRow("month missing") << none << "12>>2024" << "12/__/2024" << none;
    QTest::newRow("year cut short") << none << "120520" << "12/05/20__" << none;
    QTest::newRow("no such day") << none << "31022023" << "31/02/2023" << none;
    QTest::newRow("month 13") << none << "01132024" << "01/13/2024" << none;
    QTest::newRow("letters refused") << none << "ab17052024" << "17/05/2024" << QDate(2024, 5, 17);
    QTest::newRow("typed over a date")
        << QDate(2020, 1, 1) << "17052024" << "17/05/2024" << QDate(2024, 5, 17);
}

void TestDateEdit::typing()
{
    QFETCH(QDate, initial);
    QFETCH(QString, keys);
    QFETCH(QString, shown);
    QFETCH(QDate, date);

    QWidget form;
    auto *layout = new QVBoxLayout(&form);
    auto *before = new QLineEdit;
    layout->addWidget(before);
    auto *edit = new ui::DateEdit;
    layout->addWidget(edit);
    edit->setDate(initial);
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    before->setFocus();
    QTest::keyClick(before, Qt::Key_Tab); // entered as the user does
    QVERIFY(edit->hasFocus());
    for (const QChar key : keys) {
        if (key == u'>')
            QTest::keyClick(edit, Qt::Key_Right);
        else
            QTest::keyClick(edit, key.toLatin1());
    }
    QCOMPARE(edit->displayText(), shown);
    const bool blank = shown == QStringLiteral("__/__/____");
    QCOMPARE(edit->isBlank(), blank);
    QCOMPARE(edit->date(), date);
    const store::Result checked = edit->check();
    QCOMPARE(checked.ok(), blank || date.isValid());
    if (!checked)
        QCOMPARE(checked.message(), QStringLiteral("'%1' não é uma data válida").arg(shown));
}

void TestDateEdit::setDate_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("shown");

    QTest::newRow("date") << QDate(2024, 5, 1) << "01/05/2024";
    QTest::newRow("early year") << QDate(987, 12, 31) << "31/12/0987";
    QTest::newRow("invalid blanks") << QDate() << "__/__/____";
}

void TestDateEdit::setDate()
{
    QFETCH(QDate, date);
    QFETCH(QString, shown);

    ui::DateEdit edit;
    edit.setDate(QDate(2020, 1, 2)); // something to replace
    edit.setDate(date);
    QCOMPARE(edit.displayText(), shown);
    QCOMPARE(edit.date(), date);
    QCOMPARE(edit.isBlank(), !date.isValid());
    QVERIFY(edit.check());
}

QTEST_MAIN(TestDateEdit)
#include "tst_dateedit.moc"
