#pragma once

#include "store/tabledef.h"

namespace store {

// The expiry notices e-mailed to clients: what each client was sent for a month, and the
// company's text of the message.
QList<TableDef> noticeTables();

} // namespace store
