/*
 * A registry screen for the partners (clients and suppliers) of the session's company, built on
 * the shared TDMClifor module. The constructor attaches the observation and contact tables to
 * TClifor as details, builds the pages, and hands the action buttons to a BrowseEditButtons table
 * that enables them by the state of TClifor. FormShow opens every lookup set filtered by company
 * and then opens the list through CbxSituacaoClick. The list is searched through ComboBox1's order
 * and EdClifor. estadoLista and estadoDetalhe switch between the list page and the detail tabs,
 * while CarregaCampos and GravaCampos copy the unbound text boxes from and to the TClifor fields.
 */
#include "partners/registry/cadastroclifor.h"

#include "partners/consultations/consultamovproduto.h"
#include "partners/data/dmclifor.h"
#include "partners/registry/medidasconfec.h"
#include "partners/registry/pesquisaclifor.h"
#include "partners/data/registryaccess.h"
#include "partners/registry/registrycontext.h"
#include "partners/registry/registrylist.h"
#include "printing/relatoriopadronizado.h"
#include "services/credito.h"
#include "services/digito.h"
#include "services/paises.h"
#include "services/selecaomultipla.h"
#include "store/prompt.h"
#include "store/saveroutines.h"
#include "ui/browseeditbuttons.h"
#include "ui/datasetgrid.h"
#include "ui/dateedit.h"
#include "ui/fieldbinder.h"
#include "ui/gridlayout.h"
#include "ui/lettercase.h"
#include "ui/lookupcombo.h"
#include "ui/pages.h"
#include "ui/radiogroup.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTabWidget>
#include <QVBoxLayout>

namespace partners {

using namespace registry;

namespace {

// Filters a company list ("Filial = 1") and opens it, reading it afresh when it is open.
void openForCompany(store::Table &table, int company)
{
    // The filter names only the company, so a table opened here holds that company's rows alone;
    // for example, company 2 gives "Filial = 2".
    table.setFilter(QStringLiteral("Filial = ") + QString::number(company));
    table.setFiltered(true);
    // An open table is refreshed rather than opened a second time; the success flag is not used
    // further here.
    prompt::succeeded(table.isOpen() ? table.refresh() : table.open());
}

// An already open data set is left as it stands, with no refresh, so its rows may be older than
// the current company filter.
void openTable(store::Dataset &table)
{
    if (!table.isOpen())
        prompt::succeeded(table.open());
}

// A row of a list with the given key, as field values by lower-case name; empty when none.
QVariantMap rowWithKey(store::Dataset &list, const QString &keyField, const QVariant &key)
{
    // The rows are scanned in order and the first row whose key matches wins. Values come from
    // textAt, so a numeric field arrives as text. The result is empty when the list is closed, the
    // key field is missing or the key is null.
    QVariantMap row;
    const int keyColumn = list.fieldIndex(keyField);
    if (!list.isOpen() || keyColumn < 0 || key.isNull())
        return row;
    for (int r = 0; r < list.recordCount(); ++r) {
        if (!ui::sameKey(list.valueAt(r, keyColumn), key))
            continue;
        for (int c = 0; c < list.fieldCount(); ++c)
            row.insert(list.fieldDefs().at(c).name.toLower(), list.textAt(r, c));
        break;
    }
    return row;
}

} // namespace

TFoCadastroCliFor::TFoCadastroCliFor(QWidget *parent)
    : ui::Screen(QStringLiteral("FoCadastroCliFor"),
                 QStringLiteral("Cadastro de Clientes / Fornecedores"), parent),
      TObserCli(QStringLiteral("NORVAK"), QStringLiteral("ObserCli.db")),
      TCttCliFo(QStringLiteral("NORVAK"), QStringLiteral("CttCliFo.db")),
      TUF(QStringLiteral("NORVAK"), QStringLiteral("UF.DB")),
      TRamoAtiv1(QStringLiteral("NORVAK"), QStringLiteral("RamoAtiv.DB")),
      TRamoAtiv2(QStringLiteral("NORVAK"), QStringLiteral("RamoAtiv.DB")),
      TRamoAtiv3(QStringLiteral("NORVAK"), QStringLiteral("RamoAtiv.DB")),
      TContas(QStringLiteral("NORVAK"), QStringLiteral("Contas.DB"))
{
    // One module is shared: a DMClifor that already exists is reused, and only when there is none
    // does this screen create one as its child.
    if (!DMClifor)
        DMClifor = new TDMClifor(this);
    m_dm = DMClifor;

    // Both detail tables follow the current TClifor row through Filial and the partner code. The
    // master side spells the field Cod_Clifor and the detail side Cod_CliFor.
    for (store::Table *detail : {&TObserCli, &TCttCliFo}) {
        detail->setMasterSource(&m_dm->TClifor, QStringLiteral("Filial;Cod_Clifor"),
                                QStringLiteral("Filial;Cod_CliFor"));
    }
    // The price-list table lives only in memory and is filled with ten rows, "Lista 1" through
    // "Lista 10". A failing append, setValue or post is ignored, so the table can end up shorter.
    TListaPreco.setFieldDefs(
        {{QStringLiteral("Lista"), store::FieldType::SmallInt, 0, true, {}},
         {QStringLiteral("Descricao"), store::FieldType::Text, 10, false, {}}});
    if (TListaPreco.open()) {
        for (int lista = 1; lista <= 10; ++lista) {
            (void)TListaPreco.append();
            (void)TListaPreco.field(0).setValue(lista);
            (void)TListaPreco.field(1).setValue(QStringLiteral("Lista %1").arg(lista));
            (void)TListaPreco.post();
        }
    }

    // TClifor and TCliFor2 each get their own binder. The dirty check below asks both of them.
    m_binder = new ui::FieldBinder(&m_dm->TClifor, this);
    m_binder2 = new ui::FieldBinder(&m_dm->TCliFor2, this);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // The build functions create every widget that the later steps use by pointer: the
    // BrowseEditButtons list, connectHandlers and FormCreate. They must therefore run before any
    // of those steps.
    buildLista();
    buildEndereco();
    buildComplementares();
    buildObservacoes();
    buildCredito();
    buildContabilidade();
    buildDadosPessoais();
    buildDadosAdicionais();
    buildCivil();
    buildGrupoProduto();
    buildPessoas();
    buildBotoes();
    buildPopup();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1, 1);
    layout->addWidget(Panel7);
    resize(1100, 720);

