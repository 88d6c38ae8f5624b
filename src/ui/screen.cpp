#include "ui/screen.h"

#include "ui/enterastab.h"

namespace ui {

Screen::Screen(const QString &componentName, const QString &caption, QWidget *parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(componentName);
    setWindowTitle(caption);
    setAttribute(Qt::WA_DeleteOnClose);
    installEnterAsTab(this);
}

} // namespace ui
