/*
 * Runs the command-line companion as a separate process against a test database of each configured
 * backend and checks its exit status, standard error and written output. Companion writes a
 * private configuration into a temporary home, points XDG_DATA_HOME at it, and can run the
 * executable under a file-size limit. `seed` and `seedServiceOrder` fill the database, the latter
 * through the application's own order functions, before each run. Results are compared as text
 * read back from PDFs, as exact bytes of text listings, as audit-log rows, or as target files and
 * stored rows left unchanged by a refused or failed run. The cases expect exit 0 on success, 2 for
 * refused arguments or targets, and 1 for failures while working.
 */
#include "common/clientfixture.h"
#include "common/paradoxwriter.h"
#include "common/queryrows.h"
#include "common/sampletables.h"
#include "common/testfiles.h"
#include "common/testdatabase.h"
#include "shell/logsistema.h"
#include "store/database.h"
#include "store/query.h"
#include "workshop/serviceorders.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <vector>
#include <cerrno>

using testing::addRow;

namespace {

// The command-line companion runs in its own process, reading the same configuration file as
// the application: its maker folder is <home>/norvak under XDG_DATA_HOME.
class Companion
{
public:
    // Writes every connection field under the NORVAK group whatever the backend; only Driver
    // depends on the kind. The temporary home exists from construction and is removed with the
    // Companion, taking any output inside it along.
    explicit Companion(const store::DataLocation &location)
    {
        // The maker folder is created first, so the configuration file has a folder to go into.
        QDir().mkpath(m_home.filePath(QStringLiteral("norvak")));
        QSettings ini(m_home.filePath(QStringLiteral("norvak/ConfigNorvak.ini")),
                      QSettings::IniFormat);
        ini.beginGroup(QStringLiteral("NORVAK"));
        const bool postgres = location.kind == store::DataLocation::Kind::Postgres;
        ini.setValue(QStringLiteral("Driver"), postgres ? "postgres" : "sqlite");
        ini.setValue(QStringLiteral("Directory"), location.directory);
        ini.setValue(QStringLiteral("Host"), location.host);
        ini.setValue(QStringLiteral("Port"), location.port);
        ini.setValue(QStringLiteral("Database"), location.databaseName);
        ini.setValue(QStringLiteral("User"), location.user);
        ini.setValue(QStringLiteral("Password"), location.password);
        ini.setValue(QStringLiteral("Schema"), location.schema);
    }

    // Paths given here lie inside the temporary home and are removed with the Companion.
    QString output(const QString &name) const { return m_home.filePath(name); }

    // Sets a process up to run as the companion does.
    void prepare(QProcess &process) const
    {
        // Starts from the test's own environment so PATH and the rest still apply; only the two
        // XDG variables are changed.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_DATA_HOME"), m_home.path());
        // Qt warns on the standard error without a runtime folder; a private one keeps it quiet.
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_home.path());
        process.setProcessEnvironment(environment);
    }

    // Runs the companion; with a size limit (in KiB) its files cannot grow past it, as on a
    // full disk.
    int run(const QStringList &arguments, int fileSizeLimit = 0)
    {
        QProcess process;
        prepare(process);
        // Under `sh -c` the first word after the script becomes `$0` and the rest become `$@`.
        // With a limit of 4, the shell runs `ulimit -f 4`, then `exec`s the companion path with
        // the test's arguments. The exec replaces the shell, so the exit status read below is the
        // companion's own.
        if (fileSizeLimit > 0) {
            // The signal ignored, a write past the limit fails as on a full disk.
            process.start(QStringLiteral("/bin/sh"),
                          QStringList{QStringLiteral("-c"),
                                      QStringLiteral("ulimit -f %1; trap '' XFSZ; exec \"$0\" "
                                                     "\"$@\"")
                                          .arg(fileSizeLimit),
                                      QStringLiteral(EXTINTOR_CLI_PATH)} +
                              arguments);
        } else {
            process.start(QStringLiteral(EXTINTOR_CLI_PATH), arguments);
        }
        // A run still going after 60 s counts as -1; its errors and output are left as they were
        // from the previous run.
        if (!process.waitForFinished(60000))
            return -1;
        m_errors = QString::fromUtf8(process.readAllStandardError());
        m_output = process.readAllStandardOutput();
        // A crash or kill also counts as -1, so no case can mistake it for a real exit status.
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }
    const QString &errors() const { return m_errors; }
    const QByteArray &output() const { return m_output; }

private:
    QTemporaryDir m_home;
    QString m_errors;
    QByteArray m_output;
};

// One company with two clients and their extinguishers; client 9 is of company 2.
bool seed()
{
    // Company 2 has only a name, and client 9 belongs to it, which is what the "another company"
    // refusals need. The single extinguisher of client 7 in building 1, order "001", carries the
    // INMETRO number and the cylinder that the document cases look for.
    return addRow(QStringLiteral("Filial.DB"), {{"Filial", 1},
                                                {"Nome", "Extintores Brasil Ltda"},
                                                {"Fil_Cidade", "Campinas"},
                                                {"Fil_Estado", "SP"}}) &&
           addRow(QStringLiteral("Filial.DB"), {{"Filial", 2}, {"Nome", "Filial Dois"}}) &&
           addRow(QStringLiteral("CLIFOR.DB"), {{"Filial", 1},
                                                {"Cod_Clifor", 7},
                                                {"Sistema", "0"},
                                                {"Nome", "Padaria Central"},
                                                {"Cidade", "Campinas"},
                                                {"Ativo", true}}) &&
           addRow(QStringLiteral("CLIFOR.DB"), {{"Filial", 2},
                                                {"Cod_Clifor", 9},
                                                {"Sistema", "0"},
                                                {"Nome", "Outra Empresa"},
                                                {"Ativo", true}}) &&
           addRow(QStringLiteral("EXMARCA.db"), {{"Cod_Marca", "1"}, {"Descricao", "Kidde"}}) &&
           addRow(QStringLiteral("EXTIPO.db"), {{"Cod_Tipo", "PQS4"},
                                                {"Abrev", "PQS 4kg"},
                                                {"Descricao", "PO QUIMICO SECO 4"},
                                                {"Capacidade", "4 KG"}}) &&
           addRow(QStringLiteral("EXEQUIP.DB"), {{"Cod_CliFor", 7},
                                                 {"Cod_Predio", 1},
                                                 {"Num_Ordem", "001"},
                                                 {"Cod_Marca", "1"},
                                                 {"Cod_Tipo", "PQS4"},
                                                 {"Dt_Carga", QDate(2026, 1, 10)},
                                                 {"DtVctCarga", QDate(2026, 12, 1)},
                                                 {"Dt_Reteste", QDate(2030, 1, 1)},
                                                 {"Inmetro", "000123456"},
                                                 {"Cilindro", "C-77"},
                                                 {"Localizacao", "Cozinha"},
                                                 {"Num_OS", 501},
                                                 {"Data_OS", QDate(2026, 1, 10)}});
}

// An open service order (number 1) of client 7 with its extinguisher at level 2, and the
// company's INMETRO registration.
bool seedServiceOrder()
{
    // The company's INMETRO registration parameter is what the maintenance report prints in its
    // heading.
    if (!addRow(QStringLiteral("ParametrosEmpresa.DB"), {{"filial", 1},
                                                         {"CodParametro", 1},
                                                         {"NomeParametro", "RegistroInmetro"},
                                                         {"ValorStr", "004567/2026"}}))
        return false;
    workshop::OrderHeader header;
    header.cliente = 7;
    header.entrada = QDate(2026, 3, 2);
    header.tecnico = QStringLiteral("José Lima");
    int numero = 0;
    // The order is created through `createOrder`, so on an empty ORDSERV table it takes number 1,
    // which the service-order cases address. Its single item is client 7's extinguisher "001",
    // with material 0.
    if (!workshop::createOrder(1, header, numero).ok() ||
        !workshop::addItems(1, numero, {{7, 1, QStringLiteral("001"), 0}}, nullptr).ok())
        return false;
    store::Database *db = nullptr;
    // The UPDATE has no WHERE because the order has exactly one item. Level 2, the replaced part
    // and the seal are what the order and maintenance documents are checked for.
    return store::Databases::open(QStringLiteral("NORVAK"), &db).ok() &&
           db->execute(QStringLiteral("UPDATE ORDSERVIT SET NIVEL = 2, RESULTADO = 'A',"
                                      " SELO = 'NOVO777', LOTE = 'L9', PECAS = :P, KG_AGENTE = 4"),
                       {{QStringLiteral("p"), QStringLiteral("Troca de válvula")}})
               .ok();
}

} // namespace

