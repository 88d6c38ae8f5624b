/*
 * Table-driven tests for the document and text helpers. They cover CNPJ and CPF check-digit
 * validation, and VerificaDocumento, which cleans a typed number and picks one of those two
 * checks. They also cover removal of a character, a 1-based substring search and the punctuation
 * mask for stored numbers. Each validation row runs twice under a scripted prompt service: first
 * with messages off, where nothing may be recorded, then with messages on, where the recorded
 * texts must match the row. An empty expected message means the input is rejected without any
 * message even when messages are on.
 */
#include "services/digito.h"
#include "store/prompt.h"

#include <QTest>

using namespace services;

namespace {

// The title every validation message must carry.
const QString atencao = QStringLiteral("Atenção");

} // namespace

class TestDigito : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void validaCnpj_data();
    void validaCnpj();
    void validaCpf_data();
    void validaCpf();
    void verificaDocumento_data();
    void verificaDocumento();
    void removeCaractere_data();
    void removeCaractere();
    void localizaTexto_data();
    void localizaTexto();
    void formataCgc_data();
    void formataCgc();
};

// Shared columns of the two checks: the text, whether it passes, and the message shown with
// the message flag set (empty: none).
static void checkColumns()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("message");
}

void TestDigito::validaCnpj_data()
{
    checkColumns();
    // Every row with no message has fewer than twelve characters, or a character other than an
    // ASCII digit or capital letter among its first twelve. Each failing row with a message has
    // neither, and fails on its check digits or its length.
    const QString invalid = QStringLiteral("C.G.C. Invalido");
    QTest::newRow("valid") << "11222333000181" << true << QString();
    QTest::newRow("valid, both check digits zero") << "19100000000000" << true << QString();
    QTest::newRow("valid, second check digit zero") << "60401133000100" << true << QString();
    // Repeated digits are not refused as such. Fourteen zeros and the nines with matching check
    // digits pass, while fourteen ones fail only because their check digits do not hold.
    QTest::newRow("fourteen zeros") << "00000000000000" << true << QString();
    QTest::newRow("repeated nines with their digits") << "99999999999962" << true << QString();
    QTest::newRow("first check digit wrong") << "11222333000191" << false << invalid;
    QTest::newRow("second check digit wrong") << "11222333000182" << false << invalid;
    QTest::newRow("repeated digits throughout") << "11111111111111" << false << invalid;
    QTest::newRow("thirteen digits") << "1122233300018" << false << invalid;
    QTest::newRow("trailing blank") << "11222333000181 " << false << invalid;
    QTest::newRow("extra digit") << "112223330001810" << false << invalid;
    QTest::newRow("punctuated") << "11.222.333/0001-81" << false << QString();
    // Since July 2026 the first twelve characters may be capital letters, worth their ASCII
    // code less 48 ("A" is 17); the check digits stay numeric.
    QTest::newRow("alphanumeric") << "12ABC34501DE35" << true << QString();
    QTest::newRow("alphanumeric, letters first") << "AB123456789082" << true << QString();
    QTest::newRow("alphanumeric, check digit wrong") << "12ABC34501DE36" << false << invalid;
    QTest::newRow("alphanumeric, letter as check digit") << "12ABC34501DE3A" << false << invalid;
    QTest::newRow("letter among the first twelve, digits of the numeric one")
        << "1122233300A181" << false << invalid;
    QTest::newRow("lower-case letter") << "12abc34501de35" << false << QString();
    QTest::newRow("accented capital") << QStringLiteral("12ÁBC34501DE35") << false << QString();
    QTest::newRow("alphanumeric, punctuated") << "12.ABC.345/01DE-35" << false << QString();
    QTest::newRow("blank inside the first twelve") << "11222 33000181" << false << QString();
    // U+0661 is a digit to Unicode but not to an ASCII check, so it is rejected without a message.
    const QString arabicIndicOne = QStringLiteral("11222333000\u066181");
    QTest::newRow("non-ASCII digit") << arabicIndicOne << false << QString();
    QTest::newRow("eleven digits") << "11222333000" << false << QString();
    QTest::newRow("empty") << "" << false << QString();
}

