#include "ui/dateedit.h"

#include "store/displayformat.h"

#include <QFocusEvent>

#include <algorithm>

namespace ui {

DateEdit::DateEdit(QWidget *parent) : QLineEdit(parent)
{
    setInputMask(QStringLiteral("99/99/9999;_"));
    const int digits = fontMetrics().horizontalAdvance(QStringLiteral("00/00/00000"));
    setMinimumWidth(digits + 2 * fontMetrics().averageCharWidth());
}

QDate DateEdit::date() const
{
    QVariant value;
    if (!store::textToValue(displayText(), store::FieldType::Date, {}, value))
        return {};
    return value.toDate();
}

void DateEdit::setDate(const QDate &date)
{
    if (date.isValid())
        setText(date.toString(QStringLiteral("dd/MM/yyyy")));
    else
        clear();
}

bool DateEdit::isBlank() const
{
    const QString text = displayText();
    return std::none_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
}

store::Result DateEdit::check() const
{
    QVariant value;
    if (!store::textToValue(displayText(), store::FieldType::Date, {}, value))
        return store::Result::failure(
            QStringLiteral("'%1' não é uma data válida").arg(displayText()));
    return {};
}

void DateEdit::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    const Qt::FocusReason reason = event->reason();
    if (reason == Qt::MouseFocusReason || reason == Qt::ActiveWindowFocusReason ||
        reason == Qt::PopupFocusReason)
        return;
    // Entering the field, typing starts a new date at the day: a masked line edit would
    // otherwise leave the cursor after the last digit of a date, where nothing can be typed.
    if (isBlank())
        setCursorPosition(0);
    else
        selectAll();
}

} // namespace ui
