/*
 * Tests record locks on two backends: a shared lock file (FileRecordLocks) for sqlite, and server
 * locks on a PostgreSQL connection (AdvisoryRecordLocks). Each backend test fetches a backend name
 * and checks through ready() that the backend can run. It then takes locks through tryLock(),
 * which returns an owning RecordLock pointer; resetting that pointer releases the row. A second
 * locks object on the same file, or a second named connection, acts as another holder in this
 * process. A separate holder program started by startHolder answers 'locked' or 'refused' on one
 * line and ends once its input is closed or it is killed.
 */
#include "store/recordlock.h"

#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using store::RecordLock;

namespace {

// Connection names the advisory lock objects use; initTestCase opens them and cleanupTestCase
// removes them.
const char kConnection[] = "tst_recordlock";
const char kSecondConnection[] = "tst_recordlock_2";

// libpq connection options from the environment; empty means there is no server to test.
QString serverText()
{
    return qEnvironmentVariable("EXTINTOR_TEST_PG").trimmed();
}

// Under CI, a missing server fails the PostgreSQL rows instead of skipping them.
bool underCi()
{
    return qEnvironmentVariable("CI").trimmed().compare(QLatin1String("true"),
                                                        Qt::CaseInsensitive) == 0;
}

bool openConnection(const QString &name, QString *error)
{
    // Each call registers a QPSQL connection under the given name and writes any open error into
    // the caller's string.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
    // With no other connection fields set, QPSQL hands the options to libpq as they are.
    db.setConnectOptions(serverText());
    if (!db.open()) {
        *error = db.lastError().text();
        return false;
    }
    return true;
}

} // namespace

class tst_RecordLock : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void offset_data();
    void offset();
    void secondHolder_data();
    void secondHolder();
    void independentRows_data();
    void independentRows();
    void releaseKeepsOthers_data();
    void releaseKeepsOthers();
    void killedHolderReleases_data();
    void killedHolderReleases();
    void otherProcessRefused_data();
    void otherProcessRefused();
    void startedProgramInheritsNothing_data();
    void startedProgramInheritsNothing();
    void unusableLockFile();
    void closedConnection();

private:
    void addBackendColumn();
    // False (after recording a skip or a failure) when the backend cannot be tested.
    bool ready(const QString &backend);
    // A locks object of the backend; `second` gives another one on the same data (another
    // connection on PostgreSQL).
    std::unique_ptr<RecordLock> tryLock(const QString &backend, const QString &table,
                                        const QString &key, QString *error = nullptr,
                                        bool second = false);
    // The holder's arguments: the lock kind, then the lock file or the connection options, then
    // table and key.
    QStringList holderArguments(const QString &backend, const QString &table,
                                const QString &key) const;
    // Starts the holder and waits for its first full output line; false if it does not start
    // within 10 s, or if any wait for output passes 15 s.
    bool startHolder(QProcess &process, const QStringList &arguments, QByteArray *answer);

    // Temporary directory holding the lock file for the whole run.
    QTemporaryDir m_dir;
    QString m_lockFile;
    // Two objects on the same lock file, so two distinct objects of one process can contend for a
    // row.
    std::unique_ptr<store::FileRecordLocks> m_fileLocks;
    std::unique_ptr<store::FileRecordLocks> m_otherFileLocks;
    // These are built before the connections are opened in initTestCase, so they must find their
    // connection by name only when a lock is asked for.
    store::AdvisoryRecordLocks m_advisoryLocks{QLatin1String(kConnection)};
    store::AdvisoryRecordLocks m_otherAdvisoryLocks{QLatin1String(kSecondConnection)};
    // True only when both connections opened; m_pgError keeps the message of the one that failed.
    bool m_pgOpen = false;
    QString m_pgError;
};

void tst_RecordLock::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Both file objects use the same path, so they contend for the same rows.
    m_lockFile = m_dir.filePath(QStringLiteral("norvak.locks"));
    m_fileLocks = std::make_unique<store::FileRecordLocks>(m_lockFile);
    m_otherFileLocks = std::make_unique<store::FileRecordLocks>(m_lockFile);
    // Without server options, ready() later skips or fails the PostgreSQL rows.
    if (serverText().isEmpty())
        return;
    m_pgOpen = openConnection(QLatin1String(kConnection), &m_pgError) &&
               openConnection(QLatin1String(kSecondConnection), &m_pgError);
}

void tst_RecordLock::cleanupTestCase()
{
    for (const char *name : {kConnection, kSecondConnection}) {
        // database(name, false) fetches without opening, so closing and removing works for names
        // that never opened.
        QSqlDatabase::database(QLatin1String(name), false).close();
        QSqlDatabase::removeDatabase(QLatin1String(name));
    }
}

