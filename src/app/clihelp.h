#pragma once

#include <QString>
#include <QStringList>

namespace app {

// The options a command accepts, as its entry in the command table lists them.
struct CliOptionList
{
    QStringList valued;
    QStringList flags;
    QStringList repeatable;
};

// Whether the user asked for help among a command's options.
bool asksForHelp(const QStringList &options);

// The short description of a command for the list of commands; empty when it has none.
QString commandSummary(const QString &command);

// One line for an option: its name, the value it takes, what it does. The description of the
// option for that command when it has one of its own, else the option's common one; empty
// when neither is known.
QString optionDescription(const QString &command, const QString &option);

// A command's help: its usage, its description, then one line per option (its own options
// first, then those of every command).
QString commandHelp(const QString &command, const QString &usage, const CliOptionList &options,
                    const QStringList &commonOptions);

} // namespace app
