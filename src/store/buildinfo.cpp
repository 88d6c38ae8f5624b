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
    const QDate built = QDate::fromString(QStringLiteral(EXTINTOR_BUILD_DATE), Qt::ISODate);
    return built.isValid() ? built.toString(QStringLiteral("dd/MM/yyyy"))
                           : QStringLiteral(EXTINTOR_BUILD_DATE);
}

QString describeDataLocation(const ConnectionSpec &spec)
{
    if (spec.kind == ConnectionSpec::Kind::Sqlite)
        return QStringLiteral("SQLite: %1")
            .arg(QDir::toNativeSeparators(sqliteDatabaseFile(spec.directory)));
    QString text = QStringLiteral("PostgreSQL: servidor %1, porta %2, banco %3")
                       .arg(spec.host)
                       .arg(spec.port)
                       .arg(spec.databaseName);
    if (!spec.schema.isEmpty())
        text += QStringLiteral(", esquema %1").arg(spec.schema);
    return text;
}

} // namespace store