class tst_Cli : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void documents_data();
    void documents();
    void badArgumentsWriteNothing_data();
    void badArgumentsWriteNothing();
    void dataDirectoryOption();
    void powderTextFile();
    void clientListings_data();
    void clientListings();
    void outputOnTheDatabase_data();
    void outputOnTheDatabase();
    void failedWritesKeepThePreviousFile_data();
    void failedWritesKeepThePreviousFile();
    void devicesAreWrittenInto_data() { testing::addBackendRows(); }
    void devicesAreWrittenInto();
    void importParadox_data();
    void importParadox();
    void importClients_data();
    void importClients();
    void serverDown_data();
    void serverDown();
    void storedDataIsNoTarget_data();
    void storedDataIsNoTarget();
    void linksAndStandardOutput_data();
    void linksAndStandardOutput();
    void hostileImportSources_data();
    void hostileImportSources();
    void clientsImportedTwice_data() { testing::addBackendRows(); }
    void clientsImportedTwice();
    void clientImportsAtOnce_data() { testing::addBackendRows(); }
    void clientImportsAtOnce();
    void helpOfEveryCommand_data();
    void helpOfEveryCommand();
    void missingFolderToldInPortuguese_data() { testing::addBackendRows(); }
    void missingFolderToldInPortuguese();
    void serviceOrders_data();
    void serviceOrders();
    void labels_data();
    void labels();
    void labelsOntoTheDatabase();
};

// A fixed `--hoje` makes dates printed from "today" the same on every run. Each case runs once per
// backend, in rows named after the backend and the case, and "@out" stands for the PDF path inside
// the companion's home.
void tst_Cli::documents_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("expected");
    const QStringList today = {QStringLiteral("--hoje"), QStringLiteral("08/12/2026")};
    struct Case
    {
        const char *name;
        QStringList arguments;
        QStringList expected;
    };
    const QList<Case> cases = {
        {"revisao pdf",
         QStringList{"revisao", "--cliente", "7", "--pdf", "@out"} + today,
         {"RELATÓRIO DE REVISÃO INDIVIDUAL DE EXTINTORES", "Padaria Central", "000123456", "Carga",
          "Extintores Brasil Ltda"}},
        {"vencimentos pdf",
         QStringList{"vencimentos", "--inicio", "01/12/2026", "--fim", "31/12/2026", "--pdf",
                     "@out"} +
             today,
         {"RELATÓRIO DE CARGAS VENCIDAS", "Padaria Central", "000123456"}},
        {"memorial pdf",
         QStringList{"memorial", "--cliente", "7", "--resp", "Eng. Souza", "--pdf", "@out"} + today,
         {"MEMORIAL DESCRITIVO DOS EXTINTORES DE INCÊNDIO", "Eng. Souza",
          "Campinas, 08 de dezembro de 2026"}},
        {"selos pdf",
         QStringList{"selos", "--inicio", "01/01/2026", "--fim", "31/01/2026", "--selo-inicial",
                     "000000000", "--selo-final", "999999999", "--pdf", "@out"} +
             today,
         {"RELATÓRIO DE CONTROLE DE SELOS DA INMETRO", "000123456", "Padaria Central"}},
        {"consumo-pq ambos pdf",
         QStringList{"consumo-pq", "--tipo", "ambos", "--carga-inicial", "01/01/2026",
                     "--carga-final", "31/01/2026", "--os-inicial", "01/01/2026", "--os-final",
                     "31/01/2026", "--selo-inicial", "100", "--selo-final", "199", "--pdf",
                     "@out"} +
             today,
         {"RELATÓRIO MENSAL DE SERVIÇOS PRESTADOS NA ÁREA DE INSPEÇÃO TÉCNICA", "SELO INICIAL: 100",
          "PQS4", "TOTAIS"}},
    };
    for (const QString &backend : testing::testBackends()) {
        for (const Case &c : cases) {
            QTest::newRow(qPrintable(backend + QLatin1Char(' ') + QLatin1String(c.name)))
                << backend << c.arguments << c.expected;
        }
    }
}

// Success means exit 0 with nothing on standard error. Each expected text must appear somewhere in
// the text extracted from the PDF.
void tst_Cli::documents()
{
    QFETCH(QString, backend);
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, expected);
    TEST_DATABASE(tdb, backend);
    QVERIFY(seed());
    Companion companion(tdb.location());
    const QString out = companion.output(QStringLiteral("doc.pdf"));
    arguments.replaceInStrings(QStringLiteral("@out"), out);
    QCOMPARE(companion.run(arguments), 0);
    QVERIFY2(companion.errors().isEmpty(), qPrintable(companion.errors()));
    const QString text = testing::pdfText(out);
    for (const QString &line : expected)
        QVERIFY2(text.contains(line), qPrintable(line + QStringLiteral(" not in:\n") + text));
}

// Each row pairs arguments the companion must refuse with a message that must appear on standard
// error; "@out" is replaced by a path whose file must not come into being.
void tst_Cli::badArgumentsWriteNothing_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    QTest::newRow("unknown command")
        << QStringList{"revisar"} << QStringLiteral("Comando desconhecido: revisar");
    QTest::newRow("unknown option")
        << QStringList{"revisao", "--cliente", "7", "--pdf", "@out", "--cor", "azul"}
        << QStringLiteral("Opção desconhecida: --cor");
    QTest::newRow("client missing")
        << QStringList{"revisao", "--pdf", "@out"} << QStringLiteral("Informe --cliente");
    QTest::newRow("client not a number")
        << QStringList{"revisao", "--cliente", "sete", "--pdf", "@out"}
        << QStringLiteral("--cliente: 'sete' não é um número inteiro");
    QTest::newRow("client of another company")
        << QStringList{"revisao", "--cliente", "9", "--pdf", "@out"}
        << QStringLiteral("--cliente: cliente 9 não cadastrado na empresa 1");
    QTest::newRow("both outputs") << QStringList{"revisao", "--cliente", "7",   "--pdf",
                                                 "@out",    "--txt",     "@out"}
                                  << QStringLiteral(
                                         "Informe uma e só uma destas opções: --pdf, --txt");
    QTest::newRow("incomplete date")
        << QStringList{"vencimentos", "--inicio", "12/__/2026", "--fim",
                       "31/12/2026",  "--pdf",    "@out"}
        << QStringLiteral("--inicio: '12/__/2026' não é uma data válida!");
    QTest::newRow("period reversed")
        << QStringList{"vencimentos", "--inicio", "31/12/2026", "--fim",
                       "01/12/2026",  "--pdf",    "@out"}
        << QStringLiteral("Período inválido!");
    // The client list is checked as a list of codes, so text shaped like SQL is refused as invalid
    // codes.
    QTest::newRow("client codes pasted as SQL")
        << QStringList{"vencimentos", "--inicio",   "01/12/2026", "--fim", "31/12/2026",
                       "--clientes",  "7) OR (1=1", "--pdf",      "@out"}
        << QStringLiteral("Códigos de clientes inválidos!");
    QTest::newRow("unknown company")
        << QStringList{"selos",      "--filial",       "5", "--inicio",     "01/01/2026", "--fim",
                       "31/01/2026", "--selo-inicial", "1", "--selo-final", "2",          "--pdf",
                       "@out"}
        << QStringLiteral("--filial: empresa 5 não cadastrada");
    QTest::newRow("bad today") << QStringList{"memorial",   "--cliente", "7",   "--hoje",
                                              "31/02/2026", "--pdf",     "@out"}
                               << QStringLiteral("--hoje: '31/02/2026' não é uma data válida!");
    QTest::newRow("impossible revision date")
        << QStringList{"memorial", "--cliente", "7", "--revisao", "31/02/2026", "--pdf", "@out"}
        << QStringLiteral("--revisao: '31/02/2026' não é uma data válida!");
    const QStringList cadastro = {"cadastro-clientes", "--txt", "@out"};
    const QStringList cidades = {"clientes-cidade", "--txt", "@out"};
    QTest::newRow("register without an order")
        << cadastro << QStringLiteral("Informe --ordem alfabetica ou codigo");
    QTest::newRow("register, names in code order")
        << cadastro + QStringList{"--ordem", "codigo", "--nome-final", "M"}
        << QStringLiteral("--nome-inicial e --nome-final valem só com --ordem alfabetica");
    QTest::newRow("register, one registration date")
        << cadastro + QStringList{"--ordem", "codigo", "--cadastro-inicial", "01/01/2020"}
        << QStringLiteral("Informe --cadastro-inicial e --cadastro-final juntos");
    QTest::newRow("register, impossible registration date")
        << cadastro + QStringList{"--ordem",    "codigo",           "--cadastro-inicial",
                                  "01/01/2020", "--cadastro-final", "31/02/2026"}
        << QStringLiteral("--cadastro-final: '31/02/2026' não é uma data válida!");
    QTest::newRow("register, code not a number")
        << cadastro + QStringList{"--ordem", "alfabetica", "--codigo-inicial", "abc"}
        << QStringLiteral("--codigo-inicial: 'abc' não é um número inteiro");
    // The register needs at least 16 lines per page, so 15 is refused with that minimum named.
    QTest::newRow("register, page too short")
        << cadastro + QStringList{"--ordem", "codigo", "--linhas", "15"}
        << QStringLiteral("Este relatório precisa de pelo menos 16 linhas por página.");
    QTest::newRow("by city, no lines") << cidades + QStringList{"--linhas", "0"}
                                       << QStringLiteral("Informe o número de linhas por página!");
    QTest::newRow("by city, no output")
        << QStringList{"clientes-cidade", "--uf", "RS"}
        << QStringLiteral("Informe uma e só uma destas opções: --txt");
    QTest::newRow("by city, state twice") << cidades + QStringList{"--uf", "RS", "--uf", "SP"}
                                          << QStringLiteral("Opção repetida: --uf");
    QTest::newRow("by city, city without a name")
        << cidades + QStringList{"--cidade"} << QStringLiteral("Falta o valor de --cidade");
    const QStringList labels = {"etiquetas", "--cliente", "7"};
    QTest::newRow("labels, no output")
        << labels << QStringLiteral("Informe uma e só uma destas opções: --pdf, --zpl");
    QTest::newRow("labels, unknown stock")
        << labels + QStringList{"--modelo", "30", "--pdf", "@out"}
        << QStringLiteral("Informe --modelo 21, 14, 65 ou zpl");
    QTest::newRow("labels, position past the sheet")
        << labels + QStringList{"--posicao", "22", "--pdf", "@out"}
        << QStringLiteral("--posicao: de 1 a 21");
    QTest::newRow("labels, thermal stock in a PDF")
        << labels + QStringList{"--modelo", "zpl", "--pdf", "@out"}
        << QStringLiteral("--modelo zpl gera --zpl");
    QTest::newRow("labels, client of another company")
        << QStringList{"etiquetas", "--cliente", "9", "--pdf", "@out"}
        << QStringLiteral("--cliente: cliente 9 não cadastrado na empresa 1");
}

