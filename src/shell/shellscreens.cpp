#include "shell/shellscreens.h"

#include "shell/cadfilial.h"
#include "ui/screenregistry.h"

namespace shell {

TFormSenha::TFormSenha(QWidget *parent)
    : ui::Screen(QStringLiteral("FormSenha"), QStringLiteral("Senha de Entrada"), parent)
{}

void registerShellScreens()
{
    ui::ScreenRegistry &registry = ui::ScreenRegistry::instance();
    registry.add(QStringLiteral("TFoCadFilial"), FoCadFilial);
    registry.add(QStringLiteral("TFormSenha"), FormSenha);
}

} // namespace shell
