#pragma once

#include "services/credito.h"
#include "store/result.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>

namespace partners {

// How a client paid his receivables and what he bought in a period of entry dates: the
// figures that decide whether to sell him on credit. Amounts are exact centavos.
struct ComportamentoPagto
{
    QString ModoPagto = QStringLiteral("A"); // "N" once a receivable was not a cash sale
    int QtdePagtos = 0;
    int SomaDias = 0; // sum of the days between due date and payment
    int QtdeAntecip = 0;
    int QtdeEmDia = 0;
    int QtdeAbertos = 0;
    int QtdeNotas = 0; // invoices of the period that produced receivables
    // Days between due date and payment, with the number of payments, in order of first
    // occurrence.
    QList<QPair<int, int>> histograma;
    QDate ultimoPagto;
    services::Centavos valorUltimoPagto = 0;
    QDate primeiraCompra;
    services::Centavos valorPrimeiraCompra = 0;
    QDate maiorFatura;
    services::Centavos valorMaiorFatura = 0;

    // The average delay in whole days, truncated toward zero; 0 without payments.
    int media() const;
    // "A VISTA", "Pontual" or "Média de N dias de atraso".
    QString veredito() const;
    // One line per histogram entry: "5 dia(s) - 2 título(s)".
    QStringList linhasHistograma() const;
    // The histogram as the chart draws it: one bar per day value, from the earliest payment
    // to the latest, so that the bars read as a scale of days.
    QList<QPair<int, int>> barrasPorDias() const;
};

// The invoice histories typed by the user ("51,61"): whole numbers separated by commas,
// blanks around them allowed. Blank text is an empty list. Anything else is refused with a
// message and no list.
store::Result historicosNotas(const QString &text, QList<int> &historicos);

// Reads the figures of client `cliente` of company `filial` for the receivables entered and
// the invoices dated in [inicio, fim]; `historicos`, when not empty, keeps only the invoices
// of those histories. A failed read answers its message.
store::Result consultaComportamento(int filial, int cliente, const QDate &inicio, const QDate &fim,
                                    const QList<int> &historicos, ComportamentoPagto &figuras);

} // namespace partners
