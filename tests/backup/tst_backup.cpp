/*
 * Tests the backup module once for each backend row. It covers copies made while separate writer
 * processes commit, restores into fresh and live targets, refusal of a damaged copy, the keep
 * policy and rotation rules, the command-line companion, the offer at closing and the copy screen.
 * Reader opens its own Qt SQL connection, either to the SQLite file itself or to the server with a
 * schema name used only to qualify tables, so copies are inspected apart from the store. readCopy
 * restores a server dump into a schema before reading it. RestoredSchema is declared before each
 * restore so that schema is dropped even when a check returns early.
 */
#include "backup/backup.h"
#include "backup/copiaseguranca.h"
#include "common/companion.h"
#include "common/connectionargs.h"
#include "common/testdatabase.h"
#include "store/prompt.h"
#include "ui/inputbox.h"
#include "store/recordlock.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSettings>
#include <QSqlRecord>
#include <QTableWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace backup;

namespace {

bool isPostgres(const store::DataLocation &location)
{
    return location.kind == store::DataLocation::Kind::Postgres;
}

// Wraps a name in double quotes and doubles any quote inside it, so a"b becomes "a""b" and any
// table or schema name can be placed into SQL text.
QString quoted(const QString &name)
{
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QLatin1String("\"\"")) +
           QLatin1Char('"');
}

// A connection of the test's own to an SQLite file or a schema of the server, to read what a
// copy or a restore holds without the store creating anything there.
class Reader
{
public:
    // Each Reader takes a distinct connection name from the shared counter, because QSqlDatabase
    // keys connections by name. Two readers alive together, as the source and copy readers in
    // restoreRoundTrip, would otherwise share one connection. On Postgres the schema is never set
    // on the connection; it only qualifies names in table().
    Reader(const store::DataLocation &server, const QString &schemaOrFile)
        : m_name(QStringLiteral("reader-%1").arg(++s_count)), m_schema(schemaOrFile),
          m_postgres(isPostgres(server))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(
            m_postgres ? QStringLiteral("QPSQL") : QStringLiteral("QSQLITE"), m_name);
        if (m_postgres) {
            db.setHostName(server.host);
            db.setPort(server.port);
            db.setDatabaseName(server.databaseName);
            db.setUserName(server.user);
            db.setPassword(server.password);
        } else {
            db.setDatabaseName(schemaOrFile);
            // Read-only, so inspecting a copy cannot alter it, and SQLite will not create a
            // missing file.
            db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        }
        // A failed open only warns. The later queries then fail, and number() returns -1, so the
        // test's own comparisons report the fault.
        if (!db.open())
            qWarning() << db.lastError().text();
    }
    // The QSqlQuery objects in the other methods are locals already gone, so the connection can be
    // closed and removed without Qt warning that it is still in use.
    ~Reader()
    {
        QSqlDatabase::database(m_name, false).close();
        QSqlDatabase::removeDatabase(m_name);
    }

    // With schema s and table pares this gives "s"."pares" on Postgres, and just "pares" on
    // SQLite, where the file holds a single schema.
    QString table(const QString &name) const
    {
        return m_postgres ? quoted(m_schema) + QLatin1Char('.') + quoted(name) : quoted(name);
    }

    void run(const QString &sql) const
    {
        QSqlQuery q(QSqlDatabase::database(m_name, false));
        if (!q.exec(sql))
            qWarning() << sql << q.lastError().text();
    }

    // Returns the first column of the first row. A failed query or an empty result gives -1, which
    // no count(*) can return, so it stands out in comparisons.
    qint64 number(const QString &sql) const
    {
        QSqlQuery q(QSqlDatabase::database(m_name, false));
        if (!q.exec(sql) || !q.next()) {
            qWarning() << sql << q.lastError().text();
            return -1;
        }
        return q.value(0).toLongLong();
    }

    // Every table with its rows as text, sorted: equal maps mean equal data.
    QMap<QString, QStringList> contents() const
    {
        // On Postgres the tables are those of this reader's schema in pg_tables. On SQLite they
        // are the 'table' entries of the file's schema.
        QSqlQuery names(QSqlDatabase::database(m_name, false));
        if (m_postgres) {
            names.prepare(QStringLiteral("SELECT tablename FROM pg_tables WHERE schemaname = ?"));
            names.addBindValue(m_schema);
            names.exec();
        } else {
            names.exec(QStringLiteral("SELECT name FROM sqlite_schema WHERE type = 'table'"));
        }
        QMap<QString, QStringList> tables;
        while (names.next()) {
            const QString name = names.value(0).toString();
            QSqlQuery rows(QSqlDatabase::database(m_name, false));
            if (!rows.exec(QStringLiteral("SELECT * FROM %1").arg(table(name))))
                qWarning() << rows.lastError().text();
            QStringList texts;
            while (rows.next()) {
                QStringList values;
                for (int i = 0; i < rows.record().count(); ++i) {
                    const QVariant v = rows.value(i);
                    // A distinct marker keeps NULL apart from empty text, so a restore that turned
                    // NULLs into '' would not compare equal.
                    values.append(v.isNull() ? QStringLiteral("<null>") : v.toString());
                }
                // The 0x1f unit separator joins the values, so values holding spaces or commas
                // cannot merge into the same row text.
                texts.append(values.join(QChar(0x1f)));
            }
            // Sorting makes the comparison ignore the order in which each backend returns rows.
            texts.sort();
            // The key is lowercased so table names compare the same whatever case the backend
            // reports.
            tables.insert(name.toLower(), texts);
        }
        return tables;
    }

