#pragma once

#include "store/tabledef.h"

namespace store {

// Every table this application declares. Opening a database creates the missing ones.
// The maker folder holds only the maker-wide tables; a data directory holds the rest.
const QList<TableDef> &dataTables();
const QList<TableDef> &makerTables();

// The declaration of a table by file or SQL name, any case; null when not declared.
const TableDef *findDeclaredTable(const QString &fileNameOrSqlName);

} // namespace store
