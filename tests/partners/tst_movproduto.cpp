/*
 * Checks the product-movement consultation against a small fixture of invoices, invoice lines,
 * products, clients and stock histories, built fresh for each database backend.
 * montaConsultaMovProduto turns a company, a FiltroMovProduto and an order column into the query's
 * SQL. The cases open that query and read it back as "nota/item" lists. totaisMovProduto sums the
 * listed rows into ten-thousandth quantities and values, and TotaisMovProduto formats them as
 * Brazilian texts. The last case drives the modal screen opened by AbreConsultaMovProduto, whose
 * filters are kept in a per-case configuration folder between openings.
 */
#include "partners/consultations/consultamovproduto.h"
#include "partners/consultations/movproduto.h"

#include "common/sampletables.h"
#include "common/testdatabase.h"

#include "printing/tipoimpr.h"
#include "shell/session.h"
#include "store/prompt.h"
#include "store/query.h"
#include "ui/datasetgrid.h"
#include "ui/dateedit.h"
#include "ui/gridlayout.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

using namespace partners;

// Lets FiltroMovProduto travel in a QTest data column, so totals and refusedFilter can fetch it
// with QFETCH.
Q_DECLARE_METATYPE(partners::FiltroMovProduto)
using testing::addRow;

namespace {

// Every fixture date falls in 2024, so cases give only day and month; day(5, 3) is 5 March 2024.
QDate day(int d, int m)
{
    return QDate(2024, m, d);
}

// Registers a product of company 1, named after its code. Each entry of niveis fills Nivel1,
// Nivel2 and so on in order, so the six entries used below fill Nivel1 to Nivel6. A null
// referencia stores a null string.
bool addProduct(int codigo, const char *marca, const QStringList &niveis,
                const char *referencia = nullptr)
{
    testing::Values values{{"Filial", 1},
                           {"Cod_Reduz", codigo},
                           {"Nome1", QStringLiteral("PRODUTO %1").arg(codigo)},
                           {"MARCA", QString::fromUtf8(marca)},
                           {"REFERENCIA", referencia ? QString::fromUtf8(referencia) : QString()}};
    for (int i = 0; i < niveis.size(); ++i)
        values.append({QStringLiteral("Nivel%1").arg(i + 1), niveis.at(i)});
    return addRow("ESTPROMA.DB", values);
}

// Stores one invoice header whose entry and issue dates are the same day. Est_Hist points at a
// HISTEST.DB row, which the fixture may leave absent.
bool addInvoice(int filial, int numero, int cliente, const QDate &data, int historico)
{
    return addRow("Notas.DB", {{"Filial", filial},
                               {"Num_Nota", numero},
                               {"Tipo_Nota", 1},
                               {"Cod_Clifor", cliente},
                               {"DT_ENTRADA", data},
                               {"DT_EMISSAO", data},
                               {"Est_Hist", historico}});
}

// One invoice line: bt, bi and bo go to BT_ICMS, BI_ICMS and BO_ICMS, cfop to Nat_Oper and unidade
// to Unid_Pad. The values expected in totals_data equal bt + bi + bo summed over the listed lines.
struct Item
{
    int filial;
    int nota;
    int cliente;
    QDate data;
    int numItem;
    int produto;
    double quantidade;
    double bt;
    double bi;
    double bo;
    int cfop;
    const char *unidade;
};

// Writes the line into Notai.DB, repeating company, number, client and entry date from its
// invoice, with Tipo_Nota fixed at 1 as in addInvoice.
bool addItem(const Item &i)
{
    return addRow("Notai.DB", {{"Filial", i.filial},
                               {"Num_Nota", i.nota},
                               {"Tipo_Nota", 1},
                               {"Cod_Clifor", i.cliente},
                               {"DT_ENTRADA", i.data},
                               {"Num_Item", i.numItem},
                               {"Cod_Reduz", i.produto},
                               {"QUANTIDADE", i.quantidade},
                               {"BT_ICMS", i.bt},
                               {"BI_ICMS", i.bi},
                               {"BO_ICMS", i.bo},
                               {"Nat_Oper", i.cfop},
                               {"Unid_Pad", QString::fromLatin1(i.unidade)}});
}

// Company 1 sold to clients 10 and 11 (whose name holds a quote) and to client 12, who is no
// longer registered; product 300 and stock history 99 are missing too. Company 2 sold to its
// own client 10.
bool addFixture()
{
    // Each step must succeed, and && stops at the first failure so the caller's QVERIFY fails.
    // Company 1's five lines sum to quantity 11.5 and value 81.4956 (20 + 10.15 + 31 + 12.3456 +
    // 8). The company 2 line, worth 999, never shows up because every case asks for company 1.
    return addRow("CLIFOR.DB", {{"Filial", 1}, {"Cod_Clifor", 10}, {"NOME", "ANA COUROS"}}) &&
           addRow("CLIFOR.DB", {{"Filial", 1}, {"Cod_Clifor", 11}, {"NOME", "D'AGUA MOTOS"}}) &&
           addRow("CLIFOR.DB", {{"Filial", 2}, {"Cod_Clifor", 10}, {"NOME", "OUTRA"}}) &&
           addRow("HISTEST.DB", {{"Est_Hist", 51}, {"DESCR_HIST", "VENDA"}}) &&
           addProduct(100, "D'AGUA", {"01", "001", "0001", "001", "000001", "000001"}, "JQ-01") &&
           addProduct(200, "NORVAK", {"01", "002", "0001", "001", "000001", "000001"}) &&
           addInvoice(1, 1001, 10, day(5, 3), 51) && addInvoice(1, 1002, 11, day(10, 4), 51) &&
           addInvoice(1, 1003, 10, day(20, 4), 99) && addInvoice(1, 1004, 12, day(2, 5), 51) &&
           addInvoice(2, 1001, 10, day(5, 3), 51) &&
           addItem({1, 1001, 10, day(5, 3), 1, 100, 2, 20.00, 0, 0, 5102, "UN"}) &&
           addItem({1, 1001, 10, day(5, 3), 2, 200, 1.5, 10.10, 0.05, 0, 5102, "UN"}) &&
           addItem({1, 1002, 11, day(10, 4), 1, 300, 3, 30.00, 0, 1.00, 6102, "UN"}) &&
           addItem({1, 1003, 10, day(20, 4), 1, 100, 1, 12.3456, 0, 0, 5102, "PC"}) &&
           addItem({1, 1004, 12, day(2, 5), 1, 200, 4, 8.00, 0, 0, 5405, "UN"}) &&
           addItem({2, 1001, 10, day(5, 3), 1, 100, 100, 999.00, 0, 0, 5102, "UN"});
}

// "nota/item" of every listed row, in order.
QStringList listed(store::Query &query)
{
    QStringList rows;
    // Starts from first() on each call, so the same query can be listed again after other reads;
    // it leaves the cursor at eof.
    for (query.first(); !query.eof(); query.next())
        rows.append(query.field(QStringLiteral("Num_Nota")).asString() + QLatin1Char('/') +
                    query.field(QStringLiteral("Num_Item")).asString());
    return rows;
}

// Five zero levels, one fewer than the six each product has. The "all levels zero" case shows that
// they filter nothing.
const QStringList noLevels{"00", "000", "0000", "000", "000000"};

} // namespace

