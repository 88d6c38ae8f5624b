#pragma once

#include "store/result.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace importing {

// What became of one line of the file.
struct ClientCsvLine
{
    int line = 0;      // in the file, the header being line 1
    qint64 code = 0;   // the partner's code, given or proposed
    bool saved = false; // saved, or (simulating) would be
    QStringList messages; // what the registry would show, in its order
};

// Clients of a spreadsheet into the current company's register. The file's first line names
// CLIFOR.DB fields (any case), separated by ';' or ','; the text is UTF-8 or Windows-1252. Each
// line goes through the registry's rules for a new partner: its code (a Cod_Clifor column, or
// the next free code of the clients' range) inside the company's code ranges, the e-mail, the
// required fields, the numbers, the credit limit, the company model's registration checks, the
// document's check digits and the duplicate-document search; a line that passes them is saved
// with its audit entry, each line on its own. Simulating checks everything and saves nothing.
// Fails, saving nothing, when the file cannot be read or its header names an unknown field.
store::Result importClientCsv(const QString &path, bool simulate, QList<ClientCsvLine> &lines);

// The fields of one line of a ';' or ',' separated text with double-quoted values.
QStringList splitCsvLine(const QString &line, QChar separator);

} // namespace importing
