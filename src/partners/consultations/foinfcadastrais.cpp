/*
 * A two-page client lookup: the first page lists the current branch's own clients from CLIFOR and
 * lets the user reorder and jump through them, and the second page shows one client's
 * registration, credit and payment-behaviour figures. Consultar checks the date range and invoice
 * history codes, then calls consultaComportamento for the selected client. It reads the client row
 * and its Vencto, Banco and Conceito details, computes the credit balance and fills the second
 * page before switching to it. Every read-only figure is made by addFigure and kept in
 * m_figureFields under its caption, and showClient, showCredit and showFigures find fields by
 * those same strings, so a caption must be spelled identically in both places.
 */
#include "partners/consultations/foinfcadastrais.h"

#include "services/ajuda.h"
#include "services/credito.h"
#include "shell/session.h"
#include "store/database.h"
#include "store/displayformat.h"
#include "store/prompt.h"
#include "ui/barchart.h"
#include "ui/datasetgrid.h"
#include "ui/dateedit.h"
#include "ui/formlayout.h"
#include "ui/pages.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace partners {

namespace {

// Turns an amount in centavos into reais and formats it with digit grouping and two decimals, the
// form used for every money figure on the second page.
QString money(services::Centavos valor)
{
    return store::formatNumber(QStringLiteral("##,###,##0.00"), services::reais(valor));
}

// An invalid date, such as a figure the behaviour query did not find, comes out as an empty
// string, so the field is left blank instead of showing a placeholder date.
QString date(const QDate &d)
{
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

// Reads one row of a detail of the client; an empty query when there is none.
store::Result readRow(store::Query &query, const QString &sql, const QVariantMap &params)
{
    // The caller's query object is reused, so its SQL and parameters are replaced here; the result
    // of open() is returned unchanged for the caller to check.
    query.setDatabaseName(store::Databases::aliasName());
    query.setSql(sql);
    // Each entry is bound by its key, and a null QVariant is passed through as it is; callers use
    // that when the client row is missing.
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        query.setParam(it.key(), it.value());
    return query.open();
}

QString text(store::Query &query, const char *field)
{
    // With no row, the field text is empty instead of reading a field from an empty result set,
    // which is how an absent client or detail blanks its figures.
    return query.isEmpty() ? QString() : query.field(QLatin1String(field)).asString();
}

} // namespace

// The branch starts as the session's current branch, and m_qrCli is bound to the alias database
// before any SQL is set on it.
TfoInfCadastrais::TfoInfCadastrais(QWidget *parent)
    : ui::Screen(QStringLiteral("foInfCadastrais"),
                 QStringLiteral("Norvak : Informações Cadastrais de Clientes"), parent),
      m_filial(shell::session().FilialAtual), m_qrCli(store::Databases::aliasName())
{
    m_pages = new QTabWidget(this);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_pages);

