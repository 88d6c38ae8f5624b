/*
 * Tests GravaRegistro, EditaRegistro and MudaIndice on the sample Itens.DB table for each backend
 * that testing::addBackendRows supplies. prompt::ScriptedService records each message the routines
 * show and hands back the answers queued with answer(), in order. testing::Probe opens a second
 * connection to the same data location; it counts rows, holds or releases row locks, and can be
 * killed, so it acts as another workstation. One test runs only on PostgreSQL and starts its own
 * server so it can pause and resume it.
 */
#include "common/probe.h"
#include "common/sampletables.h"
#include "common/testdatabase.h"
#include "store/prompt.h"
#include "store/query.h"
#include "store/saveroutines.h"
#include "store/table.h"

#include <QSignalSpy>
#include <QTest>

using namespace store;

class TestSaveRoutines : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void gravaRegistroSaves_data() { testing::addBackendRows(); }
    void gravaRegistroSaves();
    void gravaRegistroKeyViolation_data() { testing::addBackendRows(); }
    void gravaRegistroKeyViolation();
    void gravaRegistroRequiredField_data() { testing::addBackendRows(); }
    void gravaRegistroRequiredField();
    void editaRegistroWaitsForTheOtherUser_data() { testing::addBackendRows(); }
    void editaRegistroWaitsForTheOtherUser();
    void editaRegistroAfterTheServerRestarts_data();
    void editaRegistroAfterTheServerRestarts();
    void lockVanishesWithAKilledHolder_data() { testing::addBackendRows(); }
    void lockVanishesWithAKilledHolder();
    void mudaIndiceAlreadyInUse_data() { testing::addBackendRows(); }
    void mudaIndiceAlreadyInUse();
    void mudaIndiceAsksEveryThirdFailure_data();
    void mudaIndiceAsksEveryThirdFailure();
};

void TestSaveRoutines::gravaRegistroSaves()
{
    QFETCH(QString, backend);
    // SAMPLE_TABLE also brings tdb into scope, which the probe below uses for the data location.
    SAMPLE_TABLE(table, backend);
    prompt::ScriptedService prompts;
    QVERIFY(table.append());
    QVERIFY(table.field(QStringLiteral("Codigo")).setAsInteger(8));
    QVERIFY(table.field(QStringLiteral("Nome")).setAsString(QStringLiteral("Novo")));
    // The row has both its key and the required Nome, so posting succeeds and no message is shown.
    QVERIFY(GravaRegistro(table));
    QVERIFY(prompts.messages().isEmpty());
    // Written through at once: another process sees the row.
    testing::Probe probe(tdb.location());
    // The sample table holds codes 1 to 5, so 6 rows means the new one is committed and visible
    // from another connection.
    QCOMPARE(probe.count(QStringLiteral("Itens.DB")), 6);
}

void TestSaveRoutines::gravaRegistroKeyViolation()
{
    QFETCH(QString, backend);
    SAMPLE_TABLE(table, backend);
    prompt::ScriptedService prompts;
    QVERIFY(table.append());
    // Code 1 is already in the sample table, so posting breaks the key.
    QVERIFY(table.field(QStringLiteral("Codigo")).setAsInteger(1));
    QVERIFY(table.field(QStringLiteral("Nome")).setAsString(QStringLiteral("Repetido")));
    QVERIFY(!GravaRegistro(table));
    // Only one Information message with only an Ok button; its text joins the message and the
    // table name with '\r'.
    QCOMPARE(prompts.messages().size(), 1);
    const prompt::Message message = prompts.messages().first();
    QCOMPARE(message.kind, prompt::Kind::Information);
    QCOMPARE(message.buttons, int(prompt::Ok));
    QCOMPARE(message.text,
             QStringLiteral("Registro ja existe - Key violation.\rTabela : Itens.DB"));
    QCOMPARE(table.state(), DatasetState::Insert); // the user may correct the row
    QVERIFY(table.field(QStringLiteral("Codigo")).setAsInteger(11));
    // The dataset is still in Insert, so no second append is needed: the free code 11 is set and
    // saved.
    QVERIFY(GravaRegistro(table));
}

void TestSaveRoutines::gravaRegistroRequiredField()
{
    QFETCH(QString, backend);
    SAMPLE_TABLE(table, backend);
    prompt::ScriptedService prompts;
    QVERIFY(table.append());
    // Nome is left unset, so the required-field check must fail and name that field in an Error
    // message.
    QVERIFY(table.field(QStringLiteral("Codigo")).setAsInteger(12));
    QVERIFY(!GravaRegistro(table));
    QCOMPARE(prompts.messages().size(), 1);
    QCOMPARE(prompts.messages().first().kind, prompt::Kind::Error);
    QVERIFY(prompts.messages().first().text.contains(QStringLiteral("Nome")));
    QCOMPARE(table.state(), DatasetState::Insert);
}