class TestMovProduto : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void totals_data();
    void totals();
    void refusedFilter_data();
    void refusedFilter();
    void ordering_data();
    void ordering();
    void missingRowsStillShowTheItem_data() { testing::addBackendRows(); }
    void missingRowsStillShowTheItem();
    void totalTexts_data();
    void totalTexts();
    void screenForAClient_data() { testing::addBackendRows(); }
    void screenForAClient();
};

void TestMovProduto::totals_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<FiltroMovProduto>("filtro");
    QTest::addColumn<QStringList>("itens");
    QTest::addColumn<qint64>("quantidade"); // ten-thousandths
    // Also in ten-thousandths: 814956 is 81.4956, the bt + bi + bo of the five company 1 lines.
    QTest::addColumn<qint64>("valor");
    testing::forEachBackend([](const QString &b) {
        using testing::backendRow;
        // Every company 1 line in entry-date order. Cases that filter nothing expect this list and
        // the full totals.
        const QStringList all{"1001/1", "1001/2", "1002/1", "1003/1", "1004/1"};
        backendRow(b, "nothing filled")
            << b << FiltroMovProduto{} << all << qint64(115000) << qint64(814956);
        FiltroMovProduto f;
        f.niveis = noLevels;
        backendRow(b, "all levels zero") << b << f << all << qint64(115000) << qint64(814956);
        f = {};
        // Client 10 has 1001/1, 1001/2 and 1003/1: quantity 2 + 1.5 + 1 = 4.5 and value 20 + 10.15
        // + 12.3456 = 42.4956.
        f.clientes = QStringLiteral("10");
        backendRow(b, "client") << b << f << QStringList{"1001/1", "1001/2", "1003/1"}
                                << qint64(45000) << qint64(424956);
        // Blanks around the codes and the comma are accepted. Clients 11 and 12 give 31 and 8, so
        // the value is 39 and the quantity 3 + 4 = 7.
        f.clientes = QStringLiteral(" 11 , 12 ");
        backendRow(b, "client list")
            << b << f << QStringList{"1002/1", "1004/1"} << qint64(70000) << qint64(390000);
        f = {};
        f.dataInicial = day(1, 4);
        f.dataFinal = day(30, 4);
        backendRow(b, "month") << b << f << QStringList{"1002/1", "1003/1"} << qint64(40000)
                               << qint64(433456);
        // A start date without an end date filters nothing: 1001/1, dated 5 March, still appears.
        f.dataFinal = QDate();
        backendRow(b, "only the first day") << b << f << all << qint64(115000) << qint64(814956);
        f = {};
        f.cfop = QStringLiteral("5102");
        backendRow(b, "one cfop") << b << f << QStringList{"1001/1", "1001/2", "1003/1"}
                                  << qint64(45000) << qint64(424956);
        f.cfop = QStringLiteral("5102,6102");
        backendRow(b, "cfop list") << b << f << QStringList{"1001/1", "1001/2", "1002/1", "1003/1"}
                                   << qint64(75000) << qint64(734956);
        f = {};
        f.marca = QStringLiteral("D'AGUA");
        backendRow(b, "brand with a quote")
            << b << f << QStringList{"1001/1", "1003/1"} << qint64(30000) << qint64(323456);
        // The quotes are matched as part of the text, so this brand matches no product and no row
        // comes back.
        f.marca = QStringLiteral("D'AGUA' OR 'X'='X");
        backendRow(b, "brand that is sql") << b << f << QStringList{} << qint64(0) << qint64(0);
        f = {};
        f.referencia = QStringLiteral("JQ-01");
        // Reference JQ-01 picks product 100, and history 51 then drops 1003/1, whose history is
        // 99.
        f.historicos = QStringLiteral("51");
        backendRow(b, "reference and history")
            << b << f << QStringList{"1001/1"} << qint64(20000) << qint64(200000);
        f = {};
        // Level 1 "01" is shared by both registered products. Only 1002/1 drops out, since its
        // product 300 is not registered: 11.5 - 3 = 8.5 and 81.4956 - 31 = 50.4956.
        f.niveis = {"01", "000", "0000", "000", "000000"};
        backendRow(b, "level 1 only")
            << b << f << QStringList{"1001/1", "1001/2", "1003/1", "1004/1"} << qint64(85000)
            << qint64(504956);
        // Level 2 "002" narrows the list to product 200: 1.5 + 4 = 5.5 and 10.15 + 8 = 18.15.
        f.niveis = {"01", "002", "0000", "000", "000000"};
        backendRow(b, "levels 1 and 2")
            << b << f << QStringList{"1001/2", "1004/1"} << qint64(55000) << qint64(181500);
        f = {};
        // Filtering by code still lists a line whose product is missing from ESTPROMA.DB.
        f.produtos = QStringLiteral("300");
        backendRow(b, "product not registered")
            << b << f << QStringList{"1002/1"} << qint64(30000) << qint64(310000);
        f = {};
        f.unidade = QStringLiteral("PC");
        backendRow(b, "unit") << b << f << QStringList{"1003/1"} << qint64(10000) << qint64(123456);
    });
}

