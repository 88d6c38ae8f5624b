#pragma once

#include "store/recordlock.h"
#include "store/result.h"
#include "store/rowcodec.h"
#include "store/sqldialect.h"
#include "store/tabledef.h"

#include <QHash>
#include <QString>
#include <QVariantList>

#include <functional>
#include <memory>
#include <vector>

namespace store {

// Where a database lives: a directory with one SQLite file, or a PostgreSQL database.
struct DataLocation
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
class BackendCursor;
struct TranslatedSql;

// The rows of a SELECT read a batch at a time, for a document too long to hold them all. A
// failed read is noted for the failure watches, as the database's other reads are.
class RowCursor
{
public:
    ~RowCursor();
    // Up to `count` further rows, none at the end; columns: the result's, as typed so far.
    Result fetch(int count, std::vector<QByteArray> &rows, ColumnList &columns);

private:
    friend class Database;
    std::unique_ptr<BackendCursor> m_cursor;
    ColumnList m_declared;    // the columns as the tables declare them
    QList<bool> m_isDeclared; // per column: m_declared holds it
};

// A statement of the backend's SQL run again and again with new values, as imports do: prepared
// once, its values bound straight from their canonical form. Destroy it before its database.
class PreparedStatement
{
public:
    virtual ~PreparedStatement() = default;
    virtual Result run(const QVariantList &params) = 0;
};

// One open database: the alias NORVAK or a directory path. Owned by the registry below.
class Database
{
public:
    ~Database();

    const QString &name() const { return m_name; }
    Dialect dialect() const;
    const DataLocation &location() const { return m_location; }

    // Local SQL in, rows out. Parameters are matched by name, any case.
    Result select(const QString &localSql, const QVariantMap &params, RowSet &out);
    Result execute(const QString &localSql, const QVariantMap &params, int *rowsAffected = nullptr);
    // Backend SQL, already translated, with positional parameters.
    Result selectNative(const QString &sql, const QVariantList &params, const QStringList &tables,
                        RowSet &out);
    // Local SQL in, rows out a batch at a time (RowCursor).
    Result selectCursor(const QString &localSql, const QVariantMap &params,
                        std::unique_ptr<RowCursor> &out);
    Result executeNative(const QString &sql, const QVariantList &params,
                         int *rowsAffected = nullptr, QVariantList *returned = nullptr);
    Result prepareNative(const QString &sql, std::unique_ptr<PreparedStatement> &out);

    // An INSERT that numbers an auto-increment field as the largest number plus one: run so
    // that two workstations never take the same number.
    Result executeNumbered(const QString &sqlTable, const QString &sql, const QVariantList &params,
                           QVariantList *returned);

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

    // Writes that stand or fall together. A transaction begun inside another one joins it:
    // only the outermost commits, and a rollback inside dooms the whole.
    Result begin();
    Result commit(); // a failed commit rolls back
    void rollback();
    bool inTransaction() const { return m_depth > 0; }
    // Many writes as one transaction, for generators and imports.
    Result beginBulk() { return begin(); }
    Result commitBulk() { return commit(); }
    void rollbackBulk() { rollback(); }

    std::unique_ptr<RecordLock> tryLockRecord(const QString &table, const QString &key,
                                              QString *error);

    // The value a backend stores for a canonical field value (dates as text on SQLite...).
    QVariant bindValue(const QVariant &canonical) const;

private:
    friend class Databases;
    Database(const QString &name, const DataLocation &location, std::unique_ptr<Backend> backend);
    Result createMissingTables(const QList<TableDef> &tables);
    Result insertInitialRows(const TableDef &def);
    Result translate(const QString &localSql, const QVariantMap &params, TranslatedSql &translated,
                     QVariantList &values) const;
    const TableDef *declaration(const QString &sqlName) const;
    Result checkTablePaths(const QStringList &paths) const;
    // Answers, per column, whether a table declares it.
    QList<bool> applyDeclarations(ColumnList &columns, const QStringList &tables) const;

