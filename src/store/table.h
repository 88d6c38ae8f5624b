#pragma once

#include "store/dataset.h"

#include <memory>

namespace store {

// A stored table named by its file name ("Filial.DB") on a database (the alias or a
// directory), in the order of its current index, optionally linked to a master and filtered.
// Every post is committed at once, so other workstations see it without waiting.
class Table : public Dataset
{
    Q_OBJECT
public:
    explicit Table(QObject *parent = nullptr);
    Table(const QString &databaseName, const QString &tableName, QObject *parent = nullptr);
    ~Table() override;

    void setDatabaseName(const QString &name) { m_databaseName = name; }
    const QString &databaseName() const { return m_databaseName; }
    void setTableName(const QString &fileName) { m_tableName = fileName; }
    const QString &tableName() const { return m_tableName; } // the file name as given

    // Index by name ("" or "PRIMARY" for the primary index) or by field list.
    Result setIndexName(const QString &name);
    const QString &indexName() const { return m_indexName; }
    Result setIndexFieldNames(const QString &fieldList);

    // Filter expression such as "Seq_Obs < 1000" or "CoMunicipio = '43*'".
    void setFilter(const QString &expression) { m_filter = expression; }
    void setFiltered(bool filtered) { m_filtered = filtered; }
    Result applyFilter(); // re-reads the rows with the current filter

    // Writes the table's posted changes through to the shared files; every post already
    // commits, so this only reports the store's state.
    Result flush();

    // Schema at run time.
    bool exists();
    Result createTable(const TableDef &def);
    Result deleteTable();

    const TableDef &definition() const { return m_def; }

protected:
    Result load(QList<FieldDef> &fields, std::vector<QByteArray> &rows) override;
    Result write(bool inserting, const QVariantList &values, int row, QByteArray &stored) override;
    Result remove(int row) override;
    Result lockRow(int row) override;
    void unlockRow() override;
    Result reloadRow(int row, QByteArray &fresh) override;
    QByteArray rowIdentity(int row) const override;
    QString displayName() const override { return m_tableName; }

private:
    Result connectDatabase();
    Result resolve();
    QString keyText(int row) const;
    Result keyCondition(int row, QString &where, QVariantList &params) const;
    Result readRowByKey(const QVariantList &keyValues, QByteArray &out);
    // Runs an UPDATE or DELETE on the row's key; it must touch exactly that row.
    Result writeOneRow(int row, const QString &sql, const QVariantList &params);

    QString m_databaseName = QStringLiteral("NORVAK");
    QString m_tableName;
    QString m_indexName;
    QString m_filter;
    bool m_filtered = false;
    Database *m_database = nullptr;
    TableDef m_def;
    QList<int> m_keyColumns;
    std::unique_ptr<RecordLock> m_lock;
};

} // namespace store
