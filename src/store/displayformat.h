#pragma once

#include "store/result.h"
#include "store/tabledef.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <QVariant>

namespace store {

// Text forms of field values as the users read and type them (Brazilian conventions:
// decimal comma, thousands dot, dd/mm/yyyy).

// Numeric display format in the "#,##0.00" / "000" / "#0.00" style.
QString formatNumber(const QString &format, double value);
// Date/time display format in the "dd/mm/yyyy" / "hh:nn:ss" style; empty format gives the
// default text form of the type (dd/mm/yyyy, hh:mm:ss, dd/mm/yyyy hh:mm:ss).
QString formatDate(const QString &format, const QDate &date);
QString formatTime(const QString &format, const QTime &time);
QString formatDateTime(const QString &format, const QDateTime &dateTime);

// The text form of a canonical field value (see Field) with an optional display format.
QString valueToText(const QVariant &value, FieldType type, const QString &displayFormat);
// Parses typed text into the canonical value of the type. Blank text gives a null value.
// A text that is not a value of the type fails with a clear Portuguese message naming the field.
Result textToValue(const QString &text, FieldType type, const QString &fieldName, QVariant &out);

} // namespace store
