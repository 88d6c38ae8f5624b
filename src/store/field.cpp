/*
 * Reads and writes one column of its dataset's current row, taking the column's definition,
 * current value and display format from the dataset. Every reader gives an empty or default result
 * for a field that is not valid, and every writer gives a Portuguese failure instead.
 */
#include "store/dataset.h"
#include "store/displayformat.h"

namespace store {

// ----- Field -----

QString Field::name() const
{
    return isValid() ? m_dataset->m_fields[m_column].name : QString();
}

FieldType Field::type() const
{
    return isValid() ? m_dataset->m_fields[m_column].type : FieldType::Text;
}

int Field::width() const
{
    return isValid() ? m_dataset->m_fields[m_column].width : 0;
}

const FieldDef &Field::definition() const
{
    static const FieldDef none;
    return isValid() ? m_dataset->m_fields[m_column] : none;
}

QVariant Field::value() const
{
    return isValid() ? m_dataset->currentValue(m_column) : QVariant();
}

bool Field::isNull() const
{
    return value().isNull();
}

QString Field::asString() const
{
    if (!isValid())
        return {};
    return valueToText(value(), definition().type, m_dataset->m_columnFormats.value(m_column));
}

// A text value is trimmed and read as a whole number, giving 0 when it does not parse; a double is
// truncated toward zero, so 2.9 gives 2 and -2.9 gives -2.
qint64 Field::asInteger() const
{
    const QVariant v = value();
    if (v.typeId() == QMetaType::QString)
        return v.toString().trimmed().toLongLong();
    if (v.typeId() == QMetaType::Double)
        return qint64(v.toDouble());
    return v.toLongLong();
}

double Field::asFloat() const
{
    return value().toDouble();
}

QDate Field::asDate() const
{
    const QVariant v = value();
    return v.typeId() == QMetaType::QDateTime ? v.toDateTime().date() : v.toDate();
}

// A date alone gets midnight; a time alone is placed on the fixed day 30/12/1899.
QDateTime Field::asDateTime() const
{
    const QVariant v = value();
    if (v.typeId() == QMetaType::QDate)
        return QDateTime(v.toDate(), QTime(0, 0));
    if (v.typeId() == QMetaType::QTime)
        return QDateTime(QDate(1899, 12, 30), v.toTime());
    return v.toDateTime();
}

bool Field::asBoolean() const
{
    return value().toBool();
}

Result Field::setValue(const QVariant &value)
{
    if (!isValid())
        return Result::failure(QStringLiteral("Campo inexistente."));
    return m_dataset->setCurrentValue(m_column, value);
}

// The text is parsed before anything is written, so a failed parse leaves the current value
// unchanged.
Result Field::setAsString(const QString &text)
{
    if (!isValid())
        return Result::failure(QStringLiteral("Campo inexistente."));
    QVariant parsed;
    if (const Result r = textToValue(text, type(), name(), parsed); !r)
        return r;
    return setValue(parsed);
}

} // namespace store
