/*
 * Exercises the store's Dataset API (tables, SQL queries and in-memory tables) against each test
 * backend: navigation, typed field reads and writes, locate and key searches, secondary indexes,
 * bookmarks, master-detail links, filters, editing, posting and error reporting. Most slots fetch
 * a backend name from their data rows and then build fixtures with SAMPLE_TABLE or TEST_DATABASE.
 * The expected values assume five sample items: Codigo 1 "Extintor PQS" in group B, 2 "Ágata" in
 * group A, 3 "extintor água" with a null group, 4 "Mangueira" in group A and 5 "Extintor CO2" in
 * group B. The column helper leaves each dataset at eof, and later steps in several tests depend
 * on that position.
 */
#include "common/sampletables.h"
#include "common/testdatabase.h"
#include "store/query.h"
#include "store/table.h"

#include <QSignalSpy>
#include <QTest>

using namespace store;
using testing::TestDatabase;

namespace {

// Reads the field as text on each row, from first() until eof(), in the dataset's current order.
// It leaves the cursor at eof on the last row, so a caller must reposition before reading a
// particular row. If eof already holds right after first(), the list is empty.
QStringList column(Dataset &ds, const QString &field)
{
    QStringList values;
    for (ds.first(); !ds.eof(); ds.next())
        values.append(ds.field(field).asString());
    return values;
}

} // namespace

// Qt Test runs each slot once per row of its _data companion. Slots whose companion calls
// addBackendRows fetch only the backend column.
class TestDataset : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void navigation_data() { testing::addBackendRows(); }
    void navigation();
    void fieldReads_data() { testing::addBackendRows(); }
    void fieldReads();
    void fieldWrites_data();
    void fieldWrites();
    void locate_data();
    void locate();
    void keysAndIndexes_data() { testing::addBackendRows(); }
    void keysAndIndexes();
    void caseInsensitiveIndex_data();
    void caseInsensitiveIndex();
    void bookmarksAndRefresh_data() { testing::addBackendRows(); }
    void bookmarksAndRefresh();
    void masterDetail_data() { testing::addBackendRows(); }
    void masterDetail();
    void masterMovePostsDetail_data() { testing::addBackendRows(); }
    void masterMovePostsDetail();
    void filters_data();
    void filters();
    void editing_data() { testing::addBackendRows(); }
    void editing();
    void postFailuresKeepTheRow_data() { testing::addBackendRows(); }
    void postFailuresKeepTheRow();
    void blankKeys_data() { testing::addBackendRows(); }
    void blankKeys();
    void badInput_data() { testing::addBackendRows(); }
    void badInput();
    // Has no _data companion, so it runs once and never fetches a backend.
    void memTable();
};

void TestDataset::navigation()
{
    QFETCH(QString, backend);
    SAMPLE_TABLE(table, backend);
    // The spy counts afterOpen emissions, so the next check proves that open() on the already open
    // sample table emitted nothing.
    QSignalSpy opened(&table, &Dataset::afterOpen);
    QVERIFY(table.open()); // opening an open table changes nothing
    QCOMPARE(opened.count(), 0);
    QCOMPARE(table.recordCount(), 5);
    // After this walk eof is true, yet the field below still reads 5: eof leaves the row values of
    // the last record readable.
    QCOMPARE(column(table, QStringLiteral("Codigo")), QStringList({"1", "2", "3", "4", "5"}));
    QVERIFY(table.eof());
    // Field names resolve without regard to case, as "codigo", "CODIGO" and "Codigo" all find the
    // same column.
    QCOMPARE(table.field(QStringLiteral("codigo")).asInteger(), 5);
    // last() sets eof, and prior() then clears it and steps back one row, to Codigo 4.
    table.last();
    QVERIFY(table.eof());
    table.prior();
    QCOMPARE(table.field(QStringLiteral("CODIGO")).asInteger(), 4);
    table.first();
    QVERIFY(table.bof());
    // prior() on the first row keeps bof set and leaves the cursor on Codigo 1.
    table.prior();
    QVERIFY(table.bof());
    QCOMPARE(table.field(QStringLiteral("Codigo")).asInteger(), 1);
    // A second close() is harmless. A closed table reports zero rows, and its fields read as null.
    table.close();
    table.close();
    QVERIFY(!table.isOpen());
    QCOMPARE(table.recordCount(), 0);
    QVERIFY(table.field(QStringLiteral("Codigo")).isNull());
}

