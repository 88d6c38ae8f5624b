/*
 * A panel that lists clients in a grid over the query m_qrCli, with code, name and trade-name
 * search fields below it. ListSearch ties the fields to columns and, when it needs a different
 * order, calls back openClients. openClients builds the query from the stored select and an ORDER
 * BY clause. openText runs lines given by the caller. Both go through reopen, which keeps the
 * current client selected and reports failures to the user.
 */
#include "ui/clientchooser.h"

#include "store/prompt.h"
#include "ui/datasetgrid.h"
#include "ui/listsearch.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace ui {

namespace {

QLineEdit *searchEdit(const QString &name, const QString &placeholder, QWidget *parent)
{
    // A search field with an object name and a placeholder, without Qt's clear button.
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setPlaceholderText(placeholder);
    edit->setClearButtonEnabled(false);
    return edit;
}

} // namespace

ClientChooser::ClientChooser(QWidget *parent) : QWidget(parent)
{
    m_qrCli.setObjectName(QStringLiteral("qrCli"));

    m_title = new QLabel(QStringLiteral("Clientes"), this);
    m_grid = new DatasetGrid(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setColumns({
        {QStringLiteral("Cod_Clifor"), QStringLiteral("Código"), 70},
        {QStringLiteral("Nome"), QStringLiteral("Nome"), 260},
        {QStringLiteral("Fantasia"), QStringLiteral("Fantasia"), 200},
        {QStringLiteral("CIDADE"), QStringLiteral("Cidade"), 150},
        {QStringLiteral("Estado"), QStringLiteral("UF"), 40},
        {QStringLiteral("Telefone1"), QStringLiteral("Fone"), 110},
    });
    // The grid shows whatever m_qrCli holds, so every reopen below refreshes it.
    m_grid->setDataset(&m_qrCli);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_title->setBuddy(m_grid);

    m_edCodCli = searchEdit(QStringLiteral("edCodCli"), QStringLiteral("Código"), this);
    m_edNomCli = searchEdit(QStringLiteral("edNomCli"), QStringLiteral("Nome"), this);
    m_edFantasia = searchEdit(QStringLiteral("edFantasia"), QStringLiteral("Fantasia"), this);
    m_edCodCli->setMaximumWidth(90);

    m_search = new ListSearch(
        &m_qrCli, [this](int order) { openClients(Order(order)); }, this);
    m_search->addField(m_edCodCli, QStringLiteral("Cod_Clifor"), ListSearch::Match::Number);
    m_search->addField(m_edNomCli, QStringLiteral("Nome"), ListSearch::Match::PrefixIgnoringCase);
    m_search->addField(m_edFantasia, QStringLiteral("Fantasia"),
                       ListSearch::Match::PrefixIgnoringCase);
    // The initial order.
    m_search->setOrder(ByName);

    m_searchRow = new QHBoxLayout;
    m_searchRow->addWidget(new QLabel(QStringLiteral("Pesquisar:"), this));
    m_searchRow->addWidget(m_edCodCli, 1);
    m_searchRow->addWidget(m_edNomCli, 3);
    m_searchRow->addWidget(m_edFantasia, 2);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_title);
    layout->addWidget(m_grid, 1);
    layout->addLayout(m_searchRow);

    // Tab moves from the grid through the three search fields, from left to right.
    setTabOrder(m_grid, m_edCodCli);
    setTabOrder(m_edCodCli, m_edNomCli);
    setTabOrder(m_edNomCli, m_edFantasia);
}

QString ClientChooser::orderClause(Order order)
{
    switch (order) {
    case ByCode:
        // Every clause ends with COD_CLIFOR and FILIAL, so clients that share a name or a trade
        // name still come in a fixed order.
        return QStringLiteral(" ORDER BY COD_CLIFOR, FILIAL");
    case ByName:
        // ByName falls through to the clause after the switch, which also serves any other value.
        break;
    case ByTradeName:
        return QStringLiteral(" ORDER BY FANTASIA, COD_CLIFOR, FILIAL");
    }
    return QStringLiteral(" ORDER BY NOME, COD_CLIFOR, FILIAL");
}

bool ClientChooser::openClients(Order order)
{
    m_search->setOrder(order);
    // Here the search's stale flag is cleared; openText sets it instead, for lines the caller
    // supplies.
    m_search->setStale(false);
    return reopen({m_select, orderClause(order)});
}

bool ClientChooser::openText(const QStringList &lines, Order order)
{
    m_search->setOrder(order);
    m_search->setStale(true);
    return reopen(lines);
}

bool ClientChooser::reopen(const QStringList &lines)
{
    // The client the user found stays chosen in the new order; a list without the company
    // field cannot tell which company's client it was.
    if (const store::Result opened = m_qrCli.reopen(lines, QStringLiteral("Filial;Cod_Clifor"));
        !opened) {
        // On failure the message is shown and false is returned.
        prompt::error(opened.message());
        return false;
    }
    return true;
}

void ClientChooser::closeClients()
{
    m_qrCli.close();
}

ClientChooser::Order ClientChooser::order() const
{
    // Read back from the search, which holds the order set by the last open.
    return Order(m_search->order());
}

} // namespace ui
