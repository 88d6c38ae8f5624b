/*
 * Tests the individual extinguisher revision report at three levels: its pure rules (due marks,
 * month/year text, footer lines, fixed-width text lines, file names), the report prepared and
 * exported over seeded tables on each test backend, and the screen that drives it. Each database
 * test seeds the same rows through seed(), opens the client list and company record through
 * Sources, and builds a RevisionReport over those two. The test points the list at a client before
 * preparing or exporting, and the printed client follows that cursor, so moving it between prepare
 * calls changes what prints. detailLines flattens the prepared detail bands into rows of texts,
 * which are compared with client10Lines.
 */
#include "common/caption.h"
#include "common/testfiles.h"
#include "common/noprompts.h"
#include "common/sampletables.h"
#include "common/testdatabase.h"
#include "extinguisher/relrevisaoindivext.h"
#include "extinguisher/reportinput.h"
#include "extinguisher/revisionreport.h"
#include "printing/reportpreview.h"
#include "shell/session.h"
#include "store/prompt.h"
#include "store/query.h"
#include "store/table.h"
#include "ui/clientchooser.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using extinguisher::CompanyFooter;
using extinguisher::RevisionDue;
using extinguisher::RevisionReport;
using extinguisher::RevisionTextLine;
using extinguisher::TfoRelRevisaoIndivExt;
using testing::addRow;

// Lets RevisionTextLine be a column type in QTest data tables, as textLine_data needs.
Q_DECLARE_METATYPE(extinguisher::RevisionTextLine)

