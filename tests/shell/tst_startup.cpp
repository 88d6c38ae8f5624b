/*
 * Exercises the program's start: opening the data, preparing a first run, the company window
 * MenuFilial, the extinguisher menu foMenuExtintor, the screens that menu opens and how the
 * program ends. Running registers the screens, builds app::StartUp and shows MenuFilial. Its
 * destructor drops StartUp and flushes deferred deletions, so no window or global screen pointer
 * survives into the next case. Companies go into Filial.DB and details into tables keyed by Filial
 * through store::Table. The first-run cases work in a temporary maker folder, set or clear the
 * alias location themselves, and close all databases between steps so each open sees the files
 * afresh.
 */
#include "app/startup.h"
#include "common/sampletables.h"
#include "common/testdatabase.h"
#include "extinguisher/cadequipamentos.h"
#include "extinguisher/extinguisherscreens.h"
#include "extinguisher/lookupscreens.h"
#include "shell/dmfilial.h"
#include "shell/menuextintor.h"
#include "shell/menufilial.h"
#include "shell/session.h"
#include "shell/sobre.h"
#include "store/buildinfo.h"
#include "store/database.h"
#include "store/prompt.h"
#include "store/query.h"
#include "store/table.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QTemporaryDir>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <functional>

using namespace shell;

namespace {

// Only the Filial.DB columns the start reads into the session.
struct Company
{
    int filial;
    QString nome;
    int fatModNf;
    QDate dataProces;
};

// Appends one company row and posts it. The chain stops at the first step that fails, and the
// whole call then reports false.
bool addCompany(const Company &c)
{
    store::Table filial(QStringLiteral("NORVAK"), QStringLiteral("Filial.DB"));
    return filial.open() && filial.append() &&
           filial.field(QStringLiteral("Filial")).setAsInteger(c.filial) &&
           filial.field(QStringLiteral("NOME")).setAsString(c.nome) &&
           filial.field(QStringLiteral("FATMODNF")).setAsInteger(c.fatModNf) &&
           filial.field(QStringLiteral("DATAPROCES")).setAsDate(c.dataProces) && filial.post();
}

// Adds a row holding only the company code and one text field to any table keyed by Filial.
bool addDetail(const QString &table, int filial, const QString &field, const QString &value)
{
    store::Table t(QStringLiteral("NORVAK"), table);
    return t.open() && t.append() && t.field(QStringLiteral("Filial")).setAsInteger(filial) &&
           t.field(field).setAsString(value) && t.post();
}

// The menu's strip: 800 by 55 at the top-left corner of the screen, frame included, narrower
// only when the screen is.
bool isMenuStrip(const QWidget *menu)
{
    const QRect area = menu->screen()->availableGeometry();
    const QRect frame = menu->frameGeometry();
    const int frameWidth = frame.width() - menu->width();
    return frame.topLeft() == area.topLeft() && menu->height() == 55 &&
           frame.width() == qMin(800 + frameWidth, area.width());
}

// The application as it starts: windows and modules in their order, prompts scripted.
struct Running
{
    Running()
    {
        // The screens are registered before StartUp is built, so the menu can find them.
        app::registerScreens();
        startUp = std::make_unique<app::StartUp>();
        MenuFilial->show();
    }
    ~Running()
    {
        // StartUp goes first. Flushing DeferredDelete then destroys the windows given to
        // deleteLater, which clears the global pointers the next case checks.
        startUp.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The index is set first because BotaoOK acts on the combo's current entry.
    void chooseCompany(int index)
    {
        MenuFilial->ComboBox1->setCurrentIndex(index);
        QTest::mouseClick(MenuFilial->BotaoOK, Qt::LeftButton);
    }
    std::unique_ptr<app::StartUp> startUp;
};

} // namespace

class TestStartUp : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void companyEntries_data();
    void companyEntries();
    void choosingFillsTheSession_data() { testing::addBackendRows(); }
    void choosingFillsTheSession();
    void emptyCompanyTable_data() { testing::addBackendRows(); }
    void emptyCompanyTable();
    void menuOpensEveryScreen_data() { testing::addBackendRows(); }
    void menuOpensEveryScreen();
    void leavingTheProgram_data() { testing::addBackendRows(); }
    void leavingTheProgram();
    void detailsFollowTheCompany_data() { testing::addBackendRows(); }
    void detailsFollowTheCompany();
    void windowsCloseInTheOrderOpened_data() { testing::addBackendRows(); }
    void windowsCloseInTheOrderOpened();
    void oneEnterOpensTheCompany_data() { testing::addBackendRows(); }
    void oneEnterOpensTheCompany();
    void aboutTellsTheInstallation_data() { testing::addBackendRows(); }
    void aboutTellsTheInstallation();
    void unusableDataDirectory();
    void firstRunMakesTheDemo();
    void firstRunKeepsAnExistingCompany();
    void firstRunKeepsDataWithoutACompany_data();
    void firstRunKeepsDataWithoutACompany();
};

