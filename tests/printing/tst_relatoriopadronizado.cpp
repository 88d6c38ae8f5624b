/*
 * Tests the standardized text report built from a screen's grid over the sample items, with each
 * test run once per database backend. init gives every test a fresh output folder and config
 * folder, and fixes the printer settings: a clock, destination 'I', the output file and 14 lines
 * per page. cleanup undoes this in reverse order. Each test opens the screen, scripts the prompt
 * answers and dialog results, and calls GerarRelatorioPadronizado. It then checks the prompts
 * shown, the stored column layout, the bytes written, and that no descriptor on the output stays
 * open.
 */
#include "common/sampletables.h"
#include "common/testfiles.h"
#include "printing/impres.h"
#include "printing/relatoriopadronizado.h"
#include "shell/session.h"
#include "store/prompt.h"
#include "store/query.h"
#include "ui/datasetgrid.h"
#include "ui/gridlayout.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using ui::GridColumn;

namespace {

// Hidden columns get "(oculta)" appended, so a whole layout compares as one string list; a hidden
// Valor reads "Valor(oculta)".
QStringList fields(const QList<GridColumn> &columns)
{
    QStringList names;
    for (const GridColumn &column : columns)
        names.append(column.field + (column.visible ? QString() : QStringLiteral("(oculta)")));
    return names;
}

// The items list as a screen shows it: code 40 px (6 characters), name 60 (10), value 72 (12),
// date 66 (11), group 30 (5).
QList<GridColumn> screenColumns()
{
    return {{QStringLiteral("Codigo"), QStringLiteral("Código"), 40},
            {QStringLiteral("Nome"), QStringLiteral("Nome"), 60},
            {QStringLiteral("Valor"), QStringLiteral("Valor"), 72},
            {QStringLiteral("Data"), QStringLiteral("Data"), 66},
            {QStringLiteral("Grupo"), QStringLiteral("Grupo"), 30}};
}

// Whether this process still holds a descriptor on the file.
bool holds(const QString &path)
{
    // Entries under /proc/self/fd are symbolic links to the open files' absolute paths, so the
    // canonical path is what they can match.
    const QString target = QFileInfo(path).canonicalFilePath();
    const QDir fds(QStringLiteral("/proc/self/fd"));
    // QDir::System is needed to list these entries, since their targets need not be ordinary
    // files.
    for (const QString &fd : fds.entryList(QDir::System | QDir::NoDotAndDotDot)) {
        if (QFileInfo(fds.filePath(fd)).symLinkTarget() == target)
            return true;
    }
    return false;
}

} // namespace

class TestRelatorioPadronizado : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void reportBytes_data() { testing::addBackendRows(); }
    void reportBytes();
    void layoutDialog_data();
    void layoutDialog();
    void declined_data() { testing::addBackendRows(); }
    void declined();
    void failedOutputIsClosed_data() { testing::addBackendRows(); }
    void failedOutputIsClosed();

private:
    // The screen: its grid over the sample items, named as a screen names it.
    bool openScreen();
    // init sets this path as the printer output, so each test writes into its own temporary
    // folder.
    QString output() const { return m_dir->filePath(QStringLiteral("relatorio.txt")); }
    QString layoutFile() const
    {
        // Same base name as the third argument the tests pass to GerarRelatorioPadronizado, under
        // the config folder that init sets.
        return QDir(m_config->path()).filePath(QStringLiteral("RelCfg/foTeste.cfg"));
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<QTemporaryDir> m_config;
    std::unique_ptr<store::Query> m_list;
    // Holds a raw pointer into m_list, so cleanup must destroy it first.
    std::unique_ptr<ui::DatasetGrid> m_grid;
};

void TestRelatorioPadronizado::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_config = std::make_unique<QTemporaryDir>();
    // A fresh config folder per test means no layout is stored unless a test writes one.
    ui::setConfigFolder(m_config->path());
    shell::Session &s = shell::session();
    s.SistemaAtual = shell::sistemaExtintor();
    s.NomeEmpresa = QStringLiteral("EXTINTORES TESTE");
    printing::L_Impres &imp = printing::impres();
    // A fixed time keeps the header identical to the expected file.
    imp.setClock([] { return QDateTime(QDate(2026, 3, 2), QTime(9, 30, 5)); });
    imp.ImpDestino = QLatin1Char('I');
    imp.ImpSaida = output();
    // With 14 lines a page, reportBytes' expected file holds two pages.
    imp.ImpLinhasEscolhidas = 14;
}

void TestRelatorioPadronizado::cleanup()
{
    m_grid.reset();
    m_list.reset();
    // The global config folder is cleared before its directory is deleted, so nothing refers to a
    // removed path.
    ui::setConfigFolder(QString());
    m_config.reset();
    m_dir.reset();
}

