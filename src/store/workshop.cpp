/*
 * Declares the workshop's four tables as data through TableBuilder: service orders, their items,
 * the validity per extinguisher type, and ring colours per year. workshopTables returns them in
 * that order. Only the ring table carries initial rows, which are generated from ringColourCycle
 * between firstRingYear and lastInitialRingYear.
 */
#include "store/workshop.h"

namespace store {

namespace {

TableDef orderTable()
{
    // Orders are keyed by company and number. Both indexes begin with Filial, so each reads one
    // company's orders.
    return TableBuilder(QStringLiteral("ORDSERV.db"))
        .smallInt(QStringLiteral("Filial"), true)
        .integer(QStringLiteral("Num_OS"), true)
        .integer(QStringLiteral("Cod_CliFor"))
        .smallInt(QStringLiteral("Cod_Predio"))
        .text(QStringLiteral("Cliente"), 45)
        .date(QStringLiteral("Dt_Entrada"))
        .date(QStringLiteral("Dt_Prevista"))
        .date(QStringLiteral("Dt_Conclusao"))
        .date(QStringLiteral("Dt_Entrega"))
        .text(QStringLiteral("Tecnico"), 30)
        .text(QStringLiteral("Situacao"), 1)
        .text(QStringLiteral("Observacao"), 200)
        .text(QStringLiteral("Usuario"), 6)
        .primaryKey(QStringLiteral("Filial;Num_OS"))
        // The list of orders is read by situation and by client.
        .index(QStringLiteral("Situacao"), QStringLiteral("Filial;Situacao;Num_OS"))
        .index(QStringLiteral("Cliente"), QStringLiteral("Filial;Cod_CliFor;Num_OS"));
}

TableDef orderItemTable()
{
    // An item is keyed by its order's key plus Item. The Equipamento index has no Filial, so it
    // finds an extinguisher's items across companies.
    return TableBuilder(QStringLiteral("ORDSERVIT.db"))
        .smallInt(QStringLiteral("Filial"), true)
        .integer(QStringLiteral("Num_OS"), true)
        .smallInt(QStringLiteral("Item"), true)
        .integer(QStringLiteral("Cod_CliFor"))
        .smallInt(QStringLiteral("Cod_Predio"))
        .text(QStringLiteral("Num_Ordem"), 5)
        .integer(QStringLiteral("Cod_Divers"))
        .smallInt(QStringLiteral("Nivel"))
        .text(QStringLiteral("Resultado"), 1)
        .text(QStringLiteral("Motivo"), 60)
        .text(QStringLiteral("Pecas"), 120)
        .floating(QStringLiteral("Kg_Agente"), QStringLiteral("#0.00"))
        .text(QStringLiteral("Selo"), 15)
        .text(QStringLiteral("Anel"), 12)
        .text(QStringLiteral("Lote"), 8)
        .date(QStringLiteral("Dt_Carga"))
        .date(QStringLiteral("DtVctCarga"))
        .date(QStringLiteral("Dt_Reteste"))
        .date(QStringLiteral("Dt_Inspecao"))
        .primaryKey(QStringLiteral("Filial;Num_OS;Item"))
        // An extinguisher's orders, and the seal check against the open orders.
        .index(QStringLiteral("Equipamento"), QStringLiteral("Cod_CliFor;Cod_Predio;Num_Ordem"))
        .index(QStringLiteral("Selo"), QStringLiteral("Selo"));
}

// Empty at first: a type without a row takes the usual months and years.
TableDef typeValidityTable()
{
    // Declared with no initial rows.
    return TableBuilder(QStringLiteral("EXTIPOVAL.db"))
        .text(QStringLiteral("Cod_Tipo"), 8, true)
        .smallInt(QStringLiteral("MesesCarga"))
        .smallInt(QStringLiteral("AnosReteste"))
        .primaryKey(QStringLiteral("Cod_Tipo"));
}

TableDef ringTable()
{
    // Kept in a variable because the loop below adds rows to it one by one.
    TableBuilder builder(QStringLiteral("EXANEL.db"));
    builder.smallInt(QStringLiteral("Ano"), true)
        .text(QStringLiteral("Cor"), 12)
        .primaryKey(QStringLiteral("Ano"));
    // A reference to the function's static list, which outlives this call.
    const QStringList &cycle = ringColourCycle();
    for (int year = firstRingYear; year <= lastInitialRingYear; ++year)
        builder.initialRow({year, cycle.at((year - firstRingYear) % cycle.size())});
    // Converted to a TableDef through the builder's conversion operator.
    return builder;
}

} // namespace

const QStringList &ringColourCycle()
{
    static const QStringList cycle = {
        QStringLiteral("amarelo"), QStringLiteral("verde"), QStringLiteral("branco"),
        QStringLiteral("azul"),    QStringLiteral("preto"), QStringLiteral("alaranjado"),
        QStringLiteral("púrpura"),
    };
    return cycle;
}

QList<TableDef> workshopTables()
{
    return {orderTable(), orderItemTable(), typeValidityTable(), ringTable()};
}

} // namespace store