// Company codes are padded to four digits: 7 gives "0007 - Nome". TDMFilial::calcCodNome pads to
// three: 3 gives "003 - X".
void TestStartUp::companyEntries_data()
{
    QTest::addColumn<int>("filial");
    QTest::addColumn<QString>("entry");
    QTest::newRow("one digit") << 7 << "0007 - Nome";
    QTest::newRow("two digits") << 42 << "0042 - Nome";
    QTest::newRow("four digits") << 1234 << "1234 - Nome";
}

void TestStartUp::companyEntries()
{
    QFETCH(int, filial);
    QFETCH(QString, entry);
    QCOMPARE(TMenuFilial::companyEntry(filial, QStringLiteral("Nome")), entry);
    QCOMPARE(TDMFilial::calcCodNome(3, QStringLiteral("X")), QStringLiteral("003 - X"));
}

void TestStartUp::choosingFillsTheSession()
{
    QFETCH(QString, backend);
    TEST_DATABASE(tdb, backend);
    // Company 42 is added before 7, yet the combo lists 7 first, so the entries follow the company
    // code and not the insertion order.
    QVERIFY(addCompany({42, QStringLiteral("Extintores Alfa"), 15, QDate(2026, 12, 1)}));
    QVERIFY(addCompany({7, QStringLiteral("Beta Incêndio"), 0, QDate(2026, 11, 30)}));
    prompt::ScriptedService prompts;
    Running app;
    QCOMPARE(MenuFilial->windowTitle(), QStringLiteral("Menu Empresa"));
    QCOMPARE(MenuFilial->ComboBox1->count(), 2);
    QCOMPARE(MenuFilial->ComboBox1->itemText(0), QStringLiteral("0007 - Beta Incêndio"));
    QCOMPARE(MenuFilial->ComboBox1->itemText(1), QStringLiteral("0042 - Extintores Alfa"));
    QCOMPARE(MenuFilial->ComboBox1->currentIndex(), 0);

    app.chooseCompany(1);
    const Session &s = session();
    QCOMPARE(s.FilialAtual, 42);
    // The text form carries no padding, unlike the combo entry.
    QCOMPARE(s.FilialAtualTexto, QStringLiteral("42"));
    QCOMPARE(s.SistemaAtual, QStringLiteral("EXTINTOR"));
    QCOMPARE(s.NomeEmpresa, QStringLiteral("Extintores Alfa"));
    QCOMPARE(s.FatModNf, 15);
    QCOMPARE(s.DataProces, QDate(2026, 12, 1));
    QVERIFY(!MenuFilial->isVisible());
    QVERIFY(foMenuExtintor->isVisible());
    QCOMPARE(foMenuExtintor->windowTitle(), QStringLiteral("Sistema de Controle de Extintores"));
    QVERIFY(isMenuStrip(foMenuExtintor));

    // Leaving the menu returns to the company window with the list disabled for the run.
    foMenuExtintor->resize(300, 300);
    foMenuExtintor->move(100, 100);
    foMenuExtintor->item(QStringLiteral("Sair"))->trigger();
    QVERIFY(!foMenuExtintor->isVisible());
    QVERIFY(MenuFilial->isVisible());
    QVERIFY(!MenuFilial->ComboBox1->isEnabled());
    // The list is not refilled on return, so the disabled combo keeps both entries.
    QCOMPARE(MenuFilial->ComboBox1->count(), 2); // not filled again

    // OK reopens the menu for the same company, refreshing the session from its row.
    store::Table &filial = DMFilial->TFilial;
    QVERIFY(filial.edit());
    QVERIFY(filial.field(QStringLiteral("NOME")).setAsString(QStringLiteral("Alfa Renomeada")));
    QVERIFY(filial.post());
    QTest::mouseClick(MenuFilial->BotaoOK, Qt::LeftButton);
    QCOMPARE(session().NomeEmpresa, QStringLiteral("Alfa Renomeada"));
    QVERIFY(isMenuStrip(foMenuExtintor)); // back in its strip
    QVERIFY(prompts.messages().isEmpty());
}

