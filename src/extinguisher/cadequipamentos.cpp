/*
 * The screen where a client's fire extinguishers are listed and registered. On the "Operação" tab
 * the client chooser picks a client, and qrEquip lists that client's extinguishers. On the
 * "Cadastro" tab one record of tbEquip is edited; tbEquip follows qrEquip's current row on the
 * three-part key (client, building, order number), and the seal history tbMovSelo follows tbEquip
 * and opens whenever tbEquip opens. m_mode drives the flow: Incluir leads to ChoosingKey, where
 * btOkChave confirms that the key is free and moves to EditingNew; Alterar leads to
 * EditingExisting; Gravar and Cancelar return to Browsing. Seal changes made during an edit
 * collect in m_sealChanges and are written only with the save, while labels are printed by scope
 * or found by scanning.
 */
#include "extinguisher/cadequipamentos.h"

#include "extinguisher/labelcodes.h"
#include "extinguisher/movselos.h"
#include "extinguisher/sealcheck.h"
#include "printing/etiquetas.h"
#include "shell/session.h"
#include "store/prompt.h"
#include "store/saveroutines.h"
#include "ui/named.h"
#include "ui/pages.h"
#include "ui/browseeditbuttons.h"
#include "ui/clientchooser.h"
#include "ui/datasetgrid.h"
#include "ui/dateedit.h"
#include "ui/enterastab.h"
#include "ui/formlayout.h"
#include "ui/fieldbinder.h"
#include "ui/listsearch.h"
#include "ui/lookupcombo.h"
#include "ui/radiogroup.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

#include <utility>

namespace extinguisher {

using ui::button;
using ui::named;

// Maps a valid date to day 1 of the same month and year, so a date on the 17th becomes the 1st; an
// invalid or null date stays invalid.
QDate firstOfMonth(const QDate &date)
{
    return date.isValid() ? QDate(date.year(), date.month(), 1) : QDate();
}

// The words ComboBox1 offers for the Observação field, in this order; the first two also take the
// extinguisher out of service (see conditionClearsService).
QStringList conditionWords()
{
    return {QStringLiteral("ADQUIRIR"), QStringLiteral("REPROVADO"), QStringLiteral("BOM"),
            QStringLiteral("OBSTRUIDO")};
}

// Exact, case-sensitive match on the two out-of-service words; for them ComboBox1Change files the
// stored seal in the history and clears the dates and the seal.
bool conditionClearsService(const QString &word)
{
    return word == QLatin1String("ADQUIRIR") || word == QLatin1String("REPROVADO");
}

// Shows a stored order number without padding: " 00012 " reads as the whole number 12 and is shown
// as "12"; text that isn't a whole number, such as "A1", comes back exactly as stored.
QString orderNumberShown(const QString &stored)
{
    bool isNumber = false;
    const qlonglong number = stored.trimmed().toLongLong(&isNumber);
    return isNumber ? QString::number(number) : stored;
}

namespace {

// Field names used on both the list query and the table; the first three make up the
// extinguisher's key.
constexpr QLatin1String kCliFor("Cod_CliFor");
constexpr QLatin1String kPredio("Cod_Predio");
constexpr QLatin1String kOrdem("Num_Ordem");
constexpr QLatin1String kInmetro("Inmetro");
constexpr QLatin1String kDtCarga("Dt_Carga");
constexpr QLatin1String kDtReteste("Dt_Reteste");
constexpr QLatin1String kSituacao("Situacao");

// Turns the ListSearch order into an ORDER BY: 2 sorts by cylinder, 3 by Inmetro seal, and any
// other value, 1 included, by order number and then building; the key fields break ties.
QString equipmentOrderClause(int ordem)
{
    switch (ordem) {
    case 2:
        return QStringLiteral(" ORDER BY CILINDRO, COD_PREDIO, NUM_ORDEM");
    case 3:
        return QStringLiteral(" ORDER BY INMETRO, COD_PREDIO, NUM_ORDEM");
    default:
        return QStringLiteral(" ORDER BY NUM_ORDEM, COD_PREDIO");
    }
}

// The search row has no caption per field, so each box shows its caption as placeholder text.
QLineEdit *searchEdit(const char *name, const QString &placeholder, QWidget *parent)
{
    QLineEdit *edit = named(new QLineEdit(parent), name);
    edit->setPlaceholderText(placeholder);
    return edit;
}

} // namespace

TfoCadEquipamentos::TfoCadEquipamentos(QWidget *parent)
    : ui::Screen(QStringLiteral("foCadEquipamentos"), QStringLiteral("Cadastro de Equipamentos"),
                 parent)
{
    qrEquip.setObjectName(QStringLiteral("qrEquip"));
    tbEquip.setObjectName(QStringLiteral("tbEquip"));
    tbEquip.setTableName(QStringLiteral("EXEQUIP.DB"));
    // tbEquip moves to the record of qrEquip's current row on the three key fields.
    tbEquip.setMasterSource(&qrEquip, QStringLiteral("Cod_CliFor;Cod_Predio;Num_Ordem"));
    tbMovSelo.setObjectName(QStringLiteral("tbMovSelo"));
    tbMovSelo.setTableName(QStringLiteral("HistSelo.db"));
    // The history's client field is spelled "Cod_Clifor", hence its own list of detail fields.
    tbMovSelo.setMasterSource(&tbEquip, QStringLiteral("Cod_CliFor;Cod_Predio;Num_Ordem"),
                              QStringLiteral("Cod_Clifor;Cod_Predio;Num_Ordem"));
    tbMarca.setTableName(QStringLiteral("EXMARCA.db"));
    tbTipo.setTableName(QStringLiteral("EXTIPO.db"));
    tbModelo.setTableName(QStringLiteral("EXMODELO.db"));
    tbPredio.setTableName(QStringLiteral("EXPREDIO.db"));
    qrAux.setObjectName(QStringLiteral("qrAux"));
    // The history follows the extinguisher's table open and shut.
    connect(&tbEquip, &store::Dataset::afterOpen, this,
            [this] { prompt::succeeded(tbMovSelo.open()); });

    // Both build functions must run before setTabOrders and before the constructor's connects,
    // which use the widgets and m_binder they create.
    PageControl1 = named(new QTabWidget(this), "PageControl1");
    buildOperacao();
    buildCadastro();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1);
    setTabOrders();
    resize(980, 640);

