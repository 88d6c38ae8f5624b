/*
 * Checks the TfoInfCadastrais consultation screen on each backend. A fixture of clients, titles,
 * payments, a bank, a rating, a payment term and a note is written. The screen is then opened on
 * client 10 of company 1, and the figures it shows after a consultation are compared as text. A
 * second test gives the histories filter a text the screen refuses. init sets the session's
 * current company before each test, and the client list is filtered by it.
 */
#include "partners/consultations/foinfcadastrais.h"

#include "common/noprompts.h"
#include "common/sampletables.h"
#include "common/testdatabase.h"
#include "shell/session.h"
#include "store/prompt.h"
#include "ui/barchart.h"
#include "ui/dateedit.h"

#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QTest>

using namespace partners;
using testing::addRow;

namespace {

// Every fixture date falls in 2024.
QDate day(int d, int m)
{
    return QDate(2024, m, d);
}

bool addClient(int filial, int codigo, const char *nome)
{
    return addRow("CLIFOR.DB", {{"Filial", filial},
                                {"Cod_Clifor", codigo},
                                {"Sistema", "0"},
                                {"NOME", nome},
                                {"Cod_Banco", 3},
                                {"Cod_Conc", 2},
                                {"Vct_Codigo", 4},
                                {"LIMITCRED", 1000.00},
                                {"DATA_CAD", day(5, 1)}});
}

// Each title belongs to client 10 of company 1, entered on 1 February, with its own due date,
// value and note.
bool addTitle(const char *numero, const QDate &vencimento, double valor, int nota)
{
    return addRow("Duplicat.DB", {{"Filial", 1},
                                  {"SISTEMA", "0"},
                                  {"Cod_Clifor", 10},
                                  {"DUPLICATA", numero},
                                  {"DATA_ENT", day(1, 2)},
                                  {"Nota", nota},
                                  {"VALOR", valor},
                                  {"DATA_VEN", vencimento},
                                  {"TIPO_VCTO", "N"}});
}

// A single payment, sequence 1 with history 1, matched to its title by number and entry date.
bool addPayment(const char *numero, const QDate &pagamento, double valor)
{
    return addRow("BAIXADPL.DB", {{"Filial", 1},
                                  {"SISTEMA", "0"},
                                  {"Cod_Clifor", 10},
                                  {"DUPLICATA", numero},
                                  {"DATA_ENT", day(1, 2)},
                                  {"SEQUENCIA", 1},
                                  {"DATA_PAG", pagamento},
                                  {"VALOR", valor},
                                  {"Cod_Histo", 1}});
}

// Client 10 of company 1 paid 8 and 9 days late and owes 1,200.50 of a 1,000.00 limit.
bool addFixture()
{
    // Worked figures: T1, due 10 March and paid 18 March, is 8 days late; T2, due 10 April and
    // paid 19 April, is 9 days late. T3 is still open, so 1,000.00 - 1,200.50 leaves -200,50 of
    // the limit. Note 500, dated 1 February, is the largest invoice, and GAMA belongs to company
    // 2.
    return addClient(1, 10, "ALFA") && addClient(1, 11, "BETA") && addClient(2, 12, "GAMA") &&
           addRow("Banco.DB", {{"Filial", 1}, {"Cod_Banco", 3}, {"NOME", "BANCO TRES"}}) &&
           addRow("Conceito.DB", {{"Cod_Conc", 2}, {"DESC_CONC", "BOM"}}) &&
           addRow("Vencto.DB", {{"Filial", 1},
                                {"Vct_Codigo", 4},
                                {"Descricao", "30/60 DD"},
                                {"Vct_Venc1", 30},
                                {"Vct_Venc2", 60}}) &&
           addRow("HISTCC.DB", {{"Cod_Histo", 1}, {"TIPO_HISTO", "1"}}) &&
           addTitle("T1", day(10, 3), 100.00, 500) && addPayment("T1", day(18, 3), 100.00) &&
           addTitle("T2", day(10, 4), 50.00, 500) && addPayment("T2", day(19, 4), 50.00) &&
           addTitle("T3", day(10, 5), 1200.50, 501) &&
           addRow("Notas.DB", {{"Filial", 1},
                               {"Num_Nota", 500},
                               {"Tipo_Nota", 1},
                               {"Cod_Clifor", 10},
                               {"DT_ENTRADA", day(1, 2)},
                               {"Nat_Oper", 5102},
                               {"Est_Hist", 51},
                               {"VLR_NOTA", 1234567.89}});
}

} // namespace

