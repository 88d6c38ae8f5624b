/*
 * Checks the two partner lookup dialogs on every test database backend. TfoPesquisaCliFor lists
 * the current company's partners in a chosen order and moves to the first row whose column begins
 * with the typed text. TfoPesqAvancadaClifor lists the partners whose name holds a fragment. Each
 * test seeds the same five rows through addPartners, which also makes company 1 current. It then
 * opens a dialog, reads the dialog's qrPesq through codes and checks the code the dialog returns.
 * The data functions build one row per backend, each carrying the codes expected in listed order.
 */
#include "common/noprompts.h"
#include "common/sampletables.h"
#include "common/testdatabase.h"
#include "partners/registry/pesquisaclifor.h"
#include "shell/session.h"

#include <QComboBox>
#include <QTest>

using namespace partners;

namespace {

// One row of CLIFOR.DB as the tests seed it; filial is the company the partner belongs to and code
// becomes its Cod_Clifor.
struct Partner
{
    int filial;
    int code;
    const char *nome;
    const char *fantasia;
    const char *fone;
    const char *cidade;
    const char *bairro;
    const char *endereco;
};

// Company 1 holds four partners; company 2 holds a partner 7 of its own, whose name would
// match every search of company 1.
bool addPartners()
{
    // The names hold a double quote, an apostrophe, an accent and a percent sign, so the searches
    // below carry each of these characters through as typed text.
    const Partner partners[] = {
        {1, 1, "D'ÁVILA MATERIAIS", "DAVILA", "5133330001", "PORTO ALEGRE", "CENTRO", "RUA A"},
        {1, 2, "BE\"TA EXTINTORES", "BETA", "5133330002", "CANOAS", "NITEROI", "AV B"},
        {1, 3, "ALFA 100% SEGURO", "ALFA", "1140000003", "PORTO ALEGRE", "MOINHOS", "RUA C"},
        {1, 7, "ZETA COMERCIO", "ZETA", "5133330007", "ESTEIO", "CRUZEIRO", "RUA Z"},
        {2, 7, "ALFA BE\"TA D'AVILA 100%", "AAAA", "0000000000", "ALVORADA", "AAAA", "AAAA"},
    };
    // Stops at the first row that fails to insert and reports false, so the caller's QVERIFY stops
    // the test before any search runs on a partial seed.
    for (const Partner &p : partners) {
        if (!testing::addRow(QStringLiteral("CLIFOR.DB"),
                             {{QStringLiteral("Filial"), p.filial},
                              {QStringLiteral("Cod_Clifor"), p.code},
                              {QStringLiteral("NOME"), QString::fromUtf8(p.nome)},
                              {QStringLiteral("FANTASIA"), QString::fromUtf8(p.fantasia)},
                              {QStringLiteral("TELEFONE1"), QString::fromUtf8(p.fone)},
                              {QStringLiteral("CIDADE"), QString::fromUtf8(p.cidade)},
                              {QStringLiteral("BAIRRO"), QString::fromUtf8(p.bairro)},
                              {QStringLiteral("ENDERECO"), QString::fromUtf8(p.endereco)}}))
            return false;
    }
    // The dialogs are expected to list only this company's partners, which every listed column
    // checks by leaving out company 2's partner 7.
    shell::session().FilialAtual = 1;
    return true;
}

// Walks from the first row to eof, so the query is left at eof; callers call first() again before
// acting on the current row.
QList<int> codes(store::Query &query)
{
    QList<int> result;
    for (query.first(); !query.eof(); query.next())
        result.append(int(query.fieldByName(QStringLiteral("COD_CLIFOR")).asInteger()));
    return result;
}

} // namespace

class TestPesquisaCliFor : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void simpleSearch_data();
    void simpleSearch();
    // One row per backend and nothing else, since closing the dialog needs no search data.
    void closingReturnsZero_data() { testing::addBackendRows(); }
    void closingReturnsZero();
    void advancedSearch_data();
    void advancedSearch();
};

void TestPesquisaCliFor::simpleSearch_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<int>("ordem");
    QTest::addColumn<QList<int>>("listed");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("chosen");
    using O = TfoPesquisaCliFor::Ordem;
    // Each row is added once per backend. Each expected list is company 1's four partners sorted
    // on the order's column. For example, by telephone 1140000003 (3) comes before 5133330001 (1),
    // 5133330002 (2) and 5133330007 (7).
    testing::forEachBackend([](const QString &b) {
        // clang-format off
        testing::backendRow(b, "code") << b << int(O::Codigo) << QList<int>{1, 2, 3, 7}
                                       << "7" << 7;
        // "x" matches no code, so the cursor stays on the first listed row and the result is 1.
        testing::backendRow(b, "code, not a number") << b << int(O::Codigo)
                                                     << QList<int>{1, 2, 3, 7} << "x" << 1;
        testing::backendRow(b, "name with quote") << b << int(O::Nome) << QList<int>{3, 2, 1, 7}
                                                  << "be\"" << 2;
        testing::backendRow(b, "name with apostrophe") << b << int(O::Nome)
                                                       << QList<int>{3, 2, 1, 7} << "d'á" << 1;
        // "q" begins no name, so the first listed row, code 3, is kept.
        testing::backendRow(b, "name, no match stays") << b << int(O::Nome)
                                                       << QList<int>{3, 2, 1, 7} << "q" << 3;
        testing::backendRow(b, "trade name") << b << int(O::Fantasia) << QList<int>{3, 2, 1, 7}
                                             << "zet" << 7;
        testing::backendRow(b, "telephone") << b << int(O::Fone) << QList<int>{3, 1, 2, 7}
                                            << "51333300" << 1;
        // Two partners share PORTO ALEGRE, and ALFA 100% SEGURO (3) comes before D'ÁVILA MATERIAIS
        // (1), so ties fall back to the name; "por" lands on 3, the first of them.
        testing::backendRow(b, "city, then name") << b << int(O::Cidade) << QList<int>{2, 7, 3, 1}
                                                   << "por" << 3;
        testing::backendRow(b, "district") << b << int(O::Bairro) << QList<int>{1, 7, 3, 2}
                                           << "nit" << 2;
        // Typed in lower case against the stored RUA C, so the match must ignore case.
        testing::backendRow(b, "street") << b << int(O::Endereco) << QList<int>{2, 1, 3, 7}
                                         << "rua c" << 3;
        // clang-format on
    });
}

