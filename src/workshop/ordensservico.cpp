/*
 * Manages the workshop's service orders on one screen: a filtered list of the current branch's
 * orders, a header panel for creating or editing an order, and the items of the order under the
 * list's cursor with an editor bound to the current item. The list query qrOrdens drives
 * everything. tbItens follows its current row as a detail set on Filial and Num_OS, and
 * currentOrder and currentSituation read that same row. Additions go through addSources, which
 * writes through addItems and then refreshes tbItens. Conclusion, delivery, cancellation and
 * printing are handed to the workshop functions and documents, and the list is then reopened on
 * the same order. FormShow opens the data sets the screen works on and FormClose closes them.
 */
#include "workshop/ordensservico.h"

#include "extinguisher/labelcodes.h"
#include "printing/etiquetas.h"
#include "printing/reportpreview.h"
#include "services/selecaomultipla.h"
#include "shell/senhaoperacao.h"
#include "shell/session.h"
#include "store/prompt.h"
#include "store/saveroutines.h"
#include "ui/datasetgrid.h"
#include "ui/enterastab.h"
#include "ui/dateedit.h"
#include "ui/fieldbinder.h"
#include "ui/formlayout.h"
#include "ui/inputbox.h"
#include "ui/lookupcombo.h"
#include "ui/named.h"
#include "ui/screenregistry.h"
#include "workshop/conclusion.h"
#include "workshop/maintenancereport.h"
#include "workshop/maintenancerules.h"
#include "workshop/serviceorderdocument.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace workshop {

using ui::button;
using ui::named;

namespace {

// Names this window in the audit entries written when an order is cancelled, concluded or
// delivered.
const QString janela = QStringLiteral("foOrdensServico");

// Caps the characters that can be typed, and the callers pass each field's own limit.
QLineEdit *lineEdit(const char *name, int width, QWidget *parent)
{
    QLineEdit *edit = named(new QLineEdit(parent), name);
    edit->setMaxLength(width);
    return edit;
}

// The codes the lookup dialog wrote: quoted texts separated by commas.
QStringList pickedTexts(const QString &text)
{
    // Parts are split on commas with empty parts skipped, then trimmed. Surrounding quotes are
    // stripped only when both ends have one, and doubled quotes inside are undone; anything that
    // ends up empty is dropped. For example, "'12', 'O''B',," gives "12" and "O'B".
    QStringList out;
    for (QString part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        part = part.trimmed();
        if (part.startsWith(QLatin1Char('\'')) && part.endsWith(QLatin1Char('\'')))
            part = part.mid(1, part.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
        if (!part.isEmpty())
            out.append(part);
    }
    return out;
}

} // namespace

// The vertical layout is created with this as its parent before the build steps, because each of
// them fetches it through layout() and appends its part: the order list, then the header panel,
// then the items. m_picked is a hidden line edit that receives the lookup dialog's selection in
// btPesquisarClick.
TfoOrdensServico::TfoOrdensServico(QWidget *parent)
    : ui::Screen(QStringLiteral("foOrdensServico"), QStringLiteral("Ordens de Serviço"), parent)
{
    qrOrdens.setObjectName(QStringLiteral("qrOrdens"));
    tbItens.setObjectName(QStringLiteral("tbItens"));
    tbItens.setTableName(QStringLiteral("ORDSERVIT.db"));
    // The items of the order under the list's cursor.
    tbItens.setMasterSource(&qrOrdens, QStringLiteral("Filial;Num_OS"));
    tbPredio.setObjectName(QStringLiteral("tbPredio"));
    tbPredio.setTableName(QStringLiteral("EXPREDIO.db"));
    m_picked = new QLineEdit(this);
    m_picked->hide();

    auto *layout = new QVBoxLayout(this);
    buildList();
    buildHeader();
    buildItems();
    resize(1100, 720);
    Q_UNUSED(layout);
}

// Qt deletes child widgets only in the QWidget base destructor, which runs after this class's own
// members are gone. That is why the binder and the grids are deleted explicitly here.
TfoOrdensServico::~TfoOrdensServico()
{
    // The controls and their helpers go before the data sets they watch.
    delete m_binder;
    delete DBGrid1;
    delete DBGrid2;
}

// Builds the filter row, the order grid and the order-level buttons, and connects the buttons to
// their handlers.
void TfoOrdensServico::buildList()
{
    auto *filters = new QHBoxLayout;
    cbSituacao = named(new QComboBox(this), "cbSituacao");
    // "Todas" carries empty data, so the filter sends no situation. The remaining entries carry
    // the stored codes.
    cbSituacao->addItem(QStringLiteral("Todas"), QString());
    for (const QString &s : {orderOpen, orderConcluded, orderDelivered, orderCancelled})
        cbSituacao->addItem(orderSituationText(s), s);
    // Index 1 is "Aberta", so the screen starts by listing open orders only.
    cbSituacao->setCurrentIndex(1);
    edFiltroCliente = lineEdit("edFiltroCliente", 9, this);
    edFiltroCliente->setPlaceholderText(QStringLiteral("Cliente"));
    edInicio = named(new ui::DateEdit(this), "edInicio");
    edFim = named(new ui::DateEdit(this), "edFim");
    btFiltrar = button("btFiltrar", QStringLiteral("&Filtrar"), this);
    filters->addWidget(new QLabel(QStringLiteral("Situação:"), this));
    filters->addWidget(cbSituacao);
    filters->addWidget(new QLabel(QStringLiteral("Cliente:"), this));
    filters->addWidget(edFiltroCliente);
    filters->addWidget(new QLabel(QStringLiteral("Entrada de:"), this));
    filters->addWidget(edInicio);
    filters->addWidget(new QLabel(QStringLiteral("até:"), this));
    filters->addWidget(edFim);
    filters->addWidget(btFiltrar);
    filters->addStretch(1);

    DBGrid1 = named(new ui::DatasetGrid(this), "DBGrid1");
    DBGrid1->setColumns({
        {QStringLiteral("Num_OS"), QStringLiteral("Nº OS"), 70},
        {QStringLiteral("Dt_Entrada"), QStringLiteral("Entrada"), 85},
        {QStringLiteral("Dt_Prevista"), QStringLiteral("Previsão"), 85},
        {QStringLiteral("Dt_Conclusao"), QStringLiteral("Conclusão"), 85},
        {QStringLiteral("Situacao"), QStringLiteral("Situação"), 60},
        {QStringLiteral("Cod_CliFor"), QStringLiteral("Cliente"), 70},
        {QStringLiteral("Nome"), QStringLiteral("Nome"), 260},
        {QStringLiteral("Cliente"), QStringLiteral("Cliente avulso"), 200},
        {QStringLiteral("Tecnico"), QStringLiteral("Técnico"), 150},
    });
    DBGrid1->setDataset(&qrOrdens);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);

