#pragma once

#include <QString>

class QLineEdit;

namespace services {

// The official (IBGE) seven-digit code of a municipality, from its name and its state's
// abbreviation, read from MUNIC.DB and UF.DB of the alias. The name must match the stored one
// once both are in capitals, accents included. Empty when the state is not in UF.DB or has no
// municipality of that name; a store failure is shown to the user and also gives empty.
QString CodigoMunicipio(const QString &cidade, const QString &uf);

// The lookup of MUNIC.DB: the municipality the user picks gives its code to the field.
void PesquisaMunicipio(QLineEdit *target);

} // namespace services
