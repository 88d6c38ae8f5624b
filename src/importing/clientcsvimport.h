#pragma once

#include "importing/csvfile.h"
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
    bool alreadyThere = false; // an earlier import brought it in: skipped, not refused
    QStringList messages; // what the registry would show, in its order
};

// Clients of a spreadsheet into the current company's register. The file's first line names
// CLIFOR.DB fields (any case, each once), separated by ';' or ','; the text is UTF-8 or
// Windows-1252 (readCsvFile). Each line goes through the registry's rules for a new partner:
// its code (a Cod_Clifor column, or the next free code of the clients' range, taken when the
// line is saved) inside the company's code ranges, the e-mail, the required fields, the
// numbers, the credit limit, the company model's registration checks, the document's check
// digits and the duplicate-document search; a line that passes them is saved with its audit
// entry, in one transaction, each line on its own. A line an earlier run brought in (the same
// document, or the same name, city and state without one) is skipped as already there, so
// that an import may run again. A line with cells beyond the header is refused. Simulating
// checks everything and saves nothing. Fails, saving nothing, when the file cannot be read or
// its header names an unknown field or one field twice.
store::Result importClientCsv(const QString &path, bool simulate, QList<ClientCsvLine> &lines);

} // namespace importing
