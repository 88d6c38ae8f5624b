/*
 * Runs the product-movement query screen: a filter panel, a grid over QCons and totals beneath it.
 * Consultar first checks both dates, then has montaConsultaMovProduto build QCons from the
 * session's branch, filtro() and the sort field. It then opens the query, shows the totals, saves
 * the grid layout and enables Listar. A click on a column title stores that column as the sort
 * field and queries again. The three code fields open a multiple-selection lookup from their
 * button or on a double click, and Enter in the grid moves across visible columns.
 * AbreConsultaMovProduto shows the screen application-modal with a client filled in.
 */
#include "partners/consultations/consultamovproduto.h"

#include "printing/relatoriopadronizado.h"
#include "services/ajuda.h"
#include "services/selecaomultipla.h"
#include "shell/session.h"
#include "store/database.h"
#include "store/prompt.h"
#include "ui/datasetgrid.h"
#include "ui/dateedit.h"
#include "ui/formlayout.h"
#include "ui/formplacement.h"
#include "ui/gridlayout.h"
#include "ui/screens.h"

#include <QAction>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace partners {

namespace {

// The same hint goes on the lookup fields and their buttons, matching the double-click handling in
// eventFilter.
const char *const lookupHint = "Clique duas vezes para obter o filtro desejado";

// Created without a parent; the layout that receives it takes ownership.
QLineEdit *namedEdit(const char *name)
{
    auto *edit = new QLineEdit;
    edit->setObjectName(QLatin1String(name));
    return edit;
}

// A field with its lookup button beside it.
QWidget *withButton(QLineEdit *edit, QPushButton *button)
{
    // Zero margins keep the pair aligned with the plain fields in the grid.
    auto *box = new QWidget;
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    row->addWidget(edit, 1);
    row->addWidget(button);
    return box;
}

} // namespace

