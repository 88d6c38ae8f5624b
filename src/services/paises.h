#pragma once

#include <QString>
#include <QVariant>

namespace services {

// A country code as PAISES.DB keys it, four digits: 132, "132" and "0132" all give "0132".
// A code that is not one to four digits is returned trimmed, as it is.
QString codigoPais(const QVariant &code);

// Refreshes PAISES.DB from the table cmp_paises (Cod_pais, Nome_pais) of the maker's reference
// database: a known country gets the reference's name, an unknown one is added, the countries
// only this installation has are kept, and every name is stored in capitals. Tells the user
// how many were added and updated. The refresh is written whole or not at all: on any failure
// the user sees why, PAISES.DB is as it was, and the answer is false.
bool AtualizaPaises();

} // namespace services
