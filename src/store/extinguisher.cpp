#include "store/extinguisher.h"

namespace store {

namespace {

// Free-text names of the lookup lists have no fixed size in the suite's files; 40 characters
// hold every brand, model and building name in use and fit the lookup lists' columns.
constexpr int descriptionWidth = 40;

// An extinguisher is found by its whole key; with a part of it blank it could be neither told
// apart nor reached, since blanks never equal each other.
TableDef equipmentTable()
{
    return TableBuilder(QStringLiteral("EXEQUIP.DB"))
        .integer(QStringLiteral("Cod_CliFor"), true)
        .smallInt(QStringLiteral("Cod_Predio"), true)
        .text(QStringLiteral("Num_Ordem"), 5, true)
        .text(QStringLiteral("Cod_Marca"), 5)
        .text(QStringLiteral("Cod_Tipo"), 8)
        .smallInt(QStringLiteral("Cod_Modelo"))
        .date(QStringLiteral("Dt_Carga"))
        .date(QStringLiteral("Dt_Reteste"))
        .date(QStringLiteral("DtVctCarga"))
        .text(QStringLiteral("Inmetro"), 15)
        .text(QStringLiteral("Cilindro"), 10)
        .text(QStringLiteral("Localizacao"), 30)
        .text(QStringLiteral("Observacao"), 40)
        .text(QStringLiteral("Situacao"), 1)
        .text(QStringLiteral("Num_Lote"), 8)
        .integer(QStringLiteral("Num_OS"))
        .date(QStringLiteral("Data_OS"))
        .date(QStringLiteral("Dt_Inspecao"))
        .primaryKey(QStringLiteral("Cod_CliFor;Cod_Predio;Num_Ordem"))
        // The seal check runs on every save and the seal and cylinder lists are read in
        // these orders across all clients.
        .index(QStringLiteral("Inmetro"), QStringLiteral("Inmetro"))
        .index(QStringLiteral("Cilindro"), QStringLiteral("Cilindro"));
}

// The codes of the lookup lists are their keys: a blank code would be a row nothing can point
// to, and blanks never equal each other, so several could pile up.
TableDef brandTable()
{
    return TableBuilder(QStringLiteral("EXMARCA.db"))
        .text(QStringLiteral("Cod_Marca"), 5, true)
        .text(QStringLiteral("Descricao"), descriptionWidth)
        .primaryKey(QStringLiteral("Cod_Marca"));
}

TableDef modelTable()
{
    return TableBuilder(QStringLiteral("EXMODELO.db"))
        .smallInt(QStringLiteral("Cod_Modelo"), true)
        .text(QStringLiteral("Descricao"), descriptionWidth)
        .primaryKey(QStringLiteral("Cod_Modelo"));
}

TableDef buildingTable()
{
    return TableBuilder(QStringLiteral("EXPREDIO.db"))
        .smallInt(QStringLiteral("Cod_Predio"), true)
        .text(QStringLiteral("Descricao"), descriptionWidth)
        .primaryKey(QStringLiteral("Cod_Predio"));
}

TableDef typeTable()
{
    return TableBuilder(QStringLiteral("EXTIPO.db"))
        .text(QStringLiteral("Cod_Tipo"), 8, true)
        .text(QStringLiteral("Abrev"), 10) // printed in a narrow report column
        .text(QStringLiteral("Descricao"), 30)
        .text(QStringLiteral("Capacidade"), 8)
        .text(QStringLiteral("Observacao"), descriptionWidth)
        .primaryKey(QStringLiteral("Cod_Tipo"));
}

// An extinguisher may lose several seals, even two on one day and a blank one, so no
// combination of the described fields identifies a row: a running number does. The history
// of one extinguisher is read through the index on its key, in the order it was written.
TableDef sealHistoryTable()
{
    return TableBuilder(QStringLiteral("HistSelo.db"))
        .integer(QStringLiteral("Cod_Clifor"), true)
        .smallInt(QStringLiteral("Cod_Predio"), true)
        .text(QStringLiteral("Num_Ordem"), 5, true)
        .text(QStringLiteral("Inmetro"), 15)
        .date(QStringLiteral("DataFim"))
        .autoInc(QStringLiteral("Sequencia"))
        .primaryKey(QStringLiteral("Sequencia"))
        .index(QStringLiteral("Equipamento"),
               QStringLiteral("Cod_Clifor;Cod_Predio;Num_Ordem;Sequencia"));
}

TableDef miscellaneousTable()
{
    return TableBuilder(QStringLiteral("ExDivers.db"))
        .integer(QStringLiteral("Codigo"), true)
        .text(QStringLiteral("Cliente"), 45)
        .text(QStringLiteral("Fone"), 15)
        .text(QStringLiteral("Cidade"), 25)
        .text(QStringLiteral("Selo"), 15)
        .text(QStringLiteral("SeloAnt"), 15)
        .text(QStringLiteral("Tipo"), 30)
        .text(QStringLiteral("Cilindro"), 10)
        .date(QStringLiteral("Dt_Carga"))
        .date(QStringLiteral("Dt_Reteste"))
        .date(QStringLiteral("DtVctCarga"))
        .text(QStringLiteral("Observacao"), 40)
        .text(QStringLiteral("Num_Lote"), 8)
        .integer(QStringLiteral("Num_OS"))
        .date(QStringLiteral("Data_OS"))
        .primaryKey(QStringLiteral("Codigo"))
        .index(QStringLiteral("Selo"), QStringLiteral("Selo"));
}

} // namespace

// Work table of the monthly service report: emptied and refilled on each run, one row per type
// key and capacity.
TableDef serviceSummaryTable()
{
    return TableBuilder(QStringLiteral("TMP086.db"))
        .text(QStringLiteral("Tipo"), 8, true)
        .integer(QStringLiteral("UnidNovo"))
        .integer(QStringLiteral("KgNovo"))
        .integer(QStringLiteral("UnidUsado"))
        .integer(QStringLiteral("KgUsado"))
        .integer(QStringLiteral("Capacidade"), true)
        .primaryKey(QStringLiteral("Tipo;Capacidade"));
}

QList<TableDef> extinguisherTables()
{
    return {
        equipmentTable(), brandTable(),       modelTable(),         buildingTable(),
        typeTable(),      sealHistoryTable(), miscellaneousTable(), serviceSummaryTable(),
    };
}

} // namespace store