namespace {

// Fixed report day for every dated test, so due marks and the header date never depend on the
// clock; it falls after the 1st of its month, which the due rule cares about.
const QDate today(2026, 12, 8);

// Builds a small solid-colour PNG in memory for the company's Logomarca field, so the report
// header has an image to place.
QByteArray logoPng()
{
    QImage image(60, 30, QImage::Format_RGB32);
    image.fill(QColor(200, 30, 30));
    QByteArray bytes;
    // The buffer writes into bytes, and it must be opened for writing before QImage::save can use
    // it.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Wraps a date in a QVariant so the row literals below can mix dates with numbers and texts.
QVariant day(int y, int m, int d)
{
    return QDate(y, m, d);
}

// Client 10 has four extinguishers in two buildings, one with a brand code that names no
// brand; client 20 has none; client 30 belongs to company 2.
bool seed()
{
    // Every later insert is chained with &&, so after the first failure no more rows are written
    // and seed returns false.
    bool ok = addRow("Filial.DB", {{"Filial", 1},
                                   {"Nome", "EXTINTORES SUL LTDA"},
                                   {"Fil_Endere", "Av. Brasil"},
                                   {"Fil_Numero", 500},
                                   {"Fil_Bairro", "Centro"},
                                   {"Fil_Cidade", "Canoas"},
                                   {"Fil_Estado", "RS"},
                                   {"Fil_Fone", "5130301000"},
                                   {"Fil_CEP", "92010300"},
                                   {"Site_HomePage", "www.extsul.com.br"},
                                   {"Logomarca", logoPng()}});
    // Each inner list is, in order, Filial, Cod_Clifor, Nome, Fantasia, Cidade, Estado, Telefone1,
    // Endereco, Numero and Complemento; the loop maps them by index.
    const QList<QList<QVariant>> clients = {
        {1, 10, "ALFA COMÉRCIO LTDA", "ALFA", "Porto Alegre", "RS", "5133334444", "Rua das Flores",
         120, "sala 3"},
        {1, 20, "BETA INDÚSTRIA", "BETA", "Canoas", "RS", "5134445555", "Rua B", 7, ""},
        {2, 30, "GAMA SERVIÇOS", "GAMA", "Pelotas", "RS", "", "Rua C", 1, ""},
    };
    for (const QList<QVariant> &c : clients) {
        ok = ok && addRow("CLIFOR.DB", {{"Filial", c[0]},
                                        {"Cod_Clifor", c[1]},
                                        {"Sistema", "0"},
                                        {"Nome", c[2]},
                                        {"Fantasia", c[3]},
                                        {"Cidade", c[4]},
                                        {"Estado", c[5]},
                                        {"Telefone1", c[6]},
                                        {"Endereco", c[7]},
                                        {"Numero", c[8]},
                                        {"Complemento", c[9]},
                                        {"Ativo", true}});
    }
    // Lookup rows for brand, type, model and building; no brand row has the code ZZ, so the
    // equipment that uses it prints an empty brand. Model descriptions starting with P and S
    // become the one-letter model column, as client10Lines shows.
    ok = ok && addRow("EXMARCA.db", {{"Cod_Marca", "K"}, {"Descricao", "KIDDE"}}) &&
         addRow("EXMARCA.db", {{"Cod_Marca", "B"}, {"Descricao", "BUCKA EXTINÇÃO"}}) &&
         addRow("EXTIPO.db", {{"Cod_Tipo", "PQS4"}, {"Abrev", "PQS 4KG"}}) &&
         addRow("EXTIPO.db", {{"Cod_Tipo", "CO26"}, {"Abrev", "CO2 6KG"}}) &&
         addRow("EXMODELO.db", {{"Cod_Modelo", 1}, {"Descricao", "Portátil"}}) &&
         addRow("EXMODELO.db", {{"Cod_Modelo", 2}, {"Descricao", "Sobre rodas"}}) &&
         addRow("EXPREDIO.db", {{"Cod_Predio", 1}, {"Descricao", "Bloco A"}}) &&
         addRow("EXPREDIO.db", {{"Cod_Predio", 2}, {"Descricao", "Bloco B"}});
    // Written out of key order: the report lists them by building and order number.
    const QList<testing::Values> equipment = {
        {{"Cod_CliFor", 10},
         {"Cod_Predio", 2},
         {"Num_Ordem", "2"},
         {"Cod_Marca", "K"},
         {"Cod_Tipo", "PQS4"},
         {"Cod_Modelo", 1},
         {"Dt_Carga", day(2025, 12, 1)},
         {"DtVctCarga", day(2026, 12, 2)},
         {"Dt_Reteste", day(2029, 12, 1)},
         {"Inmetro", "55"},
         {"Cilindro", "9"},
         {"Observacao", "OBSTRUIDO"}},
        {{"Cod_CliFor", 10},
         {"Cod_Predio", 1},
         {"Num_Ordem", "1"},
         {"Cod_Marca", "K"},
         {"Cod_Tipo", "PQS4"},
         {"Cod_Modelo", 1},
         {"Dt_Carga", day(2025, 11, 1)},
         {"DtVctCarga", day(2026, 11, 1)},
         {"Dt_Reteste", day(2027, 5, 1)},
         {"Dt_Inspecao", day(2026, 12, 5)},
         {"Inmetro", "0012345"},
         {"Cilindro", "C-100"},
         {"Localizacao", "Corredor térreo"},
         {"Observacao", "BOM"}},
        {{"Cod_CliFor", 10},
         {"Cod_Predio", 2},
         {"Num_Ordem", "1"},
         {"Cod_Marca", "ZZ"},
         {"Dt_Carga", day(2025, 12, 1)},
         {"DtVctCarga", day(2026, 12, 1)},
         {"Dt_Reteste", day(2026, 12, 1)},
         {"Inmetro", "998877665544332"},
         {"Cilindro", "CIL1234567"},
         {"Localizacao", "*Depósito"}},
        {{"Cod_CliFor", 10},
         {"Cod_Predio", 1},
         {"Num_Ordem", "2"},
         {"Cod_Marca", "B"},
         {"Cod_Tipo", "CO26"},
         {"Cod_Modelo", 2},
         {"Dt_Reteste", day(2020, 1, 1)},
         {"Localizacao", "Almoxarifado, prateleira três"},
         {"Observacao", "Observação que passa de vinte letras"}},
        {{"Cod_CliFor", 30},
         {"Cod_Predio", 1},
         {"Num_Ordem", "1"},
         {"Cod_Marca", "K"},
         {"Inmetro", "777"}},
    };
    // Client 30's row belongs to company 2 and must never reach company 1's report.
    for (const testing::Values &values : equipment)
        ok = ok && addRow("EXEQUIP.DB", values);
    return ok;
}

// The printed lines of client 10 on 8 December 2026, left to right.
const QList<QStringList> client10Lines = {
    {"1", "KIDDE", "PQS 4KG", "P", "01/11/2025", "11/26", "X", "05/27", "05/12/2026", "0012345",
     "C-100", "Carga", "Corredor térreo"},
    {"2", "BUCKA EXTINÇÃO", "CO2 6KG", "S", "", "", "X", "01/20", "", "", "", "Reteste",
     "Almoxarifado, prateleira três"},
    {"1", "", "", "", "01/12/2025", "12/26", "X", "12/26", "", "998877665544332", "CIL1234567",
     "Carga/Reteste", "*Depósito"},
    {"2", "KIDDE", "PQS 4KG", "P", "01/12/2025", "12/26", "", "12/29", "", "55", "9", "OBSTRUIDO",
     ""},
};

// The client list and the company record as the screen holds them.
struct Sources
{
    // Appends the company-1 client select and then the by-name order clause, opens the list and
    // the company table, and moves the table to Filial 1; opened is true only if all of these
    // succeed, and && stops at the first failure.
    Sources()
    {
        clients.addSql(extinguisher::reportClientSelect(1));
        // With the order clause after the select, the list runs by name, so ALFA comes before
        // BETA, which the screen test also expects.
        clients.addSql(ui::ClientChooser::orderClause(ui::ClientChooser::ByName));
        opened = clients.open().ok() && company.open().ok() &&
                 company.locate(QStringLiteral("Filial"), 1);
    }
    // Returns false when no row of the list has that code, as for client 30 of company 2.
    bool toClient(int code) { return clients.locate(QStringLiteral("Cod_Clifor"), code); }

    store::Query clients;
    // Located on Filial 1 in the constructor; the footer and logo the tests expect come from that
    // seeded row.
    store::Table company{QStringLiteral("NORVAK"), QStringLiteral("Filial.DB")};
    // Every test checks this before building a report.
    bool opened = false;
};

// The lines as printed; a cell written "A|B" in the expected lines stands for a text cut at its
// column: at least A, and the beginning of B.
QList<QStringList> detailLines(const printing::PreparedReport &report,
                               const QList<QStringList> &expected = {})
{
    QList<QStringList> lines;
    // Each band named RLBand2 is one detail line; its texts come left to right.
    for (const printing::PreparedBand *band : report.bandsNamed(QStringLiteral("RLBand2"))) {
        QStringList texts = band->textsInOrder();
        // A text wrapped within its column reads as one.
        for (QString &text : texts)
            text.replace(QLatin1Char('\n'), QLatin1Char(' '));
        // QList::value gives an empty list past the end, so when no expected lines are given every
        // text is kept as printed.
        const QStringList want = expected.value(lines.size());
        for (int i = 0; i < texts.size() && i < want.size(); ++i) {
            // Only a cell holding exactly one '|' is a cut pattern; any other cell never matches
            // and the printed text stays.
            const QStringList cut = want.at(i).split(QLatin1Char('|'));
            // Example: with the pattern "Almox|Almoxarifado, prateleira três" and printed
            // "Almoxarifado, prat", the text starts with "Almox", is a prefix of the whole and
            // differs from it, so it is replaced by the pattern and compares equal; printing the
            // whole text would not match.
            if (cut.size() == 2 && texts.at(i).startsWith(cut.first()) &&
                cut.last().startsWith(texts.at(i)) && texts.at(i) != cut.last())
                texts[i] = want.at(i);
        }
        lines.append(texts);
    }
    return lines;
}

} // namespace

// QTest runs each private slot as a test, feeding it the rows of the slot with the same name plus
// _data.
class TestRevisionReport : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs before every test function, so code that reads the session's current Filial sees
    // company 1, the company the seeded rows use.
    void init()
    {
        shell::session().FilialAtual = 1;
        shell::session().FilialAtualTexto = QStringLiteral("1");
    }

