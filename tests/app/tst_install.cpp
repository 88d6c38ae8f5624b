/*
 * Installs the build tree once into a temporary staging directory with cmake --install, using
 * DESTDIR and the prefix /usr, and then checks the staged tree in three data-driven tests.
 * initTestCase must succeed first, because every other test reads paths under the stage through
 * staged(). installedFiles checks that each file exists, is not empty and has the right executable
 * bit. validators runs external desktop, AppStream and man tools on staged files, and
 * installedCompanionRuns executes the staged companion and compares its output.
 */
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

// "cmake --install" of the build tree into a staging folder, as a package or a distribution
// does it: what lands there and what the desktop's own validators say of it.
class TestInstall : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void installedFiles_data();
    void installedFiles();
    void validators_data();
    void validators();
    void installedCompanionRuns_data();
    void installedCompanionRuns();

private:
    // Maps an installed relative path to its place in the stage: with prefix /usr and DESTDIR at
    // the stage root, "bin/extintor" becomes <stage>/usr/bin/extintor.
    QString staged(const QString &path) const { return m_stage.filePath(QStringLiteral("usr/") + path); }

    // QTemporaryDir removes itself and its contents by default when the test object is destroyed.
    QTemporaryDir m_stage;
};

namespace {

// Result of one child process; status stays -1 on timeout or abnormal exit, so a caller checking
// for 0 treats both as failure.
struct Run
{
    int status = -1;
    QString out;
    QString err;
};

// Starts the program directly, not through a shell, and waits up to two minutes; on timeout it
// returns the default Run with empty output.
Run run(const QString &program, const QStringList &arguments,
        const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    Run result;
    if (!process.waitForFinished(120000))
        return result;
    // After a crash the exit code is meaningless, so it is mapped to -1.
    result.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

} // namespace

void TestInstall::initTestCase()
{
    QVERIFY(m_stage.isValid());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // CMake's install step prepends DESTDIR to every destination, so files meant for /usr land
    // under the stage and not in the real system.
    environment.insert(QStringLiteral("DESTDIR"), m_stage.path());
    const Run installed = run(QStringLiteral(CMAKE_COMMAND),
                              {QStringLiteral("--install"), QStringLiteral(BUILD_DIR),
                               QStringLiteral("--prefix"), QStringLiteral("/usr")},
                              environment);
    // The installer's output is shown only when it fails.
    QVERIFY2(installed.status == 0, qPrintable(installed.out + installed.err));
}

void TestInstall::installedFiles_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("executable");
    QTest::newRow("application") << "bin/extintor" << true;
    QTest::newRow("companion") << "bin/extintor-cli" << true;
    QTest::newRow("desktop entry")
        << "share/applications/br.com.extintor.Extintor.desktop" << false;
    QTest::newRow("AppStream metadata")
        << "share/metainfo/br.com.extintor.Extintor.metainfo.xml" << false;
    QTest::newRow("scalable icon") << "share/icons/hicolor/scalable/apps/extintor.svg" << false;
    // One row per fixed size; both %1 take the same argument, so 48 gives
    // share/icons/hicolor/48x48/apps/extintor.png.
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        QTest::newRow(qPrintable(QStringLiteral("icon %1").arg(size)))
            << QStringLiteral("share/icons/hicolor/%1x%1/apps/extintor.png").arg(size) << false;
    }
    QTest::newRow("application's manual page") << "share/man/man1/extintor.1.gz" << false;
    QTest::newRow("companion's manual page") << "share/man/man1/extintor-cli.1.gz" << false;
    QTest::newRow("copyright") << "share/doc/extintor/copyright" << false;
}

void TestInstall::installedFiles()
{
    QFETCH(QString, path);
    QFETCH(bool, executable);
    const QFileInfo file(staged(path));
    // A zero-byte file fails too.
    QVERIFY2(file.isFile() && file.size() > 0, qPrintable(file.filePath()));
    // Compared both ways: data files must not carry the executable bit either.
    QCOMPARE(file.isExecutable(), executable);
}

void TestInstall::validators_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("path");
    QTest::newRow("desktop-file-validate")
        << "desktop-file-validate" << QStringList()
        << "share/applications/br.com.extintor.Extintor.desktop";
    QTest::newRow("appstreamcli validate")
        << "appstreamcli" << QStringList{"validate", "--no-net", "--explain"}
        << "share/metainfo/br.com.extintor.Extintor.metainfo.xml";
    // The manual pages read without a warning of the formatter.
    for (const char *page : {"extintor", "extintor-cli"}) {
        // man -l reads the given file instead of searching the manual path, and --warnings makes
        // the formatter report problems on stderr.
        QTest::newRow(qPrintable(QStringLiteral("man page %1").arg(QLatin1String(page))))
            << "man" << QStringList{"--warnings", "-l", "-Tutf8"}
            << QStringLiteral("share/man/man1/%1.1.gz").arg(QLatin1String(page));
    }
}

void TestInstall::validators()
{
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    QFETCH(QString, path);
    // A validator missing from PATH skips the row, unless CI is exactly "true", where the row
    // fails so a CI run cannot pass without it.
    if (QStandardPaths::findExecutable(program).isEmpty()) {
        if (qEnvironmentVariable("CI") == QLatin1String("true"))
            QFAIL(qPrintable(program + QStringLiteral(" missing: run scripts/deps.sh --test")));
        QSKIP("validator not installed (scripts/deps.sh --test)");
    }
    // arguments is a local copy from QFETCH, so appending the staged path leaves the test data
    // unchanged.
    const Run checked = run(program, arguments << staged(path));
    QVERIFY2(checked.status == 0, qPrintable(checked.out + checked.err));
    // For man a zero exit is not enough: any stderr text fails the row.
    if (program == QLatin1String("man"))
        QVERIFY2(checked.err.isEmpty(), qPrintable(checked.err));
}

void TestInstall::installedCompanionRuns_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("printed");
    // The whole output is compared: the name, a space, the compile-time VERSION and exactly one
    // newline.
    QTest::newRow("version") << QStringList{"--version"}
                             << QStringLiteral("extintor-cli %1\n").arg(QStringLiteral(VERSION));
}

void TestInstall::installedCompanionRuns()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, printed);
    // Runs the staged binary, not the build-tree one, so it exercises the copy at its installed
    // location.
    const Run companion = run(staged(QStringLiteral("bin/extintor-cli")), arguments);
    QCOMPARE(companion.status, 0);
    QCOMPARE(companion.out, printed);
}

QTEST_MAIN(TestInstall)
#include "tst_install.moc"
