/*
 * Tests the memorial of a client's fire extinguishers at three levels: the pure rules (the
 * "NOVO"/"OK" observation and the Portuguese date line), the report prepared and saved as PDF from
 * seeded tables, and the TfoRelMemorial screen driven by keys and clicks with scripted prompts.
 * Each database test runs seed() first, then opens Clients. MemorialReport reads whichever client
 * row that query is on, so each test moves the query with toClient and then calls open() again
 * before prepare. init() puts the session on company 1 before every test, which decides which
 * clients and which city the report sees.
 */
#include "common/caption.h"
#include "common/testfiles.h"
#include "common/noprompts.h"
#include "common/sampletables.h"
#include "common/testdatabase.h"
#include "extinguisher/memorialreport.h"
#include "extinguisher/relmemorial.h"
#include "extinguisher/reportinput.h"
#include "printing/reportpreview.h"
#include "shell/session.h"
#include "store/prompt.h"
#include "store/query.h"
#include "ui/clientchooser.h"
#include "ui/dateedit.h"
#include "ui/workstation.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QLocale>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using extinguisher::MemorialReport;
using extinguisher::MemorialTexts;
using extinguisher::TfoRelMemorial;
using testing::addRow;

namespace {

// A fixed "today" keeps observations and date lines independent of the clock; in December 2026 the
// PQS4 charge of 2026-12-01 with retest 2031-12-01 gives "NOVO".
const QDate today(2026, 12, 8);

// Wraps the date in a QVariant so it can stand directly in an addRow value list.
QVariant day(int y, int m, int d)
{
    return QDate(y, m, d);
}

// Client 10 has four extinguishers, one of them left out by its "*" location; every
// extinguisher of client 20 is left out; client 30 belongs to company 2.
bool seed()
{
    // Company 1's city, Canoas, is what the screen test expects from companyCity() once init() has
    // selected company 1.
    bool ok = addRow("Filial.DB",
                     {{"Filial", 1}, {"Nome", "EXTINTORES SUL"}, {"Fil_Cidade", "Canoas"}}) &&
              addRow("Filial.DB", {{"Filial", 2}, {"Nome", "OUTRA"}, {"Fil_Cidade", "Pelotas"}});
    // Columns per client are company, code, name, city, street, number and complement; client 10
    // yields the title line "Endereço: Rua das Flores, 120 sala 3".
    const QList<QList<QVariant>> clients = {
        {1, 10, "ALFA COMÉRCIO LTDA", "Porto Alegre", "Rua das Flores", 120, "sala 3"},
        {1, 20, "BETA INDÚSTRIA", "Canoas", "Rua B", 7, ""},
        {2, 30, "GAMA SERVIÇOS", "Pelotas", "Rua C", 1, ""},
    };
    // Because of "ok &&", the first failed insert stops all later inserts and seed() returns
    // false.
    for (const QList<QVariant> &c : clients) {
        ok = ok && addRow("CLIFOR.DB", {{"Filial", c[0]},
                                        {"Cod_Clifor", c[1]},
                                        {"Sistema", "0"},
                                        {"Nome", c[2]},
                                        {"Cidade", c[3]},
                                        {"Endereco", c[4]},
                                        {"Numero", c[5]},
                                        {"Complemento", c[6]},
                                        {"Ativo", true}});
    }
    // Abrev is what the Tipo/Capac. column prints. Type "ZZ" and building 2 have no rows, yet that
    // extinguisher still prints, with blank type and location.
    ok = ok && addRow("EXTIPO.db", {{"Cod_Tipo", "PQS4"}, {"Abrev", "PQS 4KG"}}) &&
         addRow("EXTIPO.db", {{"Cod_Tipo", "CO26"}, {"Abrev", "CO2 6KG"}}) &&
         addRow("EXPREDIO.db", {{"Cod_Predio", 1}, {"Descricao", "Bloco A"}});
    // Client 10's rows are inserted out of order; the report must sort them by building and then
    // by order number. The expected lines therefore end with building 2's order "1", after
    // building 1's orders "1" and "2". "*Reserva" is left out because it starts with "*"; "Sala
    // *2" stays because its "*" is not first.
    const QList<testing::Values> equipment = {
        {{"Cod_CliFor", 10},
         {"Cod_Predio", 2},
         {"Num_Ordem", "1"},
         {"Cod_Tipo", "ZZ"},
         {"Dt_Carga", day(2026, 11, 1)},
         {"Dt_Reteste", day(2031, 11, 1)}},
        {{"Cod_CliFor", 10},
         {"Cod_Predio", 1},
         {"Num_Ordem", "3"},
         {"Localizacao", "*Reserva"},
         {"Inmetro", "333"}},
        {{"Cod_CliFor", 10},
         {"Cod_Predio", 1},
         {"Num_Ordem", "1"},
         {"Cod_Tipo", "PQS4"},
         {"Localizacao", "Corredor"},
         {"Cilindro", "C1"},
         {"Inmetro", "111"},
         {"Dt_Carga", day(2026, 12, 1)},
         {"DtVctCarga", day(2027, 12, 1)},
         {"Dt_Reteste", day(2031, 12, 1)},
         {"Dt_Inspecao", day(2026, 12, 5)}},
        {{"Cod_CliFor", 10},
         {"Cod_Predio", 1},
         {"Num_Ordem", "2"},
         {"Cod_Tipo", "CO26"},
         {"Localizacao", "Sala *2"},
         {"Cilindro", "C2"},
         {"Inmetro", "222"},
         {"Dt_Carga", day(2026, 12, 1)},
         {"Dt_Reteste", day(2030, 12, 1)}},
        {{"Cod_CliFor", 20}, {"Cod_Predio", 1}, {"Num_Ordem", "1"}, {"Localizacao", "*A"}},
        {{"Cod_CliFor", 20}, {"Cod_Predio", 1}, {"Num_Ordem", "2"}, {"Localizacao", "*"}},
        {{"Cod_CliFor", 30}, {"Cod_Predio", 1}, {"Num_Ordem", "1"}, {"Localizacao", "Hall"}},
    };
    for (const testing::Values &values : equipment)
        ok = ok && addRow("EXEQUIP.DB", values);
    // client10Lines below holds eleven cells per line, matching the eleven column titles. Dates
    // are printed as MM/YY, so DtVctCarga 2027-12-01 appears as "12/27". The typed inspector is
    // repeated on every line.
    return ok;
}

// Client 10's lines on 8 December 2026 with the inspector "JOÃO", in key order.
const QList<QStringList> client10Lines = {
    {"1", "PQS 4KG", "Corredor", "C1", "111", "12/27", "12/26", "12/31", "12/26", "JOÃO", "NOVO"},
    {"2", "CO2 6KG", "Sala *2", "C2", "222", "", "12/26", "12/30", "", "JOÃO", "OK"},
    {"1", "", "", "", "", "", "11/26", "11/31", "", "JOÃO", "OK"},
};

// Collects the texts of every detail band named "RLBand3" across all pages, one list per printed
// extinguisher, in print order.
QList<QStringList> detailLines(const printing::PreparedReport &report)
{
    QList<QStringList> lines;
    for (const printing::PreparedBand *band : report.bandsNamed(QStringLiteral("RLBand3")))
        lines.append(band->textsInOrder());
    return lines;
}

// Opens the client query the same way the screen's chooser does: the report's client select for
// company 1, ordered by name. MemorialReport is built over this query and reads its current row.
struct Clients
{
    Clients()
    {
        query.addSql(extinguisher::reportClientSelect(1));
        query.addSql(ui::ClientChooser::orderClause(ui::ClientChooser::ByName));
        opened = query.open().ok();
    }
    // Returns false when the code is not in the query, for example client 30, which belongs to
    // company 2.
    bool toClient(int code) { return query.locate(QStringLiteral("Cod_Clifor"), code); }
    store::Query query;
    bool opened = false;
};

// The values are, in order, the technical manager, the CREA number, the revision date text and the
// inspector. They show up as "1.2 Resp.Técnico: …", "CREA …", "5. REVISÃO EM: …" and the
// Vistoriador column.
const MemorialTexts typed{"Eng. Maria Souza", "RS-123456", "01/12/2026", "JOÃO"};

} // namespace

