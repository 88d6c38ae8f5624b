/*
 * Maintains the addresses of a branch's clients, stored in Endereco.DB. The "Clientes" page lists
 * the branch's CLIFOR rows in qrCli, with a code and a name search that rebuilds the query in the
 * chosen order. tbEnd is a detail of qrCli, so the "Endereços" page shows the addresses of the
 * client qrCli stands on. Including, altering and deleting each need their own permission. A new
 * address takes the client's highest code plus one, and that code is fetched again at save time.
 * Each save and each deletion writes a system log line built by textoLogEndereco. A context action
 * on the address grid copies a row to another company.
 */
#include "partners/registry/cadenderecos.h"

#include "services/copiaempresa.h"
#include "services/credito.h"
#include "services/municipio.h"
#include "shell/logsistema.h"
#include "shell/permissao.h"
#include "shell/session.h"
#include "store/prompt.h"
#include "store/saveroutines.h"
#include "ui/documentedit.h"
#include "ui/browseeditbuttons.h"
#include "ui/datasetgrid.h"
#include "ui/fieldbinder.h"
#include "ui/formlayout.h"
#include "ui/lettercase.h"
#include "ui/listsearch.h"
#include "ui/named.h"
#include "ui/pages.h"

#include <QAction>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QVBoxLayout>

namespace partners {

using ui::button;
using ui::named;
using ui::smallButton;

namespace {

constexpr QLatin1String kCodigo("Codigo");
constexpr QLatin1String kCodClifor("Cod_Clifor");
// This is the screen name written in every log entry made here.
const QString kJanela = QStringLiteral("foCadEnderecos");

} // namespace

// Joins the address's key fields and main fields after inicio. For example, inicio "Exclusão de
// Endereço do Cliente |" with Cod_Clifor 12 and Codigo 3 begins "Exclusão de Endereço do Cliente
// |12 Endereco de codigo 3 |Rua: …".
QString textoLogEndereco(const QString &inicio, store::Dataset &endereco)
{
    auto campo = [&](const char *nome) { return endereco.field(QLatin1String(nome)).asString(); };
    return inicio + campo("Cod_Clifor") + QStringLiteral(" Endereco de codigo ") + campo("Codigo") +
           QStringLiteral(" |Rua: ") + campo("Endereco") + QStringLiteral("|Num: ") +
           campo("Numero") + QStringLiteral("|Cidade: ") + campo("Cidade") +
           QStringLiteral("|Cod Munic.: ") + campo("CodMunicipio") + QStringLiteral("|UF: ") +
           campo("Estado") + QStringLiteral("|Cep: ") + campo("Cep");
}

TfoCadEnderecos::TfoCadEnderecos(int filial, QWidget *parent)
    : ui::Screen(QStringLiteral("foCadEnderecos"),
                 QStringLiteral("Norvak - Cadastro de Endereços:"), parent),
      m_filial(filial)
{
    // Opened over the registry, which waits for it.
    setWindowModality(Qt::ApplicationModal);
    qrCli.setObjectName(QStringLiteral("qrCli"));
    tbEnd.setObjectName(QStringLiteral("tbEnd"));
    tbEnd.setTableName(QStringLiteral("Endereco.DB"));
    // qrCli's FILIAL;COD_CLIFOR feed tbEnd's Filial;Cod_Clifor, so moving through the client list
    // changes the addresses on show.
    tbEnd.setMasterSource(&qrCli, QStringLiteral("FILIAL;COD_CLIFOR"),
                          QStringLiteral("Filial;Cod_Clifor"));
    qrAux.setObjectName(QStringLiteral("qrAux"));

    PageControl1 = named(new QTabWidget(this), "PageControl1");
    buildClientes();
    buildEnderecos();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1);
    resize(760, 560);

    m_buttons = new ui::BrowseEditButtons(
        &tbEnd, {BotaoIncluir, BotaoAlterar, BotaoExcluir, BotaoGravar, BotaoCancelar, nullptr},
        this);
    using B = ui::BrowseEditButtons;
    // BotaoVoltar and the address grid are registered with the browsing state, and the edit panel
    // with the editing state.
    m_buttons->add(BotaoVoltar, B::browsing());
    m_buttons->add(DBGrid2, B::browsing());
    m_buttons->add(PEditar, B::editing());