private:
    static inline int s_count = 0;
    QString m_name;
    QString m_schema;
    bool m_postgres;
};

// Drops a schema the test restored into, when it ends.
class RestoredSchema
{
public:
    RestoredSchema(const store::DataLocation &server, const QString &name)
        : m_server(server), m_name(name)
    {}
    // Only Postgres restores leave a schema behind. SQLite restores go into folders of a
    // QTemporaryDir, which go away with it.
    ~RestoredSchema()
    {
        if (!isPostgres(m_server))
            return;
        Reader reader(m_server, m_name);
        // Silences the notices that DROP ... CASCADE emits for each dependent object.
        reader.run(QStringLiteral("SET client_min_messages TO warning"));
        // IF EXISTS makes this harmless when the restore failed or never ran.
        reader.run(QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE").arg(quoted(m_name)));
    }

private:
    store::DataLocation m_server;
    QString m_name;
};

// What a copy holds, read where it can be read: the SQLite file itself, or a schema of the
// server the dump is restored into.
std::unique_ptr<Reader> readCopy(const QString &copy, const store::DataLocation &location,
                                 const QString &restoredSchema)
{
    // On SQLite the copy is itself a database file and is opened read-only. On Postgres the dump
    // is first restored into restoredSchema. A failure gives null, which the caller's QVERIFY
    // catches.
    if (!isPostgres(location))
        return std::make_unique<Reader>(location, copy);
    RestoreRequest request;
    request.copy = copy;
    request.schema = restoredSchema;
    if (const store::Result r = restoreCopy(request); !r) {
        qWarning() << r.message();
        return nullptr;
    }
    return std::make_unique<Reader>(location, restoredSchema);
}

// Filler rows the random generator makes incompressible: a copy of some size.
bool fill(store::Database *db, int kilobytes)
{
    // IF NOT EXISTS lets fill run on a database that already has the table.
    if (!db->executeNative(QStringLiteral("CREATE TABLE IF NOT EXISTS enchimento (texto TEXT)"),
                           {}))
        return false;
    // All inserts share one transaction, so thousands of rows cost one commit.
    store::Transaction transaction(*db);
    for (int i = 0; i < kilobytes; ++i) {
        // fillRange writes 512 / 4 = 128 random 32-bit words, filling all 512 bytes. Hex doubles
        // them to 1024 characters, so each row is about a kilobyte that compression cannot shrink.
        // For example, fill(db, 8000) adds about 8 MB.
        QByteArray bytes(512, Qt::Uninitialized);
        QRandomGenerator::global()->fillRange(reinterpret_cast<quint32 *>(bytes.data()),
                                              bytes.size() / 4);
        if (!db->executeNative(QStringLiteral("INSERT INTO enchimento (texto) VALUES (?)"),
                               {QString::fromLatin1(bytes.toHex())}))
            return false;
    }
    return bool(transaction.commit());
}

// The default keeps 7 daily, 4 weekly and 12 monthly copies, as the "all three" row of
// keepPolicyText shows. The parse result is ignored, since only the default and known-good texts
// reach it.
BackupSettings settingsIn(const QString &folder, const QString &keep = QStringLiteral("7d 4s 12m"))
{
    BackupSettings settings;
    settings.destination = folder;
    (void)parseKeepPolicy(keep, settings.keep);
    return settings;
}

// Appends the suffix to the test database's schema. On SQLite the result is only a name that
// readCopy and RestoredSchema pass over.
QString schemaFor(const testing::TestDatabase &tdb, const char *suffix)
{
    return tdb.location().schema + QLatin1String(suffix);
}

} // namespace

