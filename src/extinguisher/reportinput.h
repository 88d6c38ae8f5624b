#pragma once

#include "store/result.h"

#include <QDate>
#include <QString>

namespace store {
class Dataset;
}

namespace ui {
class DateEdit;
}

namespace extinguisher {

// A date typed as dd/mm/yyyy (the masked date fields keep '_' for untyped positions). A blank,
// incomplete or impossible date gives a message naming the field, so that nothing is queried
// with a wrong date.
store::Result readTypedDate(const QString &typed, const QString &fieldLabel, QDate &date);

// A period whose final date is earlier than the initial one gives "Período inválido!"; equal
// dates are a period of one day.
store::Result checkPeriod(const QDate &first, const QDate &last);

// A report with nothing to print in the period asked says so and leaves its screen open with
// what was typed; the answer is whether there is something to print.
bool reportHasRecords(bool hasRecords);

// A date field of a report screen read through readTypedDate; a failure is shown and the field
// gets the focus back.
bool readDateField(ui::DateEdit *field, const QString &fieldLabel, QDate &date);

// A field of a dataset's current row as the reports print it: empty without a dataset, a row
// or a value.
QString fieldText(store::Dataset *dataset, const char *field);
QDate fieldDate(store::Dataset *dataset, const char *field);

// A field of the row a small list (brands, types, models, buildings) holds for a code, as a
// report line names it: the list is read once when the report opens and each line finds its
// row by key, instead of re-reading a linked detail at every line. Empty for a blank code or
// one the list lacks.
QString lookupText(store::Dataset &list, const QVariant &code, const char *field);

// The client list of the report screens: the clients of one company with the fields the
// reports print; the chooser appends its ordering line.
QString reportClientSelect(int filial);

} // namespace extinguisher
