#pragma once

#include "store/tabledef.h"

namespace store {

// The suite's user administration: groups and their permissions, read only here.
QList<TableDef> accessTables();

// The tables of the logs, created on their first use: the month tables of the access log of
// operation passwords ("Log2612") and of the system audit log ("LogSys_12_2026.db"), and the
// catalogue of the names the audit log has seen (without a key).
TableDef accessLogTable(const QString &fileName);
TableDef systemLogTable(const QString &fileName);
TableDef systemLogTypesTable();

} // namespace store
