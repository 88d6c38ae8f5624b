#pragma once

#include "store/result.h"

#include <QDate>
#include <QLineEdit>

namespace ui {

// A date typed as dd/mm/yyyy into a fixed mask: the slashes stay in place and '_' marks a
// blank position. The text (displayText) keeps the mask, so an incomplete date such as
// "12/__/2024" is seen and refused as such rather than read as another date.
class DateEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit DateEdit(QWidget *parent = nullptr);

    // The typed date; an invalid date when blank, incomplete or impossible.
    QDate date() const;
    // An invalid date blanks the mask.
    void setDate(const QDate &date);
    // No digit typed.
    bool isBlank() const;
    // Blank or a real date; otherwise the message "'12/__/2024' não é uma data válida".
    store::Result check() const;

protected:
    void focusInEvent(QFocusEvent *event) override;
};

} // namespace ui
