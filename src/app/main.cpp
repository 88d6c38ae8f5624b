/*
 * Starts the graphical program. It sets up the application, its identity, its translations and the
 * message-box prompt service. It then prepares a first run, opens the data, and shows the company
 * menu in the event loop. The databases are closed and the prompt service cleared on every path
 * before returning.
 */
#include "app/startup.h"
#include "shell/menufilial.h"
#include "store/database.h"
#include "store/prompt.h"
#include "ui/messageboxprompts.h"
#include "ui/portuguese.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    app::setApplicationIdentity();
    ui::loadQtTranslations(app);
    // The company window ends the run itself, after its question.
    QApplication::setQuitOnLastWindowClosed(false);
    ui::MessageBoxPrompts prompts;
    prompt::setService(&prompts);

    // Stays 1 when the first-run preparation or the opening of the data fails, and then no window
    // is shown.
    int status = 1;
    if (const store::Result first = app::prepareFirstRun(); !first) {
        prompt::error(first.message());
    } else if (const store::Result opened = app::StartUp::openData(); !opened) {
        prompt::error(opened.message());
    } else {
        app::registerScreens();
        app::StartUp startUp;
        shell::MenuFilial->show();
        // Start-up measurements end the run once the first window is on show.
        if (qEnvironmentVariableIsSet("EXTINTOR_SAIR_AO_ABRIR"))
            QTimer::singleShot(0, &app, [] { QCoreApplication::exit(0); });
        status = QApplication::exec();
    }
    store::Databases::closeAll();
    // Cleared before prompts, a local of main, is destroyed on return.
    prompt::setService(nullptr);
    return status;
}