    // Rules
    void dueMark_data();
    void dueMark();
    void monthYear_data();
    void monthYear();
    void footerLines_data();
    void footerLines();
    void textLine_data();
    void textLine();
    void fileNames_data();
    void fileNames();

    // The report over the tables
    void preparedLines_data() { testing::addBackendRows(); }
    void preparedLines();
    void longTextsPrintWhole_data();
    void longTextsPrintWhole();
    void textExport_data();
    void textExport();
    void textExportRefusesAnUnwritablePath_data() { testing::addBackendRows(); }
    void textExportRefusesAnUnwritablePath();
    void pdf_data() { testing::addBackendRows(); }
    void pdf();
    void failedReadFailsTheDocument_data() { testing::addBackendRows(); }
    void failedReadFailsTheDocument();
    // Only a PostgreSQL row, since the test starts, pauses and resumes its own server.
    void serverLostFailsTheDocument_data() { testing::addPostgresRow(); }
    void serverLostFailsTheDocument();

    // The screen
    void screen_data() { testing::addBackendRows(); }
    void screen();
};

// Each row gives today, the charge expiry and retest dates, and the mark and remark expected from
// revisionDue with BOM as the stored remark. The rows fix the cut-off: a date is due when it falls
// on or before the 1st of today's month, so the 1st counts and the 2nd does not.
void TestRevisionReport::dueMark_data()
{
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QDate>("chargeExpiry");
    QTest::addColumn<QDate>("retest");
    QTest::addColumn<QString>("mark");
    QTest::addColumn<QString>("remark");
    // A null date means the equipment has no such date, and it is never due.
    const QDate none;
    QTest::newRow("nothing due keeps the remark")
        << today << QDate(2027, 3, 1) << QDate(2030, 1, 1) << ""
        << "BOM";
    QTest::newRow("no dates keep the remark") << today << none << none << ""
                                              << "BOM";
    QTest::newRow("charge expiring on the 1st of this month")
        << today << QDate(2026, 12, 1) << none << "X"
        << "Carga";
    QTest::newRow("charge expiring on the 2nd is not yet due")
        << today << QDate(2026, 12, 2) << none << ""
        << "BOM";
    QTest::newRow("charge expired last year")
        << today << QDate(2025, 12, 31) << QDate(2028, 1, 1) << "X"
        << "Carga";
    // With both due, the remark joins both words with a slash, charge first.
    QTest::newRow("both due") << today << QDate(2026, 6, 1) << QDate(2026, 12, 1) << "X"
                              << "Carga/Reteste";
    QTest::newRow("no charge expiry, past retest") << today << none << QDate(2020, 1, 1) << "X"
                                                   << "Reteste";
    QTest::newRow("charge not due, retest due")
        << today << QDate(2027, 1, 1) << QDate(2026, 11, 1) << "X"
        << "Reteste";
    QTest::newRow("retest on the 2nd is not yet due") << today << none << QDate(2026, 12, 2) << ""
                                                      << "BOM";
    QTest::newRow("today on the 1st, charge today")
        << QDate(2027, 1, 1) << QDate(2027, 1, 1) << none << "X"
        << "Carga";
    // Today on the 31st still leaves the next month's 1st undue: the cut-off moves with today's
    // month, not with a count of days.
    QTest::newRow("today on the 31st, charge on the 1st next month")
        << QDate(2027, 1, 31) << QDate(2027, 2, 1) << none << ""
        << "BOM";
}

// An empty mark comes with the stored remark untouched; the remark is replaced only when something
// is due.
void TestRevisionReport::dueMark()
{
    QFETCH(QDate, today);
    QFETCH(QDate, chargeExpiry);
    QFETCH(QDate, retest);
    QFETCH(QString, mark);
    QFETCH(QString, remark);
    const RevisionDue due =
        extinguisher::revisionDue(chargeExpiry, retest, QStringLiteral("BOM"), today);
    QCOMPARE(due.mark, mark);
    QCOMPARE(due.remark, remark);
}

// Month and year as two digits each, so a leading zero stays and the century is dropped; a null
// date gives an empty text.
void TestRevisionReport::monthYear_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("text");
    QTest::newRow("no date") << QDate() << "";
    QTest::newRow("two digits each") << QDate(2026, 12, 1) << "12/26";
    QTest::newRow("leading zeros") << QDate(2005, 3, 15) << "03/05";
    QTest::newRow("year 2000") << QDate(2000, 1, 1) << "01/00";
    QTest::newRow("last century") << QDate(1999, 10, 31) << "10/99";
}

void TestRevisionReport::monthYear()
{
    QFETCH(QDate, date);
    QFETCH(QString, text);
    QCOMPARE(extinguisher::monthYearText(date), text);
}