// Runs on the first configured backend only. Every refusal must exit 2 and carry its message, and
// the output file must not exist afterwards, not even empty.
void tst_Cli::badArgumentsWriteNothing()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    TEST_DATABASE(tdb, testing::testBackends().first());
    QVERIFY(seed());
    Companion companion(tdb.location());
    const QString out = companion.output(QStringLiteral("doc.pdf"));
    arguments.replaceInStrings(QStringLiteral("@out"), out);
    QCOMPARE(companion.run(arguments), 2);
    QVERIFY2(companion.errors().contains(message), qPrintable(companion.errors()));
    QVERIFY(!QFile::exists(out));
}

void tst_Cli::dataDirectoryOption()
{
    if (!testing::testBackends().contains(QStringLiteral("sqlite")))
        QSKIP("a data directory is a SQLite database");
    TEST_DATABASE(tdb, QStringLiteral("sqlite"));
    QVERIFY(seed());
    // The configuration names another directory; --dados wins.
    store::DataLocation elsewhere;
    // The configuration points at a directory that does not exist, so success proves `--dados`
    // takes precedence over it.
    elsewhere.directory = QStringLiteral("/nonexistent");
    Companion companion(elsewhere);
    const QString out = companion.output(QStringLiteral("000007.TXT"));
    QCOMPARE(companion.run({"revisao", "--dados", tdb.dataDirectory(), "--filial", "1", "--cliente",
                            "7", "--txt", out}),
             0);
    QFile file(out);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll().startsWith("ORDEM;MARCA;TIPO/CAPAC.;MOD.;CARGA;RETESTE;INMETRO;"));

    // A `--dados` that is not a data directory is refused with exit 2.
    QCOMPARE(companion.run({"revisao", "--dados", QStringLiteral("/nonexistent"), "--cliente", "7",
                            "--txt", companion.output(QStringLiteral("x.txt"))}),
             2);
    QVERIFY(companion.errors().contains(QStringLiteral("não é um diretório de dados")));
}

void tst_Cli::powderTextFile()
{
    TEST_DATABASE(tdb, testing::testBackends().first());
    QVERIFY(seed());
    Companion companion(tdb.location());
    const QString out = companion.output(QStringLiteral("consumo.txt"));
    QCOMPARE(companion.run({"consumo-pq", "--tipo", "novos", "--carga-inicial", "01/01/2026",
                            "--carga-final", "31/01/2026", "--os-inicial", "01/01/2026",
                            "--os-final", "31/01/2026", "--txt", out, "--hoje", "08/12/2026"}),
             0);
    QFile file(out);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Splitting on '\n' yields one more part than there are line ends, the last part being empty
    // after the final CR LF, so a page of 66 lines gives 67 parts.
    const QList<QByteArray> lines = file.readAll().split('\n');
    // One page of 66 lines ended by CR LF, in normal pitch with a sixth-of-an-inch spacing.
    QCOMPARE(lines.size(), 66 + 1);
    QVERIFY(lines.first().startsWith("\x12\x1b"
                                     "2EXTINTOR:Extintores Brasil Ltda"));
    QVERIFY(lines.first().contains("DATA.:08/12/2026"));
    // Rows are counted from 0, so these are the eighth and ninth lines: the month heading, then
    // the one seeded type with its description, capacity and count.
    QVERIFY(lines.at(7).startsWith("Mes/Ano: 01/2026"));
    QVERIFY(lines.at(8).startsWith("     PO QUIMICO SECO 4                4 KG                4"));
}

// `fatModNf` is written into every Filial row before the run. Each case names the reference file
// its output must match byte for byte.
void tst_Cli::clientListings_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("fatModNf");
    QTest::addColumn<QString>("expected");
    testing::forEachBackend([](const QString &backend) {
        testing::backendRow(backend, "register, alphabetical")
            << backend << QStringList{"cadastro-clientes", "--ordem", "alfabetica"} << 0
            << "cadastro_alfabetica.txt";
        testing::backendRow(backend, "register by code, 50 lines")
            << backend << QStringList{"cadastro-clientes", "--ordem",  "codigo",
                                      "--sem-inativos",    "--linhas", "50"}
            << 0 << "cadastro_codigo_50.txt";
        testing::backendRow(backend, "by city")
            << backend << QStringList{"clientes-cidade"} << 0 << "cidades.txt";
        testing::backendRow(backend, "by state, 20 lines")
            << backend
            << QStringList{"clientes-cidade", "--por-estado", "--inativos", "--linhas", "20"} << 132
            << "cidades_estado_20.txt";
        testing::backendRow(backend, "chosen cities")
            << backend << QStringList{"clientes-cidade", "--cidade", "SANT'ANA DO LIVRAMENTO",
                                      "--cidade",        "GRAMADO",  "--cidade",
                                      "CAMPINAS",        "--uf",     "rs"}
            << 0 << "cidades_escolhidas.txt";
    });
}

// The listings' bytes exactly as text printing writes them to a file; only the time of day in
// the header is the moment's own.
void tst_Cli::clientListings()
{
    QFETCH(QString, backend);
    QFETCH(QStringList, arguments);
    QFETCH(int, fatModNf);
    QFETCH(QString, expected);
    TEST_DATABASE(tdb, backend);
    QVERIFY(testing::addListedClients());
    // The UPDATE has no WHERE, so every company gets the case's value.
    store::Query model(QStringLiteral("NORVAK"));
    model.addSql(QStringLiteral("UPDATE Filial SET FatModNf = %1").arg(fatModNf));
    QVERIFY(model.execSql().ok());
    Companion companion(tdb.location());
    const QString out = companion.output(QStringLiteral("listagem.txt"));
    QCOMPARE(companion.run(arguments + QStringList{"--txt", out, "--hoje", "02/03/2026"}), 0);
    QVERIFY2(companion.errors().isEmpty(), qPrintable(companion.errors()));
    QByteArray bytes = testing::fileBytes(out);
    static const QRegularExpression time(QStringLiteral("HORA\\.:  \\d\\d:\\d\\d:\\d\\d"));
    // The clock time is replaced by the one in the reference files. The Latin-1 round trip maps
    // each byte to one character and back, so no other byte changes.
    bytes = QString::fromLatin1(bytes).replace(time, QStringLiteral("HORA.:  09:30:05")).toLatin1();
    const QByteArray want = testing::fileBytes(QStringLiteral(EXPECTED_DIR "/") + expected);
    // An empty reference would mean the expected file is missing, so it fails here rather than
    // passing against empty output.
    QVERIFY(!want.isEmpty());
    QCOMPARE(bytes, want);
    // The register is audited as from its screen, without a user; the listing by city is not.
    const QString log = shell::tabelaLogSistema(QDate::currentDate());
    const QStringList entries =
        arguments.first() == QStringLiteral("cadastro-clientes")
            ? QStringList{"1|FoRelCadCliFor|R|Nenhum||Relatorio do Cadastro - Completo"}
            : QStringList{};
    // The day's log table must exist exactly when entries are expected, so the listing by city
    // must not even create it. Each entry is compared as its pipe-joined columns.
    QCOMPARE(tdb.database()->tableExists(log), !entries.isEmpty());
    if (!entries.isEmpty()) {
        QCOMPARE(testing::queryRows(QStringLiteral("SELECT Filial, Janela, Acao, Usuario, Tabela, "
                                                   "Log FROM \"%1\"")
                                        .arg(log)),
                 entries);
    }
}

