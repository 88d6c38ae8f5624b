/*
 * Lists, adds, edits and deletes the e-mail contacts of one client, kept in the table
 * Nfe_email_clientes.DB, on two tabs: a "Consulta" grid with the record buttons and a "Cadastro"
 * form with Gravar and Cancelar. A FieldBinder ties the form's editors to the contact row, and
 * BrowseEditButtons follows the same row. The client comes either from the caller's dataset
 * through ligaCliente or from a one-row query built by abreCliente. Saving checks the role and the
 * e-mail. A contact whose role code is "0" may then pass its e-mail to the client, either into the
 * caller's record being edited or into the stored CLIFOR row.
 */
#include "partners/registry/cademailsclifor.h"

#include "partners/data/partnersave.h"
#include "services/texto.h"
#include "store/prompt.h"
#include "store/saveroutines.h"
#include "ui/browseeditbuttons.h"
#include "ui/datasetgrid.h"
#include "ui/fieldbinder.h"
#include "ui/formlayout.h"
#include "ui/lookupcombo.h"
#include "ui/named.h"
#include "ui/pages.h"

#include <QDate>
#include <QGridLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace partners {

using ui::button;
using ui::named;

namespace {

constexpr QLatin1String kOrdem("Ordem");
constexpr QLatin1String kTipo("Tipo");
constexpr QLatin1String kEmail("Email");
// The partner's own e-mail field is named E_Mail. The contact row's field is kEmail.
constexpr QLatin1String kEmailClifor("E_Mail");
// abreTipos gives each role its position as code, so "0" is the first role, CLIENTE.
const QString kTipoCliente = QStringLiteral("0");

} // namespace

TFoCadEmailsClifor::TFoCadEmailsClifor(QWidget *parent)
    : ui::Screen(QStringLiteral("FoCadEmailsClifor"),
                 QStringLiteral("Cadastro de Emails de Clientes e Fornecedores :"), parent)
{
    setWindowModality(Qt::ApplicationModal);
    TEmailClifor.setObjectName(QStringLiteral("TEmailClifor"));
    TEmailClifor.setTableName(QStringLiteral("Nfe_email_clientes.DB"));
    // The date of the last save is set on every post, whoever posts.
    TEmailClifor.setBeforePost([](store::Dataset &contato) {
        return contato.field(QStringLiteral("Dt_manutencao")).setAsDate(QDate::currentDate());
    });
    qrCliente.setObjectName(QStringLiteral("qrCliente"));
    // tbTipos is filled here, before buildCadastro hands it to the role combo.
    abreTipos();

    PageControl1 = named(new QTabWidget(this), "PageControl1");
    buildConsulta();
    buildCadastro();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1);
    resize(880, 420);

    // This must come after both build functions, because the button pointers are null until those
    // functions create the buttons.
    m_buttons = new ui::BrowseEditButtons(
        &TEmailClifor,
        {BotaoIncluir, BotaoAlterar, BotaoExcluir, BotaoGravar, BotaoCancelar, BotaoFechar}, this);
    connect(BotaoIncluir, &QPushButton::clicked, this, &TFoCadEmailsClifor::BotaoIncluirClick);
    connect(BotaoAlterar, &QPushButton::clicked, this, &TFoCadEmailsClifor::BotaoAlterarClick);
    connect(BotaoExcluir, &QPushButton::clicked, this, &TFoCadEmailsClifor::BotaoExcluirClick);
    connect(BotaoFechar, &QPushButton::clicked, this, &QWidget::close);
    connect(BotaoGravar, &QPushButton::clicked, this, &TFoCadEmailsClifor::BotaoGravarClick);
    connect(BotaoCancelar, &QPushButton::clicked, this, &TFoCadEmailsClifor::BotaoCancelarClick);
    // guardEditing gets three callbacks: one reports unsaved changes, one saves, and one discards.
    // The save counts as done only when the row has left editing, because BotaoGravarClick returns
    // early and keeps the row in editing whenever a check fails.
    guardEditing({[this] { return m_binder->hasUnsavedChanges(); },
                  [this] {
                      BotaoGravarClick();
                      return !TEmailClifor.isEditing();
                  },
                  [this] { BotaoCancelarClick(); }});
    mostraConsulta();
}

