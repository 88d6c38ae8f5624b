/*
 * Appends one row to a table of the alias's database: the table is created if needed, opened under
 * a filter no row meets, filled field by field and posted, with the post repeated while it fails
 * on a duplicate key.
 */
#include "shell/logrow.h"

#include "store/table.h"

namespace shell {

store::Result appendLogRow(const store::TableDef &table, const LogValues &values)
{
    const QString alias = store::Databases::aliasName();
    store::Database *db = nullptr;
    if (const store::Result r = store::Databases::open(alias, &db); !r)
        return r;
    if (const store::Result r = db->ensureTable(table); !r)
        return r;
    store::Table log(alias, table.name);
    // 1 = 0 is false for every row, so opening the table loads none of its rows.
    log.setFilter(QStringLiteral("1 = 0"));
    log.setFiltered(true);
    if (const store::Result r = log.open(); !r)
        return r;
    if (const store::Result r = log.append(); !r)
        return r;
    for (const auto &[field, value] : values) {
        if (const store::Result r = log.field(field).setValue(value); !r) {
            // An unknown field name or a rejected value drops the half-filled row before
            // returning.
            log.cancel();
            return r;
        }
    }
    // Each try numbers the row anew from the rows committed by then.
    constexpr int tries = 100;
    store::Result posted;
    for (int i = 0; i < tries; ++i) {
        posted = log.post();
        // Any other failure ends the tries at once; after 100 key violations the last one is
        // returned.
        if (posted || posted.message() != store::keyViolationMessage())
            break;
    }
    if (!posted)
        log.cancel();
    return posted;
}

} // namespace shell
