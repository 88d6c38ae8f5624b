#pragma once

#include <QStringList>

namespace app {

// Exit codes of the command-line companion.
enum CliStatus { CliDone = 0, CliFailed = 1, CliBadArguments = 2 };

// Runs one command ("revisao", "vencimentos", "memorial", "selos", "consumo-pq",
// "cadastro-clientes", "clientes-cidade") with its options; messages go to the standard error.
// Bad arguments write nothing. "--help" among the options prints the command's help instead.
int runCliCommand(const QString &command, const QStringList &options);

// The usage text listing every command with its description.
QString cliUsage();
// The names of the commands, in the order the usage lists them.
QStringList cliCommandNames();
// A command's own help (what "extintor-cli COMANDO --help" prints); empty for no command.
QString cliCommandHelp(const QString &name);

} // namespace app