    // Gets tbEquip and the list's buttons; the two null entries leave those slots without a
    // button.
    m_buttons = new ui::BrowseEditButtons(
        &tbEquip, {btIncluir, btAlterar, btExcluir, nullptr, nullptr, btFechar}, this);

    connect(btOK, &QPushButton::clicked, this, &TfoCadEquipamentos::btOKClick);
    connect(btIncluir, &QPushButton::clicked, this, &TfoCadEquipamentos::btIncluirClick);
    connect(btAlterar, &QPushButton::clicked, this, &TfoCadEquipamentos::btAlterarClick);
    connect(btExcluir, &QPushButton::clicked, this, &TfoCadEquipamentos::btExcluirClick);
    connect(btFechar, &QPushButton::clicked, this, &QWidget::close);
    connect(btOkChave, &QPushButton::clicked, this, &TfoCadEquipamentos::btOkChaveClick);
    connect(btGravar, &QPushButton::clicked, this, &TfoCadEquipamentos::btGravarClick);
    connect(btCancelar, &QPushButton::clicked, this, &TfoCadEquipamentos::btCancelarClick);
    connect(Button1, &QPushButton::clicked, this, &TfoCadEquipamentos::Button1Click);
    connect(ComboBox1, &QComboBox::activated, this, &TfoCadEquipamentos::ComboBox1Change);
    // m_binder exists only from buildCadastro on, so this connect must follow it.
    connect(m_binder, &ui::FieldBinder::editorLeft, this, &TfoCadEquipamentos::editorLeft);
    // Before the key is confirmed there is no record yet: closing then simply drops it.
    guardEditing({[this] {
                      return (m_mode == Mode::EditingNew || m_mode == Mode::EditingExisting) &&
                             m_binder->hasUnsavedChanges();
                  },
                  [this] {
                      btGravarClick();
                      return m_mode == Mode::Browsing;
                  },
                  [this] { btCancelarClick(); }});
    // The screen always starts on the list page.
    setMode(Mode::Browsing);
}

TfoCadEquipamentos::~TfoCadEquipamentos()
{
    // The controls go before the data sets they show.
    delete PageControl1;
    // A null pointer (no dialog open) makes this delete do nothing.
    delete foMovSelos.data();
}

// The client chooser supplies the client grid and its search edits, and btOK joins its search row;
// below it sit qrEquip's grid, its search fields and the list buttons.
void TfoCadEquipamentos::buildOperacao()
{
    TabSheet1 = named(new QWidget, "TabSheet1");

    Clientes = named(new ui::ClientChooser(TabSheet1), "Clientes");
    DBGrid1 = Clientes->grid();
    edCodCli = Clientes->edCodCli();
    edNomCli = Clientes->edNomCli();
    edFantasia = Clientes->edFantasia();
    btOK = button("btOK", QStringLiteral("OK"), TabSheet1);
    Clientes->searchRow()->addWidget(btOK);

    auto *equipments = new QWidget(TabSheet1);
    auto *title = new QLabel(QStringLiteral("Equipamentos"), equipments);
    DBGrid2 = named(new ui::DatasetGrid(equipments), "DBGrid2");
    DBGrid2->setColumns({
        {kOrdem, QStringLiteral("Nº Ordem"), 70},
        {QStringLiteral("Cilindro"), QStringLiteral("Cilindro"), 90},
        {kInmetro, QStringLiteral("Selo Inmetro"), 110},
        {QStringLiteral("Cod_Marca"), QStringLiteral("Marca"), 60},
        {QStringLiteral("Cod_Tipo"), QStringLiteral("Tipo"), 70},
        {QStringLiteral("Cod_Modelo"), QStringLiteral("Modelo"), 60},
        {kDtCarga, QStringLiteral("Data Carga"), 90},
        {kDtReteste, QStringLiteral("Vct.Reteste"), 90},
        {QStringLiteral("Localizacao"), QStringLiteral("Localização"), 180},
        {QStringLiteral("Observacao"), QStringLiteral("Observação"), 160},
    });
    DBGrid2->setDataset(&qrEquip);
    DBGrid2->horizontalHeader()->setStretchLastSection(true);
    // Several extinguishers may be picked for their labels.
    DBGrid2->setSelectionMode(QAbstractItemView::ExtendedSelection);
    title->setBuddy(DBGrid2);
    edSeq = searchEdit("edSeq", QStringLiteral("Nº Ordem"), equipments);
    edCil = searchEdit("edCil", QStringLiteral("Cilindro"), equipments);
    edInm = searchEdit("edInm", QStringLiteral("Selo Inmetro"), equipments);
    btIncluir = button("btIncluir", QStringLiteral("Incluir"), equipments);
    btAlterar = button("btAlterar", QStringLiteral("Alterar"), equipments);
    btExcluir = button("btExcluir", QStringLiteral("Excluir"), equipments);
    btFechar = button("btFechar", QStringLiteral("Fechar"), equipments);
    // Creates edEtiqueta and btEtiquetas, so it must run before the search row and the tab order
    // use them.
    buildLabels(equipments);

    // Called when the search changes the order: the order is kept for the next listing and, if a
    // list is open, it is reopened sorted that way.
    m_equipSearch = new ui::ListSearch(
        &qrEquip,
        [this](int ordem) {
            m_ordemEquip = ordem;
            // Before a client is confirmed there is no list to reorder yet.
            if (qrEquip.isOpen())
                AbreEquipamentos(ordem);
        },
        this);
    using Match = ui::ListSearch::Match;
    m_equipSearch->addField(edSeq, kOrdem, Match::PrefixIgnoringCase);
    m_equipSearch->addField(edCil, QStringLiteral("Cilindro"), Match::PrefixIgnoringCase);
    // Seal codes match with case respected; order and cylinder ignore case.
    m_equipSearch->addField(edInm, kInmetro, Match::PrefixRespectingCase);

    auto *searchRow = new QHBoxLayout;
    searchRow->addWidget(new QLabel(QStringLiteral("Pesquisar:"), equipments));
    searchRow->addWidget(edSeq, 1);
    searchRow->addWidget(edCil, 1);
    searchRow->addWidget(edInm, 1);
    searchRow->addWidget(edEtiqueta, 1);
    searchRow->addStretch(1);
    for (QPushButton *b : {btIncluir, btAlterar, btExcluir, btEtiquetas, btFechar})
        searchRow->addWidget(b);
    auto *equipmentLayout = new QVBoxLayout(equipments);
    equipmentLayout->setContentsMargins(0, 0, 0, 0);
    equipmentLayout->addWidget(title);
    equipmentLayout->addWidget(DBGrid2, 1);
    equipmentLayout->addLayout(searchRow);

    // The client list stays on top and the extinguisher list below; neither pane can be collapsed
    // to nothing.
    auto *splitter = new QSplitter(Qt::Vertical, TabSheet1);
    splitter->setChildrenCollapsible(false);
    splitter->addWidget(Clientes);
    splitter->addWidget(equipments);
    auto *layout = new QVBoxLayout(TabSheet1);
    layout->addWidget(splitter);
    PageControl1->addTab(TabSheet1, QStringLiteral("Operação"));
}

