#include "common/clientfixture.h"
#include "common/queryrows.h"
#include "common/sampletables.h"
#include "common/testfiles.h"
#include "common/testdatabase.h"
#include "shell/logsistema.h"
#include "store/database.h"
#include "store/query.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using testing::addRow;

namespace {

// The command-line companion runs in its own process, reading the same configuration file as
// the application: its maker folder is <home>/norvak under XDG_DATA_HOME.
class Companion
{
public:
    explicit Companion(const store::ConnectionSpec &location)
    {
        QDir().mkpath(m_home.filePath(QStringLiteral("norvak")));
        QSettings ini(m_home.filePath(QStringLiteral("norvak/ConfigNorvak.ini")),
                      QSettings::IniFormat);
        ini.beginGroup(QStringLiteral("NORVAK"));
        const bool postgres = location.kind == store::ConnectionSpec::Kind::Postgres;
        ini.setValue(QStringLiteral("Driver"), postgres ? "postgres" : "sqlite");
        ini.setValue(QStringLiteral("Directory"), location.directory);
        ini.setValue(QStringLiteral("Host"), location.host);
        ini.setValue(QStringLiteral("Port"), location.port);
        ini.setValue(QStringLiteral("Database"), location.databaseName);
        ini.setValue(QStringLiteral("User"), location.user);
        ini.setValue(QStringLiteral("Password"), location.password);
        ini.setValue(QStringLiteral("Schema"), location.schema);
    }

    QString output(const QString &name) const { return m_home.filePath(name); }

    int run(const QStringList &arguments)
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_DATA_HOME"), m_home.path());
        // Qt warns on the standard error without a runtime folder; a private one keeps it quiet.
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_home.path());
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(EXTINTOR_CLI_PATH), arguments);
        if (!process.waitForFinished(60000))
            return -1;
        m_errors = QString::fromUtf8(process.readAllStandardError());
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }
    const QString &errors() const { return m_errors; }

private:
    QTemporaryDir m_home;
    QString m_errors;
};

// One company with two clients and their extinguishers; client 9 is of company 2.
bool seed()
{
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
};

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
}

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
    store::ConnectionSpec elsewhere;
    elsewhere.directory = QStringLiteral("/nonexistent");
    Companion companion(elsewhere);
    const QString out = companion.output(QStringLiteral("000007.TXT"));
    QCOMPARE(companion.run({"revisao", "--dados", tdb.dataDirectory(), "--filial", "1", "--cliente",
                            "7", "--txt", out}),
             0);
    QFile file(out);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll().startsWith("ORDEM;MARCA;TIPO/CAPAC.;MOD.;CARGA;RETESTE;INMETRO;"));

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
    const QList<QByteArray> lines = file.readAll().split('\n');
    // One page of 66 lines ended by CR LF, in normal pitch with a sixth-of-an-inch spacing.
    QCOMPARE(lines.size(), 66 + 1);
    QVERIFY(lines.first().startsWith("\x12\x1b"
                                     "2EXTINTOR:Extintores Brasil Ltda"));
    QVERIFY(lines.first().contains("DATA.:08/12/2026"));
    QVERIFY(lines.at(7).startsWith("Mes/Ano: 01/2026"));
    QVERIFY(lines.at(8).startsWith("     PO QUIMICO SECO 4                4 KG                4"));
}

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
    store::Query model(QStringLiteral("NORVAK"));
    model.addSql(QStringLiteral("UPDATE Filial SET FatModNf = %1").arg(fatModNf));
    QVERIFY(model.execSql().ok());
    Companion companion(tdb.location());
    const QString out = companion.output(QStringLiteral("listagem.txt"));
    QCOMPARE(companion.run(arguments + QStringList{"--txt", out, "--hoje", "02/03/2026"}), 0);
    QVERIFY2(companion.errors().isEmpty(), qPrintable(companion.errors()));
    QByteArray bytes = testing::fileBytes(out);
    static const QRegularExpression time(QStringLiteral("HORA\\.:  \\d\\d:\\d\\d:\\d\\d"));
    bytes = QString::fromLatin1(bytes).replace(time, QStringLiteral("HORA.:  09:30:05")).toLatin1();
    const QByteArray want = testing::fileBytes(QStringLiteral(EXPECTED_DIR "/") + expected);
    QVERIFY(!want.isEmpty());
    QCOMPARE(bytes, want);
    // The register is audited as from its screen, without a user; the listing by city is not.
    const QString log = shell::tabelaLogSistema(QDate::currentDate());
    const QStringList entries =
        arguments.first() == QStringLiteral("cadastro-clientes")
            ? QStringList{"1|FoRelCadCliFor|R|Nenhum||Relatorio do Cadastro - Completo"}
            : QStringList{};
    QCOMPARE(tdb.database()->tableExists(log), !entries.isEmpty());
    if (!entries.isEmpty()) {
        QCOMPARE(testing::queryRows(QStringLiteral("SELECT Filial, Janela, Acao, Usuario, Tabela, "
                                                   "Log FROM \"%1\"")
                                        .arg(log)),
                 entries);
    }
}

QTEST_GUILESS_MAIN(tst_Cli)
#include "tst_cli.moc"
