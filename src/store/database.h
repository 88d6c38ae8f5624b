#pragma once

#include "store/recordlock.h"
#include "store/result.h"
#include "store/rowcodec.h"
#include "store/sqldialect.h"
#include "store/tabledef.h"

#include <QHash>
#include <QString>
#include <QVariantList>

#include <memory>
#include <vector>

namespace store {

// Where a database lives: a directory with one SQLite file, or a PostgreSQL database.
struct ConnectionSpec
{
    enum class Kind { Sqlite, Postgres };
    Kind kind = Kind::Sqlite;
    QString directory; // Sqlite: the data directory holding norvak.sqlite3
    QString host = QStringLiteral("127.0.0.1");
    int port = 5432;
    QString databaseName;
    QString user;
    QString password;
    QString schema; // Postgres: optional schema put first on the search path
};

// Describes a result column: the declaration of the field when the column comes from a
// declared table, otherwise what the backend says.
using ColumnList = QList<FieldDef>;

struct RowSet
{
    ColumnList columns;
    std::vector<QByteArray> rows; // packed, see rowcodec.h
};

class Backend;

// One open database: the alias NORVAK or a directory path. Owned by the registry below.
class Database
{
public:
    ~Database();

    const QString &name() const { return m_name; }
    Dialect dialect() const;
    const ConnectionSpec &location() const { return m_spec; }

    // Local SQL in, rows out. Parameters are matched by name, any case.
    Result select(const QString &localSql, const QVariantMap &params, RowSet &out);
    Result execute(const QString &localSql, const QVariantMap &params, int *rowsAffected = nullptr);
    // Backend SQL, already translated, with positional parameters.
    Result selectNative(const QString &sql, const QVariantList &params, const QStringList &tables,
                        RowSet &out);
    Result executeNative(const QString &sql, const QVariantList &params,
                         int *rowsAffected = nullptr, QVariantList *returned = nullptr);

    // Schema at run time.
    bool tableExists(const QString &fileName);
    Result createTable(const TableDef &def);
    // Creates a table made at run time (a month's log) unless it is there, also when another
    // workstation creates it at the same moment; either way the declaration describes it.
    Result ensureTable(const TableDef &def);
    Result dropTable(const QString &fileName);
    // The table's columns as stored, with the declaration's details where it declares them.
    Result tableColumns(const QString &fileName, ColumnList &out);
    // The declared table, or the stored one described from its columns (no key).
    Result tableDefinition(const QString &fileName, TableDef &out);

    // Many writes as one transaction: for generators and imports, never for screens.
    Result beginBulk();
    Result commitBulk();
    void rollbackBulk();

    std::unique_ptr<RecordLock> tryLockRecord(const QString &table, const QString &key,
                                              QString *error);

    // The value a backend stores for a canonical field value (dates as text on SQLite...).
    QVariant bindValue(const QVariant &canonical) const;

private:
    friend class Databases;
    Database(const QString &name, const ConnectionSpec &location, std::unique_ptr<Backend> backend);
    Result createMissingTables(const QList<TableDef> &tables);
    const TableDef *declaration(const QString &sqlName) const;
    Result checkTablePaths(const QStringList &paths) const;
    void applyDeclarations(ColumnList &columns, const QStringList &tables) const;

    QString m_name;
    ConnectionSpec m_spec;
    std::unique_ptr<Backend> m_backend;
    QHash<QString, ColumnList> m_columnCache;
    QHash<QString, TableDef> m_created; // tables declared at run time, by SQL name
};

// The process-wide registry of open databases and of the alias configuration.
class Databases
{
public:
    static QString aliasName() { return QStringLiteral("NORVAK"); }

    // The maker folder ("C:\arquivos de programas\norvak\" on the original platform):
    // the user's application-data folder "norvak" unless set (tests, demo).
    static QString makerFolder();
    static void setMakerFolder(const QString &path);
    // The ini file in the maker folder that configures the alias.
    static QString configFilePath();
    // The alias' connection as the ini file gives it; a data directory inside the maker
    // folder when the file says nothing.
    static ConnectionSpec aliasSpec();
    // Overrides the ini file for this run (tests).
    static void setAliasSpec(const ConnectionSpec &location);
    static void clearAliasSpec(); // back to the ini file

    // The alias in any letter case, or a directory path. Opens on first use and creates the
    // declared tables that are missing; never alters existing ones.
    static Result open(const QString &nameOrPath, Database **out);
    static void closeAll();
    static bool isAlias(const QString &nameOrPath);
};

} // namespace store
