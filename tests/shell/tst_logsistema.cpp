/*
 * Checks the system audit log written by gravaLogSistema and GravaLogSistema on each test backend:
 * the month table name, the stored rows, the LogSys_Tipos catalogue, the error prompt when a row
 * is refused, and that four separate probe processes writing at once keep every row. The helpers
 * in the anonymous namespace turn Entry values into write calls and read the catalogue back as
 * sorted "Tipo|Campo" rows. runTogether drives the probe processes through a ready/go/ok exchange
 * on their standard streams so that their writes overlap.
 */
#include "shell/logsistema.h"
#include "shell/senhaoperacao.h"

#include "common/connectionargs.h"
#include "common/noprompts.h"
#include "common/queryrows.h"
#include "common/testdatabase.h"
#include "store/prompt.h"

#include <QProcess>
#include <QTest>

#include <memory>
#include <vector>

using namespace shell;

namespace {

// The arguments of one gravaLogSistema call, in the order the call takes them.
struct Entry
{
    QDateTime moment;
    int filial;
    QString janela;
    QString acao;
    QString usuario;
    QString tabela;
    QString log;
};

QDateTime at(int year, int month, int day, int hour, int minute, int second)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second));
}

// Returns whether the store accepted the row, printing the Result message on failure so a failing
// QVERIFY shows the reason.
bool write(const Entry &e)
{
    const store::Result r =
        gravaLogSistema(e.moment, e.filial, e.janela, e.acao, e.usuario, e.tabela, e.log);
    if (!r)
        qWarning() << r.message();
    return r.ok();
}

// Sorted by kind and then text, so the comparison does not depend on the order in which rows were
// added.
QStringList catalogue()
{
    return testing::queryRows(QStringLiteral("SELECT Tipo, Campo FROM LogSys_Tipos"
                                             " ORDER BY Tipo, Campo"));
}

// Several second workstations started together: each opens the database and waits; then all
// are let go at once. True when every one wrote everything.
bool runTogether(const store::DataLocation &location, const QList<QStringList> &commands)
{
    // QProcess cannot be copied, so each one is held by pointer; every process object lives until
    // the function returns.
    std::vector<std::unique_ptr<QProcess>> writers;
    for (const QStringList &command : commands) {
        auto &writer = writers.emplace_back(std::make_unique<QProcess>());
        writer->start(QStringLiteral(LOGPROBE_PATH),
                      testing::connectionArguments(location) + command);
        // One probe that fails to start ends the whole run as false.
        if (!writer->waitForStarted(10000))
            return false;
    }
    for (auto &writer : writers) {
        // Waits until a whole line is readable or the probe stops running; a probe that exits
        // early leaves no "ready" line and fails the check below.
        while (writer->state() == QProcess::Running && !writer->canReadLine())
            writer->waitForReadyRead(10000);
        if (writer->readLine().trimmed() != "ready")
            return false;
    }
    // Sending "go" only after every probe has answered "ready" means each one has opened the
    // database before any of them writes.
    for (auto &writer : writers) {
        writer->write("go\n");
        writer->waitForBytesWritten(10000); // otherwise sent only when waiting on that writer
    }
    bool ok = true;
    for (auto &writer : writers) {
        // Each probe gets up to two minutes; its whole standard output, trimmed, must be exactly
        // "ok", and standard error is printed when it is not.
        writer->waitForFinished(120000);
        const QByteArray said = writer->readAll().trimmed();
        if (said != "ok") {
            qWarning() << "writer:" << said << writer->readAllStandardError();
            ok = false;
        }
    }
    return ok;
}

} // namespace

class TestLogSistema : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void monthTableName_data();
    void monthTableName();
    void rowsAndCatalogue_data() { testing::addBackendRows(); }
    void rowsAndCatalogue();
    void refusedRowIsShown_data() { testing::addBackendRows(); }
    void refusedRowIsShown();
    void concurrentWriters_data();
    void concurrentWriters();
};

