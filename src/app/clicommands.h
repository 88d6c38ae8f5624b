#pragma once

#include <QStringList>

namespace app {

// Exit codes of the command-line companion.
enum CliStatus { CliDone = 0, CliFailed = 1, CliBadArguments = 2 };

// Runs one command ("revisao", "vencimentos", "memorial", "selos", "consumo-pq",
// "cadastro-clientes", "clientes-cidade") with its options; messages go to the standard error.
// Bad arguments write nothing.
int runCliCommand(const QString &command, const QStringList &options);

// The usage text listing every command.
QString cliUsage();

} // namespace app
