/*
 * Tests the store's display formatting and text parsing with Qt Test data-driven slots. Each _data
 * slot fills a table of rows, and QTest runs the matching slot once per row. That slot fetches the
 * columns with QFETCH and compares one call to store::formatNumber, formatDateTime, formatDate,
 * valueToText or textToValue against the expected result. The expected texts use a comma decimal,
 * point grouping, day/month/year dates, Portuguese day and month names and Portuguese error
 * messages. The round-trip table ties the two directions together: text made by valueToText must
 * parse back through textToValue to an equal value.
 */
#include "store/displayformat.h"

#include <QTest>

#include <limits>

using store::FieldType;

// Needed so FieldType can be a QTest column type and be read back with QFETCH.
Q_DECLARE_METATYPE(store::FieldType)

class tst_DisplayFormat : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs each slot that has a _data partner once for every row that partner adds, under
    // that row's tag.
    void formatNumber_data();
    void formatNumber();
    void formatDateTime_data();
    void formatDateTime();
    void shortDateAsItsPattern_data();
    void shortDateAsItsPattern();
    void valueToText_data();
    void valueToText();
    void textToValue_data();
    void textToValue();
    void textToValueInvalid_data();
    void textToValueInvalid();
    void roundTrip_data();
    void roundTrip();
};