    btIncluir = button("btIncluir", QStringLiteral("&Incluir"), this);
    btAlterar = button("btAlterar", QStringLiteral("&Alterar"), this);
    btCancelarOS = button("btCancelarOS", QStringLiteral("Cancela&r OS"), this);
    btConcluir = button("btConcluir", QStringLiteral("&Concluir"), this);
    btEntregar = button("btEntregar", QStringLiteral("&Entregar"), this);
    btImprimir = button("btImprimir", QStringLiteral("Im&primir OS"), this);
    btRelatorio = button("btRelatorio", QStringLiteral("Relatório de &Manutenção"), this);
    btEtiquetas = button("btEtiquetas", QStringLiteral("Etiqueta&s"), this);
    btFechar = button("btFechar", QStringLiteral("Fec&har"), this);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {btIncluir, btAlterar, btCancelarOS, btConcluir, btEntregar, btImprimir,
                           btRelatorio, btEtiquetas})
        buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(btFechar);

    // Relies on the constructor having installed a QVBoxLayout on this widget.
    auto *layout = static_cast<QVBoxLayout *>(this->layout());
    layout->addLayout(filters);
    layout->addWidget(DBGrid1, 2);
    layout->addLayout(buttons);

    connect(btFiltrar, &QPushButton::clicked, this, &TfoOrdensServico::btFiltrarClick);
    connect(btIncluir, &QPushButton::clicked, this, &TfoOrdensServico::btIncluirClick);
    connect(btAlterar, &QPushButton::clicked, this, &TfoOrdensServico::btAlterarClick);
    connect(btCancelarOS, &QPushButton::clicked, this, &TfoOrdensServico::btCancelarOSClick);
    connect(btConcluir, &QPushButton::clicked, this, &TfoOrdensServico::btConcluirClick);
    connect(btEntregar, &QPushButton::clicked, this, &TfoOrdensServico::btEntregarClick);
    connect(btImprimir, &QPushButton::clicked, this, &TfoOrdensServico::btImprimirClick);
    connect(btRelatorio, &QPushButton::clicked, this, &TfoOrdensServico::btRelatorioClick);
    connect(btEtiquetas, &QPushButton::clicked, this, &TfoOrdensServico::btEtiquetasClick);
    connect(btFechar, &QPushButton::clicked, this, &QWidget::close);
}

