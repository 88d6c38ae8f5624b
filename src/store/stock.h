#pragma once

#include "store/tabledef.h"

namespace store {

// Products and stock histories, as the suite's stock module lays them out; this application
// only reads them.
QList<TableDef> stockTables();

} // namespace store
