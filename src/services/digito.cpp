#include "services/digito.h"

#include "store/prompt.h"
#include "store/typedcode.h"

namespace services {

namespace {

bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// The base of a CNPJ may hold capital letters as well (alphanumeric CNPJ, July 2026).
bool isDigitOrCapital(QChar c)
{
    return isAsciiDigit(c) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}

// Check digit over all of characters, each worth its code less 48 (a digit its value, "A"
// 17): weights run 2..maxWeight from the last character back, then wrap to 2 again.
QChar checkDigit(const QString &characters, int maxWeight)
{
    int sum = 0;
    int weight = 2;
    for (qsizetype i = characters.size() - 1; i >= 0; --i) {
        sum += (characters.at(i).unicode() - u'0') * weight;
        weight = weight == maxWeight ? 2 : weight + 1;
    }
    const int r = sum % 11;
    return QChar(u'0' + (r < 2 ? 0 : 11 - r));
}

// The number built from the first `base` characters with its two check digits; empty when
// one of those characters is not accepted.
QString withCheckDigits(const QString &text, int base, int maxWeight, bool (*accepted)(QChar))
{
    if (text.size() < base)
        return {};
    QString number = text.left(base);
    for (QChar c : std::as_const(number)) {
        if (!accepted(c))
            return {};
    }
    number.append(checkDigit(number, maxWeight));
    number.append(checkDigit(number, maxWeight));
    return number;
}

bool validate(const QString &text, int base, int maxWeight, bool (*accepted)(QChar),
              bool mostraMensagem, const QString &message)
{
    const QString expected = withCheckDigits(text, base, maxWeight, accepted);
    if (expected.isEmpty())
        return false;
    if (text == expected)
        return true;
    if (mostraMensagem)
        prompt::error(message, QStringLiteral("Atenção"));
    return false;
}

} // namespace

bool ValidaCNPJ(const QString &text, bool mostraMensagem)
{
    // Weights 2..9 from the right, then 2 again.
    return validate(text, 12, 9, isDigitOrCapital, mostraMensagem,
                    QStringLiteral("C.G.C. Invalido"));
}

bool ValidaCPF(const QString &text, bool mostraMensagem)
{
    // Weights 2..11 from the right: 10..2 over 9 digits, 11..2 over 10, never wrapping.
    return validate(text, 9, 11, isAsciiDigit, mostraMensagem, QStringLiteral("CPF Invalido"));
}

QString RemoveCaractere(const QString &text, QChar c)
{
    QString result = text;
    result.remove(c);
    return result;
}

int LocalizaTexto(const QString &text, const QString &pattern)
{
    // Every position is examined, the last one too: an occurrence that ends the text counts.
    if (pattern.isEmpty())
        return 0;
    return int(text.indexOf(pattern)) + 1;
}

QString FormataCgc(const QString &stored)
{
    if (stored.size() == 14)
        return QStringLiteral("%1.%2.%3/%4-%5")
            .arg(stored.mid(0, 2), stored.mid(2, 3), stored.mid(5, 3), stored.mid(8, 4),
                 stored.mid(12, 2));
    if (stored.size() == 11)
        return QStringLiteral("%1.%2.%3-%4")
            .arg(stored.mid(0, 3), stored.mid(3, 3), stored.mid(6, 3), stored.mid(9, 2));
    return {};
}

QString DocumentoDigitado(const QString &typed)
{
    return store::cleanTypedCode(store::TypedCode::Document, typed);
}

bool VerificaDocumento(const QString &typed)
{
    const QString document = DocumentoDigitado(typed);
    if (document.isEmpty())
        return true;
    if (document.size() <= 11)
        return ValidaCPF(document, true);
    return ValidaCNPJ(document, true);
}

} // namespace services