void tst_DisplayFormat::formatNumber_data()
{
    // Each row must stream its values in this column order: format, value, expected.
    QTest::addColumn<QString>("format");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");

    // Converts each UTF-8 literal to QString, and lets the row's tag differ from its format, so
    // one format can appear under several names.
    auto row = [](const char *name, const char *format, double value, const char *expected) {
        QTest::newRow(name) << QString::fromUtf8(format) << value << QString::fromUtf8(expected);
    };
    // Two decimals, the percentage fields.
    row("#0.00 zero", "#0.00", 0, "0,00");
    row("#0.00 plain", "#0.00", 1234.5, "1234,50");
    row("#0.00 below one", "#0.00", 0.5, "0,50");
    // 0.125 is exact in binary, so this tests the tie rule itself: a half rounds up to 0,13, and
    // the next row shows that negatives round away from zero to -0,13.
    row("#0.00 half up", "#0.00", 0.125, "0,13");
    row("#0.00 half away from zero", "#0.00", -0.125, "-0,13");
    // The double nearest 1.005 lies just below it, so rounding the binary value would give 1,00;
    // the row expects 1,01, the decimal rounded as typed, and 2.675 works the same way.
    row("#0.00 binary 1.005 as typed", "#0.00", 1.005, "1,01");
    row("#0.00 binary 2.675 as typed", "#0.00", 2.675, "2,68");
    row("#0.00 negative", "#0.00", -1234.5, "-1234,50");
    row("#0.00 rounds to zero", "#0.00", 0.004, "0,00");
    // A negative that rounds to zero loses its sign, so -0.004 prints 0,00 and not -0,00.
    row("#0.00 negative rounds to zero, no sign", "#0.00", -0.004, "0,00");
    // 9.999 rounds to 10,00, so the carry reaches the integer part and adds a digit.
    row("#0.00 carry into integer", "#0.00", 9.999, "10,00");
    row("#0.00000", "#0.00000", 0.1, "0,10000");
    row("#0.00000 rounding", "#0.00000", 1.234565, "1,23457");
    row("0.00", "0.00", 3.14159, "3,14");

    // Zero padding.
    row("000 pads", "000", 7, "007");
    row("000 zero", "000", 0, "000");
    row("000 longer", "000", 1234, "1234");
    // With no decimal places 7.5 rounds half up to 8, which is then padded to 008.
    row("000 rounds", "000", 7.5, "008");
    // The minus sign goes in front of the padding zeros.
    row("000 negative", "000", -7, "-007");

    // Thousands grouping.
    row("#,###,### millions", "#,###,###", 1234567, "1.234.567");
    row("#,###,### thousands", "#,###,###", 1234, "1.234");
    row("#,###,### small", "#,###,###", 12, "12");
    // Every place is an optional #, so zero prints nothing at all; compare 000, which prints 000.
    row("#,###,### zero is blank", "#,###,###", 0, "");
    row("#,###,### more digits than places", "#,###,###", 1234567890, "1.234.567.890");
    // 999.6 rounds to 1000 before grouping, giving 1.000.
    row("#,###,### rounds", "#,###,###", 999.6, "1.000");
    row("#,###,### negative", "#,###,###", -1234567, "-1.234.567");
    row("#,##0.00", "#,##0.00", 1234567.891, "1.234.567,89");
    row("#,##0.00 below one", "#,##0.00", 0.5, "0,50");
    row("#,##0.00 negative", "#,##0.00", -1234.5, "-1.234,50");
    // Rounding 999.995 to two places carries to 1000,00, and the new fourth digit gets its own
    // group.
    row("#,##0.00 carry adds a group", "#,##0.00", 999.995, "1.000,00");
    row("#,##0.00 hundreds", "#,##0.00", 100, "100,00");
    row("###,##0.00", "###,##0.00", 123456.7, "123.456,70");
    row("###,###,##0.00 large", "###,###,##0.00", 98765432.1, "98.765.432,10");

    // Optional decimals and literals.
    row("#.## fraction only", "#.##", 0.5, ",5");
    // Optional decimals that are all zero are dropped, and the decimal comma goes with them.
    row("#.## integer drops the comma", "#.##", 1234, "1234");
    row("#.## trims zeros", "#.##", 1.1, "1,1");
    // 0.0# requires one decimal and allows a second, so 2 prints 2,0.
    row("0.0# keeps one", "0.0#", 2, "2,0");
    row("currency prefix", "R$ #,##0.00", 5, "R$ 5,00");
    // The minus sign goes before the literal prefix, not between the prefix and the digits.
    row("currency prefix negative", "R$ #,##0.00", -5, "-R$ 5,00");
    row("double-quoted literal", "\"Total: \"0.00", 2.5, "Total: 2,50");
    // Inside single quotes, #, 0, comma, point and semicolon lose their meaning and print as
    // written.
    row("single-quoted literal with format characters", "0 '#0,.;'", 3, "3 #0,.;");
    // Digits fill the placeholders on both sides of a literal, so 1234 splits into 12 and 34.
    row("placeholders around a literal", "00-00", 1234, "12-34");
    // Only the first point marks the decimal part and later points are dropped, so 0.0.0 acts as
    // 0.00 and 1.25 prints 1,25.
    row("extra points ignored", "0.0.0", 1.25, "1,25");

    // Sections: positive;negative;zero.
    row("negative section positive value", "#,##0.00;(#,##0.00)", 5, "5,00");
    // The negative section gets the magnitude, so the parentheses replace the minus sign.
    row("negative section", "#,##0.00;(#,##0.00)", -1234.5, "(1.234,50)");
    // Zero uses the third section even when the second section is empty.
    row("zero section", "#,##0.00;;Zero", 0, "Zero");
    // An empty negative section falls back to the first section, with a minus sign added.
    row("empty negative section uses positive", "#,##0.00;;Zero", -1, "-1,00");
    // The section is chosen after rounding: 0.001 becomes 0,00 under 0.00, so the zero section's
    // quoted text is shown.
    row("rounded to zero takes zero section", "0.00;-0.00;'nada'", 0.001, "nada");
    row("negative rounded to zero takes zero section", "0.00;(0.00);'nada'", -0.001, "nada");
    // With no zero section, a negative that rounds to zero uses the positive section, with neither
    // parentheses nor a sign.
    row("negative rounded to zero without zero section", "0.00;(0.00)", -0.001, "0,00");

    // General form.
    row("general integer", "", 100, "100");
    row("general zero", "", 0, "0");
    row("general fraction", "", 1234.5, "1234,5");
    row("general negative", "", -2.5, "-2,5");
    // 0.1 + 0.2 is 0.30000000000000004 as a double; the general form keeps 15 significant digits,
    // as the fifteen 3s of one third show, and that hides the noise.
    row("general binary noise", "", 0.1 + 0.2, "0,3");
    row("general 15 digits", "", 1.0 / 3, "0,333333333333333");
    // The general form switches notation by size: 0.00001 stays fixed but 0.0000015 becomes
    // 1,5E-6, and a 15-digit integer stays fixed but 1e20 becomes 1E20, with no plus sign or
    // leading zeros in the exponent.
    row("general small fixed", "", 0.00001, "0,00001");
    row("general small scientific", "", 0.0000015, "1,5E-6");
    row("general large fixed", "", 123456789012345, "123456789012345");
    row("general large scientific", "", 1e20, "1E20");
    // Infinity and NaN ignore the format and print INF and NAN.
    row("infinity", "#0.00", std::numeric_limits<double>::infinity(), "INF");
    row("not a number", "#0.00", std::numeric_limits<double>::quiet_NaN(), "NAN");
}

void tst_DisplayFormat::formatNumber()
{
    QFETCH(QString, format);
    QFETCH(double, value);
    QFETCH(QString, expected);
    // The whole string must match, so stray padding or separators fail the row.
    QCOMPARE(store::formatNumber(format, value), expected);
}