void TestDigito::validaCnpj()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(QString, message);
    prompt::ScriptedService prompts;
    // With the flag off, no message may be recorded, even for invalid input.
    QCOMPARE(ValidaCNPJ(text, false), valid);
    QVERIFY(prompts.messages().isEmpty());
    // With the flag on, the same result must come back, plus at most the row's one message.
    QCOMPARE(ValidaCNPJ(text, true), valid);
    QCOMPARE(prompts.texts(), message.isEmpty() ? QStringList() : QStringList(message));
    for (const prompt::Message &shown : prompts.messages()) {
        QCOMPARE(shown.kind, prompt::Kind::Error);
        QCOMPARE(shown.title, atencao);
        // Each CNPJ message offers only the Ok button.
        QCOMPARE(shown.buttons, int(prompt::Ok));
    }
}

void TestDigito::validaCpf_data()
{
    checkColumns();
    // Failing rows without a message have fewer than nine characters or a non-digit among the
    // first nine. Nine digits already reach the check and report.
    const QString invalid = QStringLiteral("CPF Invalido");
    QTest::newRow("valid") << "52998224725" << true << QString();
    QTest::newRow("valid, first check digit zero") << "12345678909" << true << QString();
    QTest::newRow("valid, another") << "11144477735" << true << QString();
    // Repeated digits pass when their check digits hold, as eleven zeros and eleven sevens do.
    QTest::newRow("eleven zeros") << "00000000000" << true << QString();
    QTest::newRow("eleven sevens") << "77777777777" << true << QString();
    QTest::newRow("first check digit wrong") << "52998224735" << false << invalid;
    QTest::newRow("second check digit wrong") << "52998224726" << false << invalid;
    QTest::newRow("ten digits") << "5299822472" << false << invalid;
    QTest::newRow("nine digits") << "529982247" << false << invalid;
    QTest::newRow("trailing blank") << "52998224725 " << false << invalid;
    QTest::newRow("a CNPJ") << "11222333000181" << false << invalid;
    QTest::newRow("punctuated") << "529.982.247-25" << false << QString();
    QTest::newRow("eight digits") << "52998224" << false << QString();
    QTest::newRow("letter in the first nine") << "5299822X725" << false << QString();
}

void TestDigito::validaCpf()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(QString, message);
    prompt::ScriptedService prompts;
    QCOMPARE(ValidaCPF(text, false), valid);
    QVERIFY(prompts.messages().isEmpty());
    QCOMPARE(ValidaCPF(text, true), valid);
    QCOMPARE(prompts.texts(), message.isEmpty() ? QStringList() : QStringList(message));
    // Only kind and title are checked here; buttons are not compared for CPF.
    for (const prompt::Message &shown : prompts.messages()) {
        QCOMPARE(shown.kind, prompt::Kind::Error);
        QCOMPARE(shown.title, atencao);
    }
}

void TestDigito::verificaDocumento_data()
{
    checkColumns();
    const QString cnpj = QStringLiteral("C.G.C. Invalido");
    const QString cpf = QStringLiteral("CPF Invalido");
    // An empty or all-blank text passes with no message, so a document may be left empty. Blanks,
    // full stops, slashes and hyphens are dropped before the check, so punctuation alone also
    // counts as blank.
    QTest::newRow("empty") << "" << true << QString();
    QTest::newRow("blanks only") << "   " << true << QString();
    QTest::newRow("valid CPF") << "52998224725" << true << QString();
    QTest::newRow("valid CPF between blanks") << "  52998224725 " << true << QString();
    QTest::newRow("valid CNPJ") << "11222333000181" << true << QString();
    QTest::newRow("valid CNPJ with a trailing blank") << "11222333000181 " << true << QString();
    QTest::newRow("wrong CPF") << "52998224726" << false << cpf;
    // After cleaning, up to eleven characters go to the CPF check and twelve or more to the CNPJ
    // check. A single digit reaches the CPF check but is too short to report.
    QTest::newRow("short number goes to CPF") << "5299822472" << false << cpf;
    QTest::newRow("one digit goes to CPF, too short") << "5" << false << QString();
    QTest::newRow("twelve digits go to CNPJ") << "112223330001" << false << cnpj;
    QTest::newRow("thirteen digits go to CNPJ") << "1122233300018" << false << cnpj;
    QTest::newRow("wrong CNPJ") << "11222333000182" << false << cnpj;
    QTest::newRow("CNPJ written with its punctuation") << "11.222.333/0001-81" << true << QString();
    QTest::newRow("CPF written with its punctuation") << "529.982.247-25" << true << QString();
    QTest::newRow("alphanumeric CNPJ with punctuation")
        << "12.abc.345/01de-35" << true << QString();
    QTest::newRow("punctuated wrong CNPJ") << "11.222.333/0001-82" << false << cnpj;
    QTest::newRow("punctuation alone is blank") << " ./- " << true << QString();
    QTest::newRow("alphanumeric CNPJ") << "12ABC34501DE35" << true << QString();
    // Lower-case letters pass here although ValidaCNPJ refuses them, so letter case is ignored
    // before the CNPJ check.
    QTest::newRow("alphanumeric CNPJ typed in lower case") << "12abc34501de35" << true << QString();
    QTest::newRow("wrong alphanumeric CNPJ") << "12ABC34501DE36" << false << cnpj;
    // Eleven characters send this text to the CPF check, where the letter fails with no message.
    QTest::newRow("letters never make a CPF") << "5299822X725" << false << QString();
}