TfoConsultaMovProduto::TfoConsultaMovProduto(QWidget *parent)
    : ui::Screen(QStringLiteral("foConsultaMovProduto"),
                 QStringLiteral("Norvak - Consulta Movimentação de Produto :"), parent),
      QCons(store::Databases::aliasName())
{
    QCons.setObjectName(QStringLiteral("QCons"));
    adicionaTotalItem(QCons);
    // The three ICMS columns show thousands separators and two decimals.
    for (const char *amount : {"BT_ICMS", "BI_ICMS", "BO_ICMS"})
        QCons.setDisplayFormat(QLatin1String(amount), QStringLiteral("#,##0.00"));
    // The invoice keeps unit prices to four decimals; two would show a price that is not it.
    QCons.setDisplayFormat(QStringLiteral("PRECO_UNIT"), QStringLiteral("#,##0.0000"));
    // Must run before the connects below, which use the lookup buttons and fields it creates.
    buildFilters();

    Dbg_foConsultaMovProduto = new ui::DatasetGrid(&QCons);
    Dbg_foConsultaMovProduto->setObjectName(QStringLiteral("Dbg_foConsultaMovProduto"));
    Dbg_foConsultaMovProduto->setColumns(colunasMovProduto());
    Dbg_foConsultaMovProduto->setAlternatingRowColors(true);
    // Layout saving starts off. The first successful query turns it on and saves, and the restore
    // action turns it off again.
    Dbg_foConsultaMovProduto->setLayoutSaved(false);
    // With ActionsContextMenu, a right click on the grid shows its actions, here only the restore
    // item.
    Dbg_foConsultaMovProduto->setContextMenuPolicy(Qt::ActionsContextMenu);
    ColunasdoGridRestaurarPadro1 =
        new QAction(QStringLiteral(">> Colunas do Grid - Restaurar Padrão"), this);
    ColunasdoGridRestaurarPadro1->setObjectName(QStringLiteral("ColunasdoGridRestaurarPadro1"));
    Dbg_foConsultaMovProduto->addAction(ColunasdoGridRestaurarPadro1);
    // Lets eventFilter take Enter in the grid.
    Dbg_foConsultaMovProduto->installEventFilter(this);

    // The labels start with the texts of empty totals, the same texts a failed query shows.
    LTotalItens = new QLabel(TotaisMovProduto{}.textoQuantidade());
    LTotalItens->setObjectName(QStringLiteral("LTotalItens"));
    LTotalValor = new QLabel(TotaisMovProduto{}.textoValor());
    LTotalValor->setObjectName(QStringLiteral("LTotalValor"));
    for (QLabel *total : {LTotalItens, LTotalValor}) {
        QFont bold = total->font();
        bold.setBold(true);
        total->setFont(bold);
    }

    BotaoConsultar = new QPushButton(QStringLiteral("Consultar"));
    BotaoConsultar->setObjectName(QStringLiteral("BotaoConsultar"));
    BotaoListar = new QPushButton(QStringLiteral("Listar"));
    BotaoListar->setObjectName(QStringLiteral("BotaoListar"));
    BotaoListar->setToolTip(QStringLiteral("Permite imprimir a lista de notas desta consulta"));
    // Stays disabled until a query opens.
    BotaoListar->setEnabled(false);
    BotaoFechar = new QPushButton(QStringLiteral("Fechar"));
    BotaoFechar->setObjectName(QStringLiteral("BotaoFechar"));
    BotaoAjuda = new QPushButton(QStringLiteral("Ajuda?"));
    BotaoAjuda->setObjectName(QStringLiteral("BotaoAjuda"));

    auto *totals = new QHBoxLayout;
    totals->addStretch(1);
    totals->addWidget(LTotalItens);
    totals->addSpacing(30);
    totals->addWidget(LTotalValor);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Panel1);
    layout->addWidget(Dbg_foConsultaMovProduto, 1);
    layout->addLayout(totals);
    layout->addLayout(ui::buttonRow({BotaoConsultar, BotaoListar, BotaoAjuda}, {BotaoFechar}));

    connect(BotaoConsultar, &QPushButton::clicked, this,
            &TfoConsultaMovProduto::BotaoConsultarClick);
    connect(BotaoListar, &QPushButton::clicked, this, &TfoConsultaMovProduto::BotaoListarClick);
    connect(BotaoFechar, &QPushButton::clicked, this, &QWidget::close);
    connect(BotaoAjuda, &QPushButton::clicked, this, [this] {
        // Example: the object name gives "/Help/Faturamento/Hlp_foConsultaMovProduto.html".
        services::AbreAjuda(QStringLiteral("/Help/Faturamento/Hlp_") + objectName() +
                            QStringLiteral(".html"));
    });
    connect(Dbg_foConsultaMovProduto->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &TfoConsultaMovProduto::Dbg_foConsultaMovProdutoTitleClick);
    connect(ColunasdoGridRestaurarPadro1, &QAction::triggered, this,
            &TfoConsultaMovProduto::ColunasdoGridRestaurarPadro1Click);
    connect(BotaoPesquisaProduto, &QPushButton::clicked, this, [this] {
        lookUp(eProduto,
               " SELECT Cod_Reduz as Codigo, Nome1 as Descricao FROM \"ESTPROMA.DB\" Estproma ", {},
               "Cod_Reduz", "Nome1", 999999);
    });
    connect(BotaoPesquisaHistoricos, &QPushButton::clicked, this, [this] {
        lookUp(eHistoricos,
               " SELECT Est_Hist as Codigo, DESCR_HIST as Descricao FROM \"HISTEST.DB\" HISTEST ",
               {}, "Est_Hist", "DESCR_HIST", 999999);
    });
    connect(BotaoPesquisaCliente, &QPushButton::clicked, this, [this] {
        lookUp(eCliente,
               " SELECT Cod_Clifor as Codigo, Nome as Descricao FROM \"Clifor.DB\" Clifor ",
               QStringLiteral(" Where filial=") + QString::number(shell::session().FilialAtual),
               "Cod_Clifor", "Nome", 1);
    });

    // Kept with the window's position between uses.
    for (QLineEdit *kept :
         {static_cast<QLineEdit *>(meDataFim), static_cast<QLineEdit *>(meDataIni), eHistoricos,
          eMarca, eProduto, eReferencia, eReferenciaFornec})
        placement()->addStoredValue(kept);
    resize(1100, 700);
}