TFoCadEmailsClifor::~TFoCadEmailsClifor()
{
    // The controls and their helpers go before the data sets they watch.
    delete m_buttons;
    delete m_binder;
    // Deleting the tab widget takes its two pages, and every control built on them, with it.
    delete PageControl1;
}

// The roles a contact may have, in the order they are offered.
void TFoCadEmailsClifor::abreTipos()
{
    // Codigo is one character wide, which is enough for the five role indexes 0 to 4.
    tbTipos.setFieldDefs({{QStringLiteral("Codigo"), store::FieldType::Text, 1, false, {}},
                          {QStringLiteral("Descricao"), store::FieldType::Text, 20, false, {}}});
    if (!prompt::succeeded(tbTipos.open()))
        return;
    const QStringList tipos = {QStringLiteral("CLIENTE"), QStringLiteral("CONTADOR"),
                               QStringLiteral("VENDEDOR"), QStringLiteral("COMPRADOR"),
                               QStringLiteral("OUTROS")};
    // The roles get codes CLIENTE "0", CONTADOR "1", VENDEDOR "2", COMPRADOR "3" and OUTROS "4".
    // The first failure is shown and stops the loop, and any rows already posted stay.
    for (int i = 0; i < tipos.size(); ++i) {
        store::Result r = tbTipos.append();
        if (r)
            r = tbTipos.field(0).setAsString(QString::number(i));
        if (r)
            r = tbTipos.field(1).setAsString(tipos.at(i));
        if (r)
            r = tbTipos.post();
        if (!prompt::succeeded(r))
            return;
    }
}

void TFoCadEmailsClifor::buildConsulta()
{
    TabSheet1 = named(new QWidget, "TabSheet1");
    auto *grid = named(new ui::DatasetGrid(TabSheet1), "DbGrid_FoCadEmailsClifor_ListaCadastro");
    DbGrid_FoCadEmailsClifor_ListaCadastro = grid;
    grid->setColumns({{QStringLiteral("Filial"), QStringLiteral("Filial"), 45},
                      {QStringLiteral("Cliente"), QStringLiteral("Cliente"), 60},
                      {kOrdem, QStringLiteral("Ordem"), 50},
                      {kTipo, QStringLiteral("Tipo"), 40},
                      {QStringLiteral("Nome"), QStringLiteral("Nome"), 180},
                      {kEmail, QStringLiteral("Email"), 240},
                      {QStringLiteral("Dt_manutencao"), QStringLiteral("Data Manutenção"), 100}});
    grid->setDataset(&TEmailClifor);
    grid->setAlternatingRowColors(true);
    // Enter moves to the next column instead of leaving the grid.
    grid->setEnterKey(ui::DatasetGrid::EnterKey::NextColumn);
    grid->horizontalHeader()->setStretchLastSection(true);

    BotaoIncluir = button("BotaoIncluir", QStringLiteral("  Incluir"), TabSheet1);
    BotaoAlterar = button("BotaoAlterar", QStringLiteral("Alterar"), TabSheet1);
    BotaoExcluir = button("BotaoExcluir", QStringLiteral("Excluir"), TabSheet1);
    BotaoFechar = button("BotaoFechar", QStringLiteral("Fechar"), TabSheet1);
    auto *layout = new QVBoxLayout(TabSheet1);
    layout->addWidget(grid, 1);
    layout->addLayout(ui::buttonRow({BotaoIncluir, BotaoAlterar, BotaoExcluir}, {BotaoFechar}));
    PageControl1->addTab(TabSheet1, QStringLiteral("Consulta"));
}

