/*
 * Drives the address registry screen through simulated clicks and keys on each test backend, then
 * checks the rows, audit entries and prompts it leaves behind. Each test seeds clients and
 * addresses of two companies. It then builds a Screen, which sets the session's company and user,
 * opens the registry on client 10 and holds a scripted prompt service that answers confirmations
 * and records messages. The data functions turn every case into one row per backend, so each test
 * body fetches the backend column first. Results are read back with plain queries: codes() for the
 * client's address codes and auditRows() for this month's audit table.
 */
#include "common/screenclose.h"
#include "common/noprompts.h"
#include "common/othercompany.h"
#include "common/queryrows.h"
#include "common/sampletables.h"
#include "common/testdatabase.h"
#include "partners/registry/cadenderecos.h"
#include "shell/logsistema.h"
#include "shell/session.h"
#include "store/prompt.h"
#include "ui/datasetgrid.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

using partners::TfoCadEnderecos;
using testing::addRow;

namespace {

// The company and client the screen opens on. seed() also adds the same client code under company
// 2 and another client under company 1, so both keys have to filter.
constexpr int kFilial = 1;
constexpr int kCliente = 10;

// Each add helper returns addRow's success, so tests can wrap it in QVERIFY and stop at a failed
// insert.
bool addClient(int filial, int code, const QString &name)
{
    return addRow("CLIFOR.DB", {{"Filial", filial}, {"Cod_Clifor", code}, {"NOME", name}});
}

bool addAddress(int filial, int client, int code, const QString &street)
{
    return addRow("Endereco.DB", {{"Filial", filial},
                                  {"Cod_Clifor", client},
                                  {"Codigo", code},
                                  {"Endereco", street},
                                  {"Cidade", "Canoas"}});
}

// Adds an invoice whose destination address points at address endereco of the client.
// deletionInUse uses these to make an address count as in use; type and entry date are fixed
// because only company and number vary.
bool addInvoiceAddress(int filial, int numero, int cliente, int endereco)
{
    return addRow("NOTAS3.DB", {{"Filial", filial},
                                {"Num_Nota", numero},
                                {"Tipo_Nota", 1},
                                {"Cod_Clifor", cliente},
                                {"DT_ENTRADA", QDate(2026, 2, 1)},
                                {"CodEnderecoDestNFe", endereco}});
}

// Two clients of the company, one of another company with the same code, and addresses of
// the others that must not count for the client under test.
bool seed()
{
    // The && chain stops at the first failed insert and reports false. Addresses 9 of client 20
    // and 7 of company 2 are why nextCode still expects code 1 for the client's first address.
    return addClient(kFilial, kCliente, "ALFA EXTINTORES") && addClient(kFilial, 20, "BETA") &&
           addClient(2, kCliente, "GAMA") && addAddress(kFilial, 20, 9, "RUA DO OUTRO") &&
           addAddress(2, kCliente, 7, "RUA DA OUTRA EMPRESA");
}

// Codes come back as strings in ascending order, e.g. {"1"} after one address; an empty list means
// the client has no address left.
QStringList codes()
{
    return testing::queryRows(QStringLiteral("SELECT Codigo FROM Endereco WHERE Filial = 1 AND "
                                             "Cod_Clifor = 10 ORDER BY Codigo"));
}

// The audit entries of this month: action and text.
QStringList auditRows(testing::TestDatabase &tdb)
{
    // The table name follows the current month, so the query follows the clock. Before the first
    // audited change the table may not exist, and the result is then an empty list, which tests
    // use to assert that nothing was logged.
    const QString table = shell::tabelaLogSistema(QDate::currentDate());
    if (!tdb.database()->tableExists(table))
        return {};
    // Ordering by AutoInc makes index 0, 1, 2 the entries in the order they were written.
    return testing::queryRows(QStringLiteral("SELECT Filial, Janela, Acao, Usuario, Log FROM \"") +
                              table + QStringLiteral("\" ORDER BY AutoInc"));
}

// The screen as the registry opens it, on the client under test.
class Screen
{
public:
    // The session values are set before the screen is built, since it takes the company and user
    // from the session. ready records whether the window became active, which the focus and
    // keyboard checks need. After the click on JvXPButton2 the tests expect TabSheet2 to be the
    // current page.
    Screen()
    {
        shell::session().FilialAtual = kFilial;
        shell::session().FilialAtualTexto = QString::number(kFilial);
        shell::session().UsuarioAtual = QStringLiteral("ANA");
        screen = new TfoCadEnderecos(kFilial);
        screen->mostraCliente(kCliente);
        screen->show();
        QApplication::setActiveWindow(screen);
        ready = QTest::qWaitForWindowActive(screen);
        click(screen->JvXPButton2);
    }
    // closeScreen gets the QPointer's pointer, which is null if the screen was already deleted.
    ~Screen() { testing::closeScreen(screen); }
    TfoCadEnderecos *operator->() const { return screen; }