void TestStartUp::oneEnterOpensTheCompany()
{
    QFETCH(QString, backend);
    TEST_DATABASE(tdb, backend);
    QVERIFY(addCompany({7, QStringLiteral("Beta Incêndio"), 0, QDate(2026, 11, 30)}));
    QVERIFY(addCompany({42, QStringLiteral("Extintores Alfa"), 15, QDate(2026, 12, 1)}));
    prompt::ScriptedService prompts;
    Running app;
    // The window has to be active before the key press, or it would not reach the combo.
    QVERIFY(QTest::qWaitForWindowActive(MenuFilial));
    MenuFilial->ComboBox1->setFocus();
    MenuFilial->ComboBox1->setCurrentIndex(1);
    // One Return in the combo opens company 42, with no extra confirmation.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QVERIFY(foMenuExtintor->isVisible());
    QVERIFY(!MenuFilial->isVisible());
    QCOMPARE(session().FilialAtual, 42);
    QVERIFY(prompts.messages().isEmpty());
}

void TestStartUp::aboutTellsTheInstallation()
{
    QFETCH(QString, backend);
    TEST_DATABASE(tdb, backend);
    QVERIFY(addCompany({1, QStringLiteral("Empresa"), 0, QDate(2026, 1, 1)}));
    prompt::ScriptedService prompts;
    Running app;
    app.chooseCompany(0);
    QAction *about = foMenuExtintor->item(QStringLiteral("Sobre1"));
    QVERIFY(about);
    about->trigger();
    QVERIFY(FoSobre && FoSobre->isVisible());
    // The version label shows exactly store::programVersion.
    QCOMPARE(FoSobre->lbVersao->text(), store::programVersion());
    QVERIFY(!FoSobre->lbCompilacao->text().isEmpty());
    const store::DataLocation data = tdb.location();
    // For SQLite the label gives the database file path with native separators. For PostgreSQL it
    // gives the server and database name, and the password, when there is one, must not appear.
    if (data.kind == store::DataLocation::Kind::Sqlite) {
        QCOMPARE(FoSobre->lbBanco->text(),
                 QStringLiteral("SQLite: ") +
                     QDir::toNativeSeparators(store::sqliteDatabaseFile(data.directory)));
    } else {
        QVERIFY(FoSobre->lbBanco->text().startsWith(QStringLiteral("PostgreSQL: servidor ")));
        QVERIFY(FoSobre->lbBanco->text().contains(data.databaseName));
        if (!data.password.isEmpty())
            QVERIFY(!FoSobre->lbBanco->text().contains(data.password));
    }
    QCOMPARE(FoSobre->lbPastaDados->text(), QDir::toNativeSeparators(tdb.makerFolder()));
    QVERIFY(!FoSobre->lbPastaConfig->text().isEmpty());
    // Esc closes it as the close box does.
    QTest::keyClick(FoSobre, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!FoSobre);
}