void TfoCadEquipamentos::buildCadastro()
{
    TabSheet2 = named(new QWidget, "TabSheet2");
    // m_binder ties the Cadastro editors to tbEquip's current record; constructor connects and the
    // lambdas below rely on it.
    m_binder = new ui::FieldBinder(&tbEquip, this);

    // Key panel.
    Panel1 = named(new QGroupBox(QStringLiteral("Identificação"), TabSheet2), "Panel1");
    DBEdit7 = named(new QLineEdit(Panel1), "DBEdit7");
    DBEdit7->setEnabled(false);
    // The client's name comes from the chooser's query through a binder of its own, and the edit
    // is disabled, so it only shows the name.
    m_clientBinder = new ui::FieldBinder(Clientes->qrCli(), this);
    m_clientBinder->bind(DBEdit7, QStringLiteral("NOME"));
    // The building choice lists tbPredio's descriptions and stores the chosen Cod_Predio in the
    // record.
    dbPredio = named(new ui::LookupCombo(Panel1), "dbPredio");
    dbPredio->setLookup(&tbPredio, kPredio, QStringLiteral("Descricao"));
    m_binder->bind(dbPredio, kPredio);
    edOrdem = named(new QLineEdit(Panel1), "edOrdem");
    // The validator also accepts empty text; btOkChave refuses an empty order number.
    edOrdem->setMaxLength(5);
    // Order numbers are whole numbers: the registry reads them back as such.
    const QRegularExpression digits(QStringLiteral("[0-9]{0,5}"));
    edOrdem->setValidator(new QRegularExpressionValidator(digits, edOrdem));
    edOrdem->setMaximumWidth(90);
    btOkChave = button("btOkChave", QStringLiteral("OK"), Panel1);
    auto *keyLayout = new QGridLayout(Panel1);
    ui::addField(keyLayout, 0, 0, QStringLiteral("Cliente"), DBEdit7, 4);
    ui::addField(keyLayout, 1, 0, QStringLiteral("Prédio"), dbPredio);
    ui::addField(keyLayout, 1, 2, QStringLiteral("Nº Ordem"), edOrdem);
    keyLayout->addWidget(btOkChave, 1, 4);
    keyLayout->setColumnStretch(1, 1);

    // Detail panel.
    Panel2 = named(new QGroupBox(QStringLiteral("Equipamento"), TabSheet2), "Panel2");
    // A choice of a list's descriptions that stores the list's code in the field of that name.
    auto lookup = [&](const char *name, store::Table &list, const QString &code) {
        ui::LookupCombo *combo = named(new ui::LookupCombo(Panel2), name);
        combo->setLookup(&list, code, QStringLiteral("Descricao"));
        m_binder->bind(combo, code);
        return combo;
    };
    auto dateEdit = [&](const char *name, const QString &field) {
        ui::DateEdit *edit = named(new ui::DateEdit(Panel2), name);
        m_binder->bind(edit, field);
        return edit;
    };
    auto lineEdit = [&](const char *name, const QString &field) {
        QLineEdit *edit = named(new QLineEdit(Panel2), name);
        m_binder->bind(edit, field);
        return edit;
    };
    DBLookupComboBox1 = lookup("DBLookupComboBox1", tbMarca, QStringLiteral("Cod_Marca"));
    DBLookupComboBox3 = lookup("DBLookupComboBox3", tbTipo, QStringLiteral("Cod_Tipo"));
    DBLookupComboBox2 = lookup("DBLookupComboBox2", tbModelo, QStringLiteral("Cod_Modelo"));
    DBEdit3 = dateEdit("DBEdit3", kDtCarga);
    DBEdit4 = dateEdit("DBEdit4", kDtReteste);
    DbeDataVctCarga = dateEdit("DbeDataVctCarga", QStringLiteral("DtVctCarga"));
    DBEdit1 = lineEdit("DBEdit1", QStringLiteral("Cilindro"));
    DBEdit12 = dateEdit("DBEdit12", QStringLiteral("Dt_Inspecao"));
    DBEdit5 = lineEdit("DBEdit5", kInmetro);
    Button1 = button("Button1", QStringLiteral("Alterar"), Panel2);
    Button1->setToolTip(QStringLiteral("Trocar o selo do equipamento"));
    DBEdit2 = lineEdit("DBEdit2", QStringLiteral("Localizacao"));
    DBEdit6 = lineEdit("DBEdit6", QStringLiteral("Observacao"));
    // ComboBox1 is not bound to a field: ComboBox1Change writes the chosen word into Observacao.
    ComboBox1 = named(new QComboBox(Panel2), "ComboBox1");
    ComboBox1->addItems(conditionWords());
    // Starting with no word selected means that choosing any word fires activated and is applied.
    ComboBox1->setCurrentIndex(-1);
    lbSituacao = new QLabel(QStringLiteral("Situação"), Panel2);
    DBRadioGroup1 = named(new ui::RadioGroup(lbSituacao->text(), Panel2), "DBRadioGroup1");
    DBRadioGroup1->setItems({QStringLiteral("Reprovado"), QStringLiteral("Adquirir")});
    // The radio group is bound to Situacao with "2" for Reprovado and "3" for Adquirir, and stays
    // bound while hidden; editorLeft writes "1", which matches neither.
    m_binder->bind(DBRadioGroup1, kSituacao, {QStringLiteral("2"), QStringLiteral("3")});
    lbSituacao->hide();
    DBRadioGroup1->hide();
    DBEdit8 = lineEdit("DBEdit8", QStringLiteral("Num_Lote"));
    DBEdit9 = lineEdit("DBEdit9", QStringLiteral("Num_OS"));
    DBEdit10 = dateEdit("DBEdit10", QStringLiteral("Data_OS"));

    auto *detail = new QGridLayout(Panel2);
    // Places a captioned field in the detail grid; span widens it over further columns.
    auto place = [&](const QString &caption, QWidget *field, int row, int column, int span = 1) {
        // Dates keep their masked width; text fields take the room there is.
        const Qt::Alignment alignment =
            qobject_cast<ui::DateEdit *>(field) ? Qt::AlignLeft : Qt::Alignment();
        ui::addField(detail, row, column, caption, field, span, alignment);
    };
    // Puts a field and its extra control in one cell, the field taking the spare width.
    auto withButton = [&](QWidget *field, QWidget *extra) {
        auto *box = new QWidget(Panel2);
        auto *row = new QHBoxLayout(box);
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(field, 1);
        row->addWidget(extra);
        return box;
    };
    // Read left to right, top to bottom, in the order the Tab key follows.
    place(QStringLiteral("Marca"), DBLookupComboBox1, 0, 0);
    place(QStringLiteral("Tipo"), DBLookupComboBox3, 0, 2);
    place(QStringLiteral("Modelo"), DBLookupComboBox2, 1, 0);
    place(QStringLiteral("Data Carga"), DBEdit3, 2, 0);
    place(QStringLiteral("Vcto. Reteste"), DBEdit4, 2, 2);
    place(QStringLiteral("Vcto. Carga"), DbeDataVctCarga, 3, 0);
    place(QStringLiteral("Cilindro"), DBEdit1, 3, 2);
    place(QStringLiteral("Inspeção"), DBEdit12, 4, 0);
    place(QStringLiteral("Inmetro"), withButton(DBEdit5, Button1), 4, 2);
    place(QStringLiteral("Localização"), DBEdit2, 5, 0, 3);
    place(QStringLiteral("Observação"), withButton(DBEdit6, ComboBox1), 6, 0, 3);
    place(QStringLiteral("Lote"), DBEdit8, 7, 0);
    place(QStringLiteral("Num.OS"), DBEdit9, 7, 2);
    place(QStringLiteral("Data OS"), DBEdit10, 8, 0);
    detail->addWidget(lbSituacao, 9, 0);
    detail->addWidget(DBRadioGroup1, 9, 1);
    detail->setColumnStretch(1, 1);
    detail->setColumnStretch(3, 1);

    btGravar = button("btGravar", QStringLiteral("Gravar"), TabSheet2);
    btCancelar = button("btCancelar", QStringLiteral("Cancelar"), TabSheet2);
    QHBoxLayout *buttons = ui::buttonRow({}, {btGravar, btCancelar});

    auto *layout = new QVBoxLayout(TabSheet2);
    layout->addWidget(Panel1);
    layout->addWidget(Panel2);
    layout->addStretch(1);
    layout->addLayout(buttons);
    PageControl1->addTab(TabSheet2, QStringLiteral("Cadastro"));
}