void TestMovProduto::totals()
{
    QFETCH(QString, backend);
    QFETCH(FiltroMovProduto, filtro);
    QFETCH(QStringList, itens);
    QFETCH(qint64, quantidade);
    QFETCH(qint64, valor);
    TEST_DATABASE(tdb, backend);
    QVERIFY(addFixture());
    store::Query query;
    // The totals case adds the item total field before building the query; the ordering case
    // builds without this call.
    adicionaTotalItem(query);
    const store::Result built =
        montaConsultaMovProduto(1, filtro, QStringLiteral("DT_ENTRADA"), query);
    QVERIFY2(built.ok(), qPrintable(built.message()));
    const store::Result opened = query.open();
    QVERIFY2(opened.ok(), qPrintable(opened.message()));
    QCOMPARE(listed(query), itens);
    // Sums into integer ten-thousandths, so a value such as 12.3456 adds exactly.
    const TotaisMovProduto totais = totaisMovProduto(query);
    QCOMPARE(totais.quantidade, quantidade);
    QCOMPARE(totais.valor, valor);
}

void TestMovProduto::refusedFilter_data()
{
    QTest::addColumn<FiltroMovProduto>("filtro");
    QTest::addColumn<QString>("message");
    FiltroMovProduto f;
    // Only commas separate codes; a semicolon makes the whole list invalid.
    f.cfop = QStringLiteral("5102;6102");
    QTest::newRow("cfop with semicolon") << f << "Cfop inválido";
    f.cfop = QStringLiteral("5102) OR (1=1");
    QTest::newRow("cfop that is sql") << f << "Cfop inválido";
    f = {};
    // An empty entry between two commas is refused, not skipped.
    f.clientes = QStringLiteral("10,,11");
    QTest::newRow("client list with a hole") << f << "Cliente inválido";
    f = {};
    f.produtos = QStringLiteral("abc");
    QTest::newRow("product letters") << f << "Produto inválido";
    f = {};
    // 99999 is refused as too large, while "51" passes in totals_data.
    f.historicos = QStringLiteral("99999");
    QTest::newRow("history too large") << f << "Historicos inválido";
    f = {};
    // A level of "1 " is refused rather than read as 1 or as empty.
    f.niveis = {"1 ", "000", "0000", "000", "000000"};
    QTest::newRow("level half typed") << f << "Nível 1 inválido";
}