void TestRevisionReport::footerLines_data()
{
    QTest::addColumn<QString>("bairro");
    QTest::addColumn<QString>("cep");
    QTest::addColumn<QString>("line2");
    QTest::addColumn<QString>("line3");
    QTest::newRow("with district")
        << "Centro"
        << "92010300"
        << "Registro Inmetro, Nº 38 - Av. Brasil, 500 - Centro - Canoas - RS"
        << "Fone/Fax: 5130301000 - CEP 92010-300 - Site: www.extsul.com.br";
    QTest::newRow("empty district left out")
        << ""
        << "92010300"
        << "Registro Inmetro, Nº 38 - Av. Brasil, 500 - Canoas - RS"
        << "Fone/Fax: 5130301000 - CEP 92010-300 - Site: www.extsul.com.br";
    QTest::newRow("blank district left out")
        << "   "
        << "92010300"
        << "Registro Inmetro, Nº 38 - Av. Brasil, 500 - Canoas - RS"
        << "Fone/Fax: 5130301000 - CEP 92010-300 - Site: www.extsul.com.br";
    // A four-character code keeps its hyphen with nothing after it.
    QTest::newRow("short postal code")
        << "Centro"
        << "9201"
        << "Registro Inmetro, Nº 38 - Av. Brasil, 500 - Centro - Canoas - RS"
        << "Fone/Fax: 5130301000 - CEP 9201- - Site: www.extsul.com.br";
}

void TestRevisionReport::footerLines()
{
    QFETCH(QString, bairro);
    QFETCH(QString, cep);
    QFETCH(QString, line2);
    QFETCH(QString, line3);
    CompanyFooter company;
    company.nome = QStringLiteral("EXTINTORES SUL LTDA");
    company.endereco = QStringLiteral("Av. Brasil");
    company.numero = QStringLiteral("500");
    company.bairro = bairro;
    company.cidade = QStringLiteral("Canoas");
    company.estado = QStringLiteral("RS");
    company.fone = QStringLiteral("5130301000");
    company.cep = cep;
    company.site = QStringLiteral("www.extsul.com.br");
    // The first footer line is the company name as given.
    QCOMPARE(extinguisher::revisionFooterLines(company),
             QStringList({"EXTINTORES SUL LTDA", line2, line3}));
}

// Expected output: fields joined by ';' with none trailing; order padded to 6, brand, type and
// cylinder to 10, the registry number to 15, all kept whole when longer; the model cut to its
// first letter; the two dates as month/year; remark and location padded and cut at 20.
void TestRevisionReport::textLine_data()
{
    QTest::addColumn<RevisionTextLine>("line");
    QTest::addColumn<QString>("text");
    // Positional: order, brand, type, model, charge expiry, retest, then registry number,
    // cylinder, remark and location.
    RevisionTextLine full{
        "12",      "KIDDE", "PQS 4KG", "Portátil", QDate(2026, 11, 1), QDate(2027, 5, 1),
        "0012345", "C-100", "BOM",     "Corredor"};
    QTest::newRow("short texts padded")
        << full
        << "12    ;KIDDE     ;PQS 4KG   ;P;11/26;05/27;0012345        ;C-100     ;"
           "BOM                 ;Corredor            ";
    RevisionTextLine longer = full;
    longer.ordem = QStringLiteral("1234567");
    longer.marca = QStringLiteral("BUCKA EXTINÇÃO");
    longer.inmetro = QStringLiteral("1234567890123456");
    longer.observacao = QStringLiteral("Observação que passa de vinte letras");
    // Exactly twenty characters, so the column is filled with no padding and nothing cut.
    longer.localizacao = QStringLiteral("Exatamente vinte let");
    QTest::newRow("long texts kept whole, remark and location cut")
        << longer
        << "1234567;BUCKA EXTINÇÃO;PQS 4KG   ;P;11/26;05/27;1234567890123456;C-100     ;"
           "Observação que passa;Exatamente vinte let";
    // A default line: texts become blank padding, while model and dates give empty fields with no
    // padding.
    RevisionTextLine empty;
    QTest::newRow("empty dates are empty fields")
        << empty
        << "      ;          ;          ;;;;               ;          ;                    ;"
           "                    ";
}

void TestRevisionReport::textLine()
{
    QFETCH(RevisionTextLine, line);
    QFETCH(QString, text);
    QCOMPARE(extinguisher::revisionTextLine(line), text);
}

// The PDF name uses the code text as given; the text name pads the number with zeros to six digits
// and keeps longer numbers whole, so 7 gives 000007.TXT.
void TestRevisionReport::fileNames_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("pdf");
    QTest::addColumn<QString>("text");
    QTest::newRow("three digits") << 123 << "Revisao_123.Pdf"
                                  << "000123.TXT";
    QTest::newRow("one digit") << 7 << "Revisao_7.Pdf"
                               << "000007.TXT";
    QTest::newRow("six digits") << 654321 << "Revisao_654321.Pdf"
                                << "654321.TXT";
    QTest::newRow("more than six") << 1234567 << "Revisao_1234567.Pdf"
                                   << "1234567.TXT";
}

void TestRevisionReport::fileNames()
{
    QFETCH(int, code);
    QFETCH(QString, pdf);
    QFETCH(QString, text);
    QCOMPARE(RevisionReport::pdfFileName(QString::number(code)), pdf);
    QCOMPARE(RevisionReport::textFileName(code), text);
}