// Links each widget to the next within one tab's list, starting from the second, so Tab never
// jumps to the other page; widgets not listed keep their default order.
void TfoCadEquipamentos::setTabOrders()
{
    const QList<QWidget *> operacao = {DBGrid1,   edCodCli,  edNomCli,  edFantasia,  btOK,
                                       DBGrid2,   edSeq,     edCil,     edInm,       edEtiqueta,
                                       btIncluir, btAlterar, btExcluir, btEtiquetas, btFechar};
    const QList<QWidget *> cadastro = {
        DBEdit7,           dbPredio,          edOrdem,       btOkChave, DBLookupComboBox1,
        DBLookupComboBox3, DBLookupComboBox2, DBEdit3,       DBEdit4,   DbeDataVctCarga,
        DBEdit1,           DBEdit12,          DBEdit5,       Button1,   DBEdit2,
        DBEdit6,           ComboBox1,         DBRadioGroup1, DBEdit8,   DBEdit9,
        DBEdit10,          btGravar,          btCancelar};
    for (const QList<QWidget *> &chain : {operacao, cadastro}) {
        for (int i = 1; i < chain.size(); ++i)
            setTabOrder(chain.at(i - 1), chain.at(i));
    }
}

void TfoCadEquipamentos::FormShow()
{
    // Every showing starts sorted by order number, with the search reset to match.
    m_ordemEquip = 1;
    m_equipSearch->setOrder(1);
    // The current company's code is appended straight into the query text.
    Clientes->setCompanySelect(QStringLiteral("SELECT * FROM CLIFOR WHERE FILIAL = ") +
                               shell::session().FilialAtualTexto);
    // Every company's clients at first; the first search field entered narrows the list
    // to the current company's.
    Clientes->openText({QStringLiteral("SELECT Cod_Clifor, Nome, Fantasia, Estado, Telefone1"),
                        QStringLiteral("FROM CLIFOR"),
                        QStringLiteral("ORDER BY NOME, COD_CLIFOR, FILIAL")},
                       ui::ClientChooser::ByName);
    // The history index must be set before tbEquip opens, because tbEquip's afterOpen opens
    // tbMovSelo at once.
    prompt::succeeded(tbMovSelo.setIndexName(QStringLiteral("Equipamento")));
    for (store::Table *table : {&tbEquip, &tbPredio, &tbMarca, &tbTipo, &tbModelo})
        prompt::succeeded(table->open());
    // Reopening the screen always returns to the list page, whatever mode it was closed in.
    setMode(Mode::Browsing);
    DBGrid1->setFocus();
}

