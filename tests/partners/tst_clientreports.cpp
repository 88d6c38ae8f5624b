/*
 * Checks the client register and the clients-by-city report, both printed as plain text to a file.
 * Two tests need no database: they pin the order of ListedText and the bounds of TextRange. The
 * others seed the listed-client fixture on each backend, point the shared printer settings at a
 * temporary file with printToFile, and print. They then compare either the whole file with an
 * expected file, or the client codes read back from it with printedCodes. init resets the
 * session's company before each test, and cityBytes sets it again with its row's FatModNf.
 */
#include "common/clientfixture.h"
#include "common/noprompts.h"
#include "common/testdatabase.h"
#include "common/testfiles.h"
#include "partners/reports/clientlisting.h"
#include "partners/reports/clientregisterreport.h"
#include "partners/reports/clientsbycityreport.h"
#include "printing/impres.h"
#include "shell/session.h"
#include "store/prompt.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using partners::ClientRegisterRequest;
using partners::ClientsByCityRequest;
using partners::RegisterOrder;

// Registered so the request structs can be columns of the data tables.
Q_DECLARE_METATYPE(ClientRegisterRequest)
Q_DECLARE_METATYPE(ClientsByCityRequest)

namespace {

// Text printing to a file, as the destination dialog leaves it for a printer port when the
// user only presses OK: compressed pitch.
void printToFile(const QString &path, int lines)
{
    // impres() is shared, so each call sets every field the tests rely on. The fixed clock makes
    // any date and time the report prints the same on every run, as the byte comparisons need.
    printing::L_Impres &imp = printing::impres();
    imp.ImpModo = QLatin1Char('T');
    imp.ImpCodCompressao = printing::codigoCompactado();
    imp.ImpDestino = QLatin1Char('I');
    imp.ImpSaida = path;
    imp.ImpLinhasEscolhidas = lines;
    imp.setClock([] { return QDateTime(QDate(2026, 3, 2), QTime(9, 30, 5)); });
}

// Sets the session values the reports read: company 1, its name and system. fatModNf is 0 unless a
// row asks otherwise, as cityBytes does with 132.
void enterCompany(int fatModNf = 0)
{
    shell::Session &s = shell::session();
    s.FilialAtual = 1;
    s.FilialAtualTexto = QStringLiteral("1");
    s.SistemaAtual = shell::sistemaExtintor();
    s.NomeEmpresa = QStringLiteral("EXTINTORES TESTE");
    s.FatModNf = fatModNf;
}

// The client codes a report printed, in order: six digits at the given column.
QList<int> printedCodes(const QString &path, int column)
{
    // Matches lines that start with column - 1 spaces, then six digits and a space. For column 5
    // that is four spaces before the code, and "    000013 " yields 13, since toInt drops the
    // leading zeros.
    const QRegularExpression codeLine(QStringLiteral("^ {%1}(\\d{6}) ").arg(column - 1));
    QList<int> codes;
    // Lines are split on the newline byte and read as Latin-1; only the start of each line has to
    // match.
    const QList<QByteArray> lines = testing::fileBytes(path).split('\n');
    for (const QByteArray &line : lines) {
        const QRegularExpressionMatch m = codeLine.match(QString::fromLatin1(line));
        if (m.hasMatch())
            codes.append(m.captured(1).toInt());
    }
    return codes;
}

// Every other field keeps its default, and the selection rows then narrow one field at a time.
ClientRegisterRequest registerRequest(RegisterOrder order)
{
    ClientRegisterRequest r;
    r.order = order;
    return r;
}

} // namespace

class tst_ClientReports : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void listingOrder_data();
    void listingOrder();
    void textRanges_data();
    void textRanges();
    void registerBytes_data();
    void registerBytes();
    void registerSelection_data();
    void registerSelection();
    void cityBytes_data();
    void cityBytes();
    void citySelection_data();
    void citySelection();
    void pageTooShort_data();
    void pageTooShort();
};

// Runs before each test function, so company settings from one test never carry into the next.
void tst_ClientReports::init()
{
    enterCompany();
}

void tst_ClientReports::listingOrder_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<bool>("aFirst");
    // Each pair is given in the expected order; the test checks both directions.
    QTest::newRow("case ignored") << "alvaro b"
                                  << "ALVARO C" << true;
    QTest::newRow("accent ignored") << "ÉDEN"
                                    << "EDIFICIO" << true;
    QTest::newRow("cedilla") << "AÇO"
                             << "ACOUGUE" << true;
    QTest::newRow("digits first") << "123 MATERIAIS"
                                  << "ABC" << true;
    QTest::newRow("empty first") << ""
                                 << "0" << true;
    // Names equal apart from case still get a strict order, capitals first.
    QTest::newRow("alike: capitals first") << "ALVARO"
                                           << "Alvaro" << true;
    // In bytes 'z' comes after 'Z', but with case ignored ZULMIRA comes before ZZ, since U
    // precedes Z.
    QTest::newRow("after Z in bytes, not here") << "zulmira"
                                                << "ZZ" << true;
}