void TestMovProduto::refusedFilter()
{
    QFETCH(FiltroMovProduto, filtro);
    QFETCH(QString, message);
    store::Query query;
    // Setting known SQL first lets the last check prove that a refused filter leaves the query as
    // it was.
    query.setSql(QStringLiteral("SELECT 1"));
    const store::Result r = montaConsultaMovProduto(1, filtro, QStringLiteral("DT_ENTRADA"), query);
    QVERIFY(!r.ok());
    // Only the start of the message is fixed, so more text may follow it.
    QVERIFY2(r.message().startsWith(message), qPrintable(r.message()));
    QCOMPARE(query.sql(), QStringLiteral("SELECT 1")); // nothing to run
}

void TestMovProduto::ordering_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("ordem");
    QTest::addColumn<QStringList>("itens");
    testing::forEachBackend([](const QString &b) {
        using testing::backendRow;
        backendRow(b, "invoice") << b << "Num_Nota"
                                 << QStringList{"1001/1", "1001/2", "1002/1", "1003/1", "1004/1"};
        // items 1004/1 and 1001/2 share product 200: the invoice decides
        backendRow(b, "product, ties by invoice")
            << b << "Cod_Reduz" << QStringList{"1001/1", "1003/1", "1001/2", "1004/1", "1002/1"};
        // Ascending by bt + bi + bo: 8, 10.15, 12.3456, 20, 31.
        backendRow(b, "computed total")
            << b << "Calc_TOTALITEM"
            << QStringList{"1004/1", "1001/2", "1003/1", "1001/1", "1002/1"};
        // The three 5102 lines keep invoice order, then comes 5405, then 6102.
        backendRow(b, "cfop") << b << "Nat_Oper"
                              << QStringList{"1001/1", "1001/2", "1003/1", "1004/1", "1002/1"};
    });
}

void TestMovProduto::ordering()
{
    QFETCH(QString, backend);
    QFETCH(QString, ordem);
    QFETCH(QStringList, itens);
    TEST_DATABASE(tdb, backend);
    QVERIFY(addFixture());
    store::Query query;
    QVERIFY(montaConsultaMovProduto(1, {}, ordem, query).ok());
    const store::Result opened = query.open();
    QVERIFY2(opened.ok(), qPrintable(opened.message()));
    QCOMPARE(listed(query), itens);
}

