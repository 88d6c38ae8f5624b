/*
 * Tests how a partner's change log is read and shown, and how a partner's system is switched with
 * an audit entry written. Each test with a backend column runs once per backend, and TEST_DATABASE
 * opens a database for that backend. The tests seed rows with testing::addRow, call the partner
 * functions, and check the stored result with SQL through testing::queryRows. The helpers in the
 * unnamed namespace seed CLIFOR and Sped_AlteraClifor rows, read back one partner's Sistema, and
 * read this month's audit entries for the CLIFOR table. Prompts go through a scripted service, so
 * the tests can check which messages appeared and which dialogs opened.
 */
#include "common/noprompts.h"
#include "common/queryrows.h"
#include "common/sampletables.h"
#include "common/testdatabase.h"
#include "partners/registry/logalteraclifor.h"
#include "shell/logsistema.h"
#include "shell/session.h"
#include "store/query.h"
#include "store/table.h"
#include "ui/datasetgrid.h"

#include <QDialog>

#include <QTest>

using namespace partners;

namespace {

// Inserts one partner with the name "PARCEIRO <code>" and returns whether the insert succeeded.
// The tests never check the name; only Filial, Cod_Clifor and Sistema matter to them.
bool addPartner(int filial, int code, const QString &sistema)
{
    return testing::addRow(QStringLiteral("CLIFOR.DB"),
                           {{QStringLiteral("Filial"), filial},
                            {QStringLiteral("Cod_Clifor"), code},
                            {QStringLiteral("NOME"), QStringLiteral("PARCEIRO %1").arg(code)},
                            {QStringLiteral("Sistema"), sistema}});
}

// Inserts one change-log row. Nome serves only as a label that the tests read back to check order
// and filtering.
bool addLogRow(int filial, int code, const QDate &day, const QString &nome)
{
    return testing::addRow(QStringLiteral("Sped_AlteraClifor.DB"),
                           {{QStringLiteral("Filial"), filial},
                            {QStringLiteral("Cod_Clifor"), code},
                            {QStringLiteral("Dt_Altera"), day},
                            {QStringLiteral("Nome"), nome}});
}

// The audit entries of the partner register written this month.
QStringList auditRows()
{
    // The name returned for today's month has its last three characters cut off before it is used
    // in the FROM clause.
    const QString table = shell::tabelaLogSistema(QDate::currentDate()).chopped(3);
    // Each row comes back as one string. The swap test reads it as "Filial|Acao|Tabela|Log" and
    // checks its prefix.
    QStringList rows = testing::queryRows(
        QStringLiteral("SELECT Filial, Acao, Tabela, Log FROM %1 WHERE Tabela = 'CLIFOR'")
            .arg(table));
    // No entry at all leaves the month's table unmade.
    if (rows.size() == 1 && rows.first().startsWith(QLatin1String("<query failed")))
        return {};
    return rows;
}

// Joins every matching row with ';'. A missing partner therefore gives "" and a duplicated key
// gives something like "0;0", so comparing against a single value also checks that exactly one row
// exists.
QString storedSistema(int filial, int code)
{
    return testing::queryRows(QStringLiteral("SELECT Sistema FROM CLIFOR WHERE Filial = :F"
                                             " AND Cod_Clifor = :C"),
                              {{QStringLiteral("F"), filial}, {QStringLiteral("C"), code}})
        .join(QLatin1Char(';'));
}

} // namespace

// Each test slot that takes a backend column has a _data slot that fills it. For most slots that
// is testing::addBackendRows; swap_data adds its own columns on top.
class TestLogAlteraClifor : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void logInDateOrder_data() { testing::addBackendRows(); }
    void logInDateOrder();
    void viewerShowsThePartnersLog_data() { testing::addBackendRows(); }
    void viewerShowsThePartnersLog();
    void swap_data();
    void swap();
    void failedSwapCancelsTheEdit_data() { testing::addBackendRows(); }
    void failedSwapCancelsTheEdit();
};