namespace {

// A missing or unreadable file gives an empty array, so comparing before and after also holds for
// targets that never existed.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The folder holds only the expected names: no half-written file was left behind.
QStringList filesIn(const QString &folder)
{
    // Hidden and system entries are included so a leftover temporary file starting with a dot
    // shows up. Sorting by name keeps the comparison independent of directory order.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// A fixed "today" for the revision runs, so their output does not depend on the day the tests run.
const QStringList revisionToday = {QStringLiteral("--hoje"), QStringLiteral("08/12/2026")};

} // namespace

// Targets include the database, its WAL, shared-memory and lock files, the same database reached
// through the parent folder, and a symbolic link to it. Each is tried with both output kinds.
void tst_Cli::outputOnTheDatabase_data()
{
    QTest::addColumn<QString>("target"); // relative to the data directory
    QTest::addColumn<QString>("option");
    // The database files of a data directory are SQLite's.
    if (!testing::testBackends().contains(QStringLiteral("sqlite")))
        return;
    for (const char *name : {"norvak.sqlite3", "norvak.sqlite3-wal", "norvak.sqlite3-shm",
                             "norvak.locks", "../dados/norvak.sqlite3", "atalho.sqlite3"}) {
        for (const char *option : {"--pdf", "--txt"})
            QTest::addRow("%s %s", option, name) << QString::fromLatin1(name) << option;
    }
}

void tst_Cli::outputOnTheDatabase()
{
    // Returns when there is no data row, as happens when SQLite is not among the backends.
    if (!QTest::currentDataTag())
        return; // a run without SQLite
    QFETCH(QString, target);
    QFETCH(QString, option);
    TEST_DATABASE(tdb, QStringLiteral("sqlite"));
    QVERIFY(seed());
    const QDir data(tdb.dataDirectory());
    // A link to the database is the database too.
    QVERIFY(QFile::link(data.filePath(QStringLiteral("norvak.sqlite3")),
                        data.filePath(QStringLiteral("atalho.sqlite3"))));
    // The test's own connections are closed before the before-images are taken and before the
    // companion opens the directory.
    store::Databases::closeAll();
    const QString path = data.filePath(target);
    const QByteArray before = fileBytes(path);
    const QStringList filesBefore = filesIn(data.path());

    Companion companion(tdb.location());
    // A refused target must give exit 2. Afterwards the file's bytes and the folder's listing must
    // be unchanged, the link must still be a link, and client 7 must still be readable.
    QCOMPARE(companion.run(
                 QStringList{"revisao", "--dados", data.path(), "--cliente", "7", option, path} +
                 revisionToday),
             2);
    QVERIFY2(companion.errors().contains(QStringLiteral("é do banco de dados")),
             qPrintable(companion.errors()));
    QCOMPARE(fileBytes(path), before);
    QCOMPARE(filesIn(data.path()), filesBefore);
    QVERIFY(QFileInfo(data.filePath(QStringLiteral("atalho.sqlite3"))).isSymLink());
    store::Query client;
    client.setSql(QStringLiteral("SELECT Nome FROM CLIFOR WHERE Cod_Clifor = 7"));
    QVERIFY(client.open());
    QCOMPARE(client.field(QStringLiteral("Nome")).asString(), QStringLiteral("Padaria Central"));
}

// `room` is the size limit in KiB that the companion runs under. It is large enough to start but
// too small for the whole document: 4 KiB for the revision and 1 KiB for the powder report.
void tst_Cli::failedWritesKeepThePreviousFile_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("room"); // KiB: the companion starts, but the document does not fit
    const QStringList powder = {"consumo-pq", "--tipo",        "novos",      "--carga-inicial",
                                "01/01/2026", "--carga-final", "31/01/2026", "--os-inicial",
                                "01/01/2026", "--os-final",    "31/01/2026", "--txt",
                                "@out"};
    testing::forEachBackend([&](const QString &backend) {
        testing::backendRow(backend, "revisao --txt")
            << backend << QStringList{"revisao", "--cliente", "7", "--txt", "@out"} << 4;
        testing::backendRow(backend, "revisao --pdf")
            << backend << QStringList{"revisao", "--cliente", "7", "--pdf", "@out"} << 4;
        testing::backendRow(backend, "consumo-pq --txt") << backend << powder << 1;
    });
}

void tst_Cli::failedWritesKeepThePreviousFile()
{
    QFETCH(QString, backend);
    QFETCH(QStringList, arguments);
    QFETCH(int, room);
    TEST_DATABASE(tdb, backend);
    QVERIFY(seed());
    // Enough extinguishers that every document outgrows the space left.
    for (int i = 2; i <= 120; ++i) {
        QVERIFY(addRow(QStringLiteral("EXEQUIP.DB"),
                       {{"Cod_CliFor", 7},
                        {"Cod_Predio", 1},
                        {"Num_Ordem", QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0'))},
                        {"Cod_Tipo", "PQS4"},
                        {"Dt_Carga", QDate(2026, 1, 10)},
                        {"Inmetro", QString::number(900000 + i)},
                        {"Localizacao", "Corredor de serviço, ao lado da escada"},
                        {"Observacao", "Revisado em campo pelo técnico responsável"}}));
    }
    Companion companion(tdb.location());
    // A folder of its own, so `filesIn` can show that nothing but the target was left there.
    QTemporaryDir folder;
    const QString out = folder.filePath(QStringLiteral("documento"));
    const QByteArray good = QByteArrayLiteral("the good document of yesterday\r\n");
    {
        QFile previous(out);
        QVERIFY(previous.open(QIODevice::WriteOnly));
        previous.write(good);
    }
    arguments.replaceInStrings(QStringLiteral("@out"), out);
    // Under the limit the run must exit 1 with one of the three write-failure messages. The target
    // must still hold the previous bytes, and no partial file may remain beside it.
    QCOMPARE(companion.run(arguments + revisionToday, room), 1);
    const QString errors = companion.errors();
    QVERIFY2(errors.contains(QStringLiteral("Não foi possível gravar")) ||
                 errors.contains(QStringLiteral("Erro ao gravar")) ||
                 errors.contains(QStringLiteral("Impossível gerar o arquivo")),
             qPrintable(errors));
    QCOMPARE(fileBytes(out), good);
    QCOMPARE(filesIn(folder.path()), QStringList{QStringLiteral("documento")});

    // With room, the same document replaces it.
    QCOMPARE(companion.run(arguments + revisionToday), 0);
    // Proves the document truly could not have fit: with 4 KiB of room it must exceed 4096 bytes.
    QVERIFY(fileBytes(out).size() > room * 1024);
    QCOMPARE(filesIn(folder.path()), QStringList{QStringLiteral("documento")});
}

void tst_Cli::devicesAreWrittenInto()
{
    QFETCH(QString, backend);
    TEST_DATABASE(tdb, backend);
    QVERIFY(seed());
    Companion companion(tdb.location());
    // A named pipe stands for a printer port: it receives the bytes and stays what it is.
    QTemporaryDir folder;
    const QString port = folder.filePath(QStringLiteral("lp0"));
    // The pipe stands for a printer port.
    QCOMPARE(QProcess::execute(QStringLiteral("mkfifo"), {port}), 0);
    // The reader opens the pipe itself: opening it here would wait for the writer.
    QProcess printer;
    // `$0` is the pipe and `$1` the capture file; `cat` reads the pipe until the companion closes
    // its end.
    printer.start(QStringLiteral("/bin/sh"),
                  {QStringLiteral("-c"), QStringLiteral("exec cat < \"$0\" > \"$1\""), port,
                   folder.filePath(QStringLiteral("printed"))});
    QVERIFY(printer.waitForStarted());
    QCOMPARE(companion.run(QStringList{"revisao", "--cliente", "7", "--txt", port} + revisionToday),
             0);
    QVERIFY(printer.waitForFinished(10000));
    // The port must still be a pipe afterwards, not replaced by a regular file.
    QVERIFY(!QFileInfo(port).isFile());
    QVERIFY(fileBytes(folder.filePath(QStringLiteral("printed"))).startsWith("ORDEM;MARCA;"));

    // A device that refuses the bytes fails the document.
    const QFileInfo full(QStringLiteral("/dev/full"));
    // `/dev/full` rejects every write, so the run must exit 1 with an error. The check is skipped
    // where the device is absent, and the device must not become a regular file.
    if (full.exists() && !full.isFile()) {
        QCOMPARE(companion.run(QStringList{"revisao", "--cliente", "7", "--pdf", full.filePath()} +
                               revisionToday),
                 1);
        QVERIFY(!companion.errors().isEmpty());
        QVERIFY(!QFileInfo(full.filePath()).isFile());
    }
}

void tst_Cli::serverDown_data()
{
    // Adds a single PostgreSQL row, or none when that backend is not tested.
    testing::addPostgresRow();
}

void tst_Cli::serverDown()
{
    if (!QTest::currentDataTag())
        return; // a run without PostgreSQL
    // The test starts a server of its own so it can pause and resume it without touching a shared
    // one.
    testing::OwnPostgresServer server(QStringLiteral("cli"));
    store::DataLocation location;
    // Without a server that can be started, the test ends here without failing.
    if (!server.start(location))
        return;
    QVERIFY(seed());
    // The test's own connections are closed before the pause, leaving the companion's connection
    // attempt as the one that meets the paused server.
    store::Databases::closeAll();
    QVERIFY(server.pause());
    Companion companion(location);
    QTemporaryDir folder;
    const QString out = folder.filePath(QStringLiteral("revisao.txt"));
    // While the server is paused the run must exit 1 with a message naming the PostgreSQL server
    // and write no file. Once resumed, the same command must succeed.
    QCOMPARE(companion.run(QStringList{"revisao", "--cliente", "7", "--txt", out} + revisionToday),
             1);
    QVERIFY2(companion.errors().contains(QStringLiteral("servidor PostgreSQL")),
             qPrintable(companion.errors()));
    QVERIFY(!QFile::exists(out));
    QVERIFY(server.resume());
    QCOMPARE(companion.run(QStringList{"revisao", "--cliente", "7", "--txt", out} + revisionToday),
             0);
}

// Each row pairs the expected exit status and stderr message with the EXMARCA rows afterwards,
// written as code|description. A table that already holds rows is left as seeded unless
// `--substituir` is given.
void tst_Cli::importParadox_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QStringList>("arguments"); // FOLDER stands for the files' folder
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("brands");
    const QStringList seeded{QStringLiteral("1|Kidde")};
    const QStringList imported{QStringLiteral("AB|Água"), QStringLiteral("CD|Pó")};
    testing::forEachBackend([&](const QString &backend) {
        testing::backendRow(backend, "no folder given")
            << backend << QStringList{"importar-paradox"} << 2 << QStringLiteral("--origem")
            << seeded;
        testing::backendRow(backend, "a folder that is not there")
            << backend << QStringList{"importar-paradox", "--origem", "/nonexistent/old"} << 1
            << QStringLiteral("não existe") << seeded;
        testing::backendRow(backend, "a table holding rows is left")
            << backend << QStringList{"importar-paradox", "--origem", "FOLDER"} << 1 << QString()
            << seeded;
        testing::backendRow(backend, "replaced")
            << backend << QStringList{"importar-paradox", "--origem", "FOLDER", "--substituir"}
            << 0 << QString() << imported;
    });
}