class TestMemorialReport : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs before each test function so the client select, the company city and the workstation
    // all use company 1.
    void init()
    {
        shell::session().FilialAtual = 1;
        shell::session().FilialAtualTexto = QStringLiteral("1");
    }

    // Rules
    void observation_data();
    void observation();
    void dateLine_data();
    void dateLine();

    // The report over the tables
    void prepared_data() { testing::addBackendRows(); }
    void prepared();
    void pdf_data() { testing::addBackendRows(); }
    void pdf();

    // The screen
    void screen_data() { testing::addBackendRows(); }
    void screen();
};

// "NOVO" only when the charge is in today's month and year and the retest is in the same month
// exactly five years later. One month off either way, or any missing date, gives "OK". The last
// rows carry the rule across a month end, a century and a year ending in 05.
void TestMemorialReport::observation_data()
{
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QDate>("charge");
    QTest::addColumn<QDate>("retest");
    QTest::addColumn<QString>("observation");
    const QDate none;
    QTest::newRow("charged this month, retest five years on")
        << today << QDate(2026, 12, 1) << QDate(2031, 12, 1) << "NOVO";
    QTest::newRow("charged this month, retest four years on")
        << today << QDate(2026, 12, 1) << QDate(2030, 12, 1) << "OK";
    QTest::newRow("charged this month, retest five years on in another month")
        << today << QDate(2026, 12, 1) << QDate(2031, 11, 1) << "OK";
    QTest::newRow("charged last month")
        << today << QDate(2026, 11, 1) << QDate(2031, 12, 1) << "OK";
    QTest::newRow("charged this month last year")
        << today << QDate(2025, 12, 1) << QDate(2031, 12, 1) << "OK";
    QTest::newRow("no charge date") << today << none << QDate(2031, 12, 1) << "OK";
    QTest::newRow("no retest date") << today << QDate(2026, 12, 1) << none << "OK";
    QTest::newRow("no dates") << today << none << none << "OK";
    // January 31 is still the charge's month, so the rule compares month and year rather than a
    // day count.
    QTest::newRow("last day of the month")
        << QDate(2027, 1, 31) << QDate(2027, 1, 1) << QDate(2032, 1, 1) << "NOVO";
    QTest::newRow("first retest in the next century")
        << QDate(2097, 3, 10) << QDate(2097, 3, 1) << QDate(2102, 3, 1) << "NOVO";
    QTest::newRow("first retest in a year ending in 05")
        << QDate(2100, 6, 2) << QDate(2100, 6, 1) << QDate(2105, 6, 1) << "NOVO";
}

