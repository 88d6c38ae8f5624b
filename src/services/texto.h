#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace services {

// Small text and date routines of the registry screens. They depend on nothing but their
// arguments.

// The ASCII digits "0" to "9" of the text, in their order.
QString SoNumeros(const QString &texto);

// The text with accented vowels and cedillas replaced by their plain letters, "ª" by "a" and
// "°" by "o", and commas, "<", ">" and single quotes by blanks; then without blanks and
// control characters at both ends. Other letters stay as they are.
QString RemoveAcentos(const QString &texto);

// The text without the characters / ( ) * # $ & § ~ ^ ´ ` º and the single quote, then
// passed through RemoveAcentos. A text that comes out unchanged holds none of them.
QString LimpaTexto(const QString &texto);

// True when the text is a real calendar date written dd/mm/yyyy, whatever the machine's
// settings. Otherwise, with mostraMensagem, shows "Data Invalida:" followed by the text.
bool ValidaData(const QString &texto, bool mostraMensagem = true);

// The parts of the text between whole occurrences of the separator, in order; the part after
// the last separator is kept when it is not empty, or always with mantemUltimoVazio. An empty
// separator leaves the text whole.
QStringList SeparaTexto(const QString &texto, const QString &separador, bool mantemUltimoVazio);

// The text with every "/" replaced by "." ("31/12/2026" becomes "31.12.2026").
QString DataComPontos(const QString &texto);

// A list of codes typed as whole numbers separated by commas ("51, 61"), blanks around each
// allowed; a blank text is an empty list. False, with the list empty, when a part is not a
// whole number from 0 to maximo.
bool ListaNumeros(const QString &texto, qint64 maximo, QList<qint64> &numeros);

} // namespace services
