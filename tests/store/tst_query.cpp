/*
 * Checks the Query class on each test backend. It covers SELECT texts over the sample tables,
 * data-changing statements, parameters taken from a master Table, failures that must leave the
 * query reusable, round trips of each column type, a directory path used as a database of its own,
 * and reading rows in windows. Each test fetches a backend name from its data row and builds the
 * database through SAMPLE_DATABASE or TEST_DATABASE before running statements. The rowsOf helper
 * rewinds the query and turns its rows into 'a|b' strings, so results compare as plain string
 * lists.
 */
#include "common/sampletables.h"
#include "common/testdatabase.h"
#include "store/query.h"
#include "store/table.h"

#include <QRegularExpression>
#include <QTest>

using namespace store;

namespace {

// Every row as its fields' text forms joined by '|'.
QStringList rowsOf(Query &query)
{
    QStringList rows;
    // first() rewinds before reading, so the result covers every row the query currently holds,
    // whatever the cursor position was. In window mode that is only the current window's rows,
    // which rowsReadInWindows relies on.
    for (query.first(); !query.eof(); query.next()) {
        QStringList cells;
        for (int i = 0; i < query.fieldCount(); ++i)
            cells.append(query.field(i).asString());
        // Cells are joined in field order, so a blank or null field shows as an empty segment: a
        // blank Grupo with count 1 gives '|1'.
        rows.append(cells.join(QLatin1Char('|')));
    }
    return rows;
}

// One data row of localSql: the row name, the statement text, parameter values keyed by name, and
// the expected rows in rowsOf form.
struct SqlCase
{
    const char *name;
    QString sql;
    QVariantMap params;
    QStringList rows;
};

} // namespace

class TestQuery : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void localSql_data();
    void localSql();
    void statements_data() { testing::addBackendRows(); }
    void statements();
    void parametersFromMaster_data() { testing::addBackendRows(); }
    void parametersFromMaster();
    void errorsLeaveTheQueryAsItWas_data();
    void errorsLeaveTheQueryAsItWas();
    void valuesFoundAndReadBack_data();
    void valuesFoundAndReadBack();
    void directoryDatabase_data() { testing::addBackendRows(); }
    void directoryDatabase();
    void rowsReadInWindows_data();
    void rowsReadInWindows();
    void failedReadInWindows_data() { testing::addBackendRows(); }
    void failedReadInWindows();
};

