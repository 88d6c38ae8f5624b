#pragma once

#include "store/tabledef.h"

namespace store {

// The partner register of each company, its satellite tables (personal data, children,
// contacts, remarks, renewals, the fiscal change log, code ranges) and the reference lists
// the client screens read.
QList<TableDef> partnerTables();

} // namespace store
