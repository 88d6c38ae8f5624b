#pragma once

#include "store/query.h"

#include <QStringList>
#include <QWidget>

class QHBoxLayout;
class QLabel;
class QLineEdit;

namespace ui {

class DatasetGrid;
class ListSearch;

// The list of a company's clients with its three search fields (code, name, trade name):
// entering a field orders the list by it, typing moves to the first client that matches.
// Screens that pick a client embed it and read the chosen client from qrCli().
class ClientChooser : public QWidget
{
    Q_OBJECT
public:
    enum Order { ByCode = 1, ByName = 2, ByTradeName = 3 };

    explicit ClientChooser(QWidget *parent = nullptr);

    // The query and the ordering line for each order, e.g.
    // "SELECT * FROM CLIFOR WHERE FILIAL = 1" and " ORDER BY NOME".
    void setCompanySelect(const QString &select) { m_select = select; }
    static QString orderClause(Order order);

    // AbreClientes: rebuilds and reopens the list in the given order, on the client under the
    // cursor (the first row when it is not in the list).
    // A failure is shown to the user and answers false.
    bool openClients(Order order);
    // Opens a first list of the screen's own text; the first search field entered replaces it
    // with the company's list in that field's order.
    bool openText(const QStringList &lines, Order order);
    void closeClients();
    Order order() const;

    store::Query *qrCli() { return &m_qrCli; }
    DatasetGrid *grid() const { return m_grid; }
    QLineEdit *edCodCli() const { return m_edCodCli; }
    QLineEdit *edNomCli() const { return m_edNomCli; }
    QLineEdit *edFantasia() const { return m_edFantasia; }
    // The row of the search fields, where a screen adds its buttons.
    QHBoxLayout *searchRow() const { return m_searchRow; }

private:
    bool reopen(const QStringList &lines);

    store::Query m_qrCli;
    QString m_select;
    QLabel *m_title = nullptr;
    DatasetGrid *m_grid = nullptr;
    QLineEdit *m_edCodCli = nullptr;
    QLineEdit *m_edNomCli = nullptr;
    QLineEdit *m_edFantasia = nullptr;
    QHBoxLayout *m_searchRow = nullptr;
    ListSearch *m_search = nullptr;
};

} // namespace ui