void TestQuery::localSql_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QVariantMap>("params");
    QTest::addColumn<QStringList>("rows");
    // The expected strings are the fields' text forms as asString gives them, such as '0,00' for a
    // value, a day-first date and 'True' for a boolean.
    const QList<SqlCase> cases = {
        {"select star without blank",
         "Select *from Itens where Codigo = 4",
         {},
         {"4|Mangueira|0,00|01/12/2025|True|A"}},
        {"quoted file name and correlation",
         "SELECT I.Nome FROM \"Itens.DB\" I WHERE I.Codigo = 2",
         {},
         {"Ágata"}},
        {"double-quoted literal",
         "SELECT Codigo FROM Itens WHERE Grupo = \"A\" ORDER BY Codigo",
         {},
         {"2", "4"}},
        {"like with double quotes is case-sensitive",
         "SELECT Codigo FROM Itens WHERE Nome LIKE \"Extintor%\" ORDER BY Codigo",
         {},
         {"1", "5"}},
        {"upper folds accents",
         "SELECT Codigo FROM Itens WHERE UPPER(Nome) = 'EXTINTOR ÁGUA'",
         {},
         {"3"}},
        {"substring from for",
         "SELECT SUBSTRING(Nome FROM 1 FOR 3) AS Ini FROM Itens WHERE Codigo = 1",
         {},
         {"Ext"}},
        {"cast to char and concatenation",
         "SELECT Cast(Codigo as Char(10)) || '-' || Grupo AS Chave FROM Itens WHERE Codigo = 5",
         {},
         {"5-B"}},
        {"boolean literal",
         "SELECT Codigo FROM Itens WHERE Ativo = FALSE ORDER BY Codigo",
         {},
         {"2", "5"}},
        {"between and is null",
         "SELECT Codigo FROM Itens WHERE Valor BETWEEN 1 AND 200 OR Data IS NULL ORDER BY Codigo",
         {},
         {"1", "2", "3", "5"}},
        {"count and max with alias",
         "SELECT COUNT(*) AS Qtd, MAX(Codigo) ULTIMO FROM Itens",
         {},
         {"5|5"}},
        {"group by",
         "SELECT Grupo, COUNT(*) AS Qtd FROM Itens GROUP BY Grupo ORDER BY Grupo",
         {},
         {"|1", "A|2", "B|2"}},
        {"blank sorts first, several columns",
         "SELECT Grupo, Codigo FROM Itens ORDER BY Grupo DESC, Codigo",
         {},
         {"B|1", "B|5", "A|2", "A|4", "|3"}},
        {"union",
         "SELECT Codigo FROM Itens WHERE Codigo = 1 UNION SELECT Seq FROM SubItens "
         "WHERE Codigo = 4 ORDER BY 1",
         {},
         {"1", "2", "3"}},
        {"inner join",
         "SELECT A.Nome, B.Texto FROM Itens A INNER JOIN SubItens B ON A.Codigo = B.Codigo "
         "WHERE A.Codigo = 1 ORDER BY B.Seq",
         {},
         {"Extintor PQS|1.1", "Extintor PQS|1.2"}},
        {"join with commas",
         "SELECT A.Codigo, B.Seq FROM Itens A, SubItens B WHERE A.Codigo = "
         "B.Codigo AND B.Seq = 3",
         {},
         {"4|3"}},
        {"constant columns",
         "SELECT 0 AS COD_CLIFOR, '   ' AS CLIENTE FROM Itens WHERE Codigo = 1",
         {},
         {"0|   "}},
        {"hyphenated parameters",
         "SELECT Codigo FROM Itens WHERE Codigo >= :P-COD1 AND Grupo = :p-gru ORDER BY Codigo",
         {{"P-COD1", 3}, {"P-GRU", "B"}},
         {"5"}},
        {"date parameter",
         "SELECT Codigo FROM Itens WHERE Data < :Data ORDER BY Codigo",
         {{"DATA", QDate(2024, 1, 2)}},
         {"1", "2"}},
        {"date-time parameter on a date",
         "SELECT Codigo FROM Itens WHERE Data = :P-DAT1",
         {{"P-DAT1", QDateTime(QDate(2024, 3, 1), QTime(0, 0))}},
         {"5"}},
        {"text in quotes is not a parameter",
         "SELECT Codigo FROM Itens WHERE Nome = 'x:P-FIL' OR Codigo = :P-FIL",
         {{"P-FIL", 2}},
         {"2"}},
    };
    // Row names join backend and case, e.g. 'sqlite:union', so a failing row tells which backend
    // broke.
    for (const QString &backend : testing::testBackends()) {
        for (const SqlCase &c : cases)
            QTest::newRow(qPrintable(backend + QLatin1Char(':') + QLatin1String(c.name)))
                << backend << c.sql << c.params << c.rows;
    }
}

void TestQuery::localSql()
{
    QFETCH(QString, backend);
    QFETCH(QString, sql);
    QFETCH(QVariantMap, params);
    QFETCH(QStringList, rows);
    SAMPLE_DATABASE(tdb, backend);
    // This query is built on a named database alias, while the other tests use the default
    // constructor.
    Query query(QStringLiteral("Norvak"));
    // The text is set line by line, as screens build it.
    static const QRegularExpression clause(QStringLiteral(" (?=FROM|WHERE|ORDER|GROUP|UNION)"));
    // The lookahead keeps each keyword at the start of its piece and drops only the blank before
    // it, so 'SELECT a FROM b WHERE c' becomes 'SELECT a', 'FROM b', 'WHERE c'. The match is
    // case-sensitive and needs the blank, so 'Select *from' stays in one piece.
    for (const QString &line : sql.split(clause))
        query.addSql(line);
    // The 'hyphenated parameters' case sets P-GRU while its text says :p-gru, so parameter lookup
    // must ignore case and accept hyphens in names.
    for (auto it = params.constBegin(); it != params.constEnd(); ++it)
        query.setParam(it.key(), it.value());
    QVERIFY2(query.open(), qPrintable(query.lastError()));
    QCOMPARE(rowsOf(query), rows);
    // recordCount must agree with the rows actually walked.
    QCOMPARE(query.recordCount(), rows.size());
}

