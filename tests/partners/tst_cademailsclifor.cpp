/*
 * Drives the e-mail contacts screen through its widgets on every test backend and checks the rows
 * it writes to Nfe_email_clientes and the client's E_Mail in CLIFOR. Each test seeds CLIFOR with
 * the client under test plus a client of the same code in company 2. It then builds a Screen that
 * opens that client and waits for its window to be active, and includes, deletes, alters or
 * cancels contacts as a user would. The Screen's ScriptedService records the prompts so a test can
 * compare their texts and answer confirmations. Tests clear it between steps so each comparison
 * covers only the last action.
 */
#include "common/screenclose.h"
#include "common/noprompts.h"
#include "common/queryrows.h"
#include "common/sampletables.h"
#include "common/testdatabase.h"
#include "partners/registry/cademailsclifor.h"
#include "store/prompt.h"
#include "store/table.h"
#include "ui/datasetgrid.h"
#include "ui/lookupcombo.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

using partners::TFoCadEmailsClifor;
using testing::addRow;

namespace {

// The company and client used by every seeded row and every screen opening; clientEmail's SQL
// hard-codes the client code 10, so changing kCliente alone would break that query.
constexpr int kFilial = 1;
constexpr int kCliente = 10;
// The notice expected whenever a client contact's address is also written into the client record's
// E_Mail.
const QString kCopied = QStringLiteral("O email também foi adicionado ao cadastro do cliente!!!");

// The client under test, with or without an e-mail, and the same code in another company.
bool seed(const QString &email)
{
    // An empty email is stored as a null QVariant rather than an empty string, so the "empty
    // record" cases start with no value at all. The company-2 row gets no e-mail, which
    // clientEmail(2) later expects to stay empty.
    return addRow("CLIFOR.DB", {{"Filial", kFilial},
                                {"Cod_Clifor", kCliente},
                                {"NOME", "ALFA EXTINTORES"},
                                {"E_Mail", email.isEmpty() ? QVariant() : QVariant(email)}}) &&
           addRow("CLIFOR.DB", {{"Filial", 2}, {"Cod_Clifor", kCliente}, {"NOME", "GAMA"}});
}

// Inserts a contact row straight into the table, bypassing the screen, for tests that need
// existing order numbers; no Nome or Dt_manutencao is set.
bool addContact(int ordem, const QString &tipo, const QString &email)
{
    return addRow("Nfe_email_clientes.DB", {{"Filial", kFilial},
                                            {"Cliente", kCliente},
                                            {"Ordem", ordem},
                                            {"Tipo", tipo},
                                            {"Email", email}});
}

// QList::value(0) yields an empty string when the query returns no row; only the company is bound,
// and the client code stays fixed in the SQL.
QString clientEmail(int filial = kFilial)
{
    return testing::queryRows("SELECT E_Mail FROM CLIFOR WHERE Filial = :F AND Cod_Clifor = 10",
                              {{"F", filial}})
        .value(0);
}

// Wraps the screen's lifetime: the constructor opens it on the test client and shows it, the
// destructor closes it, and operator-> reaches its widgets. Because prompts is declared before
// screen, it is constructed first and outlives the screen's closing in the destructor.
class Screen
{
public:
    Screen()
    {
        screen = new TFoCadEmailsClifor;
        screen->abreCliente(kFilial, kCliente);
        screen->show();
        QApplication::setActiveWindow(screen);
        // ready records whether the window became active, and tests check it first because widget
        // focus, asserted with hasFocus, is only given inside the active window.
        ready = QTest::qWaitForWindowActive(screen);
    }
    // screen is a QPointer, so it reads as null here if the form was already deleted.
    ~Screen() { testing::closeScreen(screen); }
    TFoCadEmailsClifor *operator->() const { return screen; }