class TestBackup : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // addBackendRows runs each of these tests once per backend, with the backend name in the
    // "backend" column.
    void copyWhileFourWritersInsertPairs_data() { testing::addBackendRows(); }
    void copyWhileFourWritersInsertPairs();
    void restoreRoundTrip_data() { testing::addBackendRows(); }
    void restoreRoundTrip();
    void restoreOverLiveData_data();
    void restoreOverLiveData();
    void damagedCopyIsNotRestored_data() { testing::addBackendRows(); }
    void damagedCopyIsNotRestored();
    void rotation_data();
    void rotation();
    void keepPolicyText_data();
    void keepPolicyText();
    void fullDestinationKeepsOlderCopies_data() { testing::addBackendRows(); }
    void fullDestinationKeepsOlderCopies();
    void companionCommands_data() { testing::addBackendRows(); }
    void companionCommands();
    void offerAtClosing_data();
    void offerAtClosing();
    void screenMakesAndListsCopies_data() { testing::addBackendRows(); }
    void screenMakesAndListsCopies();
};

// Checks that a copy made while other processes commit holds one consistent moment. Four
// pairwriter processes each insert two-row pairs in single transactions. The copy must contain
// only whole pairs, and fewer rows than the writers committed in total.
void TestBackup::copyWhileFourWritersInsertPairs()
{
    QFETCH(QString, backend);
    TEST_DATABASE(tdb, backend);
    store::Database *db = tdb.database();
    QVERIFY(db->executeNative(
        QStringLiteral("CREATE TABLE pares (escritor INTEGER, n INTEGER, metade INTEGER)"), {}));
    // Enough data that the copy takes several steps while the writers commit.
    QVERIFY(fill(db, 8000));
    QTemporaryDir work;
    const QString stop = work.filePath(QStringLiteral("parar"));
    std::vector<std::unique_ptr<QProcess>> writers;
    for (int w = 1; w <= 4; ++w) {
        auto writer = std::make_unique<QProcess>();
        writer->start(QStringLiteral(PAIRWRITER_PATH),
                      testing::connectionArguments(tdb.location()) +
                          QStringList{QString::number(w), stop});
        QVERIFY(writer->waitForStarted());
        // A writer prints "writing" only after its first pair commits, so all four are known to be
        // writing before the copy starts.
        QVERIFY(writer->waitForReadyRead(30000));
        QCOMPARE(writer->readLine().trimmed(), QByteArray("writing"));
        writers.push_back(std::move(writer));
    }
    BackupMade made;
    const store::Result copied =
        makeBackup(*db, settingsIn(work.filePath(QStringLiteral("copias"))), made);
    // The stop file is created before the copy's result is checked. A failed copy therefore still
    // lets the writers end, instead of leaving them running while the test returns.
    QFile(stop).open(QIODevice::WriteOnly);
    qint64 written = 0;
    for (const auto &writer : writers) {
        QVERIFY(writer->waitForFinished(30000));
        QCOMPARE(writer->exitCode(), 0);
        // Each writer's last output is the number of pairs it committed, so the live table ends
        // with 2 * written rows.
        written += writer->readAllStandardOutput().trimmed().toLongLong();
    }
    QVERIFY2(copied, qPrintable(copied.message()));
    QVERIFY(checkChecksum(made.path));

    RestoredSchema restored(tdb.location(), schemaFor(tdb, "_copia"));
    const std::unique_ptr<Reader> copy =
        readCopy(made.path, tdb.location(), schemaFor(tdb, "_copia"));
    QVERIFY(copy);
    const qint64 rows = copy->number(
        QStringLiteral("SELECT count(*) FROM %1").arg(copy->table(QStringLiteral("pares"))));
    QVERIFY2(rows > 0, "the copy holds the pairs committed before it");
    // A group of one writer and n with other than two rows would mean half of a transaction
    // reached the copy.
    QCOMPARE(copy->number(QStringLiteral("SELECT count(*) FROM (SELECT escritor, n FROM %1 "
                                         "GROUP BY escritor, n HAVING count(*) <> 2) halves")
                              .arg(copy->table(QStringLiteral("pares")))),
             qint64(0));
    // The writers went on during the copy: it is one moment, not the end.
    QVERIFY(2 * written > rows);
}