void TfoCadEquipamentos::FormClose()
{
    // A pending edit is cancelled so that closing never saves it.
    if (tbEquip.isEditing())
        tbEquip.cancel();
    // Detail sets close before their masters: the history, then the record table, then the list.
    tbMovSelo.close();
    tbEquip.close();
    qrEquip.close();
    Clientes->closeClients();
    // The list mixes tables and a query, so the initializer_list is given the common base pointer
    // type explicitly.
    for (store::Dataset *dataset :
         std::initializer_list<store::Dataset *>{&tbPredio, &tbMarca, &tbTipo, &tbModelo, &qrAux})
        dataset->close();
}

// True only when the client query is open, stands on a row and that row has a client code.
bool TfoCadEquipamentos::clientSelected() const
{
    store::Query *clients = Clientes->qrCli();
    return clients->isOpen() && clients->currentRow() >= 0 &&
           !clients->field(QStringLiteral("Cod_Clifor")).isNull();
}

// Keeps the order and the search in step, and lists the chooser's current client; with no client
// chosen the list is emptied and m_listedClient becomes 0, which labels and scans read as no list.
void TfoCadEquipamentos::AbreEquipamentos(int ordem)
{
    m_ordemEquip = ordem;
    m_equipSearch->setOrder(ordem);
    if (!clientSelected()) {
        qrEquip.close();
        qrEquip.clearSql();
        m_listedClient = 0;
        return;
    }
    // The client code is written into the SQL as a number; it comes from the chooser's query as an
    // integer.
    const qint64 client = Clientes->qrCli()->field(QStringLiteral("Cod_Clifor")).asInteger();
    m_listedClient = client;
    // Back on the extinguisher under the cursor when it is still this client's.
    const QStringList lines = {QStringLiteral("SELECT * FROM EXEQUIP WHERE COD_CLIFOR = ") +
                                   QString::number(client),
                               equipmentOrderClause(ordem)};
    // A failed reopen is only reported; the screen stays in the mode it was in.
    if (const store::Result opened =
            qrEquip.reopen(lines, QStringLiteral("Cod_CliFor;Cod_Predio;Num_Ordem"));
        !opened)
        prompt::error(opened.message());
}

// Browsing shows only the list page; every other mode shows only the Cadastro page.
void TfoCadEquipamentos::setMode(Mode mode)
{
    m_mode = mode;
    if (mode == Mode::Browsing) {
        ui::showOnlyPage(PageControl1, TabSheet1);
        return;
    }
    ui::showOnlyPage(PageControl1, TabSheet2);
    // While choosing the key, only the key panel and Cancelar work; once editing, the key is
    // locked and the details open.
    const bool choosingKey = mode == Mode::ChoosingKey;
    Panel1->setEnabled(choosingKey);
    Panel2->setEnabled(!choosingKey);
    btGravar->setEnabled(!choosingKey);
    btCancelar->setEnabled(true);
    // A seal already stored is replaced only through the seal-change dialog.
    const bool existing = mode == Mode::EditingExisting;
    DBEdit5->setEnabled(!existing);
    Button1->setVisible(existing);
}