class TestFoInfCadastrais : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs before each test, setting the current company to 1, the one whose clients qrCli offers.
    void init()
    {
        shell::session().FilialAtual = 1;
        shell::session().FilialAtualTexto = QStringLiteral("1");
    }
    void consultation_data() { testing::addBackendRows(); }
    void consultation();
    void refusedHistoriesKeepTheTyping_data() { testing::addBackendRows(); }
    void refusedHistoriesKeepTheTyping();
};

void TestFoInfCadastrais::consultation()
{
    QFETCH(QString, backend);
    TEST_DATABASE(tdb, backend);
    QVERIFY(addFixture());
    prompt::ScriptedService prompts;
    TfoInfCadastrais screen;
    QVERIFY(screen.abreCliente(1, 10));
    // Only the company's clients are offered.
    QCOMPARE(screen.qrCli()->recordCount(), 2);
    QCOMPARE(screen.qrCli()->field("NOME").asString(), QStringLiteral("ALFA"));
    screen.MaskEdit1()->setDate(day(1, 1));
    screen.MaskEdit2()->setDate(day(31, 12));
    // The range spans all of 2024, so every title and payment falls inside it.
    QVERIFY(screen.BotaoConsultarClick());
    VERIFY_NO_MESSAGES(prompts);
    QCOMPARE(screen.pages()->currentWidget(), screen.TabSheet2());
    QCOMPARE(screen.figura("Nome"), QStringLiteral("ALFA"));
    QCOMPARE(screen.figura("Pagamento"), QStringLiteral("Média de 8 dias de atraso"));
    QCOMPARE(screen.figura("Maior Fatura"), QStringLiteral("01/02/2024"));
    QCOMPARE(screen.figura("Maior Fatura Valor R$"), QStringLiteral("1.234.567,89"));
    QCOMPARE(screen.figura("Último Pgto."), QStringLiteral("19/04/2024"));
    QCOMPARE(screen.figura("Último Pgto. Valor R$"), QStringLiteral("50,00"));
    QCOMPARE(screen.figura("Tít. em Aberto"), QStringLiteral("1"));
    QCOMPARE(screen.figura("Cobrança"), QStringLiteral("BANCO TRES"));
    QCOMPARE(screen.figura("Conceito"), QStringLiteral("2 - BOM"));
    QCOMPARE(screen.figura("Cond.Pgto."), QStringLiteral("30/60 DD"));
    QCOMPARE(screen.figura("Prazo"), QStringLiteral("30/60"));
    QCOMPARE(screen.figura("Limite Crédito"), QStringLiteral("1.000,00"));
    QCOMPARE(screen.figura("Saldo Limite"), QStringLiteral("-200,50"));
    // One line per delay, 8 and 9 days, each with one title; the chart draws one bar per delay and
    // marks the second with a warning.
    QCOMPARE(screen.listaAtrasos()->count(), 2);
    QCOMPARE(screen.listaAtrasos()->item(0)->text(), QStringLiteral("8 dia(s) - 1 título(s)"));
    QCOMPARE(screen.graficoAtrasos()->bars().size(), 2);
    QVERIFY(screen.graficoAtrasos()->bars().at(1).warning);

    // The next client shows only his own figures.
    screen.BotaoVoltarClick();
    // BETA has no titles, payments or notes, so the figures fall back to A VISTA and empty text.
    QVERIFY(screen.qrCli()->locate("COD_CLIFOR", 11));
    QVERIFY(screen.BotaoConsultarClick());
    QCOMPARE(screen.figura("Nome"), QStringLiteral("BETA"));
    QCOMPARE(screen.figura("Pagamento"), QStringLiteral("A VISTA"));
    QCOMPARE(screen.figura("Maior Fatura"), QString());
    QCOMPARE(screen.listaAtrasos()->count(), 0);
    QVERIFY(screen.graficoAtrasos()->bars().isEmpty());
}

void TestFoInfCadastrais::refusedHistoriesKeepTheTyping()
{
    QFETCH(QString, backend);
    TEST_DATABASE(tdb, backend);
    QVERIFY(addFixture());
    prompt::ScriptedService prompts;
    TfoInfCadastrais screen;
    QVERIFY(screen.abreCliente(1, 10));
    // The screen refuses this text: the click returns false with one message, the typed text
    // stays, the first page stays current and no figures are filled.
    screen.eHistoricosNotas()->setText(QStringLiteral("51) OR (1=1"));
    QVERIFY(!screen.BotaoConsultarClick());
    QCOMPARE(prompts.messages().size(), 1);
    QCOMPARE(screen.eHistoricosNotas()->text(), QStringLiteral("51) OR (1=1"));
    QCOMPARE(screen.pages()->currentWidget(), screen.TabSheet1());
    QCOMPARE(screen.figura("Nome"), QString());
}

// QTEST_MAIN, since the screen needs a widget application.
QTEST_MAIN(TestFoInfCadastrais)
#include "tst_foinfcadastrais.moc"
