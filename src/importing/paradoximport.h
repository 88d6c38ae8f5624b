#pragma once

#include "store/result.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace importing {

struct ParadoxImportOptions
{
    QString folder;          // where the .DB files are
    bool replace = false;    // a table that already holds rows gets the file's rows instead
    bool skipDuplicates = false; // a row that repeats a key is skipped and listed
};

// What became of one file.
struct ParadoxTableOutcome
{
    QString file;
    QString table;   // the system's table, empty when the file is none of them
    int read = 0;    // rows read from the file
    int imported = 0;
    int skipped = 0;
    bool done = false;      // the table now holds the file's rows
    QStringList notes;      // fields left out, rows skipped, why the table was not imported
};

// Progress of one table: rows done of rows in the file.
using ParadoxProgress = std::function<void(const QString &file, int done, int total)>;

// Imports every Paradox table of the folder whose name is a table of the system, each in one
// transaction, into the open data (the maker folder's tables into the maker folder's data).
// Files of other names are reported and left. Fails only when the folder cannot be read; the
// outcome of each file says whether it was imported.
store::Result importParadoxFolder(const ParadoxImportOptions &options,
                                  QList<ParadoxTableOutcome> &outcomes,
                                  const ParadoxProgress &progress = {});

} // namespace importing
