/*
 * Puts each partner screen's and report's global pointer in the shared screen registry under its
 * class name as the key.
 */
#include "partners/registry/partnerscreens.h"

#include "partners/reports/relcadclifor.h"
#include "partners/reports/relclientesporcidade.h"
#include "ui/screenregistry.h"

namespace partners {

void registerPartnerScreens()
{
    ui::ScreenRegistry &registry = ui::ScreenRegistry::instance();
    // Each pointer is an inline QPointer global declared in the included headers.
    registry.add(QStringLiteral("TFoCadastroCliFor"), FoCadastroCliFor);
    registry.add(QStringLiteral("TfoPesquisaCliFor"), foPesquisaCliFor);
    registry.add(QStringLiteral("TfoConfirmaCaptcha"), foConfirmaCaptcha);
    registry.add(QStringLiteral("TfoAtualizaCodMunicipio"), foAtualizaCodMunicipio);
    registry.add(QStringLiteral("TFoRelCadCliFor"), FoRelCadCliFor);
    registry.add(QStringLiteral("TfoRelClientesPorCidade"), foRelClientesPorCidade);
}

} // namespace partners