void tst_DisplayFormat::formatDateTime_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QDateTime>("dateTime");
    QTest::addColumn<QString>("expected");

    // 8 March 2024 was a Friday.
    const QDateTime afternoon(QDate(2024, 3, 8), QTime(14, 5, 9, 42));
    // morning has a one-digit hour, minute and second, so padded and unpadded specifiers differ;
    // midnight tests the 12-hour clock and the time that c leaves out.
    const QDateTime morning(QDate(1999, 12, 1), QTime(9, 7, 3));
    const QDateTime midnight(QDate(2024, 3, 8), QTime(0, 0));
    // The format doubles as the row's tag, so this lambda can use each format only once.
    auto row = [](const char *format, const QDateTime &dt, const char *expected) {
        QTest::newRow(format) << QString::fromUtf8(format) << dt << QString::fromUtf8(expected);
    };
    row("dd/mm/yyyy", afternoon, "08/03/2024");
    // yy keeps the last two digits of the year, so 1999 prints 99.
    row("dd/mm/yy", morning, "01/12/99");
    row("mm/yyyy", afternoon, "03/2024");
    row("MM/YY", afternoon, "03/24");
    row("d/m/yyyy", afternoon, "8/3/2024");
    row("yyyy-mm-dd", afternoon, "2024-03-08");
    // An mm right after an hour means minutes, like nn, so hh:mm and hh:nn both print 09:07.
    row("hh:nn", morning, "09:07");
    row("hh:mm", morning, "09:07");
    row("h:n:s", morning, "9:7:3");
    row("hh:nn:ss", afternoon, "14:05:09");
    // Specifiers ignore case, so MM/YY and HH:MM:SS read as mm/yy and hh:mm:ss.
    row("HH:MM:SS", afternoon, "14:05:09");
    // zzz is milliseconds padded to three digits, so 42 prints 042.
    row("hh:nn:ss.zzz", afternoon, "14:05:09.042");
    row("dd/mm/yyyy hh:nn:ss", afternoon, "08/03/2024 14:05:09");
    row("dd/mm/yyyy hh:mm", afternoon, "08/03/2024 14:05");
    // Each mm is judged by its neighbour: after hh it is minutes and after dd it is the month, so
    // one format gives 14:05 and 08/03.
    row("hh:mm dd/mm", afternoon, "14:05 08/03");
    // ddd and mmm give short Portuguese names in lower case, and dddd and mmmm give the full
    // names.
    row("ddd mmm", afternoon, "sex mar");
    row("dddd, d 'de' mmmm 'de' yyyy", afternoon, "sexta-feira, 8 de março de 2024");
    row("\"dia\" dd", afternoon, "dia 08");
    // ddddd is the short date; dddddd is the long date, with weekday and month name.
    row("ddddd", afternoon, "08/03/2024");
    row("dddddd", morning, "quarta-feira, 1 de dezembro de 1999");
    // c is the short date followed by the long time.
    row("c", afternoon, "08/03/2024 14:05:09");
    // Written out because the lambda would reuse c as the tag; at midnight c leaves out the time
    // and shows the date alone.
    QTest::newRow("c at midnight")
        << QStringLiteral("c") << midnight << QStringLiteral("08/03/2024");
    // t gives hours and minutes, and tt adds seconds.
    row("t", afternoon, "14:05");
    row("tt", afternoon, "14:05:09");
    // am/pm switches to a 12-hour clock and prints the marker in the case it was written: hour 14
    // becomes 2 pm and midnight becomes 12 AM.
    row("h:nn am/pm", afternoon, "2:05 pm");
    row("hh:nn AM/PM", midnight, "12:00 AM");
    // a/p writes a single letter in place of the am/pm marker.
    row("h a/p", morning, "9 a");
}

void tst_DisplayFormat::formatDateTime()
{
    QFETCH(QString, format);
    QFETCH(QDateTime, dateTime);
    QFETCH(QString, expected);
    QCOMPARE(store::formatDateTime(format, dateTime), expected);
}

void tst_DisplayFormat::shortDateAsItsPattern_data()
{
    QTest::addColumn<QDate>("date");
    QTest::newRow("first year") << QDate(1, 1, 1);
    QTest::newRow("three-digit year") << QDate(999, 7, 4);
    QTest::newRow("ordinary") << QDate(2026, 12, 9);
    QTest::newRow("last year") << QDate(9999, 12, 31);
    // Years before 1 and years past four digits check that the two paths agree outside the usual
    // range, whatever they print there.
    QTest::newRow("before year 1") << QDate(-44, 3, 15);
    QTest::newRow("five-digit year") << QDate(12345, 6, 30);
}

// The short date, written without reading its pattern, reads as the pattern does.
void tst_DisplayFormat::shortDateAsItsPattern()
{
    QFETCH(QDate, date);
    // The reference text comes from the explicit pattern through formatDateTime; the noon time
    // plays no part in a date-only pattern.
    const QString pattern =
        store::formatDateTime(QStringLiteral("dd/mm/yyyy"), QDateTime(date, QTime(12, 0)));
    // Both an empty format and the explicit pattern must give exactly the reference text.
    QCOMPARE(store::formatDate(QString(), date), pattern);
    QCOMPARE(store::formatDate(QStringLiteral("dd/mm/yyyy"), date), pattern);
}

