/*
 * Tests the credit services against each database backend the test helpers provide. The services
 * covered are conversion between reais and whole centavos, the credit a client has in use, whether
 * an address is still named on invoices, and launching the external credit-bureau tool. Each test
 * seeds tables through addRow and runs one service call under a scripted prompt service that
 * records every message instead of showing it. It then compares the result and the recorded texts.
 * init enters company 1 before each test, and cleanup drops any permissions the session gathered.
 */
#include "services/credito.h"

#include "common/noprompts.h"
#include "common/sampletables.h"
#include "common/testdatabase.h"
#include "shell/permissao.h"
#include "shell/session.h"
#include "store/prompt.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using namespace services;
using testing::addRow;

namespace {

// Builds a day and month of one fixed year, so every seeded date shares that year and order
// follows month, then day.
QDate day(int d, int m)
{
    return QDate(2024, m, d);
}

// A date field's value; null for an invalid date.
QVariant dateValue(const QDate &date)
{
    return date.isValid() ? QVariant(date) : QVariant();
}

void enterCompany1()
{
    shell::Session &s = shell::session();
    // The current company is held both as a number and as text; both are set so services that read
    // either one see company 1.
    s.FilialAtual = 1;
    s.FilialAtualTexto = QStringLiteral("1");
}

// Registers a client under system 0. Passing an invalid date leaves DTINILIMAT null, which is how
// client 11 gets no start date for its credit limit.
bool addClient(int filial, int codigo, const QDate &inicioLimite)
{
    return addRow("CLIFOR.DB", {{"Filial", filial},
                                {"Cod_Clifor", codigo},
                                {"Sistema", "0"},
                                {"NOME", QStringLiteral("Cliente %1").arg(codigo)},
                                {"DTINILIMAT", dateValue(inicioLimite)}});
}

// Seeds a receivable entered at the start of the year. nota defaults to a null value, so the
// receivables of other systems, companies and clients carry no invoice number.
bool addReceivable(int filial, const char *sistema, int cliente, const char *numero,
                   const QDate &vencimento, double valor, const QVariant &nota = {})
{
    return addRow("Duplicat.DB", {{"Filial", filial},
                                  {"SISTEMA", sistema},
                                  {"Cod_Clifor", cliente},
                                  {"DUPLICATA", numero},
                                  {"DATA_ENT", day(1, 1)},
                                  {"Nota", nota},
                                  {"VALOR", valor},
                                  {"DATA_VEN", dateValue(vencimento)}});
}

// Seeds one payment on a receivable of company 1, system 0. The history code decides whether the
// payment lowers the balance, and sequencia tells apart several payments on one receivable, as on
// A3 and A4.
bool addPayment(int cliente, const char *numero, int sequencia, int historico, double valor)
{
    return addRow("BAIXADPL.DB", {{"Filial", 1},
                                  {"SISTEMA", "0"},
                                  {"Cod_Clifor", cliente},
                                  {"DUPLICATA", numero},
                                  {"DATA_ENT", day(1, 1)},
                                  {"SEQUENCIA", sequencia},
                                  {"DATA_PAG", day(1, 7)},
                                  {"VALOR", valor},
                                  {"Cod_Histo", historico}});
}

// Client 10 of company 1 has his limit since 10/03/2024; client 11 has no start date; client
// 13 is not registered. Histories: 1 a payment, 2 something else, 8 and 9 unknown.
bool addReceivables()
{
    // Every seeding call must succeed for the chain to yield true. Client 10 also exists in
    // company 2 with an earlier start date. The totals expected below leave A1 out, so company 1's
    // start date is the one that applies.
    return addClient(1, 10, day(10, 3)) && addClient(2, 10, day(1, 1)) && addClient(1, 11, {}) &&
           addRow("HISTCC.DB", {{"Cod_Histo", 1}, {"TIPO_HISTO", "1"}}) &&
           addRow("HISTCC.DB", {{"Cod_Histo", 2}, {"TIPO_HISTO", "2"}}) &&
           // due on the start date itself: not counted, nor its unknown payment
           addReceivable(1, "0", 10, "A1", day(10, 3), 100.00, 400) &&
           addPayment(10, "A1", 1, 8, 10.00) &&
           addReceivable(1, "0", 10, "A2", day(11, 3), 250.10, 500) &&
           // paid in full
           addReceivable(1, "0", 10, "A3", day(1, 4), 300.00, 501) &&
           addPayment(10, "A3", 1, 1, 100.00) && addPayment(10, "A3", 2, 1, 200.00) &&
           // 0.30 - 0.10 - 0.10 is not 0.10 in floating point
           addReceivable(1, "0", 10, "A4", day(1, 5), 0.30, 502) &&
           addPayment(10, "A4", 1, 1, 0.10) && addPayment(10, "A4", 2, 1, 0.10) &&
           // a history of another type takes nothing off
           addReceivable(1, "0", 10, "A5", day(2, 5), 80.00, 503) &&
           addPayment(10, "A5", 1, 2, 80.00) &&
           // an unknown history takes nothing off either
           addReceivable(1, "0", 10, "A6", day(1, 6), 40.00, 504) &&
           addPayment(10, "A6", 1, 9, 40.00) &&
           // no invoice
           addReceivable(1, "0", 10, "A7", day(2, 6), 55.55, 0) &&
           addReceivable(1, "0", 10, "A8", day(3, 6), 70.00, 777) &&
           addPayment(10, "A8", 1, 1, 30.00) &&
           // other systems, companies and clients
           addReceivable(1, "1", 10, "B1", day(1, 6), 999.00) &&
           addReceivable(2, "0", 10, "C1", day(1, 6), 999.00) &&
           addReceivable(1, "0", 12, "D1", day(1, 6), 999.00) &&
           // without a start date every due receivable counts, one without a due date never
           addReceivable(1, "0", 11, "E1", day(1, 1), 12.34) &&
           addReceivable(1, "0", 11, "E2", {}, 500.00) &&
           addReceivable(1, "0", 13, "F1", day(1, 1), 7.00);
}

// A6's is the only unknown payment reported. A1's unknown history 8 goes unmentioned because A1
// falls on the start date and is never counted as in use.
QString unknownHistories()
{
    return QStringLiteral("Historico baixa duplicata não cadastrado:\r\rDuplicata : A6 *** "
                          "Histórico : 9");
}

// Seeds an invoice header of type 1 whose destination address is endereco; addressInUse counts
// these per company, client and address.
bool addInvoiceAddress(int filial, int numero, int cliente, int endereco)
{
    return addRow("NOTAS3.DB", {{"Filial", filial},
                                {"Num_Nota", numero},
                                {"Tipo_Nota", 1},
                                {"Cod_Clifor", cliente},
                                {"DT_ENTRADA", day(1, 2)},
                                {"CodEnderecoDestNFe", endereco}});
}

// A stand-in for the credit-bureau tool: writes its arguments beside itself.
QString writeTool(const QString &path, bool executable)
{
    QFile tool(path);
    if (!tool.open(QIODevice::WriteOnly))
        return {};
    // The script writes its arguments, space-separated, to a file named after itself with .args
    // appended, which readArguments reads back.
    tool.write("#!/bin/sh\necho \"$@\" > \"$0.args\"\n");
    tool.close();
    // Owner read and write only. Without ExeOwner the file exists but cannot be run, which the
    // cannot-start row relies on.
    QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner;
    if (executable)
        permissions |= QFile::ExeOwner;
    tool.setPermissions(permissions);
    // Returns the path so callers can test success with isEmpty; a failed open returns an empty
    // string.
    return path;
}

QString readArguments(const QString &tool)
{
    QFile file(tool + QStringLiteral(".args"));
    // An empty result means the tool never ran or has not written yet; trimmed drops the newline
    // echo adds.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).trimmed() : QString();
}

} // namespace