void TestMemorialReport::observation()
{
    QFETCH(QDate, today);
    QFETCH(QDate, charge);
    QFETCH(QDate, retest);
    QFETCH(QString, observation);
    QCOMPARE(extinguisher::memorialObservation(charge, retest, today), observation);
}

// The line is always "<city>, DD de <Portuguese month> de YYYY", whatever the default locale. An
// empty city still leaves the leading ", ".
void TestMemorialReport::dateLine_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("city");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("line");
    QTest::newRow("december") << "pt_BR"
                              << "Canoas" << today << "Canoas, 08 de dezembro de 2026";
    QTest::newRow("march, with its cedilla")
        << "pt_BR"
        << "Porto Alegre" << QDate(2027, 3, 15) << "Porto Alegre, 15 de março de 2027";
    QTest::newRow("january, single-digit day")
        << "pt_BR"
        << "Canoas" << QDate(2027, 1, 1) << "Canoas, 01 de janeiro de 2027";
    QTest::newRow("machine in English")
        << "en_US"
        << "Canoas" << QDate(2027, 2, 28) << "Canoas, 28 de fevereiro de 2027";
    QTest::newRow("machine in German")
        << "de_DE"
        << "Canoas" << QDate(2027, 5, 3) << "Canoas, 03 de maio de 2027";
    QTest::newRow("no city") << "en_US"
                             << "" << QDate(2027, 8, 9) << ", 09 de agosto de 2027";
}