void TestDataset::fieldReads()
{
    QFETCH(QString, backend);
    SAMPLE_TABLE(table, backend);
    // Row 3 holds a large Valor, an accented lower-case Nome, a null Data, a null Grupo and Ativo
    // true, so it covers the default text forms and the null defaults.
    QVERIFY(table.locate(QStringLiteral("Codigo"), 3));
    // Display formats give the users' text form; nulls read as "", 0 and false.
    QCOMPARE(table.field(QStringLiteral("Valor")).asString(), QStringLiteral("1.234.567,89"));
    QCOMPARE(table.field(QStringLiteral("Nome")).asString(), QStringLiteral("extintor água"));
    QVERIFY(table.field(QStringLiteral("Data")).isNull());
    QCOMPARE(table.field(QStringLiteral("Data")).asString(), QString());
    QCOMPARE(table.field(QStringLiteral("Grupo")).asString(), QString());
    QCOMPARE(table.field(QStringLiteral("Grupo")).asInteger(), 0);
    QVERIFY(table.field(QStringLiteral("Ativo")).asBoolean());
    QVERIFY(table.locate(QStringLiteral("Codigo"), 2));
    // Row 2 holds a date with no time part, so asDateTime reads it as midnight.
    QCOMPARE(table.field(QStringLiteral("Data")).asDate(), QDate(2023, 6, 1));
    QCOMPARE(table.field(QStringLiteral("Data")).asString(), QStringLiteral("01/06/2023"));
    QCOMPARE(table.field(QStringLiteral("Data")).asDateTime(),
             QDateTime(QDate(2023, 6, 1), QTime(0, 0)));
    QVERIFY(!table.field(QStringLiteral("Ativo")).asBoolean());
    QCOMPARE(table.field(QStringLiteral("Ativo")).asString(), QStringLiteral("False"));
    QCOMPARE(table.field(QStringLiteral("Valor")).asFloat(), 3.0);
    // textAt takes a row index and a column index and reads row 0 (Codigo 1, Valor 120.50),
    // although the cursor sits on row 2.
    QCOMPARE(table.textAt(0, table.fieldIndex(QStringLiteral("Valor"))), QStringLiteral("120,50"));
    // A display format set for a field replaces the default grouped two-decimal form, so 3.0 reads
    // "003".
    table.setDisplayFormat(QStringLiteral("Valor"), QStringLiteral("000"));
    QCOMPARE(table.field(QStringLiteral("Valor")).asString(), QStringLiteral("003"));
}

// Each case runs on every backend, under a row name of the form "backend:case". readBack is the
// text read after post and refresh. For a refused value it is the first row's stored value (Codigo
// 1, Valor 120,50, Data 01/01/2024). The long name is cut to the 20 characters "Um nome bem maior
// qu".
void TestDataset::fieldWrites_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("readBack");
    struct Case
    {
        const char *name, *field, *typed;
        bool accepted;
        const char *readBack;
    };
    const Case cases[] = {
        {"text cut to width", "Nome", "Um nome bem maior que vinte letras", true,
         "Um nome bem maior qu"},
        {"blank text is null", "Grupo", "   ", true, ""},
        {"integer", "Codigo", "42", true, "42"},
        {"integer rejects letters", "Codigo", "4x2", false, "1"},
        {"float with comma", "Valor", "1.234,5", true, "1.234,50"},
        {"float rejects text", "Valor", "abc", false, "120,50"},
        {"date", "Data", "15/03/2024", true, "15/03/2024"},
        {"impossible date", "Data", "31/02/2024", false, "01/01/2024"},
        {"boolean", "Ativo", "False", true, "False"},
    };
    for (const QString &backend : testing::testBackends()) {
        for (const Case &c : cases)
            QTest::newRow(qPrintable(backend + QLatin1Char(':') + QLatin1String(c.name)))
                << backend << c.field << c.typed << c.accepted << c.readBack;
    }
}

void TestDataset::fieldWrites()
{
    QFETCH(QString, backend);
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(bool, accepted);
    QFETCH(QString, readBack);
    SAMPLE_TABLE(table, backend);
    table.first();
    // Outside Edit or Insert state a write is refused and returns a false result.
    QVERIFY(!table.field(field).setAsString(typed)); // not editing: refused
    QVERIFY(table.edit());
    // ok() reports whether the typed text was converted and stored. A refused value leaves the
    // field as it was, so the post below still succeeds in every case.
    QCOMPARE(table.field(field).setAsString(typed).ok(), accepted);
    QVERIFY2(table.post(), qPrintable(table.lastError()));
    QVERIFY(table.refresh());
    // refresh keeps the current row, so locating by that row's own Nome re-reads the same record
    // from the refreshed data.
    QVERIFY(table.locate(QStringLiteral("Nome"), table.field(QStringLiteral("Nome")).value()));
    QCOMPARE(table.field(field).asString(), readBack);
    // Only the Grupo case types a blank. The count of 2 is the first row, just blanked, plus row
    // 3, whose Grupo was already null.
    if (typed.trimmed().isEmpty()) {
        // A blank is stored as NULL: the backend finds it with IS NULL.
        Query query;
        query.setSql(QStringLiteral("SELECT COUNT(*) AS N FROM ITENS WHERE %1 IS NULL").arg(field));
        QVERIFY2(query.open(), qPrintable(query.lastError()));
        QCOMPARE(query.field(QStringLiteral("N")).asInteger(), 2);
    }
}

