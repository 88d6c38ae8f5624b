/*
 * Builds the extinguisher menu window from one static table of top menus and their items, each
 * with a component name, a caption, a handler and the screen class it opens. The constructor turns
 * the table into menus and actions connected to the handlers. Each handler passes a class name to
 * openScreen, which asks the screen registry for it and shows an error when that fails. placeStrip
 * keeps the window as a strip at the top-left of the screen, running both before the window
 * becomes visible and after its show event. Closing the window brings the company window back.
 */
#include "shell/menuextintor.h"

#include "shell/menufilial.h"
#include "store/prompt.h"
#include "ui/mnemonics.h"
#include "ui/screenregistry.h"
#include "ui/windowfit.h"

#include <QMenuBar>
#include <QScreen>

namespace shell {

namespace {

// One entry of a menu. component becomes the action's object name, which item looks up; caption is
// the UTF-8 text shown; handler is connected to the action's triggered signal.
struct MenuItem
{
    const char *component;
    const char *caption;
    void (TfoMenuExtintor::*handler)();
    const char *screen; // class opened; null for "Sair"
};

// A top-level menu; component becomes the menu's object name.
struct TopMenu
{
    const char *component;
    const char *caption;
    QList<MenuItem> items;
};

// Built on the first call and shared after it; its order is the order of the menu bar and of
// screenClassNames. Each handler names its screen class again in its own call to openScreen, so a
// renamed screen is changed both here and in the handler.
const QList<TopMenu> &menus()
{
    using M = TfoMenuExtintor;
    static const QList<TopMenu> table = {
        {"Cadastro1",
         "Cadastros",
         {{"Clientes1", "Clientes", &M::Clientes1Click, "TFoCadastroCliFor"},
          {"Empresa1", "Empresa", &M::Empresa1Click, "TFoCadFilial"},
          {"Equipamentos1", "Equipamentos", &M::Equipamentos1Click, "TfoCadEquipamentos"},
          {"EquipDiversos1", "Equip.Diversos", &M::EquipDiversos1Click, "TfoCadEquipDiversos"},
          {"OrdensServico1", "Ordens de Serviço", &M::OrdensServico1Click, "TfoOrdensServico"},
          {"Predios1", "Prédios", &M::Predios1Click, "TFoCadPredio"},
          {"Marca1", "Marcas", &M::Marca1Click, "TFoCadMarca"},
          {"Modelos1", "Modelos", &M::Modelos1Click, "TFoCadModelo"},
          {"Tipos1", "Tipos", &M::Tipos1Click, "TFoCadTipo"},
          {"Sair", "Sair", &M::SairClick, nullptr}}},
        {"Relatorios1",
         "Relatórios",
         {{"RevisoIndividualExtintores1", "Revisão Individual Extintores",
           &M::RevisoIndividualExtintores1Click, "TfoRelRevisaoIndivExt"},
          {"CargasVencidas1", "Cargas Vencidas", &M::CargasVencidas1Click, "TfoRelCargasVencidas"},
          {"MemorialdeExtintores1", "Memorial de Extintores", &M::MemorialdeExtintores1Click,
           "TfoRelMemorial"},
          {"ConsumodePQ1", "Consumo de PQ", &M::ConsumodePQ1Click, "TfoRelConsumoPo"},
          {"ControledeselosdaInmetro1", "Controle de Selos da Inmetro",
           &M::ControledeselosdaInmetro1Click, "TfoRelControleselosinmetro"},
          {"AvisosdeVencimento1", "Avisos de Vencimento", &M::AvisosdeVencimento1Click,
           "TfoAvisosVencimento"}}},
        {"Consultas1",
         "Consultas",
         {{"Extintores1", "Selos", &M::Extintores1Click, "TfoConsultaExtintores"}}},
        {"Utilitrios1",
         "Utilitários",
         {{"AlteraNOrdemEquip1", "Altera Nº Ordem Equip.", &M::AlteraNOrdemEquip1Click,
           "TfoAlteraNumOrdem"},
          {"CopiadeSeguranca1", "Cópia de Segurança", &M::CopiadeSeguranca1Click,
           "TfoCopiaSeguranca"}}},
        {"Ajuda1", "Ajuda", {{"Sobre1", "Sobre", &M::Sobre1Click, "TFoSobre"}}},
    };
    return table;
}

} // namespace

TfoMenuExtintor::TfoMenuExtintor(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("foMenuExtintor"));
    setWindowTitle(QStringLiteral("Sistema de Controle de Extintores"));
    menuBar()->setObjectName(QStringLiteral("MainMenu1"));
    // Kept inside the window, so the strip that placeStrip sizes shows the bar itself.
    menuBar()->setNativeMenuBar(false);
    for (const TopMenu &top : menus()) {
        // Captions carry accents and are read as UTF-8; component names are plain ASCII.
        QMenu *menu = menuBar()->addMenu(QString::fromUtf8(top.caption));
        menu->setObjectName(QString::fromLatin1(top.component));
        for (const MenuItem &item : top.items) {
            QAction *action = menu->addAction(QString::fromUtf8(item.caption));
            action->setObjectName(QString::fromLatin1(item.component));
            // The window is the context object, so the connection ends when the window is
            // destroyed.
            connect(action, &QAction::triggered, this, item.handler);
        }
    }
    ui::assignMenuMnemonics(menuBar());
}