    connect(JvXPButton2, &QPushButton::clicked, this, &TfoCadEnderecos::JvXPButton2Click);
    connect(JvXPButton3, &QPushButton::clicked, this, &QWidget::close);
    connect(BotaoVoltar, &QPushButton::clicked, this, &TfoCadEnderecos::BotaoVoltarClick);
    connect(BotaoIncluir, &QPushButton::clicked, this, &TfoCadEnderecos::BotaoIncluirClick);
    connect(BotaoAlterar, &QPushButton::clicked, this, &TfoCadEnderecos::BotaoAlterarClick);
    connect(BotaoExcluir, &QPushButton::clicked, this, &TfoCadEnderecos::BotaoExcluirClick);
    connect(BotaoGravar, &QPushButton::clicked, this, &TfoCadEnderecos::BotaoGravarClick);
    connect(BotaoCancelar, &QPushButton::clicked, this, &TfoCadEnderecos::BotaoCancelarClick);
    connect(BotaoPesquisaMunicipio, &QPushButton::clicked, this,
            &TfoCadEnderecos::BotaoPesquisaMunicipioClick);
    connect(SpeedButton1, &QPushButton::clicked, this, &TfoCadEnderecos::SpeedButton1Click);
    // The save counts as done only when the row has left editing, because BotaoGravarClick keeps
    // it in editing whenever it stops early.
    guardEditing({[this] { return m_binder->hasUnsavedChanges(); },
                  [this] {
                      BotaoGravarClick();
                      return !tbEnd.isEditing();
                  },
                  [this] { BotaoCancelarClick(); }});

    // The branch's clients are loaded, with tbEnd opened after them, before the first page is
    // shown.
    AbreClientesEnd();
    ui::showOnlyPage(PageControl1, TabSheet1);
}

TfoCadEnderecos::~TfoCadEnderecos()
{
    // The controls and their helpers go before the data sets they watch.
    delete m_buttons;
    // Each helper is deleted before the widgets it watches.
    delete m_search;
    delete m_binder;
    delete PageControl1;
}

void TfoCadEnderecos::buildClientes()
{
    TabSheet1 = named(new QWidget, "TabSheet1");
    auto *box = new QGroupBox(QStringLiteral("Clientes"), TabSheet1);
    DBGrid1 = named(new ui::DatasetGrid(box), "DBGrid1");
    DBGrid1->setColumns({{QStringLiteral("COD_CLIFOR"), QStringLiteral("Código"), 70},
                         {QStringLiteral("NOME"), QStringLiteral("Nome"), 320}});
    DBGrid1->setDataset(&qrCli);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    DBGrid1->setEnterKey(ui::DatasetGrid::EnterKey::NextControl);

    Edit1 = named(new QLineEdit(box), "Edit1");
    // A code is a whole number: other text could never find a client.
    Edit1->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,9}")), Edit1));
    Edit2 = named(new QLineEdit(box), "Edit2");
    // The search passes the order it needs. The callback stores it and reloads the list with the
    // matching ORDER BY.
    m_search = new ui::ListSearch(
        &qrCli,
        [this](int ordem) {
            m_ordemEnd = ordem;
            AbreClientesEnd();
        },
        this);
    // The code field matches as a number. The name field matches as a prefix, ignoring case.
    m_search->addField(Edit1, QStringLiteral("COD_CLIFOR"), ui::ListSearch::Match::Number);
    m_search->addField(Edit2, QStringLiteral("NOME"), ui::ListSearch::Match::PrefixIgnoringCase);
    // The list opens in no search order: entering either field rebuilds it.
    m_search->setStale(true);

    JvXPButton2 = button("JvXPButton2", QStringLiteral("Ver Endereços"), TabSheet1);
    JvXPButton3 = button("JvXPButton3", QStringLiteral("Fechar"), TabSheet1);

    auto *search = new QGridLayout;
    ui::addField(search, 0, 0, QStringLiteral("Código"), Edit1);
    ui::addField(search, 0, 2, QStringLiteral("Nome"), Edit2);
    search->setColumnStretch(3, 1);
    auto *group = new QVBoxLayout(box);
    group->addWidget(DBGrid1, 1);
    group->addLayout(search);
    auto *layout = new QVBoxLayout(TabSheet1);
    layout->addWidget(box, 1);
    layout->addLayout(ui::buttonRow({JvXPButton2}, {JvXPButton3}));
    PageControl1->addTab(TabSheet1, QStringLiteral("Clientes"));
}