// Restores a copy into a new folder or schema and compares every table, row by row, with the
// source. This checks that text with accents and quotes, NULLs, dates and the filler survive
// unchanged.
void TestBackup::restoreRoundTrip()
{
    QFETCH(QString, backend);
    TEST_DATABASE(tdb, backend);
    store::Database *db = tdb.database();
    // Values of every stored kind, NULLs and a text with accents and quotes among them.
    QVERIFY(db->executeNative(
        QStringLiteral("INSERT INTO clifor (filial, cod_clifor, nome, data_ultc) VALUES "
                       "(1, 1, 'Água & Fogo \"Ltda\" d''Ávila', '2026-12-01'), "
                       "(1, 2, NULL, NULL)"),
        {}));
    QVERIFY(fill(db, 50));
    QTemporaryDir work;
    BackupMade made;
    const store::Result copied =
        makeBackup(*db, settingsIn(work.filePath(QStringLiteral("copias"))), made);
    QVERIFY2(copied, qPrintable(copied.message()));

    RestoreRequest request;
    request.copy = made.path;
    request.directory = work.filePath(QStringLiteral("restaurada"));
    request.schema = schemaFor(tdb, "_restaurada");
    RestoredSchema restored(tdb.location(), request.schema);
    const store::Result done = restoreCopy(request);
    QVERIFY2(done, qPrintable(done.message()));

    // On SQLite this opens the live database file read-only while the store still has it open.
    const Reader source(tdb.location(), isPostgres(tdb.location())
                                            ? tdb.location().schema
                                            : store::sqliteDatabaseFile(tdb.dataDirectory()));
    const Reader copy(tdb.location(), isPostgres(tdb.location())
                                          ? request.schema
                                          : store::sqliteDatabaseFile(request.directory));
    const QMap<QString, QStringList> expected = source.contents();
    // Confirms both clifor rows were read, so two empty maps cannot pass the comparison below.
    QVERIFY(expected.value(QStringLiteral("clifor")).size() == 2);
    QCOMPARE(copy.contents(), expected);
}

void TestBackup::restoreOverLiveData_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<bool>("replace");
    QTest::addColumn<bool>("lockHeld");
    // The refusal text is what the error message must contain. When the text is empty, the restore
    // must succeed and bring back the copy's single row.
    QTest::addColumn<QString>("refusal"); // empty: restored
    testing::forEachBackend([](const QString &backend) {
        testing::backendRow(backend, "kept without --substituir")
            << backend << false << false << QStringLiteral("já contém dados");
        testing::backendRow(backend, "refused while a row is locked")
            << backend << true << true << QStringLiteral("em uso por outra estação");
        testing::backendRow(backend, "replaced when told and free")
            << backend << true << false << QString();
    });
}

