#pragma once

#include "store/tabledef.h"

namespace store {

// Invoices, their items and their complement, as the invoicing module lays them out.
QList<TableDef> invoiceTables();

} // namespace store
