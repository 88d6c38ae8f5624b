#include "shell/shellscreens.h"

#include "shell/cadfilial.h"
#include "ui/screenregistry.h"

namespace shell {

void registerShellScreens()
{
    ui::ScreenRegistry &registry = ui::ScreenRegistry::instance();
    registry.add(QStringLiteral("TFoCadFilial"), FoCadFilial);
}

} // namespace shell