// Prepares client 10, then client 20, then client 10 again after adding fifty rows, checking
// lines, header, footer and page count each time.
void TestRevisionReport::preparedLines()
{
    QFETCH(QString, backend);
    TEST_DATABASE(tdb, backend);
    QVERIFY(seed());
    Sources sources;
    QVERIFY(sources.opened);
    // The report is built over the opened list and company table and reads them through these
    // pointers.
    RevisionReport report(&sources.clients, &sources.company);
    QVERIFY(report.open().ok());

    // The list holds only company 1's clients.
    QVERIFY(!sources.toClient(30));
    QVERIFY(sources.toClient(10));
    // false leaves the address footer out; today sets the due marks and the header date.
    const printing::PreparedReport printed = report.prepare(false, today);
    QCOMPARE(printed.orientation, QPageLayout::Landscape);
    QCOMPARE(printed.pageSize.id(), QPageSize::A4);
    QCOMPARE(printed.pages.size(), 1);
    // The four lines trace the due rule for a day in December: a November charge expiry is due, so
    // Carga; no charge dates but an old retest gives Reteste; both dates on the 1st give
    // Carga/Reteste; a charge expiring on the 2nd is not due, so the mark is empty and OBSTRUIDO
    // stays.
    QCOMPARE(detailLines(printed, client10Lines), client10Lines);

    const printing::PreparedBand *header = printed.bandsNamed(QStringLiteral("RLBand1")).first();
    const QList<QPair<QString, QString>> headerTexts = {
        {"lbTitulo", "RELATÓRIO DE REVISÃO INDIVIDUAL DE EXTINTORES"},
        {"lbData", "Data: 08/12/2026"},
        {"lbPagina", "Página: 1"},
        {"cliCodigo", "10"},
        {"cliNome", "ALFA COMÉRCIO LTDA"},
        {"cliFone", "5133334444"},
        {"cliEndereco", "Rua das Flores, 120 sala 3"},
        {"cliCidade", "Porto Alegre"},
        {"tit_vencido", ""},
        {"tit_localizacao", "Localização"},
    };
    for (const auto &[name, text] : headerTexts)
        QCOMPARE(header->text(name), text);
    // The logo prints on paper too; the address footer only in the PDF.
    QCOMPARE(header->images.size(), 1);
    QVERIFY(printed.bandsNamed(QStringLiteral("RLBand3")).isEmpty());

    const printing::PreparedReport withFooter = report.prepare(true, today);
    const auto footers = withFooter.bandsNamed(QStringLiteral("RLBand3"));
    // One footer per page.
    QCOMPARE(footers.size(), withFooter.pages.size());
    QCOMPARE(footers.first()->textsInOrder(),
             QStringList({"EXTINTORES SUL LTDA",
                          "Registro Inmetro, Nº 38 - Av. Brasil, 500 - Centro - Canoas - RS",
                          "Fone/Fax: 5130301000 - CEP 92010-300 - Site: www.extsul.com.br"}));
    QCOMPARE(detailLines(withFooter, client10Lines), client10Lines);

    // Another client: the lines follow the list's cursor; none prints a header alone.
    QVERIFY(sources.toClient(20));
    const printing::PreparedReport empty = report.prepare(false, today);
    QCOMPARE(empty.pages.size(), 1);
    // A client with no equipment still gets one page with its header but no detail line.
    QVERIFY(detailLines(empty).isEmpty());
    QCOMPARE(empty.bandsNamed(QStringLiteral("RLBand1")).first()->text("cliNome"),
             QStringLiteral("BETA INDÚSTRIA"));
    // The address is street, ", ", number, a blank and the complement, so an empty complement
    // leaves a trailing blank.
    QCOMPARE(empty.bandsNamed(QStringLiteral("RLBand1")).first()->text("cliEndereco"),
             QStringLiteral("Rua B, 7 "));

    // Many lines run over several pages, each with its header.
    QVERIFY(sources.toClient(10));
    // Fifty key-only rows in building 3, so client 10 now has 4 + 50 = 54 lines.
    for (int i = 10; i < 60; ++i) {
        QVERIFY(addRow("EXEQUIP.DB",
                       {{"Cod_CliFor", 10}, {"Cod_Predio", 3}, {"Num_Ordem", QString::number(i)}}));
    }
    // Closed and reopened before preparing, so the added rows are included.
    report.close();
    QVERIFY(report.open().ok());
    const printing::PreparedReport longer = report.prepare(true, today);
    QVERIFY(longer.pages.size() > 1);
    QCOMPARE(longer.bandsNamed(QStringLiteral("RLBand2")).size(), 54);
    QCOMPARE(longer.bandsNamed(QStringLiteral("RLBand1")).size(), longer.pages.size());
    QCOMPARE(longer.bandsNamed(QStringLiteral("RLBand3")).size(), longer.pages.size());
    // The last page's header carries the last page number, equal to the page count.
    QCOMPARE(longer.bandsNamed(QStringLiteral("RLBand1")).last()->text("lbPagina"),
             QStringLiteral("Página: %1").arg(longer.pages.size()));
}

// Three texts at the full width of their fields: ordinary words, the widest letters with no blank
// so a break must fall inside a word, and one long word among short ones.
void TestRevisionReport::longTextsPrintWhole_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("location"); // 30 characters, the field's width
    QTest::addColumn<QString>("remark");   // 40 characters
    // backendRow names each row by backend and case; the row still carries the backend value for
    // the test to fetch.
    for (const QString &backend : testing::testBackends()) {
        testing::backendRow(backend, "words") << backend << "CORREDOR DO 2º ANDAR, JUNTO AO"
                                              << "ATRÁS DA PORTA DA SALA DE REUNIÕES NORTE";
        testing::backendRow(backend, "widest letters, no blank")
            << backend << QString(30, QLatin1Char('W')) << QString(40, QLatin1Char('M'));
        testing::backendRow(backend, "one long word among short ones")
            << backend << "SALA 1 ALMOXARIFADOCENTRALSUL"
            << "VER OBSERVAÇÃOMUITOLONGAESEMESPAÇOS OK";
    }
}