void TfoCadEnderecos::buildEnderecos()
{
    TabSheet2 = named(new QWidget, "TabSheet2");
    // Whose addresses these are: the client list is out of sight on this page.
    LblCliente = named(new QLabel(TabSheet2), "LblCliente");
    DBGrid2 = named(new ui::DatasetGrid(TabSheet2), "DBGrid2");
    DBGrid2->setColumns({{kCodigo, QStringLiteral("Código"), 60},
                         {QStringLiteral("Endereco"), QStringLiteral("Endereço"), 300},
                         {QStringLiteral("Cidade"), QStringLiteral("Cidade"), 160}});
    DBGrid2->setDataset(&tbEnd);
    DBGrid2->horizontalHeader()->setStretchLastSection(true);
    DBGrid2->setEnterKey(ui::DatasetGrid::EnterKey::NextControl);
    ClonarRegistroPOutraEmpresa1 =
        named(new QAction(QStringLiteral("Clonar Registro P/ Outra Empresa"), DBGrid2),
              "ClonarRegistroPOutraEmpresa1");
    connect(ClonarRegistroPOutraEmpresa1, &QAction::triggered, this,
            &TfoCadEnderecos::ClonarRegistroPOutraEmpresa1Click);
    DBGrid2->addAction(ClonarRegistroPOutraEmpresa1);
    // A right click on the address grid shows the clone action.
    DBGrid2->setContextMenuPolicy(Qt::ActionsContextMenu);

    PEditar = named(new QWidget(TabSheet2), "PEditar");
    // The binder must exist before the line lambda binds each editor to a tbEnd field.
    m_binder = new ui::FieldBinder(&tbEnd, this);
    const QFontMetrics metrics(font());
    auto line = [&](const char *name, const QString &field, int chars) {
        QLineEdit *edit = named(new QLineEdit(PEditar), name);
        // The width allows three spare characters plus 8 pixels. For example, a width of 7 with 2
        // characters gives 7 × 5 + 8 = 43 pixels.
        edit->setFixedWidth(metrics.averageCharWidth() * (chars + 3) + 8);
        m_binder->bind(edit, field);
        return edit;
    };
    DBEdit1 = line("DBEdit1", QStringLiteral("Endereco"), 40);
    DBEdit2 = line("DBEdit2", QStringLiteral("Numero"), 6);
    DBEdit3 = line("DBEdit3", QStringLiteral("Complemento"), 20);
    DBEdit4 = line("DBEdit4", QStringLiteral("Bairro"), 20);
    DBEdit5 = line("DBEdit5", QStringLiteral("Cep"), 8);
    ui::cleanAsTyped(DBEdit5, store::TypedCode::PostalCode); // "90020-004" keeps its digits
    DbeCidade = line("DbeCidade", QStringLiteral("Cidade"), 20);
    DbeUF = line("DbeUF", QStringLiteral("Estado"), 2);
    // A state abbreviation is always in capitals, as the other tables hold it.
    ui::typeInUpperCase(DbeUF);
    DBEdit8 = line("DBEdit8", QStringLiteral("Horario"), 25);
    DBEdit10 = line("DBEdit10", QStringLiteral("Obra"), 40);
    DBEdit9 = line("DBEdit9", QStringLiteral("Responsavel"), 30);
    DBEdit11 = line("DBEdit11", QStringLiteral("Fone1"), 15);
    DBEdit12 = line("DBEdit12", QStringLiteral("Fone2"), 15);
    DbeCodunicipioEndClifor = line("DbeCodunicipioEndClifor", QStringLiteral("CodMunicipio"), 7);
    SpeedButton1 = smallButton("SpeedButton1", QStringLiteral("!"), PEditar);
    SpeedButton1->setToolTip(QStringLiteral("Busca Código do Municipio"));
    BotaoPesquisaMunicipio = smallButton("BotaoPesquisaMunicipio", QStringLiteral("..."), PEditar);
    BotaoPesquisaMunicipio->setToolTip(QStringLiteral("Clique para pesquisar o codigo do "
                                                      "municipio"));
    // The code editor and its two buttons share a wrapper widget so that they fill one form cell.
    auto *municipio = new QHBoxLayout;
    municipio->setContentsMargins(0, 0, 0, 0);
    municipio->addWidget(DbeCodunicipioEndClifor);
    municipio->addWidget(SpeedButton1);
    municipio->addWidget(BotaoPesquisaMunicipio);
    municipio->addStretch(1);
    auto *municipioBox = new QWidget(PEditar);
    municipioBox->setLayout(municipio);

    auto *form = new QGridLayout(PEditar);
    auto place = [&](const QString &caption, QWidget *editor, int row, int column) {
        ui::addField(form, row, column, caption, editor, 1, Qt::AlignLeft);
    };
    place(QStringLiteral("Endereço"), DBEdit1, 0, 0);
    place(QStringLiteral("Número"), DBEdit2, 0, 2);
    place(QStringLiteral("Complemento"), DBEdit3, 1, 0);
    place(QStringLiteral("Bairro"), DBEdit4, 1, 2);
    place(QStringLiteral("Cidade"), DbeCidade, 2, 0);
    place(QStringLiteral("UF"), DbeUF, 2, 2);
    place(QStringLiteral("CEP"), DBEdit5, 3, 0);
    place(QStringLiteral("Código Município"), municipioBox, 3, 2);
    place(QStringLiteral("Obra"), DBEdit10, 4, 0);
    place(QStringLiteral("Horário"), DBEdit8, 4, 2);
    place(QStringLiteral("Responsável"), DBEdit9, 5, 0);
    place(QStringLiteral("Fone"), DBEdit11, 6, 0);
    place(QStringLiteral("Fone"), DBEdit12, 6, 2);
    // The focus goes through the form row by row; the municipality's buttons follow its code.
    const QList<QWidget *> order = {DBEdit1,      DBEdit2,
                                    DBEdit3,      DBEdit4,
                                    DbeCidade,    DbeUF,
                                    DBEdit5,      DbeCodunicipioEndClifor,
                                    SpeedButton1, BotaoPesquisaMunicipio,
                                    DBEdit10,     DBEdit8,
                                    DBEdit9,      DBEdit11,
                                    DBEdit12};
    // Each widget passes the focus to the next one: 15 widgets make 14 links.
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order.at(i - 1), order.at(i));
    form->setColumnStretch(3, 1);

    PBotoes = named(new QWidget(TabSheet2), "PBotoes");
    BotaoIncluir = button("BotaoIncluir", QStringLiteral("  Incluir"), PBotoes);
    BotaoAlterar = button("BotaoAlterar", QStringLiteral("Alterar"), PBotoes);
    BotaoExcluir = button("BotaoExcluir", QStringLiteral("Excluir"), PBotoes);
    BotaoGravar = button("BotaoGravar", QStringLiteral("Gravar"), PBotoes);
    BotaoCancelar = button("BotaoCancelar", QStringLiteral("Cancelar"), PBotoes);
    BotaoVoltar = button("BotaoVoltar", QStringLiteral("<< Voltar"), PBotoes);
    // The first five buttons are grouped together, and Voltar is passed apart.
    PBotoes->setLayout(ui::buttonRow(
        {BotaoIncluir, BotaoAlterar, BotaoExcluir, BotaoGravar, BotaoCancelar}, {BotaoVoltar}));

    auto *layout = new QVBoxLayout(TabSheet2);
    layout->addWidget(LblCliente);
    layout->addWidget(DBGrid2, 1);
    layout->addWidget(PEditar);
    layout->addWidget(PBotoes);
    PageControl1->addTab(TabSheet2, QStringLiteral("Endereços"));
}