void tst_ClientReports::listingOrder()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(bool, aFirst);
    // Together the two comparisons demand a strict order: exactly one of a < b and b < a holds, so
    // equal keys would fail.
    QCOMPARE(partners::ListedText(a) < partners::ListedText(b), aFirst);
    QCOMPARE(partners::ListedText(b) < partners::ListedText(a), !aFirst);
}

void tst_ClientReports::textRanges_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("contained");
    // The bounds proposed when nothing is typed. They must take in every name, including lower
    // case, accented, digit-led and empty ones.
    const QString a = partners::registerFirstNameProposed();
    const QString z = partners::registerLastNameProposed();
    QTest::newRow("proposed: lower case") << a << z << "zulmira" << true;
    QTest::newRow("proposed: accent") << a << z << "Órion" << true;
    QTest::newRow("proposed: digit") << a << z << "123 MATERIAIS" << true;
    QTest::newRow("proposed: empty") << a << z << "" << true;
    QTest::newRow("typed lower, name upper") << "b"
                                             << "d"
                                             << "CASA" << true;
    // With accents ignored, ÉDEN compares as EDEN, which is past the last bound E because a longer
    // text with the same start sorts after it.
    QTest::newRow("typed upper, name with accent") << "C"
                                                   << "E"
                                                   << "ÉDEN" << false;
    QTest::newRow("past the last bound") << "B"
                                         << "CASA"
                                         << "CASA DAS TINTAS" << false;
    // The last bound is inclusive, and case is ignored when comparing with it.
    QTest::newRow("the last bound itself") << "B"
                                           << "casa das tintas"
                                           << "CASA DAS TINTAS" << true;
    QTest::newRow("before the first bound") << "B" << z << "ALVARO" << false;
    // A typed first bound works together with the proposed last one: é to the proposed bound still
    // takes in zz.
    QTest::newRow("typed first, proposed last") << "é" << z << "zz" << true;
}

void tst_ClientReports::textRanges()
{
    QFETCH(QString, first);
    QFETCH(QString, last);
    QFETCH(QString, text);
    QFETCH(bool, contained);
    const partners::TextRange range(first, last, partners::registerFirstNameProposed(),
                                    partners::registerLastNameProposed());
    QCOMPARE(range.contains(partners::ListedText(text)), contained);
}

void tst_ClientReports::registerBytes_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<ClientRegisterRequest>("request");
    QTest::addColumn<int>("lines");
    QTest::addColumn<QString>("expected");
    // Register by code with inactive clients left out; the 50-line row uses it.
    ClientRegisterRequest byCode = registerRequest(RegisterOrder::Codigo);
    byCode.printInactive = false;
    testing::forEachBackend([&](const QString &backend) {
        // Two pages; names in lower case, with an accent, with a digit and empty included.
        testing::backendRow(backend, "alphabetical, 66 lines")
            << backend << registerRequest(RegisterOrder::Alfabetica) << 66
            << "cadastro_alfabetica.txt";
        // The eighth client does not fit under the seventh: it starts the second page whole.
        testing::backendRow(backend, "by code, no inactive, 50 lines")
            << backend << byCode << 50 << "cadastro_codigo_50.txt";
    });
}

void tst_ClientReports::registerBytes()
{
    QFETCH(QString, backend);
    QFETCH(ClientRegisterRequest, request);
    QFETCH(int, lines);
    QFETCH(QString, expected);
    TEST_DATABASE(tdb, backend);
    QVERIFY(testing::addListedClients());
    prompt::ScriptedService prompts;
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("cadastro.txt"));
    printToFile(out, lines);
    partners::ClientRegisterReport report;
    // The register report is opened before printing; the city report tests print without any open
    // call.
    QVERIFY(report.open().ok());
    const store::Result printed = report.print(request);
    QVERIFY2(printed.ok(), qPrintable(printed.message()));
    VERIFY_NO_MESSAGES(prompts);
    // Expected files live under EXPECTED_DIR. The non-empty check stops an empty expectation from
    // passing against an empty output.
    const QByteArray want = testing::fileBytes(QStringLiteral(EXPECTED_DIR "/") + expected);
    QVERIFY(!want.isEmpty());
    QCOMPARE(testing::fileBytes(out), want);
}