void tst_DisplayFormat::valueToText_data()
{
    QTest::addColumn<FieldType>("type");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("expected");

    const QDate date(2024, 3, 8);
    const QTime time(7, 30, 5);
    // A null QVariant shows as empty text, whatever the field type.
    QTest::newRow("null integer") << FieldType::Integer << QVariant() << QString() << QString();
    QTest::newRow("null date") << FieldType::Date << QVariant() << QString() << QString();
    QTest::newRow("null text") << FieldType::Text << QVariant() << QString() << QString();
    // Integer values are carried as qint64 for each integer type used here.
    QTest::newRow("integer plain") << FieldType::Integer << QVariant(qint64(1234567)) << QString()
                                   << QStringLiteral("1234567");
    QTest::newRow("integer negative")
        << FieldType::SmallInt << QVariant(qint64(-12)) << QString() << QStringLiteral("-12");
    // A number format applies to integer fields just as it does to formatNumber.
    QTest::newRow("integer padded") << FieldType::Integer << QVariant(qint64(7))
                                    << QStringLiteral("000") << QStringLiteral("007");
    QTest::newRow("autoinc grouped") << FieldType::AutoInc << QVariant(qint64(1234567))
                                     << QStringLiteral("#,###,###") << QStringLiteral("1.234.567");
    QTest::newRow("float general")
        << FieldType::Float << QVariant(12.5) << QString() << QStringLiteral("12,5");
    // A whole float in the general form shows no decimals.
    QTest::newRow("float whole") << FieldType::Float << QVariant(12.0) << QString()
                                 << QStringLiteral("12");
    QTest::newRow("float formatted")
        << FieldType::Float << QVariant(12.5) << QStringLiteral("#0.00") << QStringLiteral("12,50");
    QTest::newRow("currency") << FieldType::Currency << QVariant(1234.5)
                              << QStringLiteral("###,##0.00") << QStringLiteral("1.234,50");
    // With no format, dates use dd/mm/yyyy.
    QTest::newRow("date default") << FieldType::Date << QVariant(date) << QString()
                                  << QStringLiteral("08/03/2024");
    QTest::newRow("date month and year")
        << FieldType::Date << QVariant(date) << QStringLiteral("mm/yy") << QStringLiteral("03/24");
    // An invalid but non-null date, time or date-time shows as empty text, the same as null.
    QTest::newRow("invalid date") << FieldType::Date << QVariant(QDate()) << QString() << QString();
    // With no format, times use hh:nn:ss.
    QTest::newRow("time default") << FieldType::Time << QVariant(time) << QString()
                                  << QStringLiteral("07:30:05");
    QTest::newRow("time formatted")
        << FieldType::Time << QVariant(time) << QStringLiteral("hh:nn") << QStringLiteral("07:30");
    QTest::newRow("invalid time") << FieldType::Time << QVariant(QTime()) << QString() << QString();
    QTest::newRow("date-time default") << FieldType::DateTime << QVariant(QDateTime(date, time))
                                       << QString() << QStringLiteral("08/03/2024 07:30:05");
    // The date-time default keeps 00:00:00 at midnight, unlike the c specifier, which drops the
    // time.
    QTest::newRow("date-time at midnight")
        << FieldType::DateTime << QVariant(QDateTime(date, QTime(0, 0))) << QString()
        << QStringLiteral("08/03/2024 00:00:00");
    // A date-only format on a date-time hides its time.
    QTest::newRow("date-time date only")
        << FieldType::DateTime << QVariant(QDateTime(date, time)) << QStringLiteral("dd/mm/yyyy")
        << QStringLiteral("08/03/2024");
    QTest::newRow("invalid date-time")
        << FieldType::DateTime << QVariant(QDateTime()) << QString() << QString();
    // Booleans print True or False in English.
    QTest::newRow("true") << FieldType::Boolean << QVariant(true) << QString()
                          << QStringLiteral("True");
    QTest::newRow("false") << FieldType::Boolean << QVariant(false) << QString()
                           << QStringLiteral("False");
    // Text passes through unchanged, trailing blanks included.
    QTest::newRow("text") << FieldType::Text << QVariant(QStringLiteral("São João  ")) << QString()
                          << QStringLiteral("São João  ");
    QTest::newRow("memo") << FieldType::Memo << QVariant(QStringLiteral("linha 1\nlinha 2"))
                          << QString() << QStringLiteral("linha 1\nlinha 2");
    // A blob field shows only the marker (BLOB), whatever bytes it holds.
    QTest::newRow("blob") << FieldType::Blob << QVariant(QByteArray("\x89PNG", 4)) << QString()
                          << QStringLiteral("(BLOB)");
}