void TfoCadEnderecos::FormShow()
{
    // Each showing starts again on the client list.
    ui::showOnlyPage(PageControl1, TabSheet1);
}

void TfoCadEnderecos::FormClose()
{
    // A row left unchanged in editing is dropped; changed ones were asked about.
    if (tbEnd.isEditing())
        tbEnd.cancel();
    qrAux.close();
    tbEnd.close();
    qrCli.close();
}

void TfoCadEnderecos::AbreClientesEnd()
{
    // The detail is closed before its master query is rebuilt, and it is reopened only after the
    // master query has opened.
    tbEnd.close();
    qrCli.close();
    qrCli.clearSql();
    qrCli.addSql(QStringLiteral("SELECT FILIAL, COD_CLIFOR, NOME FROM CLIFOR WHERE FILIAL = "
                                ":PARAM1"));
    // Any order other than PorCodigo or PorNome leaves the list unsorted.
    if (m_ordemEnd == PorCodigo)
        qrCli.addSql(QStringLiteral(" ORDER BY COD_CLIFOR"));
    else if (m_ordemEnd == PorNome)
        qrCli.addSql(QStringLiteral(" ORDER BY NOME, COD_CLIFOR"));
    qrCli.setParam(QStringLiteral("PARAM1"), m_filial);
    if (!prompt::succeeded(qrCli.open()))
        return;
    prompt::succeeded(tbEnd.open());
}