QAction *TfoMenuExtintor::item(const QString &componentName) const
{
    // findChild searches every descendant, so an action is found whichever menu holds it; the
    // first match is returned.
    return findChild<QAction *>(componentName);
}

QStringList TfoMenuExtintor::screenClassNames()
{
    QStringList names;
    for (const TopMenu &top : menus()) {
        for (const MenuItem &item : top.items) {
            // Sair has no screen and is skipped, so 19 of the 20 items give a name.
            if (item.screen)
                names.append(QString::fromLatin1(item.screen));
        }
    }
    return names;
}

void TfoMenuExtintor::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    FormShow();
}

void TfoMenuExtintor::setVisible(bool visible)
{
    // Placed before it appears: a window manager places a window shown without a position.
    if (visible)
        placeStrip();
    QMainWindow::setVisible(visible);
}

void TfoMenuExtintor::FormShow()
{
    // Placed again once the show event has run, with the screen and frame read at that point.
    placeStrip();
}

void TfoMenuExtintor::placeStrip()
{
    // A strip at the top-left corner that holds only the menu bar, whatever the user did; its
    // frame within the screen.
    const QScreen *shown = screen();
    // Without a screen, an 800 by 55 area at the origin is used.
    const QRect area = shown ? shown->availableGeometry() : QRect(0, 0, 800, 55);
    const QMargins frame = ui::frameMarginsOf(this);
    // The frame's sides come off the available width, capped at 800: an area 640 wide with 4-pixel
    // sides gives 632, and one 1366 wide gives 800. The height is 55.
    resize(qMin(800, area.width() - frame.left() - frame.right()), 55);
    // For a window, move places its frame, so the frame's corner sits at the corner of the
    // available area.
    move(area.topLeft());
}

void TfoMenuExtintor::closeEvent(QCloseEvent *event)
{
    QMainWindow::closeEvent(event);
    // The base accepts the event, so the window closes and then FormClose runs.
    FormClose();
}

void TfoMenuExtintor::FormClose()
{
    // Back to the company window; the screens opened from the menu stay open.
    if (MenuFilial) {
        MenuFilial->show();
        MenuFilial->raise();
        MenuFilial->activateWindow();
    }
}

void TfoMenuExtintor::openScreen(const QString &className)
{
    if (!ui::ScreenRegistry::instance().open(className))
        prompt::error(QStringLiteral("Tela não disponível: %1").arg(className));
}

void TfoMenuExtintor::Clientes1Click()
{
    openScreen(QStringLiteral("TFoCadastroCliFor"));
}
void TfoMenuExtintor::Empresa1Click()
{
    openScreen(QStringLiteral("TFoCadFilial"));
}
void TfoMenuExtintor::Equipamentos1Click()
{
    openScreen(QStringLiteral("TfoCadEquipamentos"));
}
void TfoMenuExtintor::EquipDiversos1Click()
{
    openScreen(QStringLiteral("TfoCadEquipDiversos"));
}
void TfoMenuExtintor::OrdensServico1Click()
{
    openScreen(QStringLiteral("TfoOrdensServico"));
}
void TfoMenuExtintor::Predios1Click()
{
    openScreen(QStringLiteral("TFoCadPredio"));
}
void TfoMenuExtintor::Marca1Click()
{
    openScreen(QStringLiteral("TFoCadMarca"));
}
void TfoMenuExtintor::Modelos1Click()
{
    openScreen(QStringLiteral("TFoCadModelo"));
}
void TfoMenuExtintor::Tipos1Click()
{
    openScreen(QStringLiteral("TFoCadTipo"));
}
void TfoMenuExtintor::SairClick()
{
    // close runs closeEvent, so Sair also brings the company window back.
    close();
}

void TfoMenuExtintor::RevisoIndividualExtintores1Click()
{
    openScreen(QStringLiteral("TfoRelRevisaoIndivExt"));
}

void TfoMenuExtintor::CargasVencidas1Click()
{
    openScreen(QStringLiteral("TfoRelCargasVencidas"));
}

void TfoMenuExtintor::MemorialdeExtintores1Click()
{
    openScreen(QStringLiteral("TfoRelMemorial"));
}

void TfoMenuExtintor::ConsumodePQ1Click()
{
    openScreen(QStringLiteral("TfoRelConsumoPo"));
}

void TfoMenuExtintor::ControledeselosdaInmetro1Click()
{
    openScreen(QStringLiteral("TfoRelControleselosinmetro"));
}

void TfoMenuExtintor::Sobre1Click()
{
    openScreen(QStringLiteral("TFoSobre"));
}

void TfoMenuExtintor::AvisosdeVencimento1Click()
{
    openScreen(QStringLiteral("TfoAvisosVencimento"));
}

void TfoMenuExtintor::Extintores1Click()
{
    openScreen(QStringLiteral("TfoConsultaExtintores"));
}
void TfoMenuExtintor::AlteraNOrdemEquip1Click()
{
    openScreen(QStringLiteral("TfoAlteraNumOrdem"));
}
void TfoMenuExtintor::CopiadeSeguranca1Click()
{
    openScreen(QStringLiteral("TfoCopiaSeguranca"));
}

} // namespace shell