    // "Clientes"
    m_tabClientes = new QWidget;
    m_tabClientes->setObjectName(QStringLiteral("TabSheet1"));
    m_pages->addTab(m_tabClientes, QStringLiteral("Clientes"));
    // The grid shows m_qrCli directly, so reopening or locating in that query changes what is
    // listed and which row is current, and BotaoConsultarClick reads the current row.
    m_grid = new ui::DatasetGrid(&m_qrCli);
    m_grid->setObjectName(QStringLiteral("DbGrid_foInfCadastrais"));
    m_grid->setColumns({{QStringLiteral("FILIAL"), QStringLiteral("Filial"), 50},
                        {QStringLiteral("COD_CLIFOR"), QStringLiteral("Codigo"), 70},
                        {QStringLiteral("NOME"), QStringLiteral("Nome"), 320},
                        {QStringLiteral("Telefone1"), QStringLiteral("Fone 1"), 120}});
    // Idle between consultations; BotaoConsultarClick turns it into a busy indicator while the
    // behaviour tables are read.
    m_pb1 = new QProgressBar;
    m_pb1->setObjectName(QStringLiteral("Pb1"));
    m_pb1->setTextVisible(false);
    m_cbOrdem = new QComboBox;
    m_cbOrdem->setObjectName(QStringLiteral("cbOrdem"));
    m_cbOrdem->addItems({QStringLiteral("Código"), QStringLiteral("Nome")});
    m_edPesq = new QLineEdit;
    m_edPesq->setObjectName(QStringLiteral("edPesq"));
    m_dataInicial = new ui::DateEdit;
    m_dataInicial->setObjectName(QStringLiteral("MaskEdit1"));
    m_dataFinal = new ui::DateEdit;
    m_dataFinal->setObjectName(QStringLiteral("MaskEdit2"));
    m_historicos = new QLineEdit;
    m_historicos->setObjectName(QStringLiteral("eHistoricosNotas"));
    m_historicos->setToolTip(QStringLiteral("Informe o codigo dos historicos de notas fiscais a "
                                            "serem considerados Ex. : 51,61"));
    auto *filters = new QGridLayout;
    ui::addFields(filters,
                  {{QStringLiteral("Ordem"), m_cbOrdem},
                   {QStringLiteral("Pesquisar"), m_edPesq},
                   {QStringLiteral("Data Inicial"), m_dataInicial},
                   {QStringLiteral("Data Final"), m_dataFinal},
                   {QStringLiteral("Historicos - Notas"), m_historicos}},
                  2);
    auto *consultar = new QPushButton(QStringLiteral("Consultar"));
    consultar->setObjectName(QStringLiteral("BotaoConsultar"));
    auto *ajuda = new QPushButton(QStringLiteral("Ajuda"));
    ajuda->setObjectName(QStringLiteral("BotaoAjuda"));
    auto *fechar = new QPushButton(QStringLiteral("Fechar"));
    fechar->setObjectName(QStringLiteral("BtFechar"));
    auto *clientes = new QVBoxLayout(m_tabClientes);
    clientes->addWidget(m_grid, 1);
    clientes->addWidget(m_pb1);
    clientes->addLayout(filters);
    clientes->addLayout(ui::buttonRow({consultar, ajuda}, {fechar}));

    // "Informações"
    m_tabInformacoes = new QWidget;
    m_tabInformacoes->setObjectName(QStringLiteral("TabSheet2"));
    m_pages->addTab(m_tabInformacoes, QStringLiteral("Informações"));
    auto *dados = new QGroupBox(QStringLiteral("Dados do Cliente\\Fornecedor :"));
    auto *dadosGrid = new QGridLayout(dados);
    int row = 0;
    for (const char *caption : {"Nome", "Fantasia", "Email", "CNPJ/CPF", "Fone", "Observações"})
        ui::addField(dadosGrid, row++, 0, QString::fromUtf8(caption), addFigure(caption));
    dadosGrid->addWidget(addFigure(QStringLiteral("Observações 2")), row, 1);

    auto *estatisticas = new QGroupBox(QStringLiteral("Estatísitcas :"));
    auto *estGrid = new QGridLayout(estatisticas);
    ui::addField(estGrid, 0, 0, QStringLiteral("Cliente Desde"),
                 addFigure(QStringLiteral("Cliente Desde")));
    row = 1;
    // Each of these rows gets a date field and an amount field keyed as caption + " Valor R$";
    // showFigures' dated lambda and showClient's "Última Compra Valor R$" depend on that exact
    // suffix.
    for (const char *caption :
         {"Primeira Compra", "Última Compra", "Maior Fatura", "Último Pgto."}) {
        const QString name = QString::fromUtf8(caption);
        ui::addField(estGrid, row, 0, name, addFigure(name));
        ui::addField(estGrid, row++, 2, QStringLiteral("Valor R$"),
                     addFigure(name + QStringLiteral(" Valor R$")));
    }
    m_atrasos = new QListWidget;
    m_atrasos->setObjectName(QStringLiteral("lbAtrasos"));
    m_grafico = new ui::BarChart;
    m_grafico->setObjectName(QStringLiteral("GraficoAtrasos"));
    estGrid->addWidget(new QLabel(QStringLiteral("Pagamentos em atraso :")), row++, 0, 1, 4);
    estGrid->addWidget(m_atrasos, row, 0, 1, 2);
    estGrid->addWidget(m_grafico, row, 2, 1, 2);

