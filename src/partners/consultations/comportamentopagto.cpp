/*
 * Works out how a client paid and bought in a period, from the settlement, receivable and invoice
 * tables. consultaComportamento resets the figures and calls receivables, which first has payments
 * group the client's settlements by receivable (payments drops rows whose history otherHistories
 * lists). It then walks the receivables entered in the period, counting each payment's delay and
 * each balance left open. While walking, it gathers the invoice numbers of all the client's
 * receivables. invoices needs that set to count invoices and pick the largest one, so it must run
 * second. The member functions of ComportamentoPagto only derive the average, the verdict and the
 * histogram views from the counted figures.
 */
#include "partners/consultations/comportamentopagto.h"

#include "services/texto.h"
#include "store/database.h"
#include "store/query.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace partners {

using services::Centavos;
using services::centavos;
using services::receivableKey;

namespace {

// Every query in this file opens on the connection alias given by store::Databases::aliasName().
QString alias()
{
    return store::Databases::aliasName();
}

// One settlement row. An invalid data means the row had no payment date.
struct Payment
{
    QDate data;
    Centavos valor = 0;
};

// Histories registered as something other than a payment: their entries are not payments.
store::Result otherHistories(QSet<qint64> &codes)
{
    store::Query histcc(alias());
    // The IS NULL test keeps histories with no type in the set, since in SQL `<>` alone never
    // matches a NULL.
    histcc.setSql(QStringLiteral("SELECT Cod_Histo FROM Histcc WHERE Tipo_Histo IS NULL OR "
                                 "Tipo_Histo <> '1'"));
    if (const store::Result r = histcc.open(); !r)
        return r;
    // Codes are added to the caller's set without clearing it, so codes already there stay.
    for (histcc.first(); !histcc.eof(); histcc.next())
        codes.insert(histcc.field(QStringLiteral("Cod_Histo")).asInteger());
    return {};
}

// The client's payments, by receivable, in the order they were made.
store::Result payments(int filial, int cliente, QHash<QString, QList<Payment>> &byReceivable)
{
    // Loaded before the settlements so that each row can be tested as it is read.
    QSet<qint64> ignored;
    if (const store::Result r = otherHistories(ignored); !r)
        return r;
    store::Query baixas(alias());
    baixas.addSql(QStringLiteral("SELECT DUPLICATA, DATA_ENT, DATA_PAG, VALOR, Cod_Histo"));
    baixas.addSql(QStringLiteral("  FROM BAIXADPL"));
    baixas.addSql(QStringLiteral(" WHERE Filial = :Filial AND SISTEMA = '0' AND Cod_Clifor = "
                                 ":Cliente"));
    // Ordering by SEQUENCIA within a receivable keeps its list in the order of entry. countPayment
    // adds histogram entries in that order.
    baixas.addSql(QStringLiteral(" ORDER BY DUPLICATA, DATA_ENT, SEQUENCIA"));
    baixas.setParam(QStringLiteral("Filial"), filial);
    baixas.setParam(QStringLiteral("Cliente"), cliente);
    if (const store::Result r = baixas.open(); !r)
        return r;
    for (baixas.first(); !baixas.eof(); baixas.next()) {
        const store::Field history = baixas.field(QStringLiteral("Cod_Histo"));
        // A settlement with a null history is kept. Only a history found in the ignored set drops
        // the row.
        if (!history.isNull() && ignored.contains(history.asInteger()))
            continue;
        // receivables looks these lists up with receivableKey of a Duplicat row, so a settlement
        // row and its receivable row must give the same key.
        byReceivable[receivableKey(baixas)].append(
            {baixas.field(QStringLiteral("DATA_PAG")).asDate(),
             centavos(baixas.field(QStringLiteral("VALOR")).asFloat())});
    }
    return {};
}

void countPayment(const QDate &vencimento, const Payment &payment, ComportamentoPagto &figuras)
{
    // A payment without both dates has no delay to count; it still settles its receivable.
    if (!vencimento.isValid() || !payment.data.isValid())
        return;
    // Negative when paid before the due date: due on the 10th and paid on the 7th gives -3
    // (early); paid on the 15th gives 5.
    const int dias = int(vencimento.daysTo(payment.data));
    ++figuras.QtdePagtos;
    figuras.SomaDias += dias;
    // A late payment (positive days) is counted only in QtdePagtos and SomaDias; there is no
    // separate late counter.
    if (dias < 0)
        ++figuras.QtdeAntecip;
    else if (dias == 0)
        ++figuras.QtdeEmDia;
    // A linear search keeps the histogram in first-occurrence order. For example, delays 5, -2, 5
    // give [(5,2), (-2,1)].
    auto entry = std::find_if(figuras.histograma.begin(), figuras.histograma.end(),
                              [dias](const QPair<int, int> &e) { return e.first == dias; });
    if (entry == figuras.histograma.end())
        figuras.histograma.append({dias, 1});
    else
        ++entry->second;
    // The strict `>` means a later payment on the same date does not replace the value of the
    // first one found.
    if (!figuras.ultimoPagto.isValid() || payment.data > figuras.ultimoPagto) {
        figuras.ultimoPagto = payment.data;
        figuras.valorUltimoPagto = payment.valor;
    }
}

// The receivables entered in the period, with their payments; answers the invoice numbers
// of all the client's receivables, which tell the invoices that produced them.
store::Result receivables(int filial, int cliente, const QDate &inicio, const QDate &fim,
                          ComportamentoPagto &figuras, QSet<qint64> &notas)
{
    // The client's payments are loaded whole, not limited to the period, so a receivable of the
    // period that was paid after fim still counts its payment.
    QHash<QString, QList<Payment>> paid;
    if (const store::Result r = payments(filial, cliente, paid); !r)
        return r;
    store::Query duplicatas(alias());
    duplicatas.addSql(QStringLiteral("SELECT DUPLICATA, DATA_ENT, Nota, VALOR, DATA_VEN, "
                                     "TIPO_VCTO"));
    duplicatas.addSql(QStringLiteral("  FROM Duplicat"));
    duplicatas.addSql(QStringLiteral(" WHERE Filial = :Filial AND SISTEMA = '0' AND Cod_Clifor "
                                     "= :Cliente"));
    duplicatas.addSql(QStringLiteral(" ORDER BY DUPLICATA, DATA_ENT"));
    duplicatas.setParam(QStringLiteral("Filial"), filial);
    duplicatas.setParam(QStringLiteral("Cliente"), cliente);
    if (const store::Result r = duplicatas.open(); !r)
        return r;
    for (duplicatas.first(); !duplicatas.eof(); duplicatas.next()) {
        if (!duplicatas.field(QStringLiteral("Nota")).isNull())
            notas.insert(duplicatas.field(QStringLiteral("Nota")).asInteger());
        const QDate entrada = duplicatas.field(QStringLiteral("DATA_ENT")).asDate();
        // Both bounds are inclusive. A receivable without a valid entry date is left out of every
        // count but has already given its Nota.
        if (!entrada.isValid() || entrada < inicio || entrada > fim)
            continue;
        // One receivable that is not "A" is enough to make the whole period "N". Nothing sets it
        // back.
        if (duplicatas.field(QStringLiteral("TIPO_VCTO")).asString() != QLatin1String("A"))
            figuras.ModoPagto = QStringLiteral("N");
        // Example: a value of 100.00 is 10000 centavos. Payments of 6000 and 4000 leave 0, which
        // is settled; 6000 alone leaves 4000, which is open.
        Centavos saldo = centavos(duplicatas.field(QStringLiteral("VALOR")).asFloat());
        const QDate vencimento = duplicatas.field(QStringLiteral("DATA_VEN")).asDate();
        // QHash::value gives an empty list for a receivable without payments, so its whole value
        // stays as the balance.
        for (const Payment &payment : paid.value(receivableKey(duplicatas))) {
            countPayment(vencimento, payment, figuras);
            saldo -= payment.valor;
        }
        // A balance of zero or below, as with an overpayment, is not counted as open.
        if (saldo > 0)
            ++figuras.QtdeAbertos;
    }
    return {};
}

// The sales invoices of the period: the first one, and the largest of those that produced
// receivables (on equal values the higher number, so both backends agree).
store::Result invoices(int filial, int cliente, const QDate &inicio, const QDate &fim,
                       const QList<int> &historicos, const QSet<qint64> &notas,
                       ComportamentoPagto &figuras)
{
    store::Query qrNotas(alias());
    qrNotas.addSql(QStringLiteral("SELECT NUM_NOTA, VLR_NOTA, DT_ENTRADA"));
    qrNotas.addSql(QStringLiteral("  FROM NOTAS"));
    qrNotas.addSql(QStringLiteral(" WHERE FILIAL = :Filial"));
    qrNotas.addSql(QStringLiteral("   AND COD_CLIFOR = :Cliente"));
    qrNotas.addSql(QStringLiteral("   AND NAT_OPER > 499"));
    qrNotas.addSql(QStringLiteral("   AND (DT_ENTRADA BETWEEN :Inicio AND :Fim)"));
    // An empty list means no history filter. Otherwise each code gets its own bound parameter:
    // [51, 61] adds "AND EST_HIST IN (:H0, :H1)" with H0=51 and H1=61.
    if (!historicos.isEmpty()) {
        QStringList names;
        for (int i = 0; i < historicos.size(); ++i) {
            names.append(QStringLiteral(":H%1").arg(i));
            qrNotas.setParam(QStringLiteral("H%1").arg(i), historicos.at(i));
        }
        qrNotas.addSql(QStringLiteral("   AND EST_HIST IN (") + names.join(QStringLiteral(", ")) +
                       QLatin1Char(')'));
    }
    // Ordering by date and then number makes the first row the earliest invoice, which
    // primeiraCompra takes.
    qrNotas.addSql(QStringLiteral(" ORDER BY DT_ENTRADA, NUM_NOTA, TIPO_NOTA"));
    qrNotas.setParam(QStringLiteral("Filial"), filial);
    qrNotas.setParam(QStringLiteral("Cliente"), cliente);
    qrNotas.setParam(QStringLiteral("Inicio"), inicio);
    qrNotas.setParam(QStringLiteral("Fim"), fim);
    if (const store::Result r = qrNotas.open(); !r)
        return r;
    // The number of the current largest invoice, used only to break ties between equal values.
    qint64 numeroMaior = 0;
    for (qrNotas.first(); !qrNotas.eof(); qrNotas.next()) {
        const QDate data = qrNotas.field(QStringLiteral("DT_ENTRADA")).asDate();
        const Centavos valor = centavos(qrNotas.field(QStringLiteral("VLR_NOTA")).asFloat());
        const qint64 numero = qrNotas.field(QStringLiteral("NUM_NOTA")).asInteger();
        // The first purchase comes from any invoice of the period, even one that produced no
        // receivable.
        if (!figuras.primeiraCompra.isValid()) {
            figuras.primeiraCompra = data;
            figuras.valorPrimeiraCompra = valor;
        }
        if (!notas.contains(numero))
            continue;
        ++figuras.QtdeNotas;
        // The QtdeNotas == 1 test makes the first counted invoice the starting maximum even when
        // its value is 0. Example: 500.00 #10 then 500.00 #12 gives #12; a later 400.00 #15
        // changes nothing.
        if (figuras.QtdeNotas == 1 || valor > figuras.valorMaiorFatura ||
            (valor == figuras.valorMaiorFatura && numero > numeroMaior)) {
            figuras.maiorFatura = data;
            figuras.valorMaiorFatura = valor;
            numeroMaior = numero;
        }
    }
    return {};
}

} // namespace