    // Focuses the field, selects its old text so the typing replaces it, then tabs away as a user
    // leaving the field would.
    void type(QLineEdit *edit, const QString &text)
    {
        edit->setFocus(Qt::TabFocusReason);
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Tab);
    }
    void click(QPushButton *button) { QTest::mouseClick(button, Qt::LeftButton); }
    // Picks a role as the user does: 0 CLIENTE, 1 CONTADOR...
    void chooseRole(int role)
    {
        // setCurrentIndex alone does not emit activated, which Qt emits only on a user's choice,
        // so the signal is emitted by hand for anything listening to that choice.
        screen->Cbx_Tipo->setCurrentIndex(role);
        Q_EMIT screen->Cbx_Tipo->activated(role);
    }
    // Includes a contact; role -1 leaves the role unchosen.
    void include(int role, const QString &email)
    {
        // Every included contact is named FULANO; any prompt raised on saving is left in prompts
        // for the caller to compare.
        click(screen->BotaoIncluir);
        if (role >= 0)
            chooseRole(role);
        type(screen->Dbe_Nome, QStringLiteral("FULANO"));
        type(screen->Dbe_Email, email);
        click(screen->BotaoGravar);
    }
    // The tests expect this page after a successful save or a cancel, and not while a record is
    // being edited.
    bool onConsulta() const { return screen->PageControl1->currentWidget() == screen->TabSheet1; }

    prompt::ScriptedService prompts;
    QPointer<TFoCadEmailsClifor> screen;
    bool ready = false;
};

// Calls addCases once per backend with a row factory that names each data row "<backend>: <case>"
// and fills its first column, backend; the case streams the remaining columns.
template <class AddCases> void forEachBackend(AddCases addCases)
{
    for (const QString &backend : testing::testBackends()) {
        // backend is captured by reference, which holds because the factory is only called within
        // this iteration's addCases call.
        addCases([&](const char *name) -> QTestData & {
            return QTest::newRow(qPrintable(backend + QStringLiteral(": ") + QLatin1String(name)))
                   << backend;
        });
    }
}

} // namespace

// The _data slots with inline bodies take their rows from testing::addBackendRows, and their tests
// fetch only the backend column.
class TestCadEmailsClifor : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void nextOrder_data();
    void nextOrder();
    void clientEmailCopy_data();
    void clientEmailCopy();
    void secondClientContact_data() { testing::addBackendRows(); }
    void secondClientContact();
    void refusedContacts_data() { testing::addBackendRows(); }
    void refusedContacts();
    void copyIntoTheRegistryRecord_data() { testing::addBackendRows(); }
    void copyIntoTheRegistryRecord();
    void alteration_data() { testing::addBackendRows(); }
    void alteration();
};

void TestCadEmailsClifor::nextOrder_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QList<int>>("existing");
    QTest::addColumn<int>("deleted"); // through the screen first; 0: none
    QTest::addColumn<int>("expected");
    forEachBackend([](auto row) {
        row("first contact") << QList<int>{} << 0 << 1;
        // Gaps are not filled: with orders 1, 2 and 5 present, the next is 6.
        row("after 1, 2 and 5") << QList<int>{1, 2, 5} << 0 << 6;
        // Deleting 5 leaves 1 and 2, so the next is 3: the proposal follows the highest order
        // still present, not the highest ever used.
        row("after deleting 5") << QList<int>{1, 2, 5} << 5 << 3;
    });
}

