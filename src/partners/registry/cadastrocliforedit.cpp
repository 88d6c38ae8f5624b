// Including, altering, viewing, cancelling and deleting a partner.

#include "partners/registry/cadastroclifor.h"

#include "partners/data/dmclifor.h"
#include "partners/data/partnerqueries.h"
#include "partners/registry/limitecodigo.h"
#include "partners/data/partnerdeletion.h"
#include "partners/data/registryaccess.h"
#include "partners/registry/registrycontext.h"
#include "store/prompt.h"
#include "store/query.h"
#include "store/saveroutines.h"
#include "ui/browseeditbuttons.h"
#include "ui/dateedit.h"
#include "ui/inputbox.h"
#include "ui/lookupcombo.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

namespace partners {

using namespace registry;

// ----- including -----

bool TFoCadastroCliFor::VerificaLimite(QChar operacao, qint64 code)
{
    if (operacao == QLatin1Char('L')) {
        // Besides answering, the 'L' check stores the kind in m_tipoInclusao, which startPartner
        // writes into the Tipo field, so it must run before the partner is started; any operation
        // other than 'L' goes to the reservation.
        m_tipoInclusao = CodeRanges::read(m_dm->TLimitCod).kindOf(code);
        if (m_tipoInclusao != NoKind)
            return true;
        // An out-of-range code leaves m_tipoInclusao as NoKind.
        prompt::information(QStringLiteral("Codigo Fora Dos Intervalos Autorizado"));
        return false;
    }
    // The reservation lands in m_reserva, which a failed start or a cancelled inclusion hands back
    // through giveCodeBack.
    return reserveCode(m_dm->TLimitCod, code, m_reserva);
}

void TFoCadastroCliFor::BotaoIncluirClick()
{
    if (!granted(QStringLiteral("IncClifor"), true))
        return;
    if (model() == 19 && !operationPassword(14))
        return;
    if (model() == 51) {
        PanelIdentidade->setEnabled(true);
        DBEditDataNasc->setEnabled(true);
    }
    CheckIcmsReduzido->setChecked(false);
    // The reservation and remembered rows of an earlier inclusion are dropped, so a later cancel
    // undoes only this inclusion.
    m_modo = modo::incluir;
    m_reserva = {};
    m_linhasDaInclusao.clear();

    QString typed;
    if (!ui::inputQuery(QStringLiteral("Incluir Novo"), QStringLiteral("Codigo"), typed))
        return;
    // The range dialog is created once and reused by later inclusions.
    if (!LimiteCodigo)
        LimiteCodigo = new TLimiteCodigo;
    // The company's ranges are opened before either path below reads them; failing to open them
    // leaves the user on the list.
    if (!prompt::succeeded(openCompanyRanges(m_dm->TLimitCod, filial())))
        return;
    LimiteCodigo->Edit1->setText(typed);
    QString codeText = typed;
    // An empty entry, or one longer than six characters such as "1234567", opens the dialog to
    // pick a proposed code; "1234" is used as typed. Closing the dialog yields an empty code,
    // which returns below.
    if (typed.isEmpty() || typed.size() > 6) {
        LimiteCodigo->setRanges(CodeRanges::read(m_dm->TLimitCod));
        LimiteCodigo->FormShow();
        const bool chosen = prompt::showModal(LimiteCodigo) == QDialog::Accepted;
        codeText = chosen ? LimiteCodigo->proposta() : QString();
    }
    if (codeText.isEmpty())
        return;
    bool number = false;
    const qint64 code = codeText.toLongLong(&number);
    // Text such as "12a" fails the conversion, and "0" or "-5" fail the sign test.
    if (!number || code <= 0) {
        prompt::error(QStringLiteral("Codigo invalido"));
        return;
    }
    // The high codes are reserved to some users: the code about to be included decides.
    if (code > 949999 && !userLoggedIn() && !operationPassword(131))
        return;
    // An existing code is refused before any range check, so no reservation is made for it.
    if (codeTaken(filial(), code)) {
        prompt::information(QStringLiteral("Codigo ja existe"));
        estadoLista();
        return;
    }
    // Thanks to the short-circuit, the code is reserved only after the range check has passed.
    if (!VerificaLimite(QLatin1Char('L'), code) || !VerificaLimite(QLatin1Char('G'), code)) {
        estadoLista();
        return;
    }
    // When the record cannot be started, the code is given back and m_reserva is cleared so no
    // later cancel gives it back a second time.
    if (!startPartner(code)) {
        giveCodeBack(m_dm->TLimitCod, filial(), m_reserva);
        m_reserva = {};
        estadoLista();
        return;
    }
    // The loader runs after the insert so its text boxes show the new record; the default country
    // then overwrites what it loaded.
    CarregaCampos();
    const QString country = parametroString("CodPaisPadraoCadClifor");
    if (!country.isEmpty())
        edCodPais->setText(country);
    estadoDetalhe(modo::incluir);
    EdNome->setFocus();
}

bool TFoCadastroCliFor::startPartner(qint64 code)
{
    store::Table &clifor = m_dm->TClifor;
    // The Insert state entered here is what BotaoCancelarClick tests to undo an inclusion.
    if (!prompt::succeeded(clifor.insert()))
        return false;
    QList<QPair<QString, QVariant>> values = {
        {QStringLiteral("Filial"), filial()}, {QStringLiteral("Cod_Clifor"), code},
        {QStringLiteral("Ativo"), true},      {QStringLiteral("Cod_Vend1"), 0},
        {QStringLiteral("NUMERO"), 0},        {QStringLiteral("Tipo"), m_tipoInclusao},
    };
    // Defaults depend on the company model; model 51, for instance, gets both the state "RS" and
    // the country "1058".
    if (modelIn({102, 147, 180, 188, 280}))
        values.append({QStringLiteral("Cod_Banco"), m_bancoPadrao});
    if (modelIn({73, 83, 51, 221, 304}))
        values.append({QStringLiteral("ESTADO"), QStringLiteral("RS")});
    if (model() == 95)
        values.append({QStringLiteral("VlrMinPed"), 1.00});
    if (modelIn({46, 51}))
        values.append({QStringLiteral("Cod_Pais"), QStringLiteral("1058")});
    for (const auto &[field, value] : std::as_const(values)) {
        // Any field that fails cancels the insert, so no half-filled partner stays in the table.
        if (!prompt::succeeded(clifor.field(field).setValue(value))) {
            clifor.cancel();
            return false;
        }
    }
    // The satellites follow the new partner, not the one the list stood on.
    for (store::Dataset *detail :
         std::initializer_list<store::Dataset *>{&m_dm->TCliFor2, &TObserCli, &TCttCliFo})
        prompt::succeeded(detail->refresh());
    // Failing to prepare the personal data also cancels the new partner.
    if (!prepareCliFor2()) {
        clifor.cancel();
        return false;
    }
    return true;
}

// The partner's personal data, edited with the partner and saved after it.
bool TFoCadastroCliFor::prepareCliFor2()
{
    store::Table &clifor2 = m_dm->TCliFor2;
    // With no personal-data row, one is appended with Sexo "M" and CASA "P"; since CASA is "P",
    // the rent field starts disabled.
    if (clifor2.isEmpty()) {
        if (!prompt::succeeded(clifor2.append()))
            return false;
        for (const auto &[field, value] : {std::pair{"Sexo", "M"}, std::pair{"CASA", "P"}}) {
            if (!prompt::succeeded(
                    clifor2.field(QLatin1String(field)).setAsString(QLatin1String(value)))) {
                clifor2.cancel();
                return false;
            }
        }
        DBEditAluguel->setEnabled(false);
        rememberPersonalData();
        return true;
    }
    // An existing row is edited, and only its null fields receive the defaults, so stored values
    // are kept.
    if (!EditaRegistro(clifor2))
        return false;
    for (const auto &[field, value] : {std::pair{"Sexo", "M"}, std::pair{"CASA", "P"}}) {
        store::Field f = clifor2.field(QLatin1String(field));
        if (f.isNull())
            prompt::succeeded(f.setAsString(QLatin1String(value)));
    }
    // The rent field is enabled only when CASA holds something other than "P".
    DBEditAluguel->setEnabled(clifor2.field(QStringLiteral("CASA")).asString() !=
                              QLatin1String("P"));
    // The snapshot is taken after the defaults, so it holds the personal data as the editing
    // begins.
    rememberPersonalData();
    return true;
}

void TFoCadastroCliFor::rememberPersonalData()
{
    // One value per field index, in field order, replacing any earlier snapshot.
    m_pessoaisIniciais.clear();
    store::Table &clifor2 = m_dm->TCliFor2;
    for (int c = 0; c < clifor2.fieldCount(); ++c)
        m_pessoaisIniciais.append(clifor2.field(c).value());
}

// ----- altering and viewing -----

void TFoCadastroCliFor::BotaoAlterarClick()
{
    store::Table &clifor = m_dm->TClifor;
    // Nothing happens while a record is being edited or when the list has no current row.
    if (clifor.isEditing() || clifor.currentRow() < 0)
        return;
    if (!granted(QStringLiteral("EditarCliente"), true))
        return;
    if (model() == 19 && !operationPassword(14))
        return;
    m_modo = modo::alterar;
    // Codes of 950000 and above need password 131, the same bound as the including check's code >
    // 949999.
    if (clifor.field(QStringLiteral("Cod_Clifor")).asInteger() >= 950000 && !operationPassword(131))
        return;
    if (!EditaRegistro(clifor))
        return;
    // BotaoCancelarClick clears this pending log again.
    m_dm->setLogPending(true);
    // The rating before the editing, kept for comparison when the partner is saved.
    m_conceitoAnterior = clifor.field(QStringLiteral("Cod_Conc")).value();
    CarregaCampos();
    // If the personal data cannot be edited, the partner's edit is cancelled as well.
    if (!prepareCliFor2()) {
        clifor.cancel();
        return;
    }
    if (model() == 51) {
        // Under model 51, the identity controls stay editable only for levels "ADM" and "SUP".
        const QString level = session().NivelUsuario;
        const bool may = level == QLatin1String("ADM") || level == QLatin1String("SUP");
        for (QWidget *w : identityControls())
            w->setEnabled(may);
    }
    if (model() == 121)
        m_vendedorAnterior = clifor.field(QStringLiteral("Cod_Vend1")).asInteger();
    estadoDetalhe(modo::alterar);
    // Applied after estadoDetalhe so the seller block overrides whatever that state enabled.
    const bool sellerBlocked = blocked(QStringLiteral("Bloqueia(o)AltVendedorCliFor"));
    DBLCBoxVendedor->setEnabled(!sellerBlocked);
    BotaoLimpaVendedor->setEnabled(!sellerBlocked);
    EdNome->setFocus();
}

void TFoCadastroCliFor::BotaoConsultarClick()
{
    // Viewing loads the fields and shows the detail tabs without putting the record into edit.
    if (m_dm->TClifor.isEditing() || m_dm->TClifor.currentRow() < 0)
        return;
    m_modo = modo::consultar;
    CarregaCampos();
    estadoDetalhe(modo::consultar);
    BotaoCancelar->setFocus();
}

// ----- cancelling -----

void TFoCadastroCliFor::checkAddressNumbers()
{
    // The main, billing and delivery addresses, each paired with its number field.
    const QList<QPair<QLineEdit *, QLineEdit *>> addresses = {
        {EdEndereco, MeNumero}, {EdEndCob, MeNumeroCob}, {EdEndEnt, MeNumeroEnt}};
    for (const auto &[street, number] : addresses) {
        // A notice is only shown; it never stops the cancel.
        if (const auto notice = addressNumberNotice(street->text(), number->text()))
            tell(*notice);
    }
}

void TFoCadastroCliFor::BotaoCancelarClick()
{
    store::Table &clifor = m_dm->TClifor;
    // The code is read before anything is cancelled so the list can be positioned back on it at
    // the end.
    const qint64 code = clifor.field(QStringLiteral("Cod_Clifor")).asInteger();
    if (clifor.isEditing())
        checkAddressNumbers();
    // The sub-lists and the personal data are cancelled before the partner record itself.
    for (SubList *list : {m_pessoas, m_filhos, m_grupos})
        list->cancelar();
    m_dm->TCliFor2.cancel();
    // Only an inclusion still in the Insert state removes the sub-lists' rows and returns the
    // reserved code.
    if (m_modo == modo::incluir && clifor.state() == store::DatasetState::Insert) {
        // What the sub-lists wrote for the partner goes with it.
        removeLinhasDaInclusao();
        giveCodeBack(m_dm->TLimitCod, filial(), m_reserva);
        m_reserva = {};
    }
    clifor.cancel();
    m_dm->TCadCon.cancel();
    m_dm->setLogPending(false);
    // Audit texts waiting for a save are discarded with it.
    m_auditPendente.clear();
    estadoLista();
    locateCode(code);
}

// ----- deleting -----

void TFoCadastroCliFor::BotaoExcluirClick()
{
    store::Table &clifor = m_dm->TClifor;
    if (clifor.isEditing() || clifor.currentRow() < 0)
        return;
    if (!granted(QStringLiteral("ExcluirCliente"), true))
        return;
    m_modo = modo::excluir;
    // What still hangs on the partner refuses the deletion before the user confirms it and
    // types the reason in vain.
    if (!deletionAllowed())
        return;
    if (!prompt::yesNo(QStringLiteral("Confirma exclusao do registro?\r\n\r\nNa tela a seguir, "
                                      "informe o motivo da exclusão com no mínimo 10 "
                                      "caracteres...")))
        return;
    QString motivo;
    // Dismissing the box, or a reason that deletionReasonAccepted rejects, ends with the error and
    // deletes nothing.
    if (!ui::inputQuery(QStringLiteral("Informe o motivo da exclusão :"),
                        QStringLiteral("Motivo :"), motivo) ||
        !deletionReasonAccepted(motivo)) {
        prompt::error(QStringLiteral("ATENÇÃO : Cliente\\Fornecedor não excluido, você precisa "
                                     "informar o motivo da exclusão... tente novamente!"));
        return;
    }
    deletePartner(motivo);
}

bool TFoCadastroCliFor::deletionAllowed()
{
    store::Table &clifor = m_dm->TClifor;
    QStringList dependents;
    // A failing dependents query counts as a refusal, just as a found dependent does.
    if (!prompt::succeeded(
            partnerDependents(filial(), clifor.field(QStringLiteral("Cod_Clifor")).asInteger(),
                              clifor.field(QStringLiteral("NOME")).asString(), dependents)))
        return false;
    if (!dependents.isEmpty()) {
        prompt::warning(deletionRefusedMessage(dependents));
        return false;
    }
    return true;
}

bool TFoCadastroCliFor::deletePartner(const QString &motivo)
{
    store::Table &clifor = m_dm->TClifor;
    // Code, name and CGC are read before deletion because the audit text needs them once the
    // record is gone.
    const qint64 code = clifor.field(QStringLiteral("Cod_Clifor")).asInteger();
    const QString nome = clifor.field(QStringLiteral("NOME")).asString();
    const QString cgc = clifor.field(QStringLiteral("CGC")).asString();
    // Asked again: another workstation may have added something while the user typed.
    if (!deletionAllowed())
        return false;
    if (!prompt::succeeded(partners::deletePartner(clifor)))
        return false;
    // The 'X' audit entry is written only after the deletion has succeeded.
    auditEntry(QLatin1Char('X'), deletionAuditText(code, nome, cgc, motivo));
    return true;
}

} // namespace partners
