#include "ui/messageboxprompts.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Sistema de Controle de Extintores"));
    ui::MessageBoxPrompts prompts;
    prompt::setService(&prompts);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Menu Empresa"));
    window.show();
    const int status = QApplication::exec();
    prompt::setService(nullptr);
    return status;
}
