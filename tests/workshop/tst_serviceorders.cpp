/*
 * Calls the workshop order functions directly, with no screen, to check order numbering and the
 * cancel and deliver rules against each backend. addOrder writes bare ORDSERV rows through the
 * NORVAK alias, and lastNumberParameter reads a company's UltOrdServ value. numbering checks both
 * the number handed out and the parameter left behind. situationChanges checks the order row and
 * the audit log: a refused change must leave both unchanged.
 */
#include "common/sampletables.h"
#include "common/testdatabase.h"
#include "shell/logsistema.h"
#include "shell/session.h"
#include "store/database.h"
#include "workshop/serviceorders.h"

#include <QTest>

namespace {

bool addOrder(int filial, int numero, const QString &situation)
{
    store::Database *db = nullptr;
    // Only the company, the number and the situation are written; every other column is left to
    // the table's defaults.
    return store::Databases::open(QStringLiteral("NORVAK"), &db).ok() &&
           db->execute(QStringLiteral("INSERT INTO ORDSERV (FILIAL, NUM_OS, SITUACAO)"
                                      " VALUES (:F, :N, :S)"),
                       {{"F", filial}, {"N", numero}, {"S", situation}})
               .ok();
}

QVariant lastNumberParameter(int filial)
{
    // firstRow returns an empty map when no row matches, so a missing parameter comes back as a
    // null QVariant.
    return testing::firstRow(QStringLiteral("SELECT VALORNUMERICO FROM PARAMETROSEMPRESA"
                                            " WHERE FILIAL = :F AND NOMEPARAMETRO = 'UltOrdServ'"),
                             {{"F", filial}})
        .value("valornumerico");
}

} // namespace

class TestServiceOrders : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { shell::session().FilialAtual = 1; }
    void numbering_data();
    void numbering();
    void situationChanges_data();
    void situationChanges();
};

void TestServiceOrders::numbering_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QList<int>>("existing"); // company 1's order numbers
    QTest::addColumn<QVariant>("parameter");  // UltOrdServ before, null: no row
    QTest::addColumn<int>("expected");
    // {3, 41} gives 42, not 3; a parameter of 7 with order 41 still gives 42; a parameter of 80
    // with order 5 gives 6. The number follows the largest existing order, and the parameter is
    // then set to it.
    const QList<std::tuple<const char *, QList<int>, QVariant, int>> cases = {
        {"the first order of the company", {}, QVariant(), 1},
        {"the largest plus one, not the count", {3, 41}, QVariant(), 42},
        {"the parameter follows the number taken", {41}, QVariant(7), 42},
        {"a parameter ahead of the orders does not skip numbers", {5}, QVariant(80), 6},
    };
    testing::forEachBackend([&](const QString &backend) {
        for (const auto &[name, existing, parameter, expected] : cases)
            testing::backendRow(backend, name) << backend << existing << parameter << expected;
    });
}

void TestServiceOrders::numbering()
{
    QFETCH(QString, backend);
    QFETCH(QList<int>, existing);
    QFETCH(QVariant, parameter);
    QFETCH(int, expected);
    TEST_DATABASE(tdb, backend);
    for (int numero : existing)
        QVERIFY(addOrder(1, numero, QStringLiteral("C")));
    // Another company's larger numbers are its own.
    QVERIFY(addOrder(2, 900, QStringLiteral("A")));
    // A null parameter means no row, so the function has to create one.
    if (!parameter.isNull())
        QVERIFY(testing::addRow(QStringLiteral("ParametrosEmpresa.DB"),
                                {{"filial", 1},
                                 {"CodParametro", 4},
                                 {"NomeParametro", "UltOrdServ"},
                                 {"ValorNumerico", parameter}}));
    workshop::OrderHeader header;
    header.cliente = 10;
    int numero = 0;
    const store::Result created = workshop::createOrder(1, header, numero);
    QVERIFY2(created.ok(), qPrintable(created.message()));
    // The parameter must equal the number just taken, and company 2 must still have no parameter
    // row.
    QCOMPARE(numero, expected);
    QCOMPARE(lastNumberParameter(1).toInt(), expected);
    QVERIFY(lastNumberParameter(2).isNull());
    // A new order starts open, situation "A".
    QCOMPARE(testing::firstRow(QStringLiteral("SELECT SITUACAO FROM ORDSERV WHERE FILIAL = 1"
                                              " AND NUM_OS = :N"),
                               {{"N", numero}})
                 .value("situacao")
                 .toString(),
             QStringLiteral("A"));
}

void TestServiceOrders::situationChanges_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("before");
    QTest::addColumn<bool>("cancel"); // otherwise deliver
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("message"); // of a refusal
    // "A" open, "C" concluded, "X" cancelled, "E" delivered; a reason of blanks counts as no
    // reason; in every refusal the situation stays as before.
    const QList<std::tuple<const char *, QString, bool, QString, QString, QString>> cases = {
        {"an open order cancelled with its reason", "A", true, "CLIENTE DESISTIU", "X", ""},
        {"a cancellation without a reason", "A", true, "  ", "A", "Informe o motivo"},
        {"a concluded order is not cancelled", "C", true, "ERRO", "C", "está concluída"},
        {"a concluded order delivered", "C", false, "", "E", ""},
        {"an open order is not delivered", "A", false, "", "A", "está aberta"},
    };
    testing::forEachBackend([&](const QString &backend) {
        for (const auto &[name, before, cancel, reason, after, message] : cases)
            testing::backendRow(backend, name)
                << backend << before << cancel << reason << after << message;
    });
}

void TestServiceOrders::situationChanges()
{
    QFETCH(QString, backend);
    QFETCH(QString, before);
    QFETCH(bool, cancel);
    QFETCH(QString, reason);
    QFETCH(QString, after);
    QFETCH(QString, message);
    TEST_DATABASE(tdb, backend);
    QVERIFY(addOrder(1, 5, before));
    // The same window name is passed to the call and used to find its audit row.
    const QString janela = QStringLiteral("foOrdensServico");
    const store::Result r =
        cancel ? workshop::cancelOrder(1, 5, reason, QStringLiteral("ANA"), janela)
               : workshop::deliverOrder(1, 5, QDate(2026, 3, 20), QStringLiteral("ANA"), janela);
    // A case expects success exactly when it names no refusal message.
    QCOMPARE(r.ok(), message.isEmpty());
    if (!r.ok())
        QVERIFY2(r.message().contains(message), qPrintable(r.message()));
    const QVariantMap order =
        testing::firstRow(QStringLiteral("SELECT * FROM ORDSERV WHERE FILIAL = 1 AND NUM_OS = 5"));
    QCOMPARE(order.value("situacao").toString(), after);
    const QVariantMap audit =
        testing::firstRow(QStringLiteral("SELECT * FROM \"%1\" WHERE JANELA = :J")
                              .arg(shell::tabelaLogSistema(QDate::currentDate())),
                          {{"J", janela}});
    if (!r.ok()) {
        // A refusal must write no audit row.
        QVERIFY(audit.isEmpty());
        return;
    }
    QCOMPARE(audit.value("usuario").toString(), QStringLiteral("ANA"));
    if (cancel) {
        QVERIFY2(
            order.value("observacao").toString().contains(QStringLiteral("Cancelada: ") + reason),
            qPrintable(order.value("observacao").toString()));
        QVERIFY(audit.value("log").toString().contains(reason));
    } else {
        // A delivery stores the date it was given.
        QCOMPARE(order.value("dt_entrega").toDate(), QDate(2026, 3, 20));
    }
}

QTEST_GUILESS_MAIN(TestServiceOrders)
#include "tst_serviceorders.moc"