void TestLogSistema::monthTableName_data()
{
    QTest::addColumn<QDate>("day");
    QTest::addColumn<QString>("table");
    // The last day of a year and the first of the next give two tables, and a one-digit month is
    // padded to "01"; the name ends in ".db".
    QTest::newRow("December") << QDate(2026, 12, 31) << "LogSys_12_2026.db";
    QTest::newRow("January, two digits") << QDate(2027, 1, 1) << "LogSys_01_2027.db";
}

void TestLogSistema::monthTableName()
{
    QFETCH(QDate, day);
    QFETCH(QString, table);
    QCOMPARE(tabelaLogSistema(day), table);
}

void TestLogSistema::rowsAndCatalogue()
{
    QFETCH(QString, backend);
    TEST_DATABASE(tdb, backend);
    prompt::ScriptedService prompts;
    // 72 characters long ("Fo" plus 70), more than the 60 that are stored.
    const QString longWindow = QStringLiteral("Fo") + QString(70, QLatin1Char('x'));
    // Entries one and two, and six and seven, are identical: both copies are stored as rows with
    // their own AutoInc, but the catalogue lists each text once.
    const QList<Entry> entries = {
        {at(2026, 12, 31, 23, 59, 58), 1, "FoCadastroCliFor", "A", "ANA", "CLIFOR",
         "Acesso Cad Clifor"},
        {at(2026, 12, 31, 23, 59, 58), 1, "FoCadastroCliFor", "A", "ANA", "CLIFOR",
         "Acesso Cad Clifor"},
        {at(2026, 12, 31, 23, 59, 59), 1, "foCadEnderecos", "E", "", "", "Endereço 2"},
        {at(2026, 12, 31, 23, 59, 59), 2, "foCadEnderecos", "Z", "BETO", "", "letra?"},
        // A window named like an action is another catalogue entry.
        {at(2026, 12, 31, 23, 59, 59), 2, "Acesso", "e", "BETO", "", ""},
        {at(2026, 12, 31, 23, 59, 59), 2, longWindow, "R", "BETO", "", ""},
        {at(2026, 12, 31, 23, 59, 59), 2, longWindow, "R", "BETO", "", ""},
        {at(2027, 1, 1, 0, 0, 1), 1, "FoCadastroCliFor", "X", "ANA", "CLIFOR", "Excluído"},
    };
    for (const Entry &e : entries)
        QVERIFY(write(e));
    VERIFY_NO_MESSAGES(prompts);

    // The stored window name is the first 60 characters of longWindow.
    const QString cut = longWindow.left(60);
    // Dates come back as dd/MM/yyyy and times as HH:mm:ss; the empty user of row 3 is stored as
    // "Nenhum", while an empty table stays empty.
    QCOMPARE(testing::queryRows(QStringLiteral("SELECT AutoInc, Filial, Data, Hora, Janela, Acao,"
                                               " Usuario, Tabela, Log FROM LogSys_12_2026"
                                               " ORDER BY AutoInc")),
             QStringList({
                 "1|1|31/12/2026|23:59:58|FoCadastroCliFor|A|ANA|CLIFOR|Acesso Cad Clifor",
                 "2|1|31/12/2026|23:59:58|FoCadastroCliFor|A|ANA|CLIFOR|Acesso Cad Clifor",
                 "3|1|31/12/2026|23:59:59|foCadEnderecos|E|Nenhum||Endereço 2",
                 "4|2|31/12/2026|23:59:59|foCadEnderecos|Z|BETO||letra?",
                 "5|2|31/12/2026|23:59:59|Acesso|e|BETO||",
                 "6|2|31/12/2026|23:59:59|" + cut + "|R|BETO||",
                 "7|2|31/12/2026|23:59:59|" + cut + "|R|BETO||",
             }));
    // The first entry of a month begins that month's table, numbered from 1.
    QCOMPARE(testing::queryRows(QStringLiteral("SELECT AutoInc, Data, Hora, Acao"
                                               " FROM LogSys_01_2027")),
             QStringList({"1|01/01/2027|00:00:01|X"}));
    // Each kind and text once; unknown letters and empty tables give an empty name.
    QCOMPARE(catalogue(), QStringList({
                              "A|",
                              "A|Acesso",
                              "A|Editar",
                              "A|Excluir",
                              "A|Relatorio",
                              "J|Acesso",
                              "J|FoCadastroCliFor",
                              "J|" + cut,
                              "J|foCadEnderecos",
                              "T|",
                              "T|CLIFOR",
                          }));
}