    auto *financeiro = new QGroupBox(QStringLiteral("Financeiro :"));
    auto *finGrid = new QGridLayout(financeiro);
    ui::addFields(
        finGrid,
        {{QStringLiteral("Cond.Pgto."), addFigure(QStringLiteral("Cond.Pgto."))},
         {QStringLiteral("Prazo"), addFigure(QStringLiteral("Prazo"))},
         {QStringLiteral("Cobrança"), addFigure(QStringLiteral("Cobrança"))},
         {QStringLiteral("Conceito"), addFigure(QStringLiteral("Conceito"))},
         {QStringLiteral("Limite Crédito"), addFigure(QStringLiteral("Limite Crédito"))},
         {QStringLiteral("Saldo Limite"), addFigure(QStringLiteral("Saldo Limite"))},
         {QStringLiteral("Notas Fiscais"), addFigure(QStringLiteral("Notas Fiscais"))},
         {QStringLiteral("Tít. em Aberto"), addFigure(QStringLiteral("Tít. em Aberto"))},
         {QStringLiteral("Títulos Antecip."), addFigure(QStringLiteral("Títulos Antecip."))},
         {QStringLiteral("Títulos em Dia"), addFigure(QStringLiteral("Títulos em Dia"))}},
        2);
    // Placed on the row after the last pair, so it lies below all the other financial figures.
    ui::addField(finGrid, finGrid->rowCount(), 0, QStringLiteral("Pagamento"),
                 addFigure(QStringLiteral("Pagamento")), 3);

    auto *voltar = new QPushButton(QStringLiteral("<<< Voltar"));
    voltar->setObjectName(QStringLiteral("BotaoVoltar"));
    auto *fechar2 = new QPushButton(QStringLiteral("Fechar"));
    fechar2->setObjectName(QStringLiteral("BotaoFechar"));
    auto *info = new QGridLayout(m_tabInformacoes);
    info->addWidget(dados, 0, 0);
    info->addWidget(financeiro, 1, 0);
    info->addWidget(estatisticas, 0, 1, 2, 1);
    info->addLayout(ui::buttonRow({voltar}, {fechar2}), 2, 0, 1, 2);

    // BotaoConsultarClick's bool result is ignored here; a failed consultation simply leaves the
    // user on the clients page.
    connect(consultar, &QPushButton::clicked, this, &TfoInfCadastrais::BotaoConsultarClick);
    connect(voltar, &QPushButton::clicked, this, &TfoInfCadastrais::BotaoVoltarClick);
    connect(fechar, &QPushButton::clicked, this, &QWidget::close);
    connect(fechar2, &QPushButton::clicked, this, &QWidget::close);
    connect(ajuda, &QPushButton::clicked, this, [] {
        services::AbreAjuda(QStringLiteral("/Help/Cadastros/Hlp_foInfCadastrais.html"));
    });
    connect(m_cbOrdem, &QComboBox::currentIndexChanged, this, &TfoInfCadastrais::cbOrdemChange);
    connect(m_edPesq, &QLineEdit::textEdited, this, &TfoInfCadastrais::edPesqChange);

    // The default range covers the 1100 days up to today; the user can change both dates before
    // consulting.
    const QDate today = QDate::currentDate();
    m_dataInicial->setDate(today.addDays(-1100));
    m_dataFinal->setDate(today);
    ui::showOnlyPage(m_pages, m_tabClientes);
    resize(1000, 640);
}

QLineEdit *TfoInfCadastrais::addFigure(const QString &caption)
{
    auto *field = new QLineEdit;
    field->setReadOnly(true);
    // Wide enough for a date or an amount in the millions.
    field->setMinimumWidth(field->fontMetrics().horizontalAdvance(QStringLiteral("0.000.000,00")) +
                           12);
    m_figureFields.insert(caption, field);
    return field;
}

QString TfoInfCadastrais::figura(const QString &caption) const
{
    const QLineEdit *field = m_figureFields.value(caption);
    return field ? field->text() : QString();
}

// The list is opened only if it is not open yet, so a client already chosen through abreCliente
// before the screen is shown keeps its branch and position.
void TfoInfCadastrais::FormShow()
{
    if (!m_qrCli.isOpen())
        openClients();
}

