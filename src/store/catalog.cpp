/*
 * Gathers every module's table declarations, once, into the data-directory list and the
 * maker-folder list. It also indexes both lists by SQL name, for lookup by file or SQL name.
 */
#include "store/catalog.h"

#include "store/access.h"
#include "store/company.h"
#include "store/extinguisher.h"
#include "store/invoice.h"
#include "store/notice.h"
#include "store/partner.h"
#include "store/receivable.h"
#include "store/stock.h"
#include "store/workshop.h"

#include <QHash>

namespace store {

namespace {

struct Catalog
{
    QList<TableDef> data;
    QList<TableDef> maker;
    QHash<QString, const TableDef *> byName; // SQL name -> declaration

    // Data declarations are inserted first and maker ones after. A maker table whose SQL name
    // matches a data table therefore replaces that entry in byName, because QHash::insert
    // overwrites.
    Catalog()
    {
        data = companyTables() + extinguisherTables() + partnerTables() + invoiceTables() +
               accessTables() + receivableTables() + stockTables();
        data += workshopTables();
        data += noticeTables();
        maker = makerCompanyTables();
        // The lists are complete and never change again, so pointers into them stay valid.
        for (const QList<TableDef> *list : {&data, &maker}) {
            for (const TableDef &def : *list)
                byName.insert(def.name, &def);
        }
    }
};

const Catalog &catalog()
{
    // Built on first use, with initialisation that C++ makes safe across threads. It then lives
    // until the program exits, which keeps the stored pointers valid.
    static const Catalog instance;
    return instance;
}

} // namespace

const QList<TableDef> &dataTables()
{
    return catalog().data;
}

const QList<TableDef> &makerTables()
{
    return catalog().maker;
}

const TableDef *findDeclaredTable(const QString &fileNameOrSqlName)
{
    // The name goes through sqlTableName first, so a file name and its SQL name reach the same
    // entry; an undeclared name gives nullptr.
    return catalog().byName.value(sqlTableName(fileNameOrSqlName), nullptr);
}

} // namespace store
