#pragma once

#include "app/cliarguments.h"

#include <QString>

namespace app {

// "etiquetas": the QR labels of a client's extinguishers (one building with --predio) on A4
// sheets in a PDF from position --posicao, or as ZPL for a thermal printer. The company is
// entered already. Returns the exit code; message tells why it failed.
int printClientLabels(const CliArguments &arguments, QString &message);

} // namespace app