void tst_RecordLock::addBackendColumn()
{
    QTest::addColumn<QString>("backend");
}

bool tst_RecordLock::ready(const QString &backend)
{
    if (backend != QLatin1String("postgres") || m_pgOpen)
        return true;
    // No options under CI is a failure and no options elsewhere is a skip; options that were given
    // but failed to connect report the server's error.
    if (serverText().isEmpty()) {
        if (underCi()) {
            QTest::qFail("EXTINTOR_TEST_PG is not set: CI must test PostgreSQL", __FILE__,
                         __LINE__);
        } else {
            QTest::qSkip("no PostgreSQL server: set EXTINTOR_TEST_PG", __FILE__, __LINE__);
        }
    } else {
        QTest::qFail(qPrintable(QStringLiteral("EXTINTOR_TEST_PG: %1").arg(m_pgError)), __FILE__,
                     __LINE__);
    }
    return false;
}

std::unique_ptr<RecordLock> tst_RecordLock::tryLock(const QString &backend, const QString &table,
                                                    const QString &key, QString *error, bool second)
{
    QString message;
    std::unique_ptr<RecordLock> lock;
    // Any backend but sqlite uses the advisory locks; second picks the other object, which on
    // PostgreSQL is the other connection.
    if (backend == QLatin1String("sqlite"))
        lock = (second ? m_otherFileLocks : m_fileLocks)->tryLock(table, key, &message);
    else
        lock = (second ? m_otherAdvisoryLocks : m_advisoryLocks).tryLock(table, key, &message);
    if (error)
        *error = message;
    return lock;
}

QStringList tst_RecordLock::holderArguments(const QString &backend, const QString &table,
                                            const QString &key) const
{
    if (backend == QLatin1String("sqlite"))
        return {QStringLiteral("file"), m_lockFile, table, key};
    return {QStringLiteral("postgres"), serverText(), table, key};
}

bool tst_RecordLock::startHolder(QProcess &process, const QStringList &arguments,
                                 QByteArray *answer)
{
    // Standard error goes to the test's output, so standard output carries only the answer line.
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QStringLiteral(LOCKHOLDER_PATH), arguments);
    if (!process.waitForStarted(10000))
        return false;
    // Loops because output can arrive before a whole line is there.
    while (!process.canReadLine()) {
        if (!process.waitForReadyRead(15000))
            return false;
    }
    *answer = process.readLine().trimmed();
    return true;
}

// The offset is shared by every program that opens the lock file, whatever its build.
void tst_RecordLock::offset_data()
{
    // The expected values are fixed, so every build must compute the same offset for the same
    // table and key. The rows cover a composite key, an upper-case table, empty table and key, and
    // a non-ASCII key.
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("key");
    QTest::addColumn<quint64>("expected");

    // \x1f separates the parts of a composite key; the literal is split so the escape does not
    // absorb the digits after it.
    QTest::newRow("composite key") << QStringLiteral("clifor")
                                   << QStringLiteral("1\x1f"
                                                     "25")
                                   << Q_UINT64_C(0x1e4841e722f79530);
    QTest::newRow("upper-case table")
        << QStringLiteral("EXEQUIP") << QStringLiteral("7") << Q_UINT64_C(0x24458b8731f8e62a);
    QTest::newRow("empty") << QString() << QString() << Q_UINT64_C(0x2f63d24c8601db8e);
    QTest::newRow("accented key") << QStringLiteral("exmarca") << QStringLiteral("São")
                                  << Q_UINT64_C(0x073eee9ebddf35e5);
}

void tst_RecordLock::offset()
{
    QFETCH(QString, table);
    QFETCH(QString, key);
    QFETCH(quint64, expected);
    QCOMPARE(store::recordLockOffset(table, key), expected);
}

void tst_RecordLock::secondHolder_data()
{
    addBackendColumn();
    // False asks the first object again; true asks the other file object or the other connection.
    QTest::addColumn<bool>("secondObject");
    for (const char *backend : {"sqlite", "postgres"}) {
        QTest::addRow("%s, same locks object", backend) << QString::fromLatin1(backend) << false;
        // PostgreSQL: another connection of this process, refused by the server itself.
        QTest::addRow("%s, other locks object", backend) << QString::fromLatin1(backend) << true;
    }
}

void tst_RecordLock::secondHolder()
{
    QFETCH(QString, backend);
    QFETCH(bool, secondObject);
    if (!ready(backend))
        return;

    const QString table = QStringLiteral("clifor");
    const QString key = QStringLiteral("1\x1f"
                                       "25");
    std::unique_ptr<RecordLock> first = tryLock(backend, table, key);
    QVERIFY(first);

    QString error;
    QVERIFY(!tryLock(backend, table, key, &error, secondObject));
    // A conflict gives the fixed locked message, which other failures must not use (see
    // unusableLockFile).
    QCOMPARE(error, store::recordLockedMessage());
    // A refusal leaves the holder's lock in place.
    QVERIFY(!tryLock(backend, table, key, &error, secondObject));

    // Resetting the first pointer releases the row, so the next attempt gets it.
    first.reset();
    std::unique_ptr<RecordLock> again = tryLock(backend, table, key, &error, secondObject);
    QVERIFY2(again, qPrintable(error));
}