void TestStartUp::emptyCompanyTable()
{
    QFETCH(QString, backend);
    TEST_DATABASE(tdb, backend);
    prompt::ScriptedService prompts;
    // The session is reset so that FilialAtual cannot carry a company over from an earlier case.
    session() = Session();
    Running app;
    QCOMPARE(MenuFilial->ComboBox1->count(), 0);
    // With an empty list, OK gives one message and leaves the company window up, with no menu and
    // no company chosen.
    QTest::mouseClick(MenuFilial->BotaoOK, Qt::LeftButton);
    QCOMPARE(prompts.texts(), QStringList({"Não há empresa cadastrada para escolher."}));
    QVERIFY(MenuFilial->isVisible());
    QVERIFY(!foMenuExtintor->isVisible());
    QCOMPARE(session().FilialAtual, 0);
}

void TestStartUp::menuOpensEveryScreen()
{
    QFETCH(QString, backend);
    TEST_DATABASE(tdb, backend);
    QVERIFY(addCompany({1, QStringLiteral("Empresa"), 0, QDate(2026, 1, 1)}));
    prompt::ScriptedService prompts;
    Running app;
    app.chooseCompany(0);
    // Each entry pairs the object name of a menu action with the caption of the window it must
    // show.
    const QList<QPair<QString, QString>> items = {
        // The registry names itself for clients as it opens.
        {"Clientes1", "Cadastro de clientes"},
        {"Empresa1", "Cadastro de Filiais"},
        {"Equipamentos1", "Cadastro de Equipamentos"},
        {"EquipDiversos1", "Cadastro de Materiais"},
        {"OrdensServico1", "Ordens de Serviço"},
        {"Predios1", "Cadastro de Predios"},
        {"Marca1", "Cadastro de Marcas"},
        {"Modelos1", "Cadastro de Modelos"},
        {"Tipos1", "Cadastro de Tipos"},
        {"RevisoIndividualExtintores1", "Relatório de Revisão Individual de Extintores"},
        {"CargasVencidas1", "Relatório de Vencimentos"},
        {"MemorialdeExtintores1", "Relatório Memorial Descritivo dos Extintores de Incêndio"},
        {"ConsumodePQ1", "Relatório de Consumo de PQ"},
        {"ControledeselosdaInmetro1", "Relatório de Controle de Selos da Inmetro"},
        {"AvisosdeVencimento1", "Avisos de Vencimento"},
        {"Extintores1", "Consulta Selos de Extintores"},
        {"AlteraNOrdemEquip1", "Altera Número de Ordem dos Equipamentos"},
        {"CopiadeSeguranca1", "Cópia de Segurança"},
    };
    // Each action is triggered twice, and the caption must then belong to exactly one top-level
    // window.
    for (const auto &[component, caption] : items) {
        QAction *action = foMenuExtintor->item(component);
        QVERIFY2(action, qPrintable(component));
        action->trigger();
        QWidget *screen = QApplication::activeWindow();
        const auto windows = QApplication::topLevelWidgets();
        const auto shown = std::find_if(windows.begin(), windows.end(), [&](QWidget *w) {
            return w->isVisible() && w->windowTitle() == caption;
        });
        QVERIFY2(shown != windows.end(), qPrintable(caption));
        // A second choice brings the same window forward.
        action->trigger();
        const int copies = int(std::count_if(windows.begin(), windows.end(), [&](QWidget *w) {
            return w->windowTitle() == caption;
        }));
        QCOMPARE(copies, 1);
        Q_UNUSED(screen);
    }
    QVERIFY(prompts.messages().isEmpty());

    // Closing releases a screen and clears its reference; the next choice makes it anew.
    QVERIFY(extinguisher::foCadEquipamentos);
    // The close hands the screen to a deferred deletion; after the flush its global pointer is
    // null, and the next trigger builds a new screen.
    extinguisher::foCadEquipamentos->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!extinguisher::foCadEquipamentos);
    foMenuExtintor->item(QStringLiteral("Equipamentos1"))->trigger();
    QVERIFY(extinguisher::foCadEquipamentos);
    QVERIFY(extinguisher::foCadEquipamentos->isVisible());
    // Screens stay open when the menu closes.
    foMenuExtintor->close();
    QVERIFY(extinguisher::foCadEquipamentos->isVisible());
}

