/*
 * Encodes table rows as compact byte strings and converts between stored cells and typed field
 * values. RowWriter appends each cell as a one-byte kind tag and its payload: eight raw bytes for
 * integers and reals, or a varint length and the bytes for text and blobs. take() hands out the
 * finished row, and RowReader::cell reaches a column by skipping the cells before it. toCanonical
 * checks and normalises an incoming value for a field type, writeValue stores that canonical
 * value, and cellToValue turns a cell back into the field's type, with dates and times kept as ISO
 * text.
 */
#include "store/rowcodec.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <cstdio>
#include <cstring>

namespace store {

namespace {
const QString isoDate = QStringLiteral("yyyy-MM-dd");
const QString isoTime = QStringLiteral("HH:mm:ss");
// Written date-times carry milliseconds; when reading, cellToValue falls back to Qt's ISO parser
// and then to a bare date for texts without them.
const QString isoDateTime = QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz");

// The number written in `count` ASCII digits at `text`; -1 when one of them is no digit.
int digits(const char *text, int count)
{
    // "2026" with a count of 4 gives 2026; "20x6" gives -1 at the 'x'.
    int value = 0;
    for (int i = 0; i < count; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return -1;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

// Three numbers at the start of a text cell, the first `firstWidth` digits wide and the others
// two, separated by `separator` ("2026-12-01", "10:20:30") and followed by no further digit.
bool isoParts(const Cell &cell, int firstWidth, char separator, int parts[3])
{
    // A date needs 4 + 6 = 10 bytes ("2026-12-01") and a time 2 + 6 = 8 ("10:20:30"). A longer
    // cell passes only when the next byte is no digit, so "2026-12-01T08:00" is read while
    // "2026-12-011" is not.
    const int size = firstWidth + 6;
    if (cell.kind != Cell::Text || cell.size < size || cell.data[firstWidth] != separator ||
        cell.data[firstWidth + 3] != separator ||
        (cell.size > size && cell.data[size] >= '0' && cell.data[size] <= '9'))
        return false;
    parts[0] = digits(cell.data, firstWidth);
    parts[1] = digits(cell.data + firstWidth + 1, 2);
    parts[2] = digits(cell.data + firstWidth + 4, 2);
    return parts[0] >= 0 && parts[1] >= 0 && parts[2] >= 0;
}

// Stored dates and times are ISO text: read straight from the bytes, since a format parser
// costs more than the rest of a row. Anything else goes through the parser as before.
QDate cellDate(const Cell &cell)
{
    int parts[3];
    // The parts are not range-checked here; QDate and QTime give an invalid value for a month of
    // 13 or an hour of 25.
    if (isoParts(cell, 4, '-', parts))
        return QDate(parts[0], parts[1], parts[2]);
    // Anything the byte check rejects is parsed from its first ten characters, and an invalid date
    // comes back when that fails too.
    return QDate::fromString(cell.text().left(10), isoDate);
}

QTime cellTime(const Cell &cell)
{
    int parts[3];
    if (isoParts(cell, 2, ':', parts))
        return QTime(parts[0], parts[1], parts[2]);
    return QTime::fromString(cell.text().left(8), isoTime);
}
} // namespace

void RowWriter::length(quint32 size)
{
    // Seven bits at a time, lowest first, with the high bit marking that more follow: 300 becomes
    // 0xAC 0x02, and any size below 128 takes one byte.
    while (size >= 0x80) {
        m_bytes.append(char((size & 0x7f) | 0x80));
        size >>= 7;
    }
    m_bytes.append(char(size));
}

void RowWriter::null()
{
    // A null is the kind byte alone, with no payload.
    m_bytes.append(char(Cell::Null));
}

void RowWriter::integer(qint64 value)
{
    m_bytes.append(char(Cell::Integer));
    // The eight bytes go in the machine's own byte order, so a row is read back in that same
    // order.
    m_bytes.append(reinterpret_cast<const char *>(&value), sizeof value);
}

void RowWriter::real(double value)
{
    m_bytes.append(char(Cell::Real));
    m_bytes.append(reinterpret_cast<const char *>(&value), sizeof value);
}

void RowWriter::text(const char *utf8, int size)
{
    m_bytes.append(char(Cell::Text));
    // The length counts UTF-8 bytes, not characters.
    length(quint32(size));
    m_bytes.append(utf8, size);
}

void RowWriter::text(const QString &value)
{
    const QByteArray utf8 = value.toUtf8();
    text(utf8.constData(), int(utf8.size()));
}

void RowWriter::blob(const char *data, int size)
{
    m_bytes.append(char(Cell::Blob));
    length(quint32(size));
    m_bytes.append(data, size);
}

QByteArray RowWriter::take()
{
    // Every cell adds at least its kind byte, so an empty buffer means nothing was written since
    // the last take.
    if (m_bytes.isEmpty())
        return {};
    // The row copied out at its size; the buffer keeps its room for the next row, which then
    // grows without reallocating.
    QByteArray row(m_bytes.constData(), m_bytes.size());
    m_bytes.resize(0);
    return row;
}

Cell RowReader::cell(const QByteArray &row, int column)
{
    // The cost grows with the column index; column 0 reads the first cell directly.
    RowReader reader(row);
    for (int i = 0; i < column; ++i)
        reader.skip();
    return reader.next();
}

int compareCells(const Cell &a, const Cell &b)
{
    // Integer and Real share a rank so they compare by numeric value; nulls sort first, then
    // numbers, text and blobs.
    auto rank = [](Cell::Kind kind) {
        switch (kind) {
        case Cell::Null:
            return 0;
        case Cell::Integer:
        case Cell::Real:
            return 1;
        case Cell::Text:
            return 2;
        case Cell::Blob:
            return 3;
        }
        return 4;
    };
    const int ra = rank(a.kind);
    const int rb = rank(b.kind);
    if (ra != rb)
        return ra < rb ? -1 : 1;
    switch (a.kind) {
    case Cell::Null:
        return 0;
    case Cell::Integer:
    case Cell::Real: {
        // Two integers are compared exactly, because converting to double loses precision above
        // 2^53; mixed kinds compare as doubles, so Integer 3 against Real 2.5 gives 1.
        if (a.kind == Cell::Integer && b.kind == Cell::Integer)
            return a.integer < b.integer ? -1 : (a.integer > b.integer ? 1 : 0);
        const double x = a.kind == Cell::Integer ? double(a.integer) : a.real;
        const double y = b.kind == Cell::Integer ? double(b.integer) : b.real;
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    case Cell::Text:
    case Cell::Blob: {
        // The order is bytewise over UTF-8 with no locale: "abc" comes before "abd", and "ab"
        // before "abc" because the shorter text wins on an equal prefix.
        const int common = qMin(a.size, b.size);
        // An empty side skips memcmp, leaving the decision to the sizes.
        const int c = common ? std::memcmp(a.data, b.data, size_t(common)) : 0;
        if (c != 0)
            return c < 0 ? -1 : 1;
        return a.size < b.size ? -1 : (a.size > b.size ? 1 : 0);
    }
    }
    return 0;
}

QVariant cellToValue(const Cell &cell, FieldType type)
{
    // A null cell reads as an invalid QVariant whatever the field type.
    if (cell.kind == Cell::Null)
        return {};
    switch (type) {
    case FieldType::Text:
    case FieldType::Memo:
        if (cell.kind == Cell::Integer)
            return QString::number(cell.integer);
        if (cell.kind == Cell::Real)
            return QString::number(cell.real, 'g', 15);
        return cell.text();
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::AutoInc:
        if (cell.kind == Cell::Integer)
            return cell.integer;
        // A real is truncated toward zero (2.9 gives 2); text is trimmed and converted, and text
        // that is no number gives 0.
        if (cell.kind == Cell::Real)
            return qint64(cell.real);
        return cell.text().trimmed().toLongLong();
    case FieldType::Float:
    case FieldType::Currency:
        if (cell.kind == Cell::Real)
            return cell.real;
        if (cell.kind == Cell::Integer)
            return double(cell.integer);
        return cell.text().trimmed().toDouble();
    case FieldType::Date:
        return cellDate(cell);
    case FieldType::Time:
        return cellTime(cell);
    case FieldType::DateTime: {
        const QString text = cell.text();
        // "2026-12-01T10:20:30" fails this format and is taken by Qt::ISODate; "2026-12-01" alone
        // becomes that day at midnight.
        QDateTime value = QDateTime::fromString(text, isoDateTime);
        if (!value.isValid())
            value = QDateTime::fromString(text, Qt::ISODate);
        if (!value.isValid())
            value = QDateTime(QDate::fromString(text.left(10), isoDate), QTime(0, 0));
        return value;
    }
    case FieldType::Boolean:
        if (cell.kind == Cell::Integer)
            return cell.integer != 0;
        if (cell.kind == Cell::Real)
            return cell.real != 0;
        // Only a first byte of t, T or 1 counts as true, so "yes" and an empty text read as false.
        return cell.size > 0 && (cell.data[0] == 't' || cell.data[0] == 'T' || cell.data[0] == '1');
    case FieldType::Blob:
        return QByteArray(cell.data, cell.size);
    }
    return {};
}

void writeValue(RowWriter &writer, const QVariant &canonical, FieldType type)
{
    if (canonical.isNull() || !canonical.isValid()) {
        writer.null();
        return;
    }
    switch (type) {
    case FieldType::Text:
    case FieldType::Memo: {
        const QString text = canonical.toString();
        // An empty text is stored as null, matching toCanonical, so empty and null read back
        // alike.
        if (text.isEmpty())
            writer.null();
        else
            writer.text(text);
        return;
    }
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::AutoInc:
        // No range check here; callers are expected to pass values already checked by toCanonical.
        writer.integer(canonical.toLongLong());
        return;
    case FieldType::Float:
    case FieldType::Currency:
        writer.real(canonical.toDouble());
        return;
    case FieldType::Date:
        writer.text(isoDateText(canonical.toDate()));
        return;
    case FieldType::Time:
        writer.text(isoTimeText(canonical.toTime()));
        return;
    case FieldType::DateTime:
        writer.text(canonical.toDateTime().toString(isoDateTime));
        return;
    case FieldType::Boolean:
        // Booleans are stored as integer 0 or 1, which cellToValue reads back as false or true.
        writer.integer(canonical.toBool() ? 1 : 0);
        return;
    case FieldType::Blob: {
        const QByteArray bytes = canonical.toByteArray();
        writer.blob(bytes.constData(), int(bytes.size()));
        return;
    }
    }
}

bool writeIsoDate(const QDate &date, char *text)
{
    int year = 0;
    int month = 0;
    int day = 0;
    date.getDate(&year, &month, &day); // one calendar conversion for all three parts
    // Years outside 1 to 9999 do not fit four digits; the false result sends isoDateText to Qt's
    // formatter.
    if (!date.isValid() || year < 1 || year > 9999)
        return false;
    // Fills right to left with zero padding: a year of 987 is written as "0987".
    const auto digits = [](char *at, int value, int count) {
        for (int i = count - 1; i >= 0; --i, value /= 10)
            at[i] = char('0' + value % 10);
    };
    digits(text, year, 4);
    text[4] = '-';
    digits(text + 5, month, 2);
    text[7] = '-';
    digits(text + 8, day, 2);
    return true;
}

QString isoDateText(const QDate &date)
{
    char text[10];
    if (!writeIsoDate(date, text))
        return date.toString(isoDate);
    // The ten bytes are used by length, so the buffer needs no terminator.
    return QString::fromLatin1(text, 10);
}

QString isoTimeText(const QTime &time)
{
    // An invalid time goes to Qt's formatter instead of printing its fields.
    if (!time.isValid())
        return time.toString(isoTime);
    char text[16];
    // A valid time has hours up to 23, so the text is always eight characters long.
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", time.hour(), time.minute(), time.second());
    return QString::fromLatin1(text, 8);
}

bool toCanonical(const QVariant &value, FieldType type, QVariant &out)
{
    // A null or invalid input is accepted as a canonical null for every type.
    if (!value.isValid() || value.isNull()) {
        out = QVariant();
        return true;
    }
    const int id = value.typeId();
    bool ok = true;
    switch (type) {
    case FieldType::Text:
    case FieldType::Memo: {
        QString text = value.toString();
        out = text.isEmpty() ? QVariant() : QVariant(text);
        return true;
    }
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::AutoInc: {
        // A double is accepted only when it is whole: 3.0 gives 3, while 3.5 is refused.
        if (id == QMetaType::Double || id == QMetaType::Float) {
            const double d = value.toDouble();
            if (d != double(qint64(d)))
                return false;
            out = qint64(d);
            return true;
        }
        if (id == QMetaType::Bool) {
            out = qint64(value.toBool() ? 1 : 0);
            return true;
        }
        // Text such as "42" converts; "4x" is refused.
        const qint64 v = value.toLongLong(&ok);
        if (!ok)
            return false;
        // SmallInt allows -32768 to 32767, so 40000 is refused; Integer and AutoInc allow the
        // 32-bit range.
        if (type == FieldType::SmallInt && (v < -32768 || v > 32767))
            return false;
        if (type != FieldType::SmallInt && (v < INT32_MIN || v > INT32_MAX))
            return false;
        out = v;
        return true;
    }
    case FieldType::Float:
    case FieldType::Currency: {
        const double d = value.toDouble(&ok);
        if (!ok)
            return false;
        out = d;
        return true;
    }
    case FieldType::Date:
        // Only QDate or QDateTime values are accepted, the latter cut to its date; text is
        // refused.
        if (id == QMetaType::QDate) {
            out = value;
            return value.toDate().isValid();
        }
        if (id == QMetaType::QDateTime) {
            out = value.toDateTime().date();
            return value.toDateTime().isValid();
        }
        return false;
    case FieldType::Time:
        // Only QTime or QDateTime values are accepted; text is refused.
        if (id == QMetaType::QTime) {
            out = value;
            return value.toTime().isValid();
        }
        if (id == QMetaType::QDateTime) {
            out = value.toDateTime().time();
            return true;
        }
        return false;
    case FieldType::DateTime:
        if (id == QMetaType::QDateTime) {
            out = value;
            return value.toDateTime().isValid();
        }
        if (id == QMetaType::QDate) {
            // A bare date is promoted to midnight of that day.
            out = QDateTime(value.toDate(), QTime(0, 0));
            return value.toDate().isValid();
        }
        return false;
    case FieldType::Boolean:
        // Bool, Int and LongLong are accepted, any nonzero number giving true; text is refused.
        if (id == QMetaType::Bool || id == QMetaType::Int || id == QMetaType::LongLong) {
            out = value.toBool();
            return true;
        }
        return false;
    case FieldType::Blob:
        // Any variant is taken as its byte array, with no check.
        out = value.toByteArray();
        return true;
    }
    return false;
}

} // namespace store