void TestMemorialReport::dateLine()
{
    QFETCH(QString, locale);
    QFETCH(QString, city);
    QFETCH(QDate, date);
    QFETCH(QString, line);
    // The default locale is restored before QCOMPARE. A failing compare returns from the test, and
    // it must not leave a foreign locale for later rows.
    const QLocale saved;
    QLocale::setDefault(QLocale(locale));
    const QString made = extinguisher::memorialDateLine(city, date);
    QLocale::setDefault(saved);
    QCOMPARE(made, line);
}

// Checks page setup, detail lines, title, column headings and summary for client 10. It then
// checks the empty case for client 20 and pagination after adding 60 extinguishers.
void TestMemorialReport::prepared()
{
    QFETCH(QString, backend);
    TEST_DATABASE(tdb, backend);
    QVERIFY(seed());
    Clients clients;
    QVERIFY(clients.opened);
    // The report keeps a pointer to clients.query, so the Clients object must outlive it.
    MemorialReport report(&clients.query);

    QVERIFY(clients.toClient(10));
    // open() has to follow each toClient() call, because the extinguisher rows are read for the
    // client current at that moment.
    QVERIFY(report.open().ok());
    const printing::PreparedReport printed = report.prepare(typed, QStringLiteral("Canoas"), today);
    QCOMPARE(printed.pageSize.id(), QPageSize::Letter);
    QCOMPARE(printed.orientation, QPageLayout::Landscape);
    QCOMPARE(detailLines(printed), client10Lines);

    const printing::PreparedBand *title = printed.bandsNamed(QStringLiteral("RLBand1")).first();
    QCOMPARE(
        title->textsInOrder(),
        QStringList({"MEMORIAL DESCRITIVO DOS EXTINTORES DE INCÊNDIO", "1. IDENTIFICAÇÃO",
                     "1.1 Razão Social: ALFA COMÉRCIO LTDA", "Endereço: Rua das Flores, 120 sala 3",
                     "Cidade: Porto Alegre", "1.2 Resp.Técnico: Eng. Maria Souza", "CREA RS-123456",
                     "2. EXTINTORES"}));
    // Column headings are two stacked texts. The first row's names start with "tit1_", and a
    // heading with an empty second part prints nothing in the second row.
    const printing::PreparedBand *columns = printed.bandsNamed(QStringLiteral("RLBand2")).first();
    const QList<QPair<QString, QString>> titles = {
        {"Nº de", "Ordem"},     {"Tipo/Capac.", ""},  {"Localização", ""}, {"Nº", "Cilindro"},
        {"Nº Selo", "INMETRO"}, {"Validade", "Selo"}, {"Data", "Carga"},   {"Validade", "Reteste"},
        {"Data", "Inspeção"},   {"Vistoriador", ""},  {"Obs.", ""}};
    QStringList first;
    QStringList second;
    for (const printing::PreparedText &text : columns->texts)
        (text.name.startsWith(QStringLiteral("tit1_")) ? first : second).append(text.text);
    QStringList wantFirst;
    QStringList wantSecond;
    // Builds the expected rows from the pairs, skipping empty second parts. For the 11 titles this
    // gives 11 first-row and 7 second-row texts.
    for (const auto &[one, two] : titles) {
        wantFirst.append(one);
        if (!two.isEmpty())
            wantSecond.append(two);
    }
    QCOMPARE(first, wantFirst);
    QCOMPARE(second, wantSecond);

    // "4. UNIDADES EXISTENTES: 3" counts the printed lines, not the four seeded rows, because
    // "*Reserva" is excluded. The revision text is printed as typed.
    const printing::PreparedBand *summary = printed.bandsNamed(QStringLiteral("RLBand4")).first();
    QCOMPARE(
        summary->textsInOrder(),
        QStringList({"Canoas, 08 de dezembro de 2026", "3. UNIDADES EXTINTORAS EXIGIDAS:",
                     "4. UNIDADES EXISTENTES: 3", "5. REVISÃO EM: 01/12/2026",
                     "6. CONSIDERAÇÕES:  Não obstruir o acesso ao extintor; o uso "
                     "inadequado é de responsabilidade do proprietário.",
                     "7. CONVENÇÕES:", "a. Extintor de Água Pressurizada/Gás (AP - AG):",
                     "b. Extintor de Espuma (EM):", "c. Extintor de Pó Químico Seco (PQS):",
                     "d. Extintor de Gás Carbônico (CO2):", "e. Extintor sobre rodas (carroçável):",
                     "Proprietário", "Responsável Técnico"}));
    // The summary band also carries two drawn lines besides its texts.
    QCOMPARE(summary->lines.size(), 2);

    // Nothing typed prints empty texts; a client whose every location starts with "*" gets
    // the headings and the count 0.
    QVERIFY(clients.toClient(20));
    QVERIFY(report.open().ok());
    // Empty typed texts leave only the label prefixes, such as "CREA " and "5. REVISÃO EM: ".
    const printing::PreparedReport empty = report.prepare({}, QStringLiteral("Canoas"), today);
    QVERIFY(detailLines(empty).isEmpty());
    const printing::PreparedBand *emptySummary =
        empty.bandsNamed(QStringLiteral("RLBand4")).first();
    QCOMPARE(emptySummary->text("lbExistentes"), QStringLiteral("4. UNIDADES EXISTENTES: 0"));
    QCOMPARE(emptySummary->text("lbRevisao"), QStringLiteral("5. REVISÃO EM: "));
    const printing::PreparedBand *emptyTitle = empty.bandsNamed(QStringLiteral("RLBand1")).first();
    QCOMPARE(emptyTitle->text("lbResp"), QStringLiteral("1.2 Resp.Técnico: "));
    QCOMPARE(emptyTitle->text("lbCrea"), QStringLiteral("CREA "));
    QCOMPARE(emptyTitle->text("cliNome"), QStringLiteral("1.1 Razão Social: BETA INDÚSTRIA"));

    // Many extinguishers run over pages: the title once, the column titles on every page, the
    // summary once after the last line.
    QVERIFY(clients.toClient(10));
    // Orders 10 to 69 add 60 rows in building 3, which has no EXPREDIO row, so client 10 prints 3
    // + 60 = 63 lines.
    for (int i = 10; i < 70; ++i) {
        QVERIFY(addRow("EXEQUIP.DB",
                       {{"Cod_CliFor", 10}, {"Cod_Predio", 3}, {"Num_Ordem", QString::number(i)}}));
    }
    QVERIFY(report.open().ok());
    const printing::PreparedReport longer = report.prepare(typed, QStringLiteral("Canoas"), today);
    QVERIFY(longer.pages.size() > 1);
    QCOMPARE(longer.bandsNamed(QStringLiteral("RLBand1")).size(), 1);
    // The column-heading band repeats once per page, while title and summary appear once each.
    QCOMPARE(longer.bandsNamed(QStringLiteral("RLBand2")).size(), longer.pages.size());
    QCOMPARE(longer.bandsNamed(QStringLiteral("RLBand3")).size(), 63);
    QCOMPARE(longer.bandsNamed(QStringLiteral("RLBand4")).size(), 1);
    QCOMPARE(longer.bandsNamed(QStringLiteral("RLBand4")).first()->text("lbExistentes"),
             QStringLiteral("4. UNIDADES EXISTENTES: 63"));
}

