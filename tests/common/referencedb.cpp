/*
 * Builds reference databases for tests: a Firebird file made by piping a generated script into
 * isql-fb, and an SQLite file filled through Qt's QSQLITE driver, plus the INI section that points
 * the program at them. Both Firebird functions first set FIREBIRD_LOCK, so the embedded engine's
 * lock files go to a temporary folder unless the environment already names one. firebirdAvailable
 * reports whether isql-fb and the QIBASE driver exist and is meant to be checked before
 * createFirebirdReference runs.
 */
#include "referencedb.h"

#include "store/database.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QtDebug>

namespace testing {

namespace {

QString isql()
{
    return QStandardPaths::findExecutable(QStringLiteral("isql-fb"));
}

// The embedded engine keeps its lock files in a folder of the user's own.
void setLockFolder()
{
    // An existing FIREBIRD_LOCK is kept, so an outer setting wins and repeated calls change
    // nothing.
    if (!qEnvironmentVariableIsEmpty("FIREBIRD_LOCK"))
        return;
    const QString folder = QDir::temp().filePath(QStringLiteral("extintor-firebird-lock"));
    QDir().mkpath(folder);
    qputenv("FIREBIRD_LOCK", QFile::encodeName(folder));
}

QString quoted(const QString &text)
{
    // Doubles each embedded single quote for an SQL string literal: a'b becomes 'a''b'.
    return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QLatin1String("''")) +
           QLatin1Char('\'');
}

} // namespace

bool firebirdAvailable(QString *missing)
{
    setLockFolder();
    if (isql().isEmpty()) {
        *missing = QStringLiteral("isql-fb (package firebird3.0-utils)");
        return false;
    }
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QIBASE"))) {
        *missing = QStringLiteral("Qt's QIBASE driver (package libqt6sql6-ibase)");
        return false;
    }
    return true;
}

bool createFirebirdReference(const QString &path, const QStringList &statements)
{
    setLockFolder();
    QString script = QStringLiteral("SET NAMES UTF8;\nCREATE DATABASE %1 USER 'SYSDBA' "
                                    "DEFAULT CHARACTER SET UTF8;\n")
                         .arg(quoted(path));
    for (const QString &statement : statements)
        script += statement + QStringLiteral(";\nCOMMIT;\n");
    QProcess process;
    // -q quiets the banner and -b makes isql stop at the first error.
    process.start(isql(), {QStringLiteral("-q"), QStringLiteral("-b")});
    if (!process.waitForStarted(10000))
        return false;
    process.write(script.toUtf8());
    process.closeWriteChannel();
    process.waitForFinished(30000);
    const QByteArray errors = process.readAllStandardError();
    // Any text on stderr counts as failure even when the exit code is 0.
    if (process.exitCode() != 0 || !errors.trimmed().isEmpty()) {
        qWarning() << "isql-fb:" << errors << process.readAllStandardOutput();
        return false;
    }
    // The file's presence is the last check that CREATE DATABASE took effect.
    return QFile::exists(path);
}

bool createSqliteReference(const QString &path, const QStringList &statements)
{
    const QString connection = QStringLiteral("testing-reference");
    bool ok = true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(path);
        ok = db.open();
        QSqlQuery query(db);
        for (const QString &statement : statements) {
            // After the first failure the remaining statements are skipped; a failed open skips
            // them all without a warning.
            if (ok && !query.exec(statement)) {
                qWarning() << statement << query.lastError().text();
                ok = false;
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    return ok;
}

void writeReferenceSettings(const QStringList &entries)
{
    QSettings ini(store::Databases::configFilePath(), QSettings::IniFormat);
    // Removing the group first keeps keys from an earlier call from lingering.
    ini.remove(QStringLiteral("Referencia"));
    ini.beginGroup(QStringLiteral("Referencia"));
    for (const QString &entry : entries)
        ini.setValue(entry.section(QLatin1Char('='), 0, 0), entry.section(QLatin1Char('='), 1));
    ini.endGroup();
}

} // namespace testing