// found is the Codigo of the row the search should land on. The table starts on row 5, so a 0
// means the cursor stays on 5.
void TestDataset::locate_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("fields");
    QTest::addColumn<QVariantList>("values");
    QTest::addColumn<bool>("caseInsensitive");
    QTest::addColumn<bool>("partial");
    QTest::addColumn<int>("found"); // Codigo of the row found, 0 when not found
    struct Case
    {
        const char *name, *fields;
        QVariantList values;
        bool caseInsensitive, partial;
        int found;
    };
    // With "prefix" and "EXTINTOR", rows 1, 3 and 5 all match, and the first in table order (1)
    // wins. With "agatá x" accents are ignored, but the extra " x" still prevents a match.
    const QList<Case> cases = {
        {"exact", "Nome", {"Mangueira"}, false, false, 4},
        {"exact is case-sensitive", "Nome", {"mangueira"}, false, false, 0},
        {"case-insensitive", "Nome", {"mangueira"}, true, false, 4},
        {"prefix", "Nome", {"Extintor C"}, false, true, 5},
        {"prefix needs the option", "Nome", {"Extintor C"}, false, false, 0},
        {"prefix case-insensitive finds first in order", "Nome", {"EXTINTOR"}, true, true, 1},
        {"accented, case-insensitive", "Nome", {"ÁGATA"}, true, false, 2},
        // Where case is ignored, accents are too: "comercio" finds "COMÉRCIO".
        {"typed without accents", "Nome", {"agata"}, true, false, 2},
        {"typed without accents, prefix", "Nome", {"EXTINTOR AGU"}, true, true, 3},
        {"typed with accents, stored without", "Nome", {"mângueira"}, true, false, 4},
        {"accents count when case does", "Nome", {"Agata"}, false, false, 0},
        {"accents ignored, other letters not", "Nome", {"agatá x"}, true, true, 0},
        {"two fields", "Grupo;Nome", {"B", "Extintor CO2"}, false, false, 5},
        {"two fields, prefix on the last", "Grupo;Nome", {"A", "Man"}, false, true, 4},
        {"number", "Codigo", {3}, false, false, 3},
        {"number as text", "Codigo", {"3"}, false, false, 3},
        {"blank matches null", "Grupo", {""}, false, false, 3},
        {"date", "Data", {QDate(2025, 12, 1)}, false, false, 4},
        {"not found", "Nome", {"Hidrante"}, false, false, 0},
    };
    for (const QString &backend : testing::testBackends()) {
        for (const Case &c : cases)
            QTest::newRow(qPrintable(backend + QLatin1Char(':') + QLatin1String(c.name)))
                << backend << QString::fromLatin1(c.fields) << c.values << c.caseInsensitive
                << c.partial << c.found;
    }
}

void TestDataset::locate()
{
    QFETCH(QString, backend);
    QFETCH(QString, fields);
    QFETCH(QVariantList, values);
    QFETCH(bool, caseInsensitive);
    QFETCH(bool, partial);
    QFETCH(int, found);
    SAMPLE_TABLE(table, backend);
    // Starting on the last row makes a failed search visible: the cursor must still read Codigo 5
    // afterwards.
    table.last();
    // The braced options are {caseInsensitive, partial}, in that order. fields may name several
    // fields separated by ';', with one value per field.
    const bool ok = table.locate(fields, values, {caseInsensitive, partial});
    QCOMPARE(ok, found != 0);
    // A failed search leaves the current row where it was.
    QCOMPARE(table.field(QStringLiteral("Codigo")).asInteger(), found ? found : 5);
}

void TestDataset::keysAndIndexes()
{
    QFETCH(QString, backend);
    SAMPLE_TABLE(table, backend);
    // findKey searches the primary index, which is on Codigo. There is no row 9, so the second
    // search fails.
    QVERIFY(table.findKey({4}));
    QCOMPARE(table.field(QStringLiteral("Nome")).asString(), QStringLiteral("Mangueira"));
    QVERIFY(!table.findKey({9}));
    // setKey switches the table to key entry, so the field write below fills the search key
    // instead of a record. gotoKey then moves to that key, and the table is back in Browse.
    QVERIFY(table.setKey());
    QVERIFY(table.field(QStringLiteral("Codigo")).setAsInteger(2));
    QVERIFY(table.gotoKey());
    QCOMPARE(table.field(QStringLiteral("Nome")).asString(), QStringLiteral("Ágata"));
    QCOMPARE(table.state(), DatasetState::Browse);

    // A secondary index re-orders the rows by bytes, blanks first, on every backend.
    QVERIFY(table.setIndexName(QStringLiteral("IxNome")));
    QCOMPARE(column(table, QStringLiteral("Nome")),
             QStringList({"Extintor CO2", "Extintor PQS", "Mangueira", "extintor água", "Ágata"}));
    table.close();
    QVERIFY(table.open()); // the same order when read from the backend
    QCOMPARE(column(table, QStringLiteral("Nome")),
             QStringList({"Extintor CO2", "Extintor PQS", "Mangueira", "extintor água", "Ágata"}));
    // Searching a list in the searched field's own order lands on the first match.
    struct Search
    {
        const char *typed;
        bool partial;
        const char *found; // null: not found, the row stays
    };
    // Each search starts on the last row, "Ágata". A non-partial "Manguei" fails because exact
    // matching needs the whole value, and an empty prefix finds nothing.
    const Search searches[] = {{"Ext", true, "Extintor CO2"},
                               {"Extintor P", true, "Extintor PQS"},
                               {"Mangueira", false, "Mangueira"},
                               {"Manguei", false, nullptr},
                               {"Extintor Z", true, nullptr},
                               {"extintor", true, "extintor água"},
                               {"Á", true, "Ágata"},
                               {"", true, nullptr}};
    for (const Search &search : searches) {
        table.last();
        const bool ok = table.locate(QStringLiteral("Nome"), QString::fromUtf8(search.typed),
                                     {false, search.partial});
        QCOMPARE(ok, search.found != nullptr);
        QCOMPARE(table.field(QStringLiteral("Nome")).asString(),
                 QString::fromUtf8(search.found ? search.found : "Ágata"));
    }
    // gotoNearest goes to the first key not below "F". Both "Extintor" names sort before it, so
    // the cursor lands on "Mangueira".
    QVERIFY(table.setKey());
    QVERIFY(table.field(QStringLiteral("Nome")).setAsString(QStringLiteral("F")));
    table.gotoNearest();
    QCOMPARE(table.field(QStringLiteral("Nome")).asString(), QStringLiteral("Mangueira"));
    // "zzz" sorts after "extintor água" but before the bytes of "Á", so the nearest key is the
    // last row, "Ágata".
    table.findNearest({QStringLiteral("zzz")});
    QCOMPARE(table.field(QStringLiteral("Nome")).asString(), QStringLiteral("Ágata"));

    // Under Grupo;Nome the null group comes first (3), then A by bytes (4 "Mangueira" before 2
    // "Ágata"), then B (5 "Extintor CO2" before 1 "Extintor PQS").
    QVERIFY(table.setIndexFieldNames(QStringLiteral("Grupo;Nome")));
    QCOMPARE(column(table, QStringLiteral("Codigo")), QStringList({"3", "4", "2", "5", "1"}));
    QVERIFY(table.locate(QStringLiteral("Grupo"), QStringLiteral("B"))); // blanks first
    QCOMPARE(table.field(QStringLiteral("Codigo")).asInteger(), 5);
    // One value on a two-field index matches on Grupo alone, and the search lands on the first B
    // row in index order.
    QVERIFY(table.findKey({QStringLiteral("B")})); // a partial key: the first B
    QCOMPARE(table.field(QStringLiteral("Codigo")).asInteger(), 5);
    // An unknown index name is refused, and lastError names the index.
    QVERIFY(!table.setIndexName(QStringLiteral("IxNaoExiste")));
    QVERIFY(table.lastError().contains(QStringLiteral("IxNaoExiste")));
}

