#pragma once

#include <QString>

namespace services {

// Brazilian document numbers (CNPJ, CPF) and two small string routines used with them.

} // namespace services
