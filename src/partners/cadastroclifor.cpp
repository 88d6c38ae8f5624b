/*
 * Drives the client/supplier register screen: a list of partners from the shared module's TClifor
 * table, with detail tabs to include, alter, view and delete one partner. The constructor builds
 * the tabs and buttons and wires the handlers; FormShow then opens every lookup and
 * company-filtered table and finally reopens the list under the chosen order and situation.
 * Including, altering and viewing each load the unbound editors with CarregaCampos and switch to
 * the detail through estadoDetalhe, while Gravar and Cancelar return to the list through
 * estadoLista. A save commits both field binders, runs the checks that may stop it, writes the
 * unbound editors with GravaCampos, then posts the partner before its personal data (TCliFor2) and
 * remarks. A code reserved in m_reserva on inclusion is given back when the inclusion fails or is
 * cancelled, and is cleared once the partner posts.
 */
#include "partners/cadastroclifor.h"

#include "partners/dmclifor.h"
#include "partners/limitecodigo.h"
#include "partners/partnerdeletion.h"
#include "partners/partnersave.h"
#include "partners/registryaccess.h"
#include "partners/registrylist.h"
#include "services/digito.h"
#include "shell/parametros.h"
#include "shell/session.h"
#include "store/prompt.h"
#include "store/saveroutines.h"
#include "ui/browseeditbuttons.h"
#include "ui/datasetgrid.h"
#include "ui/dateedit.h"
#include "ui/fieldbinder.h"
#include "ui/inputbox.h"
#include "ui/lettercase.h"
#include "ui/lookupcombo.h"
#include "ui/pages.h"
#include "ui/radiogroup.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace partners {