void TFoCadEmailsClifor::buildCadastro()
{
    TabSheet2 = named(new QWidget, "TabSheet2");
    // The binder must exist before the line lambda below binds each editor to a field of
    // TEmailClifor.
    m_binder = new ui::FieldBinder(&TEmailClifor, this);
    const QFontMetrics metrics(font());
    auto line = [&](const char *name, const QString &field, int chars) {
        QLineEdit *edit = named(new QLineEdit(TabSheet2), name);
        // The width allows three spare characters plus 8 pixels. For example, with an average
        // character width of 7 and 8 characters: 7 × 11 + 8 = 85 pixels.
        edit->setFixedWidth(metrics.averageCharWidth() * (chars + 3) + 8);
        m_binder->bind(edit, field);
        return edit;
    };
    DBEdit1 = line("DBEdit1", QStringLiteral("Cliente"), 8);
    // The client is the one the list is linked to, so it is shown but cannot be typed.
    DBEdit1->setEnabled(false);
    Dbe_Ordem = line("Dbe_Ordem", kOrdem, 6);
    Cbx_Tipo = named(new ui::LookupCombo(TabSheet2), "Cbx_Tipo");
    // The combo writes Codigo into the row's Tipo and shows the Descricao of the same tbTipos row.
    Cbx_Tipo->setLookup(&tbTipos, QStringLiteral("Codigo"), QStringLiteral("Descricao"));
    Cbx_Tipo->setFixedWidth(metrics.averageCharWidth() * 20);
    m_binder->bind(Cbx_Tipo, kTipo);
    Dbe_Mt = line("Dbe_Mt", QStringLiteral("Dt_manutencao"), 10);
    // Dt_manutencao is set by the before-post hook, so it is read-only here.
    Dbe_Mt->setEnabled(false);
    Dbe_Nome = line("Dbe_Nome", QStringLiteral("Nome"), 50);
    Dbe_Email = line("Dbe_Email", kEmail, 60);

    auto *form = new QGridLayout;
    auto place = [&](const QString &caption, QWidget *editor, int row, int column) {
        ui::addField(form, row, column, caption, editor, 1, Qt::AlignLeft);
    };
    place(QStringLiteral("Cliente"), DBEdit1, 0, 0);
    place(QStringLiteral("Ordem"), Dbe_Ordem, 0, 2);
    place(QStringLiteral("Tipo"), Cbx_Tipo, 1, 0);
    place(QStringLiteral("Dt Manutecao"), Dbe_Mt, 1, 2);
    ui::addField(form, 2, 0, QStringLiteral("Nome"), Dbe_Nome, 3, Qt::AlignLeft);
    ui::addField(form, 3, 0, QStringLiteral("Email"), Dbe_Email, 3, Qt::AlignLeft);
    // Only the last column stretches, which keeps the fields packed to the left.
    form->setColumnStretch(3, 1);

    BotaoGravar = button("BotaoGravar", QStringLiteral("Gravar"), TabSheet2);
    BotaoCancelar = button("BotaoCancelar", QStringLiteral("Cancelar"), TabSheet2);
    auto *layout = new QVBoxLayout(TabSheet2);
    layout->addLayout(form);
    layout->addStretch(1);
    layout->addLayout(ui::buttonRow({}, {BotaoGravar, BotaoCancelar}));
    PageControl1->addTab(TabSheet2, QStringLiteral("Cadastro"));
}

void TFoCadEmailsClifor::ligaCliente(store::Dataset *clientes)
{
    // m_clientes is a QPointer, so it reads as null once the caller's dataset is destroyed.
    // copiaEmailParaCliente checks for that before using it.
    m_clientes = clientes;
    // The table is closed before its master link changes and is reopened under the new link. A
    // failed open is shown and nothing else happens.
    TEmailClifor.close();
    TEmailClifor.setMasterSource(clientes, QStringLiteral("Filial;Cod_Clifor"),
                                 QStringLiteral("Filial;Cliente"));
    prompt::succeeded(TEmailClifor.open());
}