void tst_DisplayFormat::valueToText()
{
    QFETCH(FieldType, type);
    QFETCH(QVariant, value);
    QFETCH(QString, format);
    QFETCH(QString, expected);
    QCOMPARE(store::valueToText(value, type, format), expected);
}

void tst_DisplayFormat::textToValue_data()
{
    QTest::addColumn<FieldType>("type");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QVariant>("expected");

    auto row = [](const char *name, FieldType type, const char *text, const QVariant &expected) {
        QTest::newRow(name) << type << QString::fromUtf8(text) << expected;
    };
    // Blank is null for every type.
    row("empty text", FieldType::Text, "", QVariant());
    row("blank text", FieldType::Text, "   ", QVariant());
    row("blank memo", FieldType::Memo, "  ", QVariant());
    row("blank integer", FieldType::Integer, " ", QVariant());
    row("blank float", FieldType::Float, "  ", QVariant());
    row("blank date", FieldType::Date, " ", QVariant());
    row("blank boolean", FieldType::Boolean, " ", QVariant());
    row("blank blob", FieldType::Blob, " ", QVariant());
    // An input mask left untouched, with spaces or underscores around the separators, counts as
    // blank.
    row("untouched date mask", FieldType::Date, "  /  /    ", QVariant());
    row("untouched date mask with underscores", FieldType::Date, "__/__/____", QVariant());
    row("untouched time mask", FieldType::Time, "  :  ", QVariant());

    // Text keeps its leading blanks, but trailing blanks are dropped, and the same goes for memo.
    row("text as is", FieldType::Text, "  Rua A, 12", QVariant(QStringLiteral("  Rua A, 12")));
    row("text trailing blanks", FieldType::Text, "ABC   ", QVariant(QStringLiteral("ABC")));
    row("memo keeps lines", FieldType::Memo, "a\nb ", QVariant(QStringLiteral("a\nb")));
    // Blob input is taken as the bytes of the text.
    row("blob bytes", FieldType::Blob, "xy", QVariant(QByteArray("xy")));

    row("integer", FieldType::Integer, "42", QVariant(qint64(42)));
    row("integer blanks around", FieldType::Integer, " 42 ", QVariant(qint64(42)));
    row("integer plus", FieldType::Integer, "+42", QVariant(qint64(42)));
    row("integer minus", FieldType::Integer, "-42", QVariant(qint64(-42)));
    row("integer leading zeros", FieldType::Integer, "007", QVariant(qint64(7)));
    // In integers, points are thousands separators.
    row("integer thousands", FieldType::Integer, "1.234", QVariant(qint64(1234)));
    row("integer millions", FieldType::Integer, "-1.234.567", QVariant(qint64(-1234567)));
    // The Integer bounds 2147483647 and -2147483648 and the SmallInt bounds 32767 and -32768 are
    // all accepted.
    row("integer max", FieldType::Integer, "2147483647", QVariant(qint64(2147483647)));
    row("integer min", FieldType::Integer, "-2147483648", QVariant(qint64(-2147483647 - 1)));
    row("smallint max", FieldType::SmallInt, "32767", QVariant(qint64(32767)));
    row("smallint min", FieldType::SmallInt, "-32768", QVariant(qint64(-32768)));
    row("autoinc", FieldType::AutoInc, "15", QVariant(qint64(15)));

    // Floats use the comma as the decimal separator and points for grouping.
    row("float comma", FieldType::Float, "1234,5", QVariant(1234.5));
    row("float grouped", FieldType::Float, "1.234,56", QVariant(1234.56));
    row("float negative", FieldType::Float, "-0,5", QVariant(-0.5));
    // Either side of the comma may be empty, but not both, as the lone comma in the invalid table
    // shows.
    row("float leading comma", FieldType::Float, ",25", QVariant(0.25));
    row("float trailing comma", FieldType::Float, "3,", QVariant(3.0));
    row("float integer", FieldType::Float, "12", QVariant(12.0));
    row("float millions", FieldType::Float, "1.234.567", QVariant(1234567.0));
    // With no comma, a single point is a decimal point unless exactly three digits follow it:
    // 1234.5, 0.25 and 3.1416 are decimals, 1.234 is 1234, and several points are groups.
    row("float point decimal", FieldType::Float, "1234.5", QVariant(1234.5));
    row("float point two decimals", FieldType::Float, "0.25", QVariant(0.25));
    row("float point four decimals", FieldType::Float, "3.1416", QVariant(3.1416));
    row("float point three digits is thousands", FieldType::Float, "1.234", QVariant(1234.0));
    // The exponent takes E or e, with an optional sign.
    row("float exponent", FieldType::Float, "1,5E3", QVariant(1500.0));
    row("float negative exponent", FieldType::Float, "15e-1", QVariant(1.5));
    row("currency", FieldType::Currency, "10,99", QVariant(10.99));

    row("date", FieldType::Date, "08/03/2024", QVariant(QDate(2024, 3, 8)));
    row("date one digit", FieldType::Date, "8/3/2024", QVariant(QDate(2024, 3, 8)));
    // Two-digit years pivot at 50: 00 to 49 become 2000 to 2049, and 50 to 99 become 1950 to 1999.
    row("date two-digit year 2000s", FieldType::Date, "08/03/24", QVariant(QDate(2024, 3, 8)));
    row("date two-digit year 00", FieldType::Date, "01/01/00", QVariant(QDate(2000, 1, 1)));
    row("date two-digit year 49", FieldType::Date, "31/12/49", QVariant(QDate(2049, 12, 31)));
    row("date two-digit year 50", FieldType::Date, "01/01/50", QVariant(QDate(1950, 1, 1)));
    row("date two-digit year 99", FieldType::Date, "31/12/99", QVariant(QDate(1999, 12, 31)));
    // ISO year-month-day is accepted besides day/month/year.
    row("date iso", FieldType::Date, "2024-03-08", QVariant(QDate(2024, 3, 8)));
    row("date leap day", FieldType::Date, "29/02/2024", QVariant(QDate(2024, 2, 29)));
    row("date blanks around", FieldType::Date, " 08/03/2024 ", QVariant(QDate(2024, 3, 8)));

    // Seconds are optional; fractional seconds after a point scale to milliseconds, so .25 gives
    // 250.
    row("time hh:mm", FieldType::Time, "07:30", QVariant(QTime(7, 30)));
    row("time hh:mm:ss", FieldType::Time, "23:59:59", QVariant(QTime(23, 59, 59)));
    row("time one-digit hour", FieldType::Time, "7:05", QVariant(QTime(7, 5)));
    row("time milliseconds", FieldType::Time, "07:30:05.25", QVariant(QTime(7, 30, 5, 250)));

    // A date-time accepts a date alone, which gives time 00:00, a date with a short or long time,
    // or ISO with T and milliseconds.
    row("date-time date only", FieldType::DateTime, "08/03/2024",
        QVariant(QDateTime(QDate(2024, 3, 8), QTime(0, 0))));
    row("date-time with time", FieldType::DateTime, "08/03/2024 14:05:09",
        QVariant(QDateTime(QDate(2024, 3, 8), QTime(14, 5, 9))));
    row("date-time with short time", FieldType::DateTime, "08/03/24 14:05",
        QVariant(QDateTime(QDate(2024, 3, 8), QTime(14, 5))));
    row("date-time iso", FieldType::DateTime, "2024-03-08T14:05:09.123",
        QVariant(QDateTime(QDate(2024, 3, 8), QTime(14, 5, 9, 123))));

    const struct
    {
        const char *text;
        bool value;
    } booleans[] = {{"True", true}, {"FALSE", false}, {"t", true},   {"F", false},
                    {"S", true},    {"n", false},     {"sim", true}, {"Não", false},
                    {"NÃO", false}, {"1", true},      {"0", false}};
    // Accepted words take English and Portuguese forms in any case, accented capitals included,
    // plus single letters and 1/0; addRow builds each tag from the text.
    for (const auto &b : booleans) {
        QTest::addRow("boolean %s", b.text)
            << FieldType::Boolean << QString::fromUtf8(b.text) << QVariant(b.value);
    }
}