    // selectAll makes the typed keys replace the field's whole text, and Tab then leaves the
    // field, so whatever the screen does on leaving a field runs as it would for a user.
    // municipalityCode types the state by hand instead, because it needs the focus to stay.
    void type(QLineEdit *edit, const QString &text)
    {
        edit->setFocus(Qt::TabFocusReason);
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Tab);
    }
    void click(QAbstractButton *button) { QTest::mouseClick(button, Qt::LeftButton); }
    // Moves the address cursor to the given code; returns false if the client has no such address.
    bool select(int code) { return screen->tbEnd.locate(QStringLiteral("Codigo"), code); }
    // The user's sequence for a new address with only the street filled: include, type, save.
    void include(const QString &street)
    {
        click(screen->BotaoIncluir);
        type(screen->DBEdit1, street);
        click(screen->BotaoGravar);
    }

    // Declared before screen, so it is built before the constructor body opens the window and
    // destroyed after the window's pointer. Any prompt raised while opening is therefore scripted.
    prompt::ScriptedService prompts;
    QPointer<TfoCadEnderecos> screen;
    // False until the window became active; every test checks it before touching focus or keys.
    bool ready = false;
};

// Calls addCases once per backend with a row factory. Each call makes a row named "backend: case",
// streams the backend as its first column and returns the row, so the case can stream the
// remaining columns. With two backends, the four nextCode cases become eight rows.
template <class AddCases> void forEachBackend(AddCases addCases)
{
    for (const QString &backend : testing::testBackends()) {
        // Capturing backend by reference is sound because addCases calls the factory within this
        // loop iteration.
        addCases([&](const char *name) -> QTestData & {
            return QTest::newRow(qPrintable(backend + QStringLiteral(": ") + QLatin1String(name)))
                   << backend;
        });
    }
}

} // namespace

class TestCadEnderecos : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Tests whose only column is the backend use addBackendRows, which gives one row per backend.
    void opensOnTheClient_data() { testing::addBackendRows(); }
    void opensOnTheClient();
    void nextCode_data();
    void nextCode();
    void auditedCycle_data() { testing::addBackendRows(); }
    void auditedCycle();
    void deletionInUse_data();
    void deletionInUse();
    void failedSaveWritesNoAudit_data() { testing::addBackendRows(); }
    void failedSaveWritesNoAudit();
    void codeTakenBeforeSave_data() { testing::addBackendRows(); }
    void codeTakenBeforeSave();
    void cloneToAnotherCompany_data() { testing::addBackendRows(); }
    void cloneToAnotherCompany();
    void municipalityCode_data();
    void municipalityCode();
    void enterMovesOn_data() { testing::addBackendRows(); }
    void enterMovesOn();
};

