/*
 * Tests the payment behaviour figures of one client. ComportamentoPagto derives an average delay
 * and a verdict from its counters. historicosNotas parses a comma-separated list of invoice
 * history codes. consultaComportamento fills a ComportamentoPagto from the receivables, payments,
 * invoices and history tables for a company, a client and a period. The fixture builds these
 * tables row by row, with one title per payment case. The expected figures are the sums traced
 * from those rows.
 */
#include "partners/consultations/comportamentopagto.h"

#include "common/sampletables.h"
#include "common/testdatabase.h"

#include <QTest>

using namespace partners;
using testing::addRow;

namespace {

QDate day(int d, int m, int y = 2024)
{
    // The year defaults to the one the fixture and the consultation period use.
    return QDate(y, m, d);
}

bool addTitle(int filial, int cliente, const char *numero, const QDate &entrada,
              const QDate &vencimento, double valor, int nota, const char *tipo = "N")
{
    // A receivable row. Nota ties it to the invoice number it came from, and TIPO_VCTO defaults to
    // N; the fixture passes A for the cash cases.
    return addRow("Duplicat.DB", {{"Filial", filial},
                                  {"SISTEMA", "0"},
                                  {"Cod_Clifor", cliente},
                                  {"DUPLICATA", numero},
                                  {"DATA_ENT", entrada},
                                  {"Nota", nota},
                                  {"VALOR", valor},
                                  {"DATA_VEN", vencimento},
                                  {"TIPO_VCTO", tipo}});
}

bool addPayment(int cliente, const char *numero, const QDate &entrada, int sequencia,
                const QDate &pagamento, double valor, int historico)
{
    // A payment row, tied to its title by client, number and entry date. SEQUENCIA numbers several
    // payments of one title, and Cod_Histo is looked up in HISTCC.DB to tell a payment from other
    // entries.
    return addRow("BAIXADPL.DB", {{"Filial", 1},
                                  {"SISTEMA", "0"},
                                  {"Cod_Clifor", cliente},
                                  {"DUPLICATA", numero},
                                  {"DATA_ENT", entrada},
                                  {"SEQUENCIA", sequencia},
                                  {"DATA_PAG", pagamento},
                                  {"VALOR", valor},
                                  {"Cod_Histo", historico}});
}

bool addInvoice(int filial, int numero, const QDate &data, double valor, int historico,
                int natureza = 5102, int cliente = 10)
{
    // Natureza defaults to a sale code. The fixture passes 102 for a purchase.
    return addRow("Notas.DB", {{"Filial", filial},
                               {"Num_Nota", numero},
                               {"Tipo_Nota", 1},
                               {"Cod_Clifor", cliente},
                               {"DT_ENTRADA", data},
                               {"Nat_Oper", natureza},
                               {"Est_Hist", historico},
                               {"VLR_NOTA", valor}});
}

// Client 10 of company 1 paid 5 days late, 2 days early, on the day (one centavo short),
// 10 days late twice (an unknown history counts), and once with a history that is not a
// payment. Client 11 only bought in cash. Histories: 1 a payment, 2 something else.
bool addFixture()
{
    // Delay is payment day minus due day: T1 5, T2 -2, T3 0, and T4 10 for each of its two
    // payments. T5 is left out because its history is 2, giving 5 payments that sum to 23.
    return addRow("HISTCC.DB", {{"Cod_Histo", 1}, {"TIPO_HISTO", "1"}}) &&
           addRow("HISTCC.DB", {{"Cod_Histo", 2}, {"TIPO_HISTO", "2"}}) &&
           addTitle(1, 10, "T1", day(1, 3), day(10, 3), 100.00, 500) &&
           addPayment(10, "T1", day(1, 3), 1, day(15, 3), 100.00, 1) &&
           addTitle(1, 10, "T2", day(1, 4), day(10, 4), 50.00, 501, "A") &&
           addPayment(10, "T2", day(1, 4), 1, day(8, 4), 50.00, 1) &&
           addTitle(1, 10, "T3", day(1, 5), day(10, 5), 30.30, 502) &&
           addPayment(10, "T3", day(1, 5), 1, day(10, 5), 30.29, 1) &&
           addTitle(1, 10, "T4", day(1, 6), day(10, 6), 60.00, 503) &&
           addPayment(10, "T4", day(1, 6), 1, day(20, 6), 25.50, 9) &&
           addPayment(10, "T4", day(1, 6), 2, day(20, 6), 34.50, 1) &&
           addTitle(1, 10, "T5", day(1, 7), day(10, 7), 80.00, 503) &&
           addPayment(10, "T5", day(1, 7), 1, day(30, 7), 80.00, 2) &&
           // entered before the period: neither counted nor open
           addTitle(1, 10, "T0", day(1, 1, 2023), day(10, 1, 2023), 70.00, 400) &&
           addPayment(10, "T0", day(1, 1, 2023), 1, day(10, 3, 2023), 1.00, 1) &&
           // other companies and clients
           addTitle(2, 10, "X1", day(1, 3), day(1, 3), 5.00, 600) &&
           addTitle(1, 12, "X2", day(1, 3), day(1, 3), 5.00, 600) &&
           addTitle(1, 11, "C1", day(1, 3), day(1, 3), 9.00, 0, "A") &&
           addInvoice(1, 500, day(1, 3), 100.00, 51) && addInvoice(1, 501, day(1, 4), 50.00, 61) &&
           addInvoice(1, 502, day(15, 2), 30.30, 70) && addInvoice(1, 503, day(1, 6), 100.00, 70) &&
           // no receivable of this client came from it
           addInvoice(1, 600, day(1, 5), 999.00, 51) &&
           // a purchase, another company's sale, one before the period
           addInvoice(1, 700, day(1, 2), 5000.00, 51, 102) &&
           addInvoice(2, 500, day(1, 1), 10.00, 51) &&
           addInvoice(1, 400, day(1, 1, 2023), 70.00, 51);
}

} // namespace

