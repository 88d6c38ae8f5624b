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

} // namespace store