void TestSaveRoutines::editaRegistroWaitsForTheOtherUser()
{
    QFETCH(QString, backend);
    // SAMPLE_DATABASE gives only tdb, so the probe can lock row 2 before this test opens its own
    // Table.
    SAMPLE_DATABASE(tdb, backend);
    testing::Probe other(tdb.location());
    QVERIFY(other.hold(QStringLiteral("Itens.DB"), QStringLiteral("Codigo"), QStringLiteral("2")));

    Table table(QStringLiteral("NORVAK"), QStringLiteral("Itens.DB"));
    QVERIFY(table.open());
    QVERIFY(table.findKey({2}));
    prompt::ScriptedService prompts;
    // Answers are used in queue order. The Ok answers make EditaRegistro ask again, and the Cancel
    // answer makes it give up, for 3 messages in total.
    prompts.answer(prompt::Ok);
    prompts.answer(prompt::Ok);
    prompts.answer(prompt::Cancel);
    QVERIFY(!EditaRegistro(table));
    QCOMPARE(prompts.messages().size(), 3); // asked again after each OK
    for (const prompt::Message &m : prompts.messages()) {
        QCOMPARE(m.title, QStringLiteral("Registro bloqueado"));
        QCOMPARE(m.text, QStringLiteral("Existe outro usuário alterando este registro"));
        QCOMPARE(m.buttons, int(prompt::Ok | prompt::Cancel));
    }
    // Giving up leaves the dataset in Browse, not half in Edit.
    QCOMPARE(table.state(), DatasetState::Browse);

    // Another row is free; once the other user is done, the row is ours.
    QVERIFY(table.findKey({3}));
    // Row 3 is not held by the probe, so the edit starts at once; cancel lets the lock go again.
    QVERIFY(EditaRegistro(table));
    table.cancel();
    other.release();
    QVERIFY(table.findKey({2}));
    prompts.clear();
    // Once the probe releases row 2, EditaRegistro takes it without asking anything.
    QVERIFY(EditaRegistro(table));
    QVERIFY(prompts.messages().isEmpty());
    // While we edit, the other workstation is refused.
    testing::Probe third(tdb.location());
    // Our open edit holds row 2, so a third connection's hold must fail; the post below ends the
    // edit.
    QVERIFY(!third.hold(QStringLiteral("Itens.DB"), QStringLiteral("Codigo"), QStringLiteral("2")));
    QVERIFY(table.post());
}

void TestSaveRoutines::editaRegistroAfterTheServerRestarts_data()
{
    testing::addPostgresRow(); // a SQLite file has no server to lose
}

// A lock that fails because the server went away is told as such, never as another user's
// lock, and the next attempt connects again.
void TestSaveRoutines::editaRegistroAfterTheServerRestarts()
{
    if (!QTest::currentDataTag())
        return; // a run without PostgreSQL
    testing::OwnPostgresServer server(QStringLiteral("lockretry"));
    DataLocation location;
    // Without a server of its own, the test ends quietly instead of failing.
    if (!server.start(location))
        return;
    Table brands(QStringLiteral("NORVAK"), QStringLiteral("EXMARCA.db"));
    QVERIFY(brands.open());
    QVERIFY(testing::addRow(QStringLiteral("EXMARCA.db"),
                            {{"Cod_Marca", "K"}, {"Descricao", "Kidde"}}));
    // The row was added outside this Table, so refresh is needed before the count can show it.
    QVERIFY(brands.refresh());
    QCOMPARE(brands.recordCount(), 1);
    prompt::ScriptedService prompts;
    // Checks that exactly one Error message names the PostgreSQL server and does not speak of
    // another user. It then clears the messages so each use starts from zero.
    const auto toldServerDown = [&prompts] {
        QCOMPARE(prompts.messages().size(), 1);
        const prompt::Message told = prompts.messages().first();
        QCOMPARE(told.kind, prompt::Kind::Error);
        QVERIFY2(told.text.contains(QStringLiteral("servidor PostgreSQL")), qPrintable(told.text));
        QVERIFY(!told.text.contains(QStringLiteral("outro usuário")));
        prompts.clear();
    };

    // Restarted between two actions: the first attempt finds the connection broken...
    QVERIFY(server.pause());
    QVERIFY(server.resume());
    // The first attempt meets the broken connection, fails with one server-down message and leaves
    // the row in Browse.
    QVERIFY(!EditaRegistro(brands));
    toldServerDown();
    QCOMPARE(brands.state(), DatasetState::Browse);
    // ...and the next one connects again and edits.
    QVERIFY(EditaRegistro(brands));
    QVERIFY(prompts.messages().isEmpty());
    brands.cancel();

    // Down: every attempt says so; back again: the row is ours at once.
    QVERIFY(server.pause());
    // With the server down and no answers queued, each attempt fails with exactly one message and
    // no retry question.
    for (int attempt = 0; attempt < 2; ++attempt) {
        QVERIFY(!EditaRegistro(brands));
        toldServerDown();
    }
    QVERIFY(server.resume());
    QVERIFY(EditaRegistro(brands));
    QVERIFY(prompts.messages().isEmpty());
    QVERIFY(brands.field(QStringLiteral("Descricao")).setAsString(QStringLiteral("Kidde Brasil")));
    QVERIFY(GravaRegistro(brands));
    // A separate Query reads the table to confirm that GravaRegistro wrote the new Descricao
    // through.
    Query check;
    check.setSql(QStringLiteral("SELECT Descricao FROM EXMARCA"));
    QVERIFY(check.open());
    QCOMPARE(check.field(QStringLiteral("Descricao")).asString(), QStringLiteral("Kidde Brasil"));
}

