/*
 * Table-driven tests for the text helpers: extracting digits, removing accents, cleaning text,
 * validating dates, splitting text and replacing slashes. Each helper has a _data slot that fills
 * named rows and a slot that fetches one row and compares the helper's result. ValidaData is also
 * checked against a scripted prompt service. Passing false shows nothing, while the default call
 * shows an error message for an invalid date.
 */
#include "services/texto.h"

#include "store/prompt.h"

#include <QTest>

using namespace services;

class TestTexto : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void soNumeros_data();
    void soNumeros();
    void removeAcentos_data();
    void removeAcentos();
    void limpaTexto_data();
    void limpaTexto();
    void validaData_data();
    void validaData();
    void separaTexto_data();
    void separaTexto();
    void dataComPontos_data();
    void dataComPontos();
};

// Keeps the digits and drops everything else: "123.456.789-09" becomes "12345678909".
void TestTexto::soNumeros_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("digits");
    QTest::newRow("formatted CNPJ") << "12.345.678/0001-95"
                                    << "12345678000195";
    QTest::newRow("formatted CPF") << "123.456.789-09"
                                   << "12345678909";
    QTest::newRow("no digits") << "abc -/."
                               << "";
    QTest::newRow("empty") << ""
                           << "";
    // Only ASCII digits: other scripts' digits are not document digits.
    QTest::newRow("other digits dropped") << u"1\u0662\uFF13 4"_qs << "14";
    // Superscript digits are dropped too, so "2² 3³" keeps only "23".
    QTest::newRow("superscripts dropped") << u"2\u00B2 3\u00B3"_qs << "23";
}

void TestTexto::soNumeros()
{
    QFETCH(QString, text);
    QFETCH(QString, digits);
    QCOMPARE(SoNumeros(text), digits);
}

void TestTexto::removeAcentos_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("plain");
    // Accented letters map through a fixed table, and the letters in the "letters outside the
    // table" row pass through unchanged.
    QTest::newRow("small letters")
        << u"àáâãä èéêë ìíîï òóôõö ùúûü ç"_qs << "aaaaa eeee iiii ooooo uuuu c";
    QTest::newRow("capitals") << u"ÀÁÂÃÄ ÈÉÊË ÌÍÎÏ ÒÓÔÕÖ ÙÚÛÜ Ç"_qs
                              << "AAAAA EEEE IIII OOOOO UUUU C";
    // ª becomes a and ° becomes o, while º in the next row is kept as it is.
    QTest::newRow("ordinal and degree") << u"1ª via a 30° C"_qs << "1a via a 30o C";
    QTest::newRow("masculine ordinal kept") << u"nº 5"_qs << u"nº 5"_qs;
    // Punctuation becomes a blank rather than being removed, so the text keeps its length.
    QTest::newRow("punctuation to blanks") << "a,b<c>d'e"
                                           << "a b c d e";
    // The end commas first become blanks and are then trimmed, which leaves "Sao Paulo".
    QTest::newRow("commas at both ends") << u",São Paulo,"_qs << "Sao Paulo";
    // Trimming removes blanks and control characters only at the ends; the next row shows that an
    // inner tab stays.
    QTest::newRow("blanks and controls at the ends") << "\t\r\n Rua A \x01\n"
                                                     << "Rua A";
    QTest::newRow("inner controls kept") << "a\tb"
                                         << "a\tb";
    QTest::newRow("letters outside the table") << u"ñåý Ñ"_qs << u"ñåý Ñ"_qs;
    QTest::newRow("empty") << ""
                           << "";
}

void TestTexto::removeAcentos()
{
    QFETCH(QString, text);
    QFETCH(QString, plain);
    QCOMPARE(RemoveAcentos(text), plain);
}

void TestTexto::limpaTexto_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("clean");
    QTest::newRow("e-mail unchanged") << "joao.silva-2@empresa.com.br"
                                      << "joao.silva-2@empresa.com.br";
    // The parentheses are removed, but the dash and the blank stay.
    QTest::newRow("phone") << "(51) 3333-4444"
                           << "51 3333-4444";
    // LimpaTexto removes the listed characters outright instead of turning them into blanks.
    QTest::newRow("every listed character") << u"a/(b)*#$&§~^´`º'c"_qs << "abc";
    // Both quotes are removed first, then the accent step turns the comma into a blank, which
    // leaves two blanks in "Jose  Acao".
    QTest::newRow("then the accents") << u"José, 'Ação'"_qs << "Jose  Acao";
    // Removing / and # leaves only blanks, and trimming then empties the text.
    QTest::newRow("nothing left but blanks") << " / # "
                                             << "";
}

