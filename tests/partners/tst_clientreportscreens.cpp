/*
 * Drives two client report screens through their widgets under Qt Test. A scripted service answers
 * the prompts, and a callback answers the print destination dialog. init resets the shared
 * session, the global print engine and the saved screen positions before each test. cleanup
 * deletes whatever screens the global pointers still hold. The print tests write a printer list
 * whose only output is a file in a temporary folder, click the screen's print button, and compare
 * the written bytes with an expected file. Screens created through the global pointers close
 * themselves after a successful print, and QTRY_VERIFY waits for that.
 */
#include "common/caption.h"
#include "common/clientfixture.h"
#include "common/noprompts.h"
#include "common/queryrows.h"
#include "common/testdatabase.h"
#include "common/testfiles.h"
#include "partners/reports/relcadclifor.h"
#include "partners/reports/relclientesporcidade.h"
#include "printing/impres.h"
#include "printing/tipoimpr.h"
#include "shell/logsistema.h"
#include "shell/session.h"
#include "store/database.h"
#include "store/prompt.h"
#include "ui/datasetgrid.h"
#include "ui/dateedit.h"
#include "ui/gridlayout.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using partners::TFoRelCadCliFor;
using partners::TfoRelClientesPorCidade;

namespace {

// The engine as the run starts: no print mode chosen yet.
void freshEngine()
{
    // Clears every choice the destination dialog reads, so it proposes what it would for a run
    // where no print mode has been chosen. The clock is pinned so that any time the engine reads
    // is the same on every run, which keeps the output files comparable byte for byte.
    printing::L_Impres &imp = printing::impres();
    imp.ImpModo = QChar();
    imp.ImpCodCompressao.clear();
    imp.ImpLinhasEscolhidas = 0;
    imp.ImpDestino = QChar();
    imp.ImpSaida.clear();
    imp.lastPrinterIndex = -1;
    imp.setClock([] { return QDateTime(QDate(2026, 3, 2), QTime(9, 30, 5)); });
}

// The maker's printer list holding one output, a file.
QString printerListWithFile(const QString &folder)
{
    // The output file is only named here. The folder may not exist, and the list is written
    // anyway, which lets a test point the output at a missing folder. An empty return means the
    // list could not be opened, and callers check for that.
    const QString out = QDir(folder).filePath(QStringLiteral("impressao.txt"));
    QFile list(QDir(store::Databases::makerFolder()).filePath(QStringLiteral("Printers.txt")));
    if (!list.open(QIODevice::WriteOnly))
        return {};
    // The list holds one line ending in CR LF, so this output is the first and only entry the
    // dialog offers.
    list.write(out.toUtf8() + "\r\n");
    return out;
}

// The user's answer in the destination dialog: the first printer, and OK as proposed. The
// proposal is recorded.
void pressOkInDialog(prompt::ScriptedService &prompts, QString *proposal)
{
    // The callback is called for each dialog shown. Anything other than the destination dialog is
    // rejected.
    prompts.onDialog([proposal](QObject *dialog) -> int {
        auto *d = qobject_cast<printing::TfoTipoImpr *>(dialog);
        if (!d)
            return QDialog::Rejected;
        d->show();
        *proposal =
            (d->rbTexto->isChecked() ? QStringLiteral("Texto ") : QString()) + d->MaskEdit1->text();
        // Index 0 is the only listed output, the file written by printerListWithFile.
        d->ComboBox1->setCurrentIndex(0);
        d->Button1->click();
        // Returns the result set by the OK click, so the screen sees the same outcome it would get
        // from a user.
        return d->result();
    });
}

} // namespace

class tst_ClientReportScreens : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void registerControls();
    void registerChecks_data();
    void registerChecks();
    void registerPrints_data();
    void registerPrints();
    void cityChooser();
    void cityPrints_data();
    void cityPrints();
};

void tst_ClientReportScreens::initTestCase()
{
    // Test mode sends the standard paths to test locations, so settings written here stay out of
    // the user's own folders.
    QStandardPaths::setTestModeEnabled(true);
}

void tst_ClientReportScreens::init()
{
    // The session is global and outlives each test, so every field a screen or the audit log reads
    // is set again here.
    shell::Session &s = shell::session();
    s.FilialAtual = 1;
    s.FilialAtualTexto = QStringLiteral("1");
    s.SistemaAtual = shell::sistemaExtintor();
    s.NomeEmpresa = QStringLiteral("EXTINTORES TESTE");
    s.FatModNf = 0;
    // No user by default; registerPrints sets one to see it in the audit row.
    s.UsuarioAtual.clear();
    freshEngine();
    // Screens reopen where they were closed: each test starts from none kept.
    QDir(ui::iniFolder()).removeRecursively();
}