// Panel1 edits an order's header and stays hidden until Incluir or Alterar shows it.
void TfoOrdensServico::buildHeader()
{
    Panel1 = named(new QGroupBox(QStringLiteral("Ordem"), this), "Panel1");
    auto *form = new QGridLayout(Panel1);
    edCliente = lineEdit("edCliente", 9, Panel1);
    cbPredio = named(new ui::LookupCombo(Panel1), "cbPredio");
    cbPredio->setLookup(&tbPredio, QStringLiteral("Cod_Predio"), QStringLiteral("Descricao"));
    edAvulsoNome = lineEdit("edAvulsoNome", 45, Panel1);
    edEntrada = named(new ui::DateEdit(Panel1), "edEntrada");
    edPrevista = named(new ui::DateEdit(Panel1), "edPrevista");
    edTecnico = lineEdit("edTecnico", 30, Panel1);
    edObservacao = lineEdit("edObservacao", 200, Panel1);
    btGravarOS = button("btGravarOS", QStringLiteral("&Gravar"), Panel1);
    btDesistir = button("btDesistir", QStringLiteral("Desis&tir"), Panel1);
    ui::addFields(form,
                  {{QStringLiteral("Cliente"), edCliente},
                   {QStringLiteral("Prédio"), cbPredio},
                   {QStringLiteral("Cliente avulso"), edAvulsoNome},
                   {QStringLiteral("Entrada"), edEntrada},
                   {QStringLiteral("Previsão"), edPrevista},
                   {QStringLiteral("Técnico"), edTecnico},
                   {QStringLiteral("Observação"), edObservacao}},
                  4);
    // The button row goes on grid row 3 and spans 8 grid columns.
    form->addLayout(ui::buttonRow({}, {btGravarOS, btDesistir}), 3, 0, 1, 8);
    static_cast<QVBoxLayout *>(layout())->addWidget(Panel1);
    connect(btGravarOS, &QPushButton::clicked, this, &TfoOrdensServico::btGravarOSClick);
    connect(btDesistir, &QPushButton::clicked, this, &TfoOrdensServico::btDesistirClick);
    showHeaderEditing(false);
}

// Builds the item grid, the row for adding items, and Panel2 with the editor bound to the current
// item.
void TfoOrdensServico::buildItems()
{
    DBGrid2 = named(new ui::DatasetGrid(this), "DBGrid2");
    DBGrid2->setColumns({
        {QStringLiteral("Item"), QStringLiteral("Item"), 45},
        {QStringLiteral("Cod_Predio"), QStringLiteral("Prédio"), 55},
        {QStringLiteral("Num_Ordem"), QStringLiteral("Nº Ordem"), 70},
        {QStringLiteral("Cod_Divers"), QStringLiteral("Avulso"), 60},
        {QStringLiteral("Nivel"), QStringLiteral("Nível"), 45},
        {QStringLiteral("Resultado"), QStringLiteral("Result."), 55},
        {QStringLiteral("Selo"), QStringLiteral("Selo"), 110},
        {QStringLiteral("Lote"), QStringLiteral("Lote"), 70},
        {QStringLiteral("Kg_Agente"), QStringLiteral("Kg"), 55},
        {QStringLiteral("Anel"), QStringLiteral("Anel"), 80},
        {QStringLiteral("Pecas"), QStringLiteral("Peças"), 200},
        {QStringLiteral("Motivo"), QStringLiteral("Motivo"), 200},
    });
    DBGrid2->setDataset(&tbItens);
    DBGrid2->horizontalHeader()->setStretchLastSection(true);

    // Wide enough for the longest label code.
    edNumero = lineEdit("edNumero", 30, this);
    edNumero->setPlaceholderText(QStringLiteral("Nº ordem, cilindro ou etiqueta + Enter"));
    edAvulso = lineEdit("edAvulso", 9, this);
    edAvulso->setPlaceholderText(QStringLiteral("Avulso (código) + Enter"));
    btPredio = button("btPredio", QStringLiteral("Extintores do pré&dio"), this);
    btPesquisar = button("btPesquisar", QStringLiteral("Pes&quisar..."), this);
    btExcluirItem = button("btExcluirItem", QStringLiteral("E&xcluir item"), this);
    auto *adding = new QHBoxLayout;
    for (QWidget *w : std::initializer_list<QWidget *>{edNumero, edAvulso, btPredio, btPesquisar})
        adding->addWidget(w);
    adding->addStretch(1);
    adding->addWidget(btExcluirItem);

    Panel2 = named(new QGroupBox(QStringLiteral("Item"), this), "Panel2");
    // The binder ties each bound line edit to a tbItens field. Typed text reaches the record only
    // on commit, in btGravarItemClick.
    m_binder = new ui::FieldBinder(&tbItens, this);
    auto bound = [this](const char *name, const QString &field, int width) {
        QLineEdit *edit = lineEdit(name, width, Panel2);
        m_binder->bind(edit, field);
        return edit;
    };
    edNivel = bound("edNivel", QStringLiteral("Nivel"), 1);
    edNivel->setToolTip(QStringLiteral("1 inspeção, 2 recarga, 3 reteste"));
    edResultado = bound("edResultado", QStringLiteral("Resultado"), 1);
    edResultado->setToolTip(QStringLiteral("A aprovado, R reprovado"));
    edMotivo = bound("edMotivo", QStringLiteral("Motivo"), 60);
    edPecas = bound("edPecas", QStringLiteral("Pecas"), 120);
    edKg = bound("edKg", QStringLiteral("Kg_Agente"), 10);
    edSelo = bound("edSelo", QStringLiteral("Selo"), 15);
    edLote = bound("edLote", QStringLiteral("Lote"), 8);
    lbAnel = named(new QLabel(Panel2), "lbAnel");
    btAlterarItem = button("btAlterarItem", QStringLiteral("A&lterar item"), Panel2);
    btGravarItem = button("btGravarItem", QStringLiteral("Gra&var item"), Panel2);
    btCancelarItem = button("btCancelarItem", QStringLiteral("Ca&ncelar item"), Panel2);
    auto *form = new QGridLayout(Panel2);
    ui::addFields(form,
                  {{QStringLiteral("Nível"), edNivel},
                   {QStringLiteral("Resultado"), edResultado},
                   {QStringLiteral("Selo"), edSelo},
                   {QStringLiteral("Lote"), edLote},
                   {QStringLiteral("Kg agente"), edKg},
                   {QStringLiteral("Anel"), lbAnel},
                   {QStringLiteral("Peças"), edPecas},
                   {QStringLiteral("Motivo"), edMotivo}},
                  4);
    form->addLayout(ui::buttonRow({}, {btAlterarItem, btGravarItem, btCancelarItem}), 2, 0, 1, 8);
    // Starts with the cycle's colour for this year; FormShow replaces it when the ring table has a
    // colour for the year.
    lbAnel->setText(ringColour(QDate::currentDate().year(), {}));

    auto *layout = static_cast<QVBoxLayout *>(this->layout());
    layout->addWidget(DBGrid2, 2);
    layout->addLayout(adding);
    layout->addWidget(Panel2);

    // Enter here adds the item (a scanner ends its number with it) instead of moving on.
    ui::keepEnterKey(edNumero);
    ui::keepEnterKey(edAvulso);
    connect(edNumero, &QLineEdit::returnPressed, this, &TfoOrdensServico::edNumeroReturn);
    connect(edAvulso, &QLineEdit::returnPressed, this, &TfoOrdensServico::edAvulsoReturn);
    connect(btPredio, &QPushButton::clicked, this, &TfoOrdensServico::btPredioClick);
    connect(btPesquisar, &QPushButton::clicked, this, &TfoOrdensServico::btPesquisarClick);
    connect(btExcluirItem, &QPushButton::clicked, this, &TfoOrdensServico::btExcluirItemClick);
    connect(btAlterarItem, &QPushButton::clicked, this, &TfoOrdensServico::btAlterarItemClick);
    connect(btGravarItem, &QPushButton::clicked, this, &TfoOrdensServico::btGravarItemClick);
    connect(btCancelarItem, &QPushButton::clicked, this, &TfoOrdensServico::btCancelarItemClick);
}

