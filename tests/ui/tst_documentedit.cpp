/*
 * Tests how document numbers and postal codes are cleaned as they enter a QLineEdit:
 * ui::cleanAsTyped on a plain line edit, and the ui::DocumentEdit widget. typing sets the field's
 * max length to the clean width for each store::TypedCode kind, then checks a whole paste against
 * a fixed result and key-by-key typing against store::cleanTypedCode. cursorStaysInPlace checks
 * that a dropped character does not move the cursor.
 */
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
    void cursorStaysInPlace();
};

void TestDocumentEdit::typing_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");

    // The kinds travel through the data table as ints and are turned back into store::TypedCode
    // when the row runs.
    const int document = int(store::TypedCode::Document);
    const int cep = int(store::TypedCode::PostalCode);
    QTest::newRow("numeric CNPJ") << document << 14 << "11222333000181"
                                  << "11222333000181";
    QTest::newRow("CPF") << document << 14 << "52998224725"
                         << "52998224725";
    // For a document, letters are kept and upper-cased. For a postal code, the row with the letter
    // o shows that letters are dropped.
    QTest::newRow("alphanumeric CNPJ in lower case") << document << 14 << "12abc34501de35"
                                                     << "12ABC34501DE35";
    QTest::newRow("mixed case") << document << 14 << "12AbC34501dE35"
                                << "12ABC34501DE35";
    // Longer than the field as written, as long as the field once clean.
    QTest::newRow("CNPJ with punctuation") << document << 14 << "11.222.333/0001-81"
                                           << "11222333000181";
    QTest::newRow("CPF with punctuation") << document << 14 << "123.456.789-09"
                                          << "12345678909";
    QTest::newRow("alphanumeric CNPJ with punctuation") << document << 14 << "12.abc.345/01de-35"
                                                        << "12ABC34501DE35";
    QTest::newRow("blanks") << document << 14 << " 529 982 247-25 "
                                        << "52998224725";
    QTest::newRow("CEP with its dash") << cep << 8 << "90020-004"
                                       << "90020004";
    QTest::newRow("CEP with a dot") << cep << 8 << "90.020-004"
                                    << "90020004";
    QTest::newRow("letters never in a CEP") << cep << 8 << "9002o-004"
                                            << "9002004";
    // Too long even when clean: nothing of it goes in, rather than a number cut short.
    QTest::newRow("CEP too long") << cep << 8 << "900200041"
                                  << "";
}

void TestDocumentEdit::typing()
{
    QFETCH(int, kind);
    QFETCH(int, width);
    QFETCH(QString, typed);
    QFETCH(QString, shown);

    QLineEdit edit;
    // The width is the clean length, so the punctuated rows are longer than the max length. The
    // cleaning must therefore come before the length limit, or the paste would be cut short.
    edit.setMaxLength(width);
    ui::cleanAsTyped(&edit, store::TypedCode(kind));
    edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&edit));

    // Pasted whole.
    QApplication::clipboard()->setText(typed);
    // The paste arrives through the clipboard as one whole string, so it is cleaned and
    // length-checked at once.
    edit.paste();
    QCOMPARE(edit.text(), shown);

    // Typed a key at a time: a key that would pass the width is refused alone.
    edit.clear();
    // Typed one key at a time, each key is cleaned and only digits past the width are refused. For
    // example, "900200041" typed gives "90020004", while pasting it gives nothing.
    QTest::keyClicks(&edit, typed);
    const QString typedClean = store::cleanTypedCode(store::TypedCode(kind), typed);
    QCOMPARE(edit.text(), typedClean.left(width));
}

// A dash typed in the middle goes, and the next digit lands where the user typed it.
void TestDocumentEdit::cursorStaysInPlace()
{
    ui::DocumentEdit edit;
    edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&edit));
    // Thirteen digits are typed, one short of the fourteen-digit result.
    QTest::keyClicks(&edit, QStringLiteral("1122233300018"));
    // Position 8 falls between "11222333" and "00018".
    edit.setCursorPosition(8);
    // The slash is dropped, and the cursor must stay at 8 rather than move.
    QTest::keyClicks(&edit, QStringLiteral("/"));
    QCOMPARE(edit.cursorPosition(), 8);
    QTest::keyClick(&edit, Qt::Key_End);
    // The dash is dropped and the 1 is appended, giving 11222333000181 with the cursor at its end,
    // position 14.
    QTest::keyClicks(&edit, QStringLiteral("-1"));
    QCOMPARE(edit.text(), QStringLiteral("11222333000181"));
    QCOMPARE(edit.cursorPosition(), 14);
}

QTEST_MAIN(TestDocumentEdit)
#include "tst_documentedit.moc"
