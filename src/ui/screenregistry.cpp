#include "ui/screenregistry.h"

namespace ui {

ScreenRegistry &ScreenRegistry::instance()
{
    static ScreenRegistry registry;
    return registry;
}

QWidget *ScreenRegistry::open(const QString &className) const
{
    const auto it = m_openers.constFind(className);
    return it == m_openers.constEnd() ? nullptr : (*it)();
}

} // namespace ui