void tst_DisplayFormat::textToValue()
{
    QFETCH(FieldType, type);
    QFETCH(QString, text);
    QFETCH(QVariant, expected);

    // out starts non-null, so a null result proves that textToValue overwrote it.
    QVariant out(QStringLiteral("previous"));
    const store::Result result = store::textToValue(text, type, QStringLiteral("Campo"), out);
    // Every row here must succeed, and a failure prints the returned message.
    QVERIFY2(result.ok(), qPrintable(result.message()));
    // Only nullness is checked for null rows, not the type of the null.
    if (expected.isNull()) {
        QVERIFY2(out.isNull(), qPrintable(out.toString()));
        return;
    }
    // The type is checked before the value, so a row cannot pass with an equal value of another
    // type, such as a double where qint64 is expected.
    QCOMPARE(out.metaType(), expected.metaType());
    QCOMPARE(out, expected);
}

void tst_DisplayFormat::textToValueInvalid_data()
{
    QTest::addColumn<FieldType>("type");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");

    auto row = [](const char *name, FieldType type, const char *field, const char *text,
                  const char *message) {
        QTest::newRow(name) << type << QString::fromUtf8(field) << QString::fromUtf8(text)
                            << QString::fromUtf8(message);
    };
    // Each message quotes the typed text, gives a Portuguese reason and names the field in
    // parentheses.
    row("integer letters", FieldType::Integer, "Cod_Clifor", "abc",
        "'abc' não é um número inteiro válido (campo Cod_Clifor).");
    // A decimal comma is not accepted for integers.
    row("integer decimals", FieldType::Integer, "Numero", "12,5",
        "'12,5' não é um número inteiro válido (campo Numero).");
    // Groups after a point need exactly three digits, so 12.34 fails here, and floats reject the
    // same pattern below.
    row("integer bad grouping", FieldType::Integer, "Numero", "12.34",
        "'12.34' não é um número inteiro válido (campo Numero).");
    row("integer sign only", FieldType::Integer, "Numero", "-",
        "'-' não é um número inteiro válido (campo Numero).");
    row("integer inner blank", FieldType::Integer, "Numero", "1 2",
        "'1 2' não é um número inteiro válido (campo Numero).");
    // Out-of-range values get a separate message that names the type's bounds.
    row("smallint too large", FieldType::SmallInt, "NUMERO", "32768",
        "'32768' está fora do intervalo de -32768 a 32767 (campo NUMERO).");
    row("smallint too small", FieldType::SmallInt, "NUMERO", "-32769",
        "'-32769' está fora do intervalo de -32768 a 32767 (campo NUMERO).");
    row("integer too large", FieldType::Integer, "Cod_Clifor", "2147483648",
        "'2147483648' está fora do intervalo de -2147483648 a 2147483647 (campo Cod_Clifor).");
    // A value beyond even 64-bit range still gets the range message, not the invalid-number
    // message.
    row("integer far too large", FieldType::Integer, "Cod_Clifor", "99999999999999999999",
        "'99999999999999999999' está fora do intervalo de -2147483648 a 2147483647 "
        "(campo Cod_Clifor).");

    row("float letters", FieldType::Float, "PERC_IRRF", "abc",
        "'abc' não é um número válido (campo PERC_IRRF).");
    // A float may hold at most one comma, and no point after it.
    row("float two commas", FieldType::Float, "PERC_IRRF", "1,2,3",
        "'1,2,3' não é um número válido (campo PERC_IRRF).");
    row("float dot after comma", FieldType::Float, "PERC_IRRF", "1,234.5",
        "'1,234.5' não é um número válido (campo PERC_IRRF).");
    row("float bad grouping", FieldType::Float, "PERC_IRRF", "12.34,5",
        "'12.34,5' não é um número válido (campo PERC_IRRF).");
    row("float bad grouping without comma", FieldType::Float, "PERC_IRRF", "1.23.456",
        "'1.23.456' não é um número válido (campo PERC_IRRF).");
    row("float comma only", FieldType::Float, "PERC_IRRF", ",",
        "',' não é um número válido (campo PERC_IRRF).");
    row("float point only", FieldType::Float, "PERC_IRRF", ".",
        "'.' não é um número válido (campo PERC_IRRF).");
    row("float bare exponent", FieldType::Float, "PERC_IRRF", "1E",
        "'1E' não é um número válido (campo PERC_IRRF).");
    // 1E999 overflows to infinity; infinite and NaN results are rejected like any other bad text.
    row("float infinite", FieldType::Float, "PERC_IRRF", "1E999",
        "'1E999' não é um número válido (campo PERC_IRRF).");
    row("float not a number", FieldType::Currency, "VLRULTPAG", "nan",
        "'nan' não é um número válido (campo VLRULTPAG).");

    row("date impossible day", FieldType::Date, "DataCarga", "31/02/2024",
        "'31/02/2024' não é uma data válida (campo DataCarga).");
    row("date not leap", FieldType::Date, "DataCarga", "29/02/2023",
        "'29/02/2023' não é uma data válida (campo DataCarga).");
    row("date month 13", FieldType::Date, "DataCarga", "01/13/2024",
        "'01/13/2024' não é uma data válida (campo DataCarga).");
    // Years need two or four digits, and year 0000 is rejected.
    row("date three-digit year", FieldType::Date, "DataCarga", "01/01/202",
        "'01/01/202' não é uma data válida (campo DataCarga).");
    row("date year zero", FieldType::Date, "DataCarga", "01/01/0000",
        "'01/01/0000' não é uma data válida (campo DataCarga).");
    // The quoted text in the message has its trailing blanks trimmed, so the four spaces after the
    // last slash are gone.
    row("date partly typed", FieldType::Date, "DataCarga", "12/  /    ",
        "'12/  /' não é uma data válida (campo DataCarga).");
    row("date words", FieldType::Date, "DataCarga", "ontem",
        "'ontem' não é uma data válida (campo DataCarga).");
    // A Date field rejects a time part.
    row("date with time", FieldType::Date, "DataCarga", "08/03/2024 10:00",
        "'08/03/2024 10:00' não é uma data válida (campo DataCarga).");
    row("iso impossible", FieldType::Date, "DataCarga", "2024-02-30",
        "'2024-02-30' não é uma data válida (campo DataCarga).");

    row("time hour 24", FieldType::Time, "Hora", "24:00",
        "'24:00' não é uma hora válida (campo Hora).");
    row("time minute 60", FieldType::Time, "Hora", "10:60",
        "'10:60' não é uma hora válida (campo Hora).");
    // Minutes need two digits, though a one-digit hour is accepted.
    row("time one-digit minute", FieldType::Time, "Hora", "10:5",
        "'10:5' não é uma hora válida (campo Hora).");
    row("time hour only", FieldType::Time, "Hora", "10",
        "'10' não é uma hora válida (campo Hora).");

    // A date-time failure gets the date-and-time message whether the date part or the time part is
    // wrong.
    row("date-time bad time", FieldType::DateTime, "Dt_Altera", "08/03/2024 25:00",
        "'08/03/2024 25:00' não é uma data e hora válida (campo Dt_Altera).");
    row("date-time bad date", FieldType::DateTime, "Dt_Altera", "31/04/2024 10:00",
        "'31/04/2024 10:00' não é uma data e hora válida (campo Dt_Altera).");

    row("boolean word", FieldType::Boolean, "ATIVO", "talvez",
        "'talvez' não é um valor lógico válido (campo ATIVO).");
    // Only 1 and 0 count as numeric booleans.
    row("boolean number", FieldType::Boolean, "ATIVO", "2",
        "'2' não é um valor lógico válido (campo ATIVO).");
}