    using States = ui::BrowseEditButtons;
    // Cancelar stays enabled while the record is being edited and also while it is only viewed, so
    // a viewed record can be left the same way as an edited one.
    ui::BrowseEditButtons::Table table;
    table.cancelar = States::editing() | States::Viewing;
    m_buttons = new ui::BrowseEditButtons(
        &m_dm->TClifor,
        {BotaoIncluir, BotaoAlterar, BotaoExcluir, BotaoGravar, BotaoCancelar, BotaoFechar}, table,
        this);
    // Consultar works only from the list, while Imprimir works from the list or while a record is
    // viewed.
    m_buttons->add(BotaoConsultar, States::Browsing);
    m_buttons->add(BotaoImprimir, States::browsing() | States::Viewing);
    // connectHandlers calls m_buttons->add, so it has to come after m_buttons is created.
    connectHandlers();
    connectSubLists();
    connectFieldHandlers();
    // A sub-list row being typed counts too, also while the partner is only viewed.
    guardEditing({[this] {
                      // The screen counts as dirty when a sub-list row is being typed. While
                      // TClifor is in edit, it also counts as dirty when a text box was typed in,
                      // either binder holds an unsaved value, or TCliFor2 differs from its
                      // snapshot. Saving writes the sub-lists first and only then the record
                      // itself.
                      return subListaEmEdicao() ||
                             (m_dm->TClifor.isEditing() &&
                              (m_camposDigitados || m_binder->hasUnsavedChanges() ||
                               m_binder2->hasPendingText() || personalDataChanged()));
                  },
                  [this] { return gravaSubListas() && (!m_dm->TClifor.isEditing() || grava()); },
                  [this] { BotaoCancelarClick(); }});
    // The permissions are applied after the whole screen exists, and the screen then starts on the
    // list page.
    FormCreate();
    estadoLista();
}

TFoCadastroCliFor::~TFoCadastroCliFor()
{
    // The controls go before the data sets they show.
    delete PageControl1;
}