void tst_Cli::importParadox()
{
    QFETCH(QString, backend);
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, message);
    QFETCH(QStringList, brands);
    TEST_DATABASE(tdb, backend);
    QVERIFY(seed());
    QTemporaryDir folder;
    // Writes an old-format EXMARCA table with two single-byte rows. The replace case expects them
    // back as the UTF-8 texts of `imported`.
    QVERIFY(testing::writeParadoxTable(folder.filePath(QStringLiteral("EXMARCA.DB")),
                                       {{"Cod_Marca", 0x01, 5}, {"Descricao", 0x01, 40}},
                                       {{QByteArray("AB"), QByteArray("\xc1gua")},
                                        {QByteArray("CD"), QByteArray("P\xf3")}},
                                       1252));
    arguments.replaceInStrings(QStringLiteral("FOLDER"), folder.path());
    Companion companion(tdb.location());
    QCOMPARE(companion.run(arguments), status);
    // Rows with an empty message pass this check always, since any text contains the empty string.
    QVERIFY2(companion.errors().contains(message), qPrintable(companion.errors()));
    QCOMPARE(testing::queryRows(
                 QStringLiteral("SELECT Cod_Marca, Descricao FROM EXMARCA ORDER BY Cod_Marca")),
             brands);
}

void tst_Cli::importClients_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("partners"); // company 1's afterwards
    // `mixed` adds a line with no name, which must be refused with exit 1 while the good line is
    // still saved. Company 1's count includes seeded client 7, so a saved line makes 2, and a
    // simulated run leaves 1.
    const QByteArray good = "NOME;ESTADO;Cod_Pais\nNOVO CLIENTE;SP;1058\n";
    const QByteArray mixed = good + ";SP;1058\n";
    testing::forEachBackend([&](const QString &backend) {
        testing::backendRow(backend, "every line saved") << backend << good << QStringList() << 0 << 2;
        testing::backendRow(backend, "a line refused") << backend << mixed << QStringList() << 1 << 2;
        testing::backendRow(backend, "simulated")
            << backend << good << QStringList{"--simular"} << 0 << 1;
    });
}

void tst_Cli::importClients()
{
    QFETCH(QString, backend);
    QFETCH(QByteArray, csv);
    QFETCH(QStringList, options);
    QFETCH(int, status);
    QFETCH(int, partners);
    TEST_DATABASE(tdb, backend);
    QVERIFY(seed());
    // Gives company 1 a client-code range whose last code is 7, from which the imported clients
    // take their codes.
    QVERIFY(addRow(QStringLiteral("Limitcod.DB"),
                   {{"Filial", 1}, {"Cod_IniCli", 1}, {"Cod_FimCli", 999}, {"UltCod_Cli", 7}}));
    Companion companion(tdb.location());
    const QString file = companion.output(QStringLiteral("clientes.csv"));
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(csv);
    out.close();
    QCOMPARE(companion.run(QStringList{"importar-clientes", "--filial", "1", "--arquivo", file} +
                           options),
             status);
    QCOMPARE(testing::queryRows(QStringLiteral("SELECT COUNT(*) FROM CLIFOR WHERE Filial = 1")),
             QStringList{QString::number(partners)});
}

namespace {

// A database of another installation or company, unknown to the companion: an SQLite file
// with one row, in a folder of its own.
bool makeForeignDatabase(const QString &folder)
{
    // A connection name derived from the folder, so calls for different folders do not collide.
    const QString name = QStringLiteral("foreign-%1").arg(QDir(folder).dirName());
    bool made = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(QDir(folder).filePath(QStringLiteral("norvak.sqlite3")));
        if (db.open()) {
            QSqlQuery q(db);
            made = q.exec(QStringLiteral("CREATE TABLE clifor (nome TEXT)")) &&
                   q.exec(QStringLiteral("INSERT INTO clifor VALUES ('Cliente da outra')"));
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return made;
}

struct Printed
{
    // Stays -1 when the process does not finish within 60 s.
    int status = -1;
    QString out;
    QString err;
};

// Runs with the test's own environment and no private configuration; used only for help output.
Printed runCompanion(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral(EXTINTOR_CLI_PATH), arguments);
    Printed printed;
    if (!process.waitForFinished(60000))
        return printed;
    printed.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    printed.out = QString::fromUtf8(process.readAllStandardOutput());
    printed.err = QString::fromUtf8(process.readAllStandardError());
    return printed;
}

// The lines after a heading of a help text, up to a blank line.
QStringList linesUnder(const QString &text, const QString &heading)
{
    const QStringList lines = text.split(QLatin1Char('\n'));
    QStringList under;
    // The heading must match a whole line exactly. When it is absent, `start` is -1 and the loop
    // condition stops at once, giving an empty list; otherwise lines are taken up to the first
    // empty one.
    const int start = int(lines.indexOf(heading));
    for (int i = start + 1; start >= 0 && i < lines.size() && !lines.at(i).isEmpty(); ++i)
        under.append(lines.at(i));
    return under;
}

} // namespace

// Whatever holds stored data is judged by its contents, wherever it lies: the document is
// refused (exit 2) and the file stays as it was.
void tst_Cli::storedDataIsNoTarget_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("target"); // in the test's folder
    QTest::addColumn<QString>("option");
    testing::forEachBackend([](const QString &backend) {
        for (const char *option : {"--pdf", "--txt"}) {
            // The targets cover an unknown SQLite database and its sidecar files, a renamed copy,
            // a link to it, an old-format table, an index file and a link to that table. All of
            // these must be recognised by their contents rather than their names.
            for (const char *target : {"outra/norvak.sqlite3", "outra/norvak.sqlite3-journal",
                                       "outra/norvak.sqlite3-wal", "outra/norvak.sqlite3-shm",
                                       "outra/norvak.locks", "outra/renomeado.bak", "link-outra",
                                       "antigo/CLIFOR.DB", "antigo/clifor.px", "link-antigo"})
                testing::backendRow(backend, QStringLiteral("%1 %2").arg(option, target).toLatin1())
                    << backend << QString::fromLatin1(target) << QString::fromLatin1(option);
        }
    });
}