// The screen shows the client it was opened for, and the button states of each mode.
void TestCadEnderecos::opensOnTheClient()
{
    QFETCH(QString, backend);
    TEST_DATABASE(tdb, backend);
    QVERIFY(seed());
    QVERIFY(addAddress(kFilial, kCliente, 1, "RUA UM"));
    Screen s;
    QVERIFY(s.ready);
    QCOMPARE(s->windowTitle(), QStringLiteral("Norvak - Cadastro de Endereços:"));
    QCOMPARE(s->qrCli.field("COD_CLIFOR").asInteger(), kCliente);
    QCOMPARE(s->qrCli.field("NOME").asString(), QStringLiteral("ALFA EXTINTORES"));
    // Only the client's own address is listed. The seeded addresses of client 20 and of company 2
    // stay out of tbEnd.
    QCOMPARE(s->tbEnd.recordCount(), 1);
    QVERIFY(s->PageControl1->currentWidget() == s->TabSheet2);
    QCOMPARE(s->LblCliente->text(), QStringLiteral("Cliente: 10 - ALFA EXTINTORES"));
    // While browsing, the edit panel and save are disabled, and include and alter are enabled.
    QVERIFY(!s->PEditar->isEnabled());
    QVERIFY(s->BotaoIncluir->isEnabled() && s->BotaoAlterar->isEnabled());
    QVERIFY(!s->BotaoGravar->isEnabled());
    // The municipality buttons are part of the panel and wait for an edit too.
    QVERIFY(!s->SpeedButton1->isEnabled());
    // Cloning works from browse mode, without an edit.
    QVERIFY(s->ClonarRegistroPOutraEmpresa1->isEnabled());

    // Alter enters edit mode: the panel is enabled and the focus goes to the street, while back,
    // the grid, include and delete are locked until cancel or save.
    s.click(s->BotaoAlterar);
    QVERIFY(s->PEditar->isEnabled());
    QVERIFY(s->DBEdit1->hasFocus());
    QVERIFY(!s->BotaoVoltar->isEnabled() && !s->DBGrid2->isEnabled());
    QVERIFY(!s->BotaoIncluir->isEnabled() && !s->BotaoExcluir->isEnabled());
    s.click(s->BotaoCancelar);
    QVERIFY(!s->PEditar->isEnabled());
    QVERIFY(s->BotaoVoltar->isEnabled());
    s.click(s->BotaoVoltar);
    // Back returns to TabSheet1.
    QVERIFY(s->PageControl1->currentWidget() == s->TabSheet1);
    VERIFY_NO_MESSAGES(s.prompts);
}

void TestCadEnderecos::nextCode_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QList<int>>("existing");
    QTest::addColumn<int>("deleted"); // through the screen first; 0: none
    QTest::addColumn<int>("expected");
    forEachBackend([](auto row) {
        row("first address") << QList<int>{} << 0 << 1;
        row("after 1, 2 and 5") << QList<int>{1, 2, 5} << 0 << 6;
        row("after deleting 2") << QList<int>{1, 2, 5} << 2 << 6;
        // The next code is one past the highest remaining. Deleting 2 of 1, 2, 5 still leaves 5,
        // so the next is 6 and gaps are not reused. Deleting 5 leaves 2 as the highest, so the
        // next is 3.
        row("after deleting the highest") << QList<int>{1, 2, 5} << 5 << 3;
    });
}

