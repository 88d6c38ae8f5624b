// Clients of a spreadsheet into the register, each line through the registry's checks.
#include "common/queryrows.h"
#include "common/sampletables.h"
#include "common/testdatabase.h"
#include "importing/clientcsvimport.h"
#include "shell/logsistema.h"
#include "shell/session.h"
#include "store/query.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using importing::ClientCsvLine;
using testing::addRow;

namespace {

const QByteArray kCnpj = "11222333000181";
const QByteArray kAlphanumericCnpj = "12ABC34501DE35";

// Company 1 with clients 1-999 (last 57) and suppliers 2000-2999, one client holding a CNPJ.
bool seed()
{
    shell::Session &s = shell::session();
    s = shell::Session{};
    s.FilialAtual = 1;
    s.FilialAtualTexto = QStringLiteral("1");
    s.UsuarioAtual = QStringLiteral("ANA");
    return addRow(QStringLiteral("Filial.DB"), {{"Filial", 1}, {"Nome", "EXTINTORES MODELO"}}) &&
           addRow(QStringLiteral("Limitcod.DB"), {{"Filial", 1},
                                                  {"Cod_IniCli", 1},
                                                  {"Cod_FimCli", 999},
                                                  {"UltCod_Cli", 57},
                                                  {"Cod_IniFor", 2000},
                                                  {"Cod_FimFor", 2999},
                                                  {"UltCod_For", 2000}}) &&
           addRow(QStringLiteral("CLIFOR.DB"), {{"Filial", 1},
                                                {"Cod_Clifor", 10},
                                                {"Tipo", 1},
                                                {"NOME", "ALFA EXTINTORES"},
                                                {"CGC", QString::fromLatin1(kCnpj)}});
}

QString writeFile(const QTemporaryDir &dir, const QByteArray &bytes)
{
    const QString path = dir.filePath(QStringLiteral("clientes.csv"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(bytes);
    return path;
}

// "line:saved:first message" for each line.
QStringList outcome(const QList<ClientCsvLine> &lines)
{
    QStringList result;
    for (const ClientCsvLine &line : lines)
        result.append(QStringLiteral("%1:%2:%3")
                          .arg(line.line)
                          .arg(line.saved ? "ok" : "no")
                          .arg(line.messages.value(0)));
    return result;
}

QStringList auditTexts()
{
    store::Query q;
    q.setSql(QStringLiteral("SELECT Acao, Log FROM \"%1\" ORDER BY AutoInc")
                 .arg(shell::tabelaLogSistema(QDate::currentDate())));
    QStringList rows;
    if (!q.open())
        return rows;
    for (q.first(); !q.eof(); q.next())
        rows.append(q.field(0).asString() + QLatin1Char('|') + q.field(1).asString());
    return rows;
}

} // namespace

class TestClientCsvImport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void splitting_data();
    void splitting();
    void lines_data();
    void lines();
    void typedDocuments_data() { testing::addBackendRows(); }
    void typedDocuments();
    void refusedFile_data();
    void refusedFile();
};

void TestClientCsvImport::splitting_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("separator");
    QTest::addColumn<QStringList>("cells");
    QTest::newRow("semicolons") << "1;ALFA;RS" << ";" << QStringList{"1", "ALFA", "RS"};
    QTest::newRow("quoted separator and quote")
        << "2,\"PAU D'ARCO, \"\"O VELHO\"\"\",SP" << ","
        << QStringList{"2", "PAU D'ARCO, \"O VELHO\"", "SP"};
    QTest::newRow("empty cells") << ";;" << ";" << QStringList{"", "", ""};
}

void TestClientCsvImport::splitting()
{
    QFETCH(QString, line);
    QFETCH(QString, separator);
    QFETCH(QStringList, cells);
    QCOMPARE(importing::splitCsvLine(line, separator.at(0)), cells);
}

void TestClientCsvImport::lines_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<bool>("simulate");
    QTest::addColumn<QByteArray>("file");
    testing::forEachBackend([](const QString &backend) {
        const QByteArray mixed =
            "Cod_Clifor;NOME;ESTADO;Cod_Pais;CGC;CIDADE\r\n"
            ";JOÃO D'ÁVILA;RS;1058;;PORTO ALEGRE\r\n"         // proposed code 58
            "70;BETA;RS;1058;11222333000182;X\r\n"            // wrong check digit
            "71;GAMA;RS;1058;" + kCnpj + ";X\r\n"             // document of client 10
            "1500;DELTA;RS;1058;;X\r\n"                       // outside every range
            "72;   ;RS;1058;;X\r\n"                           // name of blanks
            "73;ÉPSILON;SP;1058;" + kAlphanumericCnpj + ";SÃO PAULO\r\n"
            "74;ZETA;SP;1058;12abc34501de35;X\r\n";           // the same document again
        testing::backendRow(backend, "utf-8 with semicolons") << backend << false << mixed;
        testing::backendRow(backend, "simulated") << backend << true << mixed;
        QByteArray latin = mixed;
        latin.replace("JOÃO D'ÁVILA", "JO\xc3O D'\xc1VILA").replace("ÉPSILON", "\xc9PSILON")
            .replace("SÃO PAULO", "S\xc3O PAULO");
        latin.replace(';', ',');
        testing::backendRow(backend, "windows-1252 with commas") << backend << false << latin;
    });
}