class TestCredito : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Every test starts in company 1, which the expected totals, counts and tool arguments all
    // assume.
    void init() { enterCompany1(); }
    // Permissions gathered during a test are discarded so the permission test cannot affect later
    // rows.
    void cleanup() { shell::descartaPermissoes(); }
    void centavos_data();
    void centavos();
    void creditInUse_data();
    void creditInUse();
    void creditInUseReadError_data() { testing::addBackendRows(); }
    void creditInUseReadError();
    void addressInUse_data();
    void addressInUse();
    void addressCountError_data() { testing::addBackendRows(); }
    void addressCountError();
    void creditTool_data();
    void creditTool();
    void creditToolNeedsPermission_data() { testing::addBackendRows(); }
    void creditToolNeedsPermission();
};

void TestCredito::centavos_data()
{
    QTest::addColumn<double>("reais");
    QTest::addColumn<qint64>("centavos");
    QTest::newRow("whole") << 12.0 << qint64(1200);
    QTest::newRow("binary fraction below") << 0.29999999999999999 << qint64(30);
    QTest::newRow("half a centavo up") << 0.005 << qint64(1);
    QTest::newRow("negative") << -40.1 << qint64(-4010);
    QTest::newRow("large") << 12345678.91 << qint64(1234567891);
}

void TestCredito::centavos()
{
    QFETCH(double, reais);
    QFETCH(qint64, centavos);
    // 0.005 gives 1, so a half centavo rounds up. 0.29999999999999999 must give 30, not 29, so the
    // value is not simply truncated.
    QCOMPARE(services::centavos(reais), centavos);
    // Converting back to reais and again to centavos must return the same count, so the pair of
    // conversions is stable for every row.
    QCOMPARE(services::centavos(services::reais(centavos)), centavos);
}

