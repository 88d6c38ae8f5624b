/*
 * Builds and reads the partner code and date fields of the client report screens, and shows report
 * failures. A failed read shows a warning and gives the field the focus back, so a screen can stop
 * at the first field that fails.
 */
#include "partners/reports/clientreportfields.h"

#include "partners/reports/clientlisting.h"
#include "store/prompt.h"
#include "ui/dateedit.h"
#include "ui/named.h"

#include <QLineEdit>
#include <QRegularExpressionValidator>

namespace partners {

QLineEdit *codeField(const char *name, const QString &text, QWidget *parent)
{
    auto *field = ui::named(new QLineEdit(text, parent), name);
    field->setMaxLength(6);
    // Allows 0 to 6 digits, so an empty field passes here; readCode decides what an empty text
    // means.
    static const QRegularExpression digits(QStringLiteral("[0-9]{0,6}"));
    field->setValidator(new QRegularExpressionValidator(digits, field));
    field->setMaximumWidth(90);
    return field;
}

bool readCodeField(QLineEdit *field, const QString &label, int &code)
{
    if (const store::Result read = readCode(field->text(), label, code); !read) {
        prompt::warning(read.message());
        field->setFocus(Qt::OtherFocusReason);
        return false;
    }
    return true;
}

bool readOptionalDate(ui::DateEdit *field, const QString &label, QDate &date)
{
    // Reset first, so a blank field leaves an invalid date, which turns the register's period
    // filter off.
    date = QDate();
    if (field->isBlank())
        return true;
    if (const store::Result checked = field->check(); !checked) {
        prompt::warning(label + QStringLiteral(": ") + checked.message() + QLatin1Char('!'));
        field->setFocus(Qt::OtherFocusReason);
        return false;
    }
    date = field->date();
    return true;
}

void showReportFailure(const store::Result &printed)
{
    // A success or an empty message shows nothing.
    if (!printed.ok() && !printed.message().isEmpty())
        prompt::error(printed.message());
}

} // namespace partners
