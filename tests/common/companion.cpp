/*
 * Runs the command-line companion as a child process against a private temporary home. The
 * constructor writes the test's database location into an INI file under that home, and configure
 * can add more keys before run. run points XDG_DATA_HOME and XDG_RUNTIME_DIR at the home so the
 * child finds that file, then keeps its exit code and both output streams.
 */
#include "common/companion.h"

#include <QDir>
#include <QProcess>
#include <QSettings>

namespace testing {

CompanionRun::CompanionRun(const QString &program, const store::DataLocation &location)
    : m_program(program)
{
    // Any kind other than Postgres is written as the sqlite driver. Every connection key is
    // written whatever the kind, even when empty.
    const bool postgres = location.kind == store::DataLocation::Kind::Postgres;
    configure(QStringLiteral("NORVAK"), QStringLiteral("Driver"),
              postgres ? QStringLiteral("postgres") : QStringLiteral("sqlite"));
    configure(QStringLiteral("NORVAK"), QStringLiteral("Directory"), location.directory);
    configure(QStringLiteral("NORVAK"), QStringLiteral("Host"), location.host);
    configure(QStringLiteral("NORVAK"), QStringLiteral("Port"), QString::number(location.port));
    configure(QStringLiteral("NORVAK"), QStringLiteral("Database"), location.databaseName);
    configure(QStringLiteral("NORVAK"), QStringLiteral("User"), location.user);
    configure(QStringLiteral("NORVAK"), QStringLiteral("Password"), location.password);
    configure(QStringLiteral("NORVAK"), QStringLiteral("Schema"), location.schema);
}

void CompanionRun::configure(const QString &section, const QString &key, const QString &value)
{
    // Creates the folder on each call, so configure also works on its own after construction. Each
    // call opens the file afresh and sets its key through QSettings.
    QDir().mkpath(m_home.filePath(QStringLiteral("norvak")));
    QSettings ini(m_home.filePath(QStringLiteral("norvak/ConfigNorvak.ini")), QSettings::IniFormat);
    ini.setValue(section + QLatin1Char('/') + key, value);
}

int CompanionRun::run(const QStringList &arguments, int fileSizeLimit)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_DATA_HOME"), m_home.path());
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_home.path());
    process.setProcessEnvironment(environment);
    // A limit of zero or less runs the program directly. Otherwise a shell sets the limit and
    // execs the program, with the program as $0 and the arguments as $@.
    if (fileSizeLimit > 0) {
        // The signal ignored, a write past the limit fails as on a full disk; the programs the
        // companion starts inherit both.
        process.start(
            QStringLiteral("/bin/sh"),
            QStringList{
                QStringLiteral("-c"),
                QStringLiteral("ulimit -f %1; trap '' XFSZ; exec \"$0\" \"$@\"").arg(fileSizeLimit),
                m_program} +
                arguments);
    } else {
        process.start(m_program, arguments);
    }
    // After two minutes without finishing, run returns -1 and leaves output() and errors() as they
    // were from the previous run.
    if (!process.waitForFinished(120000))
        return -1;
    m_output = QString::fromUtf8(process.readAllStandardOutput());
    m_errors = QString::fromUtf8(process.readAllStandardError());
    // A crash yields -1 instead of whatever exit code the process reported.
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

} // namespace testing