// Lists the chosen client's extinguishers in the current order and moves to the list.
void TfoCadEquipamentos::btOKClick()
{
    AbreEquipamentos(m_ordemEquip);
    DBGrid2->setFocus();
}

void TfoCadEquipamentos::btIncluirClick()
{
    // Each button handler checks the mode, so a stray click or shortcut in the wrong state does
    // nothing.
    if (m_mode != Mode::Browsing)
        return;
    // The new row starts with the key of the extinguisher selected in the list.
    if (const store::Result started = tbEquip.insert(); !started) {
        prompt::error(started.message());
        return;
    }
    // Leftover seal changes from an earlier, cancelled edit must not be saved with this record.
    m_sealChanges.clear();
    setMode(Mode::ChoosingKey);
    edOrdem->clear();
    dbPredio->setFocus();
    // No word is shown, so the first word picked in this edit is applied.
    ComboBox1->setCurrentIndex(-1);
}

void TfoCadEquipamentos::btOkChaveClick()
{
    // Checks client, building and order number in turn, each refusal keeping the mode, then asks
    // qrAux whether that key is already stored; only a free key is written into the new row.
    if (m_mode != Mode::ChoosingKey)
        return;
    if (!clientSelected()) {
        prompt::information(QStringLiteral("Informe o cliente!"));
        return;
    }
    // The check and the row take the same building: the one the choice shows.
    if (dbPredio->currentIndex() < 0 || dbPredio->keyValue().isNull()) {
        prompt::information(QStringLiteral("Informe o prédio!"));
        dbPredio->setFocus();
        return;
    }
    if (edOrdem->text().trimmed().isEmpty()) {
        prompt::information(QStringLiteral("Informe o número de ordem!"));
        edOrdem->setFocus();
        return;
    }
    const qint64 client = Clientes->qrCli()->field(QStringLiteral("Cod_Clifor")).asInteger();
    const QVariant building = dbPredio->keyValue();
    const QString ordem = edOrdem->text();

    // qrAux is closed and emptied first, so no earlier text or parameters remain in it.
    qrAux.close();
    qrAux.clearSql();
    qrAux.addSql(QStringLiteral("SELECT * FROM EXEQUIP WHERE COD_CLIFOR = :P-CLIFOR"
                                " AND COD_PREDIO = :P-PREDIO AND NUM_ORDEM = :P-ORDEM"));
    qrAux.setParam(QStringLiteral("P-CLIFOR"), client);
    qrAux.setParam(QStringLiteral("P-PREDIO"), building);
    qrAux.setParam(QStringLiteral("P-ORDEM"), ordem);
    if (const store::Result opened = qrAux.open(); !opened) {
        prompt::error(opened.message());
        return;
    }
    // Any row with the same client, building and order means the key is taken.
    const bool taken = !qrAux.isEmpty();
    qrAux.close();
    if (taken) {
        prompt::information(QStringLiteral("Registro já existente!"));
        edOrdem->setFocus();
        return;
    }
    const QList<std::pair<QString, QVariant>> key = {
        {kCliFor, client}, {kPredio, building}, {kOrdem, ordem}};
    // The key fields are set one by one; on the first failure the screen stays in ChoosingKey.
    for (const auto &[field, value] : key) {
        if (const store::Result set = tbEquip.field(field).setValue(value); !set) {
            prompt::error(set.message());
            return;
        }
    }
    setMode(Mode::EditingNew);
    DBLookupComboBox1->setFocus();
}

void TfoCadEquipamentos::btAlterarClick()
{
    if (m_mode != Mode::Browsing || !tbEquip.isOpen() || tbEquip.currentRow() < 0)
        return;
    // EditaRegistro returning false leaves the screen browsing with nothing changed.
    if (!EditaRegistro(tbEquip))
        return;
    m_sealChanges.clear();
    setMode(Mode::EditingExisting);
    // The disabled order box shows the stored number without padding, so "007" shows as "7".
    edOrdem->setText(orderNumberShown(tbEquip.field(kOrdem).asString()));
    DBLookupComboBox1->setFocus();
    ComboBox1->setCurrentIndex(-1);
}

void TfoCadEquipamentos::btExcluirClick()
{
    // Deletion needs an open table standing on a record.
    if (m_mode != Mode::Browsing || !tbEquip.isOpen() || tbEquip.currentRow() < 0)
        return;
    if (prompt::yesNo(QStringLiteral("Confirma eliminação deste registro ?"))) {
        // The key is read before deleteRecord, because after deletion the current row is another
        // record.
        const QVariantList key = {tbEquip.field(kCliFor).value(), tbEquip.field(kPredio).value(),
                                  tbEquip.field(kOrdem).value()};
        // The history goes only after the record itself is gone; a failure there is reported and
        // the record stays deleted.
        if (const store::Result removed = tbEquip.deleteRecord(); !removed)
            prompt::error(removed.message());
        else
            deleteSealHistory(key);
    }
    // The list is reopened whether or not the deletion was confirmed.
    AbreEquipamentos(m_ordemEquip);
    DBGrid2->setFocus();
}

// A later extinguisher given the same key must not show this one's seals as its own.
bool TfoCadEquipamentos::deleteSealHistory(const QVariantList &key)
{
    store::Query remove;
    remove.addSql(QStringLiteral("DELETE FROM HistSelo"));
    remove.addSql(QStringLiteral(" WHERE Cod_Clifor = :P-CLIFOR AND Cod_Predio = :P-PREDIO"
                                 " AND Num_Ordem = :P-ORDEM"));
    // key.value returns an empty QVariant for a missing position rather than failing.
    remove.setParam(QStringLiteral("P-CLIFOR"), key.value(0));
    remove.setParam(QStringLiteral("P-PREDIO"), key.value(1));
    remove.setParam(QStringLiteral("P-ORDEM"), key.value(2));
    if (const store::Result done = remove.execSql(); !done) {
        prompt::error(done.message());
        return false;
    }
    return true;
}