void tst_Cli::storedDataIsNoTarget()
{
    QFETCH(QString, backend);
    QFETCH(QString, target);
    QFETCH(QString, option);
    TEST_DATABASE(tdb, backend);
    QVERIFY(seed());
    QTemporaryDir folder;
    const QDir dir(folder.path());
    QVERIFY(dir.mkpath(QStringLiteral("outra")) && dir.mkpath(QStringLiteral("antigo")));
    QVERIFY(makeForeignDatabase(dir.filePath(QStringLiteral("outra"))));
    // A copy under another name is a database all the same.
    QVERIFY(QFile::copy(dir.filePath(QStringLiteral("outra/norvak.sqlite3")),
                        dir.filePath(QStringLiteral("outra/renomeado.bak"))));
    QVERIFY(QFile::link(dir.filePath(QStringLiteral("outra/norvak.sqlite3")),
                        dir.filePath(QStringLiteral("link-outra"))));
    // An old-format table of its own, to be refused as stored data.
    QVERIFY(testing::writeParadoxTable(dir.filePath(QStringLiteral("antigo/CLIFOR.DB")),
                                       {{"NOME", 0x01, 30}}, {{QByteArray("Cliente antigo")}},
                                       1252));
    // An index of the old tables starts as a table does.
    QFile index(dir.filePath(QStringLiteral("antigo/clifor.px")));
    QVERIFY(index.open(QIODevice::WriteOnly));
    QByteArray indexBytes = fileBytes(dir.filePath(QStringLiteral("antigo/CLIFOR.DB")));
    indexBytes[4] = 1;
    index.write(indexBytes);
    index.close();
    QVERIFY(QFile::link(dir.filePath(QStringLiteral("antigo/CLIFOR.DB")),
                        dir.filePath(QStringLiteral("link-antigo"))));
    const QString path = dir.filePath(target);
    // Missing sidecar targets read as empty, and must still not exist afterwards.
    const QByteArray before = fileBytes(path);
    const QStringList outraBefore = filesIn(dir.filePath(QStringLiteral("outra")));
    const QStringList antigoBefore = filesIn(dir.filePath(QStringLiteral("antigo")));

    Companion companion(tdb.location());
    // Every target must be refused with exit 2. The bytes and both folder listings must stay
    // unchanged, the links must remain links, and the test's own database must still read client
    // 7.
    QCOMPARE(companion.run(QStringList{"revisao", "--cliente", "7", option, path} + revisionToday),
             2);
    QVERIFY2(companion.errors().contains(QStringLiteral("é do banco de dados")),
             qPrintable(companion.errors()));
    QCOMPARE(fileBytes(path), before);
    QCOMPARE(filesIn(dir.filePath(QStringLiteral("outra"))), outraBefore);
    QCOMPARE(filesIn(dir.filePath(QStringLiteral("antigo"))), antigoBefore);
    QVERIFY(QFileInfo(dir.filePath(QStringLiteral("link-outra"))).isSymLink());
    QVERIFY(QFileInfo(dir.filePath(QStringLiteral("link-antigo"))).isSymLink());
    QCOMPARE(testing::queryRows(QStringLiteral("SELECT Nome FROM CLIFOR WHERE Cod_Clifor = 7")),
             QStringList{QStringLiteral("Padaria Central")});
}

// A link leads the document to what it names and stays a link; "-" and /dev/stdout are the
// standard output.
void tst_Cli::linksAndStandardOutput_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("option");
    testing::forEachBackend([](const QString &backend) {
        for (const char *option : {"--txt", "--pdf"}) {
            for (const char *kind : {"link to a pipe", "link to a file", "dangling link", "-",
                                     "/dev/stdout", "/proc/self/fd/1"})
                testing::backendRow(backend, QStringLiteral("%1 %2").arg(option, kind).toLatin1())
                    << backend << QString::fromLatin1(kind) << QString::fromLatin1(option);
        }
    });
}

void tst_Cli::linksAndStandardOutput()
{
    QFETCH(QString, backend);
    QFETCH(QString, kind);
    QFETCH(QString, option);
    TEST_DATABASE(tdb, backend);
    QVERIFY(seed());
    Companion companion(tdb.location());
    QTemporaryDir folder;
    const QDir dir(folder.path());
    const QString link = dir.filePath(QStringLiteral("saida"));
    const QString named = dir.filePath(QStringLiteral("destino"));
    const QString printed = dir.filePath(QStringLiteral("impresso"));
    // The first bytes each output kind must start with, checked wherever the output lands.
    const QByteArray start = option == QLatin1String("--pdf") ? "%PDF" : "ORDEM;MARCA;";
    // "-", /dev/stdout and /proc/self/fd/1 are passed as they are; only the link kinds are
    // replaced by the link path below.
    QString target = kind;
    QProcess printer;
    if (kind == QLatin1String("link to a pipe")) {
        // The pipe gets a reader before the run, started the same way as in the device test.
        QCOMPARE(QProcess::execute(QStringLiteral("mkfifo"), {named}), 0);
        printer.start(
            QStringLiteral("/bin/sh"),
            {QStringLiteral("-c"), QStringLiteral("exec cat < \"$0\" > \"$1\""), named, printed});
        QVERIFY(printer.waitForStarted());
    } else if (kind == QLatin1String("link to a file")) {
        QFile previous(named);
        QVERIFY(previous.open(QIODevice::WriteOnly));
        // The file behind the link holds old bytes that the document must replace.
        previous.write("yesterday's document");
    }
    if (kind.contains(QLatin1String("link"))) {
        QVERIFY(QFile::link(named, link));
        target = link;
    }
    QCOMPARE(
        companion.run(QStringList{"revisao", "--cliente", "7", option, target} + revisionToday), 0);
    if (kind.contains(QLatin1String("link")))
        QVERIFY(QFileInfo(link).isSymLink());
    if (kind == QLatin1String("link to a pipe")) {
        QVERIFY(printer.waitForFinished(10000));
        QVERIFY(!QFileInfo(named).isFile());
        QVERIFY(fileBytes(printed).startsWith(start));
    } else if (kind.contains(QLatin1String("link"))) {
        QVERIFY(QFileInfo(named).isFile());
        QVERIFY(fileBytes(named).startsWith(start));
        // Only the link and its target may remain, so the output went through the link without
        // replacing it or leaving a temporary file.
        QCOMPARE(filesIn(dir.path()),
                 (QStringList{QStringLiteral("destino"), QStringLiteral("saida")}));
    } else {
        // Output to standard output lands in the captured bytes, and /dev/stdout must not have
        // been turned into a regular file.
        QVERIFY2(companion.output().startsWith(start), companion.output().left(40).constData());
        QVERIFY(!QFileInfo(QStringLiteral("/dev/stdout")).isFile() ||
                QFileInfo(QStringLiteral("/dev/stdout")).isSymLink());
    }
}

// Devices, pipes and damaged old tables given as import sources: a message naming the file,
// a failure status, and the database as it was.
void tst_Cli::hostileImportSources_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QStringList>("arguments"); // FIFO, FOLDER: made by the test
    QTest::addColumn<QString>("message");
    testing::forEachBackend([](const QString &backend) {
        for (const char *device : {"/dev/zero", "/dev/full", "/dev/urandom"})
            testing::backendRow(backend, QByteArray("clients from ") + device)
                << backend << QStringList{"importar-clientes", "--filial", "1", "--arquivo", device}
                << QStringLiteral("não é um arquivo comum");
        testing::backendRow(backend, "clients from a pipe")
            << backend << QStringList{"importar-clientes", "--filial", "1", "--arquivo", "FIFO"}
            << QStringLiteral("não é um arquivo comum");
        testing::backendRow(backend, "a pipe named as a table")
            << backend << QStringList{"importar-paradox", "--origem", "FOLDER"}
            << QStringLiteral("EXMARCA.DB: não é um arquivo comum");
        testing::backendRow(backend, "a table whose blocks loop")
            << backend << QStringList{"importar-paradox", "--origem", "FOLDER", "--substituir"}
            << QStringLiteral("EXMARCA.DB: tabela danificada");
    });
}

void tst_Cli::hostileImportSources()
{
    QFETCH(QString, backend);
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    TEST_DATABASE(tdb, backend);
    QVERIFY(seed());
    QTemporaryDir folder;
    const QString table = folder.filePath(QStringLiteral("EXMARCA.DB"));
    // The loop case writes a 200-row table, then damages it; every other case makes EXMARCA.DB a
    // pipe, which the FIFO argument also uses.
    if (QTest::currentDataTag() && QByteArray(QTest::currentDataTag()).contains("loop")) {
        QVERIFY(testing::writeParadoxTable(
            table, {{"Cod_Marca", 0x01, 5}, {"Descricao", 0x01, 40}}, 200,
            [](int i) {
                return QVariantList{QByteArray::number(i), QByteArray("Marca")};
            },
            1252));
        QFile file(table);
        QVERIFY(file.open(QIODevice::ReadWrite));
        const QByteArray head = file.read(6);
        // The header size is read from bytes 2 and 3, low byte first; bytes 0x00 and 0x08 give
        // 2048, the offset of the first block.
        const qint64 headerSize = quint8(head[2]) | quint8(head[3]) << 8;
        // The first block leads to itself.
        QVERIFY(file.seek(headerSize));
        QCOMPARE(file.write(QByteArray("\x01\x00", 2)), 2);
    } else {
        QCOMPARE(QProcess::execute(QStringLiteral("mkfifo"), {table}), 0);
    }
    arguments.replaceInStrings(QStringLiteral("FIFO"), table);
    arguments.replaceInStrings(QStringLiteral("FOLDER"), folder.path());
    const QStringList before = testing::queryRows(
        QStringLiteral("SELECT Cod_Clifor, Nome FROM CLIFOR ORDER BY Filial, Cod_Clifor"));
    Companion companion(tdb.location());
    QCOMPARE(companion.run(arguments), 1);
    // The message may come on either stream, so both are searched.
    const QString said = companion.errors() + QString::fromUtf8(companion.output());
    QVERIFY2(said.contains(message), qPrintable(said));
    // The clients and the seeded single brand row must be as they were before the run.
    QCOMPARE(testing::queryRows(
                 QStringLiteral("SELECT Cod_Clifor, Nome FROM CLIFOR ORDER BY Filial, Cod_Clifor")),
             before);
    QCOMPARE(testing::queryRows(QStringLiteral("SELECT Cod_Marca, Descricao FROM EXMARCA")),
             QStringList{QStringLiteral("1|Kidde")});
}