void TestCredito::creditInUse_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<int>("cliente");
    QTest::addColumn<int>("notaExcluida");
    QTest::addColumn<qint64>("emUso");
    QTest::addColumn<QStringList>("messages");
    const QStringList none;
    // Each case is added once per backend, with the backend name in the row name and in the first
    // column, so the same balances are checked on every store.
    testing::forEachBackend([&](const QString &b) {
        using testing::backendRow;
        // 250.10 + 0 + 0.10 + 80.00 + 40.00 + 55.55 + (70.00 - 30.00)
        backendRow(b, "every open receivable after the start")
            << b << 10 << 0 << qint64(46575) << QStringList{unknownHistories()};
        // Leaving out invoice 777 removes A8's open 40.00: 46575 - 4000 = 42575. Invoice 500 is
        // A2's, so 46575 - 25010 = 21565. Invoice 400 is A1's, which is already outside the count,
        // so the total stays 46575.
        backendRow(b, "invoice left out")
            << b << 10 << 777 << qint64(42575) << QStringList{unknownHistories()};
        backendRow(b, "other invoice left out")
            << b << 10 << 500 << qint64(21565) << QStringList{unknownHistories()};
        backendRow(b, "invoice of a receivable before the start")
            << b << 10 << 400 << qint64(46575) << QStringList{unknownHistories()};
        // Client 11 has no start date, so E1's 12.34 counts, while E2, with no due date, never
        // does: 1234. Client 13 has no client row, yet F1's 7.00 still counts: 700.
        backendRow(b, "no start date") << b << 11 << 0 << qint64(1234) << none;
        backendRow(b, "client not registered") << b << 13 << 0 << qint64(700) << none;
        backendRow(b, "client without receivables") << b << 14 << 0 << qint64(0) << none;
    });
}

void TestCredito::creditInUse()
{
    QFETCH(QString, backend);
    QFETCH(int, cliente);
    QFETCH(int, notaExcluida);
    QFETCH(qint64, emUso);
    QFETCH(QStringList, messages);
    TEST_DATABASE(tdb, backend);
    QVERIFY(addReceivables());
    prompt::ScriptedService prompts;
    // total starts at -1 so the comparison proves the call wrote it, even when the expected value
    // is 0.
    Centavos total = -1;
    // The call still returns true when an unknown history is reported; that case is recorded as a
    // message, not as a failure.
    QVERIFY(SaldoLimiteCredito(cliente, notaExcluida, total));
    QCOMPARE(total, emUso);
    QCOMPARE(prompts.texts(), messages);
}