void TestQuery::statements()
{
    QFETCH(QString, backend);
    SAMPLE_DATABASE(tdb, backend);
    // Two sample rows have Ativo false (codes 2 and 5, as the 'boolean literal' case shows), and
    // execSql reports that count through its optional pointer.
    Query update;
    update.setSql(QStringLiteral("UPDATE ITENS SET ATIVO = TRUE WHERE ATIVO = FALSE"));
    int affected = 0;
    QVERIFY2(update.execSql(&affected), qPrintable(update.lastError()));
    QCOMPARE(affected, 2);
    Query insert;
    // The insert is split over two addSql calls and names the table by its quoted file name, which
    // must reach the same table as plain Itens.
    insert.addSql(QStringLiteral("INSERT INTO \"Itens.DB\" (Codigo, Nome, Grupo)"));
    insert.addSql(QStringLiteral("VALUES (:Cod, :Nome, :Grupo)"));
    insert.setParam(QStringLiteral("Cod"), 10);
    insert.setParam(QStringLiteral("Nome"), QStringLiteral("Placa"));
    insert.setParam(QStringLiteral("Grupo"), QString()); // blank text goes in as NULL
    QVERIFY2(insert.execSql(), qPrintable(insert.lastError()));
    QVERIFY(!insert.execSql()); // the same key again
    // A duplicate key gives this fixed text on every backend.
    QCOMPARE(insert.lastError(), QStringLiteral("Key violation."));
    Query remove;
    // Codes 1 and 2 go, leaving 3, 4, 5 and the inserted 10.
    remove.setSql(QStringLiteral("DELETE FROM Itens WHERE Codigo < 3"));
    QVERIFY(remove.execSql(&affected));
    QCOMPARE(affected, 2);
    Query check;
    // Row 10 matches IS NULL only if the blank Grupo text was stored as null; its Ativo was never
    // set, so it reads back as '10|'.
    check.setSql(QStringLiteral("SELECT Codigo, Ativo FROM Itens WHERE Grupo IS NULL ORDER BY 1"));
    QVERIFY(check.open());
    QCOMPARE(rowsOf(check), QStringList({"3|True", "10|"}));
}

void TestQuery::parametersFromMaster()
{
    QFETCH(QString, backend);
    SAMPLE_DATABASE(tdb, backend);
    Table master(QStringLiteral("NORVAK"), QStringLiteral("Itens.DB"));
    QVERIFY(master.open());
    Query detail;
    detail.setSql(QStringLiteral("SELECT Texto FROM SubItens WHERE Codigo = :Codigo ORDER BY Seq"));
    // With a data source set, :Codigo takes its value from the master's current row, and moving
    // the master refreshes the detail without another open.
    detail.setDataSource(&master);
    QVERIFY2(detail.open(), qPrintable(detail.lastError()));
    QCOMPARE(rowsOf(detail), QStringList({"1.1", "1.2"}));
    QVERIFY(master.locate(QStringLiteral("Codigo"), 4));
    // After locate moves the master to code 4, rowsOf already sees code 4's three sub-items.
    QCOMPARE(rowsOf(detail), QStringList({"4.1", "4.2", "4.3"}));
    QVERIFY(master.locate(QStringLiteral("Codigo"), 3));
    // Code 3 has no sub-items, so the refreshed detail is empty rather than keeping code 4's rows.
    QVERIFY(detail.isEmpty());
}

