/*
 * Builds the "Sobre" screen, which shows the program's version, its build day, where the database
 * lives and the data and settings folders. Each value goes in a selectable, word-wrapped label
 * stored in a public member. The labels are laid out in a two-column grid under a larger bold
 * title, with a close button at the bottom. The values are read once, when the screen is
 * constructed, so a change made while the screen is open is not shown.
 */
#include "shell/sobre.h"

#include "store/buildinfo.h"
#include "store/database.h"
#include "ui/formlayout.h"
#include "ui/gridlayout.h"

#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace shell {

namespace {

// Gives each value the same look, and names the label so that it can be found by its object name.
QLabel *valueLabel(const QString &name, const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    // Copied into a message to whoever helps the user.
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    label->setWordWrap(true);
    return label;
}

} // namespace

TFoSobre::TFoSobre(QWidget *parent)
    : ui::Screen(QStringLiteral("FoSobre"), QStringLiteral("Sobre"), parent)
{
    // The alias's location is read once and then described for the user through
    // describeDataLocation, which leaves out the login.
    const store::DataLocation data = store::Databases::aliasLocation();
    lbVersao = valueLabel(QStringLiteral("lbVersao"), store::programVersion(), this);
    lbCompilacao = valueLabel(QStringLiteral("lbCompilacao"), store::buildDate(), this);
    lbBanco = valueLabel(QStringLiteral("lbBanco"), store::describeDataLocation(data), this);
    lbPastaDados = valueLabel(QStringLiteral("lbPastaDados"),
                              QDir::toNativeSeparators(store::Databases::makerFolder()), this);
    lbPastaConfig = valueLabel(QStringLiteral("lbPastaConfig"),
                               QDir::toNativeSeparators(ui::configFolder()), this);
    BotaoFechar = new QPushButton(QStringLiteral("Fechar"), this);
    BotaoFechar->setObjectName(QStringLiteral("BotaoFechar"));
    // Closing is the only action the screen offers.
    connect(BotaoFechar, &QPushButton::clicked, this, &QWidget::close);

    auto *title = new QLabel(QStringLiteral("Sistema de Controle de Extintores"), this);
    QFont bold = title->font();
    bold.setBold(true);
    // The font is scaled from the label's own point size, so the title stays about 30% larger than
    // the body text at any system font size.
    bold.setPointSizeF(bold.pointSizeF() * 1.3);
    title->setFont(bold);
    auto *grid = new QGridLayout;
    ui::addFields(grid,
                  {{QStringLiteral("Versão:"), lbVersao},
                   {QStringLiteral("Compilado em:"), lbCompilacao},
                   {QStringLiteral("Banco de dados:"), lbBanco},
                   {QStringLiteral("Pasta de dados:"), lbPastaDados},
                   {QStringLiteral("Pasta de configurações:"), lbPastaConfig}},
                  1);
    // The value column takes all the spare width, so long paths wrap inside it and the captions
    // keep their size.
    grid->setColumnStretch(1, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addLayout(grid);
    layout->addStretch();
    // The close button goes in the second group of the button row; the first group is empty.
    layout->addLayout(ui::buttonRow({}, {BotaoFechar}));
    resize(560, 260);
}

} // namespace shell