void TestRevisionReport::longTextsPrintWhole()
{
    QFETCH(QString, backend);
    QFETCH(QString, location);
    QFETCH(QString, remark);
    TEST_DATABASE(tdb, backend);
    QVERIFY(seed());
    // Many such extinguishers, so that pages break among grown lines.
    for (int i = 10; i < 50; ++i) {
        // Client 20 has no other equipment, so exactly these 40 rows print.
        QVERIFY(addRow("EXEQUIP.DB", {{"Cod_CliFor", 20},
                                      {"Cod_Predio", 1},
                                      {"Num_Ordem", QString::number(i)},
                                      {"Localizacao", location},
                                      {"Observacao", remark}}));
    }
    Sources sources;
    QVERIFY(sources.opened && sources.toClient(20));
    RevisionReport report(&sources.clients, &sources.company);
    QVERIFY(report.open().ok());
    const printing::PreparedReport printed = report.prepare(true, today);
    const auto lines = printed.bandsNamed(QStringLiteral("RLBand2"));
    QCOMPARE(lines.size(), 40);
    // The whole paper as a rectangle at the origin, for the containment checks below.
    const QRectF paper(QPointF(), printed.paperSize());
    for (const printing::PreparedBand *line : lines) {
        for (const auto &[element, whole] : {std::pair{QStringLiteral("localizacao"), location},
                                             std::pair{QStringLiteral("observacao"), remark}}) {
            // Finds the band's text element with the column's name; each band must have one.
            const auto text = std::find_if(line->texts.begin(), line->texts.end(),
                                           [&](const auto &t) { return t.name == element; });
            QVERIFY(text != line->texts.end());
            // Whole: the lines together give the text back, blanks at the breaks aside.
            QCOMPARE(QString(text->text).remove(QLatin1Char('\n')).remove(QLatin1Char(' ')),
                     QString(whole).remove(QLatin1Char(' ')));
            // Each line fits its column, and the lines stay within the band.
            for (const QString &part : text->text.split(QLatin1Char('\n')))
                QCOMPARE(printing::fitText(part, text->box.width(), text->font), part);
            QVERIFY(line->box.contains(text->box));
        }
        QVERIFY(paper.contains(line->box));
    }
    // Lines never overlap one another nor the page footer.
    for (const printing::PreparedPage &page : printed.pages) {
        double bottom = 0;
        for (const printing::PreparedBand &band : page.bands) {
            // Bands must run down the page in order without overlap; 0.001 absorbs rounding in
            // band positions.
            QVERIFY(band.box.top() >= bottom - 0.001);
            bottom = band.box.bottom();
        }
        QVERIFY(bottom <= paper.bottom());
    }
}

// QFINDTESTDATA finds the expected files beside the test source; client 20's file holds only the
// title.
void TestRevisionReport::textExport_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<int>("client");
    QTest::addColumn<QString>("expected");
    for (const QString &backend : testing::testBackends()) {
        QTest::newRow(qPrintable(backend + ": four extinguishers"))
            << backend << 10 << QFINDTESTDATA("data/revisao_cliente10.txt");
        QTest::newRow(qPrintable(backend + ": none, title only"))
            << backend << 20 << QFINDTESTDATA("data/revisao_vazio.txt");
    }
}

void TestRevisionReport::textExport()
{
    QFETCH(QString, backend);
    QFETCH(int, client);
    QFETCH(QString, expected);
    TEST_DATABASE(tdb, backend);
    QVERIFY(seed());
    Sources sources;
    QVERIFY(sources.opened);
    RevisionReport report(&sources.clients, &sources.company);
    QVERIFY(report.open().ok());
    QVERIFY(sources.toClient(client));

    QTemporaryDir dir;
    // The name comes from textFileName, so client 10 writes 000010.TXT.
    const QString path = dir.filePath(RevisionReport::textFileName(client));
    // An existing file is overwritten.
    QFile old(path);
    QVERIFY(old.open(QIODevice::WriteOnly));
    // 5000 bytes, longer than the export, so leftover bytes after it would show that the old file
    // was not truncated.
    old.write(QByteArray(5000, 'x'));
    old.close();
    QVERIFY(report.exportText(path).ok());
    const QByteArray want = testing::fileBytes(expected);
    // An empty expected file would mean the data file was not found, which must fail rather than
    // compare empty with empty.
    QVERIFY(!want.isEmpty());
    QCOMPARE(testing::fileBytes(path), want);
    // The cursor stays on the line it was on.
    QCOMPARE(report.tbEquip.currentRow(), report.tbEquip.isEmpty() ? -1 : 0);
}

void TestRevisionReport::textExportRefusesAnUnwritablePath()
{
    QFETCH(QString, backend);
    TEST_DATABASE(tdb, backend);
    QVERIFY(seed());
    Sources sources;
    QVERIFY(sources.opened && sources.toClient(10));
    RevisionReport report(&sources.clients, &sources.company);
    QVERIFY(report.open().ok());
    QTemporaryDir dir;
    // The subdirectory does not exist, so the file cannot be created.
    const QString path = dir.filePath(QStringLiteral("missing/000010.TXT"));
    const store::Result written = report.exportText(path);
    QVERIFY(!written);
    QCOMPARE(written.message(), QStringLiteral("Impossível gerar o arquivo"));
    // The failure carries a fixed message and leaves no file behind.
    QVERIFY(!QFile::exists(path));
}