void TfoConsultaMovProduto::buildFilters()
{
    Panel1 = new QFrame;
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::StyledPanel);

    const QString dateHint =
        QStringLiteral("Digite a data da nota fiscal (irá constar no sitengra como cancelada)");
    meDataIni = new ui::DateEdit;
    meDataIni->setObjectName(QStringLiteral("meDataIni"));
    meDataFim = new ui::DateEdit;
    meDataFim->setObjectName(QStringLiteral("meDataFim"));
    for (ui::DateEdit *date : {meDataIni, meDataFim})
        date->setToolTip(dateHint);
    eHistoricos = namedEdit("eHistoricos");
    BotaoPesquisaHistoricos = lookupButton("BotaoPesquisaHistoricos");
    eProduto = namedEdit("eProduto");
    BotaoPesquisaProduto = lookupButton("BotaoPesquisaProduto");
    eMarca = namedEdit("eMarca");
    eMarca->setMaxLength(20);
    eReferencia = namedEdit("eReferencia");
    eReferencia->setMaxLength(20);
    eReferenciaFornec = namedEdit("eReferenciaFornec");
    eReferenciaFornec->setMaxLength(16);
    eCliente = namedEdit("eCliente");
    BotaoPesquisaCliente = lookupButton("BotaoPesquisaCliente");
    eCfop = namedEdit("eCfop");
    eFtUnidadeMedida = namedEdit("eFtUnidadeMedida");
    eFtUnidadeMedida->setMaxLength(3);

    auto *levels = new QWidget;
    auto *levelRow = new QHBoxLayout(levels);
    levelRow->setContentsMargins(0, 0, 0, 0);
    levelRow->setSpacing(2);
    // Five level fields of widths 2, 3, 4, 3 and 6. Each takes its name from niveis.size() + 1
    // before it is appended, giving meNiv1_Ini to meNiv5_Ini.
    for (int width : {2, 3, 4, 3, 6}) {
        auto *level = namedEdit(qPrintable(QStringLiteral("meNiv%1_Ini").arg(niveis.size() + 1)));
        level->setMaxLength(width);
        // Only digits, up to the width: for width 3, "", "7" and "042" are accepted, while "1a"
        // and "1234" are refused.
        level->setValidator(new QRegularExpressionValidator(
            QRegularExpression(QStringLiteral("\\d{0,%1}").arg(width)), level));
        // Each starts as zeros, for example "000" for width 3.
        level->setText(QString(width, QLatin1Char('0')));
        // Room for one more zero than the width, plus 12 pixels.
        level->setFixedWidth(
            level->fontMetrics().horizontalAdvance(QLatin1Char('0')) * (width + 1) + 12);
        levelRow->addWidget(level);
        niveis.append(level);
    }
    levelRow->addStretch(1);

    for (QLineEdit *lookup : {eHistoricos, eProduto, eCliente}) {
        lookup->setToolTip(QString::fromUtf8(lookupHint));
        // eventFilter turns a double click on these three fields into a click on their button.
        lookup->installEventFilter(this);
    }

    auto *grid = new QGridLayout(Panel1);
    ui::addFields(grid,
                  {{QStringLiteral("Dt Emissão Inicial"), meDataIni},
                   {QStringLiteral("Dt Emissão Final"), meDataFim},
                   {QStringLiteral("Historicos"), withButton(eHistoricos, BotaoPesquisaHistoricos)},
                   {QStringLiteral("Produto"), withButton(eProduto, BotaoPesquisaProduto)},
                   {QStringLiteral("Marca"), eMarca},
                   {QStringLiteral("Referencia"), eReferencia},
                   {QStringLiteral("Referencia Fornecedor"), eReferenciaFornec},
                   {QStringLiteral("Cliente"), withButton(eCliente, BotaoPesquisaCliente)},
                   {QStringLiteral("Classificacao (Nivel 1 a 6)"), levels},
                   {QStringLiteral("Cfop"), eCfop},
                   {QStringLiteral("Un Medida"), eFtUnidadeMedida}},
                  3);
}

