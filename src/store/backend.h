#pragma once

#include "store/database.h"

namespace store {

// The rows of a SELECT handed out a batch at a time.
class BackendCursor
{
public:
    virtual ~BackendCursor() = default;
    // Up to `count` further rows, none at the end, and the result's columns: a column the
    // engine types from its values gets its type from the first value that comes.
    virtual Result fetch(int count, std::vector<QByteArray> &rows, ColumnList &columns) = 0;
};

// What a storage engine offers the database: native SQL with positional parameters, schema
// questions and record locks. One implementation per engine.
class Backend
{
public:
    virtual ~Backend() = default;

    virtual Dialect dialect() const = 0;
    virtual Result open() = 0;
    virtual void close() = 0;

    virtual Result select(const QString &sql, const QVariantList &params, RowSet &out) = 0;
    virtual Result execute(const QString &sql, const QVariantList &params, int *rowsAffected,
                           QVariantList *returned) = 0;
    // A SELECT read a batch at a time. By default its rows are all read at once and handed out
    // from memory; an engine that can keep a statement open reads them as they are asked for.
    virtual Result openCursor(const QString &sql, const QVariantList &params,
                              std::unique_ptr<BackendCursor> &out);
    // A statement kept for many runs; by default each run is an execute().
    virtual Result prepare(const QString &sql, std::unique_ptr<PreparedStatement> &out);

    virtual bool tableExists(const QString &sqlName) = 0;
    // Every table of the schema, by lower-case name, with its stored columns in order, in one
    // question to the engine: asked table by table, a distant server costs a round trip each.
    virtual Result catalog(QHash<QString, ColumnList> &out) = 0;
    // Stored columns in order, typed from the stored column types.
    virtual Result columns(const QString &sqlName, ColumnList &out) = 0;
    // Fields of the stored primary key, in key order; empty when the table has none.
    virtual Result primaryKey(const QString &sqlName, QStringList &out) = 0;
    // Column type for a declared field in CREATE TABLE.
    virtual QString columnType(const FieldDef &field) const = 0;

    // Inside a transaction: holds off other workstations numbering rows of the table until
    // the transaction ends. Engines whose writes already run one at a time need nothing.
    virtual Result lockForNumbering(const QString &sqlName)
    {
        Q_UNUSED(sqlName);
        return {};
    }

    virtual Result begin() = 0;
    virtual Result commit() = 0;
    virtual void rollback() = 0;

    virtual std::unique_ptr<RecordLock> tryLock(const QString &table, const QString &key,
                                                QString *error) = 0;
    virtual QVariant bindValue(const QVariant &canonical) const = 0;
};

std::unique_ptr<Backend> makeSqliteBackend(const DataLocation &location, const QString &connection);
std::unique_ptr<Backend> makePostgresBackend(const DataLocation &location,
                                             const QString &connection);

// The field type a stored column type name stands for ("VARCHAR(40)", "DATE", "INTEGER").
FieldDef fieldFromColumnType(const QString &name, const QString &typeName);

} // namespace store