// Opens tbPredio first so the building lookup has data, then the order list, then tbItens, which
// needs its master qrOrdens. A failed open is reported but does not stop the rest. The ring
// table's colour for this year wins unless it is blank, in which case ringColour falls back to the
// cycle. A failed or empty query keeps the cycle colour set in buildItems.
void TfoOrdensServico::FormShow()
{
    prompt::succeeded(tbPredio.open());
    AbreOrdens();
    prompt::succeeded(tbItens.open());
    // The ring the items would get now; the conclusion gives that of its own year.
    store::Query ring;
    ring.setSql(QStringLiteral("SELECT COR FROM EXANEL WHERE ANO = :PANO"));
    ring.setParam(QStringLiteral("PANO"), QDate::currentDate().year());
    if (ring.open().ok() && !ring.isEmpty()) {
        ring.first();
        lbAnel->setText(ringColour(
            QDate::currentDate().year(),
            {{QDate::currentDate().year(), ring.field(QStringLiteral("Cor")).asString()}}));
    }
    DBGrid1->setFocus();
}

// A pending item edit is cancelled first, so closing discards unsaved changes. The detail set is
// closed before its master.
void TfoOrdensServico::FormClose()
{
    if (tbItens.isEditing())
        tbItens.cancel();
    tbItens.close();
    qrOrdens.close();
    tbPredio.close();
}

// Rebuilds the order list from the filter controls. The client filter applies only when the text
// parses as a whole number; blank or other text lists every client. A blank date leaves that bound
// open. On failure the error is shown and no position is attempted. A nonzero numero moves the
// cursor back to that order, if the filtered list holds it.
void TfoOrdensServico::AbreOrdens(int numero)
{
    OrderFilter filter;
    filter.situacao = cbSituacao->currentData().toString();
    bool isNumber = false;
    const qint64 client = edFiltroCliente->text().trimmed().toLongLong(&isNumber);
    if (isNumber)
        filter.cliente = client;
    if (!edInicio->isBlank())
        filter.inicio = edInicio->date();
    if (!edFim->isBlank())
        filter.fim = edFim->date();
    if (const store::Result opened = openOrderList(qrOrdens, shell::session().FilialAtual, filter);
        !opened) {
        prompt::error(opened.message());
        return;
    }
    if (numero != 0)
        qrOrdens.locate(QStringLiteral("Num_OS"), numero);
}

