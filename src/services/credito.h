#pragma once

#include <QString>
#include <QtGlobal>

namespace store {
class Dataset;
}

namespace services {

// An amount of money in whole centavos: sums of amounts stay exact.
using Centavos = qint64;

// A stored amount in reais, rounded to the centavo; and back.
Centavos centavos(double reais);
double reais(Centavos valor);

// A receivable (a Duplicat.DB or BAIXADPL.DB row) told apart from the client's others by its
// number and entry date: payments are matched to their title by it.
QString receivableKey(store::Dataset &row);

// The part of a client's credit limit in use in the current company: the open amount of his
// receivables (system "0") due after the start date of his current limit (DtIniLimAt). Only
// payments whose history is of type "1" reduce a receivable; a payment with an unknown
// history is listed to the user and reduces nothing. notaExcluida, when not 0, leaves out
// the receivables of that invoice (the one being altered). Answers false, having shown the
// reason, when the tables cannot be read; the caller then stops.
bool SaldoLimiteCredito(int codCliente, int notaExcluida, Centavos &emUso);

// True when the client's address may be deleted: no invoice of the current company
// delivers to it. Otherwise, or when the invoices cannot be counted, the reason is shown.
bool EnderecoEmUso(int codCliente, int codEndereco);

// Starts the credit-bureau consultation tool for a client of the current company, without
// waiting for it: the program set in ConfigNorvak.ini, section [Crivexa], key Programa
// (default: ConsCrivexa in the maker folder), with the arguments 0, the company and the
// client. The first argument is not used (callers pass 0). Answers whether the tool was
// started; a missing permission, a missing program or a failed start have been shown.
bool AbreConsultaCredito(int naoUsado, int codCliente);

} // namespace services