// Restores over the database the copy came from. 'Copiado' is in the copy, and 'Depois' is
// inserted only afterwards. A successful restore leaves 1 row, while each refusal must leave both
// rows untouched.
void TestBackup::restoreOverLiveData()
{
    QFETCH(QString, backend);
    QFETCH(bool, replace);
    QFETCH(bool, lockHeld);
    QFETCH(QString, refusal);
    TEST_DATABASE(tdb, backend);
    store::Database *db = tdb.database();
    QVERIFY(db->executeNative(
        QStringLiteral("INSERT INTO clifor (filial, cod_clifor, nome) VALUES (1, 1, 'Copiado')"),
        {}));
    QTemporaryDir work;
    BackupMade made;
    QVERIFY(makeBackup(*db, settingsIn(work.path()), made));
    // Typed after the copy: what the restore brings back or leaves.
    QVERIFY(db->executeNative(
        QStringLiteral("INSERT INTO clifor (filial, cod_clifor, nome) VALUES (1, 2, 'Depois')"),
        {}));
    std::unique_ptr<store::RecordLock> lock;
    if (lockHeld) {
        QString error;
        // The key 1;2 is the row added after the copy, which a replacing restore would remove.
        lock = db->tryLockRecord(QStringLiteral("clifor"), QStringLiteral("1;2"), &error);
        QVERIFY2(lock, qPrintable(error));
    }
    RestoreRequest request;
    request.copy = made.path;
    request.directory = tdb.dataDirectory();
    request.schema = tdb.location().schema;
    request.replace = replace;
    const store::Result done = restoreCopy(request);
    // The lock is released only after restoreCopy returns, so it is held throughout the restore
    // and freed before the rows are read.
    lock.reset();

    store::RowSet rows;
    QVERIFY(db->selectNative(QStringLiteral("SELECT nome FROM clifor ORDER BY cod_clifor"), {}, {},
                             rows));
    if (refusal.isEmpty()) {
        QVERIFY2(done, qPrintable(done.message()));
        QCOMPARE(int(rows.rows.size()), 1);
    } else {
        QVERIFY(!done);
        QVERIFY2(done.message().contains(refusal), qPrintable(done.message()));
        QCOMPARE(int(rows.rows.size()), 2);
    }
}

void TestBackup::damagedCopyIsNotRestored()
{
    QFETCH(QString, backend);
    TEST_DATABASE(tdb, backend);
    QTemporaryDir work;
    BackupMade made;
    QVERIFY(makeBackup(*tdb.database(), settingsIn(work.path()), made));
    {
        QFile copy(made.path);
        QVERIFY(copy.open(QIODevice::ReadWrite));
        // Nine bytes at the midpoint are overwritten, so the file keeps its size but no longer
        // matches its checksum.
        copy.seek(copy.size() / 2);
        copy.write("estragado");
    }
    RestoreRequest request;
    request.copy = made.path;
    request.directory = work.filePath(QStringLiteral("nova"));
    request.schema = schemaFor(tdb, "_nova");
    RestoredSchema restored(tdb.location(), request.schema);
    const store::Result done = restoreCopy(request);
    QVERIFY(!done);
    QVERIFY2(done.message().contains(QLatin1String("corrompida")), qPrintable(done.message()));
    // A refused restore must not leave a database file in the new folder.
    QVERIFY(!QFile::exists(store::sqliteDatabaseFile(request.directory)));
}

void TestBackup::rotation_data()
{
    // Copies as "yyyy-MM-dd HH:mm" with "?" for one without its checksum; the expected list
    // is what stays.
    QTest::addColumn<QString>("keep");
    QTest::addColumn<QStringList>("copies");
    QTest::addColumn<QStringList>("kept");
    // Indices 0 to 6 fall in one Monday-to-Sunday week, 7 and 8 in the week before, and 9 in the
    // week before that. Index 8 is the last copy of the month before 0's month, and 9 is the last
    // of the month before that.
    const QStringList tenDays = {
        QStringLiteral("2026-12-13 03:00"), QStringLiteral("2026-12-12 03:00"),
        QStringLiteral("2026-12-11 03:00"), QStringLiteral("2026-12-10 03:00"),
        QStringLiteral("2026-12-09 03:00"), QStringLiteral("2026-12-08 03:00"),
        QStringLiteral("2026-12-07 03:00"), QStringLiteral("2026-12-06 03:00"),
        QStringLiteral("2026-11-30 03:00"), QStringLiteral("2026-10-31 03:00")};
    QTest::newRow("last days") << QStringLiteral("3d") << tenDays << tenDays.mid(0, 3);
    // Weeks from Monday: 7-13 Dec, 30 Nov-6 Dec, 26 Oct-1 Nov.
    QTest::newRow("last weeks") << QStringLiteral("3s") << tenDays
                                << QStringList{tenDays[0], tenDays[7], tenDays[9]};
    QTest::newRow("last months") << QStringLiteral("2m") << tenDays
                                 << QStringList{tenDays[0], tenDays[8]};
    // Days give indices 0 and 1, weeks give 0 and 7, and months give 0, 8 and 9. Their union is 0,
    // 1, 7, 8 and 9.
    QTest::newRow("days, weeks and months together")
        << QStringLiteral("2d 2s 3m") << tenDays
        << QStringList{tenDays[0], tenDays[1], tenDays[7], tenDays[8], tenDays[9]};
    QTest::newRow("newest of a day")
        << QStringLiteral("1d")
        << QStringList{QStringLiteral("2026-12-13 18:00"), QStringLiteral("2026-12-13 03:00")}
        << QStringList{QStringLiteral("2026-12-13 18:00")};
    QTest::newRow("nothing kept but the last good copy")
        << QStringLiteral("0d") << tenDays.mid(0, 3) << tenDays.mid(0, 1);
    // The unverified newest copy is neither counted as the last good one nor removed. So index 1
    // stays as the last verified copy, and index 2 goes.
    QTest::newRow("an unverified copy is not the last good one, nor removed")
        << QStringLiteral("0d")
        << QStringList{QStringLiteral("?2026-12-13 03:00"), tenDays[1], tenDays[2]}
        << QStringList{QStringLiteral("?2026-12-13 03:00"), tenDays[1]};
}