// The const_cast is there because reading a field from the query is not const. Returns 0 when the
// list is closed or has no current row, and every caller treats 0 as "no order".
int TfoOrdensServico::currentOrder() const
{
    auto &orders = const_cast<store::Query &>(qrOrdens);
    if (!orders.isOpen() || orders.currentRow() < 0)
        return 0;
    return int(orders.field(QStringLiteral("Num_OS")).asInteger());
}

// Returns an empty string when there is no current row.
QString TfoOrdensServico::currentSituation() const
{
    auto &orders = const_cast<store::Query &>(qrOrdens);
    return orders.currentRow() < 0 ? QString()
                                   : orders.field(QStringLiteral("Situacao")).asString();
}

// Returns false silently when no order is selected. It only tells the user why when an order
// exists but its situation is not "A".
bool TfoOrdensServico::orderIsOpen()
{
    if (currentOrder() == 0)
        return false;
    if (currentSituation() == orderOpen)
        return true;
    prompt::information(QStringLiteral("A ordem de serviço %1 não está aberta (situação: %2).")
                            .arg(currentOrder())
                            .arg(orderSituationText(currentSituation())));
    return false;
}

// While the header is being edited, the list and the order-level actions are disabled, so the
// cursor and the order cannot change under the panel. The print, label and close buttons stay
// enabled.
void TfoOrdensServico::showHeaderEditing(bool editing)
{
    Panel1->setVisible(editing);
    for (QWidget *w : std::initializer_list<QWidget *>{DBGrid1, btIncluir, btAlterar, btCancelarOS,
                                                       btConcluir, btEntregar})
        w->setEnabled(!editing);
}

void TfoOrdensServico::btFiltrarClick()
{
    AbreOrdens();
    DBGrid1->setFocus();
}

// m_editing 0 means the save creates a new order, a positive value is the number of the order
// being updated, and −1 means no header is being edited.
void TfoOrdensServico::btIncluirClick()
{
    m_editing = 0;
    for (QLineEdit *e : {edCliente, edAvulsoNome, edTecnico, edObservacao})
        e->clear();
    cbPredio->setKeyValue(QVariant());
    edEntrada->setDate(QDate::currentDate());
    edPrevista->setDate(QDate());
    showHeaderEditing(true);
    edCliente->setFocus();
}

// Reads the stored heading instead of the list row, so the panel shows the saved values. For a
// walk-in order (client 0) the client field stays blank and the walk-in name is shown; for a
// registered client the walk-in field stays blank.
void TfoOrdensServico::btAlterarClick()
{
    if (!orderIsOpen())
        return;
    OrderHeading heading;
    if (const store::Result read =
            readOrderHeading(shell::session().FilialAtual, currentOrder(), heading);
        !read) {
        prompt::error(read.message());
        return;
    }
    m_editing = heading.numero;
    edCliente->setText(heading.cliente != 0 ? QString::number(heading.cliente) : QString());
    cbPredio->setKeyValue(heading.predio != 0 ? QVariant(heading.predio) : QVariant());
    edAvulsoNome->setText(heading.cliente == 0 ? heading.clienteNome : QString());
    edEntrada->setDate(heading.entrada);
    edPrevista->setDate(heading.prevista);
    edTecnico->setText(heading.tecnico);
    edObservacao->setText(heading.observacao);
    showHeaderEditing(true);
    edCliente->setFocus();
}

// isNumber starts true only for a blank field, so blank passes as client 0 (walk-in), while text
// such as "12a" fails. A walk-in order must carry a name. An empty building selection becomes 0.
// createOrder writes the new number into numero, and an update keeps it. After a save the list is
// reopened on that order and focus moves to edNumero, ready to add items.
void TfoOrdensServico::btGravarOSClick()
{
    OrderHeader header;
    const QString clientText = edCliente->text().trimmed();
    bool isNumber = clientText.isEmpty();
    header.cliente = clientText.isEmpty() ? 0 : clientText.toLongLong(&isNumber);
    if (!isNumber) {
        prompt::information(QStringLiteral("Informe o código do cliente (ou deixe em branco "
                                           "para cliente avulso)."));
        edCliente->setFocus();
        return;
    }
    header.clienteAvulso = edAvulsoNome->text();
    if (header.cliente == 0 && header.clienteAvulso.trimmed().isEmpty()) {
        prompt::information(QStringLiteral("Informe o cliente ou o nome do cliente avulso."));
        edCliente->setFocus();
        return;
    }
    header.predio = cbPredio->keyValue().toInt();
    header.entrada = edEntrada->date();
    header.prevista = edPrevista->date();
    header.tecnico = edTecnico->text();
    header.observacao = edObservacao->text();
    header.usuario = shell::session().UsuarioAtual;
    int numero = m_editing;
    const store::Result saved = m_editing == 0
                                    ? createOrder(shell::session().FilialAtual, header, numero)
                                    : updateOrder(shell::session().FilialAtual, numero, header);
    if (!saved) {
        prompt::error(saved.message());
        return;
    }
    m_editing = -1;
    showHeaderEditing(false);
    AbreOrdens(numero);
    edNumero->setFocus();
}