void TestMovProduto::missingRowsStillShowTheItem()
{
    QFETCH(QString, backend);
    TEST_DATABASE(tdb, backend);
    QVERIFY(addFixture());
    store::Query query;
    // Lines whose client, product or history is missing must still be listed, with those looked-up
    // fields null.
    QVERIFY(montaConsultaMovProduto(1, {}, QStringLiteral("Num_Nota"), query).ok());
    QVERIFY(query.open().ok());
    // locate moves to the first row with that invoice number. Each of these invoices has a single
    // line.
    QVERIFY(query.locate(QStringLiteral("Num_Nota"), 1002));
    QCOMPARE(query.field(QStringLiteral("NOME")).asString(), QStringLiteral("D'AGUA MOTOS"));
    QVERIFY(query.field(QStringLiteral("MARCA")).isNull()); // product 300 is gone
    QVERIFY(query.locate(QStringLiteral("Num_Nota"), 1003));
    QVERIFY(query.field(QStringLiteral("DESCR_HIST")).isNull()); // history 99 is gone
    QCOMPARE(query.field(QStringLiteral("MARCA")).asString(), QStringLiteral("D'AGUA"));
    QVERIFY(query.locate(QStringLiteral("Num_Nota"), 1004));
    QVERIFY(query.field(QStringLiteral("NOME")).isNull()); // client 12 is gone
    QCOMPARE(query.field(QStringLiteral("DESCR_HIST")).asString(), QStringLiteral("VENDA"));
    // DT_EMISSAO comes from the invoice header, which is present even though its client is not.
    QCOMPARE(query.field(QStringLiteral("DT_EMISSAO")).asDate(), day(2, 5));
}

void TestMovProduto::totalTexts_data()
{
    QTest::addColumn<qint64>("quantidade");
    QTest::addColumn<qint64>("valor");
    QTest::addColumn<QString>("textoQuantidade");
    QTest::addColumn<QString>("textoValor");
    QTest::newRow("empty") << qint64(0) << qint64(0) << "Quantidade : 0,00"
                           << "Valor : R$ 0,00";
    // 12345000 ten-thousandths is 1234.5 and 123456789012 is 12345678.9012. Dots group the
    // thousands, a comma marks the decimals, and two decimals are shown.
    QTest::newRow("thousands") << qint64(12345000) << qint64(123456789012)
                               << "Quantidade : 1.234,50"
                               << "Valor : R$ 12.345.678,90";
    // 123455 is 12.3455 and shows as 12,35, so a half rounds up; 15 is 0.0015 and shows as 0,00.
    QTest::newRow("half centavo") << qint64(15) << qint64(123455) << "Quantidade : 0,00"
                                  << "Valor : R$ 12,35";
}

void TestMovProduto::totalTexts()
{
    QFETCH(qint64, quantidade);
    QFETCH(qint64, valor);
    QFETCH(QString, textoQuantidade);
    QFETCH(QString, textoValor);
    const TotaisMovProduto totais{quantidade, valor};
    QCOMPARE(totais.textoQuantidade(), textoQuantidade);
    QCOMPARE(totais.textoValor(), textoValor);
}

