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

} // namespace ui
