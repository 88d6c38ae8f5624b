#include "ui/lettercase.h"

#include <QLineEdit>

namespace ui {

namespace {

void typeIn(QLineEdit *edit, bool upper)
{
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit, upper](const QString &text) {
        const QString changed = upper ? text.toUpper() : text.toLower();
        // Some letters change length in another case ("ß"); those stay as typed.
        if (changed == text || changed.size() != text.size())
            return;
        const int cursor = edit->cursorPosition();
        edit->setText(changed);
        edit->setCursorPosition(cursor);
    });
}

} // namespace

void typeInUpperCase(QLineEdit *edit)
{
    typeIn(edit, true);
}

void typeInLowerCase(QLineEdit *edit)
{
    typeIn(edit, false);
}

} // namespace ui
