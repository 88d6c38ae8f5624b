#pragma once

#include "app/cliarguments.h"

namespace app {

// "importar-paradox": the previous installation's Paradox tables into the open data. Progress
// goes to the standard error, the summary table to the standard output. Returns the exit code.
int importParadoxTables(const CliArguments &arguments);

// "importar-clientes": the clients of a CSV file into the current company, each line through
// the registry's checks; refused lines listed with their messages. Returns the exit code.
int importClients(const CliArguments &arguments);

} // namespace app
