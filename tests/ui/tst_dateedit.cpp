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
    QTest::addColumn<bool>("blank");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("message"); // empty: accepted

    QTest::newRow("whole date") << QDate() << "17052024" << "17/05/2024" << false << QDate(2024, 5, 17)
                                << "";
    QTest::newRow("leap day") << QDate() << "29022024" << "29/02/2024" << false << QDate(2024, 2, 29) << "";
    QTest::newRow("nothing typed") << QDate() << "" << "__/__/____" << true << QDate() << "";
    QTest::newRow("month missing")
        << QDate() << "12>>2024" << "12/__/2024" << false << QDate()
        << "'12/__/2024' não é uma data válida";
    QTest::newRow("year cut short")
        << QDate() << "120520" << "12/05/20__" << false << QDate() << "'12/05/20__' não é uma data válida";
    QTest::newRow("no such day")
        << QDate() << "31022023" << "31/02/2023" << false << QDate() << "'31/02/2023' não é uma data válida";
    QTest::newRow("month 13")
        << QDate() << "01132024" << "01/13/2024" << false << QDate() << "'01/13/2024' não é uma data válida";
    QTest::newRow("letters refused") << QDate() << "ab17052024" << "17/05/2024" << false
                                     << QDate(2024, 5, 17) << "";
    QTest::newRow("typed over a date") << QDate(2020, 1, 1) << "17052024" << "17/05/2024"
                                       << false << QDate(2024, 5, 17) << "";
}

void TestDateEdit::typing()
{
    QFETCH(QDate, initial);
    QFETCH(QString, keys);
    QFETCH(QString, shown);
    QFETCH(bool, blank);
    QFETCH(QDate, date);
    QFETCH(QString, message);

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
    QCOMPARE(edit->isBlank(), blank);
    QCOMPARE(edit->date(), date);
    const store::Result checked = edit->check();
    QCOMPARE(checked.ok(), message.isEmpty());
    QCOMPARE(checked.message(), message);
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
