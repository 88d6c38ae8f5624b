/*
 * Declares the layout of three read-only tables through the TableBuilder chain: receivables, their
 * payments, and the history codes the payments point to by Cod_Histo. The payment table repeats
 * the receivable's five key fields and adds SEQUENCIA, so the payments of one receivable are the
 * rows whose first five key fields equal that receivable's key.
 */
#include "store/receivable.h"

namespace store {

namespace {

// The display format shared by both VALOR currency fields, so amounts show alike in either table.
QString money()
{
    return QStringLiteral("#,##0.00");
}

// A receivable is identified by company, system ("0" clients), partner, number and entry date.
QString receivableKey()
{
    return QStringLiteral("Filial;SISTEMA;Cod_Clifor;DUPLICATA;DATA_ENT");
}

} // namespace

QList<TableDef> receivableTables()
{
    // Each key text is a ";"-separated list of field names, and every name in it is one the same
    // builder declares above it.
    return {
        TableBuilder(QStringLiteral("Duplicat.DB"))
            .smallInt(QStringLiteral("Filial"))
            .text(QStringLiteral("SISTEMA"), 1)
            .integer(QStringLiteral("Cod_Clifor"))
            .text(QStringLiteral("DUPLICATA"), 10)
            .date(QStringLiteral("DATA_ENT"))
            .integer(QStringLiteral("Nota"))
            .currency(QStringLiteral("VALOR"), money())
            .date(QStringLiteral("DATA_VEN"))
            .text(QStringLiteral("TIPO_VCTO"), 1)
            .primaryKey(receivableKey()),
        // Several payments of one receivable follow each other in SEQUENCIA.
        TableBuilder(QStringLiteral("BAIXADPL.DB"))
            .smallInt(QStringLiteral("Filial"))
            .text(QStringLiteral("SISTEMA"), 1)
            .integer(QStringLiteral("Cod_Clifor"))
            .text(QStringLiteral("DUPLICATA"), 10)
            .date(QStringLiteral("DATA_ENT"))
            .smallInt(QStringLiteral("SEQUENCIA"))
            .date(QStringLiteral("DATA_PAG"))
            .currency(QStringLiteral("VALOR"), money())
            .smallInt(QStringLiteral("Cod_Histo"))
            .primaryKey(receivableKey() + QStringLiteral(";SEQUENCIA")),
        TableBuilder(QStringLiteral("HISTCC.DB"))
            .smallInt(QStringLiteral("Cod_Histo"))
            .text(QStringLiteral("DESC_HISTO"), 40)
            .text(QStringLiteral("TIPO_HISTO"), 1)
            .primaryKey(QStringLiteral("Cod_Histo")),
    };
}

} // namespace store
