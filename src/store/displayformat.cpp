/*
 * Converts field values to display text and typed text back to field values, using Brazilian
 * conventions: comma decimals, dot thousands, day-first dates, and Portuguese names and messages.
 * Numbers pass through a 15-significant-digit Decimal form. formatNumber picks a section of a
 * ';'-separated pattern, parseSection turns it into placeholder tokens, roundFor rounds to the
 * section's places, and layOut places the digits. An empty pattern falls back to generalNumber.
 * Dates and times go through formatParts, which reads letter runs of a pattern and calls itself
 * one level deep for the named short and long forms. valueToText and textToValue dispatch on
 * FieldType; textToValue maps blank input to a null value before any type check and reports bad
 * text as a Result failure naming the field.
 */
#include "store/displayformat.h"

#include <QList>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace store {

namespace {

// Shared by output and input: numbers are shown and read with a comma before the decimals and dots
// between thousands, so "1234,5" and "1.234,5" hold the same value.
constexpr QChar kDecimalSeparator = u',';
constexpr QChar kThousandSeparator = u'.';

// ---------------------------------------------------------------------------------------------
// Numbers

// A non-negative number as decimal digits: the value is 0.<digits> x 10^pointPos, that is the
// decimal point stands after the first pointPos digits.
struct Decimal
{
    // Significant digits only, starting with a nonzero one; toDecimal yields 15, rounding may
    // shorten or lengthen the list and empties it when the value rounds to zero.
    QByteArray digits;
    // May be zero or negative: 0.0012 is digits "12..." with pointPos -2, i.e. 0.12 x 10^-2.
    int pointPos = 0;
};

// Numbers are rounded on their 15-significant-digit decimal form, not on the exact binary
// value, so that 1.005 (stored as 1.00499...) shows as "1,01", as the user typed it.
Decimal toDecimal(double absValue)
{
    Decimal d;
    if (absValue == 0) {
        // Zero keeps no digits; pointPos 1 makes integerDigits give "" and fractionDigits pad with
        // zeros.
        d.pointPos = 1;
        return d;
    }
    // "d.dddddddddddddde+XX"
    const QByteArray text = QByteArray::number(absValue, 'e', 14);
    // Trace: 1234.5 prints as "1.23450000000000e+03"; dropping the point leaves "123450000000000",
    // and exponent 3 plus one gives pointPos 4, i.e. 0.12345 x 10^4.
    const int e = text.indexOf('e');
    d.digits = text.left(e);
    d.digits.remove(1, 1); // the point
    d.pointPos = text.mid(e + 1).toInt() + 1;
    return d;
}

// Rounds half away from zero to `decimals` places after the point.
void roundDecimal(Decimal &d, int decimals)
{
    // keep is how many digits stay. For 1.005 to 2 places, digits are "100500000000000" with
    // pointPos 1 and keep 3; the fourth digit '5' rounds up, and "100" becomes "101".
    const int keep = d.pointPos + decimals;
    // The value already has no more digits than asked for, so nothing is cut.
    if (keep >= d.digits.size())
        return;
    // The value lies below a tenth of the last kept place, so it rounds to zero: 0.0004 to 2
    // places has pointPos -3 and keep -1.
    if (keep < 0) {
        d.digits.clear();
        return;
    }
    const bool up = d.digits.at(keep) >= '5';
    d.digits.truncate(keep);
    if (!up)
        return;
    // Carries leftwards through trailing nines; 9.995 to 2 places turns "999" into "000", and the
    // carry falls off the left.
    int i = d.digits.size() - 1;
    while (i >= 0 && d.digits.at(i) == '9') {
        d.digits[i] = '0';
        --i;
    }
    if (i >= 0) {
        d.digits[i] = char(d.digits.at(i) + 1);
    } else {
        // Every digit was a nine, so a new leading 1 goes in and the point moves one place right:
        // "1000" x 10^2 = 10.00. With keep 0 (0.006 to 2 places) the list is empty here and
        // becomes "1" at pointPos -1, i.e. 0.01.
        d.digits.prepend('1');
        ++d.pointPos;
    }
}

// The digits before the point, without leading zeros ("" for a value below 1).
QString integerDigits(const Decimal &d)
{
    QString out;
    // Positions past the stored digits are zeros; 1e20 has 15 digits but pointPos 21.
    for (int i = 0; i < d.pointPos; ++i)
        out += QLatin1Char(i < d.digits.size() ? d.digits.at(i) : '0');
    // Leading zeros can only come from padding, e.g. zero, whose empty digits and pointPos 1 first
    // give "0"; the result is "" and layOut decides how many zeros to show.
    int first = 0;
    while (first < out.size() && out.at(first) == u'0')
        ++first;
    return out.mid(first);
}

// `count` digits after the point.
QString fractionDigits(const Decimal &d, int count)
{
    QString out;
    for (int i = 0; i < count; ++i) {
        // A negative pointPos puts zeros first: 0.05 has pointPos -1, so two places give "05".
        const int index = d.pointPos + i;
        out += QLatin1Char(index >= 0 && index < d.digits.size() ? d.digits.at(index) : '0');
    }
    return out;
}

// Shortest form with up to 15 significant digits; scientific for very large or small values.
QString generalNumber(double value)
{
    if (value == 0)
        return QStringLiteral("0");
    Decimal d = toDecimal(std::fabs(value));
    // Trailing zeros of the 15-digit form are dropped, so 1234.5 keeps "12345" and shows as
    // "1234,5".
    while (!d.digits.isEmpty() && d.digits.endsWith('0'))
        d.digits.chop(1);
    const QString sign = value < 0 ? QStringLiteral("-") : QString();
    const QString digits = QString::fromLatin1(d.digits);
    // Switches to scientific form above 15 integer digits or below 0.0001: 1e-5 (pointPos -4)
    // still shows as "0,00001", 1e-6 (pointPos -5) as "1E-6", and 1.5e20 as "1,5E20".
    if (d.pointPos > 15 || d.pointPos < -4) {
        QString out = sign + digits.left(1);
        if (digits.size() > 1)
            out += kDecimalSeparator + digits.mid(1);
        return out + u'E' + QString::number(d.pointPos - 1);
    }
    QString integer = d.pointPos <= 0 ? QStringLiteral("0") : integerDigits(d);
    if (integer.isEmpty())
        integer = QStringLiteral("0");
    // Below 1, the fraction is -pointPos zeros followed by every digit: 0.00012 (pointPos -3)
    // gives "00012". Otherwise it is the digits after the first pointPos ones.
    const QString fraction = d.pointPos < 0 ? QString(-d.pointPos, u'0') + digits
                                            : digits.mid(qMin(d.pointPos, int(digits.size())));
    return sign + integer + (fraction.isEmpty() ? QString() : kDecimalSeparator + fraction);
}

// One section of a numeric format, split into digit placeholders, the point and literal text.
struct NumberSection
{
    // IntegerDigit and FractionDigit stand for both '0' and '#'; which of them are forced is kept
    // in the min counts instead.
    enum Kind { IntegerDigit, FractionDigit, Point, Literal };
    struct Token
    {
        Kind kind;
        QString text; // Literal only
    };
    // Kept in format order; layOut walks them once, drawing digits from the rounded value.
    QList<Token> tokens;
    int integerPlaces = 0;
    int minIntegerDigits = 0; // placeholders from the first '0' before the point
    int fractionPlaces = 0;
    int minFractionDigits = 0; // placeholders up to the last '0' after the point
    // Set by a ',' anywhere in the section; digits are then grouped in threes from the units.
    bool grouping = false;
};

// Splits a format at ';' outside quoted text.
QStringList splitSections(const QString &format)
{
    // Starts with one empty section, so a format without ';' yields exactly one, and "a;;b" yields
    // an empty middle section, which formatNumber treats as absent.
    QStringList sections(1);
    QChar quote;
    for (const QChar ch : format) {
        if (!quote.isNull()) {
            if (ch == quote)
                quote = QChar();
        } else if (ch == u'"' || ch == u'\'') {
            quote = ch;
        } else if (ch == u';') {
            sections.append(QString());
            continue;
        }
        // Quote characters stay in the section text, so parseSection still sees the quoted part as
        // literal; an unclosed quote runs to the end.
        sections.last() += ch;
    }
    return sections;
}

// Trace of "#,##0.00": four integer placeholders with the first '0' at index 3, giving
// minIntegerDigits 1; two fraction places, both forced; grouping on. Quoted text and every other
// character become literals, with adjacent ones merged into one token.
NumberSection parseSection(const QString &section)
{
    NumberSection s;
    bool afterPoint = false;
    int firstZero = -1;
    auto literal = [&s](const QString &text) {
        if (!s.tokens.isEmpty() && s.tokens.last().kind == NumberSection::Literal)
            s.tokens.last().text += text;
        else
            s.tokens.append(NumberSection::Token{NumberSection::Literal, text});
    };
    for (int i = 0; i < section.size(); ++i) {
        const QChar ch = section.at(i);
        if (ch == u'"' || ch == u'\'') {
            const int end = section.indexOf(ch, i + 1);
            const int stop = end < 0 ? section.size() : end;
            literal(section.mid(i + 1, stop - i - 1));
            // Jumps to the closing quote (or the end); the loop's ++i then steps past it.
            i = stop;
        } else if (ch == u'0' || ch == u'#') {
            if (afterPoint) {
                s.tokens.append(NumberSection::Token{NumberSection::FractionDigit, {}});
                ++s.fractionPlaces;
                // A '#' after the last '0' is optional: "0.0#" has minFractionDigits 1 of 2
                // places.
                if (ch == u'0')
                    s.minFractionDigits = s.fractionPlaces;
            } else {
                s.tokens.append(NumberSection::Token{NumberSection::IntegerDigit, {}});
                // Records where forced integer digits begin: in "##0" the first '0' sits at index
                // 2 of 3 places, so one digit is forced.
                if (ch == u'0' && firstZero < 0)
                    firstZero = s.integerPlaces;
                ++s.integerPlaces;
            }
        } else if (ch == u'.') {
            // Only the first point counts; later ones are dropped.
            if (!afterPoint)
                s.tokens.append(NumberSection::Token{NumberSection::Point, {}});
            afterPoint = true;
        } else if (ch == u',') {
            s.grouping = true;
        } else {
            literal(QString(ch));
        }
    }
    // With no '0' before the point, minIntegerDigits stays 0, and "#.##" shows 0.5 as ",5".
    if (firstZero >= 0)
        s.minIntegerDigits = s.integerPlaces - firstZero;
    return s;
}

struct Rounded
{
    QString integer;  // without leading zeros
    QString fraction; // all the section's places
    // True when rounding left nothing to show: no integer digits and only zeros in the places.
    bool isZero() const
    {
        return integer.isEmpty() &&
               std::all_of(fraction.cbegin(), fraction.cend(), [](QChar c) { return c == u'0'; });
    }
};

Rounded roundFor(const NumberSection &s, double absValue)
{
    Decimal d = toDecimal(absValue);
    // Rounds to the section's places only; integer digits are never limited, because layOut makes
    // room for all of them.
    roundDecimal(d, s.fractionPlaces);
    return {integerDigits(d), fractionDigits(d, s.fractionPlaces)};
}

QString layOut(const NumberSection &s, Rounded r)
{
    // Pads with zeros to the forced count: 5 under "000" lays out as "005".
    if (r.integer.size() < s.minIntegerDigits)
        r.integer = QString(s.minIntegerDigits - r.integer.size(), u'0') + r.integer;
    QString fraction = r.fraction;
    // Optional places drop their trailing zeros: 2.5 under "0.0#" shows "2,5", and 2 under "#.##"
    // loses them all.
    while (fraction.size() > s.minFractionDigits && fraction.endsWith(u'0'))
        fraction.chop(1);

    const QString &digits = r.integer;
    const int count = digits.size();
    QString out;
    // Digit at position p counted from the units (0), with the thousands dot after it.
    auto emitDigit = [&](int p) {
        out += digits.at(count - 1 - p);
        // A dot follows positions 3, 6, 9 and so on, never position 0, so 1234567 gives
        // "1.234.567".
        if (s.grouping && p > 0 && p % 3 == 0)
            out += kThousandSeparator;
    };
    int integerIndex = 0;
    int fractionIndex = 0;
    for (const NumberSection::Token &token : s.tokens) {
        switch (token.kind) {
        case NumberSection::IntegerDigit: {
            // p is this placeholder's position counted from the units: in "#,##0" the first
            // placeholder is 3 and the last is 0.
            const int p = s.integerPlaces - 1 - integerIndex;
            if (integerIndex == 0) {
                // The leftmost placeholder takes the digits the format has no place for.
                for (int q = count - 1; q > p; --q)
                    emitDigit(q);
            }
            // A placeholder above the number's digits shows nothing: 7 under "#,##0" emits only at
            // p 0.
            if (p < count)
                emitDigit(p);
            ++integerIndex;
            break;
        }
        case NumberSection::Point:
            // A section with no integer placeholders, like ".00", shows the integer digits at the
            // point.
            if (s.integerPlaces == 0) {
                for (int q = count - 1; q >= 0; --q)
                    emitDigit(q);
            }
            // No comma when no fraction digit remains, so 2 under "0.##" is "2", not "2,".
            if (!fraction.isEmpty())
                out += kDecimalSeparator;
            break;
        case NumberSection::FractionDigit:
            // Places past the trimmed fraction show nothing.
            if (fractionIndex < fraction.size())
                out += fraction.at(fractionIndex);
            ++fractionIndex;
            break;
        case NumberSection::Literal:
            out += token.text;
            break;
        }
    }
    return out;
}

// ---------------------------------------------------------------------------------------------
// Dates and times

const char *const kShortMonths[] = {"jan", "fev", "mar", "abr", "mai", "jun",
                                    "jul", "ago", "set", "out", "nov", "dez"};
// Indexed by QDate::month() - 1: this list for four or more 'm', the short list for exactly three.
const char *const kLongMonths[] = {"janeiro",  "fevereiro", "março",    "abril",
                                   "maio",     "junho",     "julho",    "agosto",
                                   "setembro", "outubro",   "novembro", "dezembro"};
// Monday first, as QDate::dayOfWeek counts.
const char *const kShortDays[] = {"seg", "ter", "qua", "qui", "sex", "sáb", "dom"};
// Indexed by dayOfWeek() - 1 for "dddd"; the short list serves "ddd".
const char *const kLongDays[] = {"segunda-feira", "terça-feira", "quarta-feira", "quinta-feira",
                                 "sexta-feira",   "sábado",      "domingo"};

// Expansions for ddddd, dddddd, t, tt and c; formatParts reads them at depth 1, where those
// letters do not expand again.
const char kShortDateFormat[] = "dd/mm/yyyy";
// Quoted parts are literal: 5 March 2024 gives "terça-feira, 5 de março de 2024".
const char kLongDateFormat[] = "dddd, d' de 'mmmm' de 'yyyy";
const char kShortTimeFormat[] = "hh:nn";
const char kLongTimeFormat[] = "hh:nn:ss";

// At least two digits with a leading zero: 7 gives "07".
QString twoDigits(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

// Whether an am/pm marker follows `from`, outside quoted text: the hours are then 1 to 12.
bool hasAmPmAfter(const QString &format, int from)
{
    // Quoted text is skipped, so an 'a' inside quotes is no marker; an unclosed quote ends the
    // search with no marker.
    for (int i = from; i < format.size(); ++i) {
        const QChar ch = format.at(i);
        if (ch == u'"' || ch == u'\'') {
            const int end = format.indexOf(ch, i + 1);
            if (end < 0)
                return false;
            i = end;
        } else if (ch.toUpper() == u'A') {
            const QStringView rest = QStringView(format).mid(i);
            if (rest.startsWith(u"am/pm", Qt::CaseInsensitive) ||
                rest.startsWith(u"a/p", Qt::CaseInsensitive) ||
                rest.startsWith(u"ampm", Qt::CaseInsensitive))
                return true;
        }
    }
    return false;
}

// Delphi-style date/time pattern: d dd ddd dddd ddddd dddddd, m mm mmm mmmm, yy yyyy, h hh,
// n nn (and m mm right after an hour), s ss, z zzz, t tt, c, am/pm a/p ampm, "/" ":",
// quoted literal text; letters are read in any case, other characters are copied.
QString formatParts(const QString &format, const QDate &date, const QTime &time, int depth = 0)
{
    QString out;
    // The last letter token seen outside quotes. An 'm' run read while it is 'H' means minutes, so
    // the m's in "hh:mm" and "h mm" are minutes but in "dd/mm" the month; separators and quoted
    // text do not reset it.
    QChar last;
    const int n = format.size();
    int i = 0;
    // Length of the run of the current letter in either case, e.g. 4 for "Mmmm".
    auto run = [&](QChar up) {
        int k = i;
        while (k < n && format.at(k).toUpper() == up)
            ++k;
        return k - i;
    };
    while (i < n) {
        const QChar ch = format.at(i);
        // Quoted text is copied without its quotes; an unclosed quote runs to the end.
        if (ch == u'"' || ch == u'\'') {
            const int end = format.indexOf(ch, i + 1);
            const int stop = end < 0 ? n : end;
            out += QStringView(format).mid(i + 1, stop - i - 1);
            i = stop + 1;
            continue;
        }
        const QChar up = ch.toUpper();
        QChar token = up;
        if (up >= u'A' && up <= u'Z') {
            if (token == u'M' && last == u'H')
                token = u'N';
            last = token;
        }
        // Every case below consumes the whole run, except 'C', 'A' and the default, which step by
        // their own widths.
        const int count = run(up);
        switch (token.unicode()) {
        case 'Y':
            // y and yy show two digits, yyy and more show four: 2024 gives "24" or "2024".
            out += count <= 2 ? twoDigits(date.year() % 100)
                              : QStringLiteral("%1").arg(date.year(), 4, 10, QLatin1Char('0'));
            i += count;
            break;
        case 'M':
            if (count == 1)
                out += QString::number(date.month());
            else if (count == 2)
                out += twoDigits(date.month());
            else if (count == 3)
                out += QString::fromUtf8(kShortMonths[date.month() - 1]);
            else
                out += QString::fromUtf8(kLongMonths[date.month() - 1]);
            i += count;
            break;
        case 'D':
            if (count == 1)
                out += QString::number(date.day());
            else if (count == 2)
                out += twoDigits(date.day());
            else if (count == 3)
                out += QString::fromUtf8(kShortDays[date.dayOfWeek() - 1]);
            else if (count == 4)
                out += QString::fromUtf8(kLongDays[date.dayOfWeek() - 1]);
            else if (depth == 0)
                out += formatParts(QLatin1String(count == 5 ? kShortDateFormat : kLongDateFormat),
                                   date, time, depth + 1);
            i += count;
            break;
        case 'H': {
            int hour = time.hour();
            // Twelve-hour clock when an am/pm marker comes anywhere later: hour 0 shows as 12, and
            // 13 as 1.
            if (hasAmPmAfter(format, i + count)) {
                hour %= 12;
                if (hour == 0)
                    hour = 12;
            }
            out += count == 1 ? QString::number(hour) : twoDigits(hour);
            i += count;
            break;
        }
        case 'N':
            out += count == 1 ? QString::number(time.minute()) : twoDigits(time.minute());
            i += count;
            break;
        case 'S':
            out += count == 1 ? QString::number(time.second()) : twoDigits(time.second());
            i += count;
            break;
        case 'Z':
            // z gives the plain milliseconds, zz or more gives three digits: 5 ms shows as "5" or
            // "005".
            out += count == 1 ? QString::number(time.msec())
                              : QStringLiteral("%1").arg(time.msec(), 3, 10, QLatin1Char('0'));
            i += count;
            break;
        case 'T':
            // t is the short time, tt or more the long one.
            if (depth == 0)
                out += formatParts(QLatin1String(count == 1 ? kShortTimeFormat : kLongTimeFormat),
                                   date, time, depth + 1);
            i += count;
            break;
        case 'C':
            // c is the short date, followed by the long time unless the time is midnight; each c
            // stands alone, so "cc" prints it twice.
            if (depth == 0) {
                out += formatParts(QLatin1String(kShortDateFormat), date, time, depth + 1);
                if (time != QTime(0, 0))
                    out +=
                        u' ' + formatParts(QLatin1String(kLongTimeFormat), date, time, depth + 1);
            }
            i += 1;
            break;
        case 'A': {
            const QStringView rest = QStringView(format).mid(i);
            const bool pm = time.hour() >= 12;
            // The marker keeps the case written in the format: "AM/PM" gives "AM" or "PM", and
            // "am/pm" gives "am" or "pm". a/p picks one of its two letters the same way, and ampm
            // is always upper case.
            if (rest.startsWith(u"am/pm", Qt::CaseInsensitive)) {
                const QStringView word = pm ? rest.mid(3, 2) : rest.left(2);
                out += word;
                i += 5;
            } else if (rest.startsWith(u"a/p", Qt::CaseInsensitive)) {
                out += pm ? rest.at(2) : rest.at(0);
                i += 3;
            } else if (rest.startsWith(u"ampm", Qt::CaseInsensitive)) {
                out += pm ? QStringLiteral("PM") : QStringLiteral("AM");
                i += 4;
            } else {
                out += ch;
                i += 1;
            }
            break;
        }
        default:
            // Any other character is copied, including '/', ':' and letters with no meaning here.
            out += ch;
            i += 1;
            break;
        }
    }
    return out;
}

// Delphi's day zero, for date specifiers in a pure time format.
QDate zeroDate()
{
    return QDate(1899, 12, 30);
}

// ---------------------------------------------------------------------------------------------
// Parsing

Result invalid(const char *what, const QString &text, const QString &fieldName)
{
    // `what` arrives as UTF-8, so the accented words of the message survive.
    return Result::failure(
        QStringLiteral("'%1' não é %2 (campo %3).").arg(text, QString::fromUtf8(what), fieldName));
}

bool allDigits(QStringView s)
{
    // True for an empty view, so callers check emptiness themselves where it matters.
    return std::all_of(s.begin(), s.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// "1234" or "1.234.567" (a first group of 1 to 3 digits, then groups of exactly 3); the digits
// without dots go to *digits. An empty text is accepted when allowEmpty.
bool parseGroupedDigits(QStringView s, bool allowEmpty, QString *digits)
{
    // Empty text gives a cleared result, accepted only when the caller allows it, as for the part
    // before the comma in ",5".
    if (s.isEmpty()) {
        digits->clear();
        return allowEmpty;
    }
    // Without dots, any count of digits is taken: "1234567" is as good as "1.234.567".
    if (!s.contains(kThousandSeparator)) {
        *digits = s.toString();
        return allDigits(s);
    }
    const QList<QStringView> groups = s.split(kThousandSeparator);
    // The first group has 1 to 3 digits, so ".123" and "1234.567" fail.
    if (groups.first().isEmpty() || groups.first().size() > 3)
        return false;
    digits->clear();
    for (int i = 0; i < groups.size(); ++i) {
        // Every later group has exactly 3 digits, so "12.34" fails.
        if ((i > 0 && groups.at(i).size() != 3) || !allDigits(groups.at(i)))
            return false;
        *digits += groups.at(i);
    }
    return true;
}

// Splits an optional leading sign from s.
QStringView takeSign(QStringView s, bool *negative)
{
    *negative = false;
    // Only one sign, and only in front; "--1" leaves "-1" for the digit check to reject.
    if (!s.isEmpty() && (s.front() == u'-' || s.front() == u'+')) {
        *negative = s.front() == u'-';
        return s.mid(1);
    }
    return s;
}

bool parseInteger(QStringView s, qint64 *value, bool *overflow)
{
    *overflow = false;
    bool negative = false;
    const QStringView body = takeSign(s, &negative);
    QString digits;
    // Dots are thousands only: "1.234" is 1234, and no decimals are accepted.
    if (!parseGroupedDigits(body, false, &digits))
        return false;
    bool ok = false;
    *value = (negative ? QStringLiteral("-") + digits : digits).toLongLong(&ok);
    *overflow = !ok;
    return ok;
}

// Brazilian numbers: comma for decimals, dots for thousands ("1.234,56"), an optional sign
// and an exponent ("1,5E3"). Without a comma, a text with exactly one dot is read as a decimal
// point ("1234.5", "0.25") unless exactly 3 digits follow it: "1.234" stays one thousand two
// hundred and thirty-four, as the user of a Brazilian keyboard means it. Several dots are
// always thousands ("1.234.567").
bool parseFloat(QStringView s, double *value)
{
    bool negative = false;
    QStringView body = takeSign(s, &negative);
    QString exponent;
    // The exponent letter is e or E, with an optional sign and at least one digit: "1,5E3" is
    // 1500, and "1,5E" fails.
    const qsizetype e = body.indexOf(u'e', 0, Qt::CaseInsensitive);
    if (e >= 0) {
        bool negativeExponent = false;
        const QStringView digits = takeSign(body.mid(e + 1), &negativeExponent);
        if (digits.isEmpty() || !allDigits(digits))
            return false;
        exponent = QStringLiteral("e") + (negativeExponent ? QStringLiteral("-") : QString()) +
                   digits.toString();
        body = body.left(e);
    }

    QString integer;
    QString fraction;
    const qsizetype comma = body.indexOf(kDecimalSeparator);
    const qsizetype dots = body.count(kThousandSeparator);
    // With a comma, the left part may carry thousands dots or be empty, and the right part must be
    // digits only: "1.234,56" is 1234.56, and ",5" is 0.5.
    if (comma >= 0) {
        const QStringView after = body.mid(comma + 1);
        if (!parseGroupedDigits(body.left(comma), true, &integer) || !allDigits(after))
            return false;
        fraction = after.toString();
    } else if (dots == 1 && body.size() - body.indexOf(kThousandSeparator) - 1 != 3) {
        const qsizetype dot = body.indexOf(kThousandSeparator);
        const QStringView before = body.left(dot);
        const QStringView after = body.mid(dot + 1);
        if (!allDigits(before) || !allDigits(after))
            return false;
        integer = before.toString();
        fraction = after.toString();
    } else if (!parseGroupedDigits(body, false, &integer)) {
        return false;
    }
    // A lone sign, comma or dot carries no digits and fails.
    if (integer.isEmpty() && fraction.isEmpty())
        return false;

    const QString c = (negative ? QStringLiteral("-") : QString()) +
                      (integer.isEmpty() ? QStringLiteral("0") : integer) + u'.' +
                      (fraction.isEmpty() ? QStringLiteral("0") : fraction) + exponent;
    bool ok = false;
    *value = c.toDouble(&ok);
    // Non-finite results are refused, so no infinity is stored.
    return ok && std::isfinite(*value);
}

// "dd/mm/yyyy", "dd/mm/yy" (00-49 is 20xx, 50-99 is 19xx; day and month may have one digit)
// or ISO "yyyy-mm-dd".
bool parseDate(const QString &s, QDate *date)
{
    // Day and month take one or two digits, and the year two or four: "5/3/24" is 5 March 2024.
    static const QRegularExpression local(QStringLiteral(R"(^(\d{1,2})/(\d{1,2})/(\d{2}|\d{4})$)"));
    static const QRegularExpression iso(QStringLiteral(R"(^(\d{4})-(\d{1,2})-(\d{1,2})$)"));
    int day = 0;
    int month = 0;
    int year = 0;
    if (const QRegularExpressionMatch m = local.match(s); m.hasMatch()) {
        day = m.capturedView(1).toInt();
        month = m.capturedView(2).toInt();
        year = m.capturedView(3).toInt();
        // Two-digit years pivot at 50: 49 is 2049, while 50 and "75" are 1950 and 1975.
        if (m.capturedLength(3) == 2)
            year += year < 50 ? 2000 : 1900;
    } else if (const QRegularExpressionMatch m = iso.match(s); m.hasMatch()) {
        year = m.capturedView(1).toInt();
        month = m.capturedView(2).toInt();
        day = m.capturedView(3).toInt();
    } else {
        return false;
    }
    // Year 0, as in "0000-01-01", is refused; two-digit years can never reach it.
    if (year < 1)
        return false;
    *date = QDate(year, month, day);
    // QDate rejects days the month lacks, so "31/02/2024" fails.
    return date->isValid();
}

// "hh:mm" or "hh:mm:ss", optionally with milliseconds ("hh:mm:ss.zzz").
bool parseTime(const QString &s, QTime *time)
{
    // Seconds are optional; milliseconds need seconds and take a dot or a comma.
    static const QRegularExpression pattern(
        QStringLiteral(R"(^(\d{1,2}):(\d{2})(?::(\d{2})(?:[.,](\d{1,3}))?)?$)"));
    const QRegularExpressionMatch m = pattern.match(s);
    if (!m.hasMatch())
        return false;
    int msec = 0;
    if (m.hasCaptured(4)) {
        // The fraction is read as tenths, hundredths or thousandths: ",5" becomes 500 ms, and
        // ",05" 50 ms.
        msec = m.captured(4).leftJustified(3, u'0').toInt();
    }
    *time = QTime(m.capturedView(1).toInt(), m.capturedView(2).toInt(),
                  m.hasCaptured(3) ? m.capturedView(3).toInt() : 0, msec);
    // QTime rejects out-of-range parts such as 24:00 or 10:60.
    return time->isValid();
}

// A date, optionally followed by blanks or an ISO "T" and a time.
bool parseDateTime(const QString &s, QDateTime *dateTime)
{
    // The first blank splits date from time, else an ISO 'T', so "05/03/2024 14:30" and
    // "2024-03-05T14:30" both work; extra blanks before the time are trimmed.
    qsizetype split = s.indexOf(u' ');
    if (split < 0)
        split = s.indexOf(u'T');
    QDate date;
    // A date alone means midnight.
    QTime time(0, 0);
    if (split < 0) {
        if (!parseDate(s, &date))
            return false;
    } else if (!parseDate(s.left(split), &date) || !parseTime(s.mid(split + 1).trimmed(), &time)) {
        return false;
    }
    *dateTime = QDateTime(date, time);
    // The combined value must also be a valid QDateTime, not just a valid date and time.
    return dateTime->isValid();
}

bool parseBoolean(QStringView s, bool *value)
{
    // Whole words compared case-insensitively: "Sim", "S" and "1" are true, "NAO" is false, and
    // "yes" fails.
    static const char16_t *const yes[] = {u"true", u"t", u"s", u"sim", u"1"};
    static const char16_t *const no[] = {u"false", u"f", u"n", u"não", u"nao", u"0"};
    for (const char16_t *word : yes) {
        if (s.compare(QStringView(word), Qt::CaseInsensitive) == 0) {
            *value = true;
            return true;
        }
    }
    for (const char16_t *word : no) {
        if (s.compare(QStringView(word), Qt::CaseInsensitive) == 0) {
            *value = false;
            return true;
        }
    }
    return false;
}

// An untouched date mask ("  /  /    ") reads as blank.
bool isEmptyMask(QStringView s)
{
    // Only blanks, underscores, '/' and ':' count as mask, so "__/__/____" reads as blank.
    return std::all_of(s.begin(), s.end(),
                       [](QChar c) { return c.isSpace() || c == u'_' || c == u'/' || c == u':'; });
}

} // namespace

QString formatNumber(const QString &format, double value)
{
    // NaN and infinities have no digits to lay out, so they get fixed words.
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    if (format.isEmpty())
        return generalNumber(value);

    // Up to three sections, positive;negative;zero; a missing or empty section counts as absent.
    const QStringList sections = splitSections(format);
    auto section = [&sections](int i) { return i < sections.size() ? sections.at(i) : QString(); };
    const bool hasNegative = !section(1).isEmpty();
    const bool hasZero = !section(2).isEmpty();

    const double absValue = std::fabs(value);
    // An exact zero uses the zero section when there is one.
    if (value == 0 && hasZero)
        return layOut(parseSection(section(2)), roundFor(parseSection(section(2)), 0));
    // An empty positive section falls back to the general form unless the negative section will
    // serve this value.
    if (section(0).isEmpty() && !(value < 0 && hasNegative))
        return generalNumber(value);

    // The negative section carries its own sign ("(#,##0.00)"); the positive one gets a '-'.
    const bool useNegative = value < 0 && hasNegative;
    const NumberSection s = parseSection(section(useNegative ? 1 : 0));
    // Rounding happens before the zero check, so -0.001 under "0.00" lays out as "0,00" without a
    // minus.
    const Rounded rounded = roundFor(s, absValue);
    if (rounded.isZero()) {
        // A value that rounds to zero shows as zero, without a sign.
        if (hasZero) {
            const NumberSection zero = parseSection(section(2));
            return layOut(zero, roundFor(zero, 0));
        }
        // A negative value that rounds to zero uses the positive section, so "0.00;(0.00)" gives
        // "0,00" and not "(0,00)".
        if (useNegative) {
            const NumberSection positive = parseSection(section(0));
            return layOut(positive, roundFor(positive, 0));
        }
        return layOut(s, rounded);
    }
    const QString text = layOut(s, rounded);
    // Only the positive section gets a '-' prepended: -1234.5 under "#,##0.00" gives "-1.234,50".
    return value < 0 && !useNegative ? u'-' + text : text;
}

QString formatDate(const QString &format, const QDate &date)
{
    if (!date.isValid())
        return {};
    // The short date of every grid and report line, written straight: the pattern reader costs
    // more than the rest of a printed line.
    if ((format.isEmpty() || format == QLatin1String(kShortDateFormat)) && date.year() >= 1 &&
        date.year() <= 9999) {
        char text[16];
        // The year check keeps the text at exactly the 10 characters handed to fromLatin1: 5 March
        // 2024 gives "05/03/2024".
        std::snprintf(text, sizeof text, "%02d/%02d/%04d", date.day(), date.month(), date.year());
        return QString::fromLatin1(text, 10);
    }
    // Other formats and years outside 1 to 9999 go through the pattern reader, with midnight for
    // any time letters.
    return formatParts(format.isEmpty() ? QLatin1String(kShortDateFormat) : format, date,
                       QTime(0, 0));
}

QString formatTime(const QString &format, const QTime &time)
{
    if (!time.isValid())
        return {};
    // An empty format means hh:nn:ss; date letters in a time format show the zero date.
    return formatParts(format.isEmpty() ? QLatin1String(kLongTimeFormat) : format, zeroDate(),
                       time);
}

QString formatDateTime(const QString &format, const QDateTime &dateTime)
{
    // A local time that a daylight-saving change skipped is not a valid QDateTime but still
    // carries the date and time that were stored; show them.
    const QDate date = dateTime.date();
    const QTime time = dateTime.time();
    if (!date.isValid())
        return {};
    const QString pattern = format.isEmpty() ? QStringLiteral("dd/mm/yyyy hh:nn:ss") : format;
    // An invalid time shows as midnight.
    return formatParts(pattern, date, time.isValid() ? time : QTime(0, 0));
}

QString valueToText(const QVariant &value, FieldType type, const QString &displayFormat)
{
    // A null value shows as blank for every type.
    if (value.isNull())
        return {};
    switch (type) {
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::AutoInc:
        // Integers without a format print plainly with no thousands dots; a format routes them
        // through formatNumber as a double.
        if (displayFormat.isEmpty())
            return QString::number(value.toLongLong());
        return formatNumber(displayFormat, double(value.toLongLong()));
    case FieldType::Float:
    case FieldType::Currency:
        // Here an empty format still goes through formatNumber, which answers with the general
        // form.
        return formatNumber(displayFormat, value.toDouble());
    case FieldType::Date:
        return formatDate(displayFormat, value.toDate());
    case FieldType::Time:
        return formatTime(displayFormat, value.toTime());
    case FieldType::DateTime:
        return formatDateTime(displayFormat, value.toDateTime());
    case FieldType::Boolean:
        // Fixed English words, while textToValue also reads Portuguese ones.
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case FieldType::Blob:
        // Binary content is never shown, only this placeholder.
        return QStringLiteral("(BLOB)");
    case FieldType::Text:
    case FieldType::Memo:
        return value.toString();
    }
    return value.toString();
}

Result textToValue(const QString &text, FieldType type, const QString &fieldName, QVariant &out)
{
    const QString trimmed = text.trimmed();
    // Blank or whitespace-only text clears the field for every type, text fields included.
    if (trimmed.isEmpty()) {
        out = QVariant();
        return Result::success();
    }
    switch (type) {
    case FieldType::Text:
    case FieldType::Memo: {
        // Text keeps the untrimmed input: leading blanks stay, only trailing spaces go, and a
        // trailing tab or newline is kept.
        qsizetype end = text.size();
        while (end > 0 && text.at(end - 1) == u' ')
            --end;
        out = text.left(end);
        return Result::success();
    }
    case FieldType::Blob:
        // Stores the UTF-8 bytes of the untrimmed text.
        out = text.toUtf8();
        return Result::success();
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::AutoInc: {
        qint64 value = 0;
        bool overflow = false;
        const bool parsed = parseInteger(trimmed, &value, &overflow);
        // Bad text and out-of-range text get different messages: "12a" is invalid, and "99999" in
        // a SmallInt is out of range.
        if (!parsed && !overflow)
            return invalid("um número inteiro válido", trimmed, fieldName);
        // Parsing is 64-bit, but SmallInt is checked against 16-bit bounds and Integer and AutoInc
        // against 32-bit, so "40000" fails for a SmallInt with a message naming -32768 and 32767.
        const qint64 low = type == FieldType::SmallInt ? std::numeric_limits<qint16>::min()
                                                       : std::numeric_limits<qint32>::min();
        const qint64 high = type == FieldType::SmallInt ? std::numeric_limits<qint16>::max()
                                                        : std::numeric_limits<qint32>::max();
        if (overflow || value < low || value > high) {
            return Result::failure(
                QStringLiteral("'%1' está fora do intervalo de %2 a %3 "
                               "(campo %4).")
                    .arg(trimmed, QString::number(low), QString::number(high), fieldName));
        }
        out = value;
        return Result::success();
    }
    case FieldType::Float:
    case FieldType::Currency: {
        double value = 0;
        if (!parseFloat(trimmed, &value))
            return invalid("um número válido", trimmed, fieldName);
        out = value;
        return Result::success();
    }
    case FieldType::Date: {
        // A mask left untouched also means null, for dates, times and date-times alike.
        if (isEmptyMask(trimmed)) {
            out = QVariant();
            return Result::success();
        }
        QDate date;
        if (!parseDate(trimmed, &date))
            return invalid("uma data válida", trimmed, fieldName);
        out = date;
        return Result::success();
    }
    case FieldType::Time: {
        if (isEmptyMask(trimmed)) {
            out = QVariant();
            return Result::success();
        }
        QTime time;
        if (!parseTime(trimmed, &time))
            return invalid("uma hora válida", trimmed, fieldName);
        out = time;
        return Result::success();
    }
    case FieldType::DateTime: {
        if (isEmptyMask(trimmed)) {
            out = QVariant();
            return Result::success();
        }
        QDateTime dateTime;
        if (!parseDateTime(trimmed, &dateTime))
            return invalid("uma data e hora válida", trimmed, fieldName);
        out = dateTime;
        return Result::success();
    }
    case FieldType::Boolean: {
        bool value = false;
        if (!parseBoolean(trimmed, &value))
            return invalid("um valor lógico válido", trimmed, fieldName);
        out = value;
        return Result::success();
    }
    }
    // Reached only for a type value outside the enumerators, which is reported as a failure rather
    // than stored.
    return Result::failure(QStringLiteral("Tipo de campo desconhecido (campo %1).").arg(fieldName));
}

} // namespace store