void TestCadEmailsClifor::nextOrder()
{
    QFETCH(QString, backend);
    QFETCH(QList<int>, existing);
    QFETCH(int, deleted);
    QFETCH(int, expected);
    TEST_DATABASE(tdb, backend);
    QVERIFY(seed(QString()));
    for (int ordem : existing)
        QVERIFY(addContact(ordem, "1", QStringLiteral("c%1@x.com.br").arg(ordem)));
    Screen s;
    QVERIFY(s.ready);
    // Only this client's contacts are listed, so the count equals the rows seeded above.
    QCOMPARE(s->TEmailClifor.recordCount(), existing.size());
    if (deleted) {
        QVERIFY(s->TEmailClifor.locate("Ordem", deleted));
        // Deletion asks for confirmation; the scripted Yes answers it, and the prompts are cleared
        // afterwards so the later no-message check covers only the save.
        s.prompts.answer(prompt::Yes);
        s.click(s->BotaoExcluir);
        QCOMPARE(s.prompts.texts(), QStringList{"Confirma exclusao do registro"});
        s.prompts.clear();
    }
    s.click(s->BotaoIncluir);
    QVERIFY(!s.onConsulta());
    // Inclusion starts on the role combo, with Ordem already holding the proposed number.
    QVERIFY(s->Cbx_Tipo->hasFocus());
    QCOMPARE(s->Dbe_Ordem->text(), QString::number(expected));
    // Role 1 rather than 0, so the save must not copy the address into the client record; no name
    // is typed for this contact.
    s.chooseRole(1);
    s.type(s->Dbe_Email, QStringLiteral("contador@x.com.br"));
    s.click(s->BotaoGravar);
    VERIFY_NO_MESSAGES(s.prompts);
    QVERIFY(s.onConsulta());
    // Filial, Cliente and Tipo come from the screen, and Dt_manutencao must be today's date in
    // dd/MM/yyyy text.
    QCOMPARE(testing::queryRows("SELECT Filial, Cliente, Tipo, Email, Dt_manutencao FROM "
                                "Nfe_email_clientes WHERE Ordem = :O",
                                {{"O", expected}}),
             QStringList{"1|10|1|contador@x.com.br|" +
                         QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"))});
    // A contact that is not the client's own never touches the client record.
    QCOMPARE(clientEmail(), QString());
}

void TestCadEmailsClifor::clientEmailCopy_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("stored"); // the client record's e-mail before
    QTest::addColumn<QString>("email");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("message");
    // 31 letters plus the 9 characters of "@x.com.br" make 40, the longest address these cases
    // expect the client record to take; one leading 'b' more makes 41.
    const QString fits = QString(31, QLatin1Char('a')) + QStringLiteral("@x.com.br"); // 40
    const QString longEmail = QLatin1Char('b') + fits;
    forEachBackend([&](auto row) {
        row("empty record") << ""
                            << "nfe@alfa.com.br"
                            << "nfe@alfa.com.br" << kCopied;
        // A record holding only a space counts as empty and is filled; after is compared trimmed,
        // so any padding does not matter.
        row("blank record") << " "
                            << "nfe@alfa.com.br"
                            << "nfe@alfa.com.br" << kCopied;
        // An existing address is kept and no notice is shown, though the contact itself is still
        // saved.
        row("filled record") << "old@alfa.com.br"
                             << "nfe@alfa.com.br"
                             << "old@alfa.com.br"
                             << "";
        row("address of 40 characters") << "" << fits << fits << kCopied;
        // Too long for the client record, so only the copy is refused, with a message giving the
        // reason.
        row("address of 41 characters")
            << "" << longEmail << ""
            << "O email não foi adicionado ao cadastro do cliente: ele tem "
               "mais de 40 caracteres.";
        // Stored as a contact as typed; the client's own e-mail refuses the apostrophe.
        row("apostrophe") << ""
                          << "o'neil@x.com"
                          << ""
                          << "O email não foi adicionado ao cadastro do cliente: Verifique o "
                             "campo email, contém caractéres inválidos para o tipo de campo!";
        // Lacking @, the address is still saved as a contact, but the copy is refused.
        row("address without @") << ""
                                 << "nfe.alfa.com.br"
                                 << ""
                                 << "O email não foi adicionado ao cadastro do cliente: Verifique "
                                    "o campo email, falta o caracter @!";
    });
}

// A client contact fills the client record's e-mail only when that is empty and the address
// fits it; another company's client of the same code is never touched.
void TestCadEmailsClifor::clientEmailCopy()
{
    QFETCH(QString, backend);
    QFETCH(QString, stored);
    QFETCH(QString, email);
    QFETCH(QString, after);
    QFETCH(QString, message);
    TEST_DATABASE(tdb, backend);
    QVERIFY(seed(stored));
    Screen s;
    QVERIFY(s.ready);
    s.include(0, email);
    // Exactly one prompt when a message is expected, none otherwise.
    QCOMPARE(s.prompts.texts(), message.isEmpty() ? QStringList() : QStringList{message});
    QVERIFY(s.onConsulta());
    QCOMPARE(clientEmail().trimmed(), after);
    // The company-2 client with the same code keeps its null e-mail in every case.
    QCOMPARE(clientEmail(2), QString());
    // Each case saves exactly one contact with the address as typed, even when the copy is
    // refused.
    QCOMPARE(testing::queryRows("SELECT Email FROM Nfe_email_clientes"), QStringList{email});
}

// Only the first client contact fills the empty record; the second finds it filled, shows nothing
// and leaves the first address in place.
void TestCadEmailsClifor::secondClientContact()
{
    QFETCH(QString, backend);
    TEST_DATABASE(tdb, backend);
    QVERIFY(seed(QString()));
    Screen s;
    QVERIFY(s.ready);
    s.include(0, QStringLiteral("primeiro@alfa.com.br"));
    QCOMPARE(s.prompts.texts(), QStringList{kCopied});
    s.prompts.clear();
    s.include(0, QStringLiteral("segundo@alfa.com.br"));
    VERIFY_NO_MESSAGES(s.prompts);
    QCOMPARE(clientEmail(), QStringLiteral("primeiro@alfa.com.br"));
    QCOMPARE(s->TEmailClifor.recordCount(), 2);
}

// No role, no e-mail or a number the store refuses: the contact stays in editing with what
// was typed.
void TestCadEmailsClifor::refusedContacts()
{
    QFETCH(QString, backend);
    TEST_DATABASE(tdb, backend);
    QVERIFY(seed(QString()));
    Screen s;
    QVERIFY(s.ready);
    // Saving with no role prompts once and keeps the record in edit with the typed address.
    s.include(-1, QStringLiteral("nfe@alfa.com.br"));
    QCOMPARE(s.prompts.texts(), QStringList{"Selecione o tipo de cadastro..."});
    QVERIFY(s->TEmailClifor.isEditing());
    QVERIFY(!s.onConsulta());
    QCOMPARE(s->Dbe_Email->text(), QStringLiteral("nfe@alfa.com.br"));
    s.prompts.clear();
    s.chooseRole(0);
    // An address of spaces only counts as no e-mail.
    s.type(s->Dbe_Email, QStringLiteral("   "));
    s.click(s->BotaoGravar);
    QCOMPARE(s.prompts.texts(), QStringList{"Informe o email do contato..."});
    QVERIFY(s->TEmailClifor.isEditing());
    s.prompts.clear();
    // A number another contact of the client has is refused by the store; blank too.
    QVERIFY(addContact(7, "1", QStringLiteral("contador@x.com.br")));
    // Each try, the taken order 7 and then a blank order, must yield a single message whatever its
    // text, with the edit left open and the address kept.
    for (const QString &ordem : {QStringLiteral("7"), QString()}) {
        s.type(s->Dbe_Email, QStringLiteral("nfe@alfa.com.br"));
        s.type(s->Dbe_Ordem, ordem);
        s.click(s->BotaoGravar);
        QCOMPARE(s.prompts.messages().size(), 1);
        s.prompts.clear();
        QVERIFY(s->TEmailClifor.isEditing());
        QVERIFY(!s.onConsulta());
        QCOMPARE(s->Dbe_Email->text(), QStringLiteral("nfe@alfa.com.br"));
    }
    // Cancel drops the pending contact: only the row added directly remains, and the client e-mail
    // is untouched.
    s.click(s->BotaoCancelar);
    QVERIFY(s.onConsulta());
    QCOMPARE(testing::queryRows("SELECT Email FROM Nfe_email_clientes"),
             QStringList{"contador@x.com.br"});
    QCOMPARE(clientEmail(), QString());
}

// While the registry edits the client, the e-mail goes into its record, which it then posts.
void TestCadEmailsClifor::copyIntoTheRegistryRecord()
{
    QFETCH(QString, backend);
    TEST_DATABASE(tdb, backend);
    QVERIFY(seed(QString()));
    // Opens CLIFOR separately and puts the test client in edit with an unsaved name change, like a
    // registry editing the client.
    store::Table registry(QStringLiteral("NORVAK"), QStringLiteral("CLIFOR.DB"));
    QVERIFY(registry.open());
    QVERIFY(registry.locate("Filial;Cod_Clifor", {kFilial, kCliente}));
    QVERIFY(registry.edit());
    QVERIFY(registry.field("NOME").setAsString("ALFA EXTINTORES LTDA"));
    Screen s;
    QVERIFY(s.ready);
    s->ligaCliente(&registry);
    s.include(0, QStringLiteral("nfe@alfa.com.br"));
    QCOMPARE(s.prompts.texts(), QStringList{kCopied});
    // Checked before post, so the address sits in the registry's pending record.
    QCOMPARE(registry.field("E_Mail").asString(), QStringLiteral("nfe@alfa.com.br"));
    // Post then saves the address together with the name change, as the query confirms.
    QVERIFY(registry.post());
    QCOMPARE(testing::queryRows("SELECT NOME, E_Mail FROM CLIFOR WHERE Filial = 1"),
             QStringList{"ALFA EXTINTORES LTDA|nfe@alfa.com.br"});
}

// Altering a contact refreshes its date; Enter in the list walks its columns and, in the
// form, moves to the next field.
void TestCadEmailsClifor::alteration()
{
    QFETCH(QString, backend);
    TEST_DATABASE(tdb, backend);
    QVERIFY(seed(QString()));
    QVERIFY(addRow("Nfe_email_clientes.DB", {{"Filial", kFilial},
                                             {"Cliente", kCliente},
                                             {"Ordem", 1},
                                             {"Tipo", "0"},
                                             {"Nome", "FULANO"},
                                             {"Email", "nfe@alfa.com.br"},
                                             {"Dt_manutencao", QDate(2020, 1, 2)}}));
    Screen s;
    QVERIFY(s.ready);
    auto *grid = s->DbGrid_FoCadEmailsClifor_ListaCadastro;
    QVERIFY(grid->hasFocus());
    // From column 6, Return moves to column 0, so the walk wraps there; the next Return advances
    // to column 1.
    grid->setCurrentIndex(grid->model()->index(0, 6));
    QTest::keyClick(grid, Qt::Key_Return);
    QCOMPARE(grid->currentIndex().column(), 0);
    QTest::keyClick(grid, Qt::Key_Return);
    QCOMPARE(grid->currentIndex().column(), 1);
    QVERIFY(s.onConsulta());

    // Alteration starts on Ordem, unlike inclusion, and Return moves focus from there to the role
    // combo.
    s.click(s->BotaoAlterar);
    QVERIFY(s->Dbe_Ordem->hasFocus());
    QTest::keyClick(s->Dbe_Ordem, Qt::Key_Return);
    QVERIFY(s->Cbx_Tipo->hasFocus());
    s.type(s->Dbe_Nome, QStringLiteral("BELTRANO"));
    s.click(s->BotaoGravar);
    // A client contact altered while the client has no e-mail fills it, as on inclusion.
    QCOMPARE(s.prompts.texts(), QStringList{kCopied});
    QVERIFY(s.onConsulta());
    // The seeded maintenance date must be replaced by today's, with order and role unchanged and
    // the new name saved.
    QCOMPARE(
        testing::queryRows("SELECT Ordem, Tipo, Nome, Dt_manutencao FROM "
                           "Nfe_email_clientes"),
        QStringList{"1|0|BELTRANO|" + QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"))});
    // The client e-mail now holds the contact's unchanged address.
    QCOMPARE(clientEmail(), QStringLiteral("nfe@alfa.com.br"));
}

// Creates the QApplication these widget tests need and runs each private slot with its data rows.
QTEST_MAIN(TestCadEmailsClifor)
#include "tst_cademailsclifor.moc"