// Reads the one CLIFOR row for the given company and client and links the contacts to that query.
// Because m_clientes then points at qrCliente, a client e-mail is written straight to the stored
// row and no refresh is made. If the query fails, the earlier link stays.
void TFoCadEmailsClifor::abreCliente(int filial, int cliente)
{
    qrCliente.close();
    qrCliente.setSql(QStringLiteral("SELECT FILIAL, COD_CLIFOR FROM CLIFOR WHERE FILIAL = "
                                    ":FILIAL AND COD_CLIFOR = :CLIENTE"));
    qrCliente.setParam(QStringLiteral("FILIAL"), filial);
    qrCliente.setParam(QStringLiteral("CLIENTE"), cliente);
    if (!prompt::succeeded(qrCliente.open()))
        return;
    ligaCliente(&qrCliente);
}

void TFoCadEmailsClifor::FormClose()
{
    // A row left unchanged in editing is dropped; changed ones were asked about.
    if (TEmailClifor.isEditing())
        TEmailClifor.cancel();
    TEmailClifor.close();
    qrCliente.close();
}

void TFoCadEmailsClifor::mostraConsulta()
{
    // showOnlyPage is applied to the list tab, and the focus goes to its grid.
    ui::showOnlyPage(PageControl1, TabSheet1);
    DbGrid_FoCadEmailsClifor_ListaCadastro->setFocus();
}

void TFoCadEmailsClifor::mostraCadastro(QWidget *foco)
{
    ui::showOnlyPage(PageControl1, TabSheet2);
    foco->setFocus();
}

void TFoCadEmailsClifor::BotaoIncluirClick()
{
    // A new row needs an open table that is not already in editing.
    if (!TEmailClifor.isOpen() || TEmailClifor.isEditing())
        return;
    // The rows on show are the linked client's contacts.
    qint64 maior = 0;
    const int coluna = TEmailClifor.fieldIndex(kOrdem);
    for (int row = 0; row < TEmailClifor.recordCount(); ++row)
        maior = qMax(maior, TEmailClifor.valueAt(row, coluna).toLongLong());
    if (!prompt::succeeded(TEmailClifor.append()))
        return;
    // If Ordem cannot be set, the appended row is cancelled so that no half-filled row stays.
    if (!prompt::succeeded(TEmailClifor.field(kOrdem).setAsInteger(maior + 1))) {
        TEmailClifor.cancel();
        return;
    }
    // Ordem is already filled, so the focus starts at the role.
    mostraCadastro(Cbx_Tipo);
}

void TFoCadEmailsClifor::BotaoAlterarClick()
{
    if (TEmailClifor.isEditing() || TEmailClifor.isEmpty())
        return;
    // If EditaRegistro refuses, the screen stays on the list.
    if (!EditaRegistro(TEmailClifor))
        return;
    mostraCadastro(Dbe_Ordem);
}

void TFoCadEmailsClifor::BotaoGravarClick()
{
    // The typed values reach the row through commit first, so the checks below see what was typed.
    // Without editing, or if commit fails, nothing happens.
    if (!TEmailClifor.isEditing() || !m_binder->commit())
        return;
    // A failed check shows its message, moves the focus to the field at fault and leaves the row
    // in editing.
    if (TEmailClifor.field(kTipo).asString().isEmpty()) {
        prompt::error(QStringLiteral("Selecione o tipo de cadastro..."));
        Cbx_Tipo->setFocus();
        return;
    }
    if (TEmailClifor.field(kEmail).asString().trimmed().isEmpty()) {
        prompt::error(QStringLiteral("Informe o email do contato..."));
        Dbe_Email->setFocus();
        return;
    }
    if (!GravaRegistro(TEmailClifor))
        return;
    // The e-mail is copied only after a successful save, and only for the CLIENTE role.
    if (TEmailClifor.field(kTipo).asString() == kTipoCliente)
        copiaEmailParaCliente();
    mostraConsulta();
}