void TestQuery::errorsLeaveTheQueryAsItWas_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("sql");
    // The texts fail in different ways: an open quote, an open parenthesis, an unknown table, an
    // unknown column, an unset parameter, and blank text.
    const QList<QPair<const char *, const char *>> cases = {
        {"unclosed quote", "SELECT Codigo FROM Itens WHERE Nome = 'abc"},
        {"unbalanced parenthesis", "SELECT Codigo FROM Itens WHERE (Codigo = 1"},
        {"missing table", "SELECT * FROM Inexistente"},
        {"wrong column", "SELECT Inexistente FROM Itens"},
        {"parameter without value", "SELECT Codigo FROM Itens WHERE Codigo = :Falta"},
        {"empty text", "  "},
    };
    for (const QString &backend : testing::testBackends()) {
        for (const auto &[name, sql] : cases)
            QTest::newRow(qPrintable(backend + QLatin1Char(':') + QLatin1String(name)))
                << backend << QString::fromUtf8(sql);
    }
    // The server's rows come one at a time: a failure after the first ones still fails the
    // whole opening. (SQLite divides by zero into a null.)
    if (testing::testBackends().contains(QStringLiteral("postgres")))
        QTest::newRow("postgres:failure after the first rows")
            << QStringLiteral("postgres")
            << QStringLiteral("SELECT Codigo, 10 / (Codigo - 3) AS R FROM Itens ORDER BY Codigo");
}

void TestQuery::errorsLeaveTheQueryAsItWas()
{
    QFETCH(QString, backend);
    QFETCH(QString, sql);
    SAMPLE_DATABASE(tdb, backend);
    Query query;
    query.setSql(sql);
    // open returns a Result that is false on failure and carries the message.
    const Result opened = query.open();
    QVERIFY(!opened);
    QVERIFY(!opened.message().isEmpty());
    // A failed open must leave the query closed, not open on whatever rows came before the
    // failure.
    QVERIFY(!query.isOpen());
    QVERIFY(!query.execSql());
    // The connection is still usable after the failure.
    query.setSql(QStringLiteral("SELECT COUNT(*) AS N FROM Itens"));
    QVERIFY2(query.open(), qPrintable(query.lastError()));
    // The sample table holds five rows.
    QCOMPARE(query.field(QStringLiteral("N")).asInteger(), 5);
}

void TestQuery::valuesFoundAndReadBack_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("value");
    // Each case puts an edge value in one column. Text gets quotes, escapes and a percent sign;
    // the memo runs past 5000 characters and ends in accents; the integers are the smallest 32-
    // and 16-bit values; 0.1 has no exact binary form. The others are a currency with cents, the
    // first, last and leap days, a time to the second, a date-time to the millisecond, both
    // booleans, and bytes holding a zero, a backslash, 0xff and a quote.
    const QList<std::tuple<const char *, const char *, QVariant>> cases = {
        {"text with quotes and marks", "Texto", QStringLiteral("d'Ávila \"?\"\t\n\\ 100%")},
        {"long memo", "Memo", QString(5000, QLatin1Char('x')) + QStringLiteral("ção")},
        {"smallest integer", "Inteiro", qint64(-2147483648LL)},
        {"smallest small integer", "Pequeno", qint64(-32768)},
        {"float", "Real", 0.1},
        {"currency", "Moeda", 1234567.89},
        {"leap day", "Dia", QDate(2024, 2, 29)},
        {"first day", "Dia", QDate(1, 1, 1)},
        {"last day", "Dia", QDate(9999, 12, 31)},
        {"time", "Hora", QTime(23, 59, 59)},
        {"date and time", "Momento", QDateTime(QDate(2024, 1, 2), QTime(10, 20, 30, 123))},
        {"true", "Sim", true},
        {"false", "Sim", false},
        {"bytes", "Bytes", QByteArray("\0\\\xff'?", 5)},
    };
    for (const QString &backend : testing::testBackends()) {
        for (const auto &[name, field, value] : cases)
            QTest::newRow(qPrintable(backend + QLatin1Char(':') + QLatin1String(name)))
                << backend << QString::fromLatin1(field) << value;
    }
}

