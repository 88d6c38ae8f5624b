#pragma once

#include "ui/screens.h"

#include <QHash>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

namespace ui {

// Screens by class name, so that the menu opens screens of the subsystems above it. Each
// subsystem registers its screens at start-up; the menu asks by name.
class ScreenRegistry
{
public:
    using Opener = std::function<QWidget *()>;

    static ScreenRegistry &instance();

    void add(const QString &className, Opener opener) { m_openers.insert(className, opener); }
    // A screen opened from the menu: created on first use, shown non-modally, brought forward
    // on a second choice, released on close with its global reference cleared.
    template <class T> void add(const QString &className, QPointer<T> &reference)
    {
        add(className, [&reference]() -> QWidget * { return showScreen(reference); });
    }
    bool contains(const QString &className) const { return m_openers.contains(className); }
    // Every registered name, sorted.
    QStringList classNames() const;
    // Null when no subsystem registered the name.
    QWidget *open(const QString &className) const;

private:
    QHash<QString, Opener> m_openers;
};

} // namespace ui