void TestCadEnderecos::nextCode()
{
    QFETCH(QString, backend);
    QFETCH(QList<int>, existing);
    QFETCH(int, deleted);
    QFETCH(int, expected);
    TEST_DATABASE(tdb, backend);
    QVERIFY(seed());
    for (int code : existing)
        QVERIFY(addAddress(kFilial, kCliente, code, QStringLiteral("RUA %1").arg(code)));
    Screen s;
    QVERIFY(s.ready);
    // The deletion goes through the screen with Yes to its confirmation. The prompt log is then
    // cleared, so only prompts of the insert are checked below.
    if (deleted) {
        QVERIFY(s.select(deleted));
        s.prompts.answer(prompt::Yes);
        s.click(s->BotaoExcluir);
        s.prompts.clear();
    }
    s.click(s->BotaoIncluir);
    // The code is assigned as soon as include starts, before anything is typed.
    QCOMPARE(s->tbEnd.field("Codigo").asInteger(), expected);
    // A name with an apostrophe is stored as typed.
    s.type(s->DbeCidade, QStringLiteral("PAU D'ARCO"));
    s.type(s->DBEdit1, QStringLiteral("RUA NOVA"));
    s.click(s->BotaoGravar);
    VERIFY_NO_MESSAGES(s.prompts);
    // The record has left edit mode, so the save went through.
    QVERIFY(!s->tbEnd.isEditing());
    // The code is bound as parameter :C, and the two columns come back joined by |.
    QCOMPARE(testing::queryRows("SELECT Endereco, Cidade FROM Endereco WHERE Filial = 1 AND "
                                "Cod_Clifor = 10 AND Codigo = :C",
                                {{"C", expected}}),
             QStringList{"RUA NOVA|PAU D'ARCO"});
}

// Including, altering and deleting write one audit entry each, after the change.
void TestCadEnderecos::auditedCycle()
{
    QFETCH(QString, backend);
    TEST_DATABASE(tdb, backend);
    QVERIFY(seed());
    Screen s;
    QVERIFY(s.ready);
    s.click(s->BotaoIncluir);
    s.type(s->DBEdit1, QStringLiteral("RUA UM"));
    s.type(s->DBEdit2, QStringLiteral("12"));
    s.type(s->DbeCidade, QStringLiteral("CANOAS"));
    s.type(s->DbeUF, QStringLiteral("RS"));
    s.type(s->DBEdit5, QStringLiteral("92010000"));
    s.type(s->DbeCodunicipioEndClifor, QStringLiteral("4304606"));
    s.click(s->BotaoGravar);
    VERIFY_NO_MESSAGES(s.prompts);
    // The audit text repeats every field of the address. %1 is the street, the only field altered
    // later, so one template serves all three entries.
    const QString fields = QStringLiteral("10 Endereco de codigo 1 |Rua: %1|Num: 12|Cidade: "
                                          "CANOAS|Cod Munic.: 4304606|UF: RS|Cep: 92010000");
    // The columns are company, window, action I, user and text; exactly one entry exists after the
    // insert.
    QCOMPARE(auditRows(tdb),
             QStringList{"1|foCadEnderecos|I|ANA|Inclusao de Endereço do Cliente |" +
                         fields.arg("RUA UM")});

    s.click(s->BotaoAlterar);
    s.type(s->DBEdit1, QStringLiteral("RUA DOIS"));
    s.click(s->BotaoGravar);
    VERIFY_NO_MESSAGES(s.prompts);
    QCOMPARE(auditRows(tdb).value(1),
             "1|foCadEnderecos|E|ANA|Alteração de Endereço do Cliente |" + fields.arg("RUA DOIS"));

    // A No to the confirmation deletes nothing and logs nothing: the code stays and the audit
    // still holds two entries.
    s.prompts.answer(prompt::No);
    s.click(s->BotaoExcluir);
    QCOMPARE(s.prompts.texts(), QStringList{"Confirma exclusão do registro?"});
    QCOMPARE(codes(), QStringList{"1"});
    QCOMPARE(auditRows(tdb).size(), 2);
    s.prompts.clear();
    s.prompts.answer(prompt::Yes);
    s.click(s->BotaoExcluir);
    QCOMPARE(codes(), QStringList());
    // The deletion entry, action X, carries the values the record had, with street RUA DOIS.
    QCOMPARE(auditRows(tdb).value(2),
             "1|foCadEnderecos|X|ANA|Exclusão de Endereço do Cliente |" + fields.arg("RUA DOIS"));
}

