#include "ui/dateedit.h"

#include "store/displayformat.h"

#include <QAction>
#include <QCalendarWidget>
#include <QFocusEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QVBoxLayout>

#include <algorithm>

namespace ui {

namespace {

// A small sheet of a wall calendar, in the palette's text colour.
QIcon calendarIcon(const QColor &ink)
{
    QPixmap sheet(16, 16);
    sheet.fill(Qt::transparent);
    QPainter painter(&sheet);
    painter.setPen(ink);
    painter.drawRect(1, 2, 13, 12);
    painter.fillRect(1, 2, 14, 3, ink);
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 4; ++column)
            painter.fillRect(3 + 3 * column, 7 + 2 * row, 2, 1, ink);
    }
    painter.end();
    return QIcon(sheet);
}

bool isDigitKey(const QKeyEvent *event)
{
    const QString text = event->text();
    return text.size() == 1 && text.at(0).isDigit();
}

} // namespace

DateEdit::DateEdit(QWidget *parent) : QLineEdit(parent)
{
    setInputMask(QStringLiteral("99/99/9999;_"));
    m_calendarAction =
        addAction(calendarIcon(palette().color(QPalette::Text)), QLineEdit::TrailingPosition);
    m_calendarAction->setObjectName(QStringLiteral("calendario"));
    m_calendarAction->setToolTip(QStringLiteral("Calendário (Alt+Seta para baixo)"));
    connect(m_calendarAction, &QAction::triggered, this, &DateEdit::showCalendar);
    keepWideEnough();
}

int DateEdit::requiredWidth() const
{
    // The text with the cursor after it, the frame and text margins of the style, and the
    // button the line edit puts at its right (an icon with a quarter of it on each side).
    QStyleOptionFrame option;
    initStyleOption(&option);
    const QMargins margins = textMargins();
    const int text = fontMetrics().horizontalAdvance(QStringLiteral("00/00/0000")) +
                     fontMetrics().averageCharWidth() + margins.left() + margins.right();
    const QSize framed = style()->sizeFromContents(QStyle::CT_LineEdit, &option,
                                                   QSize(text, fontMetrics().height()), this);
    const int icon = style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this);
    return framed.width() + icon + icon / 2 + 4;
}

void DateEdit::keepWideEnough()
{
    const int least = requiredWidth();
    if (minimumWidth() < least)
        setMinimumWidth(least);
    if (maximumWidth() < least)
        setMaximumWidth(least);
}

bool DateEdit::event(QEvent *event)
{
    // Polished as its window is first shown, after the screen set its sizes.
    const QEvent::Type type = event->type();
    if (type == QEvent::Polish || type == QEvent::FontChange || type == QEvent::StyleChange)
        keepWideEnough();
    return QLineEdit::event(event);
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

QCalendarWidget *DateEdit::calendar() const
{
    return m_popup && m_popup->isVisible() ? m_popup->findChild<QCalendarWidget *>() : nullptr;
}

void DateEdit::showCalendar()
{
    if (isReadOnly() || !isEnabled())
        return;
    if (!m_popup) {
        auto *frame = new QFrame(this, Qt::Popup);
        frame->setFrameShape(QFrame::StyledPanel);
        frame->setAttribute(Qt::WA_DeleteOnClose);
        auto *calendar = new QCalendarWidget(frame);
        calendar->setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
        calendar->setGridVisible(true);
        calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
        auto *layout = new QVBoxLayout(frame);
        layout->setContentsMargins(1, 1, 1, 1);
        layout->addWidget(calendar);
        connect(calendar, &QCalendarWidget::clicked, this, &DateEdit::chooseDate);
        connect(calendar, &QCalendarWidget::activated, this, &DateEdit::chooseDate);
        m_popup = frame;
    }
    auto *calendar = m_popup->findChild<QCalendarWidget *>();
    const QDate typed = date();
    calendar->setSelectedDate(typed.isValid() ? typed : QDate::currentDate());
    m_popup->adjustSize();
    // Under the field, kept on the screen.
    QPoint at = mapToGlobal(QPoint(0, height()));
    if (const QScreen *shown = screen()) {
        const QRect room = shown->availableGeometry();
        at.setX(std::clamp(at.x(), room.left(),
                           std::max(room.left(), room.right() - m_popup->width())));
        if (at.y() + m_popup->height() > room.bottom())
            at.setY(mapToGlobal(QPoint(0, 0)).y() - m_popup->height());
    }
    m_popup->move(at);
    m_popup->show();
    calendar->setFocus(Qt::PopupFocusReason);
}

void DateEdit::chooseDate(const QDate &date)
{
    if (m_popup)
        m_popup->close();
    if (isReadOnly() || !isEnabled())
        return;
    // As if typed: whoever watches the text (the field binder) writes it when the field is
    // left or the row saved.
    setDate(date);
    setFocus(Qt::PopupFocusReason);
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

void DateEdit::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Down && event->modifiers() == Qt::AltModifier) {
        showCalendar();
        return;
    }
    // A digit typed after the last position of the mask has nowhere to go: the field came
    // back with its cursor at the end (a message box closed, the window regained the focus).
    // It starts a new date at the day, as entering the field does.
    if (isDigitKey(event) && !isReadOnly() && !hasSelectedText() &&
        cursorPosition() >= displayText().size())
        selectAll();
    QLineEdit::keyPressEvent(event);
}

void DateEdit::changeEvent(QEvent *event)
{
    QLineEdit::changeEvent(event);
    if (event->type() == QEvent::ReadOnlyChange || event->type() == QEvent::EnabledChange)
        updateCalendarAction();
}

void DateEdit::updateCalendarAction()
{
    m_calendarAction->setEnabled(!isReadOnly() && isEnabled());
    if (m_popup && !m_calendarAction->isEnabled())
        m_popup->close();
}

} // namespace ui