class TestComportamentoPagto : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void verdict_data();
    void verdict();
    void historyList_data();
    void historyList();
    void consultation_data();
    void consultation();
    void secondClientShowsOnlyHisFigures_data() { testing::addBackendRows(); }
    void secondClientShowsOnlyHisFigures();
};

void TestComportamentoPagto::verdict_data()
{
    QTest::addColumn<QString>("modo");
    QTest::addColumn<int>("pagamentos");
    QTest::addColumn<int>("dias");
    QTest::addColumn<int>("media");
    QTest::addColumn<QString>("veredito");
    // A cash mode gives the cash verdict whatever the counters hold.
    QTest::newRow("cash only") << "A" << 3 << 60 << 20 << "A VISTA";
    // The average truncates: 19/3 gives 6 and 16/3 gives 5, so 6 days is the first to be reported
    // as late, while 5 is still punctual.
    QTest::newRow("5, 6 and 8 days") << "N" << 3 << 19 << 6 << "Média de 6 dias de atraso";
    QTest::newRow("5, 5 and 6 days") << "N" << 3 << 16 << 5 << "Pontual";
    // -7/2 truncates toward zero to -3, and any early average is punctual.
    QTest::newRow("early on average") << "N" << 2 << -7 << -3 << "Pontual";
    // No payments gives an average of 0 rather than a division by zero.
    QTest::newRow("no payment") << "N" << 0 << 0 << 0 << "Pontual";
}

void TestComportamentoPagto::verdict()
{
    QFETCH(QString, modo);
    QFETCH(int, pagamentos);
    QFETCH(int, dias);
    QFETCH(int, media);
    QFETCH(QString, veredito);
    // Only the counters are set. media and veredito are derived from them on request.
    ComportamentoPagto figuras;
    figuras.ModoPagto = modo;
    figuras.QtdePagtos = pagamentos;
    figuras.SomaDias = dias;
    QCOMPARE(figuras.media(), media);
    QCOMPARE(figuras.veredito(), veredito);
}

void TestComportamentoPagto::historyList_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QList<int>>("historicos");
    QTest::newRow("blank") << "  " << true << QList<int>{};
    QTest::newRow("two") << "51,61" << true << QList<int>{51, 61};
    QTest::newRow("blanks around") << " 51 , 61 " << true << QList<int>{51, 61};
    // Only commas separate items, with optional blanks around them. Any other separator, an empty
    // item, letters, a sign or a value over the accepted size rejects the whole text.
    QTest::newRow("semicolon") << "51;61" << false << QList<int>{};
    QTest::newRow("empty item") << "51,,61" << false << QList<int>{};
    QTest::newRow("sql") << "51) OR (1=1" << false << QList<int>{};
    QTest::newRow("letters") << "abc" << false << QList<int>{};
    QTest::newRow("negative") << "-5" << false << QList<int>{};
    QTest::newRow("too large") << "99999" << false << QList<int>{};
}

void TestComportamentoPagto::historyList()
{
    QFETCH(QString, text);
    QFETCH(bool, accepted);
    QFETCH(QList<int>, historicos);
    // Starts non-empty so the test shows that a rejected text leaves the list empty and a blank
    // text empties it.
    QList<int> list{1};
    const store::Result r = historicosNotas(text, list);
    QCOMPARE(r.ok(), accepted);
    QCOMPARE(list, historicos);
    if (!accepted)
        QVERIFY(r.message().contains(QStringLiteral("Ex. : 51,61")));
}

