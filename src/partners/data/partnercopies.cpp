/*
 * Copies a saved partner's rows into the other data sets that share its register. copyTargets
 * picks, from the company model number, which directories or companies receive the copy and which
 * tables go. copyPartner writes one target through writeTarget, which reads the partner's rows of
 * the source company, optionally deletes the target's rows, and inserts the read rows under the
 * target's company, inside one transaction. A failure becomes a message naming the partner's code
 * and the target.
 */
#include "partners/data/partnercopies.h"

#include "store/database.h"
#include "store/query.h"
#include "store/tabledef.h"

namespace partners {

QList<CopyTarget> copyTargets(int fatModNf, int filial, int numeroDiretorio)
{
    const QStringList partner = {QStringLiteral("Clifor.db"), QStringLiteral("Clifor2.db")};
    QList<CopyTarget> targets;
    // The numbered sibling directories of a family of installations, but this one.
    const auto siblings = [&](const QString &prefix, int count) {
        // For example, a family of three with numeroDiretorio 1 gives the prefix followed by 0 and
        // by 2, each with that number as captionNumber. A numeroDiretorio outside 0 to count-1
        // excludes none.
        for (int n = 0; n < count; ++n) {
            if (n != numeroDiretorio)
                targets.append({prefix + QString::number(n), filial, partner, n});
        }
    };
    switch (fatModNf) {
    case 160:
        targets.append({QStringLiteral("Norvak\\Trelim"), filial, partner, 1});
        targets.append({QStringLiteral("Norvak\\Pneus"), filial, partner, 1});
        break;
    case 7:
        targets.append(
            {QStringLiteral("Norvak\\Filial"), filial,
             partner + QStringList{QStringLiteral("CttCliFo.db"), QStringLiteral("ObserCli.db")},
             1});
        break;
    case 123:
        siblings(QStringLiteral("Norvak\\Lurex0"), 3);
        break;
    case 65:
    case 111:
        siblings(QStringLiteral("Norvak\\Forma0"), 2);
        break;
    case 78:
        // Company 1's partners are company 3's too, in the same data.
        if (filial == 1)
            targets.append({QString(), 3, {QStringLiteral("CLIFOR.DB")}, 3});
        break;
    // Models not listed get an empty list, so nothing is copied.
    default:
        break;
    }
    return targets;
}

namespace {

// The partner's rows of a table, read from the alias.
store::Result readRows(const QString &table, int filial, qint64 code, store::Query &rows)
{
    rows.addSql(QStringLiteral("SELECT * FROM ") + table);
    // The rows are matched on the source filial passed in, not on the target's company.
    rows.addSql(QStringLiteral(" WHERE FILIAL = :P-FILIAL AND COD_CLIFOR = :P-CODIGO"));
    rows.setParam(QStringLiteral("P-FILIAL"), filial);
    rows.setParam(QStringLiteral("P-CODIGO"), code);
    return rows.open();
}

store::Result deleteRows(const QString &database, const QString &table, int filial, qint64 code)
{
    store::Query remove(database);
    remove.addSql(QStringLiteral("DELETE FROM ") + table);
    remove.addSql(QStringLiteral(" WHERE FILIAL = :P-FILIAL AND COD_CLIFOR = :P-CODIGO"));
    remove.setParam(QStringLiteral("P-FILIAL"), filial);
    remove.setParam(QStringLiteral("P-CODIGO"), code);
    return remove.execSql();
}

// Each row of the source as a row of the target's company, field by field.
store::Result insertRows(const QString &database, const QString &table, store::Query &rows,
                         int company)
{
    // The column names and the :V0, :V1 and following placeholders come from the source's field
    // list, so the target table is addressed with every source column by name.
    QStringList columns;
    QStringList values;
    for (int c = 0; c < rows.fieldCount(); ++c) {
        columns.append(rows.fieldDefs().at(c).name);
        values.append(QStringLiteral(":V%1").arg(c));
    }
    store::Query insert(database);
    insert.addSql(
        QStringLiteral("INSERT INTO %1 (%2)").arg(table, columns.join(QStringLiteral(", "))));
    insert.addSql(QStringLiteral("VALUES (%1)").arg(values.join(QStringLiteral(", "))));
    // Runs one INSERT per source row, the same text with new parameters. A Filial column, matched
    // without regard to case, gets the target company instead of the source value. With no source
    // rows nothing is inserted and success is returned.
    for (rows.first(); !rows.eof(); rows.next()) {
        for (int c = 0; c < rows.fieldCount(); ++c) {
            const bool filial =
                columns.at(c).compare(QLatin1String("Filial"), Qt::CaseInsensitive) == 0;
            insert.setParam(QStringLiteral("V%1").arg(c),
                            filial ? QVariant(company) : rows.field(c).value());
        }
        if (const store::Result r = insert.execSql(); !r)
            return r;
    }
    return {};
}

store::Result writeTarget(const CopyTarget &target, int filial, qint64 code, bool replace)
{
    store::Database *db = nullptr;
    // An empty directory means the same data as the alias; otherwise the directory is opened as a
    // company's data.
    const store::Result opened = target.directory.isEmpty()
                                     ? store::Databases::open(store::Databases::aliasName(), &db)
                                     : store::Databases::openCompany(target.directory, &db);
    if (!opened)
        return opened;
    store::Transaction transaction(*db);
    if (!transaction.begun())
        return transaction.begun();
    // For each table: read the source rows, delete the target's rows for the partner when
    // replacing, then insert. The first failure returns before the commit.
    for (const QString &file : target.tables) {
        const QString table = store::sqlTableName(file);
        store::Query rows;
        if (const store::Result r = readRows(table, filial, code, rows); !r)
            return r;
        if (replace) {
            // The delete uses the target company, which is also the filial the inserted rows get.
            if (const store::Result r = deleteRows(db->name(), table, target.company, code); !r)
                return r;
        }
        if (const store::Result r = insertRows(db->name(), table, rows, target.company); !r)
            return r;
    }
    return transaction.commit();
}

} // namespace

store::Result copyPartner(const CopyTarget &target, int filial, qint64 code, bool replace)
{
    if (const store::Result r = writeTarget(target, filial, code, replace); !r) {
        // For example, the same-data target of company 3 is named as a empresa 3; any other target
        // is named by its directory.
        const QString where = target.directory.isEmpty()
                                  ? QStringLiteral("a empresa %1").arg(target.company)
                                  : target.directory;
        return store::Result::failure(
            QStringLiteral("O cliente %1 foi gravado, mas não pôde ser copiado para %2:\r\r%3")
                .arg(code)
                .arg(where, r.message()));
    }
    return {};
}

} // namespace partners