void TestDataset::caseInsensitiveIndex_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("found"); // by a prefix search ignoring case; empty: none
    QTest::addColumn<QString>("nearest");
    // Each tuple is name, typed text, the row a case-insensitive prefix locate should find (empty
    // for none) and the row findNearest should reach. For "bo", no name starts with it, and the
    // nearest is "BRAVO" because "bo" sorts after "beta" and before "bravo".
    const QList<std::tuple<const char *, const char *, const char *, const char *>> cases = {
        {"plain", "agua", "ÁGUA MINERAL", "ÁGUA MINERAL"},
        {"accented", "ÁLFA", "alfa comercio", "alfa comercio"},
        {"word inside", "alfa com", "alfa comercio", "alfa comercio"},
        {"accent on the stored side", "Alfa Comércio", "alfa comercio", "alfa comercio"},
        {"between", "bo", "", "BRAVO"},
        {"lower case", "beta", "Beta Ltda", "Beta Ltda"},
        {"after the last", "zz", "", "ZULU LTDA"},
    };
    testing::forEachBackend([&](const QString &backend) {
        for (const auto &[name, typed, found, nearest] : cases)
            testing::backendRow(backend, name)
                << backend << QString::fromUtf8(typed) << QString::fromUtf8(found)
                << QString::fromUtf8(nearest);
    });
}

void TestDataset::caseInsensitiveIndex()
{
    QFETCH(QString, backend);
    QFETCH(QString, typed);
    QFETCH(QString, found);
    QFETCH(QString, nearest);
    TEST_DATABASE(tdb, backend);
    const QStringList names = {"ZULU LTDA", "BRAVO", "Beta Ltda", "alfa comercio",
                               "ÁGUA MINERAL"};
    // The names are added in reverse of the expected order, with Filial 1 and Cod_Clifor 1 to 5,
    // so a correct result must come from the index and not from insertion order.
    for (int i = 0; i < names.size(); ++i)
        QVERIFY(testing::addRow(QStringLiteral("CLIFOR.DB"),
                                {{"Filial", 1}, {"Cod_Clifor", i + 1}, {"Nome", names[i]}}));
    // The partner name index ignores case and accents, read from either backend or sorted
    // here when the index changes on an open table.
    const QStringList ordered = {"ÁGUA MINERAL", "alfa comercio", "Beta Ltda", "BRAVO",
                                 "ZULU LTDA"};
    Table partners(QStringLiteral("NORVAK"), QStringLiteral("CLIFOR.DB"));
    // The index is chosen before open here. Clearing it and choosing it again on the open table
    // covers the other path, and both must give the same order.
    QVERIFY(partners.setIndexName(QStringLiteral("Nome do Cliente/Fornecedo")));
    QVERIFY(partners.open());
    QCOMPARE(column(partners, QStringLiteral("Nome")), ordered);
    QVERIFY(partners.setIndexName(QString()));
    QVERIFY(partners.setIndexName(QStringLiteral("Nome do Cliente/Fornecedo")));
    QCOMPARE(column(partners, QStringLiteral("Nome")), ordered);

    // Starting on the last row, "ZULU LTDA", shows whether a failed locate moved the cursor.
    partners.last();
    QCOMPARE(partners.locate(QStringLiteral("Nome"), typed, {true, true}), !found.isEmpty());
    QCOMPARE(partners.field(QStringLiteral("Nome")).asString(),
             found.isEmpty() ? QStringLiteral("ZULU LTDA") : found);
    // findNearest receives Filial before Nome, as does findKey below, because the tests give this
    // index's key in that order.
    partners.findNearest({1, typed});
    QCOMPARE(partners.field(QStringLiteral("Nome")).asString(), nearest);
    if (!found.isEmpty()) {
        // The lower-cased name still finds the row, because this index ignores case.
        QVERIFY(partners.findKey({1, found.toLower()}));
        QCOMPARE(partners.field(QStringLiteral("Nome")).asString(), found);
    }
    // A row saved lands in its place in the same order.
    QVERIFY(partners.append());
    QVERIFY(partners.field(QStringLiteral("Filial")).setAsInteger(1));
    QVERIFY(partners.field(QStringLiteral("Cod_Clifor")).setAsInteger(9));
    QVERIFY(partners.field(QStringLiteral("Nome")).setAsString(QStringLiteral("bravo")));
    QVERIFY(partners.post());
    // currentRow is zero-based. "bravo" follows "BRAVO" (row 3), because equal names under case
    // folding are ordered by bytes and upper case comes first.
    QCOMPARE(partners.currentRow(), 4); // after "BRAVO": ties go by the bytes
}