QPushButton *TfoConsultaMovProduto::lookupButton(const char *name)
{
    auto *button = new QPushButton(QStringLiteral("..."));
    button->setObjectName(QLatin1String(name));
    button->setToolTip(QString::fromUtf8(lookupHint));
    // Just wide enough for "..." plus 16 pixels.
    button->setFixedWidth(button->fontMetrics().horizontalAdvance(QStringLiteral("...")) + 16);
    return button;
}

void TfoConsultaMovProduto::lookUp(QLineEdit *target, const char *select, const QString &condition,
                                   const char *codeColumn, const char *descriptionColumn,
                                   int maximum)
{
    // Both the product and history selects alias their code column as Codigo, the name passed
    // here. maximum is passed on as given: 1 for the client lookup, 999999 for the others.
    services::AbreSelecaoMultipla(store::Databases::aliasName(), QString::fromUtf8(select),
                                  condition, QString(), QLatin1String(codeColumn),
                                  QLatin1String(descriptionColumn), QStringLiteral("Codigo"),
                                  QString(), target, maximum);
}

void TfoConsultaMovProduto::mostraCliente(int codCliente)
{
    // Clears the product filter, so a product typed earlier does not narrow the movement of the
    // client being shown.
    eProduto->clear();
    eCliente->setText(QString::number(codCliente));
}

FiltroMovProduto TfoConsultaMovProduto::filtro() const
{
    FiltroMovProduto f;
    // The dates are read as the editors give them; BotaoConsultarClick checks the typed text
    // before calling filtro().
    f.dataInicial = meDataIni->date();
    f.dataFinal = meDataFim->date();
    f.historicos = eHistoricos->text();
    f.produtos = eProduto->text();
    f.clientes = eCliente->text();
    f.referencia = eReferencia->text();
    f.referenciaFornecedor = eReferenciaFornec->text();
    f.marca = eMarca->text();
    f.cfop = eCfop->text();
    // One string per level field in niveis order, zero-filled values included.
    for (const QLineEdit *level : niveis)
        f.niveis.append(level->text());
    f.unidade = eFtUnidadeMedida->text();
    return f;
}

bool TfoConsultaMovProduto::BotaoConsultarClick()
{
    // A date typed wrong is told, not read as no date.
    for (ui::DateEdit *date : {meDataIni, meDataFim}) {
        // meDataIni is checked first, so focus goes to the first wrong date.
        if (const store::Result checked = date->check(); !checked) {
            prompt::warning(checked.message());
            date->setFocus();
            return false;
        }
    }
    // A filter that montaConsultaMovProduto refuses is warned about, and QCons is not opened.
    if (const store::Result built =
            montaConsultaMovProduto(shell::session().FilialAtual, filtro(), m_ordemMov, QCons);
        !built) {
        prompt::warning(built.message());
        return false;
    }
    // Updates are off while the query opens, so the grid does not repaint during the load.
    Dbg_foConsultaMovProduto->setUpdatesEnabled(false);
    const store::Result opened = QCons.open();
    // A failed open resets the totals, so the labels never keep the previous query's figures.
    m_totais = opened ? totaisMovProduto(QCons) : TotaisMovProduto{};
    Dbg_foConsultaMovProduto->setUpdatesEnabled(true);
    LTotalItens->setText(m_totais.textoQuantidade());
    LTotalValor->setText(m_totais.textoValor());
    if (!prompt::succeeded(opened)) {
        // Listar stays disabled after a failed open.
        BotaoListar->setEnabled(false);
        return false;
    }
    Dbg_foConsultaMovProduto->setLayoutSaved(true);
    if (const store::Result saved = ui::SalvaLayoutGrid(true, Dbg_foConsultaMovProduto); !saved)
        prompt::warning(saved.message());
    BotaoListar->setEnabled(true);
    return true;
}

