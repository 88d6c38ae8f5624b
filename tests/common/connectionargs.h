#pragma once

#include "store/database.h"

#include <QStringList>

namespace testing {

// A database location as command-line arguments of a second process of a test, and back:
// "sqlite <dir>" or "postgres <host> <port> <db> <user> <password> <schema>".
QStringList connectionArguments(const store::DataLocation &location);
// Reads them from args at `at` and moves `at` past them; false when they are incomplete.
bool connectionFromArguments(const QStringList &args, int &at, store::DataLocation &location);

} // namespace testing