void TestClientCsvImport::lines()
{
    QFETCH(QString, backend);
    QFETCH(bool, simulate);
    QFETCH(QByteArray, file);
    TEST_DATABASE(db, backend);
    QVERIFY(seed());
    QTemporaryDir dir;
    QList<ClientCsvLine> lines;
    QVERIFY(importing::importClientCsv(writeFile(dir, file), simulate, lines).ok());
    const QStringList expected = {
        QStringLiteral("2:ok:"),
        QStringLiteral("3:no:C.G.C. Invalido"),
        QStringLiteral("4:no:CNPJ ja cadastrado no cliente: 10"),
        QStringLiteral("5:no:Codigo Fora Dos Intervalos Autorizado"),
        QStringLiteral("6:no:") + lines.value(4).messages.value(0),
        QStringLiteral("7:ok:"),
        QStringLiteral("8:no:CNPJ ja cadastrado no cliente: 73"),
    };
    QCOMPARE(outcome(lines), expected);
    QVERIFY(lines[4].messages.value(0).contains(QStringLiteral("Nome"), Qt::CaseInsensitive));
    QCOMPARE(lines[0].code, 58);
    const QString partners =
        QStringLiteral("SELECT Cod_Clifor, NOME, CIDADE, CGC, Tipo, Sistema, Ativo FROM CLIFOR "
                       "WHERE Filial = 1 ORDER BY Cod_Clifor");
    if (simulate) {
        QCOMPARE(testing::queryRows(partners).size(), 1);
        QVERIFY(auditTexts().isEmpty());
        QCOMPARE(testing::queryRows(QStringLiteral("SELECT UltCod_Cli FROM Limitcod")),
                 QStringList{"57"});
        return;
    }
    QCOMPARE(testing::queryRows(partners),
             (QStringList{QStringLiteral("10|ALFA EXTINTORES||") + kCnpj + "|1||",
                          QStringLiteral("58|JOÃO D'ÁVILA|PORTO ALEGRE||1|0|True"),
                          QStringLiteral("73|ÉPSILON|SÃO PAULO|") + kAlphanumericCnpj +
                              "|1|0|True"}));
    QCOMPARE(testing::queryRows(QStringLiteral("SELECT UltCod_Cli FROM Limitcod")),
             QStringList{"73"});
    const QStringList audit = auditTexts();
    QCOMPARE(audit.size(), 2);
    QVERIFY(audit[0].startsWith(QStringLiteral("I|")) && audit[0].contains(QStringLiteral("58")));
    QVERIFY(audit[1].contains(kAlphanumericCnpj));
}

// Documents and CEPs written with their punctuation come in bare and whole, checked as such.
void TestClientCsvImport::typedDocuments()
{
    QFETCH(QString, backend);
    TEST_DATABASE(db, backend);
    QVERIFY(seed());
    QTemporaryDir dir;
    QList<ClientCsvLine> lines;
    const QByteArray file = "Cod_Clifor;NOME;ESTADO;Cod_Pais;CGC;COD_CEPEND\n"
                            "80;ETA;RS;1058;529.982.247-25;90020-004\n"
                            "81;TETA;RS;1058;12.abc.345/01de-35;90.020-004\n"
                            "82;IOTA;RS;1058;11.222.333/0001-81;\n"  // client 10's document
                            "83;CAPA;RS;1058;11.222.333/0001-82;\n"; // wrong check digit
    QVERIFY(importing::importClientCsv(writeFile(dir, file), false, lines).ok());
    QCOMPARE(outcome(lines),
             (QStringList{"2:ok:", "3:ok:", "4:no:CNPJ ja cadastrado no cliente: 10",
                          "5:no:C.G.C. Invalido"}));
    QCOMPARE(testing::queryRows(QStringLiteral("SELECT Cod_Clifor, CGC, COD_CEPEND FROM CLIFOR "
                                               "WHERE Cod_Clifor >= 80 ORDER BY Cod_Clifor")),
             (QStringList{"80|52998224725|90020004", "81|12ABC34501DE35|90020004"}));
}

void TestClientCsvImport::refusedFile_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("message");
    testing::forEachBackend([](const QString &backend) {
        testing::backendRow(backend, "unknown column")
            << backend << QByteArray("NOME;SOBRENOME\nA;B\n") << QStringLiteral("SOBRENOME");
        testing::backendRow(backend, "another company's column")
            << backend << QByteArray("Filial;NOME\n2;A\n") << QStringLiteral("Filial");
        testing::backendRow(backend, "empty file") << backend << QByteArray() << QStringLiteral("vazio");
    });
}

void TestClientCsvImport::refusedFile()
{
    QFETCH(QString, backend);
    QFETCH(QByteArray, file);
    QFETCH(QString, message);
    TEST_DATABASE(db, backend);
    QVERIFY(seed());
    QTemporaryDir dir;
    QList<ClientCsvLine> lines;
    const store::Result r = importing::importClientCsv(writeFile(dir, file), false, lines);
    QVERIFY(!r.ok());
    QVERIFY2(r.message().contains(message), qPrintable(r.message()));
    QCOMPARE(testing::queryRows(QStringLiteral("SELECT COUNT(*) FROM CLIFOR")), QStringList{"1"});
}

QTEST_GUILESS_MAIN(TestClientCsvImport)
#include "tst_clientcsvimport.moc"