void TestLogSistema::refusedRowIsShown()
{
    QFETCH(QString, backend);
    TEST_DATABASE(tdb, backend);
    prompt::ScriptedService prompts;
    // A window name is required: nothing is written, and the user is told why.
    GravaLogSistema(1, QString(), QStringLiteral("A"), QStringLiteral("ANA"), QString(),
                    QStringLiteral("sem janela"));
    // Exactly one prompt is expected, and it must be an error.
    QCOMPARE(prompts.messages().size(), 1);
    QCOMPARE(prompts.messages().constFirst().kind, prompt::Kind::Error);
    const QString text = prompts.texts().constFirst();
    // The text is a fixed head, a CRLF, a reason that names the Janela field, and a closing CRLF.
    QVERIFY2(text.startsWith(QStringLiteral("Erro ao gravar log de sistema : \r\n")) &&
                 text.endsWith(QStringLiteral("\r\n")) && text.contains(QStringLiteral("Janela")),
             qPrintable(text));
    // GravaLogSistema takes no moment, so the row would land in today's table; that table must
    // hold no rows.
    const QString table = tabelaLogSistema(QDate::currentDate());
    QCOMPARE(testing::queryRows(QStringLiteral("SELECT * FROM \"%1\"").arg(table)), QStringList());
    // The catalogue table may never have been created; either way it must not gain an entry from
    // the refused row.
    QVERIFY(!tdb.database()->tableExists(QStringLiteral("LogSys_Tipos")) || catalogue().isEmpty());
}

void TestLogSistema::concurrentWriters_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QStringList>("command");
    QTest::addColumn<QString>("check");
    testing::forEachBackend([](const QString &backend) {
        // Each probe writes 100 rows; tabelaLogSistema includes ".db", and chopped(3) removes it
        // so the name can be used in SQL.
        testing::backendRow(backend, "audit log")
            << backend << QStringList({"sistema", "100"})
            << tabelaLogSistema(QDate::currentDate()).chopped(3);
        // Access log rows for month "2612", 100 per probe, checked in the table tabelaLogAcesso
        // gives for that month.
        testing::backendRow(backend, "access log")
            << backend << QStringList({"acesso", "2612", "100"}) << tabelaLogAcesso("2612");
    });
}

void TestLogSistema::concurrentWriters()
{
    QFETCH(QString, backend);
    QFETCH(QStringList, command);
    QFETCH(QString, check);
    TEST_DATABASE(tdb, backend);
    // Four workstations start writing into a month table that none of them finds: all four
    // create it at the same moment, and each keeps every row.
    QVERIFY(runTogether(tdb.location(), {command, command, command, command}));
    // Four probes of 100 rows each give 400, so no probe lost a row while all of them were
    // creating the table.
    QCOMPARE(testing::queryRows(QStringLiteral("SELECT COUNT(*) FROM %1").arg(check)),
             QStringList({"400"}));
    if (command.constFirst() == QLatin1String("sistema")) {
        // Numbers are unique and without gaps: 1 to 400.
        QCOMPARE(testing::queryRows(QStringLiteral("SELECT COUNT(DISTINCT AutoInc), MIN(AutoInc),"
                                                   " MAX(AutoInc) FROM %1")
                                        .arg(check)),
                 QStringList({"400|1|400"}));
        // All probes write the same window, action and table, so the catalogue holds one entry of
        // each kind.
        QCOMPARE(catalogue(), QStringList({"A|Inserir", "J|FoProbe", "T|CLIFOR"}));
    }
}

QTEST_GUILESS_MAIN(TestLogSistema)
#include "tst_logsistema.moc"