void TfoInfCadastrais::FormClose()
{
    m_qrCli.close();
}

// Switches the branch, puts the code in the search box and reopens the list, then moves to that
// client; false only when the list could not be opened.
bool TfoInfCadastrais::abreCliente(int filial, int cliente)
{
    m_filial = filial;
    // setText does not emit textEdited, so edPesqChange does not run here and the explicit locate
    // below does the positioning.
    m_edPesq->setText(QString::number(cliente));
    if (!openClients())
        return false;
    m_qrCli.locate(QStringLiteral("COD_CLIFOR"), cliente);
    return true;
}

// Only the company's own clients: their figures are computed for that company.
bool TfoInfCadastrais::openClients()
{
    // The SQL is rebuilt on each open because the ORDER BY depends on the current combo index and
    // the parameter on m_filial.
    m_qrCli.close();
    m_qrCli.clearSql();
    m_qrCli.addSql(QStringLiteral("SELECT FILIAL, COD_CLIFOR, NOME, Telefone1"));
    m_qrCli.addSql(QStringLiteral("  FROM CLIFOR"));
    m_qrCli.addSql(QStringLiteral(" WHERE FILIAL = :Filial AND SISTEMA = '0'"));
    // Index 1 is "Nome"; the code is added after the name so that clients with the same name
    // always come out in a fixed order.
    m_qrCli.addSql(m_cbOrdem->currentIndex() == 1 ? QStringLiteral(" ORDER BY NOME, COD_CLIFOR")
                                                  : QStringLiteral(" ORDER BY COD_CLIFOR"));
    m_qrCli.setParam(QStringLiteral("Filial"), m_filial);
    return prompt::succeeded(m_qrCli.open());
}

// Reopening in the new order also moves to the first row, and the search text is cleared because
// it was typed for the other key.
void TfoInfCadastrais::cbOrdemChange()
{
    openClients();
    m_edPesq->clear();
    m_edPesq->setFocus();
}

void TfoInfCadastrais::edPesqChange(const QString &typed)
{
    const QString text = typed.trimmed();
    if (text.isEmpty())
        return;
    if (m_cbOrdem->currentIndex() == 1) {
        // In name order the typed text is matched without regard to case and as a partial key, so
        // the list moves as each character is typed.
        m_qrCli.locate(QStringLiteral("NOME"), text, {.caseInsensitive = true, .partialKey = true});
        return;
    }
    // A code search with something other than a whole number stays where it is.
    bool isNumber = false;
    // In code order, text such as "12a" does not convert, so the current row is kept; "120"
    // locates client 120.
    const qint64 code = text.toLongLong(&isNumber);
    if (isNumber)
        m_qrCli.locate(QStringLiteral("COD_CLIFOR"), code);
}

// The checks run in a fixed order: both dates, then the history codes, then a selected client.
// Each failure shows a message, focuses the field when there is one and returns before any table
// is read.
bool TfoInfCadastrais::BotaoConsultarClick()
{
    for (ui::DateEdit *field : {m_dataInicial, m_dataFinal}) {
        if (field->isBlank() || !field->date().isValid()) {
            prompt::error(QStringLiteral("'%1' não é uma data válida").arg(field->text()));
            field->setFocus();
            return false;
        }
    }
    QList<int> historicos;
    // The history text, such as "51,61", is turned into a list of codes; when it is refused, the
    // result's message is shown and focus goes back to the field.
    if (const store::Result r = historicosNotas(m_historicos->text(), historicos); !r) {
        prompt::warning(r.message());
        m_historicos->setFocus();
        return false;
    }
    if (m_qrCli.isEmpty()) {
        prompt::warning(QStringLiteral("Nenhum cliente selecionado."));
        return false;
    }
    const int cliente = int(m_qrCli.field(QStringLiteral("COD_CLIFOR")).asInteger());
    ComportamentoPagto figuras;
    // Range 0..0 makes the bar indeterminate; it is set back to 0..1 and reset whether or not the
    // query succeeded.
    m_pb1->setRange(0, 0); // busy while the tables are read
    const store::Result r = consultaComportamento(m_filial, cliente, m_dataInicial->date(),
                                                  m_dataFinal->date(), historicos, figuras);
    m_pb1->setRange(0, 1);
    m_pb1->reset();
    if (!prompt::succeeded(r))
        return false;
    // The figures are stored only after a successful query; showClient must come before showCredit
    // because it supplies the credit limit.
    m_figuras = figuras;
    double limite = 0;
    if (!prompt::succeeded(showClient(m_filial, cliente, limite)) || !showCredit(cliente, limite))
        return false;
    showFigures();
    // The page changes only when every read succeeded, so a failure leaves the clients page on
    // screen.
    ui::showOnlyPage(m_pages, m_tabInformacoes);
    return true;
}

