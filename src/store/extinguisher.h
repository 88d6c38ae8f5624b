#pragma once

#include "store/tabledef.h"

namespace store {

// The extinguishers installed at clients, their lookup lists, the seal history and the
// loose cylinders serviced for walk-in customers. None of them carries a company number.
QList<TableDef> extinguisherTables();

} // namespace store
