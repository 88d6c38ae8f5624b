/*
 * Writes one audit entry in two steps. gravaLogSistema first appends the entry's row to the
 * month's table through appendLogRow, then opens the alias's database, creates the catalogue if
 * needed and passes the window name, the action's name and the table name to registraNome.
 * registraNome locks the (kind, name) pair, looks it up with a query and appends it only when
 * absent. GravaLogSistema supplies the current moment and turns a failure into a message.
 */
#include "shell/logsistema.h"

#include "shell/logrow.h"
#include "store/access.h"
#include "store/prompt.h"
#include "store/query.h"

namespace shell {

namespace {

QString nomeAcao(const QString &letra)
{
    static const QHash<QString, QString> nomes = {
        {QStringLiteral("L"), QStringLiteral("Login")},
        {QStringLiteral("A"), QStringLiteral("Acesso")},
        {QStringLiteral("C"), QStringLiteral("Consulta")},
        {QStringLiteral("E"), QStringLiteral("Editar")},
        {QStringLiteral("X"), QStringLiteral("Excluir")},
        {QStringLiteral("I"), QStringLiteral("Inserir")},
        {QStringLiteral("S"), QStringLiteral("Autentica Senha")},
        {QStringLiteral("R"), QStringLiteral("Relatorio")},
    };
    // A letter outside the table, lowercase included, gives an empty name, which is then
    // registered as the blank name of kind A.
    return nomes.value(letra);
}

// Adds a (kind, name) pair to the catalogue unless it is there. Names are compared as stored,
// cut to the field's width.
store::Result registraNome(store::Database &db, const store::TableDef &catalogo,
                           const QString &tipo, const QString &nome)
{
    // With a width of 30, a 40-character name keeps its first 30 characters, so two names that
    // differ only after that count as one pair.
    const QString campo = nome.left(catalogo.field(QStringLiteral("Campo"))->width);
    // One workstation at a time looks a pair up and adds it, so it is stored once; when
    // another one is adding this very pair right now, it is left to that one.
    QString lockError;
    const auto lock =
        db.tryLockRecord(catalogo.name, tipo + QLatin1Char('\x1f') + campo, &lockError);
    if (!lock) {
        // Another workstation holding the lock counts as success; any other lock error is
        // returned.
        return lockError == store::recordLockedMessage() ? store::Result()
                                                         : store::Result::failure(lockError);
    }
    store::Query existing(store::Databases::aliasName());
    existing.addSql(QStringLiteral("SELECT Tipo FROM LogSys_Tipos WHERE Tipo = :Tipo"));
    // A blank name is stored as null.
    existing.addSql(campo.isEmpty() ? QStringLiteral("AND Campo IS NULL")
                                    : QStringLiteral("AND Campo = :Campo"));
    existing.setParam(QStringLiteral("Tipo"), tipo);
    if (!campo.isEmpty())
        existing.setParam(QStringLiteral("Campo"), campo);
    if (const store::Result r = existing.open(); !r)
        return r;
    // The pair is already catalogued, so nothing is added.
    if (!existing.isEmpty())
        return {};
    return appendLogRow(catalogo,
                        {{QStringLiteral("Tipo"), tipo}, {QStringLiteral("Campo"), campo}});
}

} // namespace

QString tabelaLogSistema(const QDate &dia)
{
    // Month then year, each zero-padded: 3 March 2026 gives "LogSys_03_2026.db".
    return QStringLiteral("LogSys_%1_%2.db")
        .arg(dia.month(), 2, 10, QLatin1Char('0'))
        .arg(dia.year(), 4, 10, QLatin1Char('0'));
}

store::Result gravaLogSistema(const QDateTime &momento, int filial, const QString &janela,
                              const QString &acao, const QString &usuario, const QString &tabela,
                              const QString &log)
{
    const QDate data = momento.date();
    const QTime hora = momento.time();
    // Hora drops the milliseconds: a moment at 14:05:09.734 is stored as 14:05:09.
    const LogValues linha = {
        {QStringLiteral("Filial"), filial},
        {QStringLiteral("Data"), data},
        {QStringLiteral("Hora"), QTime(hora.hour(), hora.minute(), hora.second())},
        {QStringLiteral("Janela"), janela},
        {QStringLiteral("Acao"), acao},
        {QStringLiteral("Usuario"), usuario.isEmpty() ? QStringLiteral("Nenhum") : usuario},
        {QStringLiteral("Tabela"), tabela},
        {QStringLiteral("Log"), log},
    };
    // The row is written before any name. When it fails nothing is catalogued, and a later
    // catalogue failure leaves the row in place.
    if (const store::Result r = appendLogRow(store::systemLogTable(tabelaLogSistema(data)), linha);
        !r)
        return r;

    store::Database *db = nullptr;
    if (const store::Result r = store::Databases::open(store::Databases::aliasName(), &db); !r)
        return r;
    const store::TableDef catalogo = store::systemLogTypesTable();
    if (const store::Result r = db->ensureTable(catalogo); !r)
        return r;
    // Kinds J, A and T; the action is catalogued by its name, not its letter.
    const QList<QPair<QString, QString>> nomes = {
        {QStringLiteral("J"), janela},
        {QStringLiteral("A"), nomeAcao(acao)},
        {QStringLiteral("T"), tabela},
    };
    // The first failure ends the loop; names registered before it stay.
    for (const auto &[tipo, nome] : nomes) {
        if (const store::Result r = registraNome(*db, catalogo, tipo, nome); !r)
            return r;
    }
    return {};
}

void GravaLogSistema(int filial, const QString &janela, const QString &acao, const QString &usuario,
                     const QString &tabela, const QString &log)
{
    // One reading of the clock: the row's date, its time and the month's table agree.
    const store::Result r =
        gravaLogSistema(QDateTime::currentDateTime(), filial, janela, acao, usuario, tabela, log);
    // Nothing reaches the caller; the failure is only shown.
    if (!r)
        prompt::error(QStringLiteral("Erro ao gravar log de sistema : \r\n") + r.message() +
                      QStringLiteral("\r\n"));
}

} // namespace shell
