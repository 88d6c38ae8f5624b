/*
 * Checks the Portuguese wording of file errors and data locations. store::explainFileError puts a
 * short cause in front of the system's error text for common errno values, tells a missing folder
 * from a missing file by FileAccess, and leaves other errors as the system wrote them.
 * store::describeDataLocation turns a SQLite or PostgreSQL location into one line without its
 * password.
 */
#include "store/buildinfo.h"
#include "store/oserror.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>

class TestOsError : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void commonCausesInPortuguese_data();
    void commonCausesInPortuguese();
    void missingFolderOfARealFile();
    void dataLocation_data();
    void dataLocation();
};

void TestOsError::commonCausesInPortuguese_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("access");
    QTest::addColumn<QString>("cause"); // empty: the system's words alone

    // The access column holds an int, so the enum is converted here and converted back with
    // FileAccess(access) in the test.
    const int write = int(store::FileAccess::Write);
    const int read = int(store::FileAccess::Read);
    // ENOENT has two readings: on Write the folder is missing, and on Read the file is.
    QTest::newRow("missing folder") << ENOENT << write << "a pasta não existe";
    QTest::newRow("missing file") << ENOENT << read << "o arquivo não existe";
    QTest::newRow("permission") << EACCES << write << "sem permissão de acesso";
    QTest::newRow("not permitted") << EPERM << write << "sem permissão de acesso";
    QTest::newRow("full disk") << ENOSPC << write << "o disco está cheio";
    QTest::newRow("quota") << EDQUOT << write << "o disco está cheio";
    QTest::newRow("read-only disk") << EROFS << write << "o disco é somente leitura";
    QTest::newRow("anything else") << EIO << write << "";
}

void TestOsError::commonCausesInPortuguese()
{
    QFETCH(int, code);
    QFETCH(int, access);
    QFETCH(QString, cause);
    // explainFileError works from the system text, not the code, so the row's errno is first
    // turned into that text; the expected result is the cause followed by the system text in
    // parentheses.
    const QString system = qt_error_string(code);
    const QString told = store::explainFileError(system, store::FileAccess(access));
    if (cause.isEmpty())
        QCOMPARE(told, system);
    else
        QCOMPARE(told, QStringLiteral("%1 (%2)").arg(cause, system));
}

void TestOsError::missingFolderOfARealFile()
{
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("nao-existe/documento.pdf")));
    QVERIFY(!file.open(QIODevice::WriteOnly));
    // Called without a FileAccess, the real message of a failed write into an absent subfolder
    // must still read as a missing folder.
    QVERIFY2(store::explainFileError(file.errorString()).startsWith(
                 QStringLiteral("a pasta não existe (")),
             qPrintable(store::explainFileError(file.errorString())));
}

void TestOsError::dataLocation_data()
{
    QTest::addColumn<bool>("postgres");
    QTest::addColumn<QString>("described");
    QTest::newRow("sqlite") << false << "SQLite: /dados/loja/norvak.sqlite3";
    QTest::newRow("postgres")
        << true << "PostgreSQL: servidor db.lan, porta 5433, banco norvak, esquema loja1";
}

void TestOsError::dataLocation()
{
    QFETCH(bool, postgres);
    QFETCH(QString, described);
    // User and password are filled in so the checks below prove that neither leaks; the SQLite
    // line is the directory joined with the database name plus .sqlite3.
    store::DataLocation location;
    location.kind =
        postgres ? store::DataLocation::Kind::Postgres : store::DataLocation::Kind::Sqlite;
    location.directory = QStringLiteral("/dados/loja");
    location.host = QStringLiteral("db.lan");
    location.port = 5433;
    location.databaseName = QStringLiteral("norvak");
    location.user = QStringLiteral("extintor");
    location.password = QStringLiteral("segredo");
    location.schema = QStringLiteral("loja1");
    const QString text = store::describeDataLocation(location);
    QCOMPARE(text, described);
    QVERIFY(!text.contains(QStringLiteral("segredo")));
}

QTEST_MAIN(TestOsError)
#include "tst_oserror.moc"
