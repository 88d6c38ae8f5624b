// Clients of a spreadsheet into the register, each line through the registry's checks.
#include "common/queryrows.h"
#include "common/sampletables.h"
#include "common/testdatabase.h"
#include "importing/clientcsvimport.h"
#include "shell/logsistema.h"
#include "shell/session.h"
#include "store/database.h"
#include "store/query.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using importing::ClientCsvLine;
using testing::addRow;

namespace {

// The CNPJ held by client 10 in the seed. The same document in a file is refused with client 10's
// code.
const QByteArray kCnpj = "11222333000181";
// An alphanumeric CNPJ the import accepts. It is stored in upper case, and its lower-case spelling
// counts as the same document.
const QByteArray kAlphanumericCnpj = "12ABC34501DE35";

// Company 1 with clients 1-999 (last 57) and suppliers 2000-2999, one client holding a CNPJ.
bool seed()
{
    // The session is reset to its defaults and then set to company 1 and user ANA. Each test
    // therefore starts from the same session, whatever earlier tests left in it.
    shell::Session &s = shell::session();
    s = shell::Session{};
    s.FilialAtual = 1;
    s.FilialAtualTexto = QStringLiteral("1");
    s.UsuarioAtual = QStringLiteral("ANA");
    // Clients run from 1 to 999 with 57 as the last code used, so a line without a code is
    // proposed 58. Suppliers run from 2000 to 2999. Client 10 is type 1 and holds `kCnpj`.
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

// Writes the bytes to clientes.csv in `dir`. If the file cannot be opened it returns an empty
// path, which the callers pass on unchecked.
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

// Returns "Acao|Log" for each entry in the audit table named after today's month, in AutoInc
// order. When the query cannot open, for example because no entry has created that table yet, it
// returns an empty list.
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
    void hostileContents_data();
    void hostileContents();
    void notAFile_data();
    void notAFile();
    void importedTwice_data() { testing::addBackendRows(); }
    void importedTwice();
    void auditWithThePartner_data() { testing::addBackendRows(); }
    void auditWithThePartner();
};

void TestClientCsvImport::splitting_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("separator");
    QTest::addColumn<QStringList>("cells");
    // Quoted cells may hold the separator, and a doubled quote stands for one quote. ";;" gives
    // three empty cells, and a quoted line break stays inside its cell.
    QTest::newRow("semicolons") << "1;ALFA;RS" << ";" << QStringList{"1", "ALFA", "RS"};
    QTest::newRow("quoted separator and quote")
        << "2,\"PAU D'ARCO, \"\"O VELHO\"\"\",SP" << ","
        << QStringList{"2", "PAU D'ARCO, \"O VELHO\"", "SP"};
    QTest::newRow("empty cells") << ";;" << ";" << QStringList{"", "", ""};
    QTest::newRow("quoted line break kept") << "1;\"A\nB\";C"
                                            << ";" << QStringList{"1", "A\nB", "C"};
}