void TFoCadastroCliFor::connectHandlers()
{
    connect(BotaoIncluir, &QPushButton::clicked, this, &TFoCadastroCliFor::BotaoIncluirClick);
    connect(BotaoAlterar, &QPushButton::clicked, this, &TFoCadastroCliFor::BotaoAlterarClick);
    connect(BotaoExcluir, &QPushButton::clicked, this, &TFoCadastroCliFor::BotaoExcluirClick);
    connect(BotaoGravar, &QPushButton::clicked, this, &TFoCadastroCliFor::BotaoGravarClick);
    connect(BotaoCancelar, &QPushButton::clicked, this, &TFoCadastroCliFor::BotaoCancelarClick);
    connect(BotaoConsultar, &QPushButton::clicked, this, &TFoCadastroCliFor::BotaoConsultarClick);
    connect(BotaoImprimir, &QPushButton::clicked, this, &TFoCadastroCliFor::BotaoImprimirClick);
    connect(BotaoFechar, &QPushButton::clicked, this, &QWidget::close);
    // A double-click or Enter on the grid goes through Alterar only when the state table has
    // enabled that button, so it never starts an edit from a state that forbids one.
    connect(DbGrid_FoCadastroCliFor, &ui::DatasetGrid::rowActivated, this, [this] {
        if (BotaoAlterar->isEnabled())
            BotaoAlterarClick();
    });
    // The menu position comes in viewport coordinates and is mapped to the screen before the menu
    // opens.
    connect(DbGrid_FoCadastroCliFor, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) {
                PopupMenu1->popup(DbGrid_FoCadastroCliFor->viewport()->mapToGlobal(at));
            });
    connect(CbxSituacao, &QComboBox::activated, this, &TFoCadastroCliFor::CbxSituacaoClick);
    connect(ComboBox1, &QComboBox::activated, this, &TFoCadastroCliFor::ComboBox1Change);
    connect(EdClifor, &QLineEdit::textEdited, this, &TFoCadastroCliFor::EdCliforChange);
    // The first seller is cleared only while the record is in edit. In the list state the button
    // does nothing.
    connect(BotaoLimpaVendedor, &QPushButton::clicked, this, [this] {
        if (m_dm->TClifor.isEditing())
            prompt::succeeded(m_dm->TClifor.field(QStringLiteral("Cod_Vend1")).clear());
    });
    connect(DBLCBoxConceito, &ui::LookupCombo::keyChosen, this, &TFoCadastroCliFor::showRating);
    connect(DBLookupCPag, &ui::LookupCombo::keyChosen, this,
            [this] { showInstalments(LblParcelasCPag); });
    connect(DBLCBoxVenc, &ui::LookupCombo::keyChosen, this,
            [this] { showInstalments(LblParcelasVenc); });
    // The country code and its list stay in step.
    connect(DblCodPais, &ui::LookupCombo::keyChosen, this,
            [this](const QVariant &key) { edCodPais->setText(key.toString()); });
    // The text box is what the save reads. The list only mirrors whatever country code
    // services::codigoPais makes of the typed text.
    connect(edCodPais, &QLineEdit::textChanged, this, [this](const QString &text) {
        DblCodPais->setKeyValue(services::codigoPais(text));
    });
    connect(DBRGMora, &ui::RadioGroup::itemIndexChanged, this,
            [this](int index) { DBEditAluguel->setEnabled(index != 0); });
    // A single editorLeft signal serves every bound box, so the exit checks are dispatched here by
    // which editor was left.
    connect(m_binder, &ui::FieldBinder::editorLeft, this, [this](QWidget *editor) {
        if (editor == MeCgc)
            MeCgcExit();
        else if (editor == MeCGC_Frente)
            MeCGC_FrenteExit();
        else if (editor == DbeValorCredito)
            DbeValorCreditoExit(QApplication::focusWidget());
        else if (editor == DbeTransfIcms)
            DbeTransfIcmsExit();
    });
    // A field of the record changed by another screen while it is edited (the e-mail screen
    // writes the partner's own e-mail) shows in its text box, which the save copies back.
    connect(&m_dm->TClifor, &store::Dataset::fieldChanged, this, [this](int column) {
        // While GravaCampos is writing, m_gravandoCampos is set. The record's own writes therefore
        // do not echo back into the boxes that are being copied.
        if (m_gravandoCampos || !m_dm->TClifor.isEditing())
            return;
        const QString name = m_dm->TClifor.fieldDefs().at(column).name;
        // Every text box bound to the changed field is rewritten. The name comparison ignores case
        // because the field names do not match in spelling.
        for (const auto &[edit, field] : std::as_const(m_unbound)) {
            if (field.compare(name, Qt::CaseInsensitive) == 0)
                edit->setText(m_dm->TClifor.field(field).asString());
        }
    });
    // Typing in the text boxes the loader fills is unsaved typing too.
    for (const auto &[edit, field] : std::as_const(m_unbound))
        connect(edit, &QLineEdit::textEdited, this, [this] { m_camposDigitados = true; });
    connect(MeDataCad, &QLineEdit::textEdited, this, [this] { m_camposDigitados = true; });
    connect(CheckIcmsReduzido, &QCheckBox::clicked, this, [this] { m_camposDigitados = true; });
    // setPlainText also fires textChanged. Only a change made while the memo has focus counts as
    // typing, so loading an observation never marks the record dirty.
    connect(MemoObserCli, &QPlainTextEdit::textChanged, this, [this] {
        if (MemoObserCli->hasFocus())
            m_camposDigitados = true;
    });
    // These boxes get focus and key handling in eventFilter.
    DbeValorCredito->installEventFilter(this);
    DbeTransfIcms->installEventFilter(this);
    EdEmail->installEventFilter(this);
    connect(ColunasRestaurarPadrao1, &QAction::triggered, this,
            &TFoCadastroCliFor::ColunasRestaurarPadraoClick);
    // The item has an empty handler and is disabled further down, so triggering it never does
    // anything.
    connect(IntegracaoItem1, &QAction::triggered, this, [] {});
    connect(ConsultaCrivexa1, &QAction::triggered, this, &TFoCadastroCliFor::ConsultaCrivexa1Click);
    connect(CadastrodeEmails1, &QAction::triggered, this, &TFoCadastroCliFor::BotaoMaisEmailsClick);
    connect(BotaoMaisEmails, &QPushButton::clicked, this, &TFoCadastroCliFor::BotaoMaisEmailsClick);
    connect(Button12, &QPushButton::clicked, this, &TFoCadastroCliFor::Button12Click);
    connect(ConsultaDadosCadastrais1, &QAction::triggered, this,
            &TFoCadastroCliFor::ConsultaDadosCadastrais1Click);
    connect(CadastroCompleto1, &QAction::triggered, this,
            &TFoCadastroCliFor::CadastroCompleto1Click);
    connect(PorCidade1, &QAction::triggered, this, &TFoCadastroCliFor::PorCidade1Click);
    connect(ConsultaLogAlteracao1, &QAction::triggered, this,
            &TFoCadastroCliFor::ConsultaLogAlteracao1Click);
    connect(TrocarSistema1, &QAction::triggered, this, &TFoCadastroCliFor::TrocarSistema1Click);
    connect(JvXPButton3, &QPushButton::clicked, this, &TFoCadastroCliFor::JvXPButton3Click);
    connect(Button10, &QPushButton::clicked, this, &TFoCadastroCliFor::Button10Click);
    EdClifor->installEventFilter(this);
    connect(btnPesqClifor, &QPushButton::clicked, this, &TFoCadastroCliFor::btnPesqCliforClick);
    connect(BotaoPesquisaMunicipio, &QPushButton::clicked, this, [this] {
        lookUp(DbeCodunicipioEndClifor,
               {" SELECT CoMunicipio as Codigo, NoMunicipio as Descricao FROM \"Munic.DB\" Munic ",
                {},
                "CoMunicipio",
                "NoMunicipio"});
    });
    connect(BotaoPesquisaPais, &QPushButton::clicked, this, [this] {
        lookUp(edCodPais, {" SELECT Codigo as Codigo, Nome as Descricao FROM \"PAISES.DB\" PAISES ",
                           {},
                           "Codigo",
                           "Nome"});
    });
    connect(BotaoPesquisaCodContabil2, &QPushButton::clicked, this, [this] {
        // The target box is found by its object name. When no such child exists, lookUp gets a
        // null pointer and returns without opening anything.
        lookUp(findChild<QLineEdit *>(QStringLiteral("DBEditCodContabi")),
               {" SELECT  Cod_Reduz as Codigo, Nome as Descricao FROM \"Contas.DB\" Contas ",
                QStringLiteral(" Where filial=") + QString::number(filial()), "Cod_Reduz", "Nome"});
    });
    // The three lookup buttons can change only a record in edit, so the state table enables them
    // in editing states alone.
    for (QPushButton *lookupButton :
         {BotaoPesquisaMunicipio, BotaoPesquisaPais, BotaoPesquisaCodContabil2})
        m_buttons->add(lookupButton, ui::BrowseEditButtons::editing());
    DbeCodCarimbosAdiNFE->installEventFilter(this);
    // codigoAtual returning 0 means no partner is current, and then no measures screen opens.
    connect(CadastrodeMedidas1, &QAction::triggered, this, [this] {
        if (const int code = codigoAtual())
            AbreMedidasConfec(filial(), code,
                              m_dm->TClifor.field(QStringLiteral("NOME")).asString());
    });
    // The movement query also needs the AcessoConsMovProduto permission. A code of 0 stops it
    // before the permission check runs.
    connect(ConsultaMovimentacao1, &QAction::triggered, this, [this] {
        if (const int code = codigoAtual();
            code != 0 && granted(QStringLiteral("AcessoConsMovProduto"), true))
            AbreConsultaMovProduto(code);
    });
    // Items and buttons of screens the registry does not open yet.
    for (QAction *later : {ConsultaSituacaoCadastral1, IntegracaoItem1})
        later->setEnabled(false);
}

