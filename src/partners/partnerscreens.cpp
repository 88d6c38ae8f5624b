#include "partners/partnerscreens.h"

#include "partners/relcadclifor.h"
#include "partners/relclientesporcidade.h"
#include "ui/screenregistry.h"

namespace partners {

TfoPesquisaCliFor::TfoPesquisaCliFor(QWidget *parent)
    : ui::Screen(QStringLiteral("foPesquisaCliFor"),
                 QStringLiteral("Pesquisa de Clientes / Fornecedores"), parent)
{}

TfoConfirmaCaptcha::TfoConfirmaCaptcha(QWidget *parent)
    : ui::Screen(QStringLiteral("foConfirmaCaptcha"), QStringLiteral("Norvak - Confirmação:"),
                 parent)
{}

TfoAtualizaCodMunicipio::TfoAtualizaCodMunicipio(QWidget *parent)
    : ui::Screen(QStringLiteral("foAtualizaCodMunicipio"),
                 QStringLiteral("Cadastrar Código do Município no Cliente"), parent)
{}

void registerPartnerScreens()
{
    ui::ScreenRegistry &registry = ui::ScreenRegistry::instance();
    registry.add(QStringLiteral("TFoCadastroCliFor"), FoCadastroCliFor);
    registry.add(QStringLiteral("TfoPesquisaCliFor"), foPesquisaCliFor);
    registry.add(QStringLiteral("TfoConfirmaCaptcha"), foConfirmaCaptcha);
    registry.add(QStringLiteral("TfoAtualizaCodMunicipio"), foAtualizaCodMunicipio);
    registry.add(QStringLiteral("TFoRelCadCliFor"), FoRelCadCliFor);
    registry.add(QStringLiteral("TfoRelClientesPorCidade"), foRelClientesPorCidade);
}

} // namespace partners
