/*
 * Exercises the store's database layer on every backend row that testing::addBackendRows or
 * forEachBackend supplies. TEST_DATABASE gives each test its database tdb for the row's backend;
 * Table, Query and Database calls then go through the "NORVAK" alias or a directory or company
 * name. The Databases registry is process-wide: several tests close every connection and point the
 * alias at the saved location again to act like a new program start, and those that change the
 * maker folder, configuration file or file-system probe close everything around their work. Two
 * child workstations come from testing::Probe, and lostConnection stops and restarts its own
 * PostgreSQL server.
 */
#include "common/probe.h"
#include "common/sampletables.h"
#include "common/testdatabase.h"
#include "store/catalog.h"
#include "store/query.h"
#include "store/table.h"

#include <QDir>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using namespace store;

class TestDatabase : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Each data function calling addBackendRows adds one row per backend with a "backend" column,
    // which the test reads with QFETCH.
    void aliasInAnyCase_data() { testing::addBackendRows(); }
    void aliasInAnyCase();
    void openingCreatesMissingTablesOnly_data() { testing::addBackendRows(); }
    void openingCreatesMissingTablesOnly();
    void tablesAtRunTime_data() { testing::addBackendRows(); }
    void tablesAtRunTime();
    void storageFormat_data() { testing::addBackendRows(); }
    void storageFormat();
    void preparedStatement_data() { testing::addBackendRows(); }
    void preparedStatement();
    void engineWordsFollowPortuguese_data();
    void engineWordsFollowPortuguese();
    void tablesOutliveAClosedRegistry_data() { testing::addBackendRows(); }
    void tablesOutliveAClosedRegistry();
    void autoNumbersFromTwoWorkstations_data() { testing::addBackendRows(); }
    void autoNumbersFromTwoWorkstations();
    void configurationFile();
    void unusableDirectory();
    void anotherCompany_data() { testing::addBackendRows(); }
    void anotherCompany();
    void lostConnection_data();
    void lostConnection();
    void networkFileSystems_data();
    void networkFileSystems();
    void parametersInAnyCase_data();
    void parametersInAnyCase();
};

void TestDatabase::aliasInAnyCase()
{
    QFETCH(QString, backend);
    TEST_DATABASE(tdb, backend);
    // The alias is matched ignoring letter case and surrounding spaces: " norvak " yields the very
    // Database that tdb holds.
    for (const char *name : {"NORVAK", "Norvak", "norvak", " norvak "}) {
        Database *db = nullptr;
        QVERIFY(Databases::open(QString::fromLatin1(name), &db));
        QCOMPARE(db, tdb.database());
    }
    // Differently cased alias and file names still open the same declaration "clifor" with the
    // same field count.
    Table a(QStringLiteral("Norvak"), QStringLiteral("Clifor.DB"));
    Table b(QStringLiteral("norvak"), QStringLiteral("CLIFOR.DB"));
    QVERIFY(a.open());
    QVERIFY(b.open());
    QCOMPARE(a.definition().name, QStringLiteral("clifor"));
    QCOMPARE(a.fieldDefs().size(), b.fieldDefs().size());
}