bool TFoCadastroCliFor::eventFilter(QObject *watched, QEvent *event)
{
    // Each handled focus-in is passed on to the base filter, so the field still takes its focus.
    if (event->type() == QEvent::FocusIn) {
        // Entering the field, not coming back to the window or from a pop-up.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        const bool entered =
            reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
        // Only EdClifor cares why focus came. Coming back from another window or a pop-up does not
        // clear its search text, while the other fields react to any focus-in.
        if (watched == EdClifor && entered)
            EdCliforEnter();
        else if (watched == DbeValorCredito)
            DbeValorCreditoEnter();
        else if (watched == DbeTransfIcms)
            DbeTransfIcmsEnter();
        else if (watched == DBEditDataBatismo)
            sacramentoPadrao("BT_DATA", "BT_LOCAL", "BT_IGREJA");
        else if (watched == DBEditDataComunhao)
            sacramentoPadrao("PC_DATA", "PC_LOCAL", "PC_IGREJA");
        else if (watched == DBEditDataCrisma)
            sacramentoPadrao("CR_DATA", "CR_LOCAL", "CR_IGREJA");
    } else if (event->type() == QEvent::MouseButtonDblClick && watched == DbeCodCarimbosAdiNFE &&
               m_dm->TClifor.isEditing()) {
        // The double-click opens the stamp lookup only while TClifor is in edit, and returns true
        // so the box never sees the event.
        lookUp(DbeCodCarimbosAdiNFE,
               {" SELECT Car_Codigo as Codigo, CAR_DESC1 as Descricao, CAR_DESC2, CAR_DESC3, "
                "CAR_DESC4, CAR_DESC5, CAR_DESC6 FROM \"Carimbo.DB\" Carimbo ",
                {},
                "Car_Codigo",
                "CAR_DESC1",
                20});
        // Consumed here, so the double-click reaches nothing else.
        return true;
    } else if (event->type() == QEvent::KeyPress && watched == EdEmail &&
               static_cast<QKeyEvent *>(event)->key() == Qt::Key_F1) {
        prompt::information(
            QStringLiteral("Endereco eletronico para correspondencia\r\npela internet"));
        // Consumed, so F1 inserts nothing and triggers no other help.
        return true;
    }
    return ui::Screen::eventFilter(watched, event);
}

// ----- creation, opening, closing -----

void TFoCadastroCliFor::FormCreate()
{
    // Both permissions default to refused, so a user with no entry for them cannot edit the e-mail
    // or the phone groups.
    EdEmail->setEnabled(granted(QStringLiteral("EditarEmailCliforTelaCadastro"), false));
    const bool phones = granted(QStringLiteral("EditarTelefonesCliforCadastro"), false);
    for (QGroupBox *group : {GroupFone1, GroupFone2, GroupFone3, GroupFax})
        group->setEnabled(phones);
    // The price-list combo is disabled at creation, and nothing in the shown code enables it
    // again.
    DBLCBoxListaPreco->setEnabled(false);
}

