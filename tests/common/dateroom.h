#pragma once

#include <QLineEdit>
#include <QStyle>
#include <QToolButton>

namespace testing {

// The room a shown date field leaves its text: from inside its frame to the calendar button.
inline int dateTextRoom(const QLineEdit *edit)
{
    int right = edit->width();
    for (const QToolButton *button : edit->findChildren<QToolButton *>()) {
        if (button->isVisible())
            right = qMin(right, button->geometry().left());
    }
    const int frame = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, edit);
    return right - frame - edit->textMargins().left();
}

// What a whole date needs: its digits, the line edit's own margins and the cursor.
inline int dateTextNeeded(const QLineEdit *edit)
{
    return edit->fontMetrics().horizontalAdvance(QStringLiteral("00/00/0000")) + 5;
}

} // namespace testing
