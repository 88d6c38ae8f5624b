#pragma once

#include "store/database.h"

#include <QString>

namespace store {

// The program's version, as the build gives it ("1.0.0"), for every program of the project.
QString programVersion();
// The day the program was built, as dd/mm/yyyy.
QString buildDate();

// Where the data of a connection lives, for the user: the SQLite file path, or the
// PostgreSQL server, database and schema. Never the login.
QString describeDataLocation(const DataLocation &location);

} // namespace store
