/*
 * Two reads of CLIFOR used to check a new or edited partner. One asks whether the company already
 * uses a code. The other asks which other partner of the same company and kind holds a document.
 * Both pass their values as query parameters, not in the SQL text.
 */
#include "partners/data/partnerqueries.h"

#include "store/prompt.h"
#include "store/query.h"

namespace partners {

bool codeTaken(int filial, qint64 code)
{
    store::Query taken;
    taken.addSql(QStringLiteral("SELECT COD_CLIFOR FROM CLIFOR"));
    taken.addSql(QStringLiteral(" WHERE FILIAL = :P-FILIAL AND COD_CLIFOR = :P-CODIGO"));
    taken.setParam(QStringLiteral("P-FILIAL"), filial);
    taken.setParam(QStringLiteral("P-CODIGO"), code);
    // When the open fails, the code counts as taken, so a code is never handed out on a read that
    // could not be checked.
    return !prompt::succeeded(taken.open()) || !taken.isEmpty();
}

store::Result documentHolder(int filial, const QVariant &tipo, const QString &document,
                             qint64 code, qint64 &holder)
{
    holder = 0;
    store::Query query;
    query.addSql(QStringLiteral("Select Filial, Tipo, Cod_Clifor, Cgc"));
    query.addSql(QStringLiteral("From Clifor"));
    query.addSql(QStringLiteral("Where Filial = :Param1"));
    query.addSql(QStringLiteral("  and Tipo   = :Param2"));
    query.addSql(QStringLiteral("  and Cgc    = :Param3"));
    // Leaving out the partner's own code keeps an edited partner from matching itself.
    query.addSql(QStringLiteral("  and Cod_Clifor <> :param4"));
    query.setParam(QStringLiteral("Param1"), filial);
    query.setParam(QStringLiteral("Param2"), tipo);
    query.setParam(QStringLiteral("Param3"), document);
    query.setParam(QStringLiteral("param4"), code);
    if (const store::Result r = query.open(); !r)
        return r;
    if (!query.isEmpty()) {
        // When several partners hold the document, the last row read is the one reported.
        query.last();
        holder = query.field(QStringLiteral("Cod_Clifor")).asInteger();
    }
    return {};
}

} // namespace partners