void TestRevisionReport::failedReadFailsTheDocument()
{
    QFETCH(QString, backend);
    TEST_DATABASE(tdb, backend);
    QVERIFY(seed());
    Sources sources;
    QVERIFY(sources.opened && sources.toClient(10));
    RevisionReport report(&sources.clients, &sources.company);
    QVERIFY(report.open().ok());
    // The brands become unreadable after the report opened: its lines would lack them.
    QVERIFY(tdb.database()->dropTable(QStringLiteral("EXMARCA.db")));

    QTemporaryDir dir;
    const QString text = dir.filePath(QStringLiteral("000010.TXT"));
    const QString pdf = dir.filePath(QStringLiteral("Revisao_10.Pdf"));
    // Both targets get known contents first, to prove a failed export leaves them as they were.
    for (const QString &path : {text, pdf}) {
        QFile previous(path);
        QVERIFY(previous.open(QIODevice::WriteOnly));
        previous.write("previous");
    }
    const store::Result exported = report.exportText(text);
    QVERIFY(!exported);
    QVERIFY2(exported.message().contains(QStringLiteral("EXMARCA")),
             qPrintable(exported.message()));
    // prepare carries the same failure in its status, and savePdf on that prepared report refuses
    // with the same message instead of writing.
    const printing::PreparedReport prepared = report.prepare(true, today);
    QCOMPARE(prepared.status.message(), exported.message());
    QCOMPARE(prepared.savePdf(pdf).message(), exported.message());
    for (const QString &path : {text, pdf})
        QCOMPARE(testing::fileBytes(path), QByteArray("previous"));

    // On the screen: the store's message, and no preview to print from.
    prompt::ScriptedService prompts;
    printing::showPreview(prepared);
    QCOMPARE(prompts.texts(), QStringList{exported.message()});
    QVERIFY(prompts.dialogsShown().isEmpty());
}

void TestRevisionReport::serverLostFailsTheDocument()
{
    // With no data row there is no PostgreSQL to test, so the test returns without checks.
    if (!QTest::currentDataTag())
        return; // a run without PostgreSQL
    testing::OwnPostgresServer server(QStringLiteral("revision"));
    store::DataLocation location;
    // If the server cannot start, the test returns early without failing.
    if (!server.start(location))
        return;
    QVERIFY(seed());
    Sources sources;
    QVERIFY(sources.opened && sources.toClient(10));
    RevisionReport report(&sources.clients, &sources.company);
    QVERIFY(report.open().ok());
    // The server stops while the report runs: its lookups cannot be read.
    QVERIFY(server.pause());
    QTemporaryDir dir;
    const QString text = dir.filePath(QStringLiteral("000010.TXT"));
    const store::Result exported = report.exportText(text);
    QVERIFY(!exported);
    QVERIFY2(exported.message().startsWith(QStringLiteral("A conexão com o servidor PostgreSQL")),
             qPrintable(exported.message()));
    // The failed export leaves no file.
    QVERIFY(!QFile::exists(text));
    // Preparing fails for the same reason, through its status.
    QVERIFY(!report.prepare(false, today).status);
    // Back again, the same report prints whole without restarting anything.
    QVERIFY(server.resume());
    // The same report object exports the full client-10 file once the server is back.
    QVERIFY(report.exportText(text).ok());
    QCOMPARE(testing::fileBytes(text),
             testing::fileBytes(QFINDTESTDATA("data/revisao_cliente10.txt")));
}

void TestRevisionReport::pdf()
{
    QFETCH(QString, backend);
    TEST_DATABASE(tdb, backend);
    QVERIFY(seed());
    Sources sources;
    QVERIFY(sources.opened && sources.toClient(10));
    RevisionReport report(&sources.clients, &sources.company);
    QVERIFY(report.open().ok());
    QTemporaryDir dir;
    const QString path = dir.filePath(RevisionReport::pdfFileName(QStringLiteral("10")));
    // true includes the address footer, which the checks below look for.
    QVERIFY(report.prepare(true, today).savePdf(path).ok());
    // The texts below must all appear in the text pulled from the written PDF, from the header and
    // column titles to the footer.
    const QString text = testing::pdfText(path);
    for (const char *expected :
         {"RELATÓRIO DE REVISÃO INDIVIDUAL DE EXTINTORES", "Data: 08/12/2026", "Página: 1",
          "ALFA COMÉRCIO LTDA", "Rua das Flores, 120 sala 3", "Vc.Reteste", "Carga/Reteste",
          "BUCKA EXTINÇÃO", "Corredor térreo", "EXTINTORES SUL LTDA",
          "Registro Inmetro, Nº 38 - Av. Brasil, 500 - Centro - Canoas - RS",
          "Fone/Fax: 5130301000 - CEP 92010-300 - Site: www.extsul.com.br"}) {
        QVERIFY2(text.contains(QString::fromUtf8(expected)), qPrintable(text));
    }
    // A copy to look at the page: REVISION_PDF_COPY=file.pdf.
    if (qEnvironmentVariableIsSet("REVISION_PDF_COPY"))
        QFile::copy(path, qEnvironmentVariable("REVISION_PDF_COPY"));
}

