#include "ui/screens.h"

namespace ui::detail {

namespace {
const char kShownProperty[] = "ui_shownAsScreen";
}

bool isClosing(const QWidget *screen)
{
    // Closing a window that deletes itself on close turns the attribute off and schedules the
    // deletion; a screen this function has shown always had it on.
    return screen->property(kShownProperty).toBool() &&
           !screen->testAttribute(Qt::WA_DeleteOnClose);
}

void bringForward(QWidget *screen)
{
    screen->setAttribute(Qt::WA_DeleteOnClose);
    screen->setProperty(kShownProperty, true);
    screen->setWindowState(screen->windowState() & ~Qt::WindowMinimized);
    screen->show();
    screen->raise();
    screen->activateWindow();
}

} // namespace ui::detail