void TFoCadastroCliFor::FormShow()
{
    // Each opening of the screen writes an audit entry of kind 'A'.
    auditEntry(QLatin1Char('A'), QStringLiteral("Acesso Cad Clifor"));
    if (parametroBoolean("CAPSAutomaticoCadClifor")) {
        // Typed letters become capitals, as Caps Lock would make them; e-mail and web
        // addresses keep their own case.
        const QStringList ownCase = {QStringLiteral("EdEmail"), QStringLiteral("DBEditEmailCompr"),
                                     QStringLiteral("DBEditHomePage"), QStringLiteral("EdClifor")};
        // Read-only boxes are skipped, as are the four named boxes that keep their own case.
        for (QLineEdit *edit : findChildren<QLineEdit *>()) {
            if (!ownCase.contains(edit->objectName()) && !edit->isReadOnly())
                ui::typeInUpperCase(edit);
        }
    }
    if (model() == 7)
        move(0, 50);
    // The Query7 statement runs on every show, and its result is only passed to prompt::succeeded.
    prompt::succeeded(m_dm->Query7.execSql());
    // The close is queued, so it runs only once FormShow has returned. The screen is never closed
    // from inside its own show.
    if (!operationPassword(14)) {
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
        return;
    }
    setWindowTitle(registryCaption(session().SistemaCliFor));
    // For these company models, bank number "041" of the company becomes the default bank. When no
    // row is found, m_bancoPadrao keeps whatever value it had.
    if (modelIn({102, 147, 180, 188, 280})) {
        store::Query bank;
        bank.addSql(QStringLiteral("SELECT COD_BANCO FROM BANCO WHERE FILIAL = :P-FILIAL AND "
                                   "NUMERO = :P-NUMERO"));
        bank.setParam(QStringLiteral("P-FILIAL"), filial());
        bank.setParam(QStringLiteral("P-NUMERO"), QStringLiteral("041"));
        if (prompt::succeeded(bank.open()) && !bank.isEmpty())
            m_bancoPadrao = bank.field(QStringLiteral("COD_BANCO")).asInteger();
    }

    // The list opens once, below, when its order and situation are known.
    store::Table &clifor = m_dm->TClifor;
    // The list is closed here and opened again only at CbxSituacaoClick below. Everything in
    // between sees it closed.
    clifor.close();
    for (store::Dataset *table :
         std::initializer_list<store::Dataset *>{&TObserCli, &TCttCliFo, &TUF, &m_dm->tbMunic})
        openTable(*table);
    for (store::Table *table : {&m_dm->TVendedor, &m_dm->TBanco, &m_dm->TCadCon, &m_dm->TVencto})
        openForCompany(*table, filial());
    // The eight account-level queries are reopened so each one takes the current company as its
    // parameter.
    for (int level = 1; level <= 8; ++level) {
        store::Query *q = m_dm->accountLevelQuery(level);
        q->close();
        q->setParam(QStringLiteral("Filial"), filial());
        prompt::succeeded(q->open());
    }
    for (store::Table *table : {&m_dm->TConceito, &m_dm->TRegiao, &m_dm->TTranspor, &m_dm->TPraca})
        openTable(*table);
    openForCompany(m_dm->TCliFor2, filial());
    (void)TCttCliFo.setIndexFieldNames(QStringLiteral("Filial;Cod_CliFor;Sequencia"));

    // An old register keeps its single range row without a company.
    store::Table &limitcod = m_dm->TLimitCod;
    // The range table is read with no filter so that an old row with company 0 can be found. The
    // first row is set to company 1, and a failed edit or post is cancelled and leaves the row as
    // it was. The table is closed again right after.
    limitcod.setFiltered(false);
    if (limitcod.isOpen() ? limitcod.refresh() : limitcod.open()) {
        limitcod.first();
        if (!limitcod.isEmpty() && limitcod.field(QStringLiteral("Filial")).asInteger() == 0) {
            if (!limitcod.edit() || !limitcod.field(QStringLiteral("Filial")).setAsInteger(1) ||
                !limitcod.post())
                limitcod.cancel();
        }
    }
    limitcod.close();
    // Company model 172 would reopen the partner tables from the session's shared directory;
    // this application names none, so they stay where the alias has them.

    if (model() == 121) {
        openTable(m_dm->Tclprvend);
        m_dm->QClprvend.setParam(QStringLiteral("CodFil"), filial());
        m_dm->QClprvend.setParam(QStringLiteral("CodCli"), 0);
        m_dm->QVende.setParam(QStringLiteral("CodFil"), filial());
        m_dm->QNivel2.setParam(QStringLiteral("CodFil"), filial());
        for (store::Query *q : {&m_dm->QClprvend, &m_dm->QVende, &m_dm->QNivel2})
            prompt::succeeded(q->open());
        Edit2->clear();
    }
    for (store::Table *table : {&TRamoAtiv1, &TRamoAtiv2, &TRamoAtiv3, &m_dm->TPaises})
        openTable(*table);
    // Model 78 always reads the accounts of company 3. Every other model reads the current
    // company's accounts.
    openForCompany(TContas, model() == 78 ? 3 : filial());
    DBEditNumOnLine->setVisible(model() == 123);
    LblNumOnLine->setVisible(model() == 123);
    const bool accounting = modelIn({78, 260, 330});
    LblContaContabil->setVisible(accounting);
    DBLCBoxContaContabil->setVisible(accounting);
    // Whether personal data is kept is read once for each show. abasDetalhe uses this value when
    // it picks the tabs.
    m_dadosPessoais = readDadosPessoais();

    estadoLista();
    DbeValorCredito->setEnabled(!blocked(QStringLiteral("Bloqueia(o)EditCredClifor")));
    // Calling ComboBox1Change here finds TClifor still closed, so it only sets the index name.
    // CbxSituacaoClick then opens the list already in that order.
    ComboBox1->setCurrentIndex(ComboBox1->findText(QStringLiteral("Nome")));
    ComboBox1Change();
    // When the named item is missing, findText returns -1 and the combo ends up with no current
    // item.
    CbxSituacao->setCurrentIndex(CbxSituacao->findText(
        parametroBoolean("MostrarClientesAtivosCadCli") ? QStringLiteral("Ativos")
                                                        : QStringLiteral("Todos")));
    CbxSituacaoClick();
    EdClifor->setFocus();
}

bool TFoCadastroCliFor::readDadosPessoais() const
{
    store::Query company;
    company.addSql(QStringLiteral("SELECT DADOSPESSO FROM FILIAL WHERE FILIAL = :P-FILIAL"));
    company.setParam(QStringLiteral("P-FILIAL"), filial());
    // This is true only when the company row exists and holds exactly "S". A failed query or a
    // missing row gives false.
    return prompt::succeeded(company.open()) && !company.isEmpty() &&
           company.field(QStringLiteral("DADOSPESSO")).asString() == QLatin1String("S");
}

void TFoCadastroCliFor::FormClose()
{
    // The sub-lists are dropped before the record. Otherwise BotaoCancelarClick would meet a
    // sub-list that is still in edit.
    for (SubList *list : {m_pessoas, m_filhos, m_grupos})
        list->cancelar();
    // Nothing typed, or the close question already answered: the edit is abandoned as
    // Cancelar does, which also gives a reserved code back.
    if (m_dm->TClifor.isEditing())
        BotaoCancelarClick();
    // The module's data sets are closed when the screen closes. Because DMClifor may be shared,
    // another screen that uses the module finds them closed.
    store::Dataset *moduleSets[] = {
        &m_dm->TConceito, &m_dm->TLimitCod, &m_dm->TVendedor, &m_dm->TVencto, &m_dm->TRegiao,
        &m_dm->TBanco,    &m_dm->TTranspor, &m_dm->TCadCon,   &m_dm->TFilhos, &m_dm->QFilhos,
        &m_dm->TCliFor2,  &m_dm->TClifor,   &m_dm->TPaises,   &m_dm->tbMunic, &m_dm->TPraca,
        &m_dm->Tclprvend, &m_dm->QClprvend, &m_dm->QVende,    &m_dm->QNivel2};
    for (store::Dataset *dataset : moduleSets)
        dataset->close();
    for (int level = 1; level <= 8; ++level)
        m_dm->accountLevelQuery(level)->close();
    for (store::Dataset *dataset : std::initializer_list<store::Dataset *>{
             &TObserCli, &TCttCliFo, &TRamoAtiv1, &TRamoAtiv2, &TRamoAtiv3, &TUF, &TContas})
        dataset->close();
}

