#pragma once

#include "store/result.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace importing {

// One record of a CSV file: its cells, the line of the file where it starts (the first being
// 1) and, when it cannot be read, why.
struct CsvRecord
{
    int line = 0;
    QStringList cells;
    QString fault;
};

// Reads a spreadsheet saved as text: records separated by ';' or ',' (the one the first line
// uses most), cells in double quotes may hold separators, doubled quotes and line breaks. The
// text is UTF-8 or Windows-1252, decided once for the whole file; in a UTF-8 file a line with a
// byte that is not UTF-8 is a faulty record, so is a line with a zero byte. Blank lines are
// left out. Only a regular file of at most maxBytes is read.
store::Result readCsvFile(const QString &path, qint64 maxBytes, QList<CsvRecord> &records);

// The cells of one line, with double-quoted cells.
QStringList splitCsvLine(const QString &line, QChar separator);

} // namespace importing