void TfoOrdensServico::btDesistirClick()
{
    m_editing = -1;
    showHeaderEditing(false);
    DBGrid1->setFocus();
}

// Dismissing the reason dialog abandons the cancellation. On success the list is reopened on the
// same order.
void TfoOrdensServico::btCancelarOSClick()
{
    if (!orderIsOpen())
        return;
    QString reason;
    if (!ui::inputQuery(QStringLiteral("Cancelar ordem de serviço"),
                        QStringLiteral("Motivo do cancelamento :"), reason))
        return;
    const int numero = currentOrder();
    if (!prompt::succeeded(cancelOrder(shell::session().FilialAtual, numero, reason,
                                       shell::session().UsuarioAtual, janela)))
        return;
    AbreOrdens(numero);
}

// The session's log table, record and operation are set before the access-code check with
// accessCodeConclusion, and a refused code stops here. The conclusion is dated today and done
// entirely by concluiOrdemServico. With the default "Aberta" filter, the reopened list no longer
// shows the order, since it is no longer open.
void TfoOrdensServico::btConcluirClick()
{
    if (!orderIsOpen())
        return;
    const int numero = currentOrder();
    shell::session().LogTabela = QStringLiteral("ORDSERV");
    shell::session().LogRegistro = QString::number(numero);
    shell::session().LogOperacao = QStringLiteral("E");
    if (!shell::SenhaOperacao(accessCodeConclusion))
        return;
    Conclusion conclusion;
    conclusion.filial = shell::session().FilialAtual;
    conclusion.numero = numero;
    conclusion.data = QDate::currentDate();
    conclusion.usuario = shell::session().UsuarioAtual;
    conclusion.janela = janela;
    if (!prompt::succeeded(concluiOrdemServico(conclusion)))
        return;
    prompt::information(QStringLiteral("Ordem de serviço %1 concluída.").arg(numero));
    AbreOrdens(numero);
}

// Unlike the other order actions, this does not check for an open order. It asks for confirmation
// and leaves every situation rule to deliverOrder.
void TfoOrdensServico::btEntregarClick()
{
    const int numero = currentOrder();
    if (numero == 0 ||
        !prompt::yesNo(QStringLiteral("Confirma a entrega da ordem de serviço %1?").arg(numero)))
        return;
    if (prompt::succeeded(deliverOrder(shell::session().FilialAtual, numero, QDate::currentDate(),
                                       shell::session().UsuarioAtual, janela)))
        AbreOrdens(numero);
}

// Prints the order document for any situation. The document is opened with the session's company
// name and previewed dated today.
void TfoOrdensServico::btImprimirClick()
{
    const int numero = currentOrder();
    if (numero == 0)
        return;
    ServiceOrderDocument document;
    if (!prompt::succeeded(
            document.open(shell::session().FilialAtual, numero, shell::session().NomeEmpresa)))
        return;
    printing::showPreview(document.prepare(QDate::currentDate()));
}

// Opens the company table for each request and positions it on the current branch, because
// companyIdentity reads the current row. The report itself refuses orders that are neither
// concluded nor delivered.
void TfoOrdensServico::btRelatorioClick()
{
    const int numero = currentOrder();
    if (numero == 0)
        return;
    store::Table company(QStringLiteral("NORVAK"), QStringLiteral("Filial.DB"));
    if (!prompt::succeeded(company.open()))
        return;
    company.locate(QStringLiteral("Filial"), shell::session().FilialAtual);
    MaintenanceReport report;
    if (!prompt::succeeded(
            report.open(shell::session().FilialAtual, numero, companyIdentity(company))))
        return;
    printing::showPreview(report.prepare(QDate::currentDate()));
}