namespace {

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // True only when the whole array was written.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

bool addClientRanges()
{
    // The same range as in `importClients`: codes 1 to 999 for company 1, last used 7.
    return addRow(QStringLiteral("Limitcod.DB"),
                  {{"Filial", 1}, {"Cod_IniCli", 1}, {"Cod_FimCli", 999}, {"UltCod_Cli", 7}});
}

int auditRows()
{
    // Counts the insert entries in today's log table; no row comes back as 0.
    const QStringList rows =
        testing::queryRows(QStringLiteral("SELECT COUNT(*) FROM \"%1\" WHERE Acao = 'I'")
                               .arg(shell::tabelaLogSistema(QDate::currentDate())));
    return rows.value(0).toInt();
}

} // namespace

// The same file twice: the second run finds every line there and succeeds adding nothing.
void tst_Cli::clientsImportedTwice()
{
    QFETCH(QString, backend);
    TEST_DATABASE(tdb, backend);
    QVERIFY(seed());
    QVERIFY(addClientRanges());
    Companion companion(tdb.location());
    const QString file = companion.output(QStringLiteral("clientes.csv"));
    QVERIFY(writeBytes(file, "NOME;ESTADO;CIDADE;Cod_Pais\nLOJA UM;SP;Campinas;1058\n"
                             "LOJA DOIS;SP;Campinas;1058\n"));
    const QStringList arguments{"importar-clientes", "--filial", "1", "--arquivo", file};
    QCOMPARE(companion.run(arguments), 0);
    const QString partners = QStringLiteral("SELECT Cod_Clifor, Nome FROM CLIFOR WHERE Filial = 1 "
                                            "ORDER BY Cod_Clifor");
    const QStringList after = testing::queryRows(partners);
    // Seeded client 7 plus the two imported lines.
    QCOMPARE(after.size(), 3);
    QCOMPARE(auditRows(), 2);
    QCOMPARE(companion.run(arguments), 0);
    // The second run saves nothing, reports both lines as already registered, and adds no audit
    // entry.
    QVERIFY2(companion.output().contains("2 já cadastradas, 0 recusadas"),
             companion.output().constData());
    QCOMPARE(testing::queryRows(partners), after);
    QCOMPARE(auditRows(), 2);
}

// Four imports at once: each takes its codes when it saves, waits its turn for the counter,
// and every line of every file is saved once, with its audit entry.
void tst_Cli::clientImportsAtOnce()
{
    QFETCH(QString, backend);
    TEST_DATABASE(tdb, backend);
    QVERIFY(seed());
    QVERIFY(addClientRanges());
    Companion companion(tdb.location());
    // Four files of 15 lines each, all processes started before any is awaited, so they run at the
    // same time.
    constexpr int imports = 4;
    constexpr int linesEach = 15;
    std::vector<std::unique_ptr<QProcess>> running;
    for (int i = 0; i < imports; ++i) {
        QByteArray csv = "NOME;ESTADO;CIDADE;Cod_Pais\n";
        for (int line = 0; line < linesEach; ++line)
            csv += QStringLiteral("IMPORTACAO %1 LINHA %2;SP;Campinas;1058\n")
                       .arg(i)
                       .arg(line)
                       .toUtf8();
        const QString file = companion.output(QStringLiteral("clientes%1.csv").arg(i));
        QVERIFY(writeBytes(file, csv));
        auto process = std::make_unique<QProcess>();
        // Each process gets the companion's environment and so the same database.
        companion.prepare(*process);
        process->start(QStringLiteral(EXTINTOR_CLI_PATH),
                       {"importar-clientes", "--filial", "1", "--arquivo", file});
        QVERIFY(process->waitForStarted());
        running.push_back(std::move(process));
    }
    for (const auto &process : running) {
        QVERIFY(process->waitForFinished(120000));
        QVERIFY2(process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0,
                 process->readAllStandardOutput() + process->readAllStandardError());
    }
    // 60 imported plus seeded client 7 makes 61. The count of distinct names equals the count of
    // rows, so no line was saved twice.
    QCOMPARE(
        testing::queryRows(
            QStringLiteral("SELECT COUNT(*), COUNT(DISTINCT Nome) FROM CLIFOR WHERE Filial = 1")),
        QStringList{
            QStringLiteral("%1|%2").arg(imports * linesEach + 1).arg(imports * linesEach + 1)});
    QCOMPARE(auditRows(), imports * linesEach);
    // The code counter must end at 7 + 60 = 67, advanced once for each saved client.
    QCOMPARE(testing::queryRows(QStringLiteral("SELECT UltCod_Cli FROM Limitcod")),
             QStringList{QString::number(7 + imports * linesEach)});
}

void tst_Cli::helpOfEveryCommand_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("summary");
    // The commands as the companion lists them: a command added later is covered too.
    const Printed help = runCompanion({QStringLiteral("--help")});
    QCOMPARE(help.status, 0);
    // Each command line is the name followed by its summary. For "  revisao   Text" the simplified
    // line yields "revisao" as the first word and "Text" as the rest.
    const QStringList commands = linesUnder(help.out, QStringLiteral("Comandos:"));
    QVERIFY(!commands.isEmpty());
    for (const QString &line : commands) {
        const QString name = line.simplified().section(QLatin1Char(' '), 0, 0);
        QTest::newRow(qPrintable(name))
            << name << line.simplified().section(QLatin1Char(' '), 1).trimmed();
    }
}

void tst_Cli::helpOfEveryCommand()
{
    QFETCH(QString, command);
    QFETCH(QString, summary);
    QVERIFY2(!summary.isEmpty(), "the command list gives the command no description");
    const Printed help = runCompanion({command, QStringLiteral("--help")});
    QCOMPARE(help.status, 0);
    // The help must start with the usage line for that very command, and it must repeat the
    // summary from the command list.
    QVERIFY2(help.out.startsWith(QStringLiteral("Uso: extintor-cli %1").arg(command)),
             qPrintable(help.out));
    QVERIFY(help.out.contains(summary));
    // One line per option, each with its description; every option of the usage among them.
    const QStringList options = linesUnder(help.out, QStringLiteral("Opções:"));
    QStringList described;
    for (const QString &line : options) {
        const QString option = line.simplified().section(QLatin1Char(' '), 0, 0);
        QVERIFY2(option.startsWith(QStringLiteral("--")), qPrintable(line));
        // The description starts after the column of names, two spaces at least from it.
        QVERIFY2(line.trimmed().contains(QStringLiteral("  ")), qPrintable(line));
        QVERIFY2(!described.contains(option), qPrintable(option));
        described.append(option);
    }
    // The first line is the usage; every option named in it must also be described below.
    const QString usage = help.out.section(QLatin1Char('\n'), 0, 0);
    static const QRegularExpression optionName(QStringLiteral("--[a-z-]+"));
    for (const QRegularExpressionMatch &match : optionName.globalMatch(usage))
        QVERIFY2(described.contains(match.captured()), qPrintable(match.captured()));
    for (const char *common : {"--dados", "--filial", "--hoje", "--help"})
        QVERIFY2(described.contains(QLatin1String(common)), common);
    // Help given after other options too, and nothing is run.
    QCOMPARE(runCompanion({command, QStringLiteral("--pdf"), QStringLiteral("x.pdf"),
                           QStringLiteral("--help")})
                 .status,
             0);
}

void tst_Cli::missingFolderToldInPortuguese()
{
    QFETCH(QString, backend);
    TEST_DATABASE(tdb, backend);
    QVERIFY(seed());
    Companion companion(tdb.location());
    QTemporaryDir folder;
    // The parent folder is never created, so the file cannot be opened.
    const QString out = folder.filePath(QStringLiteral("nao-existe/revisao.pdf"));
    QCOMPARE(companion.run(QStringList{"revisao", "--cliente", "7", "--pdf", out} +
                           revisionToday),
             1);
    // The reason comes from `qt_error_string(ENOENT)`, so the check follows the system's own
    // wording.
    QVERIFY2(companion.errors().contains(
                 QStringLiteral(": a pasta não existe (%1)").arg(qt_error_string(ENOENT))),
             qPrintable(companion.errors()));
}