// One seal, one record: neither another extinguisher nor a loose material may carry it.
bool TfoCadEquipamentos::sealIsFree()
{
    // The check is told which extinguisher is asking, by its key.
    SealOwner owner;
    owner.extinguisher = {tbEquip.field(kCliFor).value(), tbEquip.field(kPredio).value(),
                          tbEquip.field(kOrdem).value()};
    if (extinguisher::sealIsFree(tbEquip.field(kInmetro).asString(), owner))
        return true;
    // The seal box is enabled only for new records, so focus goes there only when the seal can be
    // edited.
    if (DBEdit5->isEnabled())
        DBEdit5->setFocus();
    return false;
}

void TfoCadEquipamentos::btGravarClick()
{
    // Order of checks: the binder commits the editors' values into tbEquip first, so the seal
    // check and the dates below see what was typed.
    if (m_mode != Mode::EditingNew && m_mode != Mode::EditingExisting)
        return;
    if (!m_binder->commit())
        return;
    if (!sealIsFree())
        return;
    // Both dates are kept as the first of their month; the charge date normally moved
    // already as its field was left.
    for (const QLatin1String name : {kDtReteste, kDtCarga}) {
        store::Field date = tbEquip.field(name);
        if (!date.isNull())
            prompt::succeeded(date.setAsDate(firstOfMonth(date.asDate())));
    }
    // The seals given up go into the history with the save, or not at all.
    if (!GravaRegistro(tbEquip, [this] { return m_sealChanges.write(tbMovSelo); })) {
        prompt::succeeded(tbMovSelo.refresh());
        return;
    }
    // Only a full save clears the pending changes and returns to Browsing, which is what the close
    // guard's save callback checks.
    m_sealChanges.clear();
    AbreEquipamentos(m_ordemEquip);
    setMode(Mode::Browsing);
    DBGrid2->setFocus();
}

void TfoCadEquipamentos::btCancelarClick()
{
    if (m_mode == Mode::Browsing)
        return;
    // Cancelling from ChoosingKey also drops the row that Incluir inserted.
    tbEquip.cancel();
    m_sealChanges.clear();
    setMode(Mode::Browsing);
    DBGrid2->setFocus();
}

void TfoCadEquipamentos::editorLeft(QWidget *editor)
{
    // Only the charge and retest date editors matter here; once either is filled, Situacao is set
    // to "1".
    if (editor != DBEdit3 && editor != DBEdit4)
        return;
    store::Field date = tbEquip.field(editor == DBEdit3 ? kDtCarga : kDtReteste);
    if (date.isNull())
        return;
    prompt::succeeded(tbEquip.field(kSituacao).setAsString(QStringLiteral("1")));
    // The retest date moves to the first of its month on save.
    if (editor == DBEdit3)
        prompt::succeeded(date.setAsDate(firstOfMonth(date.asDate())));
}

void TfoCadEquipamentos::ComboBox1Change(int index)
{
    // The index comes from the activated signal; outside an edit, or with no valid word, nothing
    // is written.
    if (!tbEquip.isEditing() || index < 0 || index >= ComboBox1->count())
        return;
    const QString word = ComboBox1->itemText(index);
    prompt::succeeded(tbEquip.field(QStringLiteral("Observacao")).setAsString(word));
    if (!conditionClearsService(word))
        return;
    // Only a seal the extinguisher carried when the edit began leaves a history behind; one
    // typed or given in this edit never was on it.
    const QString seal = tbEquip.field(kInmetro).asString();
    // The seal as stored in the table's current row, set against the edited field value; a new
    // record has none stored.
    const QString stored =
        m_mode == Mode::EditingExisting
            ? tbEquip.valueAt(tbEquip.currentRow(), tbEquip.fieldIndex(kInmetro)).toString()
            : QString();
    // A seal already filed in this edit, for example by the seal-change dialog, is not filed
    // twice.
    if (!seal.isEmpty() && seal == stored && !m_sealChanges.contains(seal))
        m_sealChanges.file(seal, QDate::currentDate());
    // The two charge dates, the retest date and the seal are cleared, since the extinguisher
    // leaves service.
    const QStringList cleared = {kDtCarga, QStringLiteral("DtVctCarga"), kDtReteste, kInmetro};
    for (const QString &name : cleared)
        prompt::succeeded(tbEquip.field(name).clear());
}

void TfoCadEquipamentos::Button1Click()
{
    // The dialog gets the record, its history and the pending seal changes, so whatever it changes
    // is saved only with Gravar.
    if (m_mode != Mode::EditingExisting)
        return;
    if (!foMovSelos)
        foMovSelos = new TfoMovSelos(&tbEquip, &tbMovSelo, &m_sealChanges, this);
    prompt::showModal(foMovSelos);
    // Released when closed; the extinguisher stays in editing.
    delete foMovSelos.data();
}