void tst_ClientReports::registerSelection_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<ClientRegisterRequest>("request");
    QTest::addColumn<QList<int>>("codes");
    const ClientRegisterRequest alphabetical = registerRequest(RegisterOrder::Alfabetica);
    const ClientRegisterRequest byCode = registerRequest(RegisterOrder::Codigo);
    testing::forEachBackend([&](const QString &backend) {
        testing::backendRow(backend, "by code, everything")
            << backend << byCode << testing::listedClientCodes();
        // Codes 1 to 50 leave out client 60, the only listed code above 50.
        ClientRegisterRequest r = byCode;
        r.firstCode = 1;
        r.lastCode = 50;
        testing::backendRow(backend, "codes 1 to 50, 6 to 9 included")
            << backend << r << QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
        r = byCode;
        // Leaving inactive clients out drops client 5 only.
        r.printInactive = false;
        testing::backendRow(backend, "inactive left out")
            << backend << r << QList<int>{1, 2, 3, 4, 6, 7, 8, 9, 10, 11, 12, 13, 60};
        r = alphabetical;
        r.firstName = QStringLiteral("b");
        r.lastName = QStringLiteral("e");
        // b to e, with case and accents ignored, selects clients 6, 7 and 8.
        testing::backendRow(backend, "typed names ignore case and accents")
            << backend << r << QList<int>{6, 7, 8};
        r = alphabetical;
        r.firstCode = 5;
        r.lastCode = 12;
        // In alphabetical order with codes 5 to 12, the codes print in name order, not number
        // order.
        testing::backendRow(backend, "alphabetical with a code range")
            << backend << r << QList<int>{11, 6, 7, 8, 9, 10, 12, 5};
        r = byCode;
        r.firstRegistration = QDate(2021, 1, 1);
        // With only the first registration date set, no period applies and every client prints.
        testing::backendRow(backend, "one registration date: no period")
            << backend << r << testing::listedClientCodes();
        r.lastRegistration = QDate(2021, 7, 7);
        // Both ends of the period count, which gives clients 2, 6 and 8.
        testing::backendRow(backend, "registration period, both days included")
            << backend << r << QList<int>{2, 6, 8};
    });
}

void tst_ClientReports::registerSelection()
{
    QFETCH(QString, backend);
    QFETCH(ClientRegisterRequest, request);
    QFETCH(QList<int>, codes);
    TEST_DATABASE(tdb, backend);
    QVERIFY(testing::addListedClients());
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("cadastro.txt"));
    printToFile(out, 66);
    partners::ClientRegisterReport report;
    QVERIFY(report.open().ok());
    QVERIFY(report.print(request).ok());
    // The register prints each code at the start of its line, column 1.
    QCOMPARE(printedCodes(out, 1), codes);
}

void tst_ClientReports::cityBytes_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<ClientsByCityRequest>("request");
    QTest::addColumn<int>("fatModNf");
    QTest::addColumn<int>("lines");
    QTest::addColumn<QString>("expected");
    ClientsByCityRequest chosen;
    // One chosen city has an apostrophe, and the state is typed in lower case.
    chosen.cities = {QStringLiteral("SANT'ANA DO LIVRAMENTO"), QStringLiteral("GRAMADO"),
                     QStringLiteral("CAMPINAS")};
    chosen.state = QStringLiteral("rs");
    ClientsByCityRequest byState;
    // Separate states with inactive clients printed; its row also sets FatModNf 132.
    byState.separateStates = true;
    byState.printInactive = true;
    testing::forEachBackend([&](const QString &backend) {
        testing::backendRow(backend, "by city, 66 lines")
            << backend << ClientsByCityRequest() << 0 << 66 << "cidades.txt";
        testing::backendRow(backend, "chosen cities of one state")
            << backend << chosen << 0 << 66 << "cidades_escolhidas.txt";
        // Several pages; a client's second line one past the threshold stays on its page.
        testing::backendRow(backend, "by state, with ratings, 20 lines")
            << backend << byState << 132 << 20 << "cidades_estado_20.txt";
    });
}

void tst_ClientReports::cityBytes()
{
    QFETCH(QString, backend);
    QFETCH(ClientsByCityRequest, request);
    QFETCH(int, fatModNf);
    QFETCH(int, lines);
    QFETCH(QString, expected);
    TEST_DATABASE(tdb, backend);
    QVERIFY(testing::addListedClients());
    // Sets the session again after the fixture, this time with the row's FatModNf; init had left
    // it at 0.
    enterCompany(fatModNf);
    prompt::ScriptedService prompts;
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("cidades.txt"));
    printToFile(out, lines);
    partners::ClientsByCityReport report;
    const store::Result printed = report.print(request);
    QVERIFY2(printed.ok(), qPrintable(printed.message()));
    VERIFY_NO_MESSAGES(prompts);
    const QByteArray want = testing::fileBytes(QStringLiteral(EXPECTED_DIR "/") + expected);
    QVERIFY(!want.isEmpty());
    QCOMPARE(testing::fileBytes(out), want);
}