// Reads the client row, then its payment condition, collection bank and concept using codes from
// that row. The first failed read returns its result, leaving the fields not yet reached with
// their earlier text.
store::Result TfoInfCadastrais::showClient(int filial, int cliente, double &limite)
{
    store::Query clifor;
    if (const store::Result r =
            readRow(clifor,
                    QStringLiteral("SELECT * FROM CLIFOR WHERE Filial = :Filial AND "
                                   "Cod_Clifor = :Cliente"),
                    {{QStringLiteral("Filial"), filial}, {QStringLiteral("Cliente"), cliente}});
        !r)
        return r;
    const QList<QPair<const char *, const char *>> fields{{"Nome", "NOME"},
                                                          {"Fantasia", "FANTASIA"},
                                                          {"Email", "E_Mail"},
                                                          {"CNPJ/CPF", "CGC"},
                                                          {"Fone", "TELEFONE1"},
                                                          {"Observações", "OBSERVACAO"},
                                                          {"Observações 2", "Observa2"},
                                                          {"Cliente Desde", "DATA_CAD"},
                                                          {"Última Compra", "DATA_ULTC"}};
    // Every caption here was registered in the constructor; "Cliente Desde" and "Última Compra"
    // show the column text as read, not passed through date().
    for (const auto &[caption, field] : fields)
        m_figureFields.value(QString::fromUtf8(caption))->setText(text(clifor, field));
    // Blank when there is no row or VALOR_ULTC is null; otherwise the float is converted to
    // centavos and then formatted as money.
    m_figureFields.value(QStringLiteral("Última Compra Valor R$"))
        ->setText(
            clifor.isEmpty() || clifor.field(QStringLiteral("VALOR_ULTC")).isNull()
                ? QString()
                : money(services::centavos(clifor.field(QStringLiteral("VALOR_ULTC")).asFloat())));

    store::Query vencto;
    if (const store::Result r = readRow(
            vencto,
            QStringLiteral("SELECT * FROM Vencto WHERE Filial = :Filial AND Vct_Codigo = :Codigo"),
            {{QStringLiteral("Filial"), filial},
             {QStringLiteral("Codigo"),
              clifor.isEmpty() ? QVariant() : clifor.field(QStringLiteral("Vct_Codigo")).value()}});
        !r)
        return r;
    m_figureFields.value(QStringLiteral("Cond.Pgto."))->setText(text(vencto, "Descricao"));
    QStringList prazos;
    // Up to ten due-day columns, Vct_Venc1 to Vct_Venc10, are read; null and zero entries are
    // skipped, so 30, 60, 0 shows "30/60".
    for (int i = 1; i <= 10 && !vencto.isEmpty(); ++i) {
        const store::Field prazo = vencto.field(QStringLiteral("Vct_Venc%1").arg(i));
        if (!prazo.isNull() && prazo.asInteger() != 0)
            prazos.append(prazo.asString());
    }
    m_figureFields.value(QStringLiteral("Prazo"))->setText(prazos.join(QLatin1Char('/')));

    store::Query banco;
    if (const store::Result r = readRow(
            banco,
            QStringLiteral("SELECT NOME FROM Banco WHERE Filial = :Filial AND Cod_Banco = :Banco"),
            {{QStringLiteral("Filial"), filial},
             {QStringLiteral("Banco"),
              clifor.isEmpty() ? QVariant() : clifor.field(QStringLiteral("Cod_Banco")).value()}});
        !r)
        return r;
    m_figureFields.value(QStringLiteral("Cobrança"))->setText(text(banco, "NOME"));

    store::Query conceito;
    const QVariant codConc =
        clifor.isEmpty() ? QVariant() : clifor.field(QStringLiteral("Cod_Conc")).value();
    if (const store::Result r = readRow(
            conceito, QStringLiteral("SELECT DESC_CONC FROM Conceito WHERE Cod_Conc = :Conceito"),
            {{QStringLiteral("Conceito"), codConc}});
        !r)
        return r;
    // Shown as "code - description"; it is blank when the client has no concept code, and "code -
    // " when the code has no Conceito row.
    m_figureFields.value(QStringLiteral("Conceito"))
        ->setText(codConc.isNull()
                      ? QString()
                      : codConc.toString() + QStringLiteral(" - ") + text(conceito, "DESC_CONC"));
    // Passed back to BotaoConsultarClick for showCredit; 0 when the client row is missing.
    limite = clifor.isEmpty() ? 0 : clifor.field(QStringLiteral("LIMITCRED")).asFloat();
    return {};
}

