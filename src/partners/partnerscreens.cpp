/*
 * Gives each partner screen its component name and caption. It then registers the screens with
 * ui::ScreenRegistry under their class names, so the menu can open them by name. A screen can be
 * found by name only after registerPartnerScreens has run.
 */
#include "partners/partnerscreens.h"

#include "ui/screenregistry.h"

namespace partners {

TFoCadastroCliFor::TFoCadastroCliFor(QWidget *parent)
    : ui::Screen(QStringLiteral("FoCadastroCliFor"),
                 QStringLiteral("Cadastro de Clientes / Fornecedores"), parent)
{}

TLimiteCodigo::TLimiteCodigo(QWidget *parent)
    : ui::Screen(QStringLiteral("LimiteCodigo"), QStringLiteral("Intervalo de Codigos"), parent)
{}

TfoPesquisaCliFor::TfoPesquisaCliFor(QWidget *parent)
    : ui::Screen(QStringLiteral("foPesquisaCliFor"),
                 QStringLiteral("Pesquisa de Clientes / Fornecedores"), parent)
{}

TfoAtualizaCodMunicipio::TfoAtualizaCodMunicipio(QWidget *parent)
    : ui::Screen(QStringLiteral("foAtualizaCodMunicipio"),
                 QStringLiteral("Cadastrar Código do Município no Cliente"), parent)
{}

void registerPartnerScreens()
{
    ui::ScreenRegistry &registry = ui::ScreenRegistry::instance();
    // Each key is the class name as text, paired with the global screen pointer of the matching
    // name.
    registry.add(QStringLiteral("TFoCadastroCliFor"), FoCadastroCliFor);
    registry.add(QStringLiteral("TLimiteCodigo"), LimiteCodigo);
    registry.add(QStringLiteral("TfoPesquisaCliFor"), foPesquisaCliFor);
    registry.add(QStringLiteral("TfoConfirmaCaptcha"), foConfirmaCaptcha);
    registry.add(QStringLiteral("TfoAtualizaCodMunicipio"), foAtualizaCodMunicipio);
}

} // namespace partners
