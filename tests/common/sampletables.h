#pragma once

#include "common/testdatabase.h"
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

// A row written through a Table, as the screens write it: field names and values.
using Values = QList<QPair<QString, QVariant>>;
bool addRow(const QString &tableName, const Values &values);

// The first row a query on the alias returns, every column by its lower-case name; empty when
// there is none or the query fails.
QVariantMap firstRow(const QString &localSql, const QVariantMap &params = {});

// Creates the two tables and writes the rows through a Table, as screens do.
bool createSampleTables(store::Database *db, const QList<Item> &items);
QList<Item> sampleItems();

} // namespace testing

// A fresh test database holding the sample tables.
#define SAMPLE_DATABASE(name, backend)                                                             \
    TEST_DATABASE(name, backend);                                                                  \
    QVERIFY(testing::createSampleTables(name.database(), testing::sampleItems()));

// The same, with the items table open as a Table named `table`.
#define SAMPLE_TABLE(table, backend)                                                               \
    SAMPLE_DATABASE(tdb, backend);                                                                 \
    store::Table table(QStringLiteral("NORVAK"), QStringLiteral("Itens.DB"));                      \
    QVERIFY2(table.open().ok(), qPrintable(table.lastError()));