void tst_RecordLock::independentRows_data()
{
    addBackendColumn();
    QTest::addColumn<QString>("table1");
    QTest::addColumn<QString>("key1");
    QTest::addColumn<QString>("table2");
    QTest::addColumn<QString>("key2");
    QTest::addColumn<bool>("conflict");

    // conflict says whether the second lock must be refused: table names match without case, while
    // keys keep case and accents. A key holding SQL text must lock only its own row and leave the
    // first lock in place; the last case shows that quotes in a key still find the same row.
    const struct
    {
        const char *name;
        const char *table1;
        const char *key1;
        const char *table2;
        const char *key2;
        bool conflict;
    } cases[] = {
        {"table name case", "CLIFOR", "1", "clifor", "1", true},
        {"other key", "clifor", "1", "clifor", "2", false},
        {"key case", "exmarca", "abc", "exmarca", "ABC", false},
        {"accented key", "exmarca", "São Paulo", "exmarca", "Sao Paulo", false},
        {"other table", "clifor", "1", "exequip", "1", false},
        {"key with quotes", "clifor", "1'); SELECT pg_advisory_unlock_all(); --", "clifor", "1",
         false},
        {"key with quotes again", "clifor", "a'b\"c", "CliFor", "a'b\"c", true},
    };
    for (const char *backend : {"sqlite", "postgres"}) {
        for (const auto &c : cases) {
            QTest::addRow("%s, %s", backend, c.name)
                << QString::fromLatin1(backend) << QString::fromUtf8(c.table1)
                << QString::fromUtf8(c.key1) << QString::fromUtf8(c.table2)
                << QString::fromUtf8(c.key2) << c.conflict;
        }
    }
}

void tst_RecordLock::independentRows()
{
    QFETCH(QString, backend);
    QFETCH(QString, table1);
    QFETCH(QString, key1);
    QFETCH(QString, table2);
    QFETCH(QString, key2);
    QFETCH(bool, conflict);
    if (!ready(backend))
        return;

    QString error;
    const std::unique_ptr<RecordLock> first = tryLock(backend, table1, key1, &error);
    QVERIFY2(first, qPrintable(error));
    // Each second pointer ends with its loop turn, so the attempt on the other object does not
    // meet the first attempt's lock.
    for (const bool secondObject : {false, true}) {
        const std::unique_ptr<RecordLock> second =
            tryLock(backend, table2, key2, &error, secondObject);
        QCOMPARE(!second, conflict);
        if (conflict)
            QCOMPARE(error, store::recordLockedMessage());
    }
}

void tst_RecordLock::releaseKeepsOthers_data()
{
    addBackendColumn();
    QTest::newRow("sqlite") << QStringLiteral("sqlite");
    QTest::newRow("postgres") << QStringLiteral("postgres");
}

// Releasing one row (closing its descriptor) must not drop the other rows this process holds.
void tst_RecordLock::releaseKeepsOthers()
{
    QFETCH(QString, backend);
    if (!ready(backend))
        return;

    const QString table = QStringLiteral("exequip");
    std::unique_ptr<RecordLock> a = tryLock(backend, table, QStringLiteral("1"));
    std::unique_ptr<RecordLock> b = tryLock(backend, table, QStringLiteral("2"));
    QVERIFY(a && b);
    // After b is released, a must still refuse both objects here and the outside holder.
    b.reset();
    QVERIFY(!tryLock(backend, table, QStringLiteral("1")));
    QVERIFY(!tryLock(backend, table, QStringLiteral("1"), nullptr, true));

    QProcess holder;
    QByteArray answer;
    QVERIFY(startHolder(holder, holderArguments(backend, table, QStringLiteral("1")), &answer));
    // 'refused' shows that row 1 is still held as seen from another process.
    QCOMPARE(answer, QByteArray("refused"));
    // Closing its input lets the holder end.
    holder.closeWriteChannel();
    QVERIFY(holder.waitForFinished(10000));
}

void tst_RecordLock::killedHolderReleases_data()
{
    releaseKeepsOthers_data();
}

