/*
 * Translates between Qt values and the PostgreSQL client library's text results and statement
 * parameters. Outgoing values become PostgresParameters, whose parallel arrays of pointers,
 * lengths and formats are handed to the library, and '?' placeholders are renumbered to $n.
 * Incoming columns are typed by fieldType from their type oid. appendPostgresRows writes every
 * cell through writeCell into packed rows, while postgresValue converts one cell to a QVariant.
 * Both read paths use the same type switch but differ in detail: booleans become integers 1/0 in
 * rows and bools in variants, and blank text becomes NULL only in rows.
 */
#include "store/postgresrows.h"
#include "store/libpq.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <charconv>
#include <climits>

namespace store {

namespace {

// Type identifiers of the server's built-in types (pg_type.oid), fixed since long ago.
enum TypeOid : Oid {
    BoolOid = 16,
    ByteaOid = 17,
    Int8Oid = 20,
    Int2Oid = 21,
    Int4Oid = 23,
    RegprocOid = 24,
    XidOid = 28,
    CidOid = 29,
    Float4Oid = 700,
    Float8Oid = 701,
    AbstimeOid = 702,
    ReltimeOid = 703,
    DateOid = 1082,
    TimeOid = 1083,
    TimestampOid = 1114,
    TimestampTzOid = 1184,
    TimeTzOid = 1266,
    NumericOid = 1700,
};

// The field type of a result column, as the Qt driver has always typed it (an oid as text).
FieldType fieldType(Oid type)
{
    // Any oid not listed here, such as text, varchar, uuid or an array, falls to Text, so the cell
    // keeps the server's text unchanged.
    switch (type) {
    case BoolOid:
        return FieldType::Boolean;
    case Int8Oid:
    case Int2Oid:
    case Int4Oid:
    case RegprocOid:
    case XidOid:
    case CidOid:
        return FieldType::Integer;
    case Float4Oid:
    case Float8Oid:
    case NumericOid:
        return FieldType::Float;
    // Abstime and reltime are counted as dates, so their text takes the date path of writeCell and
    // postgresValue.
    case AbstimeOid:
    case ReltimeOid:
    case DateOid:
        return FieldType::Date;
    case TimeOid:
    case TimeTzOid:
        return FieldType::Time;
    case TimestampOid:
    case TimestampTzOid:
        return FieldType::DateTime;
    case ByteaOid:
        return FieldType::Blob;
    default:
        return FieldType::Text;
    }
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// A date as the server writes it with DateStyle ISO, "2026-12-01", is already the stored text.
bool isPlainIsoDate(const char *text, int size)
{
    // Only exactly ten characters with dashes at positions 4 and 7 qualify. "2026-12-01" gives
    // year 2026, month 12, day 1, which QDate accepts, so the text is stored as is. "2026-02-30"
    // or "0000-01-01" fail and go through QDate parsing instead.
    if (size != 10 || text[4] != '-' || text[7] != '-')
        return false;
    for (int i : {0, 1, 2, 3, 5, 6, 8, 9}) {
        if (!isDigit(text[i]))
            return false;
    }
    const int year =
        (text[0] - '0') * 1000 + (text[1] - '0') * 100 + (text[2] - '0') * 10 + (text[3] - '0');
    const int month = (text[5] - '0') * 10 + (text[6] - '0');
    const int day = (text[8] - '0') * 10 + (text[9] - '0');
    return year >= 1 && QDate::isValid(year, month, day);
}

// A timestamp's text read as local time; an offset the server adds ("+02") is honoured.
QDateTime timestampValue(const char *text, int size)
{
    // Text shorter than a date cannot be a timestamp and gives an invalid QDateTime; the check
    // also keeps the read of the third character from the end in range.
    if (size < 10)
        return {};
    QString value = QString::fromLatin1(text, size);
    // A sign as the third character from the end marks a bare hour offset. "2026-12-01
    // 10:00:00+02" becomes "...+02:00", the form Qt::ISODate parses, while "+05:30" has ':' there
    // and is left alone.
    const QChar sign = value.at(value.size() - 3);
    if (sign == QLatin1Char('-') || sign == QLatin1Char('+'))
        value += QLatin1String(":00");
    // Text without an offset is parsed as local time already; an unparsable text gives an invalid
    // QDateTime.
    return QDateTime::fromString(value, Qt::ISODate).toLocalTime();
}

void writeCell(RowWriter &writer, FieldType type, const char *text, int size)
{
    switch (type) {
    case FieldType::Integer: {
        qint64 value = 0;
        std::from_chars(text, text + size, value);
        writer.integer(value);
        return;
    }
    case FieldType::Float: {
        // "NaN", "Infinity" and "-Infinity" included.
        double value = 0;
        // A text that from_chars cannot read is written as NULL rather than as a number.
        if (std::from_chars(text, text + size, value).ec == std::errc())
            writer.real(value);
        else
            writer.null();
        return;
    }
    case FieldType::Boolean:
        // The server writes booleans as "t" or "f"; rows keep them as the integers 1 and 0.
        writer.integer(text[0] == 't' ? 1 : 0);
        return;
    case FieldType::Date:
        // The common ISO text is copied without parsing; other forms are parsed by QDate and
        // passed to writeValue with the Date type.
        if (isPlainIsoDate(text, size))
            writer.text(text, size);
        else // before Christ, beyond 9999, infinity
            writeValue(writer, QDate::fromString(QString::fromLatin1(text, size), Qt::ISODate),
                       FieldType::Date);
        return;
    case FieldType::Time:
        writeValue(writer, QTime::fromString(QString::fromLatin1(text, size), Qt::ISODate),
                   FieldType::Time);
        return;
    case FieldType::DateTime:
        writeValue(writer, timestampValue(text, size), FieldType::DateTime);
        return;
    case FieldType::Blob: {
        size_t length = 0;
        // PQunescapeBytea returns a newly allocated buffer and sets length; the buffer is released
        // with PQfreemem only after the blob has been written.
        unsigned char *bytes =
            pq::PQunescapeBytea(reinterpret_cast<const unsigned char *>(text), &length);
        writer.blob(reinterpret_cast<const char *>(bytes), int(length));
        pq::PQfreemem(bytes);
        return;
    }
    default:
        if (size == 0)
            writer.null(); // a blank text is stored as NULL
        else
            writer.text(text, size);
        return;
    }
}

} // namespace

// Builds four parallel arrays with one entry per value, in order, so the statement's $n takes
// values[n-1].
PostgresParameters::PostgresParameters(const QVariantList &values)
{
    // Reserving every slot up front means m_bytes does not reallocate inside the loop, so each
    // pointer stored in m_values keeps pointing into the element it was taken from.
    m_bytes.reserve(size_t(values.size()));
    for (const QVariant &value : values) {
        // An invalid QVariant and a null one of any type are both sent as NULL.
        const bool null = !value.isValid() || value.isNull();
        int format = 0; // text
        if (null) {
            // A null still gets an empty element so the arrays stay aligned; its pointer below is
            // nullptr, which the library sends as SQL NULL.
            m_bytes.emplace_back();
        } else {
            switch (value.typeId()) {
            case QMetaType::Bool:
                m_bytes.emplace_back(value.toBool() ? "true" : "false");
                break;
            case QMetaType::Double:
            case QMetaType::Float:
                // 17 significant digits let the server read back the same double.
                m_bytes.push_back(QByteArray::number(value.toDouble(), 'g', 17));
                break;
            case QMetaType::QDate:
                m_bytes.push_back(isoDateText(value.toDate()).toLatin1());
                break;
            case QMetaType::QTime:
                m_bytes.push_back(value.toTime().toString(Qt::ISODateWithMs).toLatin1());
                break;
            case QMetaType::QByteArray:
                m_bytes.push_back(value.toByteArray());
                format = 1; // the bytes as they are
                break;
            default:
                m_bytes.push_back(value.toString().toUtf8());
                break;
            }
        }
        m_values.push_back(null ? nullptr : m_bytes.back().constData());
        m_lengths.push_back(int(m_bytes.back().size()));
        m_formats.push_back(format);
    }
}

// A single pass copies the UTF-8 text and numbers each '?' outside quotes in order of appearance:
// "a = ? and b = '?' and c = ?" becomes "a = $1 and b = '?' and c = $2".
QByteArray numberedPlaceholders(const QString &sql)
{
    const QByteArray text = sql.toUtf8();
    QByteArray numbered;
    numbered.reserve(text.size() + 16);
    char quote = 0;
    int count = 0;
    for (const char c : text) {
        if (quote) {
            if (c == quote)
                quote = 0; // a doubled quote closes and opens again
            numbered.append(c);
        } else if (c == '?') {
            numbered.append('$').append(QByteArray::number(++count));
        } else {
            // Single and double quotes both open a quoted run, and only the same character closes
            // it.
            if (c == '\'' || c == '"')
                quote = c;
            numbered.append(c);
        }
    }
    return numbered;
}

// Column definitions are filled only while out has none, so results appended later are read with
// the first result's names and types.
void appendPostgresRows(const pg_result *result, RowSet &out)
{
    const int columns = pq::PQnfields(result);
    if (out.columns.isEmpty()) {
        for (int i = 0; i < columns; ++i) {
            FieldDef def;
            def.name = QString::fromUtf8(pq::PQfname(result, i));
            def.type = fieldType(pq::PQftype(result, i));
            out.columns.append(def);
        }
    }
    const int rows = pq::PQntuples(result);
    if (out.rows.empty())
        out.rows.reserve(size_t(rows)); // a whole result; one row at a time grows as it goes
    RowWriter writer;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            // The cells of a row build up in the writer by position until take() collects them as
            // one packed row for out.
            if (pq::PQgetisnull(result, r, c))
                writer.null();
            else
                writeCell(writer, out.columns[c].type, pq::PQgetvalue(result, r, c),
                          pq::PQgetlength(result, r, c));
        }
        out.rows.push_back(writer.take());
    }
}