void TestDatabase::openingCreatesMissingTablesOnly()
{
    QFETCH(QString, backend);
    TEST_DATABASE(tdb, backend);
    Database *db = tdb.database();
    for (const TableDef &def : dataTables())
        QVERIFY2(db->tableExists(def.name), qPrintable(def.name));
    // "empresa.DB" belongs to the maker tables, so opening the alias does not create it.
    QVERIFY(!db->tableExists(QStringLiteral("empresa.DB")));

    // An existing table of another shape, with a row, survives a new opening untouched.
    QVERIFY(db->dropTable(QStringLiteral("EXMARCA.db")));
    QVERIFY(db->execute(QStringLiteral("CREATE TABLE exmarca (Cod_Marca VARCHAR(5), Extra "
                                       "VARCHAR(10))"),
                        {}));
    QVERIFY(db->execute(QStringLiteral("INSERT INTO exmarca (Cod_Marca, Extra) VALUES ('K', 'x')"),
                        {}));
    QVERIFY(db->dropTable(QStringLiteral("ExDivers.db")));
    // The location is kept so that, after every connection closes, the alias can be pointed at the
    // same data before opening it again.
    const DataLocation location = tdb.location();
    Databases::closeAll();
    Databases::setAliasLocation(location);
    QVERIFY(Databases::open(QStringLiteral("NORVAK"), &db));
    QVERIFY(db->tableExists(QStringLiteral("ExDivers.db"))); // a newer version's table
    Table marcas(QStringLiteral("NORVAK"), QStringLiteral("EXMARCA.db"));
    QVERIFY(marcas.open());
    // The open table reports the two columns actually in the database, not the fields of its
    // declaration.
    QCOMPARE(marcas.fieldCount(), 2);
    QCOMPARE(marcas.field(QStringLiteral("Extra")).asString(), QStringLiteral("x"));

    // Saving a row keeps the fields this program does not know.
    QVERIFY(marcas.edit());
    QVERIFY(marcas.field(QStringLiteral("Cod_Marca")).setAsString(QStringLiteral("KK")));
    QVERIFY(marcas.post());
    Query check;
    // A separate Query reads the raw columns, so Extra is confirmed as still 'x' in storage after
    // the post.
    check.setSql(QStringLiteral("SELECT Cod_Marca, Extra FROM EXMARCA"));
    QVERIFY(check.open());
    QCOMPARE(check.field(QStringLiteral("Extra")).asString(), QStringLiteral("x"));
    QCOMPARE(check.field(QStringLiteral("Cod_Marca")).asString(), QStringLiteral("KK"));
}

void TestDatabase::tablesAtRunTime()
{
    QFETCH(QString, backend);
    TEST_DATABASE(tdb, backend);
    // A table whose name is not in the catalog, built at run time through TableBuilder with an
    // auto-increment key.
    Table log(QStringLiteral("NORVAK"), QStringLiteral("LogSys_12_2026.db"));
    QVERIFY(!log.exists());
    QVERIFY(log.createTable(TableBuilder(QStringLiteral("LogSys_12_2026.db"))
                                .autoInc(QStringLiteral("Seq"))
                                .dateTime(QStringLiteral("DataHora"))
                                .text(QStringLiteral("Texto"), 10)
                                .primaryKey(QStringLiteral("Seq"))));
    QVERIFY(log.exists());
    QVERIFY(log.open());
    for (const char *text : {"um", "dois"}) {
        QVERIFY(log.append());
        QVERIFY(log.field(QStringLiteral("Texto")).setAsString(QString::fromLatin1(text)));
        QVERIFY(log.field(QStringLiteral("DataHora"))
                    .setAsDateTime(QDateTime(QDate(2026, 12, 12), QTime(13, 14, 15, 16))));
        QVERIFY2(log.post(), qPrintable(log.lastError()));
    }
    // After two posts the table rests on the last posted row, whose store-assigned Seq is 2.
    QCOMPARE(log.field(QStringLiteral("Seq")).asInteger(), 2); // numbered by the store
    // The milliseconds (16) survive the round trip through storage.
    QCOMPARE(log.field(QStringLiteral("DataHora")).asDateTime(),
             QDateTime(QDate(2026, 12, 12), QTime(13, 14, 15, 16)));
    QVERIFY(log.deleteTable());
    QVERIFY(!log.exists());
}