void TestStartUp::leavingTheProgram()
{
    QFETCH(QString, backend);
    TEST_DATABASE(tdb, backend);
    QVERIFY(addCompany({1, QStringLiteral("Empresa"), 0, QDate(2026, 1, 1)}));
    prompt::ScriptedService prompts;
    Running app;
    app.chooseCompany(0);
    foMenuExtintor->item(QStringLiteral("Marca1"))->trigger();
    foMenuExtintor->item(QStringLiteral("Equipamentos1"))->trigger();
    foMenuExtintor->close();

    // No keeps everything as it was.
    prompts.answer(prompt::No);
    QTest::mouseClick(MenuFilial->BotaoSair, Qt::LeftButton);
    QCOMPARE(prompts.texts(), QStringList({"Deseja encerrar do programa?"}));
    QCOMPARE(prompts.messages().first().buttons, int(prompt::Yes | prompt::No));
    QVERIFY(MenuFilial->isVisible());
    QVERIFY(extinguisher::FoCadMarca && extinguisher::FoCadMarca->isVisible());
    QVERIFY(DMFilial->TFilial.isOpen());

    // A screen with unsaved typing asks about it; Cancelar there keeps the program running.
    extinguisher::FoCadMarca->BotaoIncluirClick();
    QTest::keyClicks(extinguisher::FoCadMarca->editor(QStringLiteral("DbEdDescricao")), "Nova");
    prompts.clear();
    prompts.answer(prompt::Yes);
    prompts.answer(prompt::Cancel);
    QVERIFY(!MenuFilial->close());
    QCOMPARE(prompts.texts(),
             QStringList({"Deseja encerrar do programa?", "Deseja gravar as alterações?"}));
    QVERIFY(MenuFilial->isVisible());
    QVERIFY(extinguisher::FoCadMarca && extinguisher::FoCadMarca->isVisible());
    QVERIFY(extinguisher::FoCadMarca->table()->isEditing());
    QVERIFY(DMFilial->TFilial.isOpen());
    // The edit is discarded so that the final close below is not asked about saving again.
    extinguisher::FoCadMarca->BotaoCancelarClick();

    // Yes closes the other windows first, then the three tables.
    prompts.answer(prompt::Yes);
    QVERIFY(MenuFilial->close());
    QVERIFY(!MenuFilial->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!extinguisher::FoCadMarca);
    QVERIFY(!extinguisher::foCadEquipamentos);
    QVERIFY(!DMFilial->TFilial.isOpen());
    QVERIFY(!DMFilial->TAcesso.isOpen());
    QVERIFY(!DMFilial->TEstoqCfg.isOpen());
}

// Records the order in which windows receive their close event.
class CloseOrder : public QObject
{
public:
    // The filter is installed on each window so that its close events can be seen from outside.
    void watch(QWidget *window) { window->installEventFilter(this); }
    QStringList closed;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Each name is recorded only at its first close event, so a window closed more than once
        // is listed only once.
        if (event->type() == QEvent::Close && !closed.contains(watched->objectName()))
            closed.append(watched->objectName());
        // The event is passed on, not consumed, so the windows still close.
        return QObject::eventFilter(watched, event);
    }
};