void TestDataset::bookmarksAndRefresh()
{
    QFETCH(QString, backend);
    SAMPLE_TABLE(table, backend);
    QVERIFY(table.locate(QStringLiteral("Codigo"), 4));
    // The bookmark is taken on Codigo 4. The later check shows that it still finds that row after
    // rows before it change.
    const Bookmark mark = table.bookmark();
    table.first();
    QVERIFY(table.gotoBookmark(mark));
    QCOMPARE(table.field(QStringLiteral("Codigo")).asInteger(), 4);

    // Another workstation's change shows after a refresh; the current row stays.
    Table other(QStringLiteral("NORVAK"), QStringLiteral("Itens.DB"));
    QVERIFY(other.open());
    QVERIFY(other.findKey({1}));
    QVERIFY(other.deleteRecord());
    QVERIFY(other.append());
    QVERIFY(other.field(QStringLiteral("Codigo")).setAsInteger(0));
    QVERIFY(other.field(QStringLiteral("Nome")).setAsString(QStringLiteral("Novo")));
    QVERIFY(other.post());
    // The first table does not see the other one's changes until refresh. The count stays 5
    // because one row was deleted and one added.
    QCOMPARE(table.recordCount(), 5);
    QVERIFY(table.refresh());
    QCOMPARE(table.recordCount(), 5);
    QCOMPARE(column(table, QStringLiteral("Codigo")), QStringList({"0", "2", "3", "4", "5"}));
    QVERIFY(table.gotoBookmark(mark)); // the bookmark follows the key, not the position
    QCOMPARE(table.field(QStringLiteral("Codigo")).asInteger(), 4);
}

void TestDataset::masterDetail()
{
    QFETCH(QString, backend);
    SAMPLE_TABLE(master, backend);
    Table detail(QStringLiteral("NORVAK"), QStringLiteral("SubItens.DB"));
    // The detail shows only SubItens rows whose Codigo equals the master's current Codigo, and it
    // follows each master move.
    detail.setMasterSource(&master, QStringLiteral("Codigo"));
    QVERIFY(detail.open());
    // After open, the master sits on its first row, Codigo 1.
    QCOMPARE(column(detail, QStringLiteral("Texto")), QStringList({"1.1", "1.2"}));
    master.next();
    QCOMPARE(column(detail, QStringLiteral("Texto")), QStringList({"2.1"}));
    QVERIFY(master.locate(QStringLiteral("Codigo"), 4));
    QCOMPARE(column(detail, QStringLiteral("Texto")), QStringList({"4.1", "4.2", "4.3"}));
    QVERIFY(master.locate(QStringLiteral("Codigo"), 3));
    QVERIFY(detail.isEmpty()); // a master without details shows an empty detail

    // A new detail row takes the link fields from the master.
    QVERIFY(detail.append());
    QVERIFY(detail.field(QStringLiteral("Seq")).setAsInteger(7));
    QVERIFY(detail.post());
    QCOMPARE(detail.field(QStringLiteral("Codigo")).asInteger(), 3);
    // These three moves bring the master back to Codigo 3, so the detail reloads and shows the new
    // Seq 7.
    master.first();
    master.next();
    master.next();
    QCOMPARE(column(detail, QStringLiteral("Seq")), QStringList({"7"}));
    // With the master closed, the detail has no link value and shows no rows.
    master.close();
    QVERIFY(detail.isEmpty());
}

void TestDataset::masterMovePostsDetail()
{
    QFETCH(QString, backend);
    SAMPLE_TABLE(master, backend);
    Table detail(QStringLiteral("NORVAK"), QStringLiteral("SubItens.DB"));
    detail.setMasterSource(&master, QStringLiteral("Codigo"));
    QVERIFY(detail.open());
    // The detail is left in Edit on row 1.1 when the master moves, so the move itself must post
    // it.
    QVERIFY(detail.edit());
    QVERIFY(detail.field(QStringLiteral("Texto")).setAsString(QStringLiteral("1.1 revisto")));
    // Moving the master saves the detail row being typed, as moving within the detail does.
    master.next();
    QCOMPARE(master.field(QStringLiteral("Codigo")).asInteger(), 2);
    QCOMPARE(detail.state(), DatasetState::Browse);
    // An independent query reads the stored data, so the checks do not rely on the detail's own
    // buffer.
    Query stored;
    stored.setSql(QStringLiteral("SELECT Texto FROM SubItens WHERE Codigo = 1 ORDER BY Seq"));
    QVERIFY(stored.open());
    QCOMPARE(column(stored, QStringLiteral("Texto")), QStringList({"1.1 revisto", "1.2"}));

    // A refused post keeps the master where it was and the detail row as typed.
    QVERIFY(master.locate(QStringLiteral("Codigo"), 4));
    QVERIFY(detail.edit());
    // Master 4 already has Seq 2, so this edit makes the row collide with an existing detail key
    // when posted.
    QVERIFY(detail.field(QStringLiteral("Seq")).setAsInteger(2));
    // Moving the master tries to post the detail first. The refusal stops the move, and its
    // message is reported on the master.
    QVERIFY(!master.moveTo(0));
    QCOMPARE(master.lastError(), QStringLiteral("Key violation."));
    QCOMPARE(master.field(QStringLiteral("Codigo")).asInteger(), 4);
    QCOMPARE(detail.state(), DatasetState::Edit);
    QCOMPARE(detail.field(QStringLiteral("Seq")).asInteger(), 2);
    // While the refused edit is pending, every master move fails again. Only after cancel can the
    // master reach Codigo 5.
    master.next();
    QCOMPARE(master.field(QStringLiteral("Codigo")).asInteger(), 4);
    detail.cancel();
    master.next();
    QCOMPARE(master.field(QStringLiteral("Codigo")).asInteger(), 5);
}