void TestCadEnderecos::deletionInUse_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QList<int>>("invoiceCompanies"); // one invoice to address 1 per entry
    QTest::addColumn<bool>("deleted");
    forEachBackend([](auto row) {
        // Only invoices of the screen's company block the deletion; an invoice of company 2
        // pointing at address 1 does not.
        row("two invoices of this company") << QList<int>{1, 1} << false;
        row("one invoice of another company") << QList<int>{2} << true;
        row("no invoice") << QList<int>{} << true;
    });
}

void TestCadEnderecos::deletionInUse()
{
    QFETCH(QString, backend);
    QFETCH(QList<int>, invoiceCompanies);
    QFETCH(bool, deleted);
    TEST_DATABASE(tdb, backend);
    QVERIFY(seed());
    QVERIFY(addAddress(kFilial, kCliente, 1, "RUA UM"));
    // Invoice numbers start at 101 and go up, so two invoices of one company do not collide.
    int numero = 100;
    for (int filial : invoiceCompanies)
        QVERIFY(addInvoiceAddress(filial, ++numero, kCliente, 1));
    Screen s;
    QVERIFY(s.ready);
    s.prompts.answer(prompt::Yes);
    s.click(s->BotaoExcluir);
    // Yes to the confirmation removes the address and writes one audit entry.
    if (deleted) {
        QCOMPARE(s.prompts.texts(), QStringList{"Confirma exclusão do registro?"});
        QCOMPARE(codes(), QStringList());
        QCOMPARE(auditRows(tdb).size(), 1);
    } else {
        // When the deletion is blocked, the message gives the invoice count and no confirmation is
        // asked: the recorded texts hold only this message.
        QCOMPARE(s.prompts.texts(),
                 QStringList{"Uma ou mais ocorrências impedem que o endereço seja excluido : "
                             "\r\rEncontrada(s) 2 ocorrência(s) para este endereço em notas "
                             "fiscais..."});
        QCOMPARE(codes(), QStringList{"1"});
        QCOMPARE(auditRows(tdb), QStringList());
    }
}

// A save the store refuses leaves the typing on screen and writes no audit entry.
void TestCadEnderecos::failedSaveWritesNoAudit()
{
    QFETCH(QString, backend);
    TEST_DATABASE(tdb, backend);
    QVERIFY(seed());
    QVERIFY(addAddress(kFilial, kCliente, 1, "RUA UM"));
    Screen s;
    QVERIFY(s.ready);
    s.click(s->BotaoAlterar);
    s.type(s->DBEdit1, QStringLiteral("RUA PERDIDA"));
    // Dropping the table after the typing makes the save fail in the store rather than in the
    // screen's own checks.
    QVERIFY(tdb.database()->dropTable(QStringLiteral("Endereco.DB")));
    s.click(s->BotaoGravar);
    // Exactly one message reports the failure, and the record stays in edit mode with the typed
    // street, so nothing is lost.
    QCOMPARE(s.prompts.messages().size(), 1);
    QVERIFY(s->tbEnd.isEditing());
    QCOMPARE(s->DBEdit1->text(), QStringLiteral("RUA PERDIDA"));
    QCOMPARE(auditRows(tdb), QStringList());
}

// The number is taken again on save: one used meanwhile by another workstation is skipped
// and the typing is kept.
void TestCadEnderecos::codeTakenBeforeSave()
{
    QFETCH(QString, backend);
    TEST_DATABASE(tdb, backend);
    QVERIFY(seed());
    QVERIFY(addAddress(kFilial, kCliente, 1, "RUA UM"));
    Screen s;
    QVERIFY(s.ready);
    s.click(s->BotaoIncluir);
    // Code 2 is one past the existing address 1.
    QCOMPARE(s->tbEnd.field("Codigo").asInteger(), 2);
    s.type(s->DBEdit1, QStringLiteral("RUA DESTA ESTACAO"));
    // Inserted behind the screen, as another workstation would, after the screen has already shown
    // code 2.
    QVERIFY(addAddress(kFilial, kCliente, 2, "RUA DA OUTRA ESTACAO"));
    s.click(s->BotaoGravar);
    VERIFY_NO_MESSAGES(s.prompts);
    // The save took the next free number, 3, and the row inserted meanwhile stays as it was.
    QCOMPARE(testing::queryRows("SELECT Codigo, Endereco FROM Endereco WHERE Filial = 1 AND "
                                "Cod_Clifor = 10 ORDER BY Codigo"),
             QStringList({"1|RUA UM", "2|RUA DA OUTRA ESTACAO", "3|RUA DESTA ESTACAO"}));
    // The audit entry names the code actually saved, 3, not the 2 shown at include.
    QVERIFY(auditRows(tdb).value(0).contains("Endereco de codigo 3 |Rua: RUA DESTA ESTACAO"));
}