    QString m_name;
    DataLocation m_location;
    std::unique_ptr<Backend> m_backend;
    QHash<QString, ColumnList> m_columnCache;
    QHash<QString, TableDef> m_created; // tables declared at run time, by SQL name
    int m_depth = 0;                    // transactions begun and not yet ended
    bool m_doomed = false;              // an inner transaction rolled back
};

// A transaction for one routine's writes: rolled back when it goes out of scope without
// commit(). Inside another transaction it joins that one.
class Transaction
{
public:
    explicit Transaction(Database &database) : m_database(database), m_begun(database.begin()) {}
    ~Transaction()
    {
        if (m_begun && !m_ended)
            m_database.rollback();
    }
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    const Result &begun() const { return m_begun; }
    Result commit()
    {
        m_ended = true;
        return m_begun ? m_database.commit() : m_begun;
    }

private:
    Database &m_database;
    Result m_begun;
    bool m_ended = false;
};

// Watches the store's failures from its creation to its end: a document checks that none of
// the reads it made failed, so that a lookup or a detail that could not be read never prints
// as a blank. Watches may nest.
class FailureWatch
{
public:
    FailureWatch();
    ~FailureWatch();
    FailureWatch(const FailureWatch &) = delete;
    FailureWatch &operator=(const FailureWatch &) = delete;

    // The first failure seen, with the store's message; success when there was none.
    Result result() const { return m_failed ? Result::failure(m_message) : Result(); }

private:
    friend void noteStoreFailure(const QString &message);
    bool m_failed = false;
    QString m_message;
};

// Tells the watches of a failure; the store calls it for each failed operation.
void noteStoreFailure(const QString &message);

// The SQLite file of a data directory.
QString sqliteDatabaseFile(const QString &directory);

// Whether a file system type, as the system names it ("nfs4", "cifs", "fuse.sshfs"), lies on
// another machine: SQLite's write-ahead log is unsafe there.
bool isNetworkFileSystem(const QString &type);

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
    static DataLocation aliasLocation();
    // Overrides the ini file for this run (tests).
    static void setAliasLocation(const DataLocation &location);
    static void clearAliasLocation(); // back to the ini file

    // The alias in any letter case, a directory path, or a company's name as companyName()
    // gives it. Opens on first use and creates the declared tables that are missing; never
    // alters existing ones.
    static Result open(const QString &nameOrPath, Database **out);

    // Another company's data, for the copies of a record to another company: its directory
    // as the company register empresa.DB names it (field Diretorio: "LOJA2", "NORVAK\LOJA2").
    // - SQLite: that folder under the companies' root, section [Empresas], key Raiz of
    //   ConfigNorvak.ini; by default the folder that holds the alias' data directory.
    // - PostgreSQL: the schema named by the directory's last folder, in lower case, on the
    //   alias' server.
    // The company's data must already be there: nothing is created for a company that has
    // none. The alias' own data answers the alias' database, so a caller can tell a copy onto
    // itself. Tables and queries reach the company's data by the database's name().
    static Result openCompany(const QString &directory, Database **out);
    // The name by which tables and queries reach a company's data, for Databases::open.
    static QString companyName(const QString &directory);
    // The root of the SQLite companies' folders (see openCompany).
    static QString companiesRoot();

    // Whether a path names a file of a SQLite database of this run (the alias' data directory,
    // the maker folder, any database open): the database itself, its journal, write-ahead log,
    // shared memory or record locks. Documents are never written there.
    static bool isDatabaseFile(const QString &path);
    static void closeAll();
    static bool isAlias(const QString &nameOrPath);

    // The type of the file system holding a directory; tests put a probe of their own (an
    // empty function restores the system's answer).
    using FileSystemProbe = std::function<QString(const QString &directory)>;
    static void setFileSystemProbe(FileSystemProbe probe);

private:
    static Result connect(const QString &nameOrPath, Database **out);
};

} // namespace store