void TestDataset::filters_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("codes");
    // Filter syntax covered: a trailing '*' for a prefix, which is case-sensitive so the
    // lower-case row 3 is left out, numeric comparison, TRUE with AND, and double-quoted strings.
    // Valor < 100 keeps 2, 4 and 5 and drops 1 (120.50) and 3.
    const QList<std::tuple<const char *, const char *, QStringList>> cases = {
        {"prefix with star", "Nome = 'Extintor*'", {"1", "5"}},
        {"comparison", "Valor < 100", {"2", "4", "5"}},
        {"and", "Ativo = TRUE AND Grupo = 'A'", {"4"}},
        {"double quotes", "Grupo = \"B\"", {"1", "5"}},
    };
    for (const QString &backend : testing::testBackends()) {
        for (const auto &[name, filter, codes] : cases)
            QTest::newRow(qPrintable(backend + QLatin1Char(':') + QLatin1String(name)))
                << backend << QString::fromUtf8(filter) << codes;
    }
}

void TestDataset::filters()
{
    QFETCH(QString, backend);
    QFETCH(QString, filter);
    QFETCH(QStringList, codes);
    SAMPLE_TABLE(table, backend);
    // The filter text and the filtered flag are set first, and the rows are read only after
    // applyFilter.
    table.setFilter(filter);
    table.setFiltered(true);
    QVERIFY2(table.applyFilter(), qPrintable(table.lastError()));
    QCOMPARE(column(table, QStringLiteral("Codigo")), codes);
    // Turning the flag off and applying again restores all five rows.
    table.setFiltered(false);
    QVERIFY(table.applyFilter());
    QCOMPARE(table.recordCount(), 5);
}

void TestDataset::editing()
{
    QFETCH(QString, backend);
    SAMPLE_TABLE(table, backend);
    QSignalSpy posted(&table, &Dataset::afterPost);
    // A changed key moves the row to its place in the index.
    QVERIFY(table.findKey({2}));
    QVERIFY(table.edit());
    QCOMPARE(table.state(), DatasetState::Edit);
    QVERIFY(table.field(QStringLiteral("Codigo")).setAsInteger(9));
    QVERIFY(table.field(QStringLiteral("Nome")).setAsString(QStringLiteral("Balde")));
    QVERIFY(table.post());
    QCOMPARE(posted.count(), 1);
    QCOMPARE(table.state(), DatasetState::Browse);
    QCOMPARE(table.field(QStringLiteral("Nome")).asString(), QStringLiteral("Balde"));
    QCOMPARE(column(table, QStringLiteral("Codigo")), QStringList({"1", "3", "4", "5", "9"}));

    // A search sees every change at once (the search keeps a copy of the column).
    QVERIFY(table.locate(QStringLiteral("Nome"), QStringLiteral("Balde")));
    QVERIFY(table.edit());
    QVERIFY(table.field(QStringLiteral("Nome")).setAsString(QStringLiteral("Caixa")));
    QVERIFY(table.post());
    QVERIFY(!table.locate(QStringLiteral("Nome"), QStringLiteral("Balde")));
    // A case-insensitive prefix "CAI" finds "Caixa" (Codigo 9). The edit after it restores "Balde"
    // for the checks further down.
    QVERIFY(table.locate(QStringLiteral("Nome"), QStringLiteral("CAI"), {true, true}));
    QCOMPARE(table.field(QStringLiteral("Codigo")).asInteger(), 9);
    QVERIFY(table.edit());
    QVERIFY(table.field(QStringLiteral("Nome")).setAsString(QStringLiteral("Balde")));
    QVERIFY(table.post());

    // Cancel drops the change.
    QVERIFY(table.findKey({4}));
    QVERIFY(table.edit());
    QVERIFY(table.field(QStringLiteral("Nome")).setAsString(QStringLiteral("Outro")));
    // cancel discards the pending Nome and re-reads the stored value.
    table.cancel();
    QCOMPARE(table.field(QStringLiteral("Nome")).asString(), QStringLiteral("Mangueira"));

    // Insert lands in key order; delete removes; another reader sees both at once.
    QVERIFY(table.insert());
    QVERIFY(table.field(QStringLiteral("Codigo")).setAsInteger(2));
    QVERIFY(table.field(QStringLiteral("Nome")).setAsString(QStringLiteral("Sinalização")));
    QVERIFY(table.post());
    QCOMPARE(table.currentRow(), 1);
    QVERIFY(table.findKey({5}));
    // Deleting Codigo 5 leaves the cursor on the next row in key order, Codigo 9.
    QVERIFY(table.deleteRecord());
    QCOMPARE(table.field(QStringLiteral("Codigo")).asInteger(), 9);
    Query query;
    query.setSql(QStringLiteral("SELECT Codigo, Nome FROM Itens ORDER BY Codigo"));
    QVERIFY(query.open());
    // The query reads the stored rows in Codigo order 1, 2, 3, 4, 9, and reflects both the insert
    // and the delete.
    QCOMPARE(column(query, QStringLiteral("Nome")),
             QStringList({"Extintor PQS", "Sinalização", "extintor água", "Mangueira", "Balde"}));
    // Moving away from a changed row saves it, as the users expect.
    QVERIFY(table.edit());
    QVERIFY(table.field(QStringLiteral("Nome")).setAsString(QStringLiteral("Balde 2")));
    table.first();
    QCOMPARE(table.state(), DatasetState::Browse);
    // The query is refreshed because it does not see the table's later write until then.
    QVERIFY(query.refresh());
    QVERIFY(query.locate(QStringLiteral("Nome"), QStringLiteral("Balde 2")));
}

