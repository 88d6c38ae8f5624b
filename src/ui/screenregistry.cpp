/*
 * Keeps one registry of screen openers keyed by class name. It lists the names sorted and runs an
 * opener by name, giving null for unknown names.
 */
#include "ui/screenregistry.h"

namespace ui {

ScreenRegistry &ScreenRegistry::instance()
{
    static ScreenRegistry registry;
    return registry;
}

QStringList ScreenRegistry::classNames() const
{
    QStringList names = m_openers.keys();
    names.sort();
    return names;
}

QWidget *ScreenRegistry::open(const QString &className) const
{
    const auto it = m_openers.constFind(className);
    return it == m_openers.constEnd() ? nullptr : (*it)();
}

} // namespace ui
