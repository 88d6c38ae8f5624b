#pragma once

#include "store/dataset.h"

namespace store {

// A dataset defined by local SQL text. A query that returns rows is opened; a statement
// that changes data is executed. Parameters ":Name" (hyphens allowed) are matched in any case
// and may come from the current row of a master dataset.
class Query : public Dataset
{
    Q_OBJECT
public:
    explicit Query(QObject *parent = nullptr);
    Query(const QString &databaseName, QObject *parent = nullptr);

    void setDatabaseName(const QString &name) { m_databaseName = name; }
    const QString &databaseName() const { return m_databaseName; }

    // The text, set line by line.
    void clearSql();
    void addSql(const QString &line);
    void setSql(const QString &text);
    QString sql() const { return m_lines.join(QLatin1Char('\n')); }

    void setParam(const QString &name, const QVariant &value);
    QVariant param(const QString &name) const;
    QStringList paramNames() const;
    // Unset parameters take the value of the master's field of the same name; the query is
    // reopened whenever the master moves.
    void setDataSource(Dataset *master);

    // Reads its rows this many at a time instead of all at once (0, the default): a document
    // too long to hold reads its rows as it prints them. open() reads the first window of rows,
    // nextWindow() the ones after it.
    void setWindow(int rows) { m_windowRows = rows; }
    bool nextWindow() override;
    Result firstWindow() override;

    // Runs an UPDATE, INSERT INTO or DELETE FROM.
    Result execSql(int *rowsAffected = nullptr);

    // Replaces the text and reopens, back on the row whose key fields (";"-separated) hold
    // the values of the row now under the cursor, so that a list shown in another order keeps
    // the user's row; on the first row when the list had no such fields or lost the row.
    Result reopen(const QStringList &lines, const QString &keyFields);

protected:
    Result load(QList<FieldDef> &fields, std::vector<QByteArray> &rows) override;
    bool isReadOnly() const override { return true; }
    QString displayName() const override { return QStringLiteral("Query"); }

private:
    Result resolve(Database **database);
    QVariantMap effectiveParams() const;

    QString m_databaseName = QStringLiteral("NORVAK");
    QStringList m_lines;
    QVariantMap m_params; // lower-case name -> value
    QPointer<Dataset> m_dataSource;
    int m_windowRows = 0;
    std::unique_ptr<RowCursor> m_cursor; // the rows after the window, while there are any
    bool m_firstWindow = true;           // the window shown is the first
};

// Rows kept only in memory (caches, selection lists), with a declared field list or one
// copied from another dataset.
class MemTable : public Dataset
{
    Q_OBJECT
public:
    explicit MemTable(QObject *parent = nullptr);

    void setFieldDefs(const QList<FieldDef> &fields);
    void copyFieldDefs(const Dataset &from) { setFieldDefs(from.fieldDefs()); }
    // Orders the rows by a field list for keys and nearest searches.
    void setIndexFieldNames(const QString &fieldList);
    void emptyTable();

protected:
    Result load(QList<FieldDef> &fields, std::vector<QByteArray> &rows) override;
    QString displayName() const override { return QStringLiteral("MemTable"); }

private:
    QList<FieldDef> m_defs;
};

} // namespace store
