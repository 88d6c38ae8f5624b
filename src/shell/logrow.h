#pragma once

#include "store/result.h"
#include "store/tabledef.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

namespace shell {

using LogValues = QList<QPair<QString, QVariant>>;

// Appends one row, given as field names and values, to a log table of the alias, creating the
// table on its first use. Logs are only ever appended to, so none of the table's rows is read.
// A number the store gives (AutoInc) that another workstation took at the same moment is
// simply taken again.
store::Result appendLogRow(const store::TableDef &table, const LogValues &values);

} // namespace shell