void tst_ClientReportScreens::cleanup()
{
    // The globals are guarded pointers that become null when their screen is deleted. Deleting a
    // null pointer does nothing, so tests that never create a screen are unaffected.
    delete partners::FoRelCadCliFor.data();
    delete partners::foRelClientesPorCidade.data();
    delete printing::foTipoImpr.data();
}

void tst_ClientReportScreens::registerControls()
{
    TEST_DATABASE(tdb, QStringLiteral("sqlite"));
    // A screen on the stack, not through the global pointer, so it is destroyed at the end of the
    // test.
    TFoRelCadCliFor screen;
    screen.show();
    QCOMPARE(screen.windowTitle(), QStringLiteral("Relatorio do Cadastro - Completo"));
    // No order is chosen when the screen opens.
    QCOMPARE(screen.ComboBox1->currentIndex(), -1);
    QCOMPARE(screen.meNomeInicial->text(), QStringLiteral("AAAAAAAAAAAAAAAAAAAAAA"));
    QCOMPARE(screen.meNomeFinal->text(), QStringLiteral("ZZZZZZZZZZZZZZZZZZZZZZZZZ"));
    QCOMPARE(screen.meCodigoInicial->text(), QStringLiteral("000000"));
    QCOMPARE(screen.meCodigoFinal->text(), QStringLiteral("999999"));
    QVERIFY(screen.eDataCadInicial->isBlank() && screen.eDataCadFinal->isBlank());
    QVERIFY(screen.CheckBox1->isChecked());
    QCOMPARE(testing::shownCaption(screen.btnOK), QStringLiteral("Imprimir"));
    QCOMPARE(testing::shownCaption(screen.btnCancelar), QStringLiteral("Fechar"));
    // The names are a range of the alphabetical order only.
    QVERIFY(!screen.meNomeInicial->isEnabled() && !screen.meNomeFinal->isEnabled());
    // Index 0 is the alphabetical order, the only one that enables the name range.
    screen.ComboBox1->setCurrentIndex(0);
    QVERIFY(screen.meNomeInicial->isEnabled() && screen.meNomeFinal->isEnabled());
    screen.ComboBox1->setCurrentIndex(1);
    QVERIFY(!screen.meNomeInicial->isEnabled() && !screen.meNomeFinal->isEnabled());
    // The report's table is open as soon as the screen exists, before any print.
    QVERIFY(screen.report().table().isOpen());
}

void tst_ClientReportScreens::registerChecks_data()
{
    QTest::addColumn<int>("order");
    QTest::addColumn<QString>("lastCode");
    QTest::addColumn<QString>("firstDate");
    QTest::addColumn<QStringList>("messages");
    // Each row gives one faulty or unconfirmed input and the single message it must produce.
    // Checking stops at the first failure without asking for confirmation.
    QTest::newRow("no order") << -1 << "999999"
                              << "" << QStringList{"Selecione a ordem do relatório!"};
    QTest::newRow("code left empty")
        << 1 << ""
        << "" << QStringList{"Codigo final: '' não é um número inteiro!"};
    QTest::newRow("registration date in part")
        << 0 << "999999"
        << "12/__/2024" << QStringList{"Data Cad. Inicial: '12/__/2024' não é uma data válida!"};
    // All inputs valid: only the confirmation is asked, and the default answer No declines it.
    QTest::newRow("not confirmed") << 0 << "999999"
                                   << "" << QStringList{"Confirma Emissao"};
}

void tst_ClientReportScreens::registerChecks()
{
    QFETCH(int, order);
    QFETCH(QString, lastCode);
    QFETCH(QString, firstDate);
    QFETCH(QStringList, messages);
    TEST_DATABASE(tdb, QStringLiteral("sqlite"));
    prompt::ScriptedService prompts;
    // No answers the confirmation question, so even valid input prints nothing.
    prompts.setDefaultAnswer(prompt::No);
    partners::FoRelCadCliFor = new TFoRelCadCliFor;
    TFoRelCadCliFor *screen = partners::FoRelCadCliFor;
    screen->show();
    screen->ComboBox1->setCurrentIndex(order);
    screen->meCodigoFinal->setText(lastCode);
    screen->eDataCadInicial->setText(firstDate);
    screen->btnOK->click();
    // The exact list of messages shows that no later check or question ran after the first
    // failure.
    QCOMPARE(prompts.texts(), messages);
    // Nothing was printed and everything typed stays.
    QVERIFY(prompts.dialogsShown().isEmpty());
    QVERIFY(screen->isVisible());
    QCOMPARE(screen->meCodigoFinal->text(), lastCode);
}

