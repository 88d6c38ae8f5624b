#pragma once

#include <QAbstractButton>
#include <QString>

namespace testing {

// A button's caption as read on the screen: the ampersand that marks its Alt+letter key left
// out ("&&" stands for one ampersand).
inline QString shownCaption(const QAbstractButton *button)
{
    const QString text = button->text();
    QString shown;
    for (int i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('&') && i + 1 < text.size())
            ++i;
        shown.append(text.at(i));
    }
    return shown;
}

} // namespace testing
