// Saving a partner, and the checks that run as its fields are left.

#include "partners/registry/cadastroclifor.h"

#include "partners/data/dmclifor.h"
#include "partners/data/partnercopies.h"
#include "partners/data/partnerqueries.h"
#include "partners/data/registryaccess.h"
#include "partners/registry/registrycontext.h"
#include "services/digito.h"
#include "services/texto.h"
#include "store/prompt.h"
#include "store/query.h"
#include "store/saveroutines.h"
#include "ui/fieldbinder.h"
#include "ui/lookupcombo.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

namespace partners {

using namespace registry;

namespace {

// The values of a row being edited, kept while its master posts (which re-reads the detail)
// and written again afterwards.
class PendingRow
{
public:
    // Copies the value of every field of a detail row in edit or insert, in field order, and notes
    // whether it was an insert. It then cancels that edit so the master can post. On a detail that
    // is not editing it returns an inactive object, and resume on that object does nothing and
    // reports success.
    static PendingRow take(store::Dataset &detail)
    {
        PendingRow pending;
        if (!detail.isEditing())
            return pending;
        pending.m_active = true;
        pending.m_inserting = detail.state() == store::DatasetState::Insert;
        for (int c = 0; c < detail.fieldCount(); ++c)
            pending.m_values.append(detail.field(c).value());
        detail.cancel();
        return pending;
    }

