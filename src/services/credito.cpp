/*
 * Computes how much of a client's credit limit is in use, checks whether an address is still used
 * by invoices, and starts the credit-consultation tool. The amount in use is built in three steps:
 * limitStart reads the limit's start date, payments sums each receivable's qualifying payments,
 * and openAmount subtracts those sums from the receivables due after that date. receivableKey
 * joins the two queries' rows. Every query runs on the current company's alias and filters by the
 * session's FilialAtual.
 */
#include "services/credito.h"

#include "shell/config.h"
#include "shell/permissao.h"
#include "shell/session.h"
#include "store/database.h"
#include "store/prompt.h"
#include "store/query.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QProcess>

#include <cmath>

namespace services {

namespace {

// Every query in this file opens against the alias that store::Databases gives for the company in
// use.
QString alias()
{
    return store::Databases::aliasName();
}

// The start date of the client's current limit; null when there is none.
store::Result limitStart(int filial, int cliente, QDate &start)
{
    store::Query clifor(alias());
    clifor.setSql(QStringLiteral("SELECT DtIniLimAt FROM Clifor WHERE Filial = :Filial AND "
                                 "Cod_Clifor = :Cliente"));
    clifor.setParam(QStringLiteral("Filial"), filial);
    clifor.setParam(QStringLiteral("Cliente"), cliente);
    if (const store::Result r = clifor.open(); !r)
        return r;
    // A client missing from Clifor gets a null date, which openAmount treats as having no limit
    // start.
    start = clifor.isEmpty() ? QDate() : clifor.field(QStringLiteral("DtIniLimAt")).asDate();
    return {};
}

// Types of the payment histories, by code.
store::Result historyTypes(QHash<qint64, QString> &types)
{
    store::Query histcc(alias());
    histcc.setSql(QStringLiteral("SELECT Cod_Histo, Tipo_Histo FROM Histcc"));
    if (const store::Result r = histcc.open(); !r)
        return r;
    // insert overwrites, so when Cod_Histo repeats, the type of the last row read wins.
    for (histcc.first(); !histcc.eof(); histcc.next()) {
        types.insert(histcc.field(QStringLiteral("Cod_Histo")).asInteger(),
                     histcc.field(QStringLiteral("Tipo_Histo")).asString());
    }
    return {};
}

// What the payments of one receivable took off what is open, and the lines that list its
// payments of an unknown history, which take nothing off.
struct Payments
{
    Centavos paid = 0;
    QString unknownHistories;
};

// Payments are grouped by receivableKey so openAmount can subtract one sum per receivable. The
// history types are loaded once beforehand, so each payment row is classified without another
// query.
store::Result payments(int filial, int cliente, QHash<QString, Payments> &byReceivable)
{
    QHash<qint64, QString> types;
    if (const store::Result r = historyTypes(types); !r)
        return r;
    store::Query baixas(alias());
    baixas.addSql(QStringLiteral("SELECT DUPLICATA, DATA_ENT, Cod_Histo, VALOR FROM BAIXADPL"));
    baixas.addSql(QStringLiteral("WHERE Filial = :Filial AND SISTEMA = '0' AND Cod_Clifor = "
                                 ":Cliente"));
    baixas.addSql(QStringLiteral("ORDER BY DUPLICATA, DATA_ENT, SEQUENCIA"));
    baixas.setParam(QStringLiteral("Filial"), filial);
    baixas.setParam(QStringLiteral("Cliente"), cliente);
    if (const store::Result r = baixas.open(); !r)
        return r;
    for (baixas.first(); !baixas.eof(); baixas.next()) {
        // operator[] creates the entry on first sight, so a receivable whose payments all count
        // for nothing still has a zero entry.
        Payments &payments = byReceivable[receivableKey(baixas)];
        const store::Field history = baixas.field(QStringLiteral("Cod_Histo"));
        const auto type = types.constFind(history.asInteger());
        // A null code is tested on its own, so it is always listed as unknown, whatever number
        // asInteger gives it.
        if (history.isNull() || type == types.constEnd()) {
            // Each unknown payment adds one line starting with "\r". A receivable with two such
            // payments is therefore listed twice.
            payments.unknownHistories += QStringLiteral("\rDuplicata : ") +
                                         baixas.field(QStringLiteral("DUPLICATA")).asString() +
                                         QStringLiteral(" *** Histórico : ") + history.asString();
        } else if (*type == QLatin1String("1")) {
            // Each payment is rounded to centavos before it is added, so 33.33 + 33.33 + 33.34
            // gives exactly 3333 + 3333 + 3334 = 10000.
            payments.paid += centavos(baixas.field(QStringLiteral("VALOR")).asFloat());
        }
    }
    return {};
}

// total may become negative when a receivable's counted payments exceed its value, because nothing
// clamps the difference.
store::Result openAmount(int cliente, int notaExcluida, Centavos &total, QString &unknownHistories)
{
    const int filial = shell::session().FilialAtual;
    QDate start;
    if (const store::Result r = limitStart(filial, cliente, start); !r)
        return r;
    QHash<QString, Payments> paid;
    if (const store::Result r = payments(filial, cliente, paid); !r)
        return r;
    store::Query duplicatas(alias());
    duplicatas.addSql(QStringLiteral("SELECT DUPLICATA, DATA_ENT, Nota, VALOR FROM Duplicat"));
    duplicatas.addSql(QStringLiteral("WHERE Filial = :Filial AND SISTEMA = '0' AND Cod_Clifor = "
                                     ":Cliente"));
    // A receivable without a due date never falls after the start.
    duplicatas.addSql(start.isValid() ? QStringLiteral("AND Data_Ven > :Inicio")
                                      : QStringLiteral("AND Data_Ven IS NOT NULL"));
    duplicatas.addSql(QStringLiteral("ORDER BY DUPLICATA, DATA_ENT"));
    duplicatas.setParam(QStringLiteral("Filial"), filial);
    duplicatas.setParam(QStringLiteral("Cliente"), cliente);
    if (start.isValid())
        duplicatas.setParam(QStringLiteral("Inicio"), start);
    if (const store::Result r = duplicatas.open(); !r)
        return r;
    total = 0;
    for (duplicatas.first(); !duplicatas.eof(); duplicatas.next()) {
        // value() returns a default Payments (0 paid, no text) for a receivable without payments,
        // and it leaves the hash unchanged.
        const Payments payments = paid.value(receivableKey(duplicatas));
        // Unknown histories are collected before the invoice exclusion, so the excluded invoice's
        // unknown payments are still reported.
        unknownHistories += payments.unknownHistories;
        const qint64 nota = duplicatas.field(QStringLiteral("Nota")).asInteger();
        // 0 means no exclusion, so receivables whose Nota is 0 are never left out.
        if (notaExcluida != 0 && nota == notaExcluida)
            continue;
        // A receivable of 150.00 with 100.00 of type-"1" payments adds 15000 − 10000 = 5000
        // centavos.
        total += centavos(duplicatas.field(QStringLiteral("VALOR")).asFloat()) - payments.paid;
    }
    return {};
}

} // namespace

// The 0x1F separator keeps the number apart from the date text. A null DATA_ENT gives an empty
// date part, so all such rows of one number share a key.
QString receivableKey(store::Dataset &row)
{
    return row.field(QStringLiteral("DUPLICATA")).asString() + QLatin1Char('\x1f') +
           row.field(QStringLiteral("DATA_ENT")).value().toDate().toString(Qt::ISODate);
}

Centavos centavos(double reais)
{
    // 19.99 gives 1999. llround absorbs the small binary error of the multiplication.
    return std::llround(reais * 100);
}

double reais(Centavos valor)
{
    return double(valor) / 100;
}

bool SaldoLimiteCredito(int codCliente, int notaExcluida, Centavos &emUso)
{
    // Zeroed first, so a failed read leaves the caller with 0 rather than a stale value.
    emUso = 0;
    Centavos total = 0;
    QString unknownHistories;
    if (const store::Result r = openAmount(codCliente, notaExcluida, total, unknownHistories); !r) {
        prompt::error(QStringLiteral("Erro ao ler saldo limite crédito cliente\\fornecedor!\r\r") +
                      r.message());
        return false;
    }
    emUso = total;
    // Unknown histories only produce a message: the call still succeeds with the total computed
    // without them.
    if (!unknownHistories.isEmpty())
        prompt::error(QStringLiteral("Historico baixa duplicata não cadastrado:\r") +
                      unknownHistories);
    return true;
}

bool EnderecoEmUso(int codCliente, int codEndereco)
{
    store::Query notas(alias());
    notas.addSql(QStringLiteral("Select count(*) as Quantidade from Notas3"));
    notas.addSql(QStringLiteral("where Filial = :Filial and cod_clifor = :Cliente and "
                                "CodEnderecoDestNFe = :Endereco"));
    notas.setParam(QStringLiteral("Filial"), shell::session().FilialAtual);
    notas.setParam(QStringLiteral("Cliente"), codCliente);
    notas.setParam(QStringLiteral("Endereco"), codEndereco);
    // An unreadable count answers false, just as an address in use does; prompt::succeeded has
    // already shown the error.
    if (!prompt::succeeded(notas.open()))
        return false;
    // The isEmpty guard turns a missing aggregate row into a count of 0.
    const qint64 count =
        notas.isEmpty() ? 0 : notas.field(QStringLiteral("Quantidade")).asInteger();
    if (count == 0)
        return true;
    prompt::warning(QStringLiteral("Uma ou mais ocorrências impedem que o endereço seja excluido "
                                   ": \r\rEncontrada(s) ") +
                    QString::number(count) +
                    QStringLiteral(" ocorrência(s) para este endereço em notas fiscais..."));
    return false;
}

bool AbreConsultaCredito(int naoUsado, int codCliente)
{
    Q_UNUSED(naoUsado)
    const shell::Session &s = shell::session();
    // The permission is checked only when both control flags are on. Otherwise the tool opens for
    // any user.
    if (s.ControlePermissao1 && s.ControlePermissao2 &&
        !shell::TemPermissao(s.BancoPermissoes, s.FilialAtualTexto, s.UsuarioAtual,
                             QStringLiteral("AcessoConsCrivexaAuto"), s.NivelUsuario, true))
        return false;
    // absoluteFilePath keeps a configured absolute path as it is and resolves a relative one
    // against the maker folder.
    const QString program = QDir(store::Databases::makerFolder())
                                .absoluteFilePath(shell::configValue(
                                    QStringLiteral("Crivexa"), QStringLiteral("Programa"),
                                    QStringLiteral("ConsCrivexa")));
    // Checking for the file first gives the user a specific message instead of a generic start
    // failure.
    if (!QFileInfo(program).isFile()) {
        prompt::error(QStringLiteral("Aplicativo não localizado..."));
        return false;
    }
    QProcess tool;
    tool.setProgram(program);
    tool.setArguments(
        {QStringLiteral("0"), QString::number(s.FilialAtual), QString::number(codCliente)});
    // A detached start lets the tool keep running after this QProcess object is destroyed on
    // return.
    if (!tool.startDetached()) {
        prompt::error(QStringLiteral("Não foi possível iniciar o aplicativo de consulta de "
                                     "crédito:\r") +
                      QDir::toNativeSeparators(program));
        return false;
    }
    return true;
}

} // namespace services
