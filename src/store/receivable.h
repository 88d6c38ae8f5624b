#pragma once

#include "store/tabledef.h"

namespace store {

// Receivables, their payments and the payment history codes, as the suite's receivables
// module lays them out; this application only reads them.
QList<TableDef> receivableTables();

} // namespace store