// Reads the column's oid again on each call, without a RowSet. Unlike the row path, booleans come
// back as bool and empty text as an empty string.
QVariant postgresValue(const pg_result *result, int row, int column)
{
    if (pq::PQgetisnull(result, row, column))
        return {};
    const char *text = pq::PQgetvalue(result, row, column);
    const int size = pq::PQgetlength(result, row, column);
    switch (fieldType(pq::PQftype(result, column))) {
    case FieldType::Integer: {
        qint64 value = 0;
        std::from_chars(text, text + size, value);
        // Whole numbers that fit in int come back as int and wider ones as qint64: "42" gives int
        // 42, "5000000000" gives qint64.
        return value >= INT_MIN && value <= INT_MAX ? QVariant(int(value)) : QVariant(value);
    }
    case FieldType::Float: {
        double value = 0;
        // A text that from_chars cannot read gives a null QVariant.
        if (std::from_chars(text, text + size, value).ec != std::errc())
            return {};
        return value;
    }
    case FieldType::Boolean:
        return text[0] == 't';
    case FieldType::Date:
        return QDate::fromString(QString::fromLatin1(text, size), Qt::ISODate);
    case FieldType::Time:
        return QTime::fromString(QString::fromLatin1(text, size), Qt::ISODate);
    case FieldType::DateTime:
        return timestampValue(text, size);
    case FieldType::Blob: {
        size_t length = 0;
        unsigned char *bytes =
            pq::PQunescapeBytea(reinterpret_cast<const unsigned char *>(text), &length);
        // The unescaped bytes are copied into the QByteArray before the library's buffer is freed.
        const QByteArray value(reinterpret_cast<const char *>(bytes), qsizetype(length));
        pq::PQfreemem(bytes);
        return value;
    }
    default:
        return QString::fromUtf8(text, size);
    }
}

} // namespace store
