#pragma once

#include <QString>

namespace store {

// Searching a text column for typed text, with case (accented letters included) folded the
// same way on every backend. The typed text is always a bound parameter, never SQL text.

enum class TextMatch { BeginsWith, Contains };

// The local SQL condition: the column, folded, matches the pattern in the parameter
// (":NAME", hyphens allowed) taken from textMatchPattern.
QString textMatchCondition(const QString &column, const QString &parameter);

// The pattern for textMatchCondition: the text folded as the column is, with '%', '_' and '\'
// matched literally.
QString textMatchPattern(const QString &text, TextMatch match);

// The same, comparing also without regard to accents: "D'AVILA" finds "D'ÁVILA" and the other way
// round. The column is folded with REPLACE, which both backends know.
QString textMatchConditionIgnoringAccents(const QString &column, const QString &parameter);
QString textMatchPatternIgnoringAccents(const QString &text, TextMatch match);

} // namespace store
