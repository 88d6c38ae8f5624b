/*
 * Reads rows from the reference database, whose location comes from the [Referencia] section of
 * the installation's settings. readLocation maps the Driver setting to a Qt SQL driver and gathers
 * host, port, database and credentials. leReferencia opens a one-off named connection with them,
 * and readRows runs the query and turns each record into a ReferenceRow with lower-case keys and
 * trimmed text. The connection is removed at the end of every call, so the only thing calls share
 * is the counter that keeps connection names distinct. Each failure comes back as a store::Result
 * whose message names where the setting lives.
 */
#include "services/referencedb.h"

#include "shell/config.h"

#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace services {

namespace {

// The one section name, used both to read the keys and in the messages.
QString section()
{
    return QStringLiteral("Referencia");
}

QString place()
{
    return QStringLiteral("seção [%1] de ConfigNorvak.ini").arg(section());
}

// port stays -1 when Port is not set. QSqlDatabase then uses the driver's default port.
struct Location
{
    QString qtDriver;
    QString host;
    int port = -1;
    QString database;
    QString user;
    QString password;
};

store::Result readLocation(Location &out)
{
    // The value is lowercased, so "Firebird" or "SQLITE" is accepted. Any other value is a failure
    // that names the wrong value.
    const QString driver =
        shell::configValue(section(), QStringLiteral("Driver"), QStringLiteral("firebird"))
            .toLower();
    if (driver == QLatin1String("firebird"))
        out.qtDriver = QStringLiteral("QIBASE");
    else if (driver == QLatin1String("postgres"))
        out.qtDriver = QStringLiteral("QPSQL");
    else if (driver == QLatin1String("sqlite"))
        out.qtDriver = QStringLiteral("QSQLITE");
    else
        return store::Result::failure(
            shell::configWrongValue(section(), QStringLiteral("Driver"), driver));
    // A Port that configInteger refuses stops the reading before the other keys are read.
    if (const store::Result r =
            shell::configInteger(section(), QStringLiteral("Port"), -1, out.port);
        !r)
        return r;
    out.host = shell::configValue(section(), QStringLiteral("Host"));
    out.database = shell::configValue(section(), QStringLiteral("Database"));
    out.user = shell::configValue(section(), QStringLiteral("User"));
    out.password = shell::configValue(section(), QStringLiteral("Password"));
    // Database is required by every driver, because it holds the path or name the connection
    // opens.
    if (out.database.isEmpty())
        return store::Result::failure(
            QStringLiteral("O banco de dados de referência não está configurado: informe %1.")
                .arg(shell::configPlace(section(), QStringLiteral("Database"))));
    // SQLite would create an empty file in place of a missing one.
    if (out.qtDriver == QLatin1String("QSQLITE") && !QFileInfo(out.database).isFile())
        return store::Result::failure(
            QStringLiteral("O banco de dados de referência %1 não foi encontrado (%2).")
                .arg(out.database, place()));
    return {};
}

// "host/port:database" as Firebird writes it; the database alone when it is a local file.
QString where(const Location &location)
{
    // For example, host "srv", port 3050 and database "/dados/ref.fdb" give
    // "srv/3050:/dados/ref.fdb". With port -1 the result is "srv:/dados/ref.fdb". It only appears
    // in the message for a failed connection.
    if (location.host.isEmpty())
        return location.database;
    const QString port =
        location.port >= 0 ? QLatin1Char('/') + QString::number(location.port) : QString();
    return location.host + port + QLatin1Char(':') + location.database;
}

// Only text is trimmed. Numbers, dates and other types pass through unchanged.
QVariant trimmed(const QVariant &value)
{
    if (value.metaType().id() == QMetaType::QString)
        return value.toString().trimmed();
    return value;
}

// Rows are collected in a local list and moved into rows only on success, so a failed read leaves
// the caller's list as it was.
store::Result readRows(QSqlDatabase &db, const QString &select, QList<ReferenceRow> &rows)
{
    QSqlQuery query(db);
    // Forward-only: each row is read once, in order, and the driver need not keep earlier rows.
    query.setForwardOnly(true);
    if (!query.exec(select))
        return store::Result::failure(
            QStringLiteral("Erro ao ler o banco de dados de referência (%1): %2")
                .arg(place(), query.lastError().text()));
    QList<ReferenceRow> read;
    while (query.next()) {
        const QSqlRecord record = query.record();
        ReferenceRow row;
        for (int i = 0; i < record.count(); ++i)
            row.insert(record.fieldName(i).toLower(), trimmed(record.value(i)));
        read.append(row);
    }
    // next() returns false both at the end and on an error; lastError tells the two apart.
    if (query.lastError().isValid())
        return store::Result::failure(
            QStringLiteral("Erro ao ler o banco de dados de referência (%1): %2")
                .arg(place(), query.lastError().text()));
    rows = std::move(read);
    return {};
}

} // namespace

store::Result leReferencia(const QString &select, QList<ReferenceRow> &rows)
{
    Location location;
    if (const store::Result r = readLocation(location); !r)
        return r;
    if (!QSqlDatabase::isDriverAvailable(location.qtDriver))
        return store::Result::failure(
            QStringLiteral("O acesso ao banco de dados de referência (%1) não está instalado "
                           "neste computador (driver %2).")
                .arg(place(), location.qtDriver));
    // Each call gets a name of its own, for example "referencia-3", so a call never meets a
    // connection another call added.
    static int connections = 0;
    const QString name = QStringLiteral("referencia-%1").arg(++connections);
    store::Result result;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(location.qtDriver, name);
        db.setHostName(location.host);
        db.setPort(location.port);
        db.setDatabaseName(location.database);
        db.setUserName(location.user);
        db.setPassword(location.password);
        // SQLite opens the file read-only, and PostgreSQL gives up connecting after 10 seconds
        // instead of waiting without limit.
        if (location.qtDriver == QLatin1String("QSQLITE"))
            db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        else if (location.qtDriver == QLatin1String("QPSQL"))
            db.setConnectOptions(QStringLiteral("connect_timeout=10"));
        if (!db.open()) {
            result = store::Result::failure(
                QStringLiteral("Não foi possível conectar ao banco de dados de referência %1 "
                               "(%2): %3")
                    .arg(where(location), place(), db.lastError().text()));
        } else {
            // Reading only: the transaction Firebird needs is rolled back with the close.
            db.transaction();
            // The read runs inside the transaction. The rollback after it ends the transaction
            // without committing anything.
            result = readRows(db, select, rows);
            db.rollback();
            db.close();
        }
    }
    // The connection is removed whether or not it opened, so a failed call leaves no named
    // connection behind.
    QSqlDatabase::removeDatabase(name);
    return result;
}

} // namespace services