void tst_Cli::serviceOrders_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QList<QStringList>>("before"); // commands that succeed first
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("where"); // "pdf", "out" or "err"
    QTest::addColumn<QStringList>("expected");
    // Used both as a preparatory step and, in the "twice" case, as the refused command itself.
    const QStringList conclude = {"concluir-os", "--numero", "1", "--data", "17/03/2026"};
    struct Case
    {
        const char *name;
        QList<QStringList> before;
        QStringList arguments;
        int status;
        const char *where;
        QStringList expected;
    };
    const QList<Case> cases = {
        {"ordens lists the open order",
         {},
         {"ordens", "--situacao", "A"},
         0,
         "out",
         {"Aberta", "Padaria Central", "02/03/2026"}},
        {"ordens by client and period",
         {},
         {"ordens", "--cliente", "7", "--inicio", "01/03/2026", "--fim", "31/03/2026"},
         0,
         "out",
         {"       1  02/03/2026"}},
        {"ordens with a wrong situation", {}, {"ordens", "--situacao", "Z"}, 2, "err", {"A, C, E"}},
        {"ordens with half a period",
         {},
         {"ordens", "--inicio", "01/03/2026"},
         2,
         "err",
         {"--fim"}},
        {"ordem-servico pdf",
         {},
         {"ordem-servico", "--numero", "1", "--pdf", "@out"},
         0,
         "pdf",
         {"ORDEM DE SERVIÇO Nº 1", "Padaria Central", "2 - Recarga", "Troca de válvula",
          "José Lima"}},
        {"concluir-os concludes",
         {conclude},
         {"ordens", "--situacao", "C"},
         0,
         "out",
         {"Concluída", "Padaria Central"}},
        {"concluir-os twice is refused",
         {conclude},
         conclude,
         1,
         "err",
         {"não está aberta (situação: Concluída)"}},
        {"concluir-os of an order not there",
         {},
         {"concluir-os", "--numero", "99"},
         1,
         "err",
         {"Ordem de serviço 99 não cadastrada."}},
        {"concluir-os without a number", {}, {"concluir-os"}, 2, "err", {"--numero"}},
        {"concluir-os with a wrong date",
         {},
         {"concluir-os", "--numero", "1", "--data", "31/02/2026"},
         2,
         "err",
         {"--data"}},
        {"relatorio-manutencao after the conclusion",
         {conclude},
         {"relatorio-manutencao", "--numero", "1", "--pdf", "@out"},
         0,
         "pdf",
         {"RELATÓRIO DE INSPEÇÃO E MANUTENÇÃO DE EXTINTORES", "Extintores Brasil Ltda",
          "Registro INMETRO: 004567/2026", "Padaria Central", "NOVO777", "amarelo", "01/03/2026",
          "17/03/2027", "PQS 4kg/4 KG", "C-77", "José Lima"}},
        {"relatorio-manutencao of an open order",
         {},
         {"relatorio-manutencao", "--numero", "1", "--pdf", "@out"},
         1,
         "err",
         {"não foi concluída"}},
    };
    for (const QString &backend : testing::testBackends()) {
        for (const Case &c : cases) {
            QTest::newRow(qPrintable(backend + QLatin1Char(' ') + QLatin1String(c.name)))
                << backend << c.before << c.arguments << c.status << QString::fromLatin1(c.where)
                << c.expected;
        }
    }
}

void tst_Cli::serviceOrders()
{
    QFETCH(QString, backend);
    QFETCH(QList<QStringList>, before);
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, where);
    QFETCH(QStringList, expected);
    TEST_DATABASE(tdb, backend);
    QVERIFY(seed());
    // Gives order 1, open, with one item of client 7 at level 2.
    QVERIFY(seedServiceOrder());
    Companion companion(tdb.location());
    // The preparatory commands must succeed before the command under test runs.
    for (const QStringList &command : before)
        QCOMPARE(companion.run(command), 0);
    const QString out = companion.output(QStringLiteral("doc.pdf"));
    arguments.replaceInStrings(QStringLiteral("@out"), out);
    QCOMPARE(companion.run(arguments), status);
    // A refused command must not leave the document file behind.
    if (status != 0)
        QVERIFY2(!QFile::exists(out), "a refused document wrote its file");
    // `where` selects the text that is searched: the PDF's text, the standard output, or the
    // standard error.
    const QString text = where == QLatin1String("pdf")   ? testing::pdfText(out)
                         : where == QLatin1String("out") ? QString::fromUtf8(companion.output())
                                                         : companion.errors();
    for (const QString &line : expected)
        QVERIFY2(text.contains(line), qPrintable(line + QStringLiteral(" not in:\n") + text));
}

void tst_Cli::labels_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("content"); // what the file holds: the codes read back, or text
    testing::forEachBackend([](const QString &backend) {
        // Each successful case expects the code of the single seeded extinguisher, read back from
        // the PDF or found in the ZPL.
        testing::backendRow(backend, "a used sheet of 65 from position 3")
            << backend
            << QStringList{"etiquetas", "--cliente", "7", "--modelo", "65", "--posicao", "3",
                           "--pdf", "@out"}
            << 0 << "EXT:7:1:001";
        testing::backendRow(backend, "one building on sheets of 14")
            << backend
            << QStringList{"etiquetas", "--cliente", "7", "--predio", "1", "--modelo", "14",
                           "--pdf", "@out"}
            << 0 << "EXT:7:1:001";
        testing::backendRow(backend, "thermal printer")
            << backend << QStringList{"etiquetas", "--cliente", "7", "--zpl", "@out"} << 0
            << "^FDMA,EXT:7:1:001^FS";
        // An empty sheet handed out would pass for the client's labels.
        testing::backendRow(backend, "a building without extinguishers")
            << backend
            << QStringList{"etiquetas", "--cliente", "7", "--predio", "2", "--pdf", "@out"} << 1
            << "";
    });
}

void tst_Cli::labels()
{
    QFETCH(QString, backend);
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, content);
    TEST_DATABASE(tdb, backend);
    QVERIFY(seed());
    Companion companion(tdb.location());
    const QString out = companion.output(QStringLiteral("etiquetas.out"));
    arguments.replaceInStrings(QStringLiteral("@out"), out);
    QCOMPARE(companion.run(arguments), status);
    // A failed case must name the missing extinguishers and write no file.
    if (status != 0) {
        QVERIFY(companion.errors().contains(QStringLiteral("não tem extintores")));
        QVERIFY(!QFile::exists(out));
        return;
    }
    QVERIFY2(companion.errors().isEmpty(), qPrintable(companion.errors()));
    if (arguments.contains(QStringLiteral("--zpl"))) {
        const QByteArray zpl = testing::fileBytes(out);
        // Exactly one ZPL label start, one label for the one extinguisher.
        QCOMPARE(zpl.count("^XA"), 1);
        QVERIFY2(zpl.contains(content.toUtf8()), zpl.constData());
        return;
    }
    // The PDF read back by a real decoder, as the scanner will read the label.
    QProcess render;
    // Renders at 300 dpi to PNG; the first page is written as "page-1.png" in the companion's
    // home.
    render.start(QStringLiteral("pdftoppm"),
                 {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-png"), out,
                  companion.output(QStringLiteral("page"))});
    QVERIFY(render.waitForFinished(60000) && render.exitCode() == 0);
    QProcess zbar;
    // `--raw` and `-q` make zbarimg print only the decoded data.
    zbar.start(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"),
                                           companion.output(QStringLiteral("page-1.png"))});
    QVERIFY(zbar.waitForFinished(60000));
    // The page must decode to exactly this one code.
    QCOMPARE(QString::fromUtf8(zbar.readAllStandardOutput()).trimmed(), content);
}

void tst_Cli::labelsOntoTheDatabase()
{
    TEST_DATABASE(tdb, QStringLiteral("sqlite"));
    QVERIFY(seed());
    const QDir data(tdb.dataDirectory());
    const QString path = data.filePath(QStringLiteral("norvak.sqlite3"));
    // The test's connections are closed before the database file's before-image is taken.
    store::Databases::closeAll();
    const QByteArray before = testing::fileBytes(path);
    Companion companion(tdb.location());
    // The ZPL file is no PDF, yet it would replace the data all the same.
    QCOMPARE(companion.run(QStringList{"etiquetas", "--dados", data.path(), "--cliente", "7",
                                       "--zpl", path}),
             2);
    QVERIFY2(companion.errors().contains(QStringLiteral("é do banco de dados")),
             qPrintable(companion.errors()));
    // The ZPL target must be refused with exit 2 and the database file's bytes left unchanged.
    QCOMPARE(testing::fileBytes(path), before);
}

QTEST_GUILESS_MAIN(tst_Cli)
#include "tst_cli.moc"