void tst_DisplayFormat::textToValueInvalid()
{
    QFETCH(FieldType, type);
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, message);

    QVariant out;
    const store::Result result = store::textToValue(text, type, field, out);
    // Only the failure and its message are checked; what out holds after a failure is not.
    QVERIFY(!result.ok());
    QCOMPARE(result.message(), message);
}

// What a field shows can be typed back: the store reads a field's text and writes it again
// when a screen copies unbound text boxes into the record.
void tst_DisplayFormat::roundTrip_data()
{
    QTest::addColumn<FieldType>("type");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QVariant>("value");

    // -2147483647 tests the text of a large negative integer near the Integer minimum.
    QTest::newRow("integer") << FieldType::Integer << QString() << QVariant(qint64(-2147483647));
    // Grouped text from #,###,### must parse back through point grouping.
    QTest::newRow("integer grouped")
        << FieldType::Integer << QStringLiteral("#,###,###") << QVariant(qint64(1234567));
    QTest::newRow("float general") << FieldType::Float << QString() << QVariant(1234.567);
    // The general form prints 1234.0 as 1234, with no point, so it parses back as plain digits.
    QTest::newRow("float thousands general") << FieldType::Float << QString() << QVariant(1234.0);
    // Scientific text for very small and very large values must parse back to the same double.
    QTest::newRow("float small") << FieldType::Float << QString() << QVariant(0.0000015);
    QTest::newRow("float large") << FieldType::Float << QString() << QVariant(1.5e20);
    // Two decimals are enough to hold the value exactly, so the round trip loses nothing.
    QTest::newRow("float grouped")
        << FieldType::Float << QStringLiteral("#,##0.00") << QVariant(-1234567.5);
    QTest::newRow("currency") << FieldType::Currency << QStringLiteral("###,##0.00")
                              << QVariant(0.5);
    // An empty format uses each type's default display text.
    QTest::newRow("date") << FieldType::Date << QString() << QVariant(QDate(1987, 6, 30));
    QTest::newRow("time") << FieldType::Time << QString() << QVariant(QTime(23, 0, 1));
    QTest::newRow("date-time") << FieldType::DateTime << QString()
                               << QVariant(QDateTime(QDate(2024, 2, 29), QTime(8, 9, 10)));
    QTest::newRow("boolean") << FieldType::Boolean << QString() << QVariant(false);
    QTest::newRow("text") << FieldType::Text << QString()
                          << QVariant(QStringLiteral("Extintor PQS 4kg"));
}

void tst_DisplayFormat::roundTrip()
{
    QFETCH(FieldType, type);
    QFETCH(QString, format);
    QFETCH(QVariant, value);

    // An empty format means the default display, as in the valueToText rows.
    const QString text = store::valueToText(value, type, format);
    QVariant back;
    const store::Result result = store::textToValue(text, type, QStringLiteral("Campo"), back);
    QVERIFY2(result.ok(), qPrintable(result.message()));
    // The comparison is exact, so any digits lost in the text would fail the row.
    QCOMPARE(back, value);
}

// Builds main with a QCoreApplication, with no GUI, and runs every test slot.
QTEST_GUILESS_MAIN(tst_DisplayFormat)
#include "tst_displayformat.moc"
