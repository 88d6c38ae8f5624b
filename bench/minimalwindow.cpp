// The reference of bench_startup: a minimal Qt widgets program showing a window like the
// company window (the companies' list, OK and Sair), ending once it is on show.

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QDialog window;
    window.setWindowTitle(QStringLiteral("Sistema de Controle de Extintores"));
    auto *list = new QTableWidget(3, 2, &window);
    list->setHorizontalHeaderLabels({QStringLiteral("Filial"), QStringLiteral("Empresa")});
    for (int row = 0; row < 3; ++row) {
        list->setItem(row, 0, new QTableWidgetItem(QString::number(row + 1)));
        list->setItem(row, 1, new QTableWidgetItem(QStringLiteral("Empresa %1").arg(row + 1)));
    }
    list->horizontalHeader()->setStretchLastSection(true);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(new QPushButton(QStringLiteral("OK"), &window));
    buttons->addWidget(new QPushButton(QStringLiteral("Sair"), &window));
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(list);
    layout->addLayout(buttons);
    window.show();
    QTimer::singleShot(0, &app, [] { QCoreApplication::exit(0); });
    return app.exec();
}