bool TestRelatorioPadronizado::openScreen()
{
    m_list = std::make_unique<store::Query>(QStringLiteral("NORVAK"));
    m_list->addSql(QStringLiteral("SELECT * FROM Itens ORDER BY Codigo"));
    if (!m_list->open())
        return false;
    // The grid does not own the query; m_list does.
    m_grid = std::make_unique<ui::DatasetGrid>(m_list.get());
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setColumns(screenColumns());
    return true;
}

// Header, titles at width/6 and cut to it less one, values as edited and cut the same way,
// two pages of 14 lines: the bytes a printer port receives.
void TestRelatorioPadronizado::reportBytes()
{
    QFETCH(QString, backend);
    SAMPLE_DATABASE(tdb, backend);
    QVERIFY(openScreen());
    prompt::ScriptedService prompts;
    // Every yes/no prompt is answered Yes, and every dialog, the destination and layout dialogs
    // included, is accepted as it opened.
    prompts.answer(prompt::Yes);
    prompts.onDialog([](QObject *) { return int(QDialog::Accepted); });

    printing::GerarRelatorioPadronizado(QStringLiteral("RELATORIO DE ITENS"), m_grid.get(),
                                        QStringLiteral("foTeste"));

    // Only the confirmation was asked; no other prompt or error appeared.
    QCOMPARE(prompts.texts(), QStringList{QStringLiteral("Confirma Emissao")});
    const printing::L_Impres &imp = printing::impres();
    QCOMPARE(imp.ImpCodCompressao, printing::codigoCompactado());
    QCOMPARE(imp.ImpColunas, 100);
    const QByteArray want = testing::fileBytes(QStringLiteral(EXPECTED_DIR "/relatorio_itens.txt"));
    QVERIFY(!want.isEmpty());
    QCOMPARE(testing::fileBytes(output()), want);
    // The output must be closed once the report returns.
    QVERIFY(!holds(output()));
}

void TestRelatorioPadronizado::layoutDialog_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("storedBefore");  // a layout from an earlier report
    QTest::addColumn<QStringList>("stored"); // the file afterwards; empty: none
    QTest::addColumn<QString>("titles");     // the report's title line
    const QStringList screen{"Codigo", "Nome", "Valor", "Data", "Grupo"};
    // The layout an earlier report stored: Nome and Codigo swapped and Valor hidden, as
    // layoutDialog writes it.
    const QStringList earlier{"Nome", "Codigo", "Valor(oculta)", "Data", "Grupo"};
    // Titles take width/6 characters, less one for the gap. Codigo 40/6 = 6 gives "CÓDIG" plus a
    // space, and Nome 60/6 = 10 gives "NOME" padded to 9 plus a space. Grupo 30/6 = 5 gives
    // "GRUP".
    const QString allTitles = QStringLiteral("CÓDIG NOME      VALOR       DATA       GRUP");
    for (const QString &backend : testing::testBackends()) {
        testing::backendRow(backend, "first report: the screen's layout, kept on cancel")
            << backend << "BotaoCancelar" << false << screen << allTitles;
        testing::backendRow(backend, "earlier layout, confirmed with Data hidden")
            << backend << "BotaoConfirmar" << true
            << QStringList{"Nome", "Codigo", "Valor(oculta)", "Data(oculta)", "Grupo"}
            << QStringLiteral("NOME      CÓDIG GRUP");
        // Cancelling keeps the stored file as it was, yet the report still prints without Data.
        testing::backendRow(backend, "earlier layout, Data hidden and cancelled")
            << backend << "BotaoCancelar" << true << earlier
            << QStringLiteral("NOME      CÓDIG GRUP");
        testing::backendRow(backend, "restore: deleted, printed as the dialog stood")
            << backend << "BotaoRestaurar" << true << QStringList()
            << QStringLiteral("NOME      CÓDIG GRUP");
        testing::backendRow(backend, "closed by its box: as cancel")
            << backend << "close" << true << earlier << QStringLiteral("NOME      CÓDIG GRUP");
        // Here the stored layout names a field the screen does not have. The file is expected to
        // be replaced by the screen's layout, and the report printed with all columns.
        testing::backendRow(backend, "a stale layout gives way to the screen's")
            << backend << "stale" << true << screen << allTitles;
    }
}

