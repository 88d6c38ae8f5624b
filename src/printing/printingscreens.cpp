/*
 * Adds the foTipoImpr screen to the shared screen registry under the name TfoTipoImpr.
 */
#include "printing/printingscreens.h"

#include "ui/screenregistry.h"

namespace printing {

void registerPrintingScreens()
{
    ui::ScreenRegistry &registry = ui::ScreenRegistry::instance();
    registry.add(QStringLiteral("TfoTipoImpr"), foTipoImpr);
}

} // namespace printing