int ComportamentoPagto::media() const
{
    // Example: SomaDias -7 over 2 payments gives -3, not -4.
    return QtdePagtos == 0 ? 0 : SomaDias / QtdePagtos; // integer division truncates toward 0
}

QString ComportamentoPagto::veredito() const
{
    // The cash mode wins over the average. A period without receivables also stays "A", since
    // ModoPagto starts that way.
    if (ModoPagto == QLatin1String("A"))
        return QStringLiteral("A VISTA");
    // Any average up to 5 days counts as punctual, including the negative averages of clients who
    // pay early.
    if (media() <= 5)
        return QStringLiteral("Pontual");
    return QStringLiteral("Média de %1 dias de atraso").arg(media());
}

QStringList ComportamentoPagto::linhasHistograma() const
{
    QStringList lines;
    for (const auto &[dias, quantidade] : histograma)
        lines.append(QStringLiteral("%1 dia(s) - %2 título(s)").arg(dias).arg(quantidade));
    return lines;
}

QList<QPair<int, int>> ComportamentoPagto::barrasPorDias() const
{
    // Works on a copy, so histograma keeps its first-occurrence order for linhasHistograma.
    // Example: [(5,2), (-2,1), (0,3)] gives [(-2,1), (0,3), (5,2)].
    QList<QPair<int, int>> bars = histograma;
    std::sort(bars.begin(), bars.end()); // day values are unique: by days alone
    return bars;
}

store::Result historicosNotas(const QString &text, QList<int> &historicos)
{
    // Cleared first, so a refused text leaves an empty list rather than the previous one.
    historicos.clear();
    QList<qint64> list;
    if (!services::ListaNumeros(text, 32767, list)) {
        return store::Result::failure(
            QStringLiteral("Históricos inválidos: \"%1\".\nInforme os códigos dos históricos "
                           "separados por vírgula. Ex. : 51,61")
                .arg(text.trimmed()));
    }
    for (qint64 historico : list)
        historicos.append(int(historico));
    return {};
}

store::Result consultaComportamento(int filial, int cliente, const QDate &inicio, const QDate &fim,
                                    const QList<int> &historicos, ComportamentoPagto &figuras)
{
    // The counters are incremented rather than assigned, so without this reset an earlier call's
    // figures would add into this one.
    figuras = ComportamentoPagto();
    QSet<qint64> notas;
    // When receivables fails, figuras is still the fresh default: its reads fail before anything
    // is counted. When invoices fails, the receivable counts stay in figuras.
    if (const store::Result r = receivables(filial, cliente, inicio, fim, figuras, notas); !r)
        return r;
    return invoices(filial, cliente, inicio, fim, historicos, notas, figuras);
}

} // namespace partners