// The personal data differs from what the registry put there when the editing began.
bool TFoCadastroCliFor::personalDataChanged()
{
    // The check runs only while TCliFor2 is in edit. Fields are compared by position against the
    // snapshot as far as the shorter of the two reaches, so an empty snapshot always gives false.
    store::Table &clifor2 = m_dm->TCliFor2;
    if (!clifor2.isEditing())
        return false;
    for (int c = 0; c < clifor2.fieldCount() && c < m_pessoaisIniciais.size(); ++c) {
        if (clifor2.field(c).value() != m_pessoaisIniciais.at(c))
            return true;
    }
    return false;
}

// ----- the list -----

void TFoCadastroCliFor::CbxSituacaoClick()
{
    store::Table &clifor = m_dm->TClifor;
    // The current code is kept before the close so that the reopened list can return to the same
    // partner. When the list was closed, the code is 0 and no locate happens.
    const qint64 code =
        clifor.isOpen() ? clifor.field(QStringLiteral("Cod_Clifor")).asInteger() : 0;
    clifor.close();
    // Only models 132 and 277, for a user at level "USU", restrict the list to clients.
    const bool onlyClients = modelIn({132, 277}) && session().NivelUsuario == QLatin1String("USU");
    clifor.setFilter(situationFilter(filial(), CbxSituacao->currentText(), onlyClients));
    clifor.setFiltered(true);
    // When the open fails, the list stays closed and locateCode is not called.
    if (!prompt::succeeded(clifor.open()))
        return;
    locateCode(code);
}

void TFoCadastroCliFor::ComboBox1Change()
{
    store::Table &clifor = m_dm->TClifor;
    const ListOrder order = listOrder(ComboBox1->currentText());
    Label1->setText(order.label);
    // The list takes the index its search box searches at once: re-reading it under the first
    // typed key would hold the user up for the whole list.
    const QString index = searchIndex(ComboBox1->currentText());
    // A closed list only takes the index name, and the next open uses it.
    if (!clifor.isOpen()) {
        prompt::succeeded(clifor.setIndexName(index));
        return;
    }
    // The row's code is read before the index changes and looked up again afterwards, so the user
    // stays on the same partner in the new order.
    const qint64 code = clifor.field(QStringLiteral("Cod_Clifor")).asInteger();
    if (MudaIndice(clifor, index))
        locateCode(code);
    EdClifor->setFocus();
}

void TFoCadastroCliFor::EdCliforChange(const QString &text)
{
    store::Table &clifor = m_dm->TClifor;
    // Searching is ignored while a record is in edit, because moving the cursor would leave the
    // record that is being edited.
    if (!clifor.isOpen() || clifor.isEditing())
        return;
    const QString item = ComboBox1->currentText();
    // In code order, text that is not a whole number raises an error and is replaced by
    // leadingNumber's number. setText does not fire textEdited, so this function is not entered a
    // second time.
    if (item == QLatin1String("Codigo") && !text.isEmpty()) {
        bool number = false;
        text.toLongLong(&number);
        if (!number) {
            prompt::error(QStringLiteral("Codigo invalido"));
            EdClifor->setText(QString::number(leadingNumber(text)));
        }
    }
    const QString index = searchIndex(item);
    // The index is switched only when it differs from the current one. When MudaIndice fails, no
    // search is made on the wrong order.
    if (clifor.indexName().compare(index, Qt::CaseInsensitive) != 0 && !MudaIndice(clifor, index))
        return;
    // findNearest moves to the closest key, so a partial name or code still lands on a row.
    clifor.findNearest(searchKey(item, filial(), EdClifor->text()));
}

void TFoCadastroCliFor::EdCliforEnter()
{
    // Every entry into the box clears the search text, except in model 7.
    if (model() != 7)
        EdClifor->clear();
    const QString item = ComboBox1->currentText();
    const QStringList byDialog = {QStringLiteral("Fone"), QStringLiteral("Cidade"),
                                  QStringLiteral("Bairro"), QStringLiteral("Endereço")};
    // Only the phone, city, district and address orders search through the dialog, and only with
    // the list open.
    if (!byDialog.contains(item) || !m_dm->TClifor.isOpen())
        return;
    TfoPesquisaCliFor search(this);
    prompt::showModal(&search);
    // The code found is searched under the code order; the list keeps its present index.
    ComboBox1->setCurrentIndex(ComboBox1->findText(QStringLiteral("Codigo")));
    // A result of 0 or less means nothing was chosen, and the box then keeps its cleared text.
    if (search.resultado() > 0) {
        EdClifor->setText(QString::number(search.resultado()));
        EdCliforChange(EdClifor->text());
    }
}

void TFoCadastroCliFor::Button10Click()
{
    // The advanced search needs some text in the box to start from.
    if (EdClifor->text().isEmpty())
        return;
    TfoPesqAvancadaClifor search(this);
    if (!search.abre(EdClifor->text()) || prompt::showModal(&search) != QDialog::Accepted ||
        search.codigo() <= 0)
        return;
    // ComboBox1Change is called by hand because a programmatic setCurrentIndex never emits
    // activated.
    ComboBox1->setCurrentIndex(ComboBox1->findText(QStringLiteral("Codigo")));
    ComboBox1Change();
    EdClifor->setText(QString::number(search.codigo()));
    EdCliforChange(EdClifor->text());
}