void TestRevisionReport::screen()
{
    QFETCH(QString, backend);
    TEST_DATABASE(tdb, backend);
    QVERIFY(seed());
    prompt::ScriptedService prompts;
    // A QPointer, so the test can see the screen deleted once it is closed.
    QPointer<TfoRelRevisaoIndivExt> screen = new TfoRelRevisaoIndivExt;
    screen->show();
    QApplication::setActiveWindow(screen);
    // Waits for the window to become active before any key or mouse input is sent.
    QVERIFY(QTest::qWaitForWindowActive(screen));
    // Opening the screen must show no message.
    VERIFY_NO_MESSAGES(prompts);
    QCOMPARE(screen->windowTitle(),
             QStringLiteral("Relatório de Revisão Individual de Extintores"));
    const QList<QPair<QPushButton *, QString>> captions = {{screen->btImprimir, "Imprimir"},
                                                           {screen->Button1, "Arq. PDF"},
                                                           {screen->Button2, "Arq.Excel"},
                                                           {screen->btFechar, "Fechar"}};
    for (const auto &[button, caption] : captions)
        QCOMPARE(testing::shownCaption(button), caption);

    // The list opens by name on company 1's clients; typing a code finds the client.
    store::Query *clients = screen->Clientes->qrCli();
    // Two records: clients 10 and 20, with company 2's client 30 left out; the name order puts
    // ALFA first.
    QCOMPARE(clients->recordCount(), 2);
    QCOMPARE(clients->field("Nome").asString(), QStringLiteral("ALFA COMÉRCIO LTDA"));
    screen->Clientes->edCodCli()->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(screen->Clientes->edCodCli(), QStringLiteral("20"));
    QCOMPARE(clients->field("Cod_Clifor").asInteger(), 20);
    // Cleared before the next code, or the keys would add to the field's text, giving 2010.
    screen->Clientes->edCodCli()->clear();
    QTest::keyClicks(screen->Clientes->edCodCli(), QStringLiteral("10"));
    QCOMPARE(clients->field("Cod_Clifor").asInteger(), 10);

    // Imprimir: the preview, with the logo and without the footer.
    printing::PreparedReport previewed;
    // Captures the report shown in the preview dialog and answers the dialog with 0.
    prompts.onDialog([&previewed](QObject *dialog) {
        if (auto *preview = qobject_cast<printing::ReportPreview *>(dialog))
            previewed = preview->report();
        return 0;
    });
    QTest::mouseClick(screen->btImprimir, Qt::LeftButton);
    QCOMPARE(prompts.dialogsShown().size(), 1);
    // Client 10's four lines, with the header logo and no footer band.
    QCOMPARE(previewed.bandsNamed(QStringLiteral("RLBand2")).size(), 4);
    QCOMPARE(previewed.bandsNamed(QStringLiteral("RLBand1")).first()->images.size(), 1);
    QVERIFY(previewed.bandsNamed(QStringLiteral("RLBand3")).isEmpty());
    VERIFY_NO_MESSAGES(prompts);

    // Arq. PDF: asked first; No writes nothing, Yes and a file name write it with the footer.
    QTemporaryDir dir;
    const QString pdfPath = dir.filePath(QStringLiteral("Revisao_10.Pdf"));
    // No ends the action after the question, so no save dialog opens and nothing is written.
    prompts.answer(prompt::No);
    prompts.answerFile(pdfPath);
    QTest::mouseClick(screen->Button1, Qt::LeftButton);
    QCOMPARE(prompts.texts(), QStringList({"Deseja Exportar o Relatório?"}));
    QVERIFY(!QFile::exists(pdfPath));
    prompts.clear();
    prompts.answer(prompt::Yes);
    QTest::mouseClick(screen->Button1, Qt::LeftButton);
    // After Yes the save dialog opens and takes the queued file name.
    QCOMPARE(prompts.texts(), QStringList({"Deseja Exportar o Relatório?", "<save file>"}));
    QVERIFY(QFile::exists(pdfPath));
    QVERIFY(testing::pdfText(pdfPath).contains(QStringLiteral("Registro Inmetro, Nº 38")));

    // Arq.Excel: the semicolon file of the chosen client; a cancelled dialog writes nothing.
    prompts.clear();
    const QString textPath = dir.filePath(QStringLiteral("000010.TXT"));
    // Opens a save dialog with no question first; the file must not exist afterwards.
    QTest::mouseClick(screen->Button2, Qt::LeftButton);
    QCOMPARE(prompts.texts(), QStringList({"<save file>"}));
    QVERIFY(!QFile::exists(textPath));
    prompts.clear();
    prompts.answerFile(textPath);
    QTest::mouseClick(screen->Button2, Qt::LeftButton);
    // The written file must match the same expected data as textExport's client 10.
    QCOMPARE(testing::fileBytes(textPath),
             testing::fileBytes(QFINDTESTDATA("data/revisao_cliente10.txt")));
    prompts.clear();
    prompts.answerFile(dir.filePath(QStringLiteral("missing/000010.TXT")));
    // A path in a missing directory shows the same error message that exportText returns.
    QTest::mouseClick(screen->Button2, Qt::LeftButton);
    QCOMPARE(prompts.texts(), QStringList({"<save file>", "Impossível gerar o arquivo"}));

    // Fechar closes the tables and releases the screen.
    QTest::mouseClick(screen->btFechar, Qt::LeftButton);
    // Closing leaves both the report's equipment table and the client list closed.
    QVERIFY(!screen->report()->tbEquip.isOpen());
    QVERIFY(!clients->isOpen());
    // The screen is freed through a deferred delete, which happens only once DeferredDelete events
    // are sent; then the QPointer becomes null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(screen.isNull());
}

// Creates the QApplication that the screen test needs and runs every test slot in declaration
// order.
QTEST_MAIN(TestRevisionReport)
#include "tst_revisionreport.moc"
