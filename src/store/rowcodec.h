#pragma once

#include <QByteArray>
#include <QDate>
#include <QTime>
#include <QString>
#include <QVariant>

#include <cstring>

#include "store/tabledef.h"

namespace store {

// Rows are kept packed, one QByteArray each, so that a large result stays close to its size
// on disk: per cell a tag byte, then the value (integers and reals as 8 bytes, text and blobs
// as a varint length and the UTF-8 bytes). Cells hold storage values; the field type tells
// what they mean (dates are ISO text, booleans 0/1).
struct Cell
{
    enum Kind : quint8 { Null = 0, Integer = 1, Real = 2, Text = 3, Blob = 4 };
    Kind kind = Null;
    qint64 integer = 0;
    double real = 0;
    const char *data = nullptr;
    int size = 0;

    QString text() const { return QString::fromUtf8(data, size); }
};

class RowWriter
{
public:
    void reserve(int bytes) { m_bytes.reserve(bytes); }
    void null();
    void integer(qint64 value);
    void real(double value);
    void text(const char *utf8, int size);
    void text(const QString &value);
    void blob(const char *data, int size);
    QByteArray take();

private:
    void length(quint32 size);
    QByteArray m_bytes;
};

// Reads the cells of one packed row in order, or one cell by position.
class RowReader
{
public:
    explicit RowReader(const QByteArray &row) : m_pos(row.constData()), m_end(m_pos + row.size()) {}
    bool atEnd() const { return m_pos >= m_end; }
    inline Cell next();
    inline void skip();

    static Cell cell(const QByteArray &row, int column);

private:
    quint32 length()
    {
        quint32 size = 0;
        int shift = 0;
        while (true) {
            const quint8 byte = quint8(*m_pos++);
            size |= quint32(byte & 0x7f) << shift;
            if (!(byte & 0x80))
                return size;
            shift += 7;
        }
    }

    const char *m_pos;
    const char *m_end;
};

// Inline: a scan over many rows reads cells in a tight loop.
Cell RowReader::next()
{
    Cell cell;
    if (m_pos >= m_end)
        return cell;
    cell.kind = Cell::Kind(quint8(*m_pos++));
    switch (cell.kind) {
    case Cell::Null:
        break;
    case Cell::Integer:
        std::memcpy(&cell.integer, m_pos, sizeof cell.integer);
        m_pos += sizeof cell.integer;
        break;
    case Cell::Real:
        std::memcpy(&cell.real, m_pos, sizeof cell.real);
        m_pos += sizeof cell.real;
        break;
    case Cell::Text:
    case Cell::Blob:
        cell.size = int(length());
        cell.data = m_pos;
        m_pos += cell.size;
        break;
    }
    return cell;
}

void RowReader::skip()
{
    if (m_pos >= m_end)
        return;
    switch (Cell::Kind(quint8(*m_pos++))) {
    case Cell::Null:
        break;
    case Cell::Integer:
    case Cell::Real:
        m_pos += 8;
        break;
    case Cell::Text:
    case Cell::Blob:
        m_pos += length();
        break;
    }
}

// Ordering of cells as the backends order them: null first, numbers by value, text by bytes.
int compareCells(const Cell &a, const Cell &b);

// Canonical values: QString for text and memo, qint64 for integers, double for floats,
// QDate/QTime/QDateTime, bool, QByteArray for blobs; a null QVariant for null.
QVariant cellToValue(const Cell &cell, FieldType type);
void writeValue(RowWriter &writer, const QVariant &canonical, FieldType type);
// Converts any QVariant to the canonical value of the type; false when it cannot.
bool toCanonical(const QVariant &value, FieldType type, QVariant &out);

// Dates and times as they are stored: "yyyy-MM-dd", "HH:mm:ss". Written by hand: a format
// parser costs more than the rest of a row.
QString isoDateText(const QDate &date);
QString isoTimeText(const QTime &time);
// The same into ten bytes; false for a date outside the years 1 to 9999 (written by Qt then).
bool writeIsoDate(const QDate &date, char *text);

} // namespace store
