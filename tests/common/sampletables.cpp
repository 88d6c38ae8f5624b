/*
 * Builds the items and sub-items sample tables and fills them through store::Table, with the same
 * append, set and post steps the screens use. addRow writes one row of field values to any table
 * of the NORVAK alias and logs which field was refused. firstRow runs a query on the alias and
 * returns its first row keyed by lower-case column names. createSampleTables needs a database
 * where both tables can be created; it writes the given items, then a fixed set of six sub-item
 * rows, and stops with false at the first failure.
 */
#include "sampletables.h"

#include "store/query.h"

#include <QTest>

namespace testing {

store::TableDef itemsTable()
{
    // IxGrupo lists two fields joined by ';', the same form subItemsTable uses for its two-field
    // primary key.
    return store::TableBuilder(QStringLiteral("Itens.DB"))
        .integer(QStringLiteral("Codigo"), true)
        .text(QStringLiteral("Nome"), 20, true)
        .floating(QStringLiteral("Valor"), QStringLiteral("#,##0.00"))
        .date(QStringLiteral("Data"))
        .boolean(QStringLiteral("Ativo"))
        .text(QStringLiteral("Grupo"), 5)
        .primaryKey(QStringLiteral("Codigo"))
        .index(QStringLiteral("IxNome"), QStringLiteral("Nome"))
        .index(QStringLiteral("IxGrupo"), QStringLiteral("Grupo;Nome"))
        .build();
}

store::TableDef subItemsTable()
{
    return store::TableBuilder(QStringLiteral("SubItens.DB"))
        .integer(QStringLiteral("Codigo"), true)
        .integer(QStringLiteral("Seq"), true)
        .text(QStringLiteral("Texto"), 30)
        .primaryKey(QStringLiteral("Codigo;Seq"))
        .build();
}

QList<Item> sampleItems()
{
    // The rows vary on purpose: accented and lower-case initials, a value with three decimals
    // against the two-decimal format, an invalid date and empty group on item 3, and a zero value
    // on item 4.
    return {
        {1, QStringLiteral("Extintor PQS"), 120.5, QDate(2024, 1, 1), true, QStringLiteral("B")},
        {2, QStringLiteral("Ágata"), 3.0, QDate(2023, 6, 1), false, QStringLiteral("A")},
        {3, QStringLiteral("extintor água"), 1234567.891, QDate(), true, QString()},
        {4, QStringLiteral("Mangueira"), 0, QDate(2025, 12, 1), true, QStringLiteral("A")},
        {5, QStringLiteral("Extintor CO2"), 99.99, QDate(2024, 3, 1), false, QStringLiteral("B")},
    };
}

bool addRow(const QString &tableName, const Values &values)
{
    // A refusal names the table, the field and the reason, so that a fixture's fault is seen.
    store::Table table(QStringLiteral("NORVAK"), tableName);
    // Each step runs only while r is still a success, so the first refusal is the one reported and
    // nothing after it is attempted.
    store::Result r = table.open();
    if (r)
        r = table.append();
    for (const auto &[field, value] : values) {
        if (r)
            r = table.field(field).setValue(value);
        // A failed open or append also lands here on the first field, so it is reported under that
        // field's name; with no values it falls through to the final warning instead.
        if (!r) {
            qWarning() << tableName << field << r.message();
            return false;
        }
    }
    if (r)
        r = table.post();
    if (!r)
        qWarning() << tableName << r.message();
    return r.ok();
}

QVariantMap firstRow(const QString &localSql, const QVariantMap &params)
{
    store::Query q;
    q.setSql(localSql);
    for (auto it = params.begin(); it != params.end(); ++it)
        q.setParam(it.key(), it.value());
    QVariantMap row;
    // A failed open and an empty result both give the empty map.
    if (!q.open() || q.isEmpty())
        return row;
    q.first();
    for (const store::FieldDef &def : q.fieldDefs())
        row.insert(def.name.toLower(), q.field(def.name).value());
    return row;
}

bool createSampleTables(store::Database *db, const QList<Item> &items)
{
    // Both definitions are created before any row is written, and the first refusal ends the
    // function.
    for (const store::TableDef &def : {itemsTable(), subItemsTable()}) {
        if (const store::Result r = db->createTable(def); !r) {
            qWarning() << r.message();
            return false;
        }
    }
    store::Table table(db->name(), QStringLiteral("Itens.DB"));
    if (!table.open())
        return false;
    for (const Item &item : items) {
        // Once a setter fails, ok stays false and later setters are skipped, but post still runs
        // so its message and table.lastError() both go to the warning.
        bool ok = table.append().ok();
        ok = ok && table.field(QStringLiteral("Codigo")).setAsInteger(item.codigo).ok();
        ok = ok && table.field(QStringLiteral("Nome")).setValue(item.nome).ok();
        ok = ok && table.field(QStringLiteral("Valor")).setAsFloat(item.valor).ok();
        // An invalid QDate is written as a null QVariant, which is how item 3 gets no date.
        ok = ok && table.field(QStringLiteral("Data"))
                       .setValue(item.data.isValid() ? QVariant(item.data) : QVariant())
                       .ok();
        ok = ok && table.field(QStringLiteral("Ativo")).setAsBoolean(item.ativo).ok();
        ok = ok && table.field(QStringLiteral("Grupo")).setValue(item.grupo).ok();
        const store::Result posted = table.post();
        if (!ok || !posted) {
            qWarning() << "sample row" << item.codigo << posted.message() << table.lastError();
            return false;
        }
    }
    store::Table sub(db->name(), QStringLiteral("SubItens.DB"));
    if (!sub.open())
        return false;
    // The keys are fixed whatever items are given: items 1 and 4 get two and three detail rows,
    // item 2 one, items 3 and 5 none; Texto is "codigo.seq", such as "4.2".
    const QList<QPair<int, int>> keys = {{1, 1}, {1, 2}, {2, 1}, {4, 1}, {4, 2}, {4, 3}};
    for (const auto &key : keys) {
        // The || chain short-circuits, so the first refused step ends the function with false and
        // no warning.
        if (!sub.append() || !sub.field(QStringLiteral("Codigo")).setAsInteger(key.first) ||
            !sub.field(QStringLiteral("Seq")).setAsInteger(key.second) ||
            !sub.field(QStringLiteral("Texto"))
                 .setValue(QStringLiteral("%1.%2").arg(key.first).arg(key.second)) ||
            !sub.post())
            return false;
    }
    return true;
}

} // namespace testing