void TfoCadEnderecos::mostraCliente(int codCliente)
{
    // The search is switched to code order before the code is typed in, so the typed code is
    // looked up in that order.
    Edit1->setFocus();
    m_search->enter(PorCodigo);
    Edit1->setText(QString::number(codCliente));
}

int TfoCadEnderecos::clienteAtual()
{
    // This is the client qrCli stands on, which is also the client whose addresses tbEnd shows.
    return int(qrCli.field(QStringLiteral("COD_CLIFOR")).asInteger());
}

void TfoCadEnderecos::JvXPButton2Click()
{
    // When there are no clients, the label is left blank.
    LblCliente->setText(qrCli.isEmpty() ? QString()
                                        : QStringLiteral("Cliente: %1 - %2")
                                              .arg(clienteAtual())
                                              .arg(qrCli.field(QStringLiteral("NOME")).asString()));
    ui::showOnlyPage(PageControl1, TabSheet2);
    DBGrid2->setFocus();
}

void TfoCadEnderecos::BotaoVoltarClick()
{
    ui::showOnlyPage(PageControl1, TabSheet1);
    DBGrid1->setFocus();
}

// One more than the client's highest address number; false (with the message shown) when
// the addresses cannot be read.
bool TfoCadEnderecos::proximoCodigo(int &codigo)
{
    qrAux.close();
    qrAux.clearSql();
    // For example, a client whose highest address code is 4 gets 5.
    qrAux.addSql(QStringLiteral("SELECT MAX(CODIGO) ULTIMO FROM ENDERECO WHERE FILIAL = :PARAM1 "
                                "AND COD_CLIFOR = :PARAM2"));
    qrAux.setParam(QStringLiteral("PARAM1"), m_filial);
    qrAux.setParam(QStringLiteral("PARAM2"), clienteAtual());
    if (!prompt::succeeded(qrAux.open()))
        return false;
    codigo = int(qrAux.field(QStringLiteral("Ultimo")).asInteger()) + 1;
    qrAux.close();
    return true;
}

void TfoCadEnderecos::BotaoIncluirClick()
{
    // A new address needs a client on the list and no row in editing.
    if (tbEnd.isEditing() || qrCli.isEmpty())
        return;
    if (!shell::permiteOperacao(QStringLiteral("IncEnderClifor")))
        return;
    // Gravar reads this mode to decide whether to fetch the code again and which log text to
    // write.
    m_modoEnd = QStringLiteral("I");
    int codigo = 0;
    if (!proximoCodigo(codigo))
        return;
    if (!prompt::succeeded(tbEnd.append()))
        return;
    // Filial, Cod_Clifor and Codigo are filled in order. The first failure is shown and the new
    // row is cancelled.
    store::Result set = tbEnd.field(QStringLiteral("Filial")).setAsInteger(m_filial);
    if (set)
        set = tbEnd.field(kCodClifor).setAsInteger(clienteAtual());
    if (set)
        set = tbEnd.field(kCodigo).setAsInteger(codigo);
    if (!prompt::succeeded(set)) {
        tbEnd.cancel();
        return;
    }
    DBEdit1->setFocus();
}

void TfoCadEnderecos::BotaoAlterarClick()
{
    if (tbEnd.isEditing() || tbEnd.isEmpty())
        return;
    if (!shell::permiteOperacao(QStringLiteral("AltEnderClifor")))
        return;
    m_modoEnd = QStringLiteral("A");
    if (!EditaRegistro(tbEnd))
        return;
    DBEdit1->setFocus();
}