void TestStartUp::windowsCloseInTheOrderOpened()
{
    QFETCH(QString, backend);
    TEST_DATABASE(tdb, backend);
    QVERIFY(addCompany({1, QStringLiteral("Empresa"), 0, QDate(2026, 1, 1)}));
    prompt::ScriptedService prompts;
    Running app;
    app.chooseCompany(0);
    CloseOrder order;
    order.watch(foMenuExtintor);
    // Opened in an order of their own, unlike their creation or their names; the types
    // screen exists from the start and is opened last.
    const QList<std::pair<const char *, std::function<QWidget *()>>> items = {
        {"Modelos1", [] { return extinguisher::FoCadModelo.data(); }},
        {"Equipamentos1", [] { return extinguisher::foCadEquipamentos.data(); }},
        {"Marca1", [] { return extinguisher::FoCadMarca.data(); }},
        {"Tipos1", [] { return extinguisher::FoCadTipo.data(); }},
        {"Predios1", [] { return extinguisher::FoCadPredio.data(); }}};
    QStringList opened;
    // Each screen is watched only after it opens; its position in opened is the order the user
    // chose.
    for (const auto &[item, screen] : items) {
        foMenuExtintor->item(QLatin1String(item))->trigger();
        QWidget *window = screen();
        QVERIFY2(window && window->isVisible(), item);
        opened.append(window->objectName());
        order.watch(window);
    }
    prompts.answer(prompt::Yes);
    QVERIFY(MenuFilial->close());
    // The menu was shown first of all, then the screens in the order the user opened them.
    QCOMPARE(order.closed, QStringList{foMenuExtintor->objectName()} + opened);
}

void TestStartUp::detailsFollowTheCompany()
{
    QFETCH(QString, backend);
    TEST_DATABASE(tdb, backend);
    QVERIFY(addCompany({1, QStringLiteral("Um"), 0, QDate(2026, 1, 1)}));
    QVERIFY(addCompany({2, QStringLiteral("Dois"), 0, QDate(2026, 1, 1)}));
    QVERIFY(
        addDetail(QStringLiteral("Filial2.DB"), 1, QStringLiteral("Nire"), QStringLiteral("N1")));
    QVERIFY(
        addDetail(QStringLiteral("Filial2.DB"), 2, QStringLiteral("Nire"), QStringLiteral("N2")));
    QVERIFY(
        addDetail(QStringLiteral("Estoqcfg.DB"), 2, QStringLiteral("CRECOB"), QStringLiteral("S")));
    prompt::ScriptedService prompts;
    Running app;
    // For company 1, the detail tables follow its code: Nire is N1 and there is no stock
    // configuration.
    app.chooseCompany(0);
    QCOMPARE(DMFilial->TDadosFilialCompl.field(QStringLiteral("Nire")).asString(),
             QStringLiteral("N1"));
    QVERIFY(DMFilial->TEstoqCfg.isEmpty()); // company 1 has no stock configuration
    // TFil is opened after the choice and reads the chosen company's name.
    QVERIFY(DMFilial->TFil.open());
    QCOMPARE(DMFilial->TFil.field(QStringLiteral("Nome")).asString(), QStringLiteral("Um"));
    // Moving TFilial to company 2 moves the detail tables and TFil with it: N2, CRECOB "S" and
    // "Dois".
    QVERIFY(DMFilial->TFilial.locate(QStringLiteral("Filial"), 2));
    QCOMPARE(DMFilial->TDadosFilialCompl.field(QStringLiteral("Nire")).asString(),
             QStringLiteral("N2"));
    QCOMPARE(DMFilial->TEstoqCfg.field(QStringLiteral("CRECOB")).asString(), QStringLiteral("S"));
    QCOMPARE(DMFilial->TFil.field(QStringLiteral("Nome")).asString(), QStringLiteral("Dois"));

    // Saving the company row keeps the fields this program neither shows nor changes.
    store::Query setOther;
    // Two columns this program does not use are changed behind its back. refresh lets TFilial see
    // them before the edit, and the check after posting shows they were written back unchanged.
    setOther.setSql(
        QStringLiteral("UPDATE Filial SET MCRE = 'x1', PERC_IRRF = 1.5 WHERE Filial = 2"));
    QVERIFY(setOther.execSql());
    QVERIFY(DMFilial->TFilial.refresh());
    QVERIFY(DMFilial->TFilial.edit());
    QVERIFY(DMFilial->TFilial.field(QStringLiteral("NOME")).setAsString(QStringLiteral("Dois B")));
    QVERIFY(DMFilial->TFilial.post());
    store::Query check;
    check.setSql(QStringLiteral("SELECT MCRE, PERC_IRRF, NOME FROM Filial WHERE Filial = 2"));
    QVERIFY(check.open());
    QCOMPARE(check.field(QStringLiteral("MCRE")).asString(), QStringLiteral("x1"));
    QCOMPARE(check.field(QStringLiteral("PERC_IRRF")).asFloat(), 1.5);
    QCOMPARE(check.field(QStringLiteral("NOME")).asString(), QStringLiteral("Dois B"));
    QVERIFY(prompts.messages().isEmpty());
}

