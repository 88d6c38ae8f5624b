#pragma once

#include "store/tabledef.h"

namespace store {

// The workshop's service orders and their items, and the two small tables the conclusion of
// an order reads: charge validity and retest interval per extinguisher type, ring colour per
// year. Orders carry the company number; the extinguisher tables they update do not.
QList<TableDef> workshopTables();

// The identification rings' colours, one a year in a cycle of seven that began in 2012; the
// ring table starts with the cycle up to lastInitialRingYear and the user corrects it there.
constexpr int firstRingYear = 2012;
constexpr int lastInitialRingYear = 2040;
const QStringList &ringColourCycle();

} // namespace store