void TestClientCsvImport::splitting()
{
    QFETCH(QString, line);
    QFETCH(QString, separator);
    QFETCH(QStringList, cells);
    // Only the first character of `separator` is used.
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
        // The same contents in Windows-1252 with commas. The expectations are unchanged, so
        // encoding and separator must be worked out from the file itself.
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
    // The line without a code was given 58, the next code after UltCod_Cli 57.
    QCOMPARE(lines[0].code, 58);
    const QString partners =
        QStringLiteral("SELECT Cod_Clifor, NOME, CIDADE, CGC, Tipo, Sistema, Ativo FROM CLIFOR "
                       "WHERE Filial = 1 ORDER BY Cod_Clifor");
    // A simulated run reports the same outcomes but writes nothing: only client 10 stays, no audit
    // entry appears, and the counter stays at 57.
    if (simulate) {
        QCOMPARE(testing::queryRows(partners).size(), 1);
        QVERIFY(auditTexts().isEmpty());
        QCOMPARE(testing::queryRows(QStringLiteral("SELECT UltCod_Cli FROM Limitcod")),
                 QStringList{"57"});
        return;
    }
    // Imported clients are stored with Tipo 1, Sistema 0 and Ativo True. Client 10 was seeded
    // without Sistema or Ativo, so those columns are empty.
    QCOMPARE(testing::queryRows(partners),
             (QStringList{QStringLiteral("10|ALFA EXTINTORES||") + kCnpj + "|1||",
                          QStringLiteral("58|JOÃO D'ÁVILA|PORTO ALEGRE||1|0|True"),
                          QStringLiteral("73|ÉPSILON|SÃO PAULO|") + kAlphanumericCnpj +
                              "|1|0|True"}));
    // After saving 58 and then the explicit code 73, the counter reads 73.
    QCOMPARE(testing::queryRows(QStringLiteral("SELECT UltCod_Cli FROM Limitcod")),
             QStringList{"73"});
    const QStringList audit = auditTexts();
    // One audit entry per saved client. The first is an insert ("I|") naming 58, and the second
    // carries the alphanumeric document.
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
    // Punctuation is stripped and letters are upper-cased before checking and storing.
    // "12.abc.345/01de-35" becomes 12ABC34501DE35, "90.020-004" becomes 90020004, and an 11-digit
    // CPF is accepted as well.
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
    // These cases refuse the whole file. `message` is a fragment that the returned error must
    // contain.
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("message");
    testing::forEachBackend([](const QString &backend) {
        testing::backendRow(backend, "unknown column")
            << backend << QByteArray("NOME;SOBRENOME\nA;B\n") << QStringLiteral("SOBRENOME");
        testing::backendRow(backend, "another company's column")
            << backend << QByteArray("Filial;NOME\n2;A\n") << QStringLiteral("Filial");
        testing::backendRow(backend, "empty file") << backend << QByteArray() << QStringLiteral("vazio");
        // Column names match regardless of case, so "nome" repeats NOME.
        testing::backendRow(backend, "a column named twice")
            << backend << QByteArray("NOME;ESTADO;nome\nA;RS;B\n")
            << QStringLiteral("NOME aparece mais de uma vez");
        testing::backendRow(backend, "a zero byte in the header")
            << backend << QByteArray("NOME;EST\0ADO\nA;RS\n", 19) << QStringLiteral("nulo");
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
    // A refused file writes nothing: CLIFOR still holds only client 10.
    QCOMPARE(testing::queryRows(QStringLiteral("SELECT COUNT(*) FROM CLIFOR")), QStringList{"1"});
}

// Each line's fate ("line:ok", or "line:no:" and a part of its first message) and the names
// the register holds afterwards besides client 10.
void TestClientCsvImport::hostileContents_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QByteArray>("lines"); // after the header
    QTest::addColumn<QStringList>("fates");
    QTest::addColumn<QStringList>("names");
    testing::forEachBackend([](const QString &backend) {
        // A single invalid byte in an otherwise UTF-8 file refuses only its own line. A file that
        // is Windows-1252 throughout is read as such.
        testing::backendRow(backend, "utf-8 but for one byte")
            << backend
            << QByteArray("JOÃO;RS;1058;PORTO ALEGRE;;\nMARIA\xff;RS;1058;X;;\n"
                          "CONCEIÇÃO;RS;1058;X;;\n")
            << QStringList{"2:ok", "3:no:linha 3 tem um caractere que não é UTF-8", "4:ok"}
            << QStringList{"JOÃO", "CONCEIÇÃO"};
        testing::backendRow(backend, "windows-1252 throughout")
            << backend << QByteArray("JO\xc3O;RS;1058;X;;\nCONCEI\xc7\xc3O;RS;1058;X;;\n")
            << QStringList{"2:ok", "3:ok"} << QStringList{"JOÃO", "CONCEIÇÃO"};
        testing::backendRow(backend, "a zero byte")
            << backend << QByteArray("ANA\0BEATRIZ;RS;1058;X;;\nBIA;RS;1058;X;;\n", 40)
            << QStringList{"2:no:nulo", "3:ok"} << QStringList{"BIA"};
        // LIMITCRED refuses NaN and infinities but takes "1.500,25", written with '.' for
        // thousands and ',' for decimals.
        testing::backendRow(backend, "amounts that are no numbers")
            << backend
            << QByteArray("A;RS;1058;X;NaN;\nB;RS;1058;X;inf;\nC;RS;1058;X;-Infinity;\n"
                          "D;RS;1058;X;1.500,25;\n")
            << QStringList{"2:no:LIMITCRED", "3:no:LIMITCRED", "4:no:LIMITCRED", "5:ok"}
            << QStringList{"D"};
        testing::backendRow(backend, "a quoted line break")
            << backend
            << QByteArray("CARLA;RS;1058;X;;\"primeira linha\r\nsegunda; linha\"\r\n"
                          "DANI;RS;1058;X;;\r\n")
            << QStringList{"2:ok", "4:ok"} << QStringList{"CARLA", "DANI"};
        testing::backendRow(backend, "a quote never closed")
            << backend << QByteArray("EDU;RS;1058;X;;\nFABI;RS;1058;X;;\"sem fim\n")
            << QStringList{"2:ok", "3:no:aspas"} << QStringList{"EDU"};
        // Both lines have seven cells for six columns. Only GIL's extra cell holds text, so an
        // empty extra cell, as in HUGO's line, is tolerated.
        testing::backendRow(backend, "cells beyond the header")
            << backend << QByteArray("GIL;RS;1058;X;;;SOBRA\nHUGO;RS;1058;X;;;\n")
            << QStringList{"2:no:não tem coluna", "3:ok"} << QStringList{"HUGO"};
    });
}

void TestClientCsvImport::hostileContents()
{
    QFETCH(QString, backend);
    QFETCH(QByteArray, lines);
    QFETCH(QStringList, fates);
    QFETCH(QStringList, names);
    TEST_DATABASE(db, backend);
    QVERIFY(seed());
    QTemporaryDir dir;
    QList<ClientCsvLine> read;
    const QString path =
        writeFile(dir, QByteArray("NOME;ESTADO;Cod_Pais;CIDADE;LIMITCRED;OBSERVACAO\n") + lines);
    const store::Result r = importing::importClientCsv(path, false, read);
    QVERIFY2(r.ok(), qPrintable(r.message()));
    QStringList got;
    for (const ClientCsvLine &line : read) {
        got.append(QStringLiteral("%1:%2").arg(line.line).arg(line.saved ? "ok" : "no"));
        if (!line.saved)
            got.last() += QLatin1Char(':') + line.messages.join(QLatin1Char('/'));
    }
    // Each line is compared with its fate. "2:ok" must match exactly. For "3:no:aspas",
    // `section(':', 0, 1)` gives "3:no" and `section(':', 2)` gives "aspas", and the result must
    // start with "3:no:" and contain that fragment.
    QCOMPARE(got.size(), fates.size());
    for (int i = 0; i < fates.size(); ++i) {
        const QString fate = fates[i].section(QLatin1Char(':'), 0, 1);
        const QString message = fates[i].section(QLatin1Char(':'), 2);
        QVERIFY2(got[i] == fate || (got[i].startsWith(fate + QLatin1Char(':')) &&
                                    !message.isEmpty() && got[i].contains(message)),
                 qPrintable(got[i] + QStringLiteral(" <> ") + fates[i]));
    }
    QCOMPARE(testing::queryRows(QStringLiteral("SELECT NOME FROM CLIFOR WHERE Filial = 1 AND "
                                               "Cod_Clifor <> 10 ORDER BY Cod_Clifor")),
             names);
    // The CRLF inside CARLA's quoted cell is stored as a single '\n'.
    if (names.contains(QStringLiteral("CARLA")))
        QCOMPARE(testing::queryRows(
                     QStringLiteral("SELECT OBSERVACAO FROM CLIFOR WHERE NOME = 'CARLA'")),
                 QStringList{QStringLiteral("primeira linha\nsegunda; linha")});
    if (names.contains(QStringLiteral("D")))
        QCOMPARE(
            testing::queryRows(QStringLiteral("SELECT LIMITCRED FROM CLIFOR WHERE NOME = 'D'")),
            QStringList{QStringLiteral("1.500,25")}); // as the register shows it
}

// Only a file is read: a device, a pipe or a folder never reaches the reader.
void TestClientCsvImport::notAFile_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("source"); // FIFO and FOLDER are made by the test
    testing::forEachBackend([](const QString &backend) {
        // /dev/zero never ends and /dev/full reads as endless zeros, so reading either would not
        // stop by itself.
        testing::backendRow(backend, "endless device") << backend << QStringLiteral("/dev/zero");
        testing::backendRow(backend, "full device") << backend << QStringLiteral("/dev/full");
        testing::backendRow(backend, "named pipe") << backend << QStringLiteral("FIFO");
        testing::backendRow(backend, "folder") << backend << QStringLiteral("FOLDER");
    });
}