// Saves the prepared client-10 memorial as PDF and checks the extracted text for headings, lines
// and summary. It also checks that the excluded "*Reserva" location is absent.
void TestMemorialReport::pdf()
{
    QFETCH(QString, backend);
    TEST_DATABASE(tdb, backend);
    QVERIFY(seed());
    Clients clients;
    QVERIFY(clients.opened && clients.toClient(10));
    MemorialReport report(&clients.query);
    QVERIFY(report.open().ok());
    QTemporaryDir dir;
    const QString path = dir.filePath(MemorialReport::pdfFileName(QStringLiteral("10")));
    // The file name is "Memorial_" plus the client code text, with the extension written ".Pdf".
    QCOMPARE(QFileInfo(path).fileName(), QStringLiteral("Memorial_10.Pdf"));
    QVERIFY(report.prepare(typed, QStringLiteral("Canoas"), today).savePdf(path).ok());
    const QString text = testing::pdfText(path);
    for (const char *expected :
         {"MEMORIAL DESCRITIVO DOS EXTINTORES DE INCÊNDIO", "1.1 Razão Social: ALFA COMÉRCIO LTDA",
          "Corredor", "Sala *2", "NOVO", "Canoas, 08 de dezembro de 2026",
          "4. UNIDADES EXISTENTES: 3", "5. REVISÃO EM: 01/12/2026",
          "e. Extintor sobre rodas (carroçável):", "Proprietário", "Responsável Técnico"}) {
        // On failure the whole extracted text is printed, to show what the PDF actually held.
        QVERIFY2(text.contains(QString::fromUtf8(expected)), qPrintable(text));
    }
    QVERIFY(!text.contains(QStringLiteral("*Reserva")));
    // A copy to look at the page: MEMORIAL_PDF_COPY=file.pdf.
    if (qEnvironmentVariableIsSet("MEMORIAL_PDF_COPY"))
        QFile::copy(path, qEnvironmentVariable("MEMORIAL_PDF_COPY"));
}

