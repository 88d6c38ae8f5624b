/*
 * Checks what still depends on a partner, and deletes a partner together with its satellite rows.
 * partnerDependents counts equipment, loose materials matched by name, and invoices, giving one
 * text per non-zero count; deletionRefusedMessage joins these texts into a refusal. deletePartner
 * removes the satellite rows and then the partner's own row in one transaction on the register's
 * database. deletePartner itself does not look for dependents.
 */
#include "partners/data/partnerdeletion.h"

#include "store/database.h"
#include "store/query.h"
#include "store/table.h"

namespace partners {

namespace {

// Loose materials serviced for a customer of the partner's name: the name is typed freely
// there, so letter case and surrounding blanks do not count.
store::Result countLooseMaterials(const QString &nome, qint64 &out)
{
    out = 0;
    const QString wanted = nome.trimmed().toUpper();
    // A blank name counts nothing and runs no query.
    if (wanted.isEmpty())
        return {};
    store::Query query;
    query.addSql(QStringLiteral("SELECT CLIENTE FROM EXDIVERS"));
    query.addSql(QStringLiteral(" WHERE UPPER(CLIENTE) LIKE :P-NOME"));
    // LIKE with the name followed by % narrows the read to names starting with it. The loop then
    // keeps only exact matches after trimming and upper-casing, so a stored name that merely
    // starts with the wanted one is not counted.
    query.setParam(QStringLiteral("P-NOME"), wanted + QLatin1Char('%'));
    if (const store::Result r = query.open(); !r)
        return r;
    for (query.first(); !query.eof(); query.next()) {
        if (query.field(QStringLiteral("CLIENTE")).asString().trimmed().toUpper() == wanted)
            ++out;
    }
    return {};
}

store::Result count(const QStringList &sql, const QVariantMap &params, qint64 &out)
{
    store::Query query;
    for (const QString &line : sql)
        query.addSql(line);
    for (auto it = params.begin(); it != params.end(); ++it)
        query.setParam(it.key(), it.value());
    if (const store::Result r = query.open(); !r)
        return r;
    // The count is read from the N column of the current row, which each query given here defines
    // with COUNT(*) AS N.
    out = query.field(QStringLiteral("N")).asInteger();
    return {};
}

// The partner's own rows in the satellite tables: table and the name of its code field.
struct Satellite
{
    const char *table;
    const char *codeField;
};

constexpr Satellite satellites[] = {
    {"CLIFOR2", "COD_CLIFOR"},  {"FILHOS", "COD_CLIFOR"},          {"CTTCLIFO", "COD_CLIFOR"},
    {"OBSERCLI", "COD_CLIFOR"}, {"NFE_EMAIL_CLIENTES", "CLIENTE"}, {"CLPRVEND", "COD_CLIFOR"},
};

} // namespace

store::Result partnerDependents(int filial, qint64 code, const QString &nome, QStringList &out)
{
    out.clear();
    struct Check
    {
        QStringList sql;
        QVariantMap params;
        const char *what;
    };
    // The checks run in this order and their texts appear in it; the check with no SQL goes to
    // countLooseMaterials. For example, 2 equipment rows and 1 invoice give 2 extintor(es) and 1
    // nota(s) fiscal(is).
    const QList<Check> checks = {
        {{QStringLiteral("SELECT COUNT(*) AS N FROM EXEQUIP WHERE COD_CLIFOR = :P-CODIGO")},
         {{QStringLiteral("P-CODIGO"), code}},
         "extintor(es)"},
        {{}, {}, "material(is) avulso(s)"},
        {{QStringLiteral("SELECT COUNT(*) AS N FROM NOTAS"),
          QStringLiteral(" WHERE FILIAL = :P-FILIAL AND COD_CLIFOR = :P-CODIGO")},
         {{QStringLiteral("P-FILIAL"), filial}, {QStringLiteral("P-CODIGO"), code}},
         "nota(s) fiscal(is)"},
    };
    for (const Check &check : checks) {
        qint64 n = 0;
        const store::Result r =
            check.sql.isEmpty() ? countLooseMaterials(nome, n) : count(check.sql, check.params, n);
        if (!r)
            return r;
        if (n > 0)
            out.append(QString::number(n) + QLatin1Char(' ') + QString::fromUtf8(check.what));
    }
    return {};
}

QString deletionRefusedMessage(const QStringList &dependents)
{
    return QStringLiteral("Cliente\\Fornecedor não excluído: ainda possui ") +
           dependents.join(QStringLiteral(", ")) +
           QStringLiteral(".\r\n\r\nTransfira ou exclua estes registros antes de excluir o "
                          "cadastro.");
}

store::Result deletePartner(store::Table &clifor)
{
    // The keys are read before anything is deleted, while the current row is still the partner.
    const QVariant filial = clifor.field(QStringLiteral("Filial")).value();
    const QVariant code = clifor.field(QStringLiteral("Cod_Clifor")).value();
    store::Database *db = nullptr;
    if (const store::Result r = store::Databases::open(clifor.databaseName(), &db); !r)
        return r;
    store::Transaction transaction(*db);
    if (!transaction.begun())
        return transaction.begun();
    for (const Satellite &s : satellites) {
        // A satellite table absent from this database is skipped instead of failing the deletion.
        if (!db->tableExists(QLatin1String(s.table)))
            continue;
        store::Query remove(clifor.databaseName());
        remove.addSql(QStringLiteral("DELETE FROM ") + QLatin1String(s.table));
        // NFE_EMAIL_CLIENTES keys the partner by CLIENTE, the other satellites by COD_CLIFOR.
        remove.addSql(QStringLiteral(" WHERE FILIAL = :P-FILIAL AND ") +
                      QLatin1String(s.codeField) + QStringLiteral(" = :P-CODIGO"));
        remove.setParam(QStringLiteral("P-FILIAL"), filial);
        remove.setParam(QStringLiteral("P-CODIGO"), code);
        if (const store::Result r = remove.execSql(); !r)
            return r;
    }
    // The partner's own row last, under its record lock: another workstation editing it
    // stops the whole deletion.
    if (const store::Result r = clifor.deleteRecord(); !r)
        return r;
    if (const store::Result r = transaction.commit(); !r) {
        // The row left the list, but not the data.
        (void)clifor.refresh();
        return r;
    }
    return {};
}

} // namespace partners