void TestDatabase::storageFormat()
{
    QFETCH(QString, backend);
    TEST_DATABASE(tdb, backend);
    Database *db = tdb.database();
    QVERIFY(db->createTable(TableBuilder(QStringLiteral("Formato.DB"))
                                .integer(QStringLiteral("Id"))
                                .text(QStringLiteral("Curto"), 3)
                                .date(QStringLiteral("Dia"))
                                .time(QStringLiteral("Hora"))
                                .boolean(QStringLiteral("Sim"))
                                .blob(QStringLiteral("Logo"))
                                .primaryKey(QStringLiteral("Id"))));
    Table table(QStringLiteral("NORVAK"), QStringLiteral("Formato.DB"));
    QVERIFY(table.open());
    QVERIFY(table.append());
    QVERIFY(table.field(QStringLiteral("Id")).setAsInteger(1));
    // Six characters into a width-3 field; the raw select below shows "abc" stored.
    QVERIFY(table.field(QStringLiteral("Curto")).setAsString(QStringLiteral("abcdef")));
    QVERIFY(table.field(QStringLiteral("Dia")).setAsDate(QDate(2024, 2, 29)));
    QVERIFY(table.field(QStringLiteral("Hora")).setAsString(QStringLiteral("07:08:09")));
    QVERIFY(table.field(QStringLiteral("Sim")).setAsBoolean(true));
    // The length is given explicitly because the bytes hold a zero, which must not end the blob.
    const QByteArray logo("\x89PNG\0\x01\x02", 7);
    QVERIFY(table.field(QStringLiteral("Logo")).setValue(logo));
    QVERIFY(table.post());
    QCOMPARE(table.field(QStringLiteral("Logo")).value().toByteArray(), logo);
    QCOMPARE(table.field(QStringLiteral("Hora")).asString(), QStringLiteral("07:08:09"));
    // Other tools read the columns: ISO dates, times as text, text cut to its width.
    RowSet rows;
    // CAST to text shows the stored form: "2024-02-29" for the date and "07:08:09" for the time.
    QVERIFY(db->selectNative(QStringLiteral("SELECT CAST(dia AS TEXT), CAST(hora AS TEXT), curto "
                                            "FROM formato"),
                             {}, {}, rows));
    // The reader yields the columns of the first row in select order.
    RowReader reader(rows.rows.at(0));
    QCOMPARE(reader.next().text(), QStringLiteral("2024-02-29"));
    QCOMPARE(reader.next().text(), QStringLiteral("07:08:09"));
    QCOMPARE(reader.next().text(), QStringLiteral("abc"));
}