void TestRelatorioPadronizado::layoutDialog()
{
    QFETCH(QString, backend);
    QFETCH(QString, button);
    QFETCH(bool, storedBefore);
    QFETCH(QStringList, stored);
    QFETCH(QString, titles);
    SAMPLE_DATABASE(tdb, backend);
    QVERIFY(openScreen());
    if (storedBefore) {
        QList<GridColumn> earlier{{"Nome", "Nome", 60},
                                  {"Codigo", "Código", 40},
                                  {"Valor", "Valor", 72, false},
                                  {"Data", "Data", 66},
                                  {"Grupo", "Grupo", 30}};
        // Renaming the fifth field makes the stored fields differ from the screen's.
        if (button == QLatin1String("stale"))
            earlier[4].field = QStringLiteral("Ativo");
        QVERIFY(ui::writeColumnLayout(layoutFile(), earlier));
    }
    prompt::ScriptedService prompts;
    prompts.answer(prompt::Yes);
    QStringList inDialog; // the file as the dialog opened
    // Dialogs are told apart by object name: only foLayoutRelatorio is driven, and any other is
    // accepted.
    prompts.onDialog([&](QObject *object) {
        auto *dialog = qobject_cast<QDialog *>(object);
        if (object->objectName() != QLatin1String("foLayoutRelatorio"))
            return int(QDialog::Accepted); // the destination dialog: as preset
        QList<GridColumn> file;
        // Captures the file as the dialog opened. On a first report it must already hold the
        // screen's layout.
        if (ui::readColumnLayout(layoutFile(), file))
            inDialog = fields(file);
        auto *grid = dialog->findChild<ui::DatasetGrid *>(QStringLiteral("DBGridLayout"));
        // The stale case rejects the dialog at once, without touching any column.
        if (button == QLatin1String("stale"))
            return int(QDialog::Rejected);
        if (storedBefore)
            grid->setColumnHidden(3, true); // the user takes Data out
        if (button == QLatin1String("close")) {
            dialog->close();
        } else if (auto *b = dialog->findChild<QPushButton *>(button)) {
            b->click();
        }
        // Closing a QDialog rejects it, so "close" returns the same result as cancel.
        return dialog->result();
    });

    printing::GerarRelatorioPadronizado(QStringLiteral("ITENS"), m_grid.get(),
                                        QStringLiteral("foTeste"));

    if (!storedBefore)
        QCOMPARE(inDialog, QStringList({"Codigo", "Nome", "Valor", "Data", "Grupo"}));
    QList<GridColumn> file;
    if (stored.isEmpty()) {
        QVERIFY(!QFile::exists(layoutFile()));
    } else {
        QVERIFY(ui::readColumnLayout(layoutFile(), file));
        QCOMPARE(fields(file), stored);
    }
    const QList<QByteArray> lines = testing::fileBytes(output()).split('\n');
    QVERIFY(lines.size() > 5);
    QCOMPARE(QString::fromLatin1(lines.at(4)).trimmed(), titles);
    // The screen's grid keeps its own arrangement whatever the report did.
    QCOMPARE(fields(m_grid->columnLayout()),
             QStringList({"Codigo", "Nome", "Valor", "Data", "Grupo"}));
}

void TestRelatorioPadronizado::declined()
{
    QFETCH(QString, backend);
    SAMPLE_DATABASE(tdb, backend);
    QVERIFY(openScreen());
    prompt::ScriptedService prompts;
    // Answering No means no output file may be created.
    prompts.answer(prompt::No);
    printing::GerarRelatorioPadronizado(QStringLiteral("ITENS"), m_grid.get(),
                                        QStringLiteral("foTeste"));
    QCOMPARE(prompts.texts(), QStringList{QStringLiteral("Confirma Emissao")});
    QVERIFY(!QFile::exists(output()));
}

// A printer port that fails after it opened: the user is told, and the port is let go.
void TestRelatorioPadronizado::failedOutputIsClosed()
{
    QFETCH(QString, backend);
    SAMPLE_DATABASE(tdb, backend);
    QVERIFY(openScreen());
    // Writing /dev/full fails even though opening it succeeds, which gives a port that fails after
    // it opened.
    const QString full = QStringLiteral("/dev/full");
    if (!QFileInfo::exists(full))
        QSKIP("no /dev/full on this system");
    printing::impres().ImpSaida = full;
    prompt::ScriptedService prompts;
    prompts.answer(prompt::Yes);
    printing::GerarRelatorioPadronizado(QStringLiteral("ITENS"), m_grid.get(),
                                        QStringLiteral("foTeste"));
    // One message is the confirmation; the other reports the failure and names the path.
    QCOMPARE(prompts.messages().size(), 2);
    QVERIFY2(prompts.texts().last().contains(full), qPrintable(prompts.texts().last()));
    QVERIFY(!holds(full));
}

// The test class is declared in this file, so its moc output is included here.
QTEST_MAIN(TestRelatorioPadronizado)
#include "tst_relatoriopadronizado.moc"