void TestStartUp::unusableDataDirectory()
{
    QTemporaryDir maker;
    store::Databases::closeAll();
    store::Databases::setMakerFolder(maker.path());
    store::DataLocation location;
    // The directory "sumiu" is never created, so opening must fail and the message must name the
    // path.
    location.directory = maker.filePath(QStringLiteral("sumiu"));
    store::Databases::setAliasLocation(location);
    const store::Result r = app::StartUp::openData();
    QVERIFY(!r);
    QVERIFY2(r.message().contains(location.directory), qPrintable(r.message()));
}

void TestStartUp::firstRunMakesTheDemo()
{
    QTemporaryDir maker;
    store::Databases::closeAll();
    store::Databases::setMakerFolder(maker.path());
    // With the alias location cleared, prepareFirstRun treats this as a first run in an empty
    // maker folder.
    store::Databases::clearAliasLocation();
    QVERIFY2(app::prepareFirstRun(), "first run");
    QVERIFY(QFile::exists(store::Databases::configFilePath()));
    // The demo data goes into a SQLite file under "dados" in the maker folder, and the alias is
    // pointed there.
    QVERIFY(QFile::exists(maker.filePath(QStringLiteral("dados/norvak.sqlite3"))));
    QCOMPARE(store::Databases::aliasLocation().directory, maker.filePath(QStringLiteral("dados")));
    QVERIFY(app::StartUp::openData());
    store::Table filial(QStringLiteral("NORVAK"), QStringLiteral("Filial.DB"));
    QVERIFY(filial.open());
    QCOMPARE(filial.recordCount(), 1);
    QVERIFY(!filial.field(QStringLiteral("NOME")).asString().isEmpty());
    QVERIFY(!filial.field(QStringLiteral("FIL_ENDERE")).asString().isEmpty());
    // The demo company has a name, an address and a logo that QImage can decode into a non-empty
    // picture.
    QVERIFY(
        QImage::fromData(filial.field(QStringLiteral("Logomarca")).value().toByteArray()).width() >
        0);
    store::Table empresas(maker.path(), QStringLiteral("empresa.DB"));
    QVERIFY(empresas.open());
    QCOMPARE(empresas.recordCount(), 1);
    // A second run leaves the installation as it is.
    QVERIFY(filial.edit());
    QVERIFY(filial.field(QStringLiteral("NOME")).setAsString(QStringLiteral("Minha")));
    QVERIFY(filial.post());
    filial.close();
    store::Databases::closeAll();
    QVERIFY(app::prepareFirstRun());
    QVERIFY(filial.open());
    QCOMPARE(filial.field(QStringLiteral("NOME")).asString(), QStringLiteral("Minha"));
    filial.close();
    store::Databases::closeAll();
}