// Drives the real screen: chooser lookup by code, typed texts, rejected revision dates on both
// buttons, preview contents, PDF export with No and Yes, and closing. It ends by checking that the
// typed inspector is remembered for the next screen.
void TestMemorialReport::screen()
{
    QFETCH(QString, backend);
    TEST_DATABASE(tdb, backend);
    QVERIFY(seed());
    // A workstation of its own, on which no memorial was made yet.
    QStandardPaths::setTestModeEnabled(true);
    // Test mode moves the standard paths, and removing the workstation file ensures edVist starts
    // empty.
    QFile::remove(ui::workstationSettingsPath());
    prompt::ScriptedService prompts;
    // QPointer lets the test see that closing the screen deleted it.
    QPointer<TfoRelMemorial> screen = new TfoRelMemorial;
    screen->show();
    QApplication::setActiveWindow(screen);
    // The window must be active for the key clicks below to reach the focused editors.
    QVERIFY(QTest::qWaitForWindowActive(screen));
    VERIFY_NO_MESSAGES(prompts);
    QCOMPARE(screen->windowTitle(),
             QStringLiteral("Relatório Memorial Descritivo dos Extintores de Incêndio"));
    QCOMPARE(testing::shownCaption(screen->Button1), QStringLiteral("Gerar Arquivo PDF"));
    QCOMPARE(testing::shownCaption(screen->btImprimir), QStringLiteral("Imprimir"));
    QCOMPARE(testing::shownCaption(screen->btFechar), QStringLiteral("Fechar"));
    QCOMPARE(screen->companyCity(), QStringLiteral("Canoas"));
    // Nothing typed on this workstation yet.
    QVERIFY(screen->edVist->text().isEmpty());

    // The client is found by its code.
    store::Query *clients = screen->Clientes->qrCli();
    // Only clients 10 and 20 are listed, because client 30 belongs to company 2.
    QCOMPARE(clients->recordCount(), 2);
    // Typing the code moves the chooser's query to that client, and the report reads from that
    // query.
    screen->Clientes->edCodCli()->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(screen->Clientes->edCodCli(), QStringLiteral("10"));
    QCOMPARE(clients->field("Cod_Clifor").asInteger(), 10);
    QTest::keyClicks(screen->edResp, typed.resp);
    QTest::keyClicks(screen->edCrea, typed.crea);
    QTest::keyClicks(screen->edVist, typed.vistoriador);

    printing::PreparedReport previewed;
    // Captures the prepared report from any preview dialog the screen opens; 0 is what the dialog
    // call returns.
    prompts.onDialog([&previewed](QObject *dialog) {
        if (auto *preview = qobject_cast<printing::ReportPreview *>(dialog))
            previewed = preview->report();
        return 0;
    });

    // A revision date typed halfway or impossible is refused, on paper and in the file:
    // the client signs the document.
    const struct
    {
        const char *keys;
        const char *message;
    } refused[] = {
        {"0112", "Data Revisão: '01/12/____' não é uma data válida!"},
        {"31022026", "Data Revisão: '31/02/2026' não é uma data válida!"},
    };
    for (const auto &date : refused) {
        for (QPushButton *button : {screen->btImprimir, screen->Button1}) {
            screen->meData->clear();
            screen->meData->setFocus(Qt::TabFocusReason);
            QTest::keyClicks(screen->meData, QLatin1String(date.keys));
            // Prompts are cleared before each click so the comparison sees only that click's
            // messages.
            prompts.clear();
            QTest::mouseClick(button, Qt::LeftButton);
            QCOMPARE(prompts.texts(), QStringList{QString::fromUtf8(date.message)});
            QCOMPARE(prompts.messages().first().kind, prompt::Kind::Warning);
            QVERIFY(prompts.dialogsShown().isEmpty());
            QVERIFY(screen->meData->hasFocus());
        }
    }
    prompts.clear();

    // Complete, it prints as typed, with today's date line.
    screen->meData->clear();
    screen->meData->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(screen->meData, QStringLiteral("01122026"));
    QTest::mouseClick(screen->btImprimir, Qt::LeftButton);
    VERIFY_NO_MESSAGES(prompts);
    QCOMPARE(prompts.dialogsShown().size(), 1);
    // Three detail lines for client 10, as in prepared(), because "*Reserva" is still excluded on
    // screen.
    QCOMPARE(previewed.bandsNamed(QStringLiteral("RLBand3")).size(), 3);
    const printing::PreparedBand *summary = previewed.bandsNamed(QStringLiteral("RLBand4")).first();
    QCOMPARE(summary->text("lbRevisao"), QStringLiteral("5. REVISÃO EM: 01/12/2026"));
    // The date line uses the real current date, not the revision date the user typed.
    QCOMPARE(summary->text("lbDataLocal"),
             extinguisher::memorialDateLine(QStringLiteral("Canoas"), QDate::currentDate()));
    QCOMPARE(previewed.bandsNamed(QStringLiteral("RLBand3")).first()->text("vistoriador"),
             typed.vistoriador);

    // A blank date prints blank.
    screen->meData->clear();
    // A fully blank revision date is accepted and prints only the label.
    QTest::mouseClick(screen->btImprimir, Qt::LeftButton);
    VERIFY_NO_MESSAGES(prompts);
    QCOMPARE(previewed.bandsNamed(QStringLiteral("RLBand4")).first()->text("lbRevisao"),
             QStringLiteral("5. REVISÃO EM: "));

    // Gerar Arquivo PDF: No writes nothing; Yes and a file name write the memorial.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Memorial_10.Pdf"));
    // The first click is answered No, so no file is written. The second is answered Yes and then
    // gets the file name, which the prompts record as "<save file>".
    prompts.answer(prompt::No);
    prompts.answerFile(path);
    QTest::mouseClick(screen->Button1, Qt::LeftButton);
    QCOMPARE(prompts.texts(), QStringList({"Deseja Exportar o Relatório?"}));
    QVERIFY(!QFile::exists(path));
    prompts.clear();
    prompts.answer(prompt::Yes);
    QTest::mouseClick(screen->Button1, Qt::LeftButton);
    QCOMPARE(prompts.texts(), QStringList({"Deseja Exportar o Relatório?", "<save file>"}));
    QVERIFY(testing::pdfText(path).contains(QStringLiteral("4. UNIDADES EXISTENTES: 3")));

    // Closing also closes the client and equipment queries. The screen is deleted later, so posted
    // DeferredDelete events are sent before the QPointer is checked.
    QTest::mouseClick(screen->btFechar, Qt::LeftButton);
    QVERIFY(!clients->isOpen());
    QVERIFY(!screen->report()->qrEquip.isOpen());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(screen.isNull());

    // The next memorial of this workstation proposes the inspector typed last.
    TfoRelMemorial again;
    QCOMPARE(again.edVist->text(), typed.vistoriador);
}

QTEST_MAIN(TestMemorialReport)
#include "tst_memorialreport.moc"