void TestBackup::rotation()
{
    QFETCH(QString, keep);
    QFETCH(QStringList, copies);
    QFETCH(QStringList, kept);
    KeepPolicy policy;
    QVERIFY(parseKeepPolicy(keep, policy));
    QList<CopyFile> files;
    for (const QString &text : copies) {
        CopyFile copy;
        copy.verified = !text.startsWith(QLatin1Char('?'));
        copy.taken = QDateTime::fromString(copy.verified ? text : text.mid(1),
                                           QStringLiteral("yyyy-MM-dd HH:mm"));
        // The path is the row's own text, so the returned paths can be matched against the input
        // strings. The survivors are then listed in input order.
        copy.path = text;
        files.append(copy);
    }
    const QStringList removed = copiesToRemove(files, policy);
    QStringList left;
    for (const QString &text : copies) {
        if (!removed.contains(text))
            left.append(text);
    }
    QCOMPARE(left, kept);
}

void TestBackup::keepPolicyText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("daily");
    QTest::addColumn<int>("weekly");
    QTest::addColumn<int>("monthly");
    QTest::newRow("all three") << QStringLiteral("7d 4s 12m") << true << 7 << 4 << 12;
    QTest::newRow("any order, commas, capitals")
        << QStringLiteral("12M, 7d") << true << 7 << 0 << 12;
    QTest::newRow("a letter twice") << QStringLiteral("7d 8d") << false << 0 << 0 << 0;
    QTest::newRow("unknown letter") << QStringLiteral("7x") << false << 0 << 0 << 0;
    QTest::newRow("no number") << QStringLiteral("d") << false << 0 << 0 << 0;
    QTest::newRow("blank") << QStringLiteral(" ") << false << 0 << 0 << 0;
}

void TestBackup::keepPolicyText()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    KeepPolicy policy;
    QCOMPARE(bool(parseKeepPolicy(text, policy)), valid);
    // Counts are checked only for valid texts. The zeros in invalid rows are never read.
    if (valid) {
        QTEST(policy.daily, "daily");
        QTEST(policy.weekly, "weekly");
        QTEST(policy.monthly, "monthly");
    }
}

// With Manter at 0d, the companion is first run with no limit, then with a limit only 64 above the
// first copy's size in kilobytes. A copy of 300 KB gives a limit of 364, far below the roughly
// 2000 KB the filler adds. The second run must fail with exit code 1 and still leave the older
// copy and its checksum file, which must still verify.
void TestBackup::fullDestinationKeepsOlderCopies()
{
    QFETCH(QString, backend);
    TEST_DATABASE(tdb, backend);
    testing::CompanionRun companion(QStringLiteral(EXTINTOR_CLI_PATH), tdb.location());
    // Keeping nothing but the last good copy: a rotation run before the new copy counted would
    // remove the older one.
    companion.configure(QStringLiteral("Backup"), QStringLiteral("Manter"), QStringLiteral("0d"));
    QTemporaryDir work;
    QCOMPARE(companion.run({QStringLiteral("backup"), QStringLiteral("--destino"), work.path()}),
             0);
    const QList<CopyFile> before = listCopies(work.path());
    QCOMPARE(before.size(), 1);
    QVERIFY(fill(tdb.database(), 2000));

    const int limit = int(before.first().size / 1024) + 64;
    QCOMPARE(
        companion.run({QStringLiteral("backup"), QStringLiteral("--destino"), work.path()}, limit),
        1);
    QVERIFY2(companion.errors().contains(QStringLiteral("não foi feita")),
             qPrintable(companion.errors()));
    QCOMPARE(QDir(work.path()).entryList(QDir::Files),
             (QStringList{QFileInfo(before.first().path).fileName(),
                          QFileInfo(checksumPath(before.first().path)).fileName()}));
    QVERIFY(checkChecksum(before.first().path));
}

