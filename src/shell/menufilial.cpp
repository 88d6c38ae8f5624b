/*
 * Runs the company choice and the end of the program. Each show opens DMFilial's tables and, on
 * the first show that finds companies, fills the combo from TFilial. OK reads the number back from
 * the chosen entry, locates it, enters the company through enterCompany, shows the extinguisher
 * menu and hides this window. Closing asks for confirmation, closes every other window, makes the
 * closing offers, closes the tables and quits the application.
 */
#include "shell/menufilial.h"

#include "shell/closingoffers.h"
#include "shell/dmfilial.h"
#include "shell/menuextintor.h"
#include "shell/session.h"
#include "store/prompt.h"
#include "ui/enterastab.h"
#include "ui/windoworder.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace shell {

TMenuFilial::TMenuFilial(QWidget *parent)
    : QWidget(parent), Label1(new QLabel(QStringLiteral("Filial"), this)),
      ComboBox1(new QComboBox(this)), BotaoOK(new QPushButton(QStringLiteral("OK"), this)),
      BotaoSair(new QPushButton(QStringLiteral("Sair"), this))
{
    setObjectName(QStringLiteral("MenuFilial"));
    setWindowTitle(QStringLiteral("Menu Empresa"));
    Label1->setObjectName(QStringLiteral("Label1"));
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    BotaoOK->setObjectName(QStringLiteral("BotaoOK"));
    BotaoSair->setObjectName(QStringLiteral("BotaoSair"));
    // Text can be typed, but only the selected entry counts.
    ComboBox1->setEditable(true);
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    ComboBox1->setMinimumWidth(320);
    BotaoOK->setDefault(true);

    auto *row = new QHBoxLayout(this);
    row->addWidget(Label1);
    row->addWidget(ComboBox1, 1);
    row->addWidget(BotaoOK);
    row->addWidget(BotaoSair);
    // The height is fixed to the layout's hint, so the window can only widen.
    setFixedHeight(sizeHint().height());
    ui::installEnterAsTab(this);
    // One Enter on the chosen company opens it.
    ui::keepEnterKey(ComboBox1);
    ui::keepEnterKey(ComboBox1->lineEdit());
    connect(ComboBox1->lineEdit(), &QLineEdit::returnPressed, BotaoOK, &QPushButton::click);

    connect(BotaoOK, &QPushButton::clicked, this, &TMenuFilial::BotaoOKClick);
    connect(BotaoSair, &QPushButton::clicked, this, &TMenuFilial::BotaoSairClick);
}

QString TMenuFilial::companyEntry(int filial, const QString &nome)
{
    // Numbers below 1000 are zero-padded to four digits. BotaoOKClick reads the number back from
    // the first four characters, so this holds only for numbers of at most four digits.
    return QString::asprintf("%4.4d", filial) + QStringLiteral(" - ") + nome;
}

void TMenuFilial::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    FormShow();
}

void TMenuFilial::FormShow()
{
    if (!DMFilial)
        return;
    TDMFilial &dm = *DMFilial;
    // The first table that fails to open is reported, and the combo is left as it was.
    for (store::Table *table : {&dm.TFilial, &dm.TDadosFilialCompl, &dm.TAcesso, &dm.TEstoqCfg}) {
        if (const store::Result r = table->open(); !r) {
            prompt::error(r.message());
            return;
        }
    }
    // An empty TFilial leaves the index at -1, so a later show tries to fill the combo again.
    if (ComboBox1->currentIndex() >= 0)
        return; // filled once per run
    store::Table &filial = dm.TFilial;
    for (filial.first(); !filial.eof(); filial.next())
        ComboBox1->addItem(companyEntry(int(filial.field(QStringLiteral("Filial")).asInteger()),
                                        filial.field(QStringLiteral("Nome")).asString()));
    ComboBox1->setCurrentIndex(ComboBox1->count() > 0 ? 0 : -1);
}

void TMenuFilial::BotaoOKClick()
{
    const int index = ComboBox1->currentIndex();
    if (index < 0 || !DMFilial) {
        prompt::warning(QStringLiteral("Não há empresa cadastrada para escolher."));
        return;
    }
    // "0007 - Name" gives "0007" and then 7.
    const int number = ComboBox1->itemText(index).left(4).toInt();
    store::Table &filial = DMFilial->TFilial;
    // A number TFilial no longer holds leaves the window as it is, with no message.
    if (!filial.locate(QStringLiteral("Filial"), number))
        return;
    // Nothing here enables the combo again, so the company stays fixed for the run.
    ComboBox1->setEnabled(false);

    enterCompany(filial);

    if (foMenuExtintor) {
        foMenuExtintor->show();
        foMenuExtintor->raise();
        foMenuExtintor->activateWindow();
    }
    // Hidden, not closed, so closeEvent and its quit do not run; the menu's FormClose shows this
    // window again.
    hide();
}

void TMenuFilial::BotaoSairClick()
{
    close();
}

void TMenuFilial::closeEvent(QCloseEvent *event)
{
    // A screen with unsaved typing asks about it; its Cancelar keeps the program running.
    if (!FormCloseQuery() || !closeOtherWindows()) {
        event->ignore();
        return;
    }
    makeClosingOffers();
    FormClose();
    event->accept();
    QCoreApplication::quit();
}

bool TMenuFilial::FormCloseQuery()
{
    return prompt::yesNo(QStringLiteral("Deseja encerrar do programa?"));
}

bool TMenuFilial::closeOtherWindows()
{
    // In the order they were opened; the count is taken once: closing may release windows
    // while the loop runs.
    QList<QPointer<QWidget>> windows;
    // Each window is held through a QPointer, so one deleted by closing another reads as null
    // later in both loops.
    for (QWidget *window : ui::windowsInOpeningOrder())
        windows.append(window);
    for (const QPointer<QWidget> &window : std::as_const(windows)) {
        // This window is skipped by its object name, and hidden windows wait for the second pass.
        if (!window || window->objectName() == QLatin1String("MenuFilial") || !window->isVisible())
            continue;
        // A screen kept between uses hides instead of closing: that is no refusal.
        if (!window->close() && window && window->isVisible())
            return false;
    }
    // Hidden windows (created beforehand, or kept between uses) go too.
    for (const QPointer<QWidget> &window : std::as_const(windows)) {
        // Results are ignored here: the user already had the chance to refuse in the first pass.
        if (window && window->objectName() != QLatin1String("MenuFilial"))
            window->close();
    }
    return true;
}

void TMenuFilial::FormClose()
{
    if (DMFilial) {
        DMFilial->TEstoqCfg.close();
        DMFilial->TAcesso.close();
        DMFilial->TFilial.close();
    }
}

} // namespace shell