// One partner's rows of the change log, oldest first; other partners and companies apart.
void TestLogAlteraClifor::logInDateOrder()
{
    QFETCH(QString, backend);
    TEST_DATABASE(tdb, backend);
    // The three rows are inserted out of date order, so only sorting by Dt_Altera can give
    // PRIMEIRO, SEGUNDO, TERCEIRO. The 2023-12-31 row checks that the sort crosses the year
    // boundary.
    QVERIFY(addLogRow(1, 1, QDate(2024, 3, 10), QStringLiteral("TERCEIRO")));
    QVERIFY(addLogRow(1, 1, QDate(2023, 12, 31), QStringLiteral("PRIMEIRO")));
    QVERIFY(addLogRow(1, 1, QDate(2024, 1, 5), QStringLiteral("SEGUNDO")));
    // Same partner code in company 2, then company 1 with partner 2. Both are dated inside the
    // range and must still be left out.
    QVERIFY(addLogRow(2, 1, QDate(2024, 2, 1), QStringLiteral("OUTRA EMPRESA")));
    QVERIFY(addLogRow(1, 2, QDate(2024, 2, 1), QStringLiteral("OUTRO PARCEIRO")));

    store::Query query(QStringLiteral("NORVAK"));
    QVERIFY(abreLogAlteracao(query, 1, 1));
    QStringList names;
    for (query.first(); !query.eof(); query.next())
        names.append(query.fieldByName(QStringLiteral("Nome")).asString());
    QCOMPARE(names, QStringList({"PRIMEIRO", "SEGUNDO", "TERCEIRO"}));

    // The same query object is reopened for a partner with no rows. It must succeed and come back
    // empty rather than fail.
    QVERIFY(abreLogAlteracao(query, 1, 3)); // never altered
    QVERIFY(query.isEmpty());
}

// The window names the partner and its grid lists that partner's rows only.
void TestLogAlteraClifor::viewerShowsThePartnersLog()
{
    QFETCH(QString, backend);
    TEST_DATABASE(tdb, backend);
    QVERIFY(addLogRow(1, 1, QDate(2024, 3, 10), QStringLiteral("SEGUNDO")));
    QVERIFY(addLogRow(1, 1, QDate(2024, 1, 5), QStringLiteral("PRIMEIRO")));
    QVERIFY(addLogRow(2, 1, QDate(2024, 2, 1), QStringLiteral("OUTRA EMPRESA")));
    prompt::ScriptedService prompts;
    QString caption;
    QStringList shown;
    // Answers every dialog with 0. Objects that are not a QDialog, or dialogs without a
    // DatasetGrid named DBGrid1, are ignored. For the grid dialog, the handler records the title
    // and column 1 of every model row.
    prompts.onDialog([&](QObject *object) {
        auto *window = qobject_cast<QDialog *>(object);
        auto *grid =
            window ? window->findChild<ui::DatasetGrid *>(QStringLiteral("DBGrid1")) : nullptr;
        if (!grid)
            return 0;
        caption = window->windowTitle();
        for (int row = 0; row < grid->model()->rowCount(); ++row)
            shown.append(grid->model()->index(row, 1).data().toString());
        return 0;
    });
    ConsultaLogAlteracaoClifor(1, 1, QStringLiteral("PADARIA AURORA"));
    // The caption is "Cliente : " followed by the code, " - " and the name passed in.
    QCOMPARE(caption, QStringLiteral("Cliente : 1 - PADARIA AURORA"));
    // The company-2 row is filtered out and the two remaining rows come back oldest first, even
    // though they were inserted newest first.
    QCOMPARE(shown, QStringList({"PRIMEIRO", "SEGUNDO"}));
    VERIFY_NO_MESSAGES(prompts);
}