void TestTexto::limpaTexto()
{
    QFETCH(QString, text);
    QFETCH(QString, clean);
    QCOMPARE(LimpaTexto(text), clean);
}

void TestTexto::validaData_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    // Only dd/mm/yyyy with ASCII digits and a real calendar date is accepted; year 0000 and every
    // other layout are refused.
    QTest::newRow("a day") << "31/12/2026" << true;
    QTest::newRow("leap day") << "29/02/2024" << true;
    QTest::newRow("no leap day") << "29/02/2023" << false;
    QTest::newRow("day 31 of a short month") << "31/04/2026" << false;
    QTest::newRow("day zero") << "00/01/2026" << false;
    QTest::newRow("month 13") << "01/13/2026" << false;
    QTest::newRow("year zero") << "01/01/0000" << false;
    QTest::newRow("empty mask") << "  /  /    " << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("one-digit day and month") << "1/2/2026" << false;
    QTest::newRow("two-digit year") << "01/02/26" << false;
    QTest::newRow("ISO form") << "2026-02-01" << false;
    QTest::newRow("month first") << "12/31/2026" << false;
    QTest::newRow("dots") << "01.02.2026" << false;
    QTest::newRow("trailing blank") << "01/02/2026 " << false;
    QTest::newRow("other digits") << u"01/02/\u0662\u0660\u0662\u0666"_qs << false;
    // A mask that is still partly empty is refused just like any other malformed text.
    QTest::newRow("incomplete mask") << "12/__/2024" << false;
}

void TestTexto::validaData()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    // Created before both calls so that it captures anything either call shows.
    prompt::ScriptedService prompts;
    QCOMPARE(ValidaData(text, false), valid);
    QVERIFY(prompts.messages().isEmpty());
    QCOMPARE(ValidaData(text), valid);
    // The error text is "Data Invalida:" followed directly by the checked text, with no blank
    // between them.
    QCOMPARE(prompts.texts(), valid ? QStringList() : QStringList{"Data Invalida:" + text});
    if (!valid)
        QCOMPARE(prompts.messages().constFirst().kind, prompt::Kind::Error);
}

void TestTexto::separaTexto_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("separator");
    QTest::addColumn<bool>("keepEmptyLast");
    QTest::addColumn<QStringList>("parts");
    // keepEmptyLast only decides whether an empty final part is kept; the "empty first and middle"
    // row shows that empty parts anywhere else always stay.
    QTest::newRow("empty last kept") << "1|2|"
                                     << "|" << true << QStringList{"1", "2", ""};
    QTest::newRow("empty last dropped") << "1|2|"
                                        << "|" << false << QStringList{"1", "2"};
    QTest::newRow("last part kept anyway") << "1|2"
                                           << "|" << false << QStringList{"1", "2"};
    QTest::newRow("empty first and middle") << "|a||b"
                                            << "|" << false << QStringList{"", "a", "", "b"};
    // Splitting on "--" gives "a-b", "c" and an empty last part, which is dropped.
    QTest::newRow("separator of several characters") << "a-b--c--"
                                                     << "--" << false << QStringList{"a-b", "c"};
    // Matches do not overlap: "aa" matches at the start, leaving "" and then "a".
    QTest::newRow("whole occurrences, left to right") << "aaa"
                                                      << "aa" << false << QStringList{"", "a"};
    QTest::newRow("no separator in the text") << "abc"
                                              << ";" << false << QStringList{"abc"};
    // An empty separator gives back the whole text as one part.
    QTest::newRow("empty separator") << "a|b"
                                     << "" << false << QStringList{"a|b"};
    // Empty text gives no parts, unless the empty last part is kept, which gives one empty part.
    QTest::newRow("empty text") << ""
                                << "|" << false << QStringList{};
    QTest::newRow("empty text kept") << ""
                                     << "|" << true << QStringList{""};
}

void TestTexto::separaTexto()
{
    QFETCH(QString, text);
    QFETCH(QString, separator);
    QFETCH(bool, keepEmptyLast);
    QFETCH(QStringList, parts);
    QCOMPARE(SeparaTexto(text, separator, keepEmptyLast), parts);
}

void TestTexto::dataComPontos_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("dotted");
    // Each slash is replaced with a dot, and the date is not checked.
    QTest::newRow("date") << "31/12/2026"
                          << "31.12.2026";
    QTest::newRow("every slash") << "/a//b/"
                                 << ".a..b.";
    QTest::newRow("empty") << ""
                           << "";
}

void TestTexto::dataComPontos()
{
    QFETCH(QString, text);
    QFETCH(QString, dotted);
    QCOMPARE(DataComPontos(text), dotted);
}

QTEST_GUILESS_MAIN(TestTexto)
#include "tst_texto.moc"