// Splits the items on screen by Cod_Divers: a nonzero value goes to the loose-material list, and
// anything else goes to the extinguisher keys (client, building, order number). Loose labels are
// read only if the extinguisher labels were read, and they print after the extinguisher labels.
void TfoOrdensServico::btEtiquetasClick()
{
    if (currentOrder() == 0)
        return;
    // The items on screen are the order's: their keys need no further read.
    const int clientColumn = tbItens.fieldIndex(QStringLiteral("Cod_CliFor"));
    const int buildingColumn = tbItens.fieldIndex(QStringLiteral("Cod_Predio"));
    const int orderColumn = tbItens.fieldIndex(QStringLiteral("Num_Ordem"));
    const int materialColumn = tbItens.fieldIndex(QStringLiteral("Cod_Divers"));
    QList<extinguisher::ExtinguisherKey> keys;
    QList<qint64> materials;
    for (int row = 0; row < tbItens.recordCount(); ++row) {
        if (const qint64 material = tbItens.valueAt(row, materialColumn).toLongLong())
            materials.append(material);
        else
            keys.append({tbItens.valueAt(row, clientColumn).toLongLong(),
                         tbItens.valueAt(row, buildingColumn).toInt(),
                         tbItens.valueAt(row, orderColumn).toString()});
    }
    QList<printing::LabelRecord> labels;
    QList<printing::LabelRecord> looseOnes;
    store::Result read = extinguisher::extinguisherLabels(keys, labels);
    if (read)
        read = extinguisher::looseLabels(materials, looseOnes);
    if (!prompt::succeeded(read))
        return;
    labels.append(looseOnes);
    printing::imprimeEtiquetas(labels, this);
}

// An empty list is reported and adds nothing. addItems counts only the rows it actually added, and
// the rest were already on the order; for example, 5 sources with 3 added reports "2 extintor(es)
// já estavam na ordem." Returns true even when every source was already there. tbItens is
// refreshed so the grid shows the new rows.
bool TfoOrdensServico::addSources(const QList<ItemSource> &sources)
{
    if (sources.isEmpty()) {
        prompt::information(QStringLiteral("Nenhum extintor encontrado."));
        return false;
    }
    int added = 0;
    if (!prompt::succeeded(addItems(shell::session().FilialAtual, currentOrder(), sources, &added)))
        return false;
    prompt::succeeded(tbItens.refresh());
    if (added < sources.size())
        prompt::information(
            QStringLiteral("%1 extintor(es) já estavam na ordem.").arg(sources.size() - added));
    return true;
}

// The code must exist in EXDIVERS before it is added. It is passed as a bound parameter.
bool TfoOrdensServico::addLooseCylinder(qint64 code)
{
    store::Query material;
    material.setSql(QStringLiteral("SELECT CODIGO FROM EXDIVERS WHERE CODIGO = :PCODIGO"));
    material.setParam(QStringLiteral("PCODIGO"), code);
    if (!prompt::succeeded(material.open()))
        return false;
    if (material.isEmpty()) {
        prompt::information(QStringLiteral("Material avulso %1 não cadastrado.").arg(code));
        return false;
    }
    ItemSource source;
    source.material = code;
    return addSources({source});
}

// A lookup that fails outright shows an error, and one that simply finds nothing shows
// information; either way nothing is added.
bool TfoOrdensServico::addScanned(const QString &code, qint64 client, int building)
{
    const extinguisher::ScanResult scan = extinguisher::findScannedExtinguisher(code, client);
    if (!scan.found()) {
        if (scan.status == extinguisher::ScanResult::Status::Failed)
            prompt::error(scan.message);
        else
            prompt::information(scan.message);
        return false;
    }
    // An order of one building takes that building's extinguishers only, as typed numbers do.
    if (building != 0 && scan.key.building != building) {
        prompt::information(QStringLiteral("O extintor Nº Ordem %1 é do prédio %2; esta ordem de "
                                           "serviço é do prédio %3.")
                                .arg(scan.key.order)
                                .arg(scan.key.building)
                                .arg(building));
        return false;
    }
    ItemSource source;
    source.client = scan.key.client;
    source.building = scan.key.building;
    source.order = scan.key.order;
    return addSources({source});
}

// parseLabelCode sorts the text into kinds. A loose-cylinder code adds that material directly. A
// walk-in order (client 0) has no registered extinguishers, so focus is sent to the material field
// instead. A scanned extinguisher label is looked up with the order's building, and any other text
// is looked up as an order or cylinder number of the client within that building.
void TfoOrdensServico::edNumeroReturn()
{
    if (!orderIsOpen())
        return;
    const QString typed = edNumero->text();
    const extinguisher::ScannedCode code = extinguisher::parseLabelCode(typed);
    bool added = false;
    if (code.kind == extinguisher::ScannedCode::Kind::Loose) {
        added = addLooseCylinder(code.loose);
    } else {
        const qint64 client = qrOrdens.field(QStringLiteral("Cod_CliFor")).asInteger();
        if (client == 0) {
            prompt::information(QStringLiteral("Ordem de cliente avulso: informe o código do "
                                               "material avulso."));
            edAvulso->setFocus();
            return;
        }
        OrderHeading heading;
        if (!prompt::succeeded(
                readOrderHeading(shell::session().FilialAtual, currentOrder(), heading)))
            return;
        if (code.kind == extinguisher::ScannedCode::Kind::Extinguisher) {
            added = addScanned(typed, client, heading.predio);
        } else {
            QList<ItemSource> sources;
            if (!prompt::succeeded(findByNumbers(client, heading.predio, {typed}, sources)))
                return;
            added = addSources(sources);
        }
    }
    // Ready for the next number, typed or scanned; one that added nothing stays selected for
    // the next to replace.
    edNumero->setFocus();
    if (added)
        edNumero->clear();
    else
        edNumero->selectAll();
}

