#include "shell/parametros.h"

#include "store/prompt.h"
#include "store/query.h"

#include <QCoreApplication>

#include <memory>

namespace shell {

namespace {

QString nameField()
{
    return QStringLiteral("NomeParametro");
}

// Owned here from a successful load until descartaParametros.
store::MemTable *&cache()
{
    static store::MemTable *instance = nullptr;
    return instance;
}

store::Result copyRow(store::Query &from, store::MemTable &to)
{
    if (const store::Result r = to.append(); !r)
        return r;
    for (int column = 0; column < from.fieldCount(); ++column) {
        store::Field source = from.field(column);
        // Copied as stored; a null ValorBoolean already reads as false.
        if (const store::Result r = to.field(column).setValue(source.value()); !r) {
            to.cancel();
            return r;
        }
    }
    return to.post();
}

store::Result load(const QString &database, const QString &company)
{
    store::Query query(database);
    query.addSql(QStringLiteral("Select * from ParametrosEmpresa"));
    if (company != QLatin1String("-ZERO-")) {
        // The number is bound, not pasted, so no text a caller passes becomes SQL.
        bool ok = false;
        const int filial = company.trimmed().toInt(&ok);
        if (!ok) {
            const QString why = QStringLiteral("empresa inválida: \"%1\"");
            return store::Result::failure(why.arg(company));
        }
        query.addSql(QStringLiteral("where filial = :filial"));
        query.setParam(QStringLiteral("filial"), filial);
    }
    if (const store::Result r = query.open(); !r)
        return r;
    auto table = std::make_unique<store::MemTable>();
    table->copyFieldDefs(query);
    if (const store::Result r = table->open(); !r)
        return r;
    for (query.first(); !query.eof(); query.next()) {
        if (const store::Result r = copyRow(query, *table); !r)
            return r;
    }
    query.close();
    // Only a complete load becomes the cache; a partial one would hide parameters for the run.
    cache() = table.release();
    static bool cleanupRegistered = false;
    if (!cleanupRegistered) {
        qAddPostRoutine(&descartaParametros); // before the application object goes
        cleanupRegistered = true;
    }
    return {};
}

store::Result loadShowingErrors(const QString &database, const QString &company)
{
    if (cache())
        return {};
    const store::Result r = load(database, company);
    if (!r)
        prompt::error(
            QStringLiteral("Erro na abertura da sessão de parametros : %1").arg(r.message()));
    return r;
}

// Loads the cache and puts it on the named parameter; null when the parameter is absent or
// cannot be read (then the reason has been shown).
store::MemTable *findParameter(const QString &database, const QString &company,
                               const QString &parameter)
{
    store::Result problem = loadShowingErrors(database, company);
    store::MemTable *table = cache(); // set whenever the load succeeded
    if (problem)
        problem = table->checkField(nameField());
    if (!problem) {
        prompt::error(QStringLiteral("Erro na leitura de parametro : ") + problem.message());
        return nullptr;
    }
    // An empty name would match a row whose name is null.
    if (parameter.isEmpty() || !table->locate(nameField(), parameter))
        return nullptr;
    return table;
}

} // namespace

void CarregaParametros(const QString &database, const QString &company)
{
    (void)loadShowingErrors(database, company);
}

bool ParametroBoolean(const QString &database, const QString &company, const QString &name)
{
    store::MemTable *table = findParameter(database, company, name);
    return table && table->field(QStringLiteral("ValorBoolean")).asBoolean();
}

void ParametroString(const QString &database, const QString &company, const QString &name,
                     QString &result)
{
    store::MemTable *table = findParameter(database, company, name);
    result = table ? table->field(QStringLiteral("ValorStr")).asString() : QString();
}

void descartaParametros()
{
    delete cache();
    cache() = nullptr;
}

} // namespace shell