void tst_ClientReportScreens::registerPrints_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<bool>("writable");
    // Each backend gets two rows: an output file in an existing folder, and one inside a subfolder
    // that is never created.
    testing::forEachBackend([](const QString &backend) {
        testing::backendRow(backend, "to a file") << backend << true;
        testing::backendRow(backend, "to a folder that does not exist") << backend << false;
    });
}

void tst_ClientReportScreens::registerPrints()
{
    QFETCH(QString, backend);
    QFETCH(bool, writable);
    TEST_DATABASE(tdb, backend);
    QVERIFY(testing::addListedClients());
    shell::session().UsuarioAtual = QStringLiteral("ANA");
    QTemporaryDir dir;
    const QString out =
        printerListWithFile(writable ? dir.path() : dir.filePath(QStringLiteral("falta")));
    QVERIFY(!out.isEmpty());
    prompt::ScriptedService prompts;
    // Yes confirms the print and acknowledges the error message when the output cannot be opened.
    prompts.setDefaultAnswer(prompt::Yes);
    QString proposal;
    pressOkInDialog(prompts, &proposal);
    partners::FoRelCadCliFor = new TFoRelCadCliFor;
    TFoRelCadCliFor *screen = partners::FoRelCadCliFor;
    screen->show();
    // Alphabetical order, index 0.
    screen->ComboBox1->setCurrentIndex(0);
    screen->btnOK->click();
    // No mode chosen yet in the run: text printing with 66 lines, not empty pages.
    QCOMPARE(proposal, QStringLiteral("Texto 066"));
    // The audit table's name is derived from today's date.
    const QString log = shell::tabelaLogSistema(QDate::currentDate());
    if (!writable) {
        // The report did not go out: the screen stays, and nothing is audited.
        QCOMPARE(prompts.texts().size(), 2);
        QVERIFY2(prompts.texts().last().startsWith(
                     QStringLiteral("Não foi possível abrir a saída de impressão")),
                 qPrintable(prompts.texts().last()));
        QVERIFY(screen->isVisible());
        // The audit table is not even created when the print fails.
        QVERIFY(!tdb.database()->tableExists(log));
        return;
    }
    QCOMPARE(prompts.texts(), QStringList{"Confirma Emissao"});
    QCOMPARE(testing::fileBytes(out),
             testing::fileBytes(QStringLiteral(EXPECTED_DIR "/cadastro_alfabetica.txt")));
    // The screen deletes itself after printing. QTRY_VERIFY keeps the event loop running until the
    // deferred deletion nulls the guarded pointer.
    QTRY_VERIFY(!partners::FoRelCadCliFor);
    // Exactly one audit row: branch 1, the window's object name, action R, the session user, no
    // table, and the report title.
    QCOMPARE(testing::queryRows(
                 QStringLiteral("SELECT Filial, Janela, Acao, Usuario, Tabela, Log FROM \"%1\"")
                     .arg(log)),
             QStringList{"1|FoRelCadCliFor|R|ANA||Relatorio do Cadastro - Completo"});
}