void TestStartUp::firstRunKeepsAnExistingCompany()
{
    // The configuration is gone, but the default data directory holds a company.
    QTemporaryDir maker;
    store::Databases::closeAll();
    store::Databases::setMakerFolder(maker.path());
    store::DataLocation location;
    // The company is written into the default data directory, and then the alias location is
    // cleared, as when only the configuration was lost.
    location.directory = maker.filePath(QStringLiteral("dados"));
    QVERIFY(QDir().mkpath(location.directory));
    store::Databases::setAliasLocation(location);
    QVERIFY(app::StartUp::openData());
    QVERIFY(addCompany({7, QStringLiteral("Extintores Reais Ltda"), 0, QDate(2026, 1, 1)}));
    store::Databases::closeAll();
    store::Databases::clearAliasLocation();

    QVERIFY2(app::prepareFirstRun(), "first run");
    QVERIFY(QFile::exists(store::Databases::configFilePath()));
    // The new configuration points at the existing directory instead of at a new demo.
    QCOMPARE(store::Databases::aliasLocation().directory, location.directory);
    QVERIFY(app::StartUp::openData());
    // No demo company or client went into the real register.
    for (const auto &[table, rows] : {std::pair{"Filial", 1}, std::pair{"CLIFOR", 0}}) {
        store::Query count;
        count.setSql(QStringLiteral("SELECT COUNT(*) AS N FROM ") + QLatin1String(table));
        QVERIFY(count.open());
        QCOMPARE(count.field(QStringLiteral("N")).asInteger(), qint64(rows));
    }
    store::Databases::closeAll();
}

void TestStartUp::firstRunKeepsDataWithoutACompany_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<testing::Values>("row");
    // Each row puts data into a different table while Filial stays empty.
    QTest::newRow("a client") << "CLIFOR.DB"
                              << testing::Values{
                                     {"Filial", 1}, {"Cod_Clifor", 1}, {"NOME", "Cliente Real"}};
    QTest::newRow("an extinguisher")
        << "EXEQUIP.DB"
        << testing::Values{{"Cod_CliFor", 1}, {"Cod_Predio", 1}, {"Num_Ordem", "00001"}};
    // The demo's own key: writing the demo over it collided at every start.
    QTest::newRow("company complement") << "Filial2.DB" << testing::Values{{"Filial", 1}};
}

// Without the configuration, a data directory holding rows of any kind is the user's: no demo
// goes into it and the start goes on.
void TestStartUp::firstRunKeepsDataWithoutACompany()
{
    QFETCH(QString, table);
    QFETCH(testing::Values, row);
    QTemporaryDir maker;
    store::Databases::closeAll();
    store::Databases::setMakerFolder(maker.path());
    store::DataLocation location;
    location.directory = maker.filePath(QStringLiteral("dados"));
    QVERIFY(QDir().mkpath(location.directory));
    store::Databases::setAliasLocation(location);
    QVERIFY(app::StartUp::openData());
    QVERIFY(testing::addRow(table, row));
    store::Databases::closeAll();
    store::Databases::clearAliasLocation();

    // The configuration is removed at the end of each pass, so both starts are first runs, and the
    // second one shows the data is still left alone.
    for (int start = 0; start < 2; ++start) {
        QVERIFY2(app::prepareFirstRun(), "first run");
        QVERIFY(QFile::exists(store::Databases::configFilePath()));
        QCOMPARE(store::Databases::aliasLocation().directory, location.directory);
        QVERIFY(app::StartUp::openData());
        // completeBaseName turns "CLIFOR.DB" into "CLIFOR" and "Filial2.DB" into "Filial2", the
        // name the count queries use.
        const QString rowTable = QFileInfo(table).completeBaseName();
        // Filial must stay empty. CLIFOR and EXEQUIP hold one row only when that table got the
        // row, and the table that got it must still hold exactly that one row.
        for (const auto &[counted, rows] :
             {std::pair{QStringLiteral("Filial"), 0},
              std::pair{QStringLiteral("CLIFOR"), rowTable == "CLIFOR" ? 1 : 0},
              std::pair{QStringLiteral("EXEQUIP"), rowTable == "EXEQUIP" ? 1 : 0},
              std::pair{rowTable, 1}}) {
            store::Query count;
            count.setSql(QStringLiteral("SELECT COUNT(*) AS N FROM ") + counted);
            QVERIFY(count.open());
            QCOMPARE(count.field(QStringLiteral("N")).asInteger(), qint64(rows));
        }
        store::Databases::closeAll();
        QFile::remove(store::Databases::configFilePath()); // the next start is a first one again
    }
}

QTEST_MAIN(TestStartUp)
#include "tst_startup.moc"
