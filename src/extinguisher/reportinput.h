#pragma once

#include "store/result.h"

#include <QDate>
#include <QString>

namespace extinguisher {

// A date typed as dd/mm/yyyy (the masked date fields keep '_' for untyped positions). A blank,
// incomplete or impossible date gives a message naming the field, so that nothing is queried
// with a wrong date.
store::Result readTypedDate(const QString &typed, const QString &fieldLabel, QDate &date);

// The client list of the report screens: the clients of one company with the fields the
// reports print; the chooser appends its ordering line.
QString reportClientSelect(int filial);

} // namespace extinguisher
