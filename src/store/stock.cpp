#include "store/stock.h"

namespace store {

namespace {

// Only the fields the consultations and lookups read are declared; sizes the suite does not
// fix are wide enough for the texts in use.

// A product of a company, with its six classification levels.
TableDef productTable()
{
    return TableBuilder(QStringLiteral("ESTPROMA.DB"))
        .smallInt(QStringLiteral("Filial"))
        .integer(QStringLiteral("Cod_Reduz"))
        .text(QStringLiteral("Nome1"), 60)
        .text(QStringLiteral("NOME2"), 60)
        .text(QStringLiteral("Unid_Pad"), 3)
        .text(QStringLiteral("REFERENCIA"), 20)
        .text(QStringLiteral("RefFornec"), 16)
        .text(QStringLiteral("MARCA"), 20)
        .text(QStringLiteral("Situacao"), 1)
        .text(QStringLiteral("LOCALIZA"), 20)
        .text(QStringLiteral("OBSERV1"), 60)
        .text(QStringLiteral("Nivel1"), 2)
        .text(QStringLiteral("Nivel2"), 3)
        .text(QStringLiteral("Nivel3"), 4)
        .text(QStringLiteral("Nivel4"), 3)
        .text(QStringLiteral("Nivel5"), 6)
        .text(QStringLiteral("Nivel6"), 6)
        .primaryKey(QStringLiteral("Filial;Cod_Reduz"));
}

// The stock movement an invoice makes (sale, return, transfer...), shared by every company.
TableDef stockHistoryTable()
{
    return TableBuilder(QStringLiteral("HISTEST.DB"))
        .smallInt(QStringLiteral("Est_Hist"))
        .text(QStringLiteral("DESCR_HIST"), 30)
        .primaryKey(QStringLiteral("Est_Hist"));
}

} // namespace

QList<TableDef> stockTables()
{
    return {productTable(), stockHistoryTable()};
}

} // namespace store