    // Starts the same editing again on the detail as it now stands.
    store::Result resume(store::Dataset &detail, bool inserting) const
    {
        if (!m_active)
            return {};
        // The caller chooses append or edit. This need not match the mode the row had when it was
        // taken, because after the master posts the detail may hold a different row or none.
        if (const store::Result r = inserting ? detail.append() : detail.edit(); !r)
            return r;
        // Values are matched by field position, bounded by both the stored count and the current
        // field count. Fields already equal are skipped. The first failing write cancels the whole
        // resumed edit and returns that failure.
        for (int c = 0; c < m_values.size() && c < detail.fieldCount(); ++c) {
            if (detail.field(c).value() == m_values.at(c))
                continue;
            if (const store::Result r = detail.field(c).setValue(m_values.at(c)); !r) {
                detail.cancel();
                return r;
            }
        }
        return {};
    }
    bool isActive() const { return m_active; }
    bool wasInserting() const { return m_inserting; }

private:
    bool m_active = false;
    bool m_inserting = false;
    QVariantList m_values;
};

} // namespace

// ----- saving -----

void TFoCadastroCliFor::BotaoGravarClick()
{
    grava();
}

// Returns true only when the partner row was posted. Checks run from cheapest to costliest:
// sub-lists, bound controls, e-mail, required fields, passwords, credit limit and registration
// notices. Only after all of them is anything written.
bool TFoCadastroCliFor::grava()
{
    store::Table &clifor = m_dm->TClifor;
    if (!clifor.isEditing())
        return false;
    // A sub-list row being typed is saved or dropped first, as the user says.
    if (!concluiSubListas())
        return false;
    // Both binders push their controls into the records here, so the record-based checks below see
    // what was typed.
    if (!m_binder->commit() || !m_binder2->commit())
        return false;
    const QString email = EdEmail->text();
    // The notice check gets both the raw text and its cleaned form. A notice puts focus back on
    // the e-mail control.
    if (const auto notice = emailNotice(email, services::LimpaTexto(email))) {
        tell(*notice);
        EdEmail->setFocus();
        return false;
    }
    if (const auto notice =
            requiredFieldNotice(EdNome->text(), EdEstado->text(), edCodPais->text())) {
        tell(*notice);
        return false;
    }
    // Both house-number controls are rewritten in their normalized form before the record is
    // checked. A null NUMERO is then stored as 0.
    for (QLineEdit *number : {MeNumeroEnt, MeNumeroCob})
        number->setText(houseNumberText(number->text()));
    if (clifor.field(QStringLiteral("NUMERO")).isNull())
        prompt::succeeded(clifor.field(QStringLiteral("NUMERO")).setAsInteger(0));
    const qint64 code = clifor.field(QStringLiteral("Cod_Clifor")).asInteger();
    // Runs before the alteration password, and it can put the rating back to its earlier value.
    checkRatingChange(code);
    if (m_modo == modo::alterar &&
        !operationPassword(41, QStringLiteral("A"), QStringLiteral("CLIFOR"),
                           QStringLiteral("Cliente: ") + QString::number(code)))
        return false;

    PartnerEntry entry;
    entry.modo = m_modo;
    entry.fatModNf = model();
    entry.code = code;
    entry.nome = EdNome->text();
    entry.estado = EdEstado->text();
    entry.codPais = edCodPais->text();
    entry.cgc = clifor.field(QStringLiteral("CGC")).asString();
    entry.cep = EdCepEnd->text();
    entry.fone1 = EdFone1->text();
    entry.fone2 = EdFone2->text();
    entry.inscEst = clifor.field(QStringLiteral("INSC_EST")).asString();
    entry.codRegiao = clifor.field(QStringLiteral("Cod_Regiao")).asInteger();
    entry.limitCred = clifor.field(QStringLiteral("LIMITCRED")).asFloat();
    entry.ativo = clifor.field(QStringLiteral("Ativo")).asBoolean();
    // The company's code ranges are read once here and reused for the credit check and for the
    // Sistema value below. If the range table cannot be opened, the save stops.
    if (prompt::succeeded(openCompanyRanges(m_dm->TLimitCod, filial())))
        entry.ranges = CodeRanges::read(m_dm->TLimitCod);
    else
        return false;
    if (const auto notice = creditLimitNotice(entry)) {
        tell(*notice);
        return false;
    }
    // In model 51, including a partner with no user logged in asks for operation password 41 as
    // well.
    if (model() == 51 && m_modo == modo::incluir && !userLoggedIn() && !operationPassword(41))
        return false;
    // Notices are shown in order. The first one marked stops ends the save after it has been
    // shown; the others only inform.
    for (const Notice &notice : registrationNotices(entry)) {
        tell(notice);
        if (notice.stops)
            return false;
    }
    checkAddressNumbers();

    // Screen fields go into the record first, and Sistema is worked out afterwards from the
    // ranges, the code and the model.
    if (!prompt::succeeded(GravaCampos()))
        return false;
    prompt::succeeded(clifor.field(QStringLiteral("Sistema"))
                          .setAsString(sistemaOf(entry.ranges, code, model())));
    // In model 121, an alteration that changed Cod_Vend1 from the seller held in
    // m_vendedorAnterior stamps NumRadio with today's date as dd/MM/yyyy text.
    if (model() == 121 && m_modo == modo::alterar &&
        clifor.field(QStringLiteral("Cod_Vend1")).asInteger() != m_vendedorAnterior)
        prompt::succeeded(clifor.field(QStringLiteral("NumRadio"))
                              .setAsString(m_dm->today().toString(QStringLiteral("dd/MM/yyyy"))));
    if (model() == 51 && m_modo == modo::incluir)
        prompt::succeeded(
            clifor.field(QStringLiteral("UsuInclusao")).setAsString(session().UsuarioAtual));

    const QString cgc = clifor.field(QStringLiteral("CGC")).asString();
    // The mode is copied before posting, and the audit, renewal and after-save steps all use that
    // copy.
    const QChar saved = m_modo;
    if (!postPartner())
        return false;
    // The reservation is cleared only after a successful post, and so is the pending audit list
    // below.
    m_reserva = {};
    auditEntry(saved == modo::incluir ? QLatin1Char('I') : QLatin1Char('E'),
               saveAuditText(saved, code, EdNome->text(), cgc));
    // Audits such as ICMS transfer changes are held until this point and written as 'E' entries
    // after the main entry.
    for (const QString &text : std::as_const(m_auditPendente))
        auditEntry(QLatin1Char('E'), text);
    m_auditPendente.clear();
    if (model() == 51 && saved == modo::alterar)
        appendRenewal(code);
    afterSave(code, saved);
    return true;
}

// Acts only in alteration mode, and only when Cod_Conc differs from the rating held in
// m_conceitoAnterior; two nulls count as equal. If password 215 is given, the change is kept.
// Otherwise the earlier value is restored and an error names the earlier rating and the combo's
// current text.
void TFoCadastroCliFor::checkRatingChange(qint64 code)
{
    store::Field rating = m_dm->TClifor.field(QStringLiteral("Cod_Conc"));
    if (m_modo != modo::alterar || ui::sameKey(rating.value(), m_conceitoAnterior) ||
        (rating.isNull() && m_conceitoAnterior.isNull()))
        return;
    const QString before = m_conceitoAnterior.toString();
    const QString description =
        ratingChangeDescription(before, rating.asString(), code, EdNome->text());
    if (operationPassword(215, QStringLiteral("A"), QStringLiteral("CLIFOR"), description))
        return;
    prompt::succeeded(rating.setValue(m_conceitoAnterior));
    prompt::error(ratingKeptMessage(before, DBLCBoxConceito->currentText()));
}

// Posts the partner, then its personal data and remarks: a partner refused by the store (a
// code taken meanwhile) never touches another partner's satellites.
bool TFoCadastroCliFor::postPartner()
{
    store::Table &clifor = m_dm->TClifor;
    store::Table &clifor2 = m_dm->TCliFor2;
    // The personal-data row is taken before the master posts, because that post re-reads the
    // detail and would otherwise discard what was typed.
    const PendingRow personal = PendingRow::take(clifor2);
    m_dm->setLogPending(true);
    if (!GravaRegistro(clifor)) {
        m_dm->setLogPending(false);
        // On a refused post, the personal row goes back into the same mode it had, so the user
        // loses nothing.
        prompt::succeeded(personal.resume(clifor2, personal.wasInserting()));
        return false;
    }
    if (personal.isActive()) {
        // After a successful post, the row is resumed as an insert if the detail is now empty, and
        // as an edit of its current row otherwise. If it cannot be resumed or posted it is
        // cancelled, but the partner save still counts as done.
        const store::Result resumed = personal.resume(clifor2, clifor2.isEmpty());
        if (!prompt::succeeded(resumed) || !GravaRegistro(clifor2))
            clifor2.cancel();
    }
    saveRemarks();
    return true;
}

// Compares the memo with the stored Observacao, where an empty table counts as an empty string.
// Nothing is written when they match. Otherwise the first row is appended or the existing row is
// edited, and a failing write or post is cancelled. The outcome does not change grava's result.
void TFoCadastroCliFor::saveRemarks()
{
    const QString text = MemoObserCli->toPlainText();
    const QString stored =
        TObserCli.isEmpty() ? QString() : TObserCli.field(QStringLiteral("Observacao")).asString();
    if (text == stored)
        return;
    const store::Result started = TObserCli.isEmpty() ? TObserCli.append() : TObserCli.edit();
    if (!prompt::succeeded(started))
        return;
    if (!prompt::succeeded(TObserCli.field(QStringLiteral("Observacao")).setAsString(text)) ||
        !GravaRegistro(TObserCli))
        TObserCli.cancel();
}

// Appends one row to RenovCli.db. Each step runs only if the previous one succeeded, so r carries
// the first failure. On failure the row is cancelled and the failure is reported. The table is
// closed in every case.
void TFoCadastroCliFor::appendRenewal(qint64 code)
{
    store::Table renov(QStringLiteral("NORVAK"), QStringLiteral("RenovCli.db"));
    const QDateTime now = QDateTime::currentDateTime();
    const QList<QPair<QString, QVariant>> values = {
        {QStringLiteral("Filial"), filial()},
        {QStringLiteral("Cod_Clifor"), code},
        {QStringLiteral("Data_Renov"), m_dm->today()},
        {QStringLiteral("Hora_Renov"), now.time()},
        {QStringLiteral("Usuario"), session().UsuarioAtual},
    };
    store::Result r = renov.open();
    if (r)
        r = renov.append();
    for (const auto &[field, value] : values) {
        if (r)
            r = renov.field(field).setValue(value);
    }
    if (r)
        r = renov.post();
    if (!r)
        renov.cancel();
    prompt::succeeded(r);
    renov.close();
}

void TFoCadastroCliFor::afterSave(qint64 code, QChar saved)
{
    // Once the partner is stored, the rows added to its sub-lists during inclusion no longer need
    // removing on cancel.
    m_linhasDaInclusao.clear();
    estadoLista();
    // In model 121 the product-group tab is hidden again after each save.
    if (model() == 121)
        PageControl1->setTabVisible(PageControl1->indexOf(TabSheet14), false);
    classifyUnclassified();
    copyToOtherCompanies(code, saved);
    // The copy loop changes the title for each target, so the plain title is restored before the
    // saved code is located.
    setWindowTitle(QStringLiteral("Cadastro de Clientes"));
    locateCode(code);
}

// Reads the ranges again and reports, in one message, every partner code that classifyPartners
// found outside them. For example, codes 12 and 40 give "Codigo fora do limite: 12, 40", followed
// by a reminder about the range file. A failure, or no codes outside, shows nothing more.
void TFoCadastroCliFor::classifyUnclassified()
{
    if (!prompt::succeeded(openCompanyRanges(m_dm->TLimitCod, filial())))
        return;
    QList<qint64> outside;
    if (!prompt::succeeded(
            classifyPartners(filial(), CodeRanges::read(m_dm->TLimitCod), outside)) ||
        outside.isEmpty())
        return;
    QStringList codes;
    for (qint64 code : std::as_const(outside))
        codes.append(QString::number(code));
    prompt::information(QStringLiteral("Codigo fora do limite: ") +
                        codes.join(QStringLiteral(", ")));
    prompt::information(QStringLiteral("Verificar arquivo limitcod.db"));
}

void TFoCadastroCliFor::copyToOtherCompanies(qint64 code, QChar saved)
{
    // The title shows each target's caption number while it is copied. The first failing copy
    // stops the remaining targets.
    for (const CopyTarget &target : copyTargets(model(), filial(), session().NumeroDiretorio)) {
        setWindowTitle(QStringLiteral("Cadastro de Clientes ") +
                       QString::number(target.captionNumber));
        // An altered partner replaces its copies; a new one is added to them.
        if (!prompt::succeeded(copyPartner(target, filial(), code, saved == modo::alterar)))
            break;
    }
}

// ----- field handlers -----

bool TFoCadastroCliFor::documentCheck(QLineEdit *field)
{
    // Returns true to let the user leave the field. For one company-name prefix, codes from 940000
    // to 949999 skip the check, and model 123 skips it entirely.
    store::Table &clifor = m_dm->TClifor;
    const qint64 code = clifor.field(QStringLiteral("Cod_Clifor")).asInteger();
    if (session().NomeEmpresa.left(8).toUpper() == QLatin1String("TORVELEC") && code > 939999 &&
        code < 950000)
        return true;
    if (model() == 123)
        return true;
    LblCgcFormatado->setText(services::FormataCgc(clifor.field(QStringLiteral("CGC")).asString()));
    const QString document = services::DocumentoDigitado(field->text());
    // The same document is checked and reported once, not each time the field is left.
    if (document == m_documentoVerificado)
        return true;
    // The document is remembered before it is verified, so leaving the field again with the same
    // text returns at once without a second lookup.
    m_documentoVerificado = document;
    services::VerificaDocumento(document);
    // One fixed document number, and an empty document, are accepted without looking for another
    // holder.
    if (field->text() == QLatin1String("71835264000139") || document.isEmpty())
        return true;
    // holder is left at 0 when no partner is reported for the document. Any other value is shown
    // and focus returns to the field.
    qint64 holder = 0;
    if (!prompt::succeeded(documentHolder(filial(), clifor.field(QStringLiteral("Tipo")).value(),
                                          document, code, holder)))
        return false;
    if (holder == 0)
        return true;
    const QString other = QString::number(holder);
    prompt::information(QStringLiteral("CNPJ ja cadastrado no cliente: ") + other);
    field->setFocus();
    return false;
}

void TFoCadastroCliFor::MeCgcExit()
{
    documentCheck(MeCgc);
}

void TFoCadastroCliFor::MeCGC_FrenteExit()
{
    documentCheck(MeCGC_Frente);
}

// On entering the credit field in alteration mode, the current limit is kept for comparison on
// exit. In model 51 inclusions, a code inside the credor-diverso range only gets a cash-client
// notice.
void TFoCadastroCliFor::DbeValorCreditoEnter()
{
    store::Table &clifor = m_dm->TClifor;
    if (!clifor.isEditing())
        return;
    const qint64 code = clifor.field(QStringLiteral("Cod_Clifor")).asInteger();
    if (model() == 51 && m_modo == modo::incluir) {
        store::Table &limitcod = m_dm->TLimitCod;
        if (limitcod.isOpen() &&
            CodeRanges::read(limitcod).range(KindCredorDiverso).contains(code)) {
            prompt::information(QStringLiteral("ESTE CADASTRO É DE CLIENTE À VISTA."));
            return;
        }
    }
    if (m_modo == modo::alterar)
        m_limiteAnterior = clifor.field(QStringLiteral("LIMITCRED")).asFloat();
}

void TFoCadastroCliFor::DbeValorCreditoExit(QWidget *next)
{
    store::Table &clifor = m_dm->TClifor;
    store::Field limit = clifor.field(QStringLiteral("LIMITCRED"));
    // Any mode clamps the limit to maxCreditLimit before the alteration check.
    if (limit.asFloat() > maxCreditLimit)
        prompt::succeeded(limit.setAsFloat(maxCreditLimit));
    // Only an alteration that changed the limit, and is not leaving toward Cancelar, asks for
    // password 136. Models 78, 212, 260 and 330 are exempt. A refusal restores the previous limit
    // and refocuses the field.
    if (m_modo != modo::alterar || next == BotaoCancelar || limit.asFloat() == m_limiteAnterior)
        return;
    if (modelIn({78, 212, 260, 330}))
        return;
    const QString code = clifor.field(QStringLiteral("Cod_Clifor")).asString();
    if (operationPassword(136, QString(), QStringLiteral("CLIFOR"),
                          QStringLiteral("Cliente: ") + code))
        return;
    prompt::succeeded(limit.setAsFloat(m_limiteAnterior));
    DbeValorCredito->setFocus();
}

void TFoCadastroCliFor::DbeTransfIcmsEnter()
{
    m_transfIcmsAnterior = DbeTransfIcms->text();
}

void TFoCadastroCliFor::DbeTransfIcmsExit()
{
    // Each change made while in the field becomes one pending audit line. The new text then
    // becomes the baseline, so a later edit is logged as a separate step.
    const QString now = DbeTransfIcms->text();
    if (now == m_transfIcmsAnterior)
        return;
    store::Table &clifor = m_dm->TClifor;
    // Written with the partner's save: a change that is cancelled never happened.
    m_auditPendente.append(transfIcmsAuditText(
        m_transfIcmsAnterior, now, clifor.field(QStringLiteral("Cod_Clifor")).asInteger(),
        EdNome->text(), clifor.field(QStringLiteral("CGC")).asString()));
    m_transfIcmsAnterior = now;
}

} // namespace partners