// The amount already in use comes from SaldoLimiteCredito, and the balance is limit minus that
// amount. For example, a limit of 1,000.00 with 1,200.00 in use gives a balance of -200.00, shown
// in red; a balance of zero or more is shown in blue.
bool TfoInfCadastrais::showCredit(int cliente, double limite)
{
    services::Centavos emUso = 0;
    if (!services::SaldoLimiteCredito(cliente, 0, emUso))
        return false; // already shown
    const services::Centavos limiteCentavos = services::centavos(limite);
    QLineEdit *saldo = m_figureFields.value(QStringLiteral("Saldo Limite"));
    saldo->setText(money(limiteCentavos - emUso));
    saldo->setStyleSheet(limiteCentavos < emUso ? QStringLiteral("color: red")
                                                : QStringLiteral("color: blue"));
    m_figureFields.value(QStringLiteral("Limite Crédito"))->setText(money(limiteCentavos));
    return true;
}

void TfoInfCadastrais::showFigures()
{
    // Everything here comes from m_figuras, which holds the last successful consultation.
    const ComportamentoPagto &f = m_figuras;
    const auto set = [this](const QString &caption, const QString &value) {
        m_figureFields.value(caption)->setText(value);
    };
    // The amount is shown only when its date is valid, so a zero amount never appears beside an
    // empty date.
    const auto dated = [&](const QString &caption, const QDate &d, services::Centavos valor) {
        set(caption, date(d));
        set(caption + QStringLiteral(" Valor R$"), d.isValid() ? money(valor) : QString());
    };
    dated(QStringLiteral("Primeira Compra"), f.primeiraCompra, f.valorPrimeiraCompra);
    dated(QStringLiteral("Maior Fatura"), f.maiorFatura, f.valorMaiorFatura);
    dated(QStringLiteral("Último Pgto."), f.ultimoPagto, f.valorUltimoPagto);
    set(QStringLiteral("Pagamento"), f.veredito());
    set(QStringLiteral("Notas Fiscais"), QString::number(f.QtdeNotas));
    set(QStringLiteral("Tít. em Aberto"), QString::number(f.QtdeAbertos));
    set(QStringLiteral("Títulos Antecip."), QString::number(f.QtdeAntecip));
    set(QStringLiteral("Títulos em Dia"), QString::number(f.QtdeEmDia));
    m_atrasos->clear();
    m_atrasos->addItems(f.linhasHistograma());
    QList<ui::BarChart::Bar> bars;
    // One bar for each day count, labelled like "7d", with the third field true for counts above
    // five days.
    for (const auto &[dias, quantidade] : f.barrasPorDias())
        bars.append({QStringLiteral("%1d").arg(dias), quantidade, dias > 5});
    m_grafico->setBars(bars);
}

// Only switches pages; the list keeps its row, so Consultar can be run again for the same client.
void TfoInfCadastrais::BotaoVoltarClick()
{
    ui::showOnlyPage(m_pages, m_tabClientes);
    m_grid->setFocus();
}

} // namespace partners
