#include "printing/printingscreens.h"

#include "ui/screenregistry.h"

namespace printing {

TfoTipoImpr::TfoTipoImpr(QWidget *parent)
    : ui::Screen(QStringLiteral("foTipoImpr"), QStringLiteral("Tipo de Impressão"), parent)
{}

void registerPrintingScreens()
{
    ui::ScreenRegistry &registry = ui::ScreenRegistry::instance();
    registry.add(QStringLiteral("TfoTipoImpr"), foTipoImpr);
}

} // namespace printing
