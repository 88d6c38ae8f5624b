/*
 * Tests the row codec in both directions. Reading: a text cell is packed by RowWriter, taken out
 * of the packed row by RowReader::cell, and turned into a date or time by cellToValue. The data
 * rows pair each stored text with the value expected, where a null QDate or QTime means the text
 * must be refused. Writing: writeValue stores a QDate, and the cell text must match Qt's own
 * yyyy-MM-dd form and read back as the same date.
 */
#include "store/rowcodec.h"

#include <QDate>
#include <QTest>
#include <QTime>

namespace {

// One text cell packed and read back as a value of the type.
QVariant decoded(const QByteArray &text, store::FieldType type)
{
    // A fresh writer holds only this text, so the packed row has a single cell and index 0 is it.
    store::RowWriter writer;
    writer.text(text.constData(), int(text.size()));
    return store::cellToValue(store::RowReader::cell(writer.take(), 0), type);
}

} // namespace

class tst_RowCodec : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void storedDates_data();
    void storedDates();
    void storedTimes_data();
    void storedTimes();
    void writtenDates_data();
    void writtenDates();
};

void tst_RowCodec::storedDates_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QDate>("date");
    QTest::newRow("date") << QByteArray("2026-12-01") << QDate(2026, 12, 1);
    // The date part of a longer date-time text is expected to be taken as the date.
    QTest::newRow("with a time after it")
        << QByteArray("2026-02-28T10:20:30") << QDate(2026, 2, 28);
    QTest::newRow("leap day") << QByteArray("2024-02-29") << QDate(2024, 2, 29);
    // Each row from here on expects a null QDate, because its calendar or format must be refused.
    QTest::newRow("no such day") << QByteArray("2026-02-30") << QDate();
    QTest::newRow("no such month") << QByteArray("2026-13-01") << QDate();
    QTest::newRow("not ISO") << QByteArray("01/12/2026") << QDate();
    QTest::newRow("letters") << QByteArray("2026-1a-01") << QDate();
    QTest::newRow("short") << QByteArray("2026-12") << QDate();
    // Month and day must each have two digits, so "2026-1-1" is refused.
    QTest::newRow("one digit day and month") << QByteArray("2026-1-1") << QDate();
}

void tst_RowCodec::storedDates()
{
    QFETCH(QByteArray, stored);
    QFETCH(QDate, date);
    const QVariant value = decoded(stored, store::FieldType::Date);
    // A refused text gives a value whose toDate() is a null QDate, which compares equal to
    // QDate().
    QCOMPARE(value.toDate(), date);
}

void tst_RowCodec::storedTimes_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QTime>("time");
    QTest::newRow("time") << QByteArray("10:20:30") << QTime(10, 20, 30);
    // The expected QTime has zero milliseconds, so the .500 fraction must be dropped, not rounded.
    QTest::newRow("with a fraction") << QByteArray("23:59:59.500") << QTime(23, 59, 59);
    QTest::newRow("midnight") << QByteArray("00:00:00") << QTime(0, 0);
    // Hours run 0 to 23 and seconds 0 to 59, so 24 and 61 are both refused.
    QTest::newRow("no such hour") << QByteArray("24:00:00") << QTime();
    QTest::newRow("no such second") << QByteArray("10:20:61") << QTime();
    QTest::newRow("not a time") << QByteArray("10h20") << QTime();
}

void tst_RowCodec::storedTimes()
{
    QFETCH(QByteArray, stored);
    QFETCH(QTime, time);
    QCOMPARE(decoded(stored, store::FieldType::Time).toTime(), time);
}

void tst_RowCodec::writtenDates_data()
{
    QTest::addColumn<QDate>("date");
    QTest::newRow("ordinary") << QDate(2026, 12, 1);
    // Years below 1000 check that the written text agrees with what Qt's yyyy gives for short
    // years.
    QTest::newRow("first year") << QDate(1, 1, 1);
    QTest::newRow("small year") << QDate(987, 3, 9);
    QTest::newRow("last year of four digits") << QDate(9999, 12, 31);
    // This year has more than four digits, so only the text check below runs for it.
    QTest::newRow("five digits") << QDate(10000, 1, 1);
}

// A date is stored as the ISO text the other backends and programs read, and reads back.
void tst_RowCodec::writtenDates()
{
    QFETCH(QDate, date);
    store::RowWriter writer;
    store::writeValue(writer, date, store::FieldType::Date);
    const QByteArray row = writer.take();
    const store::Cell cell = store::RowReader::cell(row, 0);
    // The expected text comes from QDate::toString with the same pattern, so the cell must match
    // Qt's formatting exactly.
    QCOMPARE(cell.text(), date.toString(QStringLiteral("yyyy-MM-dd")));
    if (date.year() <= 9999) // ISO text has room for four digits only
        QCOMPARE(store::cellToValue(cell, store::FieldType::Date).toDate(), date);
}

QTEST_GUILESS_MAIN(tst_RowCodec)
#include "tst_rowcodec.moc"
