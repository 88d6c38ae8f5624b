#pragma once

#include "store/query.h"

#include <QStringList>

namespace testing {

// Every row of a local SQL query on the alias, as its fields' text forms joined by '|'; a
// failed query gives one line that says why.
inline QStringList queryRows(const QString &sql, const QVariantMap &params = {})
{
    store::Query query(QStringLiteral("NORVAK"));
    query.setSql(sql);
    for (auto it = params.begin(); it != params.end(); ++it)
        query.setParam(it.key(), it.value());
    if (const store::Result r = query.open(); !r)
        return {QStringLiteral("<query failed: %1>").arg(r.message())};
    QStringList rows;
    for (query.first(); !query.eof(); query.next()) {
        QStringList cells;
        for (int i = 0; i < query.fieldCount(); ++i)
            cells.append(query.field(i).asString());
        rows.append(cells.join(QLatin1Char('|')));
    }
    return rows;
}

} // namespace testing
