#pragma once

#include <QString>
#include <QVariantList>

namespace store {
class Table;
}

namespace partners {

// An order of the registry's list: the caption of the search box and the index of CLIFOR.DB.
struct ListOrder
{
    QString label;
    QString index; // empty: the primary index
};

// The order of an item of the order list ("Codigo", "Nome", "Fantasia"...).
ListOrder listOrder(const QString &item);

// The index the search box searches under an order: the order's own, except "Cidade", which
// searches the cities of the partners without a seller.
QString searchIndex(const QString &item);

// The list's filter: the company's partners, of the chosen situation ("Ativos", "Inativos",
// "Todos"); onlyClients keeps the clients alone.
QString situationFilter(int filial, const QString &situacao, bool onlyClients = false);

// The key the search box's text stands for under an order, for a nearest search on the
// order's index; empty when the text says nothing to search.
QVariantList searchKey(const QString &item, int filial, const QString &text);

// The number a code search reads from the leading digits of a text ("12a" gives 12, "a" 0).
qint64 leadingNumber(const QString &text);

} // namespace partners
