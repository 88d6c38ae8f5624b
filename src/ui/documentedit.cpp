#include "ui/documentedit.h"

namespace ui {

QValidator::State CapitalsValidator::validate(QString &input, int &position) const
{
    Q_UNUSED(position)
    fixup(input);
    return Acceptable;
}

void CapitalsValidator::fixup(QString &input) const
{
    // ASCII only: the length stays, so the cursor stays where the user typed.
    for (QChar &c : input) {
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - u'a' + u'A');
    }
}

DocumentEdit::DocumentEdit(QWidget *parent) : QLineEdit(parent)
{
    setValidator(new CapitalsValidator(this));
}

} // namespace ui
