#pragma once

#include <QPushButton>
#include <QString>

namespace ui {

// Controls keep the component names the users' documentation and the tests refer to.
template <class W> W *named(W *widget, const char *name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

inline QPushButton *button(const char *name, const QString &caption, QWidget *parent)
{
    return named(new QPushButton(caption, parent), name);
}

// The small buttons beside a field ("+", "?", "W", "!", "..."): as wide as their caption.
inline QPushButton *smallButton(const char *name, const QString &caption, QWidget *parent)
{
    QPushButton *b = button(name, caption, parent);
    b->setFixedWidth(qMax(30, b->fontMetrics().horizontalAdvance(caption) + 18));
    return b;
}

} // namespace ui
