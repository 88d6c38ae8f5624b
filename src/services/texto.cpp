/*
 * Small text helpers of the registry screens. They keep the ASCII digits, replace accented letters
 * and some punctuation, strip symbols, strictly check dd/mm/yyyy dates, split on a separator of
 * any length and read comma-separated code lists. The private helpers test only ASCII digits and
 * code points up to 0x20, so the results do not depend on the locale. LimpaTexto builds on
 * RemoveAcentos, and ValidaData reads fixed positions through number.
 */
#include "services/texto.h"

#include "store/prompt.h"

#include <QDate>
#include <QRegularExpression>

namespace services {

namespace {

// Only "0" to "9". QChar::isDigit would also accept digits of other scripts.
bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Blanks and control characters, as the users' texts are trimmed.
bool isBlankOrControl(QChar c)
{
    // Code points 0 to 0x20: the blank and the C0 control characters. A non-breaking space (0xA0)
    // is not trimmed.
    return c.unicode() <= 0x20;
}

// Only the ends are trimmed: "\t a b \n" becomes "a b".
QString trimBlanksAndControls(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlankOrControl(text.at(begin)))
        ++begin;
    while (end > begin && isBlankOrControl(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

// The number written in ASCII digits at a position of the text.
int number(const QString &text, qsizetype at, qsizetype length)
{
    // The callers pass only positions already checked to hold ASCII digits, so toInt gets a plain
    // number.
    return QStringView(text).mid(at, length).toInt();
}

} // namespace

QString SoNumeros(const QString &texto)
{
    QString digits;
    for (QChar c : texto) {
        if (isAsciiDigit(c))
            digits.append(c);
    }
    return digits;
}

QString RemoveAcentos(const QString &texto)
{
    // from and to are parallel: the character at an index of from becomes the one at the same
    // index of to. Both must keep the same length, and a change to one needs the matching change
    // to the other.
    static const QString from =
        QStringLiteral("àáâãäèéêëìíîïòóôõöùúûüçÀÁÂÃÄÈÉÊËÌÍÎÏÒÓÔÕÖÙÚÛÜÇª°,<>'");
    static const QString to =
        QStringLiteral("aaaaaeeeeiiiiooooouuuucAAAAAEEEEIIIIOOOOOUUUUCao    ");
    QString result = texto;
    for (QChar &c : result) {
        if (const qsizetype at = from.indexOf(c); at >= 0)
            c = to.at(at);
    }
    // The trimming comes after the replacement, so a leading comma that became a blank is trimmed
    // as well: ",abc" gives "abc".
    return trimBlanksAndControls(result);
}

QString LimpaTexto(const QString &texto)
{
    // The single quote is removed here, before RemoveAcentos could turn it into a blank.
    static const QString removed = QStringLiteral("/()*#$&§~^´`º'");
    QString result = texto;
    result.removeIf([](QChar c) { return removed.contains(c); });
    return RemoveAcentos(result);
}

bool ValidaData(const QString &texto, bool mostraMensagem)
{
    // dd/mm/yyyy exactly, in ASCII digits, naming a day of the calendar.
    bool valid =
        texto.size() == 10 && texto.at(2) == QLatin1Char('/') && texto.at(5) == QLatin1Char('/');
    // Positions 2 and 5 must be slashes and the other eight must be digits, so "1/2/2026" (nine
    // characters) is rejected before any date is built.
    for (qsizetype i = 0; valid && i < texto.size(); ++i)
        valid = i == 2 || i == 5 || isAsciiDigit(texto.at(i));
    if (valid) {
        const int year = number(texto, 6, 4);
        // QDate checks the month, the day and leap years: "29/02/2024" is valid, "29/02/2023" is
        // not. The year test rejects "0000".
        valid = year >= 1 && QDate(year, number(texto, 3, 2), number(texto, 0, 2)).isValid();
    }
    if (!valid && mostraMensagem)
        prompt::error(QStringLiteral("Data Invalida:") + texto);
    return valid;
}

QStringList SeparaTexto(const QString &texto, const QString &separador, bool mantemUltimoVazio)
{
    QStringList parts;
    qsizetype start = 0;
    // With an empty separator the loop is skipped, because indexOf of an empty string matches at
    // every position; the whole text becomes the single part.
    if (!separador.isEmpty()) {
        // Each search starts after the previous separator, so occurrences never overlap: "a;;b"
        // split on ";" gives "a", "" and "b".
        for (qsizetype at = texto.indexOf(separador); at >= 0;
             at = texto.indexOf(separador, start)) {
            parts.append(texto.mid(start, at - start));
            start = at + separador.size();
        }
    }
    const QString rest = texto.mid(start);
    // "a;b;" gives "a" and "b", or "a", "b" and "" with mantemUltimoVazio. An empty text gives no
    // parts unless mantemUltimoVazio is set.
    if (!rest.isEmpty() || mantemUltimoVazio)
        parts.append(rest);
    return parts;
}

QString DataComPontos(const QString &texto)
{
    return QString(texto).replace(QLatin1Char('/'), QLatin1Char('.'));
}

bool ListaNumeros(const QString &texto, qint64 maximo, QList<qint64> &numeros)
{
    numeros.clear();
    if (texto.trimmed().isEmpty())
        return true;
    // At most 18 digits, so toLongLong cannot overflow a qint64, whose limit has 19 digits.
    static const QRegularExpression number(QStringLiteral("^\\s*(\\d{1,18})\\s*$"));
    QList<qint64> list;
    // An empty part fails the pattern, so "51,,61" and a trailing comma ("51,") make the whole
    // text invalid.
    for (const QString &part : texto.split(QLatin1Char(','))) {
        const QRegularExpressionMatch match = number.match(part);
        if (!match.hasMatch() || match.captured(1).toLongLong() > maximo)
            return false;
        list.append(match.captured(1).toLongLong());
    }
    // The output is assigned only after every part passed. It was cleared at the start, so a
    // failure leaves it empty.
    numeros = list;
    return true;
}

} // namespace services