// A value stored is found by a parameter of its own type and reads back as it was stored.
void TestQuery::valuesFoundAndReadBack()
{
    QFETCH(QString, backend);
    QFETCH(QString, field);
    QFETCH(QVariant, value);
    TEST_DATABASE(tdb, backend);
    // The table has one column per tested type and Id as primary key.
    QVERIFY(tdb.database()->createTable(TableBuilder(QStringLiteral("Tipos.DB"))
                                            .integer(QStringLiteral("Id"))
                                            .text(QStringLiteral("Texto"), 60)
                                            .memo(QStringLiteral("Memo"))
                                            .integer(QStringLiteral("Inteiro"))
                                            .smallInt(QStringLiteral("Pequeno"))
                                            .floating(QStringLiteral("Real"))
                                            .currency(QStringLiteral("Moeda"))
                                            .date(QStringLiteral("Dia"))
                                            .time(QStringLiteral("Hora"))
                                            .dateTime(QStringLiteral("Momento"))
                                            .boolean(QStringLiteral("Sim"))
                                            .blob(QStringLiteral("Bytes"))
                                            .primaryKey(QStringLiteral("Id"))));
    QVERIFY(testing::addRow(QStringLiteral("Tipos.DB"), {{"Id", 1}, {field, value}}));
    // Row 2 leaves the tested column empty, so a match that took the value for blank or null would
    // return two rows and fail the count check.
    QVERIFY(testing::addRow(QStringLiteral("Tipos.DB"), {{"Id", 2}}));

    Query query;
    // The column name goes into the text, and only the value goes through the parameter, so the
    // comparison runs on the value as the parameter binds it.
    query.setSql(QStringLiteral("SELECT Id, %1 FROM Tipos WHERE %1 = :Valor").arg(field));
    query.setParam(QStringLiteral("Valor"), value);
    QVERIFY2(query.open(), qPrintable(query.lastError()));
    QCOMPARE(query.recordCount(), 1);
    QCOMPARE(query.field(QStringLiteral("Id")).asInteger(), 1);
    // The value read back must equal the one stored, with no loss of precision, characters or
    // bytes.
    QCOMPARE(query.field(field).value(), value);
}

void TestQuery::directoryDatabase()
{
    QFETCH(QString, backend);
    TEST_DATABASE(tdb, backend);
    // A directory path is a database of its own: the maker folder's company list.
    const QString folder = tdb.makerFolder();
    // A table opened by folder path and file name reaches the company list in that folder.
    Table empresas(folder, QStringLiteral("empresa.DB"));
    QVERIFY2(empresas.open(), qPrintable(empresas.lastError()));
    QVERIFY(empresas.append());
    QVERIFY(empresas.field(QStringLiteral("Codigo")).setAsInteger(3));
    QVERIFY(empresas.field(QStringLiteral("Nome")).setAsString(QStringLiteral("X")));
    QVERIFY(empresas.post());
    // The query is built on the folder path, and its FROM names the file by its full quoted path;
    // Empresa is a correlation name.
    Query list(folder);
    list.addSql(QStringLiteral("SELECT Codigo, Nome"));
    list.addSql(QStringLiteral("FROM \"%1/empresa.DB\" Empresa").arg(folder));
    list.addSql(QStringLiteral("ORDER BY Nome"));
    QVERIFY2(list.open(), qPrintable(list.lastError()));
    QCOMPARE(rowsOf(list), QStringList({"003|X"})); // the code's declared display format
    // The statements name the maker folder by its Windows path.
    list.clearSql();
    // The fixed Windows-style path must map to this test's folder, since the row 'X' written above
    // is found through it.
    list.addSql(
        QStringLiteral("SELECT Nome FROM \"C:\\Arquivos de programas\\NORVAK\\empresa.DB\""));
    QVERIFY2(list.open(), qPrintable(list.lastError()));
    QCOMPARE(rowsOf(list), QStringList({"X"}));
    // The same file name under the alias is not found, so the folder and the alias stay separate
    // databases.
    Table onAlias(QStringLiteral("NORVAK"), QStringLiteral("empresa.DB"));
    QVERIFY(!onAlias.open()); // the company list lives only in the maker folder
    // A path to another directory never runs on this one: it would touch this company's rows.
    Query other;
    other.setSql(QStringLiteral("DELETE FROM \"C:\\Norvak\\Trelim\\Clifor.db\" WHERE Filial = 1"));
    QVERIFY(!other.execSql());
    // The error names the folder the statement pointed at.
    QVERIFY(other.lastError().contains(QStringLiteral("Trelim")));
}

