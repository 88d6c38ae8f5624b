#pragma once

#include "store/result.h"

#include <QDate>
#include <QString>

class QLineEdit;
class QWidget;

namespace ui {
class DateEdit;
}

namespace partners {

// The fields and messages the client report screens share.

// A partner code field of up to six digits, proposing the given text.
QLineEdit *codeField(const char *name, const QString &text, QWidget *parent);

// Reads a code field; a failure is shown and the field gets the focus back.
bool readCodeField(QLineEdit *field, const QString &label, int &code);

// Reads a date field that may stay blank (an invalid date then); a date typed in part or
// impossible is shown and the field gets the focus back.
bool readOptionalDate(ui::DateEdit *field, const QString &label, QDate &date);

// Shows a report that failed; the engine has already shown its own failures, which come
// without a message.
void showReportFailure(const store::Result &printed);

} // namespace partners
