#pragma once

#include "store/database.h"
#include "store/table.h"

#include <QDate>

namespace testing {

// Small tables for store tests: a keyed list of items with a detail of sub-items.
store::TableDef itemsTable();    // "Itens.DB": Codigo key, Nome, Valor, Data, Ativo, Grupo
store::TableDef subItemsTable(); // "SubItens.DB": Codigo;Seq key, Texto

struct Item
{
    int codigo;
    QString nome;
    double valor;
    QDate data;
    bool ativo;
    QString grupo;
};

// Creates the two tables and writes the rows through a Table, as screens do.
bool createSampleTables(store::Database *db, const QList<Item> &items);
QList<Item> sampleItems();

} // namespace testing