// "Clonar Registro P/ Outra Empresa" copies the address under the cursor to the company the
// user picks, asking each time.
void TestCadEnderecos::cloneToAnotherCompany()
{
    QFETCH(QString, backend);
    TEST_DATABASE(tdb, backend);
    QVERIFY(seed());
    QVERIFY(addAddress(kFilial, kCliente, 1, "RUA UM"));
    QVERIFY(addAddress(kFilial, kCliente, 2, "RUA DOIS"));
    // Prepares a second company, whose database other.name() opens below.
    testing::OtherCompany other(tdb);
    QVERIFY(other.ready);
    Screen s;
    QVERIFY(s.ready);
    // The company-choice dialog is scripted to pick company 2 for each clone.
    testing::chooseCompany(s.prompts, 2);
    QVERIFY(s.select(2));
    // Address 2 is cloned first and address 1 second, so the clone follows the cursor each time.
    s->ClonarRegistroPOutraEmpresa1->trigger();
    QVERIFY(s.select(1));
    s->ClonarRegistroPOutraEmpresa1->trigger();
    // Each clone shows one company dialog and no message.
    QCOMPARE(s.prompts.dialogsShown().size(), 2);
    VERIFY_NO_MESSAGES(s.prompts);
    store::Query copied(other.name());
    copied.setSql(QStringLiteral("SELECT Codigo, Endereco FROM Endereco ORDER BY Codigo"));
    QVERIFY(copied.open());
    // Both addresses arrived, and the first row by code is RUA UM, although it was cloned second.
    QCOMPARE(copied.recordCount(), 2);
    QCOMPARE(copied.field(QStringLiteral("Endereco")).asString(), QStringLiteral("RUA UM"));
}

void TestCadEnderecos::municipalityCode_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("cidade");
    QTest::addColumn<QString>("uf");
    QTest::addColumn<QString>("codigo");
    forEachBackend([](auto row) {
        row("city in lower case") << "canoas"
                                  << "rs"
                                  << "4304606";
        row("apostrophe") << "Herval d'Oeste"
                          << "sc"
                          << "4206702";
        // CANOAS is seeded, but under SC the expected code is blank.
        row("city of another state") << "Canoas"
                                     << "SC"
                                     << "";
        // No MUNIC row has this city, so the old code must be blanked.
        row("unknown city") << "Atlantida"
                            << "RS"
                            << "";
    });
}

