#include "shell/shellscreens.h"

#include "ui/screenregistry.h"

namespace shell {

TFoCadFilial::TFoCadFilial(QWidget *parent)
    : ui::Screen(QStringLiteral("FoCadFilial"), QStringLiteral("Cadastro de Filiais"), parent)
{}

void registerShellScreens()
{
    ui::ScreenRegistry &registry = ui::ScreenRegistry::instance();
    registry.add(QStringLiteral("TFoCadFilial"), FoCadFilial);
}

} // namespace shell