void TestClientCsvImport::notAFile()
{
    QFETCH(QString, backend);
    QFETCH(QString, source);
    TEST_DATABASE(db, backend);
    QVERIFY(seed());
    QTemporaryDir dir;
    // A FIFO is created with mkfifo. Opening it for reading would block until a writer appears, so
    // it has to be refused before it is opened.
    if (source == QLatin1String("FIFO")) {
        source = dir.filePath(QStringLiteral("clientes.csv"));
        QCOMPARE(QProcess::execute(QStringLiteral("mkfifo"), {source}), 0);
    } else if (source == QLatin1String("FOLDER")) {
        source = dir.path();
    } else if (!QFileInfo::exists(source)) {
        // Devices that do not exist on this system skip their row rather than fail.
        QSKIP("no such device here");
    }
    QList<ClientCsvLine> lines;
    const store::Result r = importing::importClientCsv(source, false, lines);
    QVERIFY(!r.ok());
    QVERIFY2(r.message().contains(QStringLiteral("não é um arquivo comum")),
             qPrintable(r.message()));
    // A refused source leaves no line results and no new client.
    QVERIFY(lines.isEmpty());
    QCOMPARE(testing::queryRows(QStringLiteral("SELECT COUNT(*) FROM CLIFOR")), QStringList{"1"});
}