void TestBackup::companionCommands()
{
    QFETCH(QString, backend);
    TEST_DATABASE(tdb, backend);
    testing::CompanionRun companion(QStringLiteral(EXTINTOR_CLI_PATH), tdb.location());
    QTemporaryDir work;
    QCOMPARE(companion.run({QStringLiteral("backup"), QStringLiteral("--destino"), work.path()}),
             0);
    // The backup command prints the path of the copy it made.
    const QString copy = companion.output().trimmed();
    QVERIFY2(QFileInfo(copy).isFile(), qPrintable(companion.errors()));
    QCOMPARE(companion.run({QStringLiteral("copias"), QStringLiteral("--destino"), work.path()}),
             0);
    QVERIFY(companion.output().contains(QFileInfo(copy).fileName()));
    QVERIFY(companion.output().contains(QLatin1String("verificada")));

    const bool postgres = isPostgres(tdb.location());
    const QString targetOption = postgres ? QStringLiteral("--schema") : QStringLiteral("--dados");
    const QString live = postgres ? tdb.location().schema : tdb.dataDirectory();
    const QString fresh = postgres ? schemaFor(tdb, "_cli") : work.filePath(QStringLiteral("nova"));
    RestoredSchema restored(tdb.location(), fresh);
    // Without a target option the restore is expected to exit with 2. It gives the same code for a
    // source file that does not exist.
    QCOMPARE(companion.run({QStringLiteral("restaurar"), QStringLiteral("--origem"), copy}), 2);
    QCOMPARE(companion.run({QStringLiteral("restaurar"), QStringLiteral("--origem"),
                            work.filePath(QStringLiteral("nenhuma.sqlite3")), targetOption, fresh}),
             2);
    // Restoring into the live folder or schema without a replace option is refused with 1, and
    // then the fresh target succeeds.
    QCOMPARE(companion.run({QStringLiteral("restaurar"), QStringLiteral("--origem"), copy,
                            targetOption, live}),
             1);
    QVERIFY2(companion.errors().contains(QStringLiteral("já contém dados")),
             qPrintable(companion.errors()));
    QCOMPARE(companion.run({QStringLiteral("restaurar"), QStringLiteral("--origem"), copy,
                            targetOption, fresh}),
             0);
}

void TestBackup::offerAtClosing_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<int>("lastCopyDaysAgo"); // negative: no copy
    // An empty value leaves the setting unset, so the default applies. The rows expect a copy 8
    // days old to be offered and one 2 days old not, while "1" lowers the threshold and "0" never
    // asks, even with no copy.
    QTest::addColumn<QString>("warnAfterDays");
    QTest::addColumn<bool>("asked");
    testing::forEachBackend([](const QString &backend) {
        testing::backendRow(backend, "no copy yet") << backend << -1 << QString() << true;
        testing::backendRow(backend, "copy older than the days")
            << backend << 8 << QString() << true;
        testing::backendRow(backend, "recent copy") << backend << 2 << QString() << false;
        testing::backendRow(backend, "days set lower")
            << backend << 2 << QStringLiteral("1") << true;
        testing::backendRow(backend, "never asked")
            << backend << -1 << QStringLiteral("0") << false;
    });
}

