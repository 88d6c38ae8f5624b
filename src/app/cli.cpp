/*
 * Entry point of the command-line companion. It installs a prompt service that writes every
 * message to the standard error. It answers no arguments, help and version itself and hands any
 * other first argument, with the rest, to runCliCommand. That status becomes the exit code once
 * every database is closed and the prompt service is removed.
 */
#include "app/clicommands.h"
#include "store/buildinfo.h"
#include "store/database.h"
#include "store/prompt.h"

#include <QGuiApplication>
#include <QTextStream>

namespace {

// Messages of the routines reach the standard error; nothing is ever asked.
class StandardErrorPrompts final : public prompt::Service
{
public:
    prompt::Button ask(const prompt::Message &message) override
    {
        QTextStream(stderr) << message.text << '\n';
        // A message that offers Ok is taken as confirmed; any other is answered No.
        return (message.buttons & prompt::Ok) ? prompt::Ok : prompt::No;
    }
    // No file is ever chosen and no dialog is shown: the names come back empty and showModal
    // returns 0.
    QString openFileName(const QString &, const QString &, const QString &) override { return {}; }
    QString saveFileName(const QString &, const QString &, const QString &) override { return {}; }
    int showModal(QObject *) override { return 0; }
};

} // namespace

int main(int argc, char *argv[])
{
    // Documents are drawn without a display, from scheduled jobs too.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Sistema de Controle de Extintores"));
    StandardErrorPrompts prompts;
    prompt::setService(&prompts);

    QStringList arguments = QGuiApplication::arguments().mid(1);
    // Stays the result when there are no arguments, where the usage goes to the standard error.
    int status = app::CliBadArguments;
    const QString first = arguments.value(0);
    if (arguments.isEmpty()) {
        QTextStream(stderr) << app::cliUsage();
    } else if (first == QStringLiteral("--help") || first == QStringLiteral("-h")) {
        QTextStream(stdout) << app::cliUsage();
        status = app::CliDone;
    } else if (first == QStringLiteral("--version")) {
        QTextStream(stdout) << QStringLiteral("extintor-cli %1\n").arg(store::programVersion());
        status = app::CliDone;
    } else {
        // The command is taken off the list, so runCliCommand sees only its options.
        const QString command = arguments.takeFirst();
        status = app::runCliCommand(command, arguments);
    }
    store::Databases::closeAll();
    // Cleared before the local prompts object is destroyed, so the service pointer never outlives
    // it.
    prompt::setService(nullptr);
    return status;
}