void tst_ClientReportScreens::cityChooser()
{
    TEST_DATABASE(tdb, QStringLiteral("sqlite"));
    QVERIFY(testing::addListedClients());
    prompt::ScriptedService prompts;
    TfoRelClientesPorCidade screen;
    screen.show();
    // Moved to a known x so the test can check where the screen goes. Widening it places it at x
    // 40, and narrowing returns it to the x it had before.
    screen.move(300, 100);
    QCOMPARE(screen.windowTitle(), QStringLiteral("Clientes por Cidade"));
    // The default upper bounds are runs of 27 and 31 lowercase z.
    QCOMPARE(screen.Eft_NomeFinal->text(), QString(27, QLatin1Char('z')));
    QCOMPARE(screen.Eft_CidadeFinal->text(), QString(31, QLatin1Char('z')));
    QVERIFY(!screen.CheckBox1->isChecked() && !screen.CheckBox2->isChecked());
    QCOMPARE(screen.width(), TfoRelClientesPorCidade::NarrowWidth);
    QCOMPARE(screen.Btn_FiltroCidades->text(), QStringLiteral(">>"));
    QCOMPARE(screen.Btn_FiltroCidades->toolTip(),
             QStringLiteral("Exibe filtro por cidades (permite selecionar algumas cidades para "
                            "filtro)"));
    QVERIFY(!screen.DBGrid1->isVisible());

    screen.Btn_FiltroCidades->click();
    QCOMPARE(screen.width(), TfoRelClientesPorCidade::WideWidth);
    QCOMPARE(screen.x(), 40);
    QCOMPARE(screen.Btn_FiltroCidades->text(), QStringLiteral("<<"));
    QCOMPARE(screen.Btn_FiltroCidades->toolTip(), QStringLiteral("Oculta filtro por cidades"));
    QVERIFY(screen.DBGrid1->isVisible());

    // Every city of the register, the blank one and other companies' included.
    store::Query &cities = screen.Qcidades();
    // Ten cities, counted with the blank city and cities of other companies.
    QCOMPARE(cities.recordCount(), 10);
    // Typing locates as it goes and ignores letter case, so the lowercase prefix with an
    // apostrophe lands on the uppercase city.
    QTest::keyClicks(screen.Eft_LocalizaCidade, QStringLiteral("sant'"));
    QCOMPARE(cities.field(QStringLiteral("CIDADE")).asString(),
             QStringLiteral("SANT'ANA DO LIVRAMENTO"));
    // Choosing adds the current city and advances the list by one record.
    screen.Btn_Sel_Cidade->click();
    // The list moves on to the next city, which a second choice adds.
    QCOMPARE(cities.field(QStringLiteral("CIDADE")).asString(), QStringLiteral("SANTA MARIA"));
    screen.Btn_Sel_Cidade->click();
    QCOMPARE(screen.Tmp_cidades.recordCount(), 2);
    // A city chosen again is listed once.
    QVERIFY(cities.locate(QStringLiteral("CIDADE"), QStringLiteral("SANTA MARIA")));
    screen.Btn_Sel_Cidade->click();
    QCOMPARE(screen.Tmp_cidades.recordCount(), 2);
    screen.Btn_Remove_Cidade->click();
    QCOMPARE(screen.Tmp_cidades.recordCount(), 1);
    // Button4 adds every city of the list (10), and Button5 clears the choice.
    screen.Button4->click();
    QCOMPARE(screen.Tmp_cidades.recordCount(), 10);
    screen.Button5->click();
    QCOMPARE(screen.Tmp_cidades.recordCount(), 0);
    // Removing from an empty choice must raise no message; VERIFY_NO_MESSAGES checks this at the
    // end.
    screen.Btn_Remove_Cidade->click(); // nothing to remove

    screen.Btn_FiltroCidades->click();
    QCOMPARE(screen.width(), TfoRelClientesPorCidade::NarrowWidth);
    QCOMPARE(screen.x(), 300);
    QCOMPARE(screen.Btn_FiltroCidades->text(), QStringLiteral(">>"));
    VERIFY_NO_MESSAGES(prompts);
}

void tst_ClientReportScreens::cityPrints_data()
{
    testing::addBackendRows();
}

void tst_ClientReportScreens::cityPrints()
{
    QFETCH(QString, backend);
    TEST_DATABASE(tdb, backend);
    QVERIFY(testing::addListedClients());
    QTemporaryDir dir;
    const QString out = printerListWithFile(dir.path());
    QVERIFY(!out.isEmpty());
    prompt::ScriptedService prompts;
    prompts.setDefaultAnswer(prompt::Yes);
    QString proposal;
    pressOkInDialog(prompts, &proposal);
    partners::foRelClientesPorCidade = new TfoRelClientesPorCidade;
    TfoRelClientesPorCidade *screen = partners::foRelClientesPorCidade;
    screen->show();
    // The city filter must be opened before its list and buttons are used.
    screen->Btn_FiltroCidades->click();
    // Each city is located first, then chosen, so the choice does not depend on where the list
    // stands.
    for (const QString &city : {QStringLiteral("SANT'ANA DO LIVRAMENTO"), QStringLiteral("GRAMADO"),
                                QStringLiteral("CAMPINAS")}) {
        QVERIFY(screen->Qcidades().locate(QStringLiteral("CIDADE"), city));
        screen->Btn_Sel_Cidade->click();
    }
    // The state is typed in lowercase; the expected file shows what the report prints for it.
    QTest::keyClicks(screen->Eft_UF, QStringLiteral("rs"));
    // Button1 starts the print: the confirmation, then the destination dialog.
    screen->Button1->click();
    QCOMPARE(prompts.texts(), QStringList{"Confirma Emissao"});
    QCOMPARE(proposal, QStringLiteral("Texto 066"));
    QCOMPARE(testing::fileBytes(out),
             testing::fileBytes(QStringLiteral(EXPECTED_DIR "/cidades_escolhidas.txt")));
    QTRY_VERIFY(!partners::foRelClientesPorCidade);
}

QTEST_MAIN(tst_ClientReportScreens)
#include "tst_clientreportscreens.moc"
