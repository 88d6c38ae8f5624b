#pragma once

#include "store/query.h"
#include "store/result.h"
#include "ui/datasetcolumns.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace partners {

// What the user filled in on the product-movement consultation; blank fields filter nothing.
struct FiltroMovProduto
{
    QDate dataInicial;  // items entered from this day...
    QDate dataFinal;    // ... to this one; the period filters only with both days
    QString historicos; // stock history codes separated by commas
    QString produtos;   // product codes separated by commas
    QString clientes;   // client codes separated by commas
    QString referencia;
    QString referenciaFornecedor;
    QString marca;
    QString cfop;       // operation codes (CFOP) separated by commas
    QStringList niveis; // classification levels 1 to 5 as typed; all zeros filter nothing
    QString unidade;    // unit of measure
};

// The item fields of the result, with their grid titles, in the order the grid shows them.
QList<ui::GridColumn> colunasMovProduto();

// Sets the query to the company's invoice items that pass the filters, ordered by the field
// `ordem` (one of the result's fields) and then by invoice and item; it is not opened. Every
// typed value is bound. A filter the user must correct (a code list that is not whole numbers,
// a level that is not all digits) answers its message and leaves the query as it was.
store::Result montaConsultaMovProduto(int filial, const FiltroMovProduto &filtro,
                                      const QString &ordem, store::Query &query);

// Adds the computed "Total Item" (Calc_TOTALITEM) to the items' dataset; once per dataset.
void adicionaTotalItem(store::Dataset &itens);

// Totals of the listed items in ten-thousandths, as the grid's currency sums them.
struct TotaisMovProduto
{
    qint64 quantidade = 0;
    qint64 valor = 0;

    // "Quantidade : 1.234,50" and "Valor : R$ 1.234,50".
    QString textoQuantidade() const;
    QString textoValor() const;
};
TotaisMovProduto totaisMovProduto(const store::Dataset &itens);

} // namespace partners
