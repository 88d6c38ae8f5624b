/*
 * Makes the shell's screens known to the menu registry by class name, each paired with its global
 * QPointer.
 */
#include "shell/shellscreens.h"

#include "shell/cadfilial.h"
#include "shell/sobre.h"
#include "ui/screenregistry.h"

namespace shell {

void registerShellScreens()
{
    ui::ScreenRegistry &registry = ui::ScreenRegistry::instance();
    registry.add(QStringLiteral("TFoCadFilial"), FoCadFilial);
    registry.add(QStringLiteral("TFoSobre"), FoSobre);
}

} // namespace shell