// Only a positive whole number is accepted. The field is cleared only after the material has been
// added.
void TfoOrdensServico::edAvulsoReturn()
{
    if (!orderIsOpen())
        return;
    bool isNumber = false;
    const qint64 code = edAvulso->text().trimmed().toLongLong(&isNumber);
    if (!isNumber || code <= 0) {
        prompt::information(QStringLiteral("Informe o código do material avulso."));
        return;
    }
    if (!addLooseCylinder(code))
        return;
    edAvulso->clear();
    edAvulso->setFocus();
}

// Offers every extinguisher of the order's client and building, as given by buildingExtinguishers.
void TfoOrdensServico::btPredioClick()
{
    if (!orderIsOpen())
        return;
    OrderHeading heading;
    if (!prompt::succeeded(readOrderHeading(shell::session().FilialAtual, currentOrder(), heading)))
        return;
    QList<ItemSource> sources;
    if (!prompt::succeeded(buildingExtinguishers(heading.cliente, heading.predio, sources)))
        return;
    addSources(sources);
}

// m_picked is cleared before the dialog so that a dismissed dialog leaves nothing to add. The
// dialog writes the chosen NUM_ORDEM values into it, quoted with "'", and pickedTexts turns them
// back into plain numbers. These are then looked up like typed numbers, within the order's
// building.
void TfoOrdensServico::btPesquisarClick()
{
    if (!orderIsOpen())
        return;
    const qint64 client = qrOrdens.field(QStringLiteral("Cod_CliFor")).asInteger();
    m_picked->clear();
    // The client code comes from the stored order, never from typed text.
    services::AbreSelecaoMultipla(
        QStringLiteral("NORVAK"),
        QStringLiteral("SELECT NUM_ORDEM AS Codigo, CILINDRO AS Descricao FROM EXEQUIP"),
        QStringLiteral("WHERE COD_CLIFOR = %1").arg(client),
        QStringLiteral("ORDER BY NUM_ORDEM, COD_PREDIO"),
        QStringLiteral("NUM_ORDEM"), QStringLiteral("CILINDRO"), QStringLiteral("NUM_ORDEM"),
        QStringLiteral("'"), m_picked, 0);
    const QStringList picked = pickedTexts(m_picked->text());
    if (picked.isEmpty())
        return;
    OrderHeading heading;
    if (!prompt::succeeded(readOrderHeading(shell::session().FilialAtual, currentOrder(), heading)))
        return;
    QList<ItemSource> sources;
    if (prompt::succeeded(findByNumbers(client, heading.predio, picked, sources)))
        addSources(sources);
}

// The flush runs only after the delete succeeded, and a single result is reported for both steps.
void TfoOrdensServico::btExcluirItemClick()
{
    if (!orderIsOpen() || tbItens.isEmpty())
        return;
    if (!prompt::yesNo(QStringLiteral("Confirma exclusão do item?")))
        return;
    store::Result removed = tbItens.deleteRecord();
    if (removed)
        removed = tbItens.flush();
    prompt::succeeded(removed);
}

// Ignored while an item is already being edited, or when the order is not open or has no items.
void TfoOrdensServico::btAlterarItemClick()
{
    if (tbItens.isEditing() || !orderIsOpen() || tbItens.isEmpty())
        return;
    if (!EditaRegistro(tbItens))
        return;
    edNivel->setFocus();
}

// A failed binder commit keeps the record in edit, so the user can correct it. The record is saved
// only after every bound edit has been written into it.
void TfoOrdensServico::btGravarItemClick()
{
    if (!tbItens.isEditing())
        return;
    if (!m_binder->commit())
        return;
    if (!GravaRegistro(tbItens))
        return;
    DBGrid2->setFocus();
}

// The binder is refreshed after the cancel, so the edits show the restored record and not what was
// typed.
void TfoOrdensServico::btCancelarItemClick()
{
    if (!tbItens.isEditing())
        return;
    tbItens.cancel();
    m_binder->refresh();
    DBGrid2->setFocus();
}

void registerWorkshopScreens()
{
    ui::ScreenRegistry::instance().add(QStringLiteral("TfoOrdensServico"), foOrdensServico);
}

} // namespace workshop