// Each order lists the current company's partners only, and typing moves to the first one
// that begins with the text in the order's column.
void TestPesquisaCliFor::simpleSearch()
{
    QFETCH(QString, backend);
    QFETCH(int, ordem);
    QFETCH(QList<int>, listed);
    QFETCH(QString, typed);
    QFETCH(int, chosen);
    TEST_DATABASE(tdb, backend);
    QVERIFY(addPartners());
    prompt::ScriptedService prompts;

    TfoPesquisaCliFor dialog;
    // The enum value is used as the combo's index, so the combo's entries must stand in the enum's
    // order.
    dialog.ComboBox1->setCurrentIndex(ordem);
    dialog.AbrePesquisa();
    QCOMPARE(codes(dialog.qrPesq), listed);
    // codes left the query at eof. Moving back to the first row gives the typed search a known
    // start, which the no-match rows rely on.
    dialog.qrPesq.first();
    dialog.Edit1Change(typed);
    // Button1Click confirms the row under the cursor, and resultado gives back its code.
    dialog.Button1Click();
    QCOMPARE(dialog.resultado(), chosen);
    // The scripted prompt service must not have been asked to show any message during the run.
    VERIFY_NO_MESSAGES(prompts);
}

void TestPesquisaCliFor::closingReturnsZero()
{
    QFETCH(QString, backend);
    TEST_DATABASE(tdb, backend);
    QVERIFY(addPartners());
    TfoPesquisaCliFor dialog;
    dialog.AbrePesquisa();
    // Typing ZETA would select code 7, so a zero result shows that closing drops the match.
    dialog.Edit1Change(QStringLiteral("ZETA"));
    dialog.Button2Click();
    QCOMPARE(dialog.resultado(), 0);
    // Closing also leaves the search query closed.
    QVERIFY(!dialog.qrPesq.isOpen());
}

void TestPesquisaCliFor::advancedSearch_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QList<int>>("listed");
    testing::forEachBackend([](const QString &b) {
        // clang-format off
        testing::backendRow(b, "double quote") << b << "E\"T" << QList<int>{2};
        testing::backendRow(b, "apostrophe and accented case") << b << "d'ávila" << QList<int>{1};
        testing::backendRow(b, "plain typed, accent stored") << b << "d'avila" << QList<int>{1};
        testing::backendRow(b, "accent typed, plain stored") << b << "zéta" << QList<int>{7};
        testing::backendRow(b, "percent is literal") << b << "0%" << QList<int>{3};
        testing::backendRow(b, "middle of the name") << b << "com" << QList<int>{7};
        // An empty fragment lists all of company 1, in name order as in the simple search by name.
        testing::backendRow(b, "blank lists the company") << b << "" << QList<int>{3, 2, 1, 7};
        // With no rows, the double-click below must leave the code at 0.
        testing::backendRow(b, "no match") << b << "XYZ" << QList<int>{};
        // clang-format on
    });
}

// The fragment is bound, compared without regard to case and accents, and only the
// current company's partners are listed; a double-click returns the row's code and name.
void TestPesquisaCliFor::advancedSearch()
{
    QFETCH(QString, backend);
    QFETCH(QString, typed);
    QFETCH(QList<int>, listed);
    TEST_DATABASE(tdb, backend);
    QVERIFY(addPartners());
    prompt::ScriptedService prompts;

    TfoPesqAvancadaClifor dialog;
    // abre runs the search at once and must report success even when nothing matches.
    QVERIFY(dialog.abre(typed));
    QCOMPARE(codes(dialog.qrPesq), listed);
    // Moves back from eof to the first row, which the double-click takes.
    dialog.qrPesq.first();
    dialog.DBGrid1DblClick();
    if (listed.isEmpty()) {
        QCOMPARE(dialog.codigo(), 0);
    } else {
        QCOMPARE(dialog.codigo(), listed.first());
        // The accepted result and a non-empty name show that the double-click closes the dialog
        // and fills both codigo and nome from the row.
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(!dialog.nome().isEmpty());
    }
    VERIFY_NO_MESSAGES(prompts);
}

QTEST_MAIN(TestPesquisaCliFor)
#include "tst_pesquisaclifor.moc"