void TestDataset::postFailuresKeepTheRow()
{
    QFETCH(QString, backend);
    SAMPLE_TABLE(table, backend);
    QVERIFY(table.append());
    // Codigo 3 already exists, so post fails with "Key violation." The row stays in Insert with
    // the typed values, and the row count stays 5.
    QVERIFY(table.field(QStringLiteral("Codigo")).setAsInteger(3));
    QVERIFY(table.field(QStringLiteral("Nome")).setAsString(QStringLiteral("Duplicado")));
    const Result duplicate = table.post();
    QCOMPARE(duplicate.message(), QStringLiteral("Key violation."));
    QCOMPARE(table.state(), DatasetState::Insert);
    QCOMPARE(table.field(QStringLiteral("Nome")).asString(), QStringLiteral("Duplicado"));
    QCOMPARE(table.recordCount(), 5);
    QVERIFY(table.field(QStringLiteral("Codigo")).setAsInteger(6));
    // Clearing Nome makes the next post fail, with a message naming that field, so Nome must be
    // filled to post.
    QVERIFY(table.field(QStringLiteral("Nome")).clear());
    const Result missing = table.post();
    QVERIFY(!missing);
    QVERIFY2(missing.message().contains(QStringLiteral("Nome")), qPrintable(missing.message()));
    QCOMPARE(table.state(), DatasetState::Insert);
    QVERIFY(table.field(QStringLiteral("Nome")).setAsString(QStringLiteral("Agora vai")));
    QVERIFY(table.post());
    QCOMPARE(table.recordCount(), 6);

    // An edit that collides with another key keeps the row in editing.
    QVERIFY(table.findKey({6}));
    QVERIFY(table.edit());
    QVERIFY(table.field(QStringLiteral("Codigo")).setAsInteger(1));
    QCOMPARE(table.post().message(), QStringLiteral("Key violation."));
    QCOMPARE(table.state(), DatasetState::Edit);
    table.cancel();
    QCOMPARE(table.field(QStringLiteral("Codigo")).asInteger(), 6);
}

void TestDataset::blankKeys()
{
    QFETCH(QString, backend);
    TEST_DATABASE(tdb, backend);
    Table users(QStringLiteral("NORVAK"), QStringLiteral("Usuarios.db"));
    QVERIFY(users.open());
    // Runs append, both field writes and post, stopping at the first failure. On failure it
    // cancels, so the table is back in Browse before the next call, and it returns that failing
    // result.
    auto add = [&users](const QString &code, const QString &level) {
        Result r = users.append();
        if (r)
            r = users.field(QStringLiteral("Codigo")).setAsString(code);
        if (r)
            r = users.field(QStringLiteral("Nivel")).setAsString(level);
        if (r)
            r = users.post();
        if (!r)
            users.cancel();
        return r;
    };
    // An empty code is an accepted key, but only once: the third call repeats it and is refused.
    QVERIFY(add(QString(), QStringLiteral("USU")));
    QVERIFY(add(QStringLiteral("ANA"), QStringLiteral("USU")));
    // A blank key is a key like any other: a second one is a duplicate.
    QCOMPARE(add(QString(), QStringLiteral("SUP")).message(), QStringLiteral("Key violation."));
    QCOMPARE(users.recordCount(), 2);

    // Editing and deleting the blank-key row touch that row only.
    QVERIFY(users.locate(QStringLiteral("Codigo"), QString()));
    QVERIFY2(users.edit(), qPrintable(users.lastError()));
    QVERIFY(users.field(QStringLiteral("Nivel")).setAsString(QStringLiteral("ADM")));
    QVERIFY(users.post());
    Query levels;
    levels.setSql(QStringLiteral("SELECT Nivel FROM Usuarios ORDER BY Nivel"));
    QVERIFY(levels.open());
    // The query shows that only the blank-key row's level changed, from USU to ADM.
    QCOMPARE(column(levels, QStringLiteral("Nivel")), QStringList({"ADM", "USU"}));
    QVERIFY(users.locate(QStringLiteral("Codigo"), QString()));
    QVERIFY(users.deleteRecord());
    QVERIFY(levels.refresh());
    QCOMPARE(column(levels, QStringLiteral("Nivel")), QStringList({"USU"}));

    // A blank key of another type is refused with a message, never stored twice.
    Table items(QStringLiteral("NORVAK"), QStringLiteral("Itens.DB"));
    QVERIFY(tdb.database()->createTable(testing::itemsTable()));
    QVERIFY(items.open());
    QVERIFY(items.append());
    QVERIFY(items.field(QStringLiteral("Nome")).setAsString(QStringLiteral("Sem código")));
    const Result noCode = items.post();
    QVERIFY(!noCode);
    QVERIFY2(noCode.message().contains(QStringLiteral("Codigo")), qPrintable(noCode.message()));
    QCOMPARE(items.state(), DatasetState::Insert);
    items.cancel();

    // Only the sqlite backend gets the native inserts below.
    if (backend != QLatin1String("sqlite"))
        return;
    // Rows stored by older versions with null keys: an edit that would touch more than one
    // row changes nothing.
    for (const char *level : {"OLD1", "OLD2"})
        QVERIFY(tdb.database()->executeNative(
            QStringLiteral("INSERT INTO usuarios (codigo, nivel) VALUES (NULL, ?)"),
            {QString::fromLatin1(level)}));
    QVERIFY(users.refresh());
    QVERIFY(users.locate(QStringLiteral("Nivel"), QStringLiteral("OLD1")));
    QVERIFY(users.edit());
    QVERIFY(users.field(QStringLiteral("Nivel")).setAsString(QStringLiteral("NEW")));
    QVERIFY(!users.post());
    users.cancel();
    QVERIFY(!users.deleteRecord());
    QVERIFY(levels.refresh());
    QCOMPARE(column(levels, QStringLiteral("Nivel")), QStringList({"OLD1", "OLD2", "USU"}));
}