namespace {

// Every helper below reads this one session object; its FilialAtual and FatModNf drive the company
// filters and the model-specific branches throughout the screen.
shell::Session &session()
{
    return shell::session();
}

int filial()
{
    return session().FilialAtual;
}

int model()
{
    return session().FatModNf;
}

// True when the session's FatModNf is one of the listed values. For example, with FatModNf 147,
// modelIn({102, 147, 180}) finds it and returns true; an empty list always gives false.
bool modelIn(std::initializer_list<int> models)
{
    return std::find(models.begin(), models.end(), model()) != models.end();
}

// Asks for a named switch of the current company, given by its text form, under the NORVAK alias.
bool parametroBoolean(const char *name)
{
    return shell::ParametroBoolean(QStringLiteral("NORVAK"), session().FilialAtualTexto,
                                   QLatin1String(name));
}

QString parametroString(const char *name)
{
    // Starts empty, so if ParametroString writes nothing the caller gets an empty string, which
    // callers here take as "no value set" (see the default country in BotaoIncluirClick).
    QString value;
    shell::ParametroString(QStringLiteral("NORVAK"), session().FilialAtualTexto,
                           QLatin1String(name), value);
    return value;
}

void tell(const Notice &notice)
{
    // Shows the notice as a one-button dialog of its own kind. The notice's stops flag is not read
    // here; callers decide whether to go on.
    prompt::ask({notice.kind, {}, notice.text, prompt::Ok});
}

// Filters a company list ("Filial = 1") and opens it, reading it afresh when it is open.
void openForCompany(store::Table &table, int company)
{
    table.setFilter(QStringLiteral("Filial = ") + QString::number(company));
    table.setFiltered(true);
    // An open table is refreshed so the new filter takes hold, and a closed one is opened. The
    // result goes to prompt::succeeded and is not otherwise checked by callers.
    prompt::succeeded(table.isOpen() ? table.refresh() : table.open());
}

void openTable(store::Dataset &table)
{
    // A table that is already open keeps its filter, position and data as they are; only a closed
    // one is opened.
    if (!table.isOpen())
        prompt::succeeded(table.open());
}

// A row of a list with the given key, as field values by lower-case name; empty when none.
QVariantMap rowWithKey(store::Dataset &list, const QString &keyField, const QVariant &key)
{
    QVariantMap row;
    const int keyColumn = list.fieldIndex(keyField);
    // A closed list, a key field the list does not have, or a null key all give the empty map, so
    // callers show blank text.
    if (!list.isOpen() || keyColumn < 0 || key.isNull())
        return row;
    for (int r = 0; r < list.recordCount(); ++r) {
        // Rows are compared through ui::sameKey rather than ==, and the first matching row wins;
        // the loop stops right after it.
        if (!ui::sameKey(list.valueAt(r, keyColumn), key))
            continue;
        for (int c = 0; c < list.fieldCount(); ++c)
            row.insert(list.fieldDefs().at(c).name.toLower(), list.textAt(r, c));
        break;
    }
    return row;
}

// The values of a row being edited, kept while its master posts (which re-reads the detail)
// and written again afterwards.
class PendingRow
{
public:
    // Copies every field of a detail in insert or edit state, then cancels that edit so the
    // master's post can re-read the detail. A detail that is not editing gives an inactive
    // PendingRow, which resume then ignores.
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
        // An inactive row resumes nothing and reports success.
        if (!m_active)
            return {};
        // The caller picks append or edit, because after the master posts the detail may have no
        // row where it had one before, or the other way round.
        if (const store::Result r = inserting ? detail.append() : detail.edit(); !r)
            return r;
        // Values are matched by column position, up to the shorter of the saved list and the
        // detail's current field count; fields already holding the saved value are skipped so no
        // needless write is made.
        for (int c = 0; c < m_values.size() && c < detail.fieldCount(); ++c) {
            if (detail.field(c).value() == m_values.at(c))
                continue;
            // A field that refuses its value cancels the whole resumed edit, and that failure is
            // returned.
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
    // m_active tells whether take found an edit to keep; m_inserting whether that edit was an
    // insert; m_values holds the field values by column index.
    bool m_active = false;
    bool m_inserting = false;
    QVariantList m_values;
};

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
      TContas(QStringLiteral("NORVAK"), QStringLiteral("Contas.DB")),
      QCopia(QStringLiteral("NORVAK"))
{
    // DMClifor is one module reused across screens: it is made with this screen as parent only
    // when none exists yet.
    if (!DMClifor)
        DMClifor = new TDMClifor(this);
    m_dm = DMClifor;

    // Remarks and contacts follow the current partner by company and code, so moving in the list
    // re-reads them and posting the partner re-reads them too.
    for (store::Table *detail : {&TObserCli, &TCttCliFo}) {
        detail->setMasterSource(&m_dm->TClifor, QStringLiteral("Filial;Cod_Clifor"),
                                QStringLiteral("Filial;Cod_CliFor"));
    }
    // A price-list table kept in memory: when it opens it is filled with ten rows, Lista 1 to 10,
    // described "Lista 1" to "Lista 10".
    TListaPreco.setFieldDefs({{QStringLiteral("Lista"), store::FieldType::SmallInt, 0, true, {}},
                              {QStringLiteral("Descricao"), store::FieldType::Text, 10, false, {}}});
    if (TListaPreco.open()) {
        for (int lista = 1; lista <= 10; ++lista) {
            (void)TListaPreco.append();
            (void)TListaPreco.field(0).setValue(lista);
            (void)TListaPreco.field(1).setValue(QStringLiteral("Lista %1").arg(lista));
            (void)TListaPreco.post();
        }
    }

    // Two binders: one ties editors to TClifor, the other to TCliFor2 (personal data). grava
    // commits both before any check.
    m_binder = new ui::FieldBinder(&m_dm->TClifor, this);
    m_binder2 = new ui::FieldBinder(&m_dm->TCliFor2, this);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // Every builder must run before the button states and connectHandlers below, which use the
    // widgets these builders create.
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
    // Cancelar is enabled while editing and while viewing; Consultar only in plain browsing and
    // Imprimir in browsing or viewing. The other buttons keep the table's default states.
    ui::BrowseEditButtons::Table table;
    table.cancelar = States::editing() | States::Viewing;
    m_buttons = new ui::BrowseEditButtons(&m_dm->TClifor,
                                          {BotaoIncluir, BotaoAlterar, BotaoExcluir, BotaoGravar,
                                           BotaoCancelar, BotaoFechar},
                                          table, this);
    m_buttons->add(BotaoConsultar, States::Browsing);
    m_buttons->add(BotaoImprimir, States::browsing() | States::Viewing);
    connectHandlers();
    // FormCreate applies the user's rights to the new widgets, then estadoLista shows only the
    // list page.
    FormCreate();
    estadoLista();
}

TFoCadastroCliFor::~TFoCadastroCliFor()
{
    // The controls go before the data sets they show.
    delete PageControl1;
}

// Wires buttons, combos, lookups and binder exits to the screen's methods. It runs once, after all
// build steps, since every widget it names must already exist.
void TFoCadastroCliFor::connectHandlers()
{
    connect(BotaoIncluir, &QPushButton::clicked, this, &TFoCadastroCliFor::BotaoIncluirClick);
    connect(BotaoAlterar, &QPushButton::clicked, this, &TFoCadastroCliFor::BotaoAlterarClick);
    connect(BotaoExcluir, &QPushButton::clicked, this, &TFoCadastroCliFor::BotaoExcluirClick);
    connect(BotaoGravar, &QPushButton::clicked, this, &TFoCadastroCliFor::BotaoGravarClick);
    connect(BotaoCancelar, &QPushButton::clicked, this, &TFoCadastroCliFor::BotaoCancelarClick);
    connect(BotaoConsultar, &QPushButton::clicked, this,
            &TFoCadastroCliFor::BotaoConsultarClick);
    connect(BotaoImprimir, &QPushButton::clicked, this, &TFoCadastroCliFor::BotaoImprimirClick);
    connect(BotaoFechar, &QPushButton::clicked, this, &QWidget::close);
    // Activating a grid row alters it only when Alterar is enabled, so the button states guard
    // this shortcut too.
    connect(DbGrid_FoCadastroCliFor, &ui::DatasetGrid::rowActivated, this, [this] {
        if (BotaoAlterar->isEnabled())
            BotaoAlterarClick();
    });
    connect(DbGrid_FoCadastroCliFor, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) {
                PopupMenu1->popup(DbGrid_FoCadastroCliFor->viewport()->mapToGlobal(at));
            });
    connect(CbxSituacao, &QComboBox::activated, this, &TFoCadastroCliFor::CbxSituacaoClick);
    connect(ComboBox1, &QComboBox::activated, this, &TFoCadastroCliFor::ComboBox1Change);
    connect(EdClifor, &QLineEdit::textEdited, this, &TFoCadastroCliFor::EdCliforChange);
    connect(BotaoLimpaVendedor, &QPushButton::clicked, this, [this] {
        // Clearing the seller has effect only while the partner is being edited; in browsing the
        // click does nothing.
        if (m_dm->TClifor.isEditing())
            prompt::succeeded(m_dm->TClifor.field(QStringLiteral("Cod_Vend1")).clear());
    });
    connect(DBLCBoxConceito, &ui::LookupCombo::keyChosen, this, &TFoCadastroCliFor::showRating);
    connect(DBLookupCPag, &ui::LookupCombo::keyChosen, this,
            [this] { showInstalments(DBLookupCPag, LblParcelasCPag); });
    connect(DBLCBoxVenc, &ui::LookupCombo::keyChosen, this,
            [this] { showInstalments(DBLCBoxVenc, LblParcelasVenc); });
    // The country code and its list stay in step.
    connect(DblCodPais, &ui::LookupCombo::keyChosen, this,
            [this](const QVariant &key) { edCodPais->setText(key.toString()); });
    connect(edCodPais, &QLineEdit::textChanged, this,
            [this](const QString &text) { DblCodPais->setKeyValue(text); });
    connect(DBRGMora, &ui::RadioGroup::itemIndexChanged, this, [this](int index) {
        // Radio item 0 disables the rent editor and any other item enables it.
        DBEditAluguel->setEnabled(index != 0);
    });
    // Binder exits route to the per-editor checks. The credit check is given the widget about to
    // get focus, so that leaving toward Cancelar can skip the password.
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
    // Focus entering these two editors and F1 in the e-mail editor are handled in eventFilter
    // below.
    DbeValorCredito->installEventFilter(this);
    DbeTransfIcms->installEventFilter(this);
    EdEmail->installEventFilter(this);
    connect(ColunasRestaurarPadrao1, &QAction::triggered, this,
            &TFoCadastroCliFor::ColunasRestaurarPadraoClick);
    connect(IntegracaoItem1, &QAction::triggered, this, [] {});
    // Items and buttons of screens the registry does not open yet.
    for (QAction *later :
         {CadastrodeEmails1, CadastrodeMedidas1, ConsultaDadosCadastrais1, ConsultaCrivexa1,
          ConsultaLogAlteracao1, ConsultaMovimentacao1, ConsultaSituacaoCadastral1,
          TrocarSistema1, IntegracaoItem1, CadastroCompleto1, PorCidade1,
          ColunasRestaurarPadrao1})
        later->setEnabled(false);
    for (QPushButton *later :
         {Button10, btnPesqClifor, BotaoMaisEmails, Button13, Button15, SpeedButton1,
          SpeedButton2, BotaoPesquisaMunicipio, JvXPButton1, JvXPButton2, JvXPButton3,
          BotaoPesquisaPais, BotaoPesquisaCodContabil2, Button12})
        later->setEnabled(false);
}

bool TFoCadastroCliFor::eventFilter(QObject *watched, QEvent *event)
{
    // Entering the credit or ICMS editor records its value before any change. F1 in the e-mail
    // editor shows a help text and is consumed by returning true; every other event passes on to
    // the base class.
    if (event->type() == QEvent::FocusIn) {
        if (watched == DbeValorCredito)
            DbeValorCreditoEnter();
        else if (watched == DbeTransfIcms)
            DbeTransfIcmsEnter();
    } else if (event->type() == QEvent::KeyPress && watched == EdEmail &&
               static_cast<QKeyEvent *>(event)->key() == Qt::Key_F1) {
        prompt::information(
            QStringLiteral("Endereco eletronico para correspondencia\r\npela internet"));
        return true;
    }
    return ui::Screen::eventFilter(watched, event);
}

// ----- creation, opening, closing -----

void TFoCadastroCliFor::FormCreate()
{
    // E-mail and the four phone groups stay editable only for users granted the matching rights;
    // the price-list combo is disabled here.
    EdEmail->setEnabled(granted(QStringLiteral("EditarEmailCliforTelaCadastro"), false));
    const bool phones = granted(QStringLiteral("EditarTelefonesCliforCadastro"), false);
    for (QGroupBox *group : {GroupFone1, GroupFone2, GroupFone3, GroupFax})
        group->setEnabled(phones);
    DBLCBoxListaPreco->setEnabled(false);
}

void TFoCadastroCliFor::FormShow()
{
    // Opening runs in a fixed order: audit entry, letter-case rule, operation password 14,
    // defaults, then every lookup table, and the list last.
    auditEntry(QLatin1Char('A'), QStringLiteral("Acesso Cad Clifor"));
    if (parametroBoolean("CAPSAutomaticoCadClifor")) {
        // Typed letters become capitals, as Caps Lock would make them; e-mail and web
        // addresses keep their own case.
        const QStringList ownCase = {QStringLiteral("EdEmail"), QStringLiteral("DBEditEmailCompr"),
                                     QStringLiteral("DBEditHomePage"),
                                     QStringLiteral("EdClifor")};
        for (QLineEdit *edit : findChildren<QLineEdit *>()) {
            if (!ownCase.contains(edit->objectName()) && !edit->isReadOnly())
                ui::typeInUpperCase(edit);
        }
    }
    if (model() == 7)
        move(0, 50);
    prompt::succeeded(m_dm->Query7.execSql());
    // Without operation password 14 the screen closes. The close is queued so it happens after
    // FormShow returns, and m_podeFicar records that the screen must not stay.
    if (!operationPassword(14)) {
        m_podeFicar = false;
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
        return;
    }
    setWindowTitle(registryCaption(session().SistemaCliFor));
    // Only for these models is the default bank looked up: the company's bank numbered "041".
    // startPartner puts m_bancoPadrao on new partners of the same models.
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
    clifor.close();
    for (store::Dataset *table :
         std::initializer_list<store::Dataset *>{&TObserCli, &TCttCliFo, &TUF, &m_dm->tbMunic})
        openTable(*table);
    for (store::Table *table : {&m_dm->TVendedor, &m_dm->TBanco, &m_dm->TCadCon, &m_dm->TVencto})
        openForCompany(*table, filial());
    // Each of the eight account-level queries is closed and re-run with the current company as
    // parameter.
    for (int level = 1; level <= 8; ++level) {
        store::Query *q = m_dm->accountLevelQuery(level);
        q->close();
        q->setParam(QStringLiteral("Filial"), filial());
        prompt::succeeded(q->open());
    }
    for (store::Table *table : {&m_dm->TConceito, &m_dm->TRegiao, &m_dm->TTranspor,
                                &m_dm->TPraca})
        openTable(*table);
    // TCliFor2 is filtered to the company, and contacts are ordered by company, partner and
    // sequence.
    openForCompany(m_dm->TCliFor2, filial());
    (void)TCttCliFo.setIndexFieldNames(QStringLiteral("Filial;Cod_CliFor;Sequencia"));

    // An old register keeps its single range row without a company.
    store::Table &limitcod = m_dm->TLimitCod;
    limitcod.setFiltered(false);
    // When the first range row has company 0, it is moved to company 1; if the edit, the write or
    // the post fails, the edit is cancelled. The table is closed afterwards, and inclusion and
    // saving reopen it with openCompanyRanges.
    if (limitcod.isOpen() ? limitcod.refresh() : limitcod.open()) {
        limitcod.first();
        if (!limitcod.isEmpty() && limitcod.field(QStringLiteral("Filial")).asInteger() == 0) {
            if (!limitcod.edit() ||
                !limitcod.field(QStringLiteral("Filial")).setAsInteger(1) || !limitcod.post())
                limitcod.cancel();
        }
    }
    limitcod.close();

    // Model 121 opens the seller-by-client queries with client 0 at first; estadoDetalhe re-opens
    // QClprvend for the chosen partner.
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
    // Model 78 reads the accounts of company 3 instead of the current company.
    openForCompany(TContas, model() == 78 ? 3 : filial());
    DBEditNumOnLine->setVisible(model() == 123);
    LblNumOnLine->setVisible(model() == 123);
    const bool accounting = modelIn({78, 260, 330});
    LblContaContabil->setVisible(accounting);
    DBLCBoxContaContabil->setVisible(accounting);
    // Read once per showing; abasDetalhe uses it to decide which tabs appear.
    m_dadosPessoais = readDadosPessoais();

    estadoLista();
    // The credit editor is disabled for users under that blocking rule.
    DbeValorCredito->setEnabled(!blocked(QStringLiteral("Bloqueia(o)EditCredClifor")));
    // The order comes before the situation: ComboBox1Change only sets the index on the list closed
    // above, then CbxSituacaoClick reopens the list with that index, filter and situation.
    ComboBox1->setCurrentIndex(ComboBox1->findText(QStringLiteral("Nome")));
    ComboBox1Change();
    CbxSituacao->setCurrentIndex(
        CbxSituacao->findText(parametroBoolean("MostrarClientesAtivosCadCli")
                                  ? QStringLiteral("Ativos")
                                  : QStringLiteral("Todos")));
    CbxSituacaoClick();
    EdClifor->setFocus();
}

// True only when the company row exists and its DADOSPESSO is exactly "S"; a failed query or a
// missing row gives false.
bool TFoCadastroCliFor::readDadosPessoais() const
{
    store::Query company;
    company.addSql(QStringLiteral("SELECT DADOSPESSO FROM FILIAL WHERE FILIAL = :P-FILIAL"));
    company.setParam(QStringLiteral("P-FILIAL"), filial());
    return prompt::succeeded(company.open()) && !company.isEmpty() &&
           company.field(QStringLiteral("DADOSPESSO")).asString() == QLatin1String("S");
}

void TFoCadastroCliFor::FormClose()
{
    // Leaving while editing abandons the inclusion or alteration as Cancelar does.
    if (m_dm->TClifor.isEditing())
        BotaoCancelarClick();
    // Every module data set and the eight level queries are closed, so the next FormShow starts
    // from closed tables.
    store::Dataset *moduleSets[] = {
        &m_dm->TConceito, &m_dm->TLimitCod, &m_dm->TVendedor, &m_dm->TVencto,
        &m_dm->TRegiao,   &m_dm->TBanco,    &m_dm->TTranspor, &m_dm->TCadCon,
        &m_dm->TFilhos,   &m_dm->QFilhos,   &m_dm->TCliFor2,  &m_dm->TClifor,
        &m_dm->TPaises,   &m_dm->tbMunic,   &m_dm->TPraca,    &m_dm->Tclprvend,
        &m_dm->QClprvend, &m_dm->QVende,    &m_dm->QNivel2};
    for (store::Dataset *dataset : moduleSets)
        dataset->close();
    for (int level = 1; level <= 8; ++level)
        m_dm->accountLevelQuery(level)->close();
    for (store::Dataset *dataset : std::initializer_list<store::Dataset *>{
             &TObserCli, &TCttCliFo, &TRamoAtiv1, &TRamoAtiv2, &TRamoAtiv3, &TUF, &TContas,
             &QCopia})
        dataset->close();
}

// ----- the list -----

void TFoCadastroCliFor::CbxSituacaoClick()
{
    store::Table &clifor = m_dm->TClifor;
    // The current partner's code is read before the list closes so the list can return to it; a
    // closed list gives 0, which locateCode ignores.
    const qint64 code = clifor.isOpen() ? clifor.field(QStringLiteral("Cod_Clifor")).asInteger()
                                        : 0;
    clifor.close();
    // Only for models 132 and 277 with user level "USU" is the list limited to clients.
    const bool onlyClients = modelIn({132, 277}) && session().NivelUsuario == QLatin1String("USU");
    clifor.setFilter(situationFilter(filial(), CbxSituacao->currentText(), onlyClients));
    clifor.setFiltered(true);
    if (!prompt::succeeded(clifor.open()))
        return;
    locateCode(code);
}

QString TFoCadastroCliFor::currentOrderIndex() const
{
    // The index name of the order chosen in ComboBox1.
    return listOrder(ComboBox1->currentText()).index;
}

void TFoCadastroCliFor::ComboBox1Change()
{
    store::Table &clifor = m_dm->TClifor;
    const ListOrder order = listOrder(ComboBox1->currentText());
    Label1->setText(order.label);
    // On a closed list only the index name is set, to take effect at the next open; on an open one
    // MudaIndice switches it and the list goes back to the same partner.
    if (!clifor.isOpen()) {
        prompt::succeeded(clifor.setIndexName(order.index));
        return;
    }
    const qint64 code = clifor.field(QStringLiteral("Cod_Clifor")).asInteger();
    if (MudaIndice(clifor, order.index))
        locateCode(code);
    EdClifor->setFocus();
}

void TFoCadastroCliFor::EdCliforChange(const QString &text)
{
    store::Table &clifor = m_dm->TClifor;
    // The incremental search is skipped while editing, so typing in the search box cannot move the
    // row being edited.
    if (!clifor.isOpen() || clifor.isEditing())
        return;
    const QString item = ComboBox1->currentText();
    // In Codigo order, text that is not a whole number shows an error and is replaced by
    // leadingNumber's value of it.
    if (item == QLatin1String("Codigo") && !text.isEmpty()) {
        bool number = false;
        text.toLongLong(&number);
        if (!number) {
            prompt::error(QStringLiteral("Codigo invalido"));
            EdClifor->setText(QString::number(leadingNumber(text)));
        }
    }
    const QString index = searchIndex(item);
    // The index is switched only when it differs, compared without case; a failed switch stops the
    // search.
    if (clifor.indexName().compare(index, Qt::CaseInsensitive) != 0 && !MudaIndice(clifor, index))
        return;
    // findNearest moves to the closest key built from the order, the company and the typed text.
    clifor.findNearest(searchKey(item, filial(), EdClifor->text()));
}

void TFoCadastroCliFor::locateCode(qint64 code)
{
    // Codes of zero or less never locate, so an empty or unknown current code leaves the position
    // alone.
    if (code > 0)
        m_dm->TClifor.locate(QStringLiteral("Filial;Cod_Clifor"), {filial(), code});
}

// ----- the state machine -----

void TFoCadastroCliFor::estadoLista()
{
    // Back to browsing: viewing off, unbound editors writable, only the list tab shown and focus
    // in the search box.
    m_buttons->setViewing(false);
    setUnboundReadOnly(false);
    ui::showOnlyPage(PageControl1, TabSheet1);
    EdClifor->setFocus();
}

QStringList TFoCadastroCliFor::abasDetalhe(QChar novoModo) const
{
    const shell::Session &s = session();
    TabRules rules;
    rules.modo = novoModo;
    rules.fatModNf = model();
    rules.dadosPessoais = m_dadosPessoais;
    // Permission control counts as on only when both session switches are set; the credit tab
    // right is asked only then, and the exempt case is switch 1 without switch 2.
    rules.permissionControl = s.ControlePermissao1 && s.ControlePermissao2;
    rules.creditGranted =
        rules.permissionControl && granted(QStringLiteral("AcessoCadCliGuiaCredito"), false);
    rules.exemptUserLoggedIn = s.ControlePermissao1 && !s.ControlePermissao2;
    return detailTabs(rules);
}

void TFoCadastroCliFor::estadoDetalhe(QChar novoModo)
{
    // Only the tabs detailTabs names are shown, matched against each tab widget's object name;
    // then the second tab opens and viewing makes the unbound editors read-only.
    const QStringList tabs = abasDetalhe(novoModo);
    // Model 121 re-reads the seller query for the partner now current before the tabs change.
    if (model() == 121) {
        m_dm->QClprvend.close();
        m_dm->QClprvend.setParam(QStringLiteral("CodCli"),
                                 m_dm->TClifor.field(QStringLiteral("Cod_Clifor")).value());
        prompt::succeeded(m_dm->QClprvend.open());
    }
    for (int i = 0; i < PageControl1->count(); ++i)
        PageControl1->setTabVisible(i, tabs.contains(PageControl1->widget(i)->objectName()));
    PageControl1->setCurrentWidget(TabSheet2);
    m_buttons->setViewing(novoModo == modo::consultar);
    setUnboundReadOnly(novoModo == modo::consultar);
    mostraWebFactoring();
}

void TFoCadastroCliFor::mostraWebFactoring()
{
    // The web factoring box shows only for codes above 899999, that is 900000 and up.
    DBCheckWebFactoring->setVisible(
        m_dm->TClifor.field(QStringLiteral("Cod_Clifor")).asInteger() > 899999);
}

// ----- the unbound fields -----

void TFoCadastroCliFor::CarregaCampos()
{
    // Fills the editors not bound to fields from the current TClifor row; each m_unbound pair
    // gives an editor and its field name.
    store::Table &clifor = m_dm->TClifor;
    for (const auto &[edit, field] : std::as_const(m_unbound))
        edit->setText(clifor.field(field).asString());
    const QDate cadastro = clifor.field(QStringLiteral("DATA_CAD")).asDate();
    // A missing or invalid registration date shows today, so a new partner gets today's date
    // unless it is changed.
    MeDataCad->setDate(cadastro.isValid() ? cadastro : QDate::currentDate());
    // Any ICM above zero ticks reduced ICMS; GravaCampos writes back 1 or 0.
    CheckIcmsReduzido->setChecked(clifor.field(QStringLiteral("ICM")).asFloat() > 0);
    // Remarks come from the single TObserCli row that follows the partner; with none the memo is
    // empty.
    MemoObserCli->setPlainText(TObserCli.isEmpty()
                                   ? QString()
                                   : TObserCli.field(QStringLiteral("Observacao")).asString());
    // Copies of the name on other tabs are found by object name, and skipped when the screen has
    // none.
    for (const char *name : {"EdNomePessoais", "EdNomeAdicionais"}) {
        if (auto *edit = findChild<QLineEdit *>(QLatin1String(name)))
            edit->setText(EdNome->text());
    }
    LblCgcFormatado->setText(services::FormataCgc(clifor.field(QStringLiteral("CGC")).asString()));
    showRating();
    showInstalments(DBLookupCPag, LblParcelasCPag);
    showInstalments(DBLCBoxVenc, LblParcelasVenc);
    // A fresh load drops audits from the last edit and marks the stored document as already
    // checked, so leaving the CGC unchanged reports nothing.
    m_auditPendente.clear();
    m_documentoVerificado = clifor.field(QStringLiteral("CGC")).asString();
}

store::Result TFoCadastroCliFor::GravaCampos()
{
    store::Table &clifor = m_dm->TClifor;
    // Editors are written back in m_unbound order; the first failure focuses its editor and stops,
    // leaving the fields before it already written.
    for (const auto &[edit, field] : std::as_const(m_unbound)) {
        store::Result r;
        // The two extra house numbers go through houseNumberValue with 32767 as the cap and are
        // stored as integers; e-mail is stored trimmed of surrounding spaces.
        if (edit == MeNumeroCob || edit == MeNumeroEnt) {
            qint64 number = 0;
            r = houseNumberValue(edit->text(), field, 32767, number);
            if (r)
                r = clifor.field(field).setAsInteger(number);
        } else {
            const QString text = edit == EdEmail ? edit->text().trimmed() : edit->text();
            r = clifor.field(field).setAsString(text);
        }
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
    // An invalid date is stored as null rather than as today.
    if (const store::Result r = clifor.field(QStringLiteral("DATA_CAD"))
                                    .setValue(cadastro.isValid() ? QVariant(cadastro) : QVariant());
        !r)
        return r;
    return clifor.field(QStringLiteral("ICM")).setAsFloat(CheckIcmsReduzido->isChecked() ? 1 : 0);
}

void TFoCadastroCliFor::setUnboundReadOnly(bool readOnly)
{
    // Editors that are not bound follow viewing mode here, since the binders do not reach them.
    for (const auto &[edit, field] : std::as_const(m_unbound))
        edit->setReadOnly(readOnly);
    MeDataCad->setReadOnly(readOnly);
    MemoObserCli->setReadOnly(readOnly);
    CheckIcmsReduzido->setEnabled(!readOnly);
}

void TFoCadastroCliFor::showRating()
{
    // Looks up the rating row of the partner's Cod_Conc and shows its screen message and discount
    // texts; no matching row blanks all three.
    const QVariantMap rating = rowWithKey(m_dm->TConceito, QStringLiteral("Cod_Conc"),
                                          m_dm->TClifor.field(QStringLiteral("Cod_Conc")).value());
    DBEditMsgTela->setText(rating.value(QStringLiteral("msg_tela")).toString());
    DBEditDescNf->setText(rating.value(QStringLiteral("desc_nf")).toString());
    DBEditDescDupl->setText(rating.value(QStringLiteral("desc_dupl")).toString());
}

void TFoCadastroCliFor::showInstalments(ui::LookupCombo *terms, QLabel *label)
{
    // Days come from vct_venc1 to vct_venc10 of the partner's payment term; for example "30" and
    // "60" with the rest empty give "30/60".
    const QVariantMap row = rowWithKey(m_dm->TVencto, QStringLiteral("Vct_Codigo"),
                                       m_dm->TClifor.field(QStringLiteral("Vct_Codigo")).value());
    QStringList days;
    for (int i = 1; i <= 10 && !row.isEmpty(); ++i) {
        const QString day = row.value(QStringLiteral("vct_venc%1").arg(i)).toString();
        if (!day.isEmpty())
            days.append(day);
    }
    Q_UNUSED(terms);
    label->setText(days.join(QLatin1Char('/')));
}

// ----- including -----

bool TFoCadastroCliFor::VerificaLimite(QChar operacao, qint64 code)
{
    // Letter 'L' classifies the code by the configured ranges into m_tipoInclusao and refuses a
    // code outside all of them; any other letter reserves the code in the range table, recording
    // it in m_reserva.
    if (operacao == QLatin1Char('L')) {
        m_tipoInclusao = CodeRanges::read(m_dm->TLimitCod).kindOf(code);
        if (m_tipoInclusao != NoKind)
            return true;
        prompt::information(QStringLiteral("Codigo Fora Dos Intervalos Autorizado"));
        return false;
    }
    return reserveCode(m_dm->TLimitCod, code, m_reserva);
}

void TFoCadastroCliFor::BotaoIncluirClick()
{
    // Checks run before anything changes: the include right, then password 14 for model 19.
    if (!granted(QStringLiteral("IncClifor"), true))
        return;
    if (model() == 19 && !operationPassword(14))
        return;
    if (model() == 51) {
        PanelIdentidade->setEnabled(true);
        DBEditDataNasc->setEnabled(true);
    }
    CheckIcmsReduzido->setChecked(false);
    m_modo = modo::incluir;
    m_reserva = {};

    QString typed;
    // A cancelled input box stops the inclusion with nothing reserved.
    if (!ui::inputQuery(QStringLiteral("Incluir Novo"), QStringLiteral("Codigo"), typed))
        return;
    if (!LimiteCodigo)
        LimiteCodigo = new TLimiteCodigo;
    // Ranges are read for the current company; without them no code can be classified or reserved.
    if (!prompt::succeeded(openCompanyRanges(m_dm->TLimitCod, filial())))
        return;
    LimiteCodigo->Edit1->setText(typed);
    QString codeText = typed;
    // An empty answer, or one longer than six characters, opens LimiteCodigo to propose a code
    // from the ranges; closing it without accepting stops the inclusion.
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
    // Non-numeric text, zero and negative codes are all refused.
    if (!number || code <= 0) {
        prompt::error(QStringLiteral("Codigo invalido"));
        return;
    }
    // The high codes are reserved to some users: the code about to be included decides.
    if (code > 949999 && !userLoggedIn() && !operationPassword(131))
        return;
    if (codeTaken(code)) {
        prompt::information(QStringLiteral("Codigo ja existe"));
        estadoLista();
        return;
    }
    // Classification runs first, so a code is reserved only when it lies inside a range.
    if (!VerificaLimite(QLatin1Char('L'), code) || !VerificaLimite(QLatin1Char('G'), code)) {
        estadoLista();
        return;
    }
    // If the new row cannot start, the reserved code goes back to the range table and the screen
    // returns to the list.
    if (!startPartner(code)) {
        giveCodeBack(m_dm->TLimitCod, filial(), m_reserva);
        m_reserva = {};
        estadoLista();
        return;
    }
    CarregaCampos();
    // A configured default country replaces what CarregaCampos loaded.
    const QString country = parametroString("CodPaisPadraoCadClifor");
    if (!country.isEmpty())
        edCodPais->setText(country);
    estadoDetalhe(modo::incluir);
    EdNome->setFocus();
}

bool TFoCadastroCliFor::codeTaken(qint64 code)
{
    store::Query taken;
    taken.addSql(QStringLiteral("SELECT COD_CLIFOR FROM CLIFOR"));
    taken.addSql(QStringLiteral(" WHERE FILIAL = :P-FILIAL AND COD_CLIFOR = :P-CODIGO"));
    taken.setParam(QStringLiteral("P-FILIAL"), filial());
    taken.setParam(QStringLiteral("P-CODIGO"), code);
    // A failed read is a taken code: nothing is reserved on a guess.
    return !prompt::succeeded(taken.open()) || !taken.isEmpty();
}

bool TFoCadastroCliFor::startPartner(qint64 code)
{
    // Inserts the row, then sets company, code, active, seller 0, number 0 and the kind from
    // VerificaLimite, plus the model-specific bank, state, minimum order and country; any refused
    // value cancels the insert.
    store::Table &clifor = m_dm->TClifor;
    if (!prompt::succeeded(clifor.insert()))
        return false;
    QList<QPair<QString, QVariant>> values = {
        {QStringLiteral("Filial"), filial()},   {QStringLiteral("Cod_Clifor"), code},
        {QStringLiteral("Ativo"), true},        {QStringLiteral("Cod_Vend1"), 0},
        {QStringLiteral("NUMERO"), 0},          {QStringLiteral("Tipo"), m_tipoInclusao},
    };
    if (modelIn({102, 147, 180, 188, 280}))
        values.append({QStringLiteral("Cod_Banco"), m_bancoPadrao});
    if (modelIn({73, 83, 51, 221, 304}))
        values.append({QStringLiteral("ESTADO"), QStringLiteral("RS")});
    if (model() == 95)
        values.append({QStringLiteral("VlrMinPed"), 1.00});
    if (modelIn({46, 51}))
        values.append({QStringLiteral("Cod_Pais"), QStringLiteral("1058")});
    for (const auto &[field, value] : std::as_const(values)) {
        if (!prompt::succeeded(clifor.field(field).setValue(value))) {
            clifor.cancel();
            return false;
        }
    }
    // The satellites follow the new partner, not the one the list stood on.
    for (store::Dataset *detail :
         std::initializer_list<store::Dataset *>{&m_dm->TCliFor2, &TObserCli, &TCttCliFo})
        prompt::succeeded(detail->refresh());
    // If the personal row cannot be prepared, the partner's insert is cancelled too.
    if (!prepareCliFor2(true)) {
        clifor.cancel();
        return false;
    }
    return true;
}

// The partner's personal data, edited with the partner and saved after it.
bool TFoCadastroCliFor::prepareCliFor2(bool inserting)
{
    store::Table &clifor2 = m_dm->TCliFor2;
    // With no personal row yet, one is appended with Sexo "M" and CASA "P" and the rent editor is
    // disabled; an existing row is put in edit and only null Sexo or CASA get those values. Rent
    // stays editable unless CASA is "P".
    if (clifor2.isEmpty()) {
        if (!prompt::succeeded(clifor2.append()))
            return false;
        for (const auto &[field, value] : {std::pair{"Sexo", "M"}, std::pair{"CASA", "P"}}) {
            if (!prompt::succeeded(clifor2.field(QLatin1String(field)).setAsString(
                    QLatin1String(value)))) {
                clifor2.cancel();
                return false;
            }
        }
        DBEditAluguel->setEnabled(false);
        return true;
    }
    Q_UNUSED(inserting);
    if (!EditaRegistro(clifor2))
        return false;
    for (const auto &[field, value] : {std::pair{"Sexo", "M"}, std::pair{"CASA", "P"}}) {
        store::Field f = clifor2.field(QLatin1String(field));
        if (f.isNull())
            prompt::succeeded(f.setAsString(QLatin1String(value)));
    }
    DBEditAluguel->setEnabled(clifor2.field(QStringLiteral("CASA")).asString() !=
                              QLatin1String("P"));
    return true;
}

// ----- altering and viewing -----

void TFoCadastroCliFor::BotaoAlterarClick()
{
    store::Table &clifor = m_dm->TClifor;
    // Ignored while editing or when no row is current.
    if (clifor.isEditing() || clifor.currentRow() < 0)
        return;
    if (!granted(QStringLiteral("EditarCliente"), true))
        return;
    if (model() == 19 && !operationPassword(14))
        return;
    m_modo = modo::alterar;
    // Codes of 950000 and up need password 131, the same bound inclusion uses above 949999.
    if (clifor.field(QStringLiteral("Cod_Clifor")).asInteger() >= 950000 &&
        !operationPassword(131))
        return;
    if (!EditaRegistro(clifor))
        return;
    // The pending log is turned on for this alteration; Cancelar turns it off again.
    m_dm->setLogPending(true);
    // The rating before the change is kept so checkRatingChange can put it back.
    m_conceitoAnterior = clifor.field(QStringLiteral("Cod_Conc")).value();
    CarregaCampos();
    // If the personal row cannot be edited, the partner's edit is cancelled too.
    if (!prepareCliFor2(false)) {
        clifor.cancel();
        return;
    }
    if (model() == 51) {
        // For model 51 the identity fields are editable only for "ADM" or "SUP" users.
        const QString level = session().NivelUsuario;
        const bool may = level == QLatin1String("ADM") || level == QLatin1String("SUP");
        for (QWidget *w : std::initializer_list<QWidget *>{EdNome, EdFantasia, EdObserv, MeCgc,
                                                           MeCGC_Frente, PanelIdentidade,
                                                           DBEditDataNasc})
            w->setEnabled(may);
    }
    // Model 121 keeps the seller before the change; grava compares against it.
    if (model() == 121)
        m_vendedorAnterior = clifor.field(QStringLiteral("Cod_Vend1")).asInteger();
    estadoDetalhe(modo::alterar);
    // The seller combo and its clear button are disabled for users under that blocking rule.
    const bool sellerBlocked = blocked(QStringLiteral("Bloqueia(o)AltVendedorCliFor"));
    DBLCBoxVendedor->setEnabled(!sellerBlocked);
    BotaoLimpaVendedor->setEnabled(!sellerBlocked);
    EdNome->setFocus();
}

void TFoCadastroCliFor::BotaoConsultarClick()
{
    // Viewing loads the fields without editing; estadoDetalhe then makes them read-only.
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
    // Each street is checked with its number editor (main, billing, delivery), and any notice is
    // shown; these notices never stop the caller.
    const QList<QPair<QLineEdit *, QLineEdit *>> addresses = {
        {EdEndereco, MeNumero}, {EdEndCob, MeNumeroCob}, {EdEndEnt, MeNumeroEnt}};
    for (const auto &[street, number] : addresses) {
        if (const auto notice = addressNumberNotice(street->text(), number->text()))
            tell(*notice);
    }
}

void TFoCadastroCliFor::BotaoCancelarClick()
{
    store::Table &clifor = m_dm->TClifor;
    // The code is read before cancelling so the list can return to that partner afterwards.
    const qint64 code = clifor.field(QStringLiteral("Cod_Clifor")).asInteger();
    if (clifor.isEditing())
        checkAddressNumbers();
    // Personal data is cancelled first, then the reserved code is given back only for an insert
    // still in insert state, then the partner row itself.
    m_dm->TCliFor2.cancel();
    if (m_modo == modo::incluir && clifor.state() == store::DatasetState::Insert) {
        giveCodeBack(m_dm->TLimitCod, filial(), m_reserva);
        m_reserva = {};
    }
    clifor.cancel();
    m_dm->TCadCon.cancel();
    // The pending log and audits of the abandoned edit are dropped.
    m_dm->setLogPending(false);
    m_auditPendente.clear();
    estadoLista();
    locateCode(code);
}

// ----- deleting -----

void TFoCadastroCliFor::BotaoExcluirClick()
{
    store::Table &clifor = m_dm->TClifor;
    // Ignored while editing or with no current row.
    if (clifor.isEditing() || clifor.currentRow() < 0)
        return;
    if (!granted(QStringLiteral("ExcluirCliente"), true))
        return;
    m_modo = modo::excluir;
    if (!prompt::yesNo(QStringLiteral("Confirma exclusao do registro?\r\n\r\nNa tela a seguir, "
                                      "informe o motivo da exclusão com no mínimo 10 "
                                      "caracteres...")))
        return;
    QString motivo;
    // A cancelled box or a reason that deletionReasonAccepted refuses keeps the partner; the
    // question asks for at least 10 characters.
    if (!ui::inputQuery(QStringLiteral("Informe o motivo da exclusão :"),
                        QStringLiteral("Motivo :"), motivo) ||
        !deletionReasonAccepted(motivo)) {
        prompt::error(QStringLiteral("ATENÇÃO : Cliente\\Fornecedor não excluido, você precisa "
                                     "informar o motivo da exclusão... tente novamente!"));
        return;
    }
    deletePartner(motivo);
}

bool TFoCadastroCliFor::deletePartner(const QString &motivo)
{
    store::Table &clifor = m_dm->TClifor;
    // Code, name and CGC are read before deleting, since the audit text needs them after the row
    // is gone.
    const qint64 code = clifor.field(QStringLiteral("Cod_Clifor")).asInteger();
    const QString nome = clifor.field(QStringLiteral("NOME")).asString();
    const QString cgc = clifor.field(QStringLiteral("CGC")).asString();
    QStringList dependents;
    // A failed dependents query stops the deletion; any dependent found refuses it and is listed
    // in the warning.
    if (!prompt::succeeded(partnerDependents(filial(), code, nome, dependents)))
        return false;
    if (!dependents.isEmpty()) {
        prompt::warning(deletionRefusedMessage(dependents));
        return false;
    }
    if (!prompt::succeeded(partners::deletePartner(clifor)))
        return false;
    auditEntry(QLatin1Char('X'), deletionAuditText(code, nome, cgc, motivo));
    return true;
}

// ----- saving -----

void TFoCadastroCliFor::BotaoGravarClick()
{
    grava();
}

bool TFoCadastroCliFor::grava()
{
    store::Table &clifor = m_dm->TClifor;
    // Only a partner in insert or edit can be saved.
    if (!clifor.isEditing())
        return false;
    // The binders commit editor text into both tables; a refused value stops the save.
    if (!m_binder->commit() || !m_binder2->commit())
        return false;
    const QString email = EdEmail->text();
    // The e-mail is checked against its normalised form; a notice focuses the e-mail editor and
    // stops.
    if (const auto notice = emailNotice(email, normalisedEmail(email))) {
        tell(*notice);
        EdEmail->setFocus();
        return false;
    }
    if (const auto notice = requiredFieldNotice(EdNome->text(), EdEstado->text(),
                                                edCodPais->text())) {
        tell(*notice);
        return false;
    }
    // The extra house numbers are rewritten by houseNumberText before GravaCampos reads them.
    for (QLineEdit *number : {MeNumeroEnt, MeNumeroCob})
        number->setText(houseNumberText(number->text()));
    if (clifor.field(QStringLiteral("NUMERO")).isNull())
        prompt::succeeded(clifor.field(QStringLiteral("NUMERO")).setAsInteger(0));
    const qint64 code = clifor.field(QStringLiteral("Cod_Clifor")).asInteger();
    // A changed rating needs password 215, or the old rating is put back; the save goes on either
    // way.
    checkRatingChange(code);
    // Alteration needs password 41, with the partner's code in the text.
    if (m_modo == modo::alterar &&
        !operationPassword(41, QStringLiteral("A"), QStringLiteral("CLIFOR"),
                           QStringLiteral("Cliente: ") + QString::number(code)))
        return false;

    // The entry gathers what the credit and registration checks read, including the ranges reread
    // from the company's range table.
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
    if (prompt::succeeded(openCompanyRanges(m_dm->TLimitCod, filial())))
        entry.ranges = CodeRanges::read(m_dm->TLimitCod);
    else
        return false;
    if (const auto notice = creditLimitNotice(entry)) {
        tell(*notice);
        return false;
    }
    if (model() == 51 && m_modo == modo::incluir && !userLoggedIn() && !operationPassword(41))
        return false;
    // Notices are shown in order; the first one marked stops ends the save after it is shown.
    for (const Notice &notice : registrationNotices(entry)) {
        tell(notice);
        if (notice.stops)
            return false;
    }
    checkAddressNumbers();

    // The unbound editors are written only once every check has passed.
    if (!prompt::succeeded(GravaCampos()))
        return false;
    // Sistema is set from the ranges, the code and the model.
    prompt::succeeded(clifor.field(QStringLiteral("Sistema"))
                          .setAsString(sistemaOf(entry.ranges, code, model())));
    // For model 121, a changed seller in alteration stamps NumRadio with today's date as
    // dd/MM/yyyy.
    if (model() == 121 && m_modo == modo::alterar &&
        clifor.field(QStringLiteral("Cod_Vend1")).asInteger() != m_vendedorAnterior)
        prompt::succeeded(clifor.field(QStringLiteral("NumRadio"))
                              .setAsString(m_dm->today().toString(QStringLiteral("dd/MM/yyyy"))));
    if (model() == 51 && m_modo == modo::incluir)
        prompt::succeeded(
            clifor.field(QStringLiteral("UsuInclusao")).setAsString(session().UsuarioAtual));

    const QString cgc = clifor.field(QStringLiteral("CGC")).asString();
    // The mode is kept for the audit letter: 'I' for inclusion, 'E' otherwise.
    const QChar saved = m_modo;
    if (!postPartner())
        return false;
    // Once posted, the reservation belongs to the partner, so a later Cancelar no longer gives it
    // back.
    m_reserva = {};
    auditEntry(saved == modo::incluir ? QLatin1Char('I') : QLatin1Char('E'),
               saveAuditText(saved, code, EdNome->text(), cgc));
    // Audits held during the edit, such as ICMS transfer changes, are written only now that the
    // save happened.
    for (const QString &text : std::as_const(m_auditPendente))
        auditEntry(QLatin1Char('E'), text);
    m_auditPendente.clear();
    if (model() == 51 && saved == modo::alterar)
        appendRenewal(code);
    afterSave(code);
    return true;
}

QString TFoCadastroCliFor::normalisedEmail(const QString &email) const
{
    // PENDING(issue 15): LimpaTexto.
    return email;
}

void TFoCadastroCliFor::checkRatingChange(qint64 code)
{
    store::Field rating = m_dm->TClifor.field(QStringLiteral("Cod_Conc"));
    // Acts only in alteration and only when the rating really changed; two nulls count as the
    // same.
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
    // The personal edit is lifted off TCliFor2 before the partner posts, because posting the
    // master re-reads its details.
    const PendingRow personal = PendingRow::take(clifor2);
    m_dm->setLogPending(true);
    // A refused partner gets the personal edit back in its old mode and stays in edit for another
    // try.
    if (!GravaRegistro(clifor)) {
        m_dm->setLogPending(false);
        prompt::succeeded(personal.resume(clifor2, personal.wasInserting()));
        return false;
    }
    if (personal.isActive()) {
        // The personal edit resumes as an append when the partner has no row yet, as for a new
        // partner, or else as an edit; a failure cancels only the personal data.
        const store::Result resumed = personal.resume(clifor2, clifor2.isEmpty());
        if (!prompt::succeeded(resumed) || !GravaRegistro(clifor2))
            clifor2.cancel();
    }
    saveRemarks();
    return true;
}

void TFoCadastroCliFor::saveRemarks()
{
    // The memo is written only when it differs from the stored remark; a partner without one gets
    // a new row. A failure cancels just the remark.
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
    // Each step runs only if the one before succeeded, so the first failure skips the rest,
    // cancels the row and is reported once; the table closes either way.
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

void TFoCadastroCliFor::afterSave(qint64 code)
{
    // After a save the screen returns to the list and finds the saved partner again.
    estadoLista();
    if (model() == 121)
        PageControl1->setTabVisible(PageControl1->indexOf(TabSheet14), false);
    classifyUnclassified();
    copyToOtherCompanies(code);
    setWindowTitle(QStringLiteral("Cadastro de Clientes"));
    locateCode(code);
}

void TFoCadastroCliFor::classifyUnclassified()
{
    // Each save classifies the company's partners with the current ranges; codes outside them are
    // listed, e.g. 12 and 34 show as "12, 34".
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

void TFoCadastroCliFor::copyToOtherCompanies(qint64 code)
{
    Q_UNUSED(code);
    // PENDING(issue 12): the store's call that opens another company's data directory.
}

// ----- field handlers -----

bool TFoCadastroCliFor::documentCheck(QLineEdit *field)
{
    store::Table &clifor = m_dm->TClifor;
    const qint64 code = clifor.field(QStringLiteral("Cod_Clifor")).asInteger();
    // For a company whose name begins with a given eight letters, codes 940000 to 949999 skip the
    // check, as does model 123.
    if (session().NomeEmpresa.left(8).toUpper() == QLatin1String("TORVELEC") && code > 939999 &&
        code < 950000)
        return true;
    if (model() == 123)
        return true;
    LblCgcFormatado->setText(services::FormataCgc(clifor.field(QStringLiteral("CGC")).asString()));
    const QString document = field->text().trimmed();
    // The same document is checked and reported once, not each time the field is left.
    if (document == m_documentoVerificado)
        return true;
    m_documentoVerificado = document;
    services::VerificaDocumento(document);
    // One fixed document number and an empty document skip the duplicate search.
    if (field->text() == QLatin1String("71835264000139") || document.isEmpty())
        return true;
    // A duplicate is another partner of the same company and Tipo with this CGC; the last such
    // row's code is reported and focus returns to the field.
    store::Query &query = m_dm->Query1;
    query.close();
    query.clearSql();
    query.addSql(QStringLiteral("Select Filial, Tipo, Cod_Clifor, Cgc"));
    query.addSql(QStringLiteral("From Clifor"));
    query.addSql(QStringLiteral("Where Filial = :Param1"));
    query.addSql(QStringLiteral("  and Tipo   = :Param2"));
    query.addSql(QStringLiteral("  and Cgc    = :Param3"));
    query.addSql(QStringLiteral("  and Cod_Clifor <> :param4"));
    query.setParam(QStringLiteral("Param1"), filial());
    query.setParam(QStringLiteral("Param2"), clifor.field(QStringLiteral("Tipo")).value());
    query.setParam(QStringLiteral("Param3"), document);
    query.setParam(QStringLiteral("param4"), code);
    // A failed query counts as not accepted.
    if (!prompt::succeeded(query.open()))
        return false;
    const bool duplicate = !query.isEmpty();
    QString other;
    if (duplicate) {
        query.last();
        other = query.field(QStringLiteral("Cod_Clifor")).asString();
    }
    query.close();
    if (!duplicate)
        return true;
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

void TFoCadastroCliFor::DbeValorCreditoEnter()
{
    store::Table &clifor = m_dm->TClifor;
    if (!clifor.isEditing())
        return;
    const qint64 code = clifor.field(QStringLiteral("Cod_Clifor")).asInteger();
    // On model 51 inclusion, a code in the KindCredorDiverso range only gets a notice; no limit is
    // remembered then.
    if (model() == 51 && m_modo == modo::incluir) {
        store::Table &limitcod = m_dm->TLimitCod;
        if (limitcod.isOpen() &&
            CodeRanges::read(limitcod).range(KindCredorDiverso).contains(code)) {
            prompt::information(QStringLiteral("ESTE CADASTRO É DE CLIENTE À VISTA."));
            return;
        }
    }
    // In alteration the limit is remembered so that leaving the editor can compare against it.
    if (m_modo == modo::alterar)
        m_limiteAnterior = clifor.field(QStringLiteral("LIMITCRED")).asFloat();
}

void TFoCadastroCliFor::DbeValorCreditoExit(QWidget *next)
{
    store::Table &clifor = m_dm->TClifor;
    store::Field limit = clifor.field(QStringLiteral("LIMITCRED"));
    // The limit is capped at maxCreditLimit before any comparison.
    if (limit.asFloat() > maxCreditLimit)
        prompt::succeeded(limit.setAsFloat(maxCreditLimit));
    // Only a changed limit in alteration asks for password 136; leaving toward Cancelar skips it,
    // as the edit is about to be dropped.
    if (m_modo != modo::alterar || next == BotaoCancelar || limit.asFloat() == m_limiteAnterior)
        return;
    // These models change the limit without a password.
    if (modelIn({78, 212, 260, 330}))
        return;
    const QString code = clifor.field(QStringLiteral("Cod_Clifor")).asString();
    if (operationPassword(136, QString(), QStringLiteral("CLIFOR"),
                          QStringLiteral("Cliente: ") + code))
        return;
    // Without the password the old limit comes back and focus returns to the editor.
    prompt::succeeded(limit.setAsFloat(m_limiteAnterior));
    DbeValorCredito->setFocus();
}

void TFoCadastroCliFor::DbeTransfIcmsEnter()
{
    m_transfIcmsAnterior = DbeTransfIcms->text();
}

void TFoCadastroCliFor::DbeTransfIcmsExit()
{
    const QString now = DbeTransfIcms->text();
    if (now == m_transfIcmsAnterior)
        return;
    store::Table &clifor = m_dm->TClifor;
    // Written with the partner's save: a change that is cancelled never happened.
    m_auditPendente.append(transfIcmsAuditText(
        m_transfIcmsAnterior, now, clifor.field(QStringLiteral("Cod_Clifor")).asInteger(),
        EdNome->text(), clifor.field(QStringLiteral("CGC")).asString()));
    // The new value becomes the base, so a later change is logged from it.
    m_transfIcmsAnterior = now;
}

void TFoCadastroCliFor::BotaoImprimirClick()
{
    // PENDING(issue 16): GerarRelatorioPadronizado.
}

void TFoCadastroCliFor::ColunasRestaurarPadraoClick()
{
    // PENDING(issue 16): ApagaLayoutGrid.
    m_salvaLayout = false;
    prompt::information(QStringLiteral("Para concluir esta alteração, a tela será fechada!!!"));
    close();
}

} // namespace partners