void TestSaveRoutines::lockVanishesWithAKilledHolder()
{
    QFETCH(QString, backend);
    SAMPLE_DATABASE(tdb, backend);
    testing::Probe crashing(tdb.location());
    QVERIFY(
        crashing.hold(QStringLiteral("Itens.DB"), QStringLiteral("Codigo"), QStringLiteral("4")));
    Table table(QStringLiteral("NORVAK"), QStringLiteral("Itens.DB"));
    QVERIFY(table.open());
    QVERIFY(table.findKey({4}));
    QVERIFY(!table.edit());
    // Killing the holder drops its connection. QTRY_VERIFY_WITH_TIMEOUT retries edit() for up to
    // 10000 ms until the server frees the lock.
    crashing.kill();
    // The server notices the dead connection at once on loopback; give it a moment.
    QTRY_VERIFY_WITH_TIMEOUT(table.edit().ok(), 10000);
    // The same process cannot take the row twice either.
    Table second(QStringLiteral("NORVAK"), QStringLiteral("Itens.DB"));
    QVERIFY(second.open());
    QVERIFY(second.findKey({4}));
    // A second Table in the same process is refused while the first edits row 4, and gets the row
    // once the first cancels.
    QVERIFY(!second.edit());
    table.cancel();
    QVERIFY(second.edit());
    second.cancel();
}

void TestSaveRoutines::mudaIndiceAlreadyInUse()
{
    QFETCH(QString, backend);
    SAMPLE_TABLE(table, backend);
    prompt::ScriptedService prompts;
    // Under IxNome the first row is the one named "Extintor CO2".
    QVERIFY(MudaIndice(table, QStringLiteral("IxNome")));
    QCOMPARE(table.field(QStringLiteral("Nome")).asString(), QStringLiteral("Extintor CO2"));
    QSignalSpy closed(&table, &Dataset::afterClose);
    // The name differs only in case from the index in use, so MudaIndice must see it as the same
    // index, with no close and no reopen.
    QVERIFY(MudaIndice(table, QStringLiteral("ixnome")));
    QCOMPARE(closed.count(), 0); // already in use: the table was not reopened
    QVERIFY(prompts.messages().isEmpty());
}

void TestSaveRoutines::mudaIndiceAsksEveryThirdFailure_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<int>("yesAnswers");
    for (const QString &backend : testing::testBackends()) {
        // Each backend runs twice: a No to the first question, and two Yes answers before the No.
        QTest::newRow(qPrintable(backend + QStringLiteral(":no at once"))) << backend << 0;
        QTest::newRow(qPrintable(backend + QStringLiteral(":two retries"))) << backend << 2;
    }
}

void TestSaveRoutines::mudaIndiceAsksEveryThirdFailure()
{
    QFETCH(QString, backend);
    QFETCH(int, yesAnswers);
    SAMPLE_DATABASE(tdb, backend);
    prompt::ScriptedService prompts;
    // The Yes answers are queued before the No, so the No always answers the last question.
    for (int i = 0; i < yesAnswers; ++i)
        prompts.answer(prompt::Yes);
    prompts.answer(prompt::No);
    Table table(QStringLiteral("NORVAK"), QStringLiteral("Itens.DB"));
    QVERIFY(table.open());
    QSignalSpy closed(&table, &Dataset::afterClose);
    // No index named IxNada exists, so every reopen fails and MudaIndice returns false.
    QVERIFY(!MudaIndice(table, QStringLiteral("IxNada")));
    // Three attempts before each question: 3, 6, 9 ... failures.
    QCOMPARE(closed.count(), 1); // closed once; the failed opens leave it closed
    const QStringList texts = prompts.texts();
    // For yesAnswers 2, questions come after failures 3, 6 and 9 and are answered Yes, Yes, No.
    // That gives 3 questions plus the closing message, 4 = yesAnswers + 2.
    QCOMPARE(texts.size(), yesAnswers + 2);
    for (int i = 0; i <= yesAnswers; ++i) {
        QCOMPARE(texts[i], QStringLiteral("Impossivel mudar chave:IxNada do arquivo:Itens.DB,"
                                          "tentar novamente"));
        QCOMPARE(prompts.messages()[i].buttons, int(prompt::Yes | prompt::No));
        QCOMPARE(prompts.messages()[i].kind, prompt::Kind::Error);
    }
    // After the No comes one last message, which is not a question.
    QCOMPARE(texts.last(), QStringLiteral("Sair do programa e entrar novamente"));
}

QTEST_GUILESS_MAIN(TestSaveRoutines)
#include "tst_saveroutines.moc"