void TestDataset::badInput()
{
    QFETCH(QString, backend);
    SAMPLE_TABLE(table, backend);
    // Opening a missing table fails, the message names the file, and the table stays closed.
    Table missing(QStringLiteral("NORVAK"), QStringLiteral("NaoExiste.DB"));
    const Result opened = missing.open();
    QVERIFY(!opened);
    QVERIFY2(opened.message().contains(QStringLiteral("NaoExiste.DB")),
             qPrintable(opened.message()));
    QVERIFY(!missing.isOpen());

    // An unknown field name returns an invalid Field and records an error naming it. Reads give
    // empty text, and writes are refused even while editing.
    Field bogus = table.field(QStringLiteral("Bogus"));
    QVERIFY(!bogus.isValid());
    QVERIFY(table.lastError().contains(QStringLiteral("Bogus")));
    QVERIFY(bogus.asString().isEmpty());
    QVERIFY(!table.locate(QStringLiteral("Bogus"), 1));
    QVERIFY(table.edit());
    QVERIFY(!bogus.setAsString(QStringLiteral("x")));
    // setValue refuses a value of the wrong kind for the column (text for an integer, a number for
    // a date), and Codigo keeps 1.
    QVERIFY(!table.field(QStringLiteral("Codigo")).setValue(QStringLiteral("abc")));
    QVERIFY(!table.field(QStringLiteral("Data")).setValue(3.5));
    QCOMPARE(table.field(QStringLiteral("Codigo")).asInteger(), 1);
    table.cancel();

    Query query;
    // An unbalanced parenthesis and an unknown table both make open fail, and the query stays
    // closed with an error message.
    query.setSql(QStringLiteral("SELECT Nome FROM Itens WHERE (Codigo = 1"));
    QVERIFY(!query.open());
    QVERIFY(!query.isOpen());
    query.setSql(QStringLiteral("SELECT Nome FROM Tabela_Inexistente"));
    QVERIFY(!query.open());
    QVERIFY(!query.lastError().isEmpty());
}

void TestDataset::memTable()
{
    MemTable cache;
    // Two columns are defined, a 30-wide text and an integer. The table is then opened and filled
    // in memory only.
    cache.setFieldDefs({{QStringLiteral("Parametro"), FieldType::Text, 30, false, {}},
                        {QStringLiteral("Valor"), FieldType::Integer, 0, false, {}}});
    QVERIFY(cache.open());
    const QList<QPair<QString, int>> rows = {{"beta", 2}, {"alfa", 1}, {"gama", 3}};
    for (const auto &[name, value] : rows) {
        QVERIFY(cache.append());
        QVERIFY(cache.field(QStringLiteral("PARAMETRO")).setAsString(name));
        QVERIFY(cache.field(QStringLiteral("valor")).setAsInteger(value));
        QVERIFY(cache.post());
    }
    // Without an index, rows keep append order. Field names written in any case resolve, as on
    // stored tables.
    QCOMPARE(column(cache, QStringLiteral("Parametro")), QStringList({"beta", "alfa", "gama"}));
    QVERIFY(cache.locate(QStringLiteral("Parametro"), QStringLiteral("GAMA"), {true, false}));
    QCOMPARE(cache.field(QStringLiteral("Valor")).asInteger(), 3);
    // Setting index fields sorts the rows in memory. findKey then searches that index.
    cache.setIndexFieldNames(QStringLiteral("Parametro"));
    QCOMPARE(column(cache, QStringLiteral("Parametro")), QStringList({"alfa", "beta", "gama"}));
    QVERIFY(cache.findKey({QStringLiteral("beta")}));
    // refresh on the memory table keeps its three rows.
    QVERIFY(cache.refresh());
    QCOMPARE(cache.recordCount(), 3);
    MemTable copy;
    // copyFieldDefs copies the column definitions only: the copy opens with two fields and no
    // rows.
    copy.copyFieldDefs(cache);
    QVERIFY(copy.open());
    QCOMPARE(copy.fieldCount(), 2);
    QVERIFY(copy.isEmpty());
}

// Runs the tests without a GUI application object. The moc include is needed because the Q_OBJECT
// class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestDataset)
#include "tst_dataset.moc"