void TFoCadastroCliFor::btnPesqCliforClick()
{
    // Text typed for another order is cleared, so a name is never searched as a code.
    if (ComboBox1->currentText() != QLatin1String("Codigo"))
        EdClifor->clear();
    ComboBox1->setCurrentIndex(ComboBox1->findText(QStringLiteral("Codigo")));
    ComboBox1Change();
    // Only the company's partners: a code chosen never stands for another company's one.
    lookUp(EdClifor,
           {" SELECT Cod_Clifor as Codigo, Nome as Descricao FROM \"Clifor.DB\" Clifor ",
            QStringLiteral(" Where filial=") + QString::number(filial()), "Cod_Clifor", "Nome"});
    // The search is run by hand on whatever the box holds after the lookup, since a programmatic
    // text change does not fire textEdited.
    EdCliforChange(EdClifor->text());
}

void TFoCadastroCliFor::lookUp(QLineEdit *target, const Lookup &lookup)
{
    // A null target ends the call without opening the selection.
    if (!target)
        return;
    // The query is read as UTF-8 and the column names as Latin-1. The chosen code is written into
    // target, with up to lookup.maximum entries.
    services::AbreSelecaoMultipla(QStringLiteral("NORVAK"), QString::fromUtf8(lookup.select),
                                  lookup.condition, QString(), QLatin1String(lookup.codeColumn),
                                  QLatin1String(lookup.descriptionColumn), QStringLiteral("Codigo"),
                                  QString(), target, lookup.maximum);
}

void TFoCadastroCliFor::locateCode(qint64 code)
{
    // A code of 0 or less is ignored, and the cursor stays where it is.
    if (code > 0)
        m_dm->TClifor.locate(QStringLiteral("Filial;Cod_Clifor"), {filial(), code});
}

// ----- the state machine -----

void TFoCadastroCliFor::estadoLista()
{
    // The list state is never in viewing mode, and the unbound boxes are made writable again for
    // the next record.
    m_buttons->setViewing(false);
    setUnboundReadOnly(false);
    // What an alteration closed to some users opens again for the next operation.
    for (QWidget *w : identityControls())
        w->setEnabled(true);
    // Only the list page shows. The detail tabs are hidden until estadoDetalhe picks them.
    ui::showOnlyPage(PageControl1, TabSheet1);
    EdClifor->setFocus();
}

QList<QWidget *> TFoCadastroCliFor::identityControls() const
{
    return {EdNome, EdFantasia, EdObserv, MeCgc, MeCGC_Frente, PanelIdentidade, DBEditDataNasc};
}

QStringList TFoCadastroCliFor::abasDetalhe(QChar novoModo) const
{
    const shell::Session &s = session();
    TabRules rules;
    rules.modo = novoModo;
    rules.fatModNf = model();
    rules.dadosPessoais = m_dadosPessoais;
    // Permission control counts only when both session flags are set. Access to the credit tab
    // needs that control plus the grant. A user whose first flag is set but not the second is
    // marked as exempt.
    rules.permissionControl = s.ControlePermissao1 && s.ControlePermissao2;
    rules.creditGranted =
        rules.permissionControl && granted(QStringLiteral("AcessoCadCliGuiaCredito"), false);
    rules.exemptUserLoggedIn = s.ControlePermissao1 && !s.ControlePermissao2;
    return detailTabs(rules);
}

void TFoCadastroCliFor::estadoDetalhe(QChar novoModo)
{
    const QStringList tabs = abasDetalhe(novoModo);
    // In model 121 the seller query is reopened for the current partner before the tabs are shown.
    if (model() == 121) {
        m_dm->QClprvend.close();
        m_dm->QClprvend.setParam(QStringLiteral("CodCli"),
                                 m_dm->TClifor.field(QStringLiteral("Cod_Clifor")).value());
        prompt::succeeded(m_dm->QClprvend.open());
    }
    // A tab is visible only when its object name is among the names that detailTabs returned.
    for (int i = 0; i < PageControl1->count(); ++i)
        PageControl1->setTabVisible(i, tabs.contains(PageControl1->widget(i)->objectName()));
    // The detail always opens on TabSheet2, even when a different tab was current before.
    PageControl1->setCurrentWidget(TabSheet2);
    for (SubList *list : {m_pessoas, m_filhos, m_grupos})
        list->update();
    // Only consultar mode shows the record read-only. Including and altering leave the boxes open
    // for typing.
    m_buttons->setViewing(novoModo == modo::consultar);
    setUnboundReadOnly(novoModo == modo::consultar);
    mostraWebFactoring();
}

void TFoCadastroCliFor::mostraWebFactoring()
{
    // The web factoring box shows only for codes above 899999: code 900000 shows it, while 899999
    // hides it.
    DBCheckWebFactoring->setVisible(m_dm->TClifor.field(QStringLiteral("Cod_Clifor")).asInteger() >
                                    899999);
}

// ----- the unbound fields -----

void TFoCadastroCliFor::CarregaCampos()
{
    store::Table &clifor = m_dm->TClifor;
    // The seller release is reset for each record loaded. In model 121 the seller combo is also
    // read-only.
    m_vendedorLiberado = false;
    DBLCBoxVendedor->setReadOnly(model() == 121);
    for (const auto &[edit, field] : std::as_const(m_unbound)) {
        edit->setText(clifor.field(field).asString());
        // A text longer than the field shows from its start, as it is read.
        edit->setCursorPosition(0);
    }
    const QDate cadastro = clifor.field(QStringLiteral("DATA_CAD")).asDate();
    // An empty or invalid registration date shows as today, and the save writes that date back.
    MeDataCad->setDate(cadastro.isValid() ? cadastro : QDate::currentDate());
    // Any ICM above zero ticks the box. For example, 0.5 shows ticked.
    CheckIcmsReduzido->setChecked(clifor.field(QStringLiteral("ICM")).asFloat() > 0);
    // TObserCli follows the current partner, so its current row is that partner's observation, and
    // an empty detail shows nothing.
    MemoObserCli->setPlainText(
        TObserCli.isEmpty() ? QString() : TObserCli.field(QStringLiteral("Observacao")).asString());
    for (const char *name : {"EdNomePessoais", "EdNomeAdicionais"}) {
        if (auto *edit = findChild<QLineEdit *>(QLatin1String(name)))
            edit->setText(EdNome->text());
    }
    LblCgcFormatado->setText(services::FormataCgc(clifor.field(QStringLiteral("CGC")).asString()));
    showRating();
    showInstalments(LblParcelasCPag);
    showInstalments(LblParcelasVenc);
    m_auditPendente.clear();
    // The document number as loaded is kept for comparison with later checks of the typed value.
    m_documentoVerificado = clifor.field(QStringLiteral("CGC")).asString();
    // The typed flag is reset last, after the boxes and the memo have been filled, so the record
    // starts out clean.
    m_camposDigitados = false;
}