void TestMovProduto::screenForAClient()
{
    QFETCH(QString, backend);
    TEST_DATABASE(tdb, backend);
    QVERIFY(addFixture());
    store::Query priced;
    // Gives 1003/1 a four-decimal unit price so the grid's number format can be checked.
    priced.setSql(QStringLiteral("UPDATE NOTAI SET PRECO_UNIT = 12.3456 WHERE Num_Nota = 1003"));
    QVERIFY(priced.execSql());
    // Gives scripted answers to the screen's questions; texts() and messages() record what it was
    // asked and told.
    prompt::ScriptedService prompts;
    // Window placements and kept filters of this case only.
    QTemporaryDir config;
    ui::setConfigFolder(config.path());
    // Clears the configuration folder when the case ends, whichever check fails first.
    const auto restore = qScopeGuard([] { ui::setConfigFolder({}); });
    // The screen queries the current company, so company 2's line stays out.
    shell::session().FilialAtual = 1;
    // Opens the screen for client 10; foConsultaMovProduto then points at it.
    AbreConsultaMovProduto(10);
    // A QPointer turns null once the screen is deleted, which the QTRY_VERIFY checks after close
    // rely on.
    QPointer<TfoConsultaMovProduto> screen = foConsultaMovProduto;
    QVERIFY(screen);
    QVERIFY(screen->isModal());
    QCOMPARE(screen->eCliente->text(), QStringLiteral("10"));
    // Listing stays disabled until a consultation has run.
    QVERIFY(!screen->BotaoListar->isEnabled());
    QCOMPARE(screen->LTotalValor->text(), QStringLiteral("Valor : R$ 0,00"));
    QVERIFY(screen->BotaoConsultarClick());
    QCOMPARE(listed(screen->QCons), (QStringList{"1001/1", "1001/2", "1003/1"}));
    // 4,50 and 42,50 are 4.5 and 42.4956 rounded to two decimals.
    QCOMPARE(screen->LTotalItens->text(), QStringLiteral("Quantidade : 4,50"));
    QCOMPARE(screen->LTotalValor->text(), QStringLiteral("Valor : R$ 42,50"));
    QVERIFY(screen->BotaoListar->isEnabled());
    // The unit price as the invoice keeps it, to four decimals.
    const int price = screen->QCons.fieldIndex(QStringLiteral("PRECO_UNIT"));
    // Row 2 is 1003/1, the third of client 10's lines.
    QCOMPARE(screen->QCons.textAt(2, price), QStringLiteral("12,3456"));

    // "Listar" prints the grid as a report, once confirmed; the button comes back after.
    prompts.answer(prompt::No);
    screen->BotaoListar->click();
    QCOMPARE(prompts.texts(), QStringList{"Confirma Emissao"});
    QVERIFY(screen->BotaoListar->isEnabled());
    delete printing::foTipoImpr.data();
    prompts.clear();

    // "Nota" orders by the invoice number and is marked.
    ui::DatasetGrid *grid = screen->Dbg_foConsultaMovProduto;
    const int nota = 1; // second column
    // Emits the header click directly, as a user click on the second column's header would.
    grid->horizontalHeader()->sectionClicked(nota);
    QCOMPARE(screen->ordemMov(), QStringLiteral("Num_Nota"));
    QCOMPARE(grid->model()->headerData(nota, Qt::Horizontal, Qt::BackgroundRole).value<QColor>(),
             QColor(Qt::yellow));

    // Enter walks the columns of the row, from the last back to the first.
    grid->setFocus();
    // Starts on the last column of the first row.
    grid->setCurrentIndex(grid->model()->index(0, grid->model()->columnCount() - 1));
    QTest::keyClick(grid, Qt::Key_Return);
    QCOMPARE(grid->currentIndex().column(), 0);
    QTest::keyClick(grid, Qt::Key_Return);
    QCOMPARE(grid->currentIndex().column(), 1);
    QCOMPARE(grid->currentIndex().row(), 0);

    // A refused list is told and the filters stay as typed.
    screen->eCfop->setText(QStringLiteral("5102;6102"));
    QVERIFY(!screen->BotaoConsultarClick());
    QCOMPARE(prompts.messages().size(), 1);
    QVERIFY(prompts.messages().first().text.startsWith(QStringLiteral("Cfop inválido")));
    QCOMPARE(screen->eCfop->text(), QStringLiteral("5102;6102"));

    // A date typed half is told too, not taken as no date.
    screen->eCfop->clear();
    // Day and month are typed, but the year is left blank.
    screen->meDataIni->setText(QStringLiteral("01/04/____"));
    screen->meDataFim->setDate(day(30, 4));
    QVERIFY(!screen->BotaoConsultarClick());
    QCOMPARE(prompts.messages().size(), 2);
    screen->meDataIni->setDate(day(1, 4));
    // Between 1 and 30 April, client 10 has only 1003/1; invoice 1001 is from March.
    QVERIFY(screen->BotaoConsultarClick());
    QCOMPARE(listed(screen->QCons), (QStringList{"1003/1"}));

    // The product filter kept from last time is blanked when opened for a client.
    screen->eProduto->setText(QStringLiteral("200"));
    screen->close();
    // close deletes the screen, possibly later, so the check retries until the pointer is null.
    QTRY_VERIFY(!screen);
    AbreConsultaMovProduto(11);
    screen = foConsultaMovProduto;
    QVERIFY(screen);
    QVERIFY(screen->eProduto->text().isEmpty());
    QCOMPARE(screen->eCliente->text(), QStringLiteral("11"));
    QCOMPARE(screen->meDataIni->date(), day(1, 4)); // kept between uses
    screen->close();
    QTRY_VERIFY(!screen);
}

QTEST_MAIN(TestMovProduto)
#include "tst_movproduto.moc"
