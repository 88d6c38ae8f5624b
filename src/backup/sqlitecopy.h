#pragma once

#include "store/result.h"

#include <QString>

#include <functional>

namespace backup {

// Told the share done so far, 0 to 100.
using Progress = std::function<void(int percent)>;

// Copies an SQLite database file page by page as one moment of it: the source's read
// transaction stays open for the whole copy, so writers on other workstations go on (into the
// write-ahead log) and nothing they commit meanwhile reaches the copy. The copy is left in
// rollback-journal mode, a single file, unless it is a database in use (a restore over live
// data), whose mode stays as it is.
enum class TargetUse { SingleFile, InUse };
store::Result copySqliteDatabase(const QString &sourceFile, const QString &targetFile,
                                 const Progress &progress = {},
                                 TargetUse use = TargetUse::SingleFile);

// Opens the file and runs SQLite's integrity check on it.
store::Result checkSqliteFile(const QString &file);

// Whether the database file holds any table (a file that is not there holds none).
store::Result sqliteHasTables(const QString &file, bool &hasTables);

} // namespace backup