void TestBackup::offerAtClosing()
{
    QFETCH(QString, backend);
    QFETCH(int, lastCopyDaysAgo);
    QFETCH(QString, warnAfterDays);
    QFETCH(bool, asked);
    TEST_DATABASE(tdb, backend);
    QTemporaryDir work;
    {
        // The settings are written in their own block, so QSettings is destroyed and flushes them
        // to the file before offerBackupAtClosing reads it.
        QSettings ini(store::Databases::configFilePath(), QSettings::IniFormat);
        ini.setValue(QStringLiteral("Backup/Destino"), work.path());
        if (!warnAfterDays.isEmpty())
            ini.setValue(QStringLiteral("Backup/AvisarAposDias"), warnAfterDays);
    }
    if (lastCopyDaysAgo >= 0) {
        BackupMade made;
        QVERIFY(makeBackup(*tdb.database(), settingsIn(work.path()), made));
        // The same copy, as if taken that many days ago.
        const QString prefix = QFileInfo(made.path).fileName().section(QLatin1Char('_'), 0, -3);
        const QString older =
            newCopyPath(work.path(), prefix, QDateTime::currentDateTime().addDays(-lastCopyDaysAgo),
                        QFileInfo(made.path).fileName().endsWith(QLatin1String(".dump"))
                            ? QStringLiteral(".dump")
                            : QStringLiteral(".sqlite3"));
        // The checksum file moves with the copy, so the backdated copy still counts as verified.
        QVERIFY(QFile::rename(checksumPath(made.path), checksumPath(older)));
        QVERIFY(QFile::rename(made.path, older));
    }
    prompt::ScriptedService prompts;
    // The script answers yes, so the offer makes a copy, and the two messages are the question and
    // the result.
    prompts.answer(prompt::Yes);
    offerBackupAtClosing();
    if (!asked) {
        QCOMPARE(prompts.texts(), QStringList());
        return;
    }
    QCOMPARE(prompts.messages().size(), 2);
    QVERIFY(prompts.texts().first().contains(QStringLiteral("Deseja fazer uma cópia agora?")));
    QVERIFY2(prompts.texts().last().contains(QLatin1String("feita e verificada")),
             qPrintable(prompts.texts().last()));
    const CopyFile last = lastVerifiedCopy(listCopies(work.path()));
    // The newest verified copy must be under two minutes old, so it is the one just made, not a
    // backdated one.
    QVERIFY(last.taken.secsTo(QDateTime::currentDateTime()) < 120);
}

// Drives the copy screen through its buttons: an empty grid, one click to copy, the new row shown
// with its file name and "Verificada", then a restore into the folder or schema typed in the input
// box.
void TestBackup::screenMakesAndListsCopies()
{
    QFETCH(QString, backend);
    TEST_DATABASE(tdb, backend);
    QTemporaryDir work;
    {
        QSettings ini(store::Databases::configFilePath(), QSettings::IniFormat);
        ini.setValue(QStringLiteral("Backup/Destino"), work.path());
    }
    prompt::ScriptedService prompts;
    TfoCopiaSeguranca screen;
    screen.show();
    QCOMPARE(screen.gdCopias->rowCount(), 0);
    QTest::mouseClick(screen.btCopiar, Qt::LeftButton);
    QVERIFY2(prompts.texts().value(0).contains(QLatin1String("feita e verificada")),
             qPrintable(prompts.texts().join(u'|')));
    QCOMPARE(screen.gdCopias->rowCount(), 1);
    QCOMPARE(screen.gdCopias->item(0, 3)->text(), QStringLiteral("Verificada"));
    const QString copied = listCopies(work.path()).value(0).path;
    QCOMPARE(screen.gdCopias->item(0, 0)->text(), QFileInfo(copied).fileName());

    // Restored into the folder (or schema) typed.
    const bool postgres = isPostgres(tdb.location());
    const QString target =
        postgres ? schemaFor(tdb, "_tela") : work.filePath(QStringLiteral("tela"));
    RestoredSchema restored(tdb.location(), target);
    prompts.clear();
    // Only the input box gets the target filled in and returns 1. Any other dialog returns 0.
    prompts.onDialog([&](QObject *dialog) {
        auto *box = qobject_cast<ui::InputBox *>(dialog);
        if (!box)
            return 0;
        box->setValue(target);
        return 1;
    });
    QTest::mouseClick(screen.btRestaurar, Qt::LeftButton);
    QVERIFY2(prompts.texts().value(0).contains(QLatin1String("restaurada e verificada")),
             qPrintable(prompts.texts().join(u'|')));
    // On SQLite the restored file is also checked. On Postgres only the message is checked here.
    if (!postgres)
        QVERIFY(checkSqliteFile(store::sqliteDatabaseFile(target)));
}

QTEST_MAIN(TestBackup)
#include "tst_backup.moc"