// "!" puts the code of the city and state as typed (the state not even left yet) into the
// code field, blanking a code that no longer fits; the save keeps it.
void TestCadEnderecos::municipalityCode()
{
    QFETCH(QString, backend);
    QFETCH(QString, cidade);
    QFETCH(QString, uf);
    QFETCH(QString, codigo);
    TEST_DATABASE(tdb, backend);
    QVERIFY(seed());
    // The state and municipality rows the button can find. The names are stored in upper case,
    // while the cases type lower and mixed case.
    QVERIFY(addRow("UF.DB", {{"SgUf", "RS"}, {"CoUf", "43"}}) &&
            addRow("UF.DB", {{"SgUf", "SC"}, {"CoUf", "42"}}) &&
            addRow("MUNIC.DB", {{"NoMunicipio", "CANOAS"}, {"CoMunicipio", "4304606"}}) &&
            addRow("MUNIC.DB", {{"NoMunicipio", "HERVAL D'OESTE"}, {"CoMunicipio", "4206702"}}));
    // The stored code 4314902 differs from every expected code, so each case shows whether the
    // button replaced or blanked it.
    QVERIFY(addRow("Endereco.DB", {{"Filial", kFilial},
                                   {"Cod_Clifor", kCliente},
                                   {"Codigo", 1},
                                   {"Endereco", "RUA UM"},
                                   {"CodMunicipio", "4314902"}}));
    Screen s;
    QVERIFY(s.ready);
    s.click(s->BotaoAlterar);
    // The municipality button opens only in edit mode; opensOnTheClient checks it is disabled
    // while browsing.
    QVERIFY(s->SpeedButton1->isEnabled());
    s.type(s->DbeCidade, cidade);
    // The state is typed without Tab, so the focus is still in DbeUF when the button is clicked.
    s->DbeUF->setFocus();
    s->DbeUF->selectAll();
    QTest::keyClicks(s->DbeUF, uf);
    s.click(s->SpeedButton1);
    QCOMPARE(s->DbeCodunicipioEndClifor->text(), codigo);
    s.click(s->BotaoGravar);
    VERIFY_NO_MESSAGES(s.prompts);
    // The city is stored as typed and the state in upper case, e.g. rs becomes RS.
    QCOMPARE(testing::queryRows("SELECT Cidade, Estado, CodMunicipio FROM Endereco WHERE "
                                "Filial = 1 AND Cod_Clifor = 10"),
             QStringList{cidade + "|" + uf.toUpper() + "|" + codigo});
}

// Enter moves on as Tab does, from the client list and the address list as well.
void TestCadEnderecos::enterMovesOn()
{
    QFETCH(QString, backend);
    TEST_DATABASE(tdb, backend);
    QVERIFY(seed());
    Screen s;
    QVERIFY(s.ready);
    // The address grid holds the focus once the screen opens.
    QVERIFY(s->DBGrid2->hasFocus());
    QTest::keyClick(s->DBGrid2, Qt::Key_Return);
    QVERIFY(!s->DBGrid2->hasFocus());
    s.click(s->BotaoIncluir);
    QVERIFY(s->DBEdit1->hasFocus());
    QTest::keyClicks(s->DBEdit1, QStringLiteral("RUA NOVA"));
    QTest::keyClick(s->DBEdit1, Qt::Key_Return);
    // Return from the street moves on to the number field.
    QVERIFY(s->DBEdit2->hasFocus());
    // The order of the form: the state, the postal code, then the municipality code.
    s->DbeUF->setFocus();
    QTest::keyClick(s->DbeUF, Qt::Key_Return);
    QVERIFY(s->DBEdit5->hasFocus());
    QTest::keyClick(s->DBEdit5, Qt::Key_Return);
    QVERIFY(s->DbeCodunicipioEndClifor->hasFocus());
    s.click(s->BotaoCancelar);
    s.click(s->BotaoVoltar);
    // Back on the first page the client grid has the focus, and Return moves on to Edit1, where
    // typing a code moves the client list.
    QVERIFY(s->DBGrid1->hasFocus());
    QTest::keyClick(s->DBGrid1, Qt::Key_Return);
    QVERIFY(s->Edit1->hasFocus());
    // Only a whole number can be a code.
    QTest::keyClicks(s->Edit1, QStringLiteral("2x0"));
    // The x is refused, so 2x0 becomes 20, and the list moves to client 20, BETA.
    QCOMPARE(s->Edit1->text(), QStringLiteral("20"));
    QCOMPARE(s->qrCli.field("NOME").asString(), QStringLiteral("BETA"));
    VERIFY_NO_MESSAGES(s.prompts);
}

QTEST_MAIN(TestCadEnderecos)
#include "tst_cadenderecos.moc"
