#include "store/textmatch.h"

namespace store {

// Both backends fold with Unicode case mapping: PostgreSQL's UPPER under a UTF-8 character
// type, SQLite's through the function the store registers in place of its ASCII-only one.
QString textMatchCondition(const QString &column, const QString &parameter)
{
    return QStringLiteral("UPPER(%1) LIKE %2 ESCAPE '\\'").arg(column, parameter);
}

QString textMatchPattern(const QString &text, TextMatch match)
{
    QString pattern;
    for (const QChar c : text.toUpper()) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            pattern += QLatin1Char('\\');
        pattern += c;
    }
    pattern += QLatin1Char('%');
    if (match == TextMatch::Contains)
        pattern.prepend(QLatin1Char('%'));
    return pattern;
}

namespace {

// The accented capitals of Portuguese (and their neighbours) and their plain letters.
const QString kAccented = QStringLiteral("ÁÀÂÃÄÉÈÊËÍÌÎÏÓÒÔÕÖÚÙÛÜÇÑ");
const QString kPlain = QStringLiteral("AAAAAEEEEIIIIOOOOOUUUUCN");

} // namespace

QString textMatchConditionIgnoringAccents(const QString &column, const QString &parameter)
{
    QString folded = QStringLiteral("UPPER(%1)").arg(column);
    for (qsizetype i = 0; i < kAccented.size(); ++i)
        folded = QStringLiteral("REPLACE(%1, '%2', '%3')").arg(folded, kAccented[i], kPlain[i]);
    return QStringLiteral("%1 LIKE %2 ESCAPE '\\'").arg(folded, parameter);
}

QString textMatchPatternIgnoringAccents(const QString &text, TextMatch match)
{
    QString pattern = textMatchPattern(text, match);
    for (qsizetype i = 0; i < kAccented.size(); ++i)
        pattern.replace(kAccented[i], kPlain[i]);
    return pattern;
}

} // namespace store