// A client contact gives the client record its e-mail when the record has none; an e-mail
// already there is never overwritten, and one too long for it is not cut.
void TFoCadEmailsClifor::copiaEmailParaCliente()
{
    const QString email = TEmailClifor.field(kEmail).asString().trimmed();
    const QVariant filial = TEmailClifor.field(QStringLiteral("Filial")).value();
    const QVariant cliente = TEmailClifor.field(QStringLiteral("Cliente")).value();

    // The registry editing this very client takes the e-mail into its own typing.
    const bool registroEditando = m_clientes && m_clientes != &qrCliente &&
                                  m_clientes->isEditing() &&
                                  m_clientes->fieldIndex(kEmailClifor) >= 0;
    // clifor is opened only when the e-mail goes to the stored row. destino points at whichever
    // dataset receives the e-mail.
    store::Table clifor;
    store::Dataset *destino = m_clientes;
    if (!registroEditando) {
        clifor.setTableName(QStringLiteral("CLIFOR.DB"));
        // Both values are numbers read from the stored contact, never typed text.
        clifor.setFilter(QStringLiteral("Filial = %1 and Cod_Clifor = %2")
                             .arg(filial.toLongLong())
                             .arg(cliente.toLongLong()));
        clifor.setFiltered(true);
        // If no client row matches the filter, there is nothing to copy into.
        if (!prompt::succeeded(clifor.open()) || clifor.isEmpty())
            return;
        destino = &clifor;
    }
    if (!destino->field(kEmailClifor).asString().trimmed().isEmpty())
        return;
    // For example, a 45-character address is refused with a warning when the client's field holds
    // 40 characters.
    if (email.size() > kLarguraEmailClifor) {
        prompt::warning(QStringLiteral("O email não foi adicionado ao cadastro do cliente: ele "
                                       "tem mais de %1 caracteres.")
                            .arg(kLarguraEmailClifor));
        return;
    }
    // The client's save checks its e-mail: one it would refuse is not put there.
    if (const auto notice = emailNotice(email, services::LimpaTexto(email))) {
        prompt::warning(QStringLiteral("O email não foi adicionado ao cadastro do cliente: ") +
                        notice->text);
        return;
    }
    // In the caller's record the e-mail is only typed in. That record is saved when the caller
    // saves it.
    if (registroEditando) {
        if (!prompt::succeeded(destino->field(kEmailClifor).setAsString(email)))
            return;
    } else {
        // Otherwise the stored row is edited, filled and saved, and any failure cancels the edit
        // so the row is not left open.
        if (!EditaRegistro(clifor))
            return;
        if (!prompt::succeeded(clifor.field(kEmailClifor).setAsString(email))) {
            clifor.cancel();
            return;
        }
        if (!GravaRegistro(clifor)) {
            clifor.cancel();
            return;
        }
    }
    prompt::information(QStringLiteral("O email também foi adicionado ao cadastro do cliente!!!"));
    // The registry's list shows the client's e-mail as now stored.
    if (!registroEditando && m_clientes && m_clientes != &qrCliente)
        prompt::succeeded(m_clientes->refresh());
}

void TFoCadEmailsClifor::BotaoCancelarClick()
{
    if (!TEmailClifor.isEditing())
        return;
    TEmailClifor.cancel();
    // After cancel, the binder reloads the editors from the row so that discarded text does not
    // linger.
    m_binder->refresh();
    mostraConsulta();
}

void TFoCadEmailsClifor::BotaoExcluirClick()
{
    if (TEmailClifor.isEditing() || TEmailClifor.isEmpty())
        return;
    // Nothing is removed unless the user answers yes.
    if (!prompt::yesNo(QStringLiteral("Confirma exclusao do registro")))
        return;
    store::Result removed = TEmailClifor.deleteRecord();
    // flush runs only when deleteRecord succeeded. A failure at either step is shown through
    // succeeded.
    if (removed)
        removed = TEmailClifor.flush();
    prompt::succeeded(removed);
}

} // namespace partners
