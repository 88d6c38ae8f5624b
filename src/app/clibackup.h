#pragma once

#include "app/cliarguments.h"

namespace app {

// "backup": a verified copy of the open data into the [Backup] destination (or --destino),
// then the rotation. The copy's path goes to the standard output. Returns the exit code.
int makeBackupCopy(const CliArguments &arguments);

// "copias": the copies of the open data in the destination, newest first.
int listBackupCopies(const CliArguments &arguments);

// "restaurar": a copy into a new or empty data directory (--dados) or schema (--schema), never
// over data unless --substituir. Nothing is opened before the copy is checked.
int restoreBackupCopy(const CliArguments &arguments);

} // namespace app
