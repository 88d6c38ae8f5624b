#pragma once

#include <QString>
#include <QStringList>

namespace testing {

// Reference databases for the routines that read the maker's public lists: a real Firebird
// database file used in-process (embedded, no server) and an SQLite file, each created with
// the given statements, and the [Referencia] settings that point at them.

// Whether the Firebird tools and Qt's driver are here; when they are not, the message says
// what is missing.
bool firebirdAvailable(QString *missing);

// Creates the database file (UTF-8) with isql-fb and runs the statements in it; false with a
// warning when it cannot.
bool createFirebirdReference(const QString &path, const QStringList &statements);
bool createSqliteReference(const QString &path, const QStringList &statements);

// Writes the section [Referencia] of ConfigNorvak.ini in the maker folder, replacing what was
// there: "Key=value" entries.
void writeReferenceSettings(const QStringList &entries);

} // namespace testing
