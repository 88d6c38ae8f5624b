#pragma once

#include "store/result.h"

#include <QDate>
#include <QLineEdit>
#include <QPointer>

class QAction;
class QCalendarWidget;

namespace ui {

// A date typed as dd/mm/yyyy into a fixed mask: the slashes stay in place and '_' marks a
// blank position. The text (displayText) keeps the mask, so an incomplete date such as
// "12/__/2024" is seen and refused as such rather than read as another date. The calendar
// button at its right (or Alt+Down) drops a calendar down to pick the date with the mouse.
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

    // The calendar button, enabled while the field accepts input.
    QAction *calendarAction() const { return m_calendarAction; }
    // Drops the calendar down on the typed date (today when there is none). A date chosen in
    // it replaces the text as if typed.
    void showCalendar();
    // The calendar while it is shown; null otherwise.
    QCalendarWidget *calendar() const;
    // The least width that shows a whole date beside the calendar button.
    int requiredWidth() const;

protected:
    bool event(QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void chooseDate(const QDate &date);
    void updateCalendarAction();
    // Widens a field that a screen made too narrow for the date.
    void keepWideEnough();

    QAction *m_calendarAction = nullptr;
    QPointer<QWidget> m_popup;
};

} // namespace ui