void tst_RecordLock::killedHolderReleases()
{
    QFETCH(QString, backend);
    if (!ready(backend))
        return;

    const QString table = QStringLiteral("clifor");
    const QString key = QStringLiteral("7\x1f"
                                       "1234");
    QProcess holder;
    QByteArray answer;
    QVERIFY(startHolder(holder, holderArguments(backend, table, key), &answer));
    // The holder keeps the row while it runs.
    QCOMPARE(answer, QByteArray("locked"));

    QString error;
    QVERIFY(!tryLock(backend, table, key, &error));
    QCOMPARE(error, store::recordLockedMessage());
    // A neighbouring key is still free, so the refusal is for this key only.
    QVERIFY(tryLock(backend, table,
                    QStringLiteral("7\x1f"
                                   "1235")));

    holder.kill(); // SIGKILL: nothing of the holder runs any more
    QVERIFY(holder.waitForFinished(10000));
    // The server notices the dropped session a moment later.
    std::unique_ptr<RecordLock> lock;
    // Retries for up to 10 s, since the release may come some time after the kill.
    QTRY_VERIFY_WITH_TIMEOUT((lock = tryLock(backend, table, key, &error)) != nullptr, 10000);
}

void tst_RecordLock::otherProcessRefused_data()
{
    releaseKeepsOthers_data();
}

void tst_RecordLock::otherProcessRefused()
{
    QFETCH(QString, backend);
    if (!ready(backend))
        return;

    const QString table = QStringLiteral("EXMARCA");
    const QString key = QStringLiteral("12");
    std::unique_ptr<RecordLock> lock = tryLock(backend, table, key);
    QVERIFY(lock);
    {
        QProcess holder;
        QByteArray answer;
        // The holder gets the table in lower case and is still refused, since table names match
        // without case.
        QVERIFY(startHolder(holder, holderArguments(backend, table.toLower(), key), &answer));
        QCOMPARE(answer, QByteArray("refused"));
        holder.closeWriteChannel();
        QVERIFY(holder.waitForFinished(10000));
    }
    lock.reset();
    {
        QProcess holder;
        QByteArray answer;
        QVERIFY(startHolder(holder, holderArguments(backend, table, key), &answer));
        QCOMPARE(answer, QByteArray("locked"));
        // While the holder has the row, this process is refused.
        QVERIFY(!tryLock(backend, table, key));
        // A holder that ends normally releases too.
        holder.closeWriteChannel();
        QVERIFY(holder.waitForFinished(10000));
        QCOMPARE(holder.exitCode(), 0);
    }
    // Retries because the holder's release may not be seen at once.
    QTRY_VERIFY_WITH_TIMEOUT(tryLock(backend, table, key) != nullptr, 10000);
}

void tst_RecordLock::startedProgramInheritsNothing_data()
{
    releaseKeepsOthers_data();
}

// A program started while a row is locked (a report viewer, another tool) must not keep the
// lock alive after the row is released.
void tst_RecordLock::startedProgramInheritsNothing()
{
    QFETCH(QString, backend);
    if (!ready(backend))
        return;

    const QString table = QStringLiteral("exequip");
    const QString key = QStringLiteral("99");
    std::unique_ptr<RecordLock> lock = tryLock(backend, table, key);
    QVERIFY(lock);
    QProcess program;
    QByteArray answer;
    // The program is started while row 99 is held and locks row 100 for itself, so it keeps
    // running past the release below.
    QVERIFY(startHolder(program, holderArguments(backend, table, QStringLiteral("100")), &answer));
    QCOMPARE(answer, QByteArray("locked"));
    lock.reset();
    QString error;
    // Taken through the second object: if the running program had kept row 99, this attempt would
    // be refused.
    QVERIFY2(tryLock(backend, table, key, &error, true), qPrintable(error));
    program.closeWriteChannel();
    QVERIFY(program.waitForFinished(10000));
}

void tst_RecordLock::unusableLockFile()
{
    // The lock file's folder does not exist, so no lock can be taken; the error must differ from
    // the locked message so a missing file is not reported as a busy row.
    store::FileRecordLocks locks(m_dir.filePath(QStringLiteral("missing/norvak.locks")));
    QString error;
    QVERIFY(!locks.tryLock(QStringLiteral("clifor"), QStringLiteral("1"), &error));
    QVERIFY(!error.isEmpty());
    QVERIFY2(error != store::recordLockedMessage(), qPrintable(error));
}

void tst_RecordLock::closedConnection()
{
    // No connection has this name, so tryLock fails with its own error instead of reporting the
    // row as locked.
    store::AdvisoryRecordLocks locks(QStringLiteral("no such connection"));
    QString error;
    QVERIFY(!locks.tryLock(QStringLiteral("clifor"), QStringLiteral("1"), &error));
    QVERIFY(!error.isEmpty());
    QVERIFY2(error != store::recordLockedMessage(), qPrintable(error));
}

QTEST_GUILESS_MAIN(tst_RecordLock)
#include "tst_recordlock.moc"
