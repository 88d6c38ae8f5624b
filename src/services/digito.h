#pragma once

#include <QChar>
#include <QString>

namespace services {

// Brazilian document numbers (CNPJ, CPF) and two small string routines used with them.
// A document number is handled without punctuation, as it is stored: a CPF is 11 digits; a
// CNPJ is 14 characters, the first 12 digits or capital letters (alphanumeric CNPJ, in force
// since July 2026), the last two numeric check digits.

// True when text is exactly the 14-character CNPJ whose check digits follow from its first
// 12 characters, each worth its character code less 48 ("A" is 17). A text whose first 12
// characters are not all digits or capital letters fails without a message; otherwise a
// failure shows "C.G.C. Invalido" when mostraMensagem is set.
bool ValidaCNPJ(const QString &text, bool mostraMensagem);

// The same for the 11-digit CPF and its first 9 digits ("CPF Invalido").
bool ValidaCPF(const QString &text, bool mostraMensagem);

// The text without any occurrence of c.
QString RemoveCaractere(const QString &text, QChar c);

// 1-based position of the first occurrence of pattern in text; 0 when there is none or the
// pattern is empty.
int LocalizaTexto(const QString &text, const QString &pattern);

// A stored document as shown: NN.NNN.NNN/NNNN-NN for 14 characters ("12.ABC.345/01DE-35"
// for an alphanumeric one), NNN.NNN.NNN-NN for 11, empty for any other length.
QString FormataCgc(const QString &stored);

// A document as typed into a document field or a search, as it is stored and compared:
// digits and capital letters only, without blanks or punctuation ("11.222.333/0001-81" is
// "11222333000181").
QString DocumentoDigitado(const QString &typed);

// The registry's check of a typed document (taken as DocumentoDigitado gives it): blank
// passes unchecked, up to 11 characters is a CPF, longer a CNPJ; a wrong number is reported
// to the user. The answer only informs.
bool VerificaDocumento(const QString &typed);

} // namespace services