// answer is the text given to trocaSistemaClifor. stored is the Sistema expected in the row
// afterwards. logged is both the expected return value and whether one audit entry should exist.
void TestLogAlteraClifor::swap_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("logged");
    testing::forEachBackend([](const QString &b) {
        // clang-format off
        testing::backendRow(b, "to suppliers") << b << "1" << "1" << true;
        // Saving "0" over a stored "0" still counts as a save and writes an audit entry.
        testing::backendRow(b, "same system saved again") << b << "0" << "0" << true;
        testing::backendRow(b, "two is refused") << b << "2" << "0" << false;
        testing::backendRow(b, "empty is refused") << b << "" << "0" << false;
        // clang-format on
    });
}

// "0" and "1" save the partner with that system and write one audit entry; any other answer
// says "Sistema incorreto" and changes nothing.
void TestLogAlteraClifor::swap()
{
    QFETCH(QString, backend);
    QFETCH(QString, answer);
    QFETCH(QString, stored);
    QFETCH(bool, logged);
    TEST_DATABASE(tdb, backend);
    QVERIFY(addPartner(1, 5, QStringLiteral("0")));
    // The same partner code in company 2 must keep "0" whatever happens to company 1's row.
    QVERIFY(addPartner(2, 5, QStringLiteral("0")));
    prompt::ScriptedService prompts;

    store::Table clifor(QStringLiteral("NORVAK"), QStringLiteral("CLIFOR.DB"));
    QVERIFY(clifor.open());
    QVERIFY(clifor.locate(QStringLiteral("Filial;Cod_Clifor"), QVariantList{1, 5}));
    QCOMPARE(trocaSistemaClifor(clifor, answer), logged);
    // Whether the swap succeeds or is refused, the table must not be left in editing.
    QVERIFY(!clifor.isEditing());
    QCOMPARE(storedSistema(1, 5), stored);
    QCOMPARE(storedSistema(2, 5), QStringLiteral("0"));
    if (logged) {
        VERIFY_NO_MESSAGES(prompts);
        const QStringList rows = auditRows();
        QCOMPARE(rows.size(), 1);
        // The entry must start with company 1, action E and table CLIFOR.
        QVERIFY2(rows.first().startsWith(QLatin1String("1|E|CLIFOR|")), qPrintable(rows.first()));
    } else {
        QCOMPARE(prompts.texts(), QStringList{QStringLiteral("Sistema incorreto")});
        QVERIFY(auditRows().isEmpty());
    }
}

// A save the store refuses is reported, leaves no row in editing and writes no audit entry.
void TestLogAlteraClifor::failedSwapCancelsTheEdit()
{
    QFETCH(QString, backend);
    TEST_DATABASE(tdb, backend);
    QVERIFY(addPartner(1, 5, QStringLiteral("0")));
    prompt::ScriptedService prompts;

    store::Table clifor(QStringLiteral("NORVAK"), QStringLiteral("CLIFOR.DB"));
    QVERIFY(clifor.open());
    QVERIFY(clifor.locate(QStringLiteral("Filial;Cod_Clifor"), QVariantList{1, 5}));
    // The hook refuses every post, so the save inside trocaSistemaClifor fails at the store.
    clifor.setBeforePost([](store::Dataset &) {
        return store::Result::failure(QStringLiteral("gravação recusada"));
    });
    QVERIFY(!trocaSistemaClifor(clifor, QStringLiteral("1")));
    QVERIFY(!clifor.isEditing());
    // The field in memory is back to "0", which shows the edit was cancelled and not just left
    // unposted.
    QCOMPARE(clifor.field(QStringLiteral("Sistema")).asString(), QStringLiteral("0"));
    QCOMPARE(storedSistema(1, 5), QStringLiteral("0"));
    // The refusal must produce at least one message; its wording is not checked.
    QVERIFY(!prompts.messages().isEmpty());
    QVERIFY(auditRows().isEmpty());
}

QTEST_MAIN(TestLogAlteraClifor)
#include "tst_logalteraclifor.moc"