void tst_ClientReports::citySelection_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<ClientsByCityRequest>("request");
    QTest::addColumn<QList<int>>("codes");
    testing::forEachBackend([&](const QString &backend) {
        ClientsByCityRequest r;
        r.cities = {QStringLiteral("SANT'ANA DO LIVRAMENTO"), QStringLiteral("GRAMADO")};
        testing::backendRow(backend, "chosen cities, one with an apostrophe")
            << backend << r << QList<int>{13, 4};
        // The text shaped like a statement fragment matches no city, so only GRAMADO's client 13
        // prints. That also makes client 4 of the row before the SANT'ANA DO LIVRAMENTO one.
        r.cities = {QStringLiteral("PELOTAS') OR (1=1"), QStringLiteral("GRAMADO")};
        testing::backendRow(backend, "a typed statement is a city like any other")
            << backend << r << QList<int>{13};
        // Every city of the register, the blank one and the other company's included.
        r.cities = {QString(),
                    QStringLiteral("CAMPINAS"),
                    QStringLiteral("CAXIAS DO SUL"),
                    QStringLiteral("GRAMADO"),
                    QStringLiteral("MANAUS"),
                    QStringLiteral("PELOTAS"),
                    QStringLiteral("porto alegre"),
                    QStringLiteral("PORTO ALEGRE"),
                    QStringLiteral("SANT'ANA DO LIVRAMENTO"),
                    QStringLiteral("SANTA MARIA")};
        // Choosing every city works like choosing none: all thirteen codes print in city order,
        // the blank city's client 9 first.
        testing::backendRow(backend, "every city chosen: no city filter")
            << backend << r << QList<int>{9, 7, 8, 3, 12, 13, 60, 11, 10, 1, 2, 4, 6};
        r.cities = {QString()};
        testing::backendRow(backend, "the blank city") << backend << r << QList<int>{9};
        // Resets every field before the next row is built.
        r = {};
        r.state = QStringLiteral("sp");
        // sp selects the same clients SP would.
        testing::backendRow(backend, "state in lower case") << backend << r << QList<int>{7, 8, 3};
        r = {};
        r.printInactive = true;
        r.firstCity = QStringLiteral("s");
        r.lastCity = QStringLiteral("santa maria");
        // Cities from s to santa maria, inclusive and with case ignored. Client 5 prints because
        // inactive clients are asked for; the register tests show it is the inactive one.
        testing::backendRow(backend, "typed cities, inactive printed")
            << backend << r << QList<int>{4, 6, 5};
        r = {};
        r.firstName = QStringLiteral("a");
        r.lastName = QStringLiteral("c");
        r.firstCode = 2;
        testing::backendRow(backend, "typed names and codes") << backend << r << QList<int>{2, 6};
    });
}

void tst_ClientReports::citySelection()
{
    QFETCH(QString, backend);
    QFETCH(ClientsByCityRequest, request);
    QFETCH(QList<int>, codes);
    TEST_DATABASE(tdb, backend);
    QVERIFY(testing::addListedClients());
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("cidades.txt"));
    printToFile(out, 66);
    partners::ClientsByCityReport report;
    const store::Result printed = report.print(request);
    QVERIFY2(printed.ok(), qPrintable(printed.message()));
    // The city report prints codes at column 5, after four spaces.
    QCOMPARE(printedCodes(out, 5), codes);
}

void tst_ClientReports::pageTooShort_data()
{
    QTest::addColumn<bool>("byCity");
    QTest::addColumn<int>("lines");
    QTest::addColumn<QString>("message");
    // Each report refuses a page one line below its minimum: 16 lines for the register and 12 for
    // the city listing.
    QTest::newRow("register, 15 lines")
        << false << 15 << "Este relatório precisa de pelo menos 16 linhas por página.";
    QTest::newRow("by city, 11 lines")
        << true << 11 << "Este relatório precisa de pelo menos 12 linhas por página.";
}

void tst_ClientReports::pageTooShort()
{
    QFETCH(bool, byCity);
    QFETCH(int, lines);
    QFETCH(QString, message);
    TEST_DATABASE(tdb, QStringLiteral("sqlite"));
    QVERIFY(testing::addListedClients());
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("curto.txt"));
    printToFile(out, lines);
    partners::ClientRegisterReport cadastro;
    partners::ClientsByCityReport cidades;
    const store::Result printed =
        byCity ? cidades.print({}) : cadastro.print(registerRequest(RegisterOrder::Codigo));
    QCOMPARE(printed.message(), message);
    // The refusal comes before the output file is created.
    QVERIFY(!QFile::exists(out));
}

QTEST_MAIN(tst_ClientReports)
#include "tst_clientreports.moc"