// Imports run one prepared statement for every row: each value as the store keeps it, and a
// failed row reported without spoiling the next.
void TestDatabase::preparedStatement()
{
    QFETCH(QString, backend);
    TEST_DATABASE(tdb, backend);
    Database *db = tdb.database();
    // One column for each kind of value an import binds: integer, text, date, time, boolean, float
    // and blob.
    QVERIFY(db->createTable(TableBuilder(QStringLiteral("Lote.DB"))
                                .integer(QStringLiteral("Id"))
                                .text(QStringLiteral("Nome"), 20)
                                .date(QStringLiteral("Dia"))
                                .time(QStringLiteral("Hora"))
                                .boolean(QStringLiteral("Sim"))
                                .floating(QStringLiteral("Valor"))
                                .blob(QStringLiteral("Logo"))
                                .primaryKey(QStringLiteral("Id"))));
    std::unique_ptr<PreparedStatement> insert;
    QVERIFY(db->prepareNative(QStringLiteral("INSERT INTO lote (id, nome, dia, hora, sim, valor, "
                                             "logo) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                              insert));
    const QByteArray logo("\x89PNG\0\x01", 6);
    // Row 2 carries accents, an apostrophe and the date 0001-01-01; row 3 is all nulls, with a
    // null string for Nome.
    const QList<QVariantList> rows = {
        {1, QStringLiteral("EXTINTOR"), QDate(2026, 1, 31), QTime(7, 8, 9), true, 1.5, logo},
        {2, QStringLiteral("CAÇÃO D'ÁVILA"), QDate(1, 1, 1), QTime(23, 59, 59), false, -2.25,
         QVariant()},
        {3, QString(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant()},
    };
    for (const QVariantList &row : rows) {
        const Result r = insert->run(row);
        QVERIFY2(r, qPrintable(r.message()));
    }
    {
        // While the watch exists it collects failures the store reports; after the repeated key it
        // must hold a failed result.
        FailureWatch watch;
        const Result repeated = insert->run(rows[0]);
        QVERIFY(!repeated);
        QCOMPARE(repeated.message(), keyViolationMessage());
        QVERIFY(!watch.result());
        // Only two values for seven markers, so the run is refused.
        QVERIFY(!insert->run({4, QStringLiteral("curto")})); // a value missing
    }
    // A good row after the two failures still inserts, so a failed run leaves the statement
    // usable.
    QVERIFY(insert->run({5, QStringLiteral("depois"), QDate(2026, 12, 13), QVariant(), false,
                         0.0, QVariant()}));
    // The statement is released before the Table reads the rows back.
    insert.reset();

    Table table(QStringLiteral("NORVAK"), QStringLiteral("Lote.DB"));
    QVERIFY(table.open());
    // Four rows: ids 1, 2, 3 and 5; the repeated 1 and the short 4 were not stored.
    QCOMPARE(table.recordCount(), 4);
    for (const QVariantList &row : rows) {
        QVERIFY(table.locate(QStringLiteral("Id"), row[0]));
        // Row 3's null string comes back as a null value, so an empty expected name is compared
        // with QVariant().
        QCOMPARE(table.field(QStringLiteral("Nome")).value(), row[1].toString().isEmpty()
                                                                  ? QVariant()
                                                                  : row[1]);
        QCOMPARE(table.field(QStringLiteral("Dia")).value(), row[2]);
        QCOMPARE(table.field(QStringLiteral("Hora")).value(), row[3]);
        QCOMPARE(table.field(QStringLiteral("Sim")).value(), row[4]);
        QCOMPARE(table.field(QStringLiteral("Valor")).value(), row[5]);
        QCOMPARE(table.field(QStringLiteral("Logo")).value(), row[6]);
    }
}

void TestDatabase::tablesOutliveAClosedRegistry()
{
    QFETCH(QString, backend);
    TEST_DATABASE(tdb, backend);
    Table marcas(QStringLiteral("NORVAK"), QStringLiteral("EXMARCA.db"));
    QVERIFY(marcas.open());
    QVERIFY(marcas.append());
    QVERIFY(marcas.field(QStringLiteral("Cod_Marca")).setAsString(QStringLiteral("A")));
    QVERIFY(marcas.post());
    // The connections are closed under an open table: its next write opens them again.
    const DataLocation location = tdb.location();
    // Every connection closes while marcas is still open, then the alias is pointed at the same
    // location again.
    Databases::closeAll();
    Databases::setAliasLocation(location);
    QVERIFY(marcas.edit());
    QVERIFY(marcas.field(QStringLiteral("Cod_Marca")).setAsString(QStringLiteral("B")));
    QVERIFY2(marcas.post(), qPrintable(marcas.lastError()));
    // Re-reading from storage shows "B", so the post after the reopening reached the database.
    QVERIFY(marcas.refresh());
    QCOMPARE(marcas.field(QStringLiteral("Cod_Marca")).asString(), QStringLiteral("B"));
}

void TestDatabase::autoNumbersFromTwoWorkstations()
{
    QFETCH(QString, backend);
    TEST_DATABASE(tdb, backend);
    // Two workstations filing seals at the same moment: every row gets a number of its own.
    constexpr int perWorkstation = 400;
    testing::Probe first(tdb.location());
    testing::Probe second(tdb.location());
    first.startInserting(perWorkstation);
    second.startInserting(perWorkstation);
    // Both probes must end successfully before the rows are counted.
    QVERIFY(first.finished());
    QVERIFY(second.finished());
    Query numbers;
    // Sequencia is the seal history's whole key, so 800 rows with minimum 1 and maximum 800 must
    // be exactly 1 to 800, none shared and none skipped.
    numbers.setSql(QStringLiteral("SELECT COUNT(*) AS N, MIN(Sequencia) AS A, "
                                  "MAX(Sequencia) AS B FROM HistSelo"));
    QVERIFY(numbers.open());
    QCOMPARE(numbers.field(QStringLiteral("N")).asInteger(), 2 * perWorkstation);
    QCOMPARE(numbers.field(QStringLiteral("A")).asInteger(), 1);
    QCOMPARE(numbers.field(QStringLiteral("B")).asInteger(), 2 * perWorkstation);
}

void TestDatabase::configurationFile()
{
    // A temporary maker folder with a "dados-teste" directory for the alias's data.
    QTemporaryDir maker;
    QDir(maker.path()).mkdir(QStringLiteral("dados-teste"));
    Databases::closeAll();
    Databases::setMakerFolder(maker.path());
    {
        // QSettings writes its values when it is destroyed at the end of this block, before the
        // registry reads the file.
        QSettings ini(Databases::configFilePath(), QSettings::IniFormat);
        ini.beginGroup(QStringLiteral("NORVAK"));
        ini.setValue(QStringLiteral("Driver"), QStringLiteral("sqlite"));
        ini.setValue(QStringLiteral("Directory"), maker.filePath(QStringLiteral("dados-teste")));
    }
    // Without a set location the alias location is read from the NORVAK group of that file.
    Databases::clearAliasLocation();
    const DataLocation location = Databases::aliasLocation();
    QCOMPARE(location.kind, DataLocation::Kind::Sqlite);
    QCOMPARE(location.directory, maker.filePath(QStringLiteral("dados-teste")));
    Database *db = nullptr;
    QVERIFY(Databases::open(QStringLiteral("NORVAK"), &db));
    // Opening creates norvak.sqlite3 in the directory the file named.
    QVERIFY(QFile::exists(maker.filePath(QStringLiteral("dados-teste/norvak.sqlite3"))));
    Databases::closeAll();
}

void TestDatabase::unusableDirectory()
{
    Databases::closeAll();
    // A directory that does not exist, passed as the database name; both the registry and a Table
    // must fail with the path in their message.
    const QString missing = QStringLiteral("/nao/existe/dados");
    Database *db = nullptr;
    const Result r = Databases::open(missing, &db);
    QVERIFY(!r);
    QVERIFY2(r.message().contains(missing), qPrintable(r.message()));
    Table table(missing, QStringLiteral("Filial.DB"));
    QVERIFY(!table.open());
    QVERIFY(table.lastError().contains(missing));
}

void TestDatabase::anotherCompany()
{
    QFETCH(QString, backend);
    TEST_DATABASE(tdb, backend);
    Database *own = tdb.database();
    const bool sqlite = backend == QLatin1String("sqlite");
    // The other company's data: a folder beside the data directory, or a schema on the server.
    const QString other = sqlite ? QStringLiteral("Loja2") : tdb.location().schema + "_loja2";
    if (sqlite) {
        // The other company's SQLite folder is "../loja2" beside the data directory; opening it
        // creates its database.
        const QString folder = QDir(tdb.dataDirectory()).filePath(QStringLiteral("../loja2"));
        QVERIFY(QDir().mkpath(folder));
        Database *created = nullptr;
        QVERIFY(Databases::open(folder, &created));
    } else {
        QVERIFY(own->executeNative(QStringLiteral("CREATE SCHEMA \"%1\"").arg(other), {}));
    }
    // The guard runs even when a check returns early; it opens the alias again because every
    // connection may have been closed by then.
    const auto dropOther = qScopeGuard([&] {
        Database *alias = nullptr;
        if (!sqlite && Databases::open(QStringLiteral("NORVAK"), &alias))
            (void)alias->executeNative(QStringLiteral("DROP SCHEMA \"%1\" CASCADE").arg(other), {});
    });

    // Named as the company register names it, in any letter case and with Windows separators.
    Database *company = nullptr;
    // For SQLite a leading backslash and upper case; for PostgreSQL the schema name in upper case.
    const QString registered = sqlite ? QStringLiteral("\\LOJA2") : other.toUpper();
    QVERIFY2(Databases::openCompany(registered, &company).ok(), qPrintable(registered));
    QVERIFY(company != own);
    // The returned database's name is used directly as the Table's database name.
    const QString companyDatabase = company->name();
    Table copy(companyDatabase, QStringLiteral("Filial.DB"));
    QVERIFY(copy.open());
    QVERIFY(copy.append());
    QVERIFY(copy.field(QStringLiteral("Filial")).setAsInteger(2));
    QVERIFY(copy.field(QStringLiteral("Nome")).setAsString(QStringLiteral("Loja 2")));
    QVERIFY(copy.post());
    Table mine(QStringLiteral("NORVAK"), QStringLiteral("Filial.DB"));
    QVERIFY(mine.open());
    QVERIFY(mine.isEmpty()); // written there, not here
    Databases::closeAll();
    Table again(companyDatabase, QStringLiteral("Filial.DB")); // the name outlives the registry
    QVERIFY(again.open());
    QCOMPARE(again.field(QStringLiteral("Nome")).asString(), QStringLiteral("Loja 2"));

    // The current company's own data answers the alias; absent data and paths that climb out
    // of the companies' folder are refused.
    Database *alias = nullptr;
    QVERIFY(Databases::open(QStringLiteral("NORVAK"), &alias));
    Database *same = nullptr;
    // The current company's own data, named "dados" for SQLite or by its schema, gives back the
    // alias's Database.
    QVERIFY(
        Databases::openCompany(sqlite ? QStringLiteral("dados") : tdb.location().schema, &same));
    QCOMPARE(same, alias);
    // An unknown company, a path climbing with "..\\" and an empty name are each refused with a
    // non-empty message.
    for (const QString &wrong :
         {QStringLiteral("NAOEXISTE"), QStringLiteral("..\\outra"), QString()}) {
        Database *none = nullptr;
        const Result refused = Databases::openCompany(wrong, &none);
        QVERIFY2(!refused, qPrintable(wrong));
        QVERIFY(!refused.message().isEmpty());
    }
    if (!sqlite)
        return;
    // A statement on this company's data still cannot name another directory's table.
    Query byPath;
    // A statement on this company's data naming loja2's file by path must fail to open.
    byPath.setSql(QStringLiteral("SELECT * FROM \"%1\"")
                      .arg(QDir(tdb.dataDirectory()).filePath("../loja2/Filial.DB")));
    QVERIFY(!byPath.open());
    // The companies' folders may lie elsewhere, as ConfigNorvak.ini says.
    QTemporaryDir root;
    // Opening the folder first creates its data, so the company lookup below finds it.
    QVERIFY(QDir(root.path()).mkpath(QStringLiteral("matriz/dados")));
    QVERIFY(Databases::open(root.filePath(QStringLiteral("matriz/dados")), &company));
    // The temporary QSettings is destroyed at the end of this statement, writing Empresas/Raiz
    // before openCompany reads it.
    QSettings(Databases::configFilePath(), QSettings::IniFormat)
        .setValue(QStringLiteral("Empresas/Raiz"), root.path());
    // "MATRIZ\\DADOS" is resolved under the configured root and must name root/matriz/dados.
    QVERIFY(Databases::openCompany(QStringLiteral("MATRIZ\\DADOS"), &company));
    QCOMPARE(company->name(), root.filePath(QStringLiteral("matriz/dados")));
}

void TestDatabase::lostConnection_data()
{
    testing::addPostgresRow(); // a SQLite file has no connection to lose
}

void TestDatabase::lostConnection()
{
    // With no rows (no PostgreSQL) the tag is null and the test returns without checking.
    if (!QTest::currentDataTag())
        return; // a run without PostgreSQL
    testing::OwnPostgresServer server(QStringLiteral("restart"));
    DataLocation location;
    // If the server cannot start, the test returns without checking anything.
    if (!server.start(location))
        return;
    Table brands(QStringLiteral("NORVAK"), QStringLiteral("EXMARCA.db"));
    QVERIFY(brands.open());
    // The row is added outside the open table, so only a refresh after the outage shows a count of
    // 1.
    QVERIFY(testing::addRow(QStringLiteral("EXMARCA.db"),
                            {{"Cod_Marca", "K"}, {"Descricao", "Kidde"}}));

    // The server goes away between two operations: the next one fails with words.
    QVERIFY(server.pause());
    FailureWatch watch;
    const Result lost = brands.refresh();
    QVERIFY(!lost);
    // The message starts with a Portuguese sentence and carries the server's own text after
    // "perdida:".
    QVERIFY2(lost.message().startsWith(QStringLiteral("A conexão com o servidor PostgreSQL")),
             qPrintable(lost.message()));
    QVERIFY2(!lost.message().section(QStringLiteral("perdida:"), 1).trimmed().isEmpty(),
             qPrintable(lost.message())); // and the server's own words after it
    // The failure reported to the watch is the same one returned by refresh.
    QCOMPARE(watch.result().message(), lost.message());
    const Result stillDown = brands.refresh();
    QVERIFY(!stillDown);
    QVERIFY2(!stillDown.message().isEmpty(), qPrintable(stillDown.message()));

    // Back again: the program goes on without being restarted.
    QVERIFY(server.resume());
    // Once the server resumes, the same open table refreshes, edits and posts without restarting
    // the program.
    QVERIFY2(brands.refresh().ok(), qPrintable(brands.lastError()));
    QCOMPARE(brands.recordCount(), 1);
    QVERIFY(brands.edit());
    QVERIFY(brands.field(QStringLiteral("Descricao")).setAsString(QStringLiteral("Kidde Brasil")));
    QVERIFY(brands.post());
    Query check;
    check.setSql(QStringLiteral("SELECT Descricao FROM EXMARCA"));
    QVERIFY(check.open());
    QCOMPARE(check.field(QStringLiteral("Descricao")).asString(), QStringLiteral("Kidde Brasil"));
}

void TestDatabase::networkFileSystems_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("refused");
    // "NFS4" in upper case is refused, so the type is compared ignoring case; fuseblk and
    // fuse.ntfs-3g count as local.
    const QList<std::pair<const char *, bool>> cases = {
        {"ext4", false},    {"xfs", false},          {"tmpfs", false},     {"btrfs", false},
        {"nfs", true},      {"nfs4", true},          {"cifs", true},       {"smb3", true},
        {"9p", true},       {"NFS4", true},          {"fuse.sshfs", true}, {"fuse.glusterfs", true},
        {"fuseblk", false}, {"fuse.ntfs-3g", false}, {"vboxsf", true},     {"", false},
    };
    for (const auto &[type, refused] : cases)
        QTest::newRow(type[0] ? type : "unknown") << QString::fromLatin1(type) << refused;
}

void TestDatabase::networkFileSystems()
{
    QFETCH(QString, type);
    QFETCH(bool, refused);
    QCOMPARE(isNetworkFileSystem(type), refused);

    // A data directory on such a file system is refused before anything is written there.
    Databases::closeAll();
    QTemporaryDir dir;
    QString probed;
    // The probe stands in for file-system detection, records which directory was asked about, and
    // answers the row's type.
    Databases::setFileSystemProbe([&](const QString &directory) {
        probed = directory;
        return type;
    });
    Database *db = nullptr;
    const Result opened = Databases::open(dir.path(), &db);
    // The probe is reset before any check can return, so later tests use real detection.
    Databases::setFileSystemProbe({});
    QCOMPARE(probed, dir.path());
    QCOMPARE(!opened, refused);
    // The SQLite file exists only when the directory was accepted, so refusal comes before
    // anything is written.
    QCOMPARE(QFile::exists(dir.filePath(QStringLiteral("norvak.sqlite3"))), !refused);
    if (refused) {
        // The refusal mentions the network folder and points to PostgreSQL and the README.
        QVERIFY2(opened.message().contains(QStringLiteral("pasta de rede")),
                 qPrintable(opened.message()));
        QVERIFY(opened.message().contains(QStringLiteral("PostgreSQL")));
        QVERIFY(opened.message().contains(QStringLiteral("README")));
    }
    Databases::closeAll();
}

// What the engine says in English reaches the user after a sentence in Portuguese; a broken
// key keeps its own short text, which the save routine recognises.
void TestDatabase::engineWordsFollowPortuguese_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("engineWords"); // empty: the key violation's own text
    // forEachBackend adds the three rows once for each backend.
    testing::forEachBackend([](const QString &backend) {
        testing::backendRow(backend, "syntax")
            << backend << QStringLiteral("SELEC 1 FROM Palavra") << QStringLiteral("SELEC");
        testing::backendRow(backend, "missing table")
            << backend << QStringLiteral("SELECT * FROM nenhuma_tabela")
            << QStringLiteral("nenhuma_tabela");
        testing::backendRow(backend, "repeated key")
            << backend << QStringLiteral("INSERT INTO palavra (id) VALUES (1)") << QString();
    });
}

void TestDatabase::engineWordsFollowPortuguese()
{
    QFETCH(QString, backend);
    QFETCH(QString, sql);
    QFETCH(QString, engineWords);
    TEST_DATABASE(tdb, backend);
    Database *db = tdb.database();
    QVERIFY(db->createTable(TableBuilder(QStringLiteral("Palavra.DB"))
                                .integer(QStringLiteral("Id"))
                                .primaryKey(QStringLiteral("Id"))
                                .build()));
    // A row with id 1 already exists, so the "repeated key" statement violates the key.
    QVERIFY(db->executeNative(QStringLiteral("INSERT INTO palavra (id) VALUES (1)"), {}));
    const Result r = db->executeNative(sql, {});
    QVERIFY(!r);
    if (engineWords.isEmpty()) {
        QCOMPARE(r.message(), keyViolationMessage());
        return;
    }
    // Other failures start with the Portuguese sentence and then carry the engine's words, here
    // "SELEC" or the table's name.
    QVERIFY2(r.message().startsWith(QStringLiteral("O banco de dados não concluiu a operação.")),
             qPrintable(r.message()));
    QVERIFY2(r.message().contains(engineWords), qPrintable(r.message()));
}

void TestDatabase::parametersInAnyCase_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("given");
    testing::forEachBackend([](const QString &backend) {
        // Four spellings of the parameter name, each run on every backend.
        for (const char *given : {"codigo", "CODIGO", "Codigo", "cOdIgO"})
            testing::backendRow(backend, given) << backend << QString::fromLatin1(given);
    });
}

// Statements run straight on the database match their parameters by name in any case, as
// queries do; a parameter spelt otherwise than in the text is not "without a value".
void TestDatabase::parametersInAnyCase()
{
    QFETCH(QString, backend);
    QFETCH(QString, given);
    TEST_DATABASE(tdb, backend);
    Database *db = tdb.database();
    QVERIFY(db->createTable(TableBuilder(QStringLiteral("Casos.DB"))
                                .integer(QStringLiteral("Codigo"))
                                .primaryKey(QStringLiteral("Codigo"))));
    // The text says :Codigo while the value is given under the row's spelling, and it still binds.
    const Result inserted =
        db->execute(QStringLiteral("INSERT INTO CASOS (CODIGO) VALUES (:Codigo)"), {{given, 7}});
    QVERIFY2(inserted.ok(), qPrintable(inserted.message()));
    RowSet rows;
    // The same match ignoring case holds for select, with :CODIGO in the text.
    QVERIFY(db->select(QStringLiteral("SELECT CODIGO FROM CASOS WHERE CODIGO = :CODIGO"),
                       {{given, 7}}, rows));
    QCOMPARE(rows.rows.size(), size_t(1));
    // :Outro receives no value under any spelling, so the statement fails with "Parâmetro sem
    // valor".
    const Result missing =
        db->execute(QStringLiteral("DELETE FROM CASOS WHERE CODIGO = :Outro"), {{given, 7}});
    QVERIFY(!missing.ok());
    QVERIFY2(missing.message().contains(QStringLiteral("Parâmetro sem valor")),
             qPrintable(missing.message()));
}

// Runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestDatabase)
#include "tst_database.moc"
