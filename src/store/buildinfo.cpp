/*
 * Gives the user the program's version and build day from values fixed at build time, and a
 * readable description of where the data lives.
 */
#include "store/buildinfo.h"

#include <QDate>
#include <QDir>

namespace store {

QString programVersion()
{
    return QStringLiteral(EXTINTOR_VERSION);
}

QString buildDate()
{
    // A build date in ISO form is shown as day/month/year; any other text is shown exactly as the
    // build gave it.
    const QDate built = QDate::fromString(QStringLiteral(EXTINTOR_BUILD_DATE), Qt::ISODate);
    return built.isValid() ? built.toString(QStringLiteral("dd/MM/yyyy"))
                           : QStringLiteral(EXTINTOR_BUILD_DATE);
}

QString describeDataLocation(const DataLocation &location)
{
    // SQLite shows only the database file derived from the directory. PostgreSQL shows the server,
    // port and database, and the schema only when one is set.
    if (location.kind == DataLocation::Kind::Sqlite)
        return QStringLiteral("SQLite: %1")
            .arg(QDir::toNativeSeparators(sqliteDatabaseFile(location.directory)));
    QString text = QStringLiteral("PostgreSQL: servidor %1, porta %2, banco %3")
                       .arg(location.host)
                       .arg(location.port)
                       .arg(location.databaseName);
    if (!location.schema.isEmpty())
        text += QStringLiteral(", esquema %1").arg(location.schema);
    return text;
}

} // namespace store
