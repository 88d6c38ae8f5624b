/*
 * Wraps a table's edit, post and index change in the dialogs every screen needs. Editing waits on
 * the user while another holds the row, and saving tells a duplicate key apart from other
 * failures. An index change retries quietly before asking. Saving with related writes runs them,
 * the post and the flush inside one database transaction, and speaks to the user only once it has
 * ended.
 */
#include "store/saveroutines.h"
#include "store/prompt.h"
#include "store/recordlock.h"
#include "store/table.h"

bool EditaRegistro(store::Table &table)
{
    // Each pass asks for the row again. The loop ends only on success, on a failure other than a
    // lock, or when the user declines to wait.
    while (true) {
        const store::Result edited = table.edit();
        if (edited)
            return true;
        // Only a row held by someone else is worth waiting for; any other failure (the server
        // out of reach, above all) is told as it is, and the next attempt starts afresh.
        if (edited.message() != store::recordLockedMessage()) {
            prompt::error(edited.message());
            return false;
        }
        const prompt::Button answer =
            prompt::ask({prompt::Kind::Warning, QStringLiteral("Registro bloqueado"),
                         QStringLiteral("Existe outro usuário alterando este registro"),
                         prompt::Ok | prompt::Cancel});
        if (answer != prompt::Ok)
            return false;
    }
}

namespace {

// The steps run in a fixed order: open the table's database, begin, run the related writes, post,
// flush, commit. The first failure is returned as it is, so the caller's message comes from the
// step that refused.
store::Result postTogether(store::Table &table, const std::function<store::Result()> &alongside)
{
    store::Database *database = nullptr;
    if (const store::Result r = store::Databases::open(table.databaseName(), &database); !r)
        return r;
    store::Transaction transaction(*database);
    if (!transaction.begun())
        return transaction.begun();
    if (const store::Result r = alongside(); !r)
        return r;
    if (const store::Result r = table.post(); !r)
        return r;
    if (const store::Result r = table.flush(); !r)
        return r;
    if (const store::Result r = transaction.commit(); !r) {
        // The row shown as saved was not: show it as stored.
        (void)table.refresh();
        return r;
    }
    return {};
}

void tellRefusal(store::Table &table, const store::Result &result)
{
    // This matches the exact text the backend gives for a broken primary or unique key. Any other
    // wording is shown as a plain error.
    if (result.message() == store::keyViolationMessage()) {
        prompt::information(QStringLiteral("Registro ja existe - ") + result.message() +
                            QLatin1Char('\r') + QStringLiteral("Tabela : ") + table.tableName());
    } else {
        prompt::error(result.message());
    }
}

} // namespace

bool GravaRegistro(store::Table &table)
{
    store::Result result = table.post();
    // The flush runs only after a successful post, so a refused post is reported without writing
    // anything further.
    if (result)
        result = table.flush();
    if (result)
        return true;
    tellRefusal(table, result);
    return false;
}

bool GravaRegistro(store::Table &table, const std::function<store::Result()> &alongside)
{
    const store::Result result = postTogether(table, alongside);
    if (result)
        return true;
    tellRefusal(table, result);
    return false;
}

bool MudaIndice(store::Table &table, const QString &indexName)
{
    // An already open table on the same index, compared without case, needs no close and reopen.
    if (table.isOpen() && table.indexName().compare(indexName, Qt::CaseInsensitive) == 0)
        return true;
    int failures = 0;
    while (true) {
        table.close();
        store::Result result = table.setIndexName(indexName);
        if (result)
            result = table.open();
        if (result)
            return true;
        // The first two failures retry silently. The user is asked only on every third failure in
        // a row, and a Yes starts a fresh count of three.
        if (++failures < 3)
            continue;
        failures = 0;
        const bool retry = prompt::ask({prompt::Kind::Error,
                                        {},
                                        QStringLiteral("Impossivel mudar chave:") + indexName +
                                            QStringLiteral(" do arquivo:") + table.tableName() +
                                            QStringLiteral(",tentar novamente"),
                                        prompt::Yes | prompt::No}) == prompt::Yes;
        if (!retry) {
            prompt::error(QStringLiteral("Sair do programa e entrar novamente"));
            return false;
        }
    }
}