void TestQuery::rowsReadInWindows_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<int>("window");
    // SubItens has six rows. The windows read one at a time, split the rows with overlap, leave a
    // short last window, take exactly all, and ask for more than there are.
    testing::forEachBackend([](const QString &backend) {
        testing::backendRow(backend, "one row") << backend << 1;
        testing::backendRow(backend, "two rows") << backend << 2;
        testing::backendRow(backend, "four rows, the last window shorter") << backend << 4;
        testing::backendRow(backend, "as many as there are") << backend << 6;
        testing::backendRow(backend, "more than there are") << backend << 7;
    });
}

// Read a window at a time, the rows come all and in order, each window starting with the last
// row of the one before, whatever runs between windows; back on the first window, they are
// read again.
void TestQuery::rowsReadInWindows()
{
    QFETCH(QString, backend);
    QFETCH(int, window);
    SAMPLE_DATABASE(tdb, backend);
    // Sub-item texts in Codigo, Seq order.
    const QStringList all = {"1.1", "1.2", "2.1", "4.1", "4.2", "4.3"};
    Query query;
    query.setSql(QStringLiteral("SELECT Texto FROM SubItens ORDER BY Codigo, Seq"));
    // The window size is set before open, so open fetches only the first window.
    query.setWindow(window);
    QVERIFY(query.firstWindow()); // closed: nothing to read again
    QVERIFY2(query.open(), qPrintable(query.lastError()));
    // The columns keep their declarations as a whole read does.
    QCOMPARE(query.field(QStringLiteral("Texto")).width(), 30);
    QStringList read = rowsOf(query);
    // mid stops at the list end, so a window of 7 expects all six rows.
    QCOMPARE(read, all.mid(0, window));
    while (query.nextWindow()) {
        // Other reads and writes go on between windows, as a document's lookups do.
        Query other;
        other.setSql(QStringLiteral("SELECT COUNT(*) FROM Itens"));
        QVERIFY2(other.open(), qPrintable(other.lastError()));
        const QStringList rows = rowsOf(query);
        // Each window repeats the previous window's last row as its first, so only rows from the
        // second on are new. With window 4, the first window reads 1.1 to 4.1, and the second
        // reads 4.1, 4.2, 4.3 and adds 4.2 and 4.3.
        QCOMPARE(rows.first(), read.last());
        read += rows.mid(1);
    }
    QCOMPARE(read, all);
    // Once the last window is read, nextWindow returns false and leaves that window in place, so
    // its last row is still the last sub-item.
    QVERIFY(!query.nextWindow());
    QCOMPARE(rowsOf(query).last(), all.last());
    // firstWindow reads from the start again, so the first window's rows return.
    QVERIFY2(query.firstWindow(), qPrintable(query.lastError()));
    QCOMPARE(rowsOf(query), all.mid(0, window));
}

// A read that fails partway through is told to the failure watches, as a whole read is: a
// document never prints the rows before the failure as if they were all.
void TestQuery::failedReadInWindows()
{
    QFETCH(QString, backend);
    SAMPLE_DATABASE(tdb, backend);
    // The watch exists before the query opens, so it sees the failure whether it comes at open or
    // at a later window.
    const FailureWatch reads;
    Query query;
    // The fourth row overflows: SQLite finds it when it reaches the row.
    query.setSql(QStringLiteral("SELECT Codigo, CASE WHEN Codigo = 4 THEN "
                                "ABS(-9223372036854775807 - 1) ELSE 0 END AS X FROM Itens "
                                "ORDER BY Codigo"));
    // With two-row windows, SQLite reaches the overflowing row 4 only in the second window.
    query.setWindow(2);
    QStringList read;
    // open may fail outright, in which case nothing is read.
    if (query.open()) {
        read = rowsOf(query);
        while (query.nextWindow())
            read += rowsOf(query).mid(1);
    }
    // Fewer than all five rows were collected: no row past the failure shows up as read.
    QVERIFY(read.size() < 5);
    // SQLite reads the rows as they are asked for: the first window came.
    if (backend == QLatin1String("sqlite"))
        QCOMPARE(read.size(), 2);
    // Wherever the read failed, the watch's result is false and the query keeps an error message.
    QVERIFY(!reads.result());
    QVERIFY(!query.lastError().isEmpty());
}

QTEST_GUILESS_MAIN(TestQuery)
#include "tst_query.moc"