void TfoCadEquipamentos::buildLabels(QWidget *parent)
{
    // Reading a label finds its extinguisher without a search by hand; see edEtiquetaEnter.
    edEtiqueta = searchEdit("edEtiqueta", QStringLiteral("Etiqueta (QR)"), parent);
    edEtiqueta->setToolTip(QStringLiteral("Leia a etiqueta do extintor com o leitor, ou digite "
                                          "o código e tecle Enter"));
    // The scanner ends the code with Enter: the field acts on it instead of moving on.
    ui::keepEnterKey(edEtiqueta);
    connect(edEtiqueta, &QLineEdit::returnPressed, this, &TfoCadEquipamentos::edEtiquetaEnter);
    btEtiquetas = button("btEtiquetas", QStringLiteral("Etiquetas"), parent);
    connect(btEtiquetas, &QPushButton::clicked, this, &TfoCadEquipamentos::btEtiquetasClick);
}

void TfoCadEquipamentos::btEtiquetasClick()
{
    if (m_mode != Mode::Browsing)
        return;
    // Labels need a listed client with at least one extinguisher.
    if (!qrEquip.isOpen() || qrEquip.isEmpty()) {
        prompt::information(QStringLiteral("Escolha o cliente e tecle OK para listar os seus "
                                           "extintores!"));
        return;
    }
    QMenu menu(this);
    // Counts the rows picked in the grid, shown in the third choice's caption.
    const int selected = int(DBGrid2->selectionModel()->selectedRows().size());
    menu.addAction(QStringLiteral("Todos os extintores do cliente"), this,
                   [this] { EtiquetasClick(LabelScope::Client); });
    // The building is named by its tbPredio description when found, else by its code, taken from
    // the list's current row.
    menu.addAction(QStringLiteral("Extintores do prédio %1")
                       .arg(tbPredio.locate(kPredio, qrEquip.field(kPredio).value())
                                ? tbPredio.field(QStringLiteral("Descricao")).asString()
                                : qrEquip.field(kPredio).asString()),
                   this, [this] { EtiquetasClick(LabelScope::Building); });
    menu.addAction(QStringLiteral("Extintores selecionados (%1)").arg(selected), this,
                   [this] { EtiquetasClick(LabelScope::Selected); });
    // The menu opens just below the button.
    menu.exec(btEtiquetas->mapToGlobal(QPoint(0, btEtiquetas->height())));
}

store::Result TfoCadEquipamentos::labelsFor(LabelScope scope, QList<printing::LabelRecord> &labels)
{
    // Labels use the client whose list is open, not the chooser's current row, which may have
    // moved since the listing.
    const qint64 client = m_listedClient;
    switch (scope) {
    case LabelScope::Client:
        return clientLabels(client, -1, labels);
    case LabelScope::Building:
        // The building is the one of the list's current row; -1 asks for every building of the
        // client.
        return clientLabels(client, int(qrEquip.field(kPredio).asInteger()), labels);
    case LabelScope::Selected:
        break;
    }
    QList<ExtinguisherKey> keys;
    QList<int> rows;
    for (const QModelIndex &index : DBGrid2->selectionModel()->selectedRows())
        rows.append(index.row());
    // Without a selection of its own the grid stands on one row: that one.
    if (rows.isEmpty() && qrEquip.currentRow() >= 0)
        rows.append(qrEquip.currentRow());
    for (const int row : rows) {
        // Each selected row's key is read by row number, so the list's cursor stays where it is.
        keys.append({qrEquip.valueAt(row, qrEquip.fieldIndex(kCliFor)).toLongLong(),
                     qrEquip.valueAt(row, qrEquip.fieldIndex(kPredio)).toInt(),
                     qrEquip.valueAt(row, qrEquip.fieldIndex(kOrdem)).toString()});
    }
    return extinguisherLabels(keys, labels);
}

void TfoCadEquipamentos::EtiquetasClick(LabelScope scope)
{
    // The menu action may run after the list has changed, so the conditions are checked again.
    if (m_mode != Mode::Browsing || !qrEquip.isOpen() || qrEquip.isEmpty())
        return;
    QList<printing::LabelRecord> labels;
    if (const store::Result read = labelsFor(scope, labels); !read) {
        prompt::error(read.message());
        return;
    }
    // Printing happens only when every label was read.
    printing::imprimeEtiquetas(labels, this);
}

void TfoCadEquipamentos::edEtiquetaEnter()
{
    if (m_mode != Mode::Browsing || edEtiqueta->text().trimmed().isEmpty())
        return;
    // With a client's list open, a label of another client is refused; otherwise the label
    // chooses the client.
    const qint64 chosen = qrEquip.isOpen() ? m_listedClient : 0;
    // The scan reports found, not found, or a failure; only a failure is shown as an error.
    const ScanResult scan = findScannedExtinguisher(edEtiqueta->text(), chosen);
    if (!scan.found()) {
        if (scan.status == ScanResult::Status::Failed)
            prompt::error(scan.message);
        else
            prompt::information(scan.message);
        // The next scan replaces what was read.
        edEtiqueta->setFocus();
        edEtiqueta->selectAll();
        return;
    }
    // With no list open, the label's client is found in the chooser and its extinguishers listed
    // before the extinguisher is located.
    if (chosen == 0) {
        if (!Clientes->qrCli()->locate(QStringLiteral("Cod_Clifor"), scan.key.client)) {
            prompt::information(
                QStringLiteral("O cliente %1 não está na lista de clientes.").arg(scan.key.client));
            edEtiqueta->setFocus();
            edEtiqueta->selectAll();
            return;
        }
        AbreEquipamentos(m_ordemEquip);
    }
    // The cursor moves to the scanned extinguisher by its full key; the box is emptied for the
    // next scan.
    qrEquip.locate(QStringLiteral("Cod_CliFor;Cod_Predio;Num_Ordem"),
                   {scan.key.client, scan.key.building, scan.key.order});
    edEtiqueta->clear();
    DBGrid2->setFocus();
}

} // namespace extinguisher
