// The screens the registry opens for the partner under its cursor: e-mail contacts,
// addresses, the cadastral consultation and the client listings.

#include "partners/registry/cadastroclifor.h"

#include "partners/registry/cademailsclifor.h"
#include "partners/registry/cadenderecos.h"
#include "partners/data/dmclifor.h"
#include "partners/registry/atualizacodmunicipio.h"
#include "partners/consultations/foinfcadastrais.h"
#include "partners/registry/logalteraclifor.h"
#include "partners/data/registryaccess.h"
#include "partners/registry/registrycontext.h"
#include "partners/reports/relcadclifor.h"
#include "partners/reports/relclientesporcidade.h"
#include "store/prompt.h"
#include "ui/screens.h"

#include <QLineEdit>
#include <QScopedValueRollback>

namespace partners {

using namespace registry;

namespace {

// A partner being included is not stored yet: addresses and contacts given to it would stay
// behind if the inclusion were cancelled, and pass to the next partner of that code.
bool storedPartner(const store::Table &clifor)
{
    if (clifor.state() != store::DatasetState::Insert)
        return true;
    prompt::warning(QStringLiteral("Cadastro ainda não gravado: grave-o antes de cadastrar "
                                   "endereços e emails."));
    return false;
}

} // namespace

int TFoCadastroCliFor::codigoAtual() const
{
    const store::Table &clifor = m_dm->TClifor;
    if (!clifor.isEditing() && clifor.currentRow() < 0)
        return 0;
    return int(m_dm->TClifor.field(QStringLiteral("Cod_Clifor")).asInteger());
}

void TFoCadastroCliFor::BotaoMaisEmailsClick()
{
    if (codigoAtual() == 0 || !granted(QStringLiteral("AcessoCadEmailsClifor"), true) ||
        !storedPartner(m_dm->TClifor))
        return;
    store::Table &clifor = m_dm->TClifor;
    const QString typed = EdEmail->text().trimmed();
    if (clifor.isEditing() && clifor.field(QStringLiteral("E_Mail")).asString() != typed) {
        // The e-mail screen fills the partner's own e-mail only when it is empty: it judges by
        // the record, so what is typed here goes into it first and is never overwritten.
        const QScopedValueRollback copying(m_gravandoCampos, true);
        if (!prompt::succeeded(clifor.field(QStringLiteral("E_Mail")).setAsString(typed)))
            return;
    }
    // Created anew each time, its list linked to the partner before it shows; while the
    // partner is being edited, its own e-mail goes into the record being edited.
    auto *emails = new TFoCadEmailsClifor;
    emails->ligaCliente(&clifor);
    FoCadEmailsClifor = emails;
    ui::showScreen(FoCadEmailsClifor);
}

void TFoCadastroCliFor::Button12Click()
{
    const int code = codigoAtual();
    if (code == 0 || !granted(QStringLiteral("AcessoCadEnderecos"), true) ||
        !storedPartner(m_dm->TClifor))
        return;
    ui::showScreen(foCadEnderecos, filial());
    foCadEnderecos->mostraCliente(code);
}

void TFoCadastroCliFor::ConsultaDadosCadastrais1Click()
{
    const int code = codigoAtual();
    if (code == 0 || !granted(QStringLiteral("AcessoDadosCadCli"), true))
        return;
    session().SistemaCliFor = QStringLiteral("0");
    if (!foInfCadastrais)
        foInfCadastrais = new TfoInfCadastrais;
    if (foInfCadastrais->abreCliente(filial(), code))
        ui::showScreen(foInfCadastrais);
}

void TFoCadastroCliFor::CadastroCompleto1Click()
{
    if (!granted(QStringLiteral("AcessoRelCadCompletoClientes"), true))
        return;
    session().SistemaCliFor = QStringLiteral("0");
    ui::showScreen(FoRelCadCliFor);
}

void TFoCadastroCliFor::PorCidade1Click()
{
    if (!granted(QStringLiteral("AcessoRelCadClientesPorCidade"), true))
        return;
    session().SistemaCliFor = QStringLiteral("0");
    ui::showScreen(foRelClientesPorCidade);
}

void TFoCadastroCliFor::ConsultaLogAlteracao1Click()
{
    if (const int code = codigoAtual())
        ConsultaLogAlteracaoClifor(filial(), code,
                                   m_dm->TClifor.field(QStringLiteral("NOME")).asString(), this);
}

void TFoCadastroCliFor::TrocarSistema1Click()
{
    if (codigoAtual() != 0 && !m_dm->TClifor.isEditing())
        TrocarSistemaClifor(m_dm->TClifor, this);
}

void TFoCadastroCliFor::JvXPButton3Click()
{
    if (!granted(QStringLiteral("AcessoAtualizarCodMunicipio"), true))
        return;
    if (!foAtualizaCodMunicipio)
        foAtualizaCodMunicipio = new TfoAtualizaCodMunicipio;
    prompt::showModal(foAtualizaCodMunicipio);
}

} // namespace partners
