#pragma once

#include "store/tabledef.h"

namespace store {

// The company table, its complementary data and the per-company configuration tables of
// the suite's modules, all keyed by the company number.
QList<TableDef> companyTables();

// The maker-wide register of company databases, kept in the maker folder.
QList<TableDef> makerCompanyTables();

} // namespace store