void TestDigito::verificaDocumento()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(QString, message);
    prompt::ScriptedService prompts;
    QCOMPARE(VerificaDocumento(text), valid);
    // No flag is passed, yet failures report, so messages are on for whichever check is picked.
    QCOMPARE(prompts.texts(), message.isEmpty() ? QStringList() : QStringList(message));
}

void TestDigito::removeCaractere_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QChar>("character");
    QTest::addColumn<QString>("expected");
    const QChar blank(u' ');
    // Every occurrence is removed wherever it stands, and only the exact character, letter case
    // included.
    QTest::newRow("blanks before, between and after") << "  12 345  678 " << blank << "12345678";
    QTest::newRow("no occurrence") << "12345" << blank << "12345";
    QTest::newRow("only the character") << "   " << blank << "";
    QTest::newRow("empty") << "" << blank << "";
    QTest::newRow("colon of a port") << "LPT1:" << QChar(u':') << "LPT1";
    QTest::newRow("full stops") << "1.234.567" << QChar(u'.') << "1234567";
    QTest::newRow("commas") << "1,2,,3" << QChar(u',') << "123";
    QTest::newRow("letter case matters") << "aAbA" << QChar(u'a') << "AbA";
}

void TestDigito::removeCaractere()
{
    QFETCH(QString, text);
    QFETCH(QChar, character);
    QFETCH(QString, expected);
    QCOMPARE(RemoveCaractere(text, character), expected);
}

void TestDigito::localizaTexto_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<int>("position");
    const QString on = QStringLiteral(" on ");
    // Positions count from 1, and 0 means not found. In the first row, " on " starts after the
    // eleven characters of "HP LaserJet", at position 12.
    QTest::newRow("printer entry") << "HP LaserJet on LPT1:" << on << 12;
    QTest::newRow("first of two") << "A on B on C" << on << 2;
    QTest::newRow("at the start") << " on LPT1" << on << 1;
    // An occurrence that ends the text is found like any other.
    QTest::newRow("at the end") << "Impressora on " << on << 11;
    QTest::newRow("the whole text") << " on " << on << 1;
    QTest::newRow("absent") << "Impressora" << on << 0;
    QTest::newRow("longer than the text") << "on" << on << 0;
    QTest::newRow("letter case matters") << "HP ON LPT1" << on << 0;
    // An empty pattern or an empty text gives 0 rather than a match at position 1.
    QTest::newRow("empty pattern") << "abc" << QString() << 0;
    QTest::newRow("empty text") << "" << on << 0;
    QTest::newRow("last character") << "abc" << QStringLiteral("c") << 3;
}

void TestDigito::localizaTexto()
{
    QFETCH(QString, text);
    QFETCH(QString, pattern);
    QFETCH(int, position);
    QCOMPARE(LocalizaTexto(text, pattern), position);
}

void TestDigito::formataCgc_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown");
    // Fourteen characters get the CNPJ mask with letters kept, and eleven get the CPF mask. Any
    // other length, empty included, gives an empty string rather than the raw text.
    QTest::newRow("CNPJ") << "11222333000181" << QStringLiteral("11.222.333/0001-81");
    QTest::newRow("CPF") << "52998224725" << QStringLiteral("529.982.247-25");
    QTest::newRow("alphanumeric CNPJ") << "12ABC34501DE35" << QStringLiteral("12.ABC.345/01DE-35");
    QTest::newRow("thirteen characters") << "1122233300018" << QString();
    QTest::newRow("twelve characters") << "112223330001" << QString();
    QTest::newRow("ten characters") << "5299822472" << QString();
    QTest::newRow("empty") << "" << QString();
}

void TestDigito::formataCgc()
{
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    QCOMPARE(FormataCgc(stored), shown);
}

QTEST_GUILESS_MAIN(TestDigito)
#include "tst_digito.moc"
