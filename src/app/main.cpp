#include <QApplication>
#include <QMainWindow>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Sistema de Controle de Extintores"));
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Menu Empresa"));
    window.show();
    return QApplication::exec();
}