void TfoCadEnderecos::BotaoGravarClick()
{
    if (!tbEnd.isEditing() || !m_binder->commit())
        return;
    // This is read before voltaALista clears the mode.
    const bool inclusao = m_modoEnd == QLatin1String("I");
    if (inclusao) {
        // The number is taken again now: another workstation may have used it meanwhile.
        int codigo = 0;
        if (!proximoCodigo(codigo) || !prompt::succeeded(tbEnd.field(kCodigo).setAsInteger(codigo)))
            return;
    }
    if (!GravaRegistro(tbEnd))
        return;
    // The log is written only after a successful save, so it holds the values as stored. "I" marks
    // an inclusion and "E" an alteration.
    shell::GravaLogSistema(
        m_filial, kJanela, inclusao ? QStringLiteral("I") : QStringLiteral("E"),
        shell::session().UsuarioAtual, QString(),
        textoLogEndereco(inclusao ? QStringLiteral("Inclusao de Endereço do Cliente |")
                                  : QStringLiteral("Alteração de Endereço do Cliente |"),
                         tbEnd));
    voltaALista();
}

void TfoCadEnderecos::BotaoCancelarClick()
{
    if (!tbEnd.isEditing())
        return;
    tbEnd.cancel();
    m_binder->refresh();
    voltaALista();
}

void TfoCadEnderecos::voltaALista()
{
    // Clearing the mode keeps a later alteration from being taken as an inclusion.
    m_modoEnd.clear();
    DBGrid2->setFocus();
}

void TfoCadEnderecos::BotaoExcluirClick()
{
    if (tbEnd.isEditing() || tbEnd.isEmpty())
        return;
    if (!shell::permiteOperacao(QStringLiteral("ExcluirEnderClifor")))
        return;
    // Deletion continues only when EnderecoEmUso returns true for this client and address code.
    if (!services::EnderecoEmUso(int(tbEnd.field(kCodClifor).asInteger()),
                                 int(tbEnd.field(kCodigo).asInteger())))
        return;
    if (!prompt::yesNo(QStringLiteral("Confirma exclusão do registro?")))
        return;
    // The log text is built before the row is removed, while its fields can still be read.
    const QString log =
        textoLogEndereco(QStringLiteral("Exclusão de Endereço do Cliente |"), tbEnd);
    store::Result removed = tbEnd.deleteRecord();
    if (removed)
        removed = tbEnd.flush();
    // "X" is logged only when both the deletion and the flush succeeded.
    if (prompt::succeeded(removed))
        shell::GravaLogSistema(m_filial, kJanela, QStringLiteral("X"),
                               shell::session().UsuarioAtual, QString(), log);
    DBGrid2->setFocus();
}

// The code of the city and state as they stand on the screen, typed or not yet left; blank
// when there is none, so a stale code never stays beside another city.
void TfoCadEnderecos::SpeedButton1Click()
{
    if (!tbEnd.isEditing())
        return;
    // The code is looked up from the editors' text, not from the row, so text still being typed
    // counts.
    DbeCodunicipioEndClifor->setText(services::CodigoMunicipio(DbeCidade->text(), DbeUF->text()));
}

void TfoCadEnderecos::BotaoPesquisaMunicipioClick()
{
    // The lookup receives the code editor itself to fill in.
    services::PesquisaMunicipio(DbeCodunicipioEndClifor);
}

void TfoCadEnderecos::ClonarRegistroPOutraEmpresa1Click()
{
    // Cloning needs a current row that is not being edited.
    if (tbEnd.currentRow() < 0 || tbEnd.isEditing())
        return;
    QStringList valores;
    // The key values are joined in the same order as the field names. For example, Filial 1,
    // Cod_Clifor 12 and Codigo 3 give "1|12|3".
    for (const char *campo : {"Filial", "Cod_Clifor", "Codigo"})
        valores.append(tbEnd.field(QLatin1String(campo)).asString());
    services::CopiaParaEmpresa(this, QStringLiteral("Filial|Cod_Clifor|Codigo"),
                               valores.join(QLatin1Char('|')), QStringLiteral("Endereco.DB"), false,
                               true);
}

} // namespace partners
