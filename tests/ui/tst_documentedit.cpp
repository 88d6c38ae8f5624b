#include "ui/documentedit.h"

#include <QApplication>
#include <QClipboard>
#include <QTest>

class TestDocumentEdit : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void typing_data();
    void typing();
};

void TestDocumentEdit::typing_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");

    QTest::newRow("numeric CNPJ") << "11222333000181"
                                  << "11222333000181";
    QTest::newRow("CPF") << "52998224725"
                         << "52998224725";
    QTest::newRow("alphanumeric CNPJ in lower case") << "12abc34501de35"
                                                     << "12ABC34501DE35";
    QTest::newRow("mixed case") << "12AbC34501dE35"
                                << "12ABC34501DE35";
    QTest::newRow("punctuation kept as typed") << "12.abc.345/01de-35"
                                               << "12.ABC.345/01DE-35";
}

void TestDocumentEdit::typing()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);

    ui::DocumentEdit edit;
    edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&edit));
    QTest::keyClicks(&edit, typed);
    QCOMPARE(edit.text(), shown);

    // Pasted text too.
    edit.clear();
    QApplication::clipboard()->setText(typed);
    edit.paste();
    QCOMPARE(edit.text(), shown);
}

QTEST_MAIN(TestDocumentEdit)
#include "tst_documentedit.moc"