void TestCredito::creditInUseReadError()
{
    QFETCH(QString, backend);
    TEST_DATABASE(tdb, backend);
    QVERIFY(addReceivables());
    // Dropping the payments table makes the balance read fail after the seed has succeeded.
    QVERIFY(tdb.database()->dropTable(QStringLiteral("BAIXADPL.DB")));
    prompt::ScriptedService prompts;
    Centavos total = -1;
    // The caller stops: it is not told the client uses no credit.
    QVERIFY(!SaldoLimiteCredito(10, 0, total));
    // Even on failure, total is overwritten, from -1 to 0.
    QCOMPARE(total, 0);
    QCOMPARE(prompts.messages().size(), 1);
    const QString head =
        QStringLiteral("Erro ao ler saldo limite crédito cliente\\fornecedor!\r\r");
    const QString text = prompts.texts().constFirst();
    // The message must carry some detail after the fixed head, not the head alone.
    QVERIFY2(text.startsWith(head) && text.size() > head.size(), qPrintable(text));
    QCOMPARE(prompts.messages().constFirst().kind, prompt::Kind::Error);
}

void TestCredito::addressInUse_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<int>("cliente");
    QTest::addColumn<int>("endereco");
    QTest::addColumn<int>("count"); // invoices found; 0: the address may be deleted
    // Seeded invoices: in company 1, client 10 has invoice 100 at address 2 and invoices 101 and
    // 102 at address 4; in company 2, invoice 103 is at address 3. Only company 1 counts, so
    // address 3 reads as unused, and client 11 finds nothing at address 2.
    testing::forEachBackend([](const QString &b) {
        using testing::backendRow;
        backendRow(b, "one invoice") << b << 10 << 2 << 1;
        backendRow(b, "two invoices") << b << 10 << 4 << 2;
        backendRow(b, "unused address") << b << 10 << 5 << 0;
        backendRow(b, "used by another company only") << b << 10 << 3 << 0;
        backendRow(b, "same number, other client") << b << 11 << 2 << 0;
    });
}

void TestCredito::addressInUse()
{
    QFETCH(QString, backend);
    QFETCH(int, cliente);
    QFETCH(int, endereco);
    QFETCH(int, count);
    TEST_DATABASE(tdb, backend);
    QVERIFY(addInvoiceAddress(1, 100, 10, 2) && addInvoiceAddress(1, 101, 10, 4) &&
            addInvoiceAddress(1, 102, 10, 4) && addInvoiceAddress(2, 103, 10, 3));
    prompt::ScriptedService prompts;
    // EnderecoEmUso returns true when the address may be deleted, that is, when no invoice of the
    // current company names it for the client. Otherwise it returns false and reports the count.
    QCOMPARE(EnderecoEmUso(cliente, endereco), count == 0);
    if (count == 0) {
        VERIFY_NO_MESSAGES(prompts);
    } else {
        QCOMPARE(prompts.texts(),
                 QStringList({QStringLiteral("Uma ou mais ocorrências impedem que o endereço seja "
                                             "excluido : \r\rEncontrada(s) %1 ocorrência(s) para "
                                             "este endereço em notas fiscais...")
                                  .arg(count)}));
    }
}

void TestCredito::addressCountError()
{
    QFETCH(QString, backend);
    TEST_DATABASE(tdb, backend);
    // Dropping the invoice table makes the count fail; exactly one error message is expected.
    QVERIFY(tdb.database()->dropTable(QStringLiteral("NOTAS3.DB")));
    prompt::ScriptedService prompts;
    QVERIFY(!EnderecoEmUso(10, 2)); // unknown use: not deleted
    QCOMPARE(prompts.messages().size(), 1);
    QCOMPARE(prompts.messages().constFirst().kind, prompt::Kind::Error);
}