// The same file again (or after a run that was killed) adds nothing: each line is found as
// brought in before, by its document and name, or by name, city and state without one.
void TestClientCsvImport::importedTwice()
{
    QFETCH(QString, backend);
    TEST_DATABASE(db, backend);
    QVERIFY(seed());
    QTemporaryDir dir;
    // The fourth data line repeats the first. The fifth has the same name and city but another
    // state, so it is a new client.
    const QString path = writeFile(dir, "Cod_Clifor;NOME;ESTADO;Cod_Pais;CGC;CIDADE\n"
                                        ";SEM DOCUMENTO;RS;1058;;PORTO ALEGRE\n"
                                        ";COM CPF;RS;1058;12345678909;CANOAS\n"
                                        "80;COM CODIGO;RS;1058;;X\n"
                                        ";SEM DOCUMENTO;RS;1058;;PORTO ALEGRE\n"   // repeated
                                        ";SEM DOCUMENTO;SC;1058;;PORTO ALEGRE\n"); // elsewhere
    QList<ClientCsvLine> first;
    QVERIFY(importing::importClientCsv(path, false, first).ok());
    QCOMPARE(first.size(), 5);
    for (int i : {0, 1, 2, 4})
        QVERIFY2(first[i].saved, qPrintable(first[i].messages.join('/')));
    // Inside a single run the repeat is recognised as already there and given the first line's
    // code, not a new one.
    QVERIFY(!first[3].saved && first[3].alreadyThere);
    QCOMPARE(first[3].code, first[0].code);
    const QString partners = QStringLiteral("SELECT Cod_Clifor, NOME, ESTADO, CGC FROM CLIFOR "
                                            "ORDER BY Cod_Clifor");
    const QStringList stored = testing::queryRows(partners);
    const QStringList audit = auditTexts();
    const QStringList counter =
        testing::queryRows(QStringLiteral("SELECT UltCod_Cli FROM Limitcod"));
    // Client 10 plus four new clients, each with one audit entry.
    QCOMPARE(stored.size(), 5);
    QCOMPARE(audit.size(), 4);

    QList<ClientCsvLine> second;
    QVERIFY(importing::importClientCsv(path, false, second).ok());
    QCOMPARE(second.size(), 5);
    for (int i = 0; i < second.size(); ++i) {
        QVERIFY2(!second[i].saved && second[i].alreadyThere,
                 qPrintable(second[i].messages.join('/')));
        QCOMPARE(second[i].code, first[i == 3 ? 0 : i].code);
        QVERIFY(second[i].messages.value(0).contains(QStringLiteral("Já cadastrado")));
    }
    QCOMPARE(testing::queryRows(partners), stored);
    QCOMPARE(auditTexts(), audit);
    // The second run changes neither the register, the audit nor the counter.
    QCOMPARE(testing::queryRows(QStringLiteral("SELECT UltCod_Cli FROM Limitcod")), counter);
}

// The audit entry is written with the partner: when it cannot be, the partner is not kept
// either, nor is its code taken.
void TestClientCsvImport::auditWithThePartner()
{
    QFETCH(QString, backend);
    TEST_DATABASE(db, backend);
    QVERIFY(seed());
    // The month's audit table exists with none of its columns: every entry fails.
    store::Database *database = nullptr;
    QVERIFY(store::Databases::open(store::Databases::aliasName(), &database).ok());
    // The month's audit table is created with native SQL before the import can create it. Its name
    // is lower-cased and stripped of ".db", and its only column matches none the audit writes.
    QVERIFY(database
                ->executeNative(QStringLiteral("CREATE TABLE %1 (Estranha INTEGER)")
                                    .arg(QString(shell::tabelaLogSistema(QDate::currentDate()))
                                             .toLower()
                                             .remove(QStringLiteral(".db"))),
                                {})
                .ok());
    QTemporaryDir dir;
    QList<ClientCsvLine> lines;
    // The import as a whole reports success while its single line is refused.
    QVERIFY(importing::importClientCsv(writeFile(dir, "NOME;ESTADO;Cod_Pais\nNOVO;RS;1058\n"),
                                       false, lines)
                .ok());
    QCOMPARE(lines.size(), 1);
    QVERIFY(!lines[0].saved);
    QVERIFY(!lines[0].messages.isEmpty());
    QCOMPARE(testing::queryRows(QStringLiteral("SELECT COUNT(*) FROM CLIFOR")), QStringList{"1"});
    // The counter stays at 57, so the refused line did not use up code 58.
    QCOMPARE(testing::queryRows(QStringLiteral("SELECT UltCod_Cli FROM Limitcod")),
             QStringList{"57"});
}

// No widgets are involved, so a core application without a GUI is enough.
QTEST_GUILESS_MAIN(TestClientCsvImport)
#include "tst_clientcsvimport.moc"