void TfoConsultaMovProduto::BotaoListarClick()
{
    // Disabled while the report runs, then enabled only if QCons is still open.
    BotaoListar->setEnabled(false);
    printing::GerarRelatorioPadronizado(QStringLiteral("Relatório de notas fiscais"),
                                        Dbg_foConsultaMovProduto, objectName());
    BotaoListar->setEnabled(QCons.isOpen());
}

void TfoConsultaMovProduto::Dbg_foConsultaMovProdutoTitleClick(int column)
{
    const QList<ui::GridColumn> columns = Dbg_foConsultaMovProduto->columns();
    // Clicks outside the column list, such as -1, are ignored.
    if (column < 0 || column >= columns.size())
        return;
    // The sort field is kept, so later queries, including ones run from Consultar, sort by it.
    m_ordemMov = columns.at(column).field;
    Dbg_foConsultaMovProduto->clearTitleColors();
    Dbg_foConsultaMovProduto->setTitleColor(column, Qt::yellow);
    // The result is not needed here; a failure has already been shown.
    BotaoConsultarClick();
}

void TfoConsultaMovProduto::ColunasdoGridRestaurarPadro1Click()
{
    ui::ApagaLayoutGrid(Dbg_foConsultaMovProduto);
    Dbg_foConsultaMovProduto->setLayoutSaved(false);
    prompt::information(
        QStringLiteral("Para concluir esta alteração, a tela deverá ser fechada!!!"));
}

// A double click on a code field opens its lookup; Enter in the list goes to the next column,
// from the last back to the first.
bool TfoConsultaMovProduto::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Dbg_foConsultaMovProduto && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        const QModelIndex at = Dbg_foConsultaMovProduto->currentIndex();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && at.isValid()) {
            QHeaderView *header = Dbg_foConsultaMovProduto->horizontalHeader();
            // Works in visual order, so Enter follows the columns as the user has arranged them.
            int visual = header->visualIndex(at.column());
            do
                visual = (visual + 1) % header->count();
            // Hidden columns are skipped. The test against the starting column ends the loop when
            // every other column is hidden.
            while (header->isSectionHidden(header->logicalIndex(visual)) &&
                   header->logicalIndex(visual) != at.column());
            Dbg_foConsultaMovProduto->setCurrentIndex(
                at.sibling(at.row(), header->logicalIndex(visual)));
            // Consuming the key stops the grid's own Enter handling.
            return true;
        }
    }
    if (event->type() == QEvent::MouseButtonDblClick) {
        const QList<QPair<QLineEdit *, QPushButton *>> lookups{
            {eHistoricos, BotaoPesquisaHistoricos},
            {eProduto, BotaoPesquisaProduto},
            {eCliente, BotaoPesquisaCliente}};
        for (const auto &[field, button] : lookups) {
            if (watched == field) {
                // Clicking the button makes a double click and the button run the same lookup.
                button->click();
                return true;
            }
        }
    }
    return ui::Screen::eventFilter(watched, event);
}

void TfoConsultaMovProduto::FormClose()
{
    // Closes the query when the screen closes.
    QCons.close();
}

void AbreConsultaMovProduto(int codCliente)
{
    TfoConsultaMovProduto *screen = ui::showScreen(foConsultaMovProduto);
    screen->setWindowModality(Qt::ApplicationModal);
    // Runs on every opening, including when ui::showScreen hands back a screen that is already
    // open, so the client is replaced and the product cleared each time.
    screen->mostraCliente(codCliente);
}

} // namespace partners