void TestCredito::creditTool_data()
{
    QTest::addColumn<QString>("setting");  // [Crivexa] Programa; empty: not set
    QTest::addColumn<QString>("toolName"); // written in the maker folder; empty: none
    QTest::addColumn<bool>("executable");
    QTest::addColumn<bool>("started");
    QTest::addColumn<QString>("message");
    // With no setting, the default tool name is looked up in the maker folder. A setting names
    // another file there and replaces the default, so "tool set but missing" fails although the
    // default file exists. A file without execute permission is found but cannot start, and only
    // the start of its message is compared.
    QTest::newRow("default tool") << ""
                                  << "ConsCrivexa" << true << true << "";
    QTest::newRow("tool set by name") << "outra.sh"
                                      << "outra.sh" << true << true << "";
    QTest::newRow("default tool missing") << ""
                                          << "" << false << false << "Aplicativo não localizado...";
    QTest::newRow("tool set but missing")
        << "outra.sh"
        << "ConsCrivexa" << true << false << "Aplicativo não localizado...";
    QTest::newRow("tool that cannot start")
        << ""
        << "ConsCrivexa" << false << false
        << "Não foi possível iniciar o aplicativo de consulta de crédito:\r";
}

void TestCredito::creditTool()
{
    QFETCH(QString, setting);
    QFETCH(QString, toolName);
    QFETCH(bool, executable);
    QFETCH(bool, started);
    QFETCH(QString, message);
    QTemporaryDir maker;
    QVERIFY(maker.isValid());
    // The maker folder is a fresh temporary directory for each row, so the config file and any
    // tool from an earlier row are gone.
    store::Databases::setMakerFolder(maker.path());
    if (!setting.isEmpty()) {
        // The setting goes into the same configuration file the service reads, under the group and
        // key shown.
        QSettings ini(store::Databases::configFilePath(), QSettings::IniFormat);
        ini.setValue(QStringLiteral("Crivexa/Programa"), setting);
    }
    const QString tool = toolName.isEmpty() ? QString() : maker.filePath(toolName);
    if (!tool.isEmpty())
        QVERIFY(!writeTool(tool, executable).isEmpty());
    prompt::ScriptedService prompts;
    QCOMPARE(AbreConsultaCredito(0, 10), started);
    if (started) {
        VERIFY_NO_MESSAGES(prompts);
        // The tool runs on its own, so QTRY_COMPARE polls until the argument file appears. The
        // arguments are the two values passed, 0 and 10, with the current company, 1, between
        // them.
        QTRY_COMPARE(readArguments(tool), QStringLiteral("0 1 10"));
    } else {
        QCOMPARE(prompts.messages().size(), 1);
        QVERIFY2(prompts.texts().constFirst().startsWith(message),
                 qPrintable(prompts.texts().constFirst()));
        QCOMPARE(prompts.messages().constFirst().kind, prompt::Kind::Error);
    }
}

void TestCredito::creditToolNeedsPermission()
{
    QFETCH(QString, backend);
    TEST_DATABASE(tdb, backend);
    // An executable tool sits in the default place, so the only thing that can stop it is the
    // permission check.
    const QString tool = writeTool(QDir(tdb.makerFolder()).filePath("ConsCrivexa"), true);
    QVERIFY(!tool.isEmpty());
    shell::Session &s = shell::session();
    // With permission control on and a user of level USU, the session lacks the permission that
    // the message names.
    s.ControlePermissao1 = s.ControlePermissao2 = true;
    s.UsuarioAtual = QStringLiteral("ANA");
    s.NivelUsuario = QStringLiteral("USU");
    prompt::ScriptedService prompts;
    const bool started = AbreConsultaCredito(0, 10);
    // The flags are cleared before any check, so a failing QVERIFY cannot leave permission control
    // on for later tests.
    s.ControlePermissao1 = s.ControlePermissao2 = false;
    QVERIFY(!started);
    QCOMPARE(prompts.messages().size(), 1);
    QVERIFY(prompts.texts().constFirst().contains("AcessoConsCrivexaAuto"));
    // Waits so that a tool started by mistake has time to write its argument file; an empty read
    // then shows it never ran.
    QTest::qWait(200);
    QCOMPARE(readArguments(tool), QString());
}

QTEST_GUILESS_MAIN(TestCredito)
#include "tst_credito.moc"
