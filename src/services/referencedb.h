#pragma once

#include "store/result.h"

#include <QList>
#include <QString>
#include <QVariantMap>

namespace services {

// The maker's remote reference database of public lists (countries, states, municipalities).
// Where it lives is an installation setting, ConfigNorvak.ini section [Referencia]:
//   Driver    firebird (default), postgres or sqlite
//   Host      server name; empty opens a Firebird database file in-process
//   Port      server port; empty takes the driver's own
//   Database  database path (Firebird, SQLite) or name (PostgreSQL)
//   User, Password
// Nothing of it is written in the program.

// A row of the reference database: column names in lower case, values trimmed of the blanks
// fixed-width columns pad them with.
using ReferenceRow = QVariantMap;

// Connects, runs one SELECT, reads every row and disconnects. A missing setting, an
// unreachable database or a failed query is a failure whose message names the setting.
store::Result leReferencia(const QString &select, QList<ReferenceRow> &rows);

} // namespace services
