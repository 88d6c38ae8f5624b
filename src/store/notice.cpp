#include "store/notice.h"

namespace store {

namespace {

// One row per client and month: a later attempt for the same month replaces it, so the row
// always says whether the client was reached.
TableDef sentNoticeTable()
{
    return TableBuilder(QStringLiteral("AVISOVENC.db"))
        .integer(QStringLiteral("Filial"), true)
        .integer(QStringLiteral("Cod_CliFor"), true)
        .text(QStringLiteral("Periodo"), 7, true) // "MM/AAAA"
        .dateTime(QStringLiteral("Enviado"))
        .memo(QStringLiteral("Destinos"))
        .text(QStringLiteral("Situacao"), 1) // "E" enviado, "F" falhou
        .memo(QStringLiteral("Mensagem"))
        .primaryKey(QStringLiteral("Filial;Cod_CliFor;Periodo"));
}

// The subject and body each company writes for its notices; without a row the program's own
// text is used.
TableDef noticeTemplateTable()
{
    return TableBuilder(QStringLiteral("AvisoVencModelo.db"))
        .integer(QStringLiteral("Filial"), true)
        .text(QStringLiteral("Assunto"), 150)
        .memo(QStringLiteral("Corpo"))
        .date(QStringLiteral("Dt_manutencao"))
        .primaryKey(QStringLiteral("Filial"));
}

} // namespace

QList<TableDef> noticeTables()
{
    return {sentNoticeTable(), noticeTemplateTable()};
}

} // namespace store