void TestComportamentoPagto::consultation_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QList<int>>("historicos");
    QTest::addColumn<QDate>("primeira");
    QTest::addColumn<qint64>("valorPrimeira");
    QTest::addColumn<int>("notas");
    QTest::addColumn<QDate>("maior");
    QTest::addColumn<qint64>("valorMaior");
    // Only the invoice figures change with the history filter. Invoice 600 is never counted
    // because no title of the client refers to it.
    testing::forEachBackend([](const QString &b) {
        using testing::backendRow;
        // 503 and 500 are both 100.00: the higher number is the largest
        backendRow(b, "every history")
            << b << QList<int>{} << day(15, 2) << qint64(3030) << 4 << day(1, 6) << qint64(10000);
        // Histories 51 and 61 keep invoices 500 and 501, so the first and the largest are both 500
        // at 100.00.
        backendRow(b, "histories 51 and 61") << b << QList<int>{51, 61} << day(1, 3)
                                             << qint64(10000) << 2 << day(1, 3) << qint64(10000);
        backendRow(b, "history 61")
            << b << QList<int>{61} << day(1, 4) << qint64(5000) << 1 << day(1, 4) << qint64(5000);
        backendRow(b, "no invoice of that history")
            << b << QList<int>{99} << QDate() << qint64(0) << 0 << QDate() << qint64(0);
    });
}

void TestComportamentoPagto::consultation()
{
    QFETCH(QString, backend);
    QFETCH(QList<int>, historicos);
    QFETCH(QDate, primeira);
    QFETCH(qint64, valorPrimeira);
    QFETCH(int, notas);
    QFETCH(QDate, maior);
    QFETCH(qint64, valorMaior);
    TEST_DATABASE(tdb, backend);
    QVERIFY(addFixture());
    ComportamentoPagto f;
    const store::Result r = consultaComportamento(1, 10, day(1, 1), day(31, 12), historicos, f);
    QVERIFY2(r.ok(), qPrintable(r.message()));
    // The payments do not depend on the invoice histories.
    QCOMPARE(f.ModoPagto, QStringLiteral("N"));
    QCOMPARE(f.QtdePagtos, 5);
    // 23 over 5 payments truncates to an average of 4, which is punctual.
    QCOMPARE(f.SomaDias, 23); // 5 - 2 + 0 + 10 + 10
    QCOMPARE(f.media(), 4);
    QCOMPARE(f.veredito(), QStringLiteral("Pontual"));
    QCOMPARE(f.QtdeAntecip, 1);
    QCOMPARE(f.QtdeEmDia, 1);
    // T3 falls one centavo short of 30.30, and T5's only entry is not a payment, so both stay
    // open.
    QCOMPARE(f.QtdeAbertos, 2); // one centavo short, and the one "paid" with history 2
    // One line per delay, in the order of payment, with the number of titles at that delay.
    QCOMPARE(f.linhasHistograma(),
             (QStringList{"5 dia(s) - 1 título(s)", "-2 dia(s) - 1 título(s)",
                          "0 dia(s) - 1 título(s)", "10 dia(s) - 2 título(s)"}));
    // The chart's bars run by days; the list above keeps the order of payment.
    QCOMPARE(f.barrasPorDias(), (QList<QPair<int, int>>{{-2, 1}, {0, 1}, {5, 1}, {10, 2}}));
    QCOMPARE(f.ultimoPagto, day(20, 6));
    // Two payments share the last payment day; the value is the first one, 25.50, kept in
    // centavos.
    QCOMPARE(f.valorUltimoPagto, qint64(2550)); // the first of that day
    QCOMPARE(f.primeiraCompra, primeira);
    QCOMPARE(f.valorPrimeiraCompra, valorPrimeira);
    QCOMPARE(f.QtdeNotas, notas);
    QCOMPARE(f.maiorFatura, maior);
    QCOMPARE(f.valorMaiorFatura, valorMaior);
}

void TestComportamentoPagto::secondClientShowsOnlyHisFigures()
{
    QFETCH(QString, backend);
    TEST_DATABASE(tdb, backend);
    QVERIFY(addFixture());
    ComportamentoPagto f;
    // The same object is used for both clients, so the second consultation must replace every
    // figure of the first.
    QVERIFY(consultaComportamento(1, 10, day(1, 1), day(31, 12), {}, f).ok());
    QVERIFY(consultaComportamento(1, 11, day(1, 1), day(31, 12), {}, f).ok());
    // Client 11's only title is a cash one, still unpaid, with no invoice behind it (Nota 0).
    QCOMPARE(f.veredito(), QStringLiteral("A VISTA"));
    QCOMPARE(f.QtdePagtos, 0);
    QCOMPARE(f.QtdeAbertos, 1);
    QCOMPARE(f.QtdeNotas, 0);
    QVERIFY(f.histograma.isEmpty());
    QVERIFY(!f.ultimoPagto.isValid());
    QVERIFY(!f.primeiraCompra.isValid());
    QVERIFY(!f.maiorFatura.isValid());
}

QTEST_MAIN(TestComportamentoPagto)
#include "tst_comportamentopagto.moc"
