#pragma once

#include <QString>

namespace shell {

// Company parameters (table ParametrosEmpresa), read through a cache that the first read fills
// with every parameter of the company and that then lives until the program ends. A failed
// load leaves no cache, so the next read tries again. Problems are shown to the user; the
// readers then answer false or empty.

// Fills the cache unless it is already filled. company is the decimal company number, or
// "-ZERO-" for the rows of every company.
void CarregaParametros(const QString &database, const QString &company);

// The parameter's ValorBoolean; false when the name (exact, case-sensitive) is not there.
bool ParametroBoolean(const QString &database, const QString &company, const QString &name);

// The parameter's ValorStr in result; empty when absent or null.
void ParametroString(const QString &database, const QString &company, const QString &name,
                     QString &result);

// Drops the cache, so the next read loads the table again (tests; the end of the run).
void descartaParametros();

} // namespace shell