store::Result TFoCadastroCliFor::GravaCampos()
{
    store::Table &clifor = m_dm->TClifor;
    // The flag is restored when the function returns by any path, including the early error
    // returns.
    const QScopedValueRollback copying(m_gravandoCampos, true);
    for (const auto &[edit, field] : std::as_const(m_unbound)) {
        store::Result r;
        // House numbers are written as integers up to 32767. houseNumberValue rejects text that it
        // cannot turn into a number within that limit.
        if (edit == MeNumeroCob || edit == MeNumeroEnt) {
            qint64 number = 0;
            r = houseNumberValue(edit->text(), field, 32767, number);
            if (r)
                r = clifor.field(field).setAsInteger(number);
        } else {
            // Only the e-mail has its surrounding spaces trimmed. Every other box is written
            // exactly as typed.
            const QString text = edit == EdEmail ? edit->text().trimmed() : edit->text();
            r = clifor.field(field).setAsString(text);
        }
        // The first failure focuses its box and returns. Boxes later in m_unbound, the date and
        // ICM are left unwritten.
        if (!r) {
            edit->setFocus();
            return r;
        }
    }
    if (const store::Result r = MeDataCad->check(); !r) {
        MeDataCad->setFocus();
        return r;
    }
    const QDate cadastro = MeDataCad->date();
    // A date that is still invalid after check() is written as null.
    if (const store::Result r = clifor.field(QStringLiteral("DATA_CAD"))
                                    .setValue(cadastro.isValid() ? QVariant(cadastro) : QVariant());
        !r)
        return r;
    // A ticked box writes exactly 1, so a loaded 0.5 that showed ticked is saved as 1. An unticked
    // box writes 0.
    return clifor.field(QStringLiteral("ICM")).setAsFloat(CheckIcmsReduzido->isChecked() ? 1 : 0);
}

void TFoCadastroCliFor::setUnboundReadOnly(bool readOnly)
{
    // Both states go through this one place, so the boxes, the date, the memo and the ICM box
    // always follow viewing mode together.
    for (const auto &[edit, field] : std::as_const(m_unbound))
        edit->setReadOnly(readOnly);
    MeDataCad->setReadOnly(readOnly);
    MemoObserCli->setReadOnly(readOnly);
    CheckIcmsReduzido->setEnabled(!readOnly);
}

void TFoCadastroCliFor::showRating()
{
    // When no rating matches, the map is empty and the three boxes are cleared.
    const QVariantMap rating = rowWithKey(m_dm->TConceito, QStringLiteral("Cod_Conc"),
                                          m_dm->TClifor.field(QStringLiteral("Cod_Conc")).value());
    DBEditMsgTela->setText(rating.value(QStringLiteral("msg_tela")).toString());
    DBEditDescNf->setText(rating.value(QStringLiteral("desc_nf")).toString());
    DBEditDescDupl->setText(rating.value(QStringLiteral("desc_dupl")).toString());
}

void TFoCadastroCliFor::showInstalments(QLabel *label)
{
    const QVariantMap row = rowWithKey(m_dm->TVencto, QStringLiteral("Vct_Codigo"),
                                       m_dm->TClifor.field(QStringLiteral("Vct_Codigo")).value());
    QStringList days;
    // The day fields vct_venc1 to vct_venc10 are read, and empty ones are skipped. For example,
    // days 30, 60 and 90 show as "30/60/90", and no matching term gives an empty label.
    for (int i = 1; i <= 10 && !row.isEmpty(); ++i) {
        const QString day = row.value(QStringLiteral("vct_venc%1").arg(i)).toString();
        if (!day.isEmpty())
            days.append(day);
    }
    label->setText(days.join(QLatin1Char('/')));
}

void TFoCadastroCliFor::BotaoImprimirClick()
{
    // The button stays disabled while the report runs. m_buttons->update then sets it again by the
    // current state.
    BotaoImprimir->setEnabled(false);
    printing::GerarRelatorioPadronizado(QStringLiteral("Relatório de Clientes e Fornecedores"),
                                        DbGrid_FoCadastroCliFor, objectName());
    m_buttons->update();
}

void TFoCadastroCliFor::ConsultaCrivexa1Click()
{
    store::Table &clifor = m_dm->TClifor;
    // The credit query runs only when there is a current row. The partner code is narrowed to int
    // for the call.
    if (clifor.currentRow() >= 0)
        services::AbreConsultaCredito(0,
                                      int(clifor.field(QStringLiteral("Cod_Clifor")).asInteger()));
}

void TFoCadastroCliFor::ColunasRestaurarPadraoClick()
{
    // The saved column layout is erased and the grid is marked as not saved. The screen then
    // closes, so the default columns appear at the next opening.
    ui::ApagaLayoutGrid(DbGrid_FoCadastroCliFor);
    DbGrid_FoCadastroCliFor->setLayoutSaved(false);
    prompt::information(QStringLiteral("Para concluir esta alteração, a tela será fechada!!!"));
    close();
}

} // namespace partners
