/*
 * Implements a Dataset on top of a stored table that a named Database provides; that database is
 * looked up again before each operation. resolve loads the table's definition, maps its
 * primary-key names to column numbers in m_keyColumns and picks the index fields. load builds a
 * single SELECT from the master link, the filter and an ORDER BY on the index plus the primary
 * key. write, remove and lockRow find a row through its key. Updates and deletes go through
 * writeOneRow, which insists on exactly one affected row, and each write reads the stored row back
 * by key. A record lock lives in m_lock from lockRow until unlockRow or destruction.
 */
#include "store/table.h"
#include "store/localsql.h"
#include "store/textfold.h"

#include <optional>

namespace store {

namespace {

QString keySeparator()
{
    // Joins key parts in keyText, so keys ("1","23") and ("12","3") give different lock names
    // instead of both giving "123".
    return QString(QChar(0x1f));
}

QString foldedColumn(const QString &column, Dialect dialect)
{
    // Postgres sorts the folded text in byte order with nulls first, like the plain columns in
    // load; other dialects call the function named by sqliteFoldFunctionName on the column.
    if (dialect == Dialect::Postgres)
        return postgresFoldExpression(column) + QStringLiteral(" COLLATE \"C\" NULLS FIRST");
    return sqliteFoldFunctionName() + QLatin1Char('(') + column + QLatin1Char(')');
}

} // namespace

Table::Table(QObject *parent) : Dataset(parent) {}

Table::Table(const QString &databaseName, const QString &tableName, QObject *parent)
    : Dataset(parent), m_databaseName(databaseName), m_tableName(tableName)
{}

Table::~Table()
{
    // Releases any record lock still held from lockRow.
    m_lock.reset();
}

Result Table::connectDatabase()
{
    // Looked up for every operation: the registry may have been closed and reopened since.
    return Databases::open(m_databaseName, &m_database);
}

Result Table::resolve()
{
    // A blank or whitespace-only name fails before the database is touched.
    if (m_tableName.trimmed().isEmpty())
        return Result::failure(QStringLiteral("Nome da tabela não informado."));
    if (const Result r = connectDatabase(); !r)
        return r;
    // The definition comes from the stored table, so column numbers follow what is actually
    // stored.
    if (const Result r = m_database->tableDefinition(m_tableName, m_def); !r)
        return r;
    m_keyColumns.clear();
    for (const QString &name : std::as_const(m_def.primaryKey)) {
        const int column = m_def.fieldIndex(name);
        // If any key name is missing from the fields, no key is used at all: rowIdentity falls
        // back to Dataset's, and keyCondition and lockRow refuse to change rows.
        if (column < 0) {
            m_keyColumns.clear();
            break;
        }
        m_keyColumns.append(column);
    }
    // With no index name and no field list, the primary key orders the rows; a named index
    // supplies its fields and its case flag. A name the definition lacks, or a field list set
    // earlier, keeps the current fields.
    if (m_indexName.isEmpty() && indexFields().isEmpty())
        setIndexFields(m_def.primaryKey);
    else if (!m_indexName.isEmpty())
        if (const IndexDef *index = m_def.index(m_indexName))
            setIndexFields(index->fields, index->caseInsensitive);
    return {};
}

Result Table::setIndexName(const QString &name)
{
    // The empty name and "PRIMARY", in any case, both mean the primary index.
    const bool primary =
        name.isEmpty() || name.compare(QLatin1String("PRIMARY"), Qt::CaseInsensitive) == 0;
    QStringList fields;
    bool caseInsensitive = false;
    // If the definition is not loaded and resolve fails, the name is still stored with empty
    // fields; the next resolve then applies it.
    if (!m_def.name.isEmpty() || resolve()) {
        if (primary) {
            fields = m_def.primaryKey;
        } else if (const IndexDef *index = m_def.index(name)) {
            fields = index->fields;
            caseInsensitive = index->caseInsensitive;
        } else {
            // An unknown index name leaves the current index and its fields unchanged.
            return fail(
                QStringLiteral("Índice %1 não encontrado na tabela %2.").arg(name, m_tableName));
        }
    }
    m_indexName = primary ? QString() : name;
    setIndexFields(fields, caseInsensitive);
    return {};
}

Result Table::setIndexFieldNames(const QString &fieldList)
{
    // For example " Nome1; ;Filial" gives ["Nome1", "Filial"].
    const QStringList fields = splitFieldList(fieldList);
    // The names are checked only while the table is open; on a closed table a bad name fails
    // later, when load builds its ORDER BY.
    if (isOpen()) {
        for (const QString &f : fields) {
            if (const Result r = checkField(f); !r)
                return fail(r.message());
        }
    }
    m_indexName.clear();
    // An empty list falls back to the primary key. Before the first resolve that list is empty
    // too, and resolve then sets it.
    setIndexFields(fields.isEmpty() ? m_def.primaryKey : fields);
    return {};
}

Result Table::applyFilter()
{
    // A closed table has no rows to re-read; the filter takes effect on the next open.
    if (!isOpen())
        return {};
    return refresh();
}

// Succeeds when the table is open or a database was connected once.
Result Table::flush()
{
    // Each post is its own committed statement: nothing is left pending.
    return isOpen() || m_database ? Result() : fail(QStringLiteral("Tabela fechada."));
}

bool Table::exists()
{
    if (const Result r = connectDatabase(); !r) {
        // Reports the connection error and returns false, so false means either no table or no
        // connection.
        failed(r.message());
        return false;
    }
    return m_database->tableExists(m_tableName);
}

Result Table::createTable(const TableDef &def)
{
    if (const Result r = connectDatabase(); !r)
        return fail(r.message());
    // For example, a definition with no name on table "Filial.DB" is created as "filial".
    TableDef named = def;
    if (named.name.isEmpty())
        named.name = sqlTableName(m_tableName);
    return m_database->createTable(named);
}

Result Table::deleteTable()
{
    // Closed first so the dataset keeps no rows of the dropped table.
    close();
    if (const Result r = connectDatabase(); !r)
        return fail(r.message());
    return m_database->dropTable(m_tableName);
}

Result Table::load(QList<FieldDef> &fields, std::vector<QByteArray> &rows)
{
    if (const Result r = resolve(); !r)
        return r;
    const Dialect dialect = m_database->dialect();
    QStringList conditions;
    QVariantList params;
    // Each detail field must equal the master value at the same position. A null master value
    // yields "1 = 0", so no rows are read, because "= ?" would never match null anyway; no more
    // conditions are added after it.
    if (masterSource()) {
        const QVariantList values = masterValues();
        const QStringList detail = detailFields();
        for (int i = 0; i < detail.size(); ++i) {
            if (m_def.fieldIndex(detail[i]) < 0)
                return Result::failure(
                    QStringLiteral("%1: campo '%2' não encontrado.").arg(m_tableName, detail[i]));
            if (values.value(i).isNull()) {
                conditions.append(QStringLiteral("1 = 0"));
                break;
            }
            conditions.append(sqlIdentifier(detail[i], dialect) + QStringLiteral(" = ?"));
            params.append(values[i]);
        }
    }
    // The filter counts only when filtering is on and the text is not blank. It must translate to
    // SQL without parameters, and the parentheses keep an OR inside it from escaping the AND.
    if (m_filtered && !m_filter.trimmed().isEmpty()) {
        TranslatedSql filter;
        if (const Result r = translateFilter(m_filter, dialect, filter); !r)
            return r;
        if (!filter.parameters.isEmpty())
            return Result::failure(QStringLiteral("Filtro com parâmetros: %1").arg(m_filter));
        conditions.append(QLatin1Char('(') + filter.sql + QLatin1Char(')'));
    }
    QString sql = QStringLiteral("SELECT * FROM %1").arg(sqlIdentifier(m_def.name, dialect));
    if (!conditions.isEmpty())
        sql += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    QStringList order;
    // Rows that tie on a secondary index come in the primary key's order, as the same rows
    // must show the same way on every backend and every time.
    QStringList orderFields = indexFields();
    // For example, an index on Nome1 of the product table orders by Nome1, Filial, Cod_Reduz; a
    // key field already in the index, in any case, is not repeated.
    for (const QString &key : m_def.primaryKey) {
        if (!orderFields.contains(key, Qt::CaseInsensitive))
            orderFields.append(key);
    }
    for (const QString &name : std::as_const(orderFields)) {
        const FieldDef *def = m_def.field(name);
        // An index field that the definition lacks fails the whole load.
        if (!def)
            return Result::failure(
                QStringLiteral("%1: campo de índice '%2' não encontrado.").arg(m_tableName, name));
        const QString column = sqlIdentifier(def->name, dialect);
        // Rows are kept in byte order of their text, blanks first, on every backend; a
        // case-insensitive index orders by the folded text first.
        if (isIndexCaseInsensitive() && isTextType(def->type))
            order.append(foldedColumn(column, dialect));
        // Outside Postgres the plain column is used; Postgres gets the C collation for byte order
        // and NULLS FIRST, where nulls would otherwise sort last.
        if (dialect != Dialect::Postgres)
            order.append(column);
        else if (isTextType(def->type))
            order.append(column + QStringLiteral(" COLLATE \"C\" NULLS FIRST"));
        else
            order.append(column + QStringLiteral(" NULLS FIRST"));
    }
    if (!order.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", "));
    RowSet result;
    if (const Result r = m_database->selectNative(sql, params, {m_def.name}, result); !r)
        return r;
    // Field definitions come from m_def, so the column numbers in m_keyColumns and in write index
    // this same list.
    fields = m_def.fields;
    rows = std::move(result.rows);
    return {};
}

QByteArray Table::rowIdentity(int row) const
{
    // Only key cells are encoded, so a row keeps its identity while its other fields change.
    if (m_keyColumns.isEmpty())
        return Dataset::rowIdentity(row);
    RowWriter writer;
    for (int column : m_keyColumns) {
        const Cell cell = RowReader::cell(rows()[size_t(row)], column);
        switch (cell.kind) {
        case Cell::Null:
            writer.null();
            break;
        case Cell::Integer:
            writer.integer(cell.integer);
            break;
        case Cell::Real:
            writer.real(cell.real);
            break;
        case Cell::Text:
            writer.text(cell.data, cell.size);
            break;
        case Cell::Blob:
            writer.blob(cell.data, cell.size);
            break;
        }
    }
    return writer.take();
}

QString Table::keyText(int row) const
{
    QStringList parts;
    // A null value becomes the empty string here, so a null key part and a blank text part give
    // the same lock name.
    for (int column : m_keyColumns)
        parts.append(valueAt(row, column).toString());
    return parts.join(keySeparator());
}

namespace {

// A blank text in a key is stored as the empty text, not as null, so that it is unique like
// any other key value on every backend. Other key fields must be filled.
Result blankKeyValue(const FieldDef &def, QString &sql)
{
    if (!isTextType(def.type))
        return Result::failure(
            QStringLiteral("O campo %1 faz parte da chave e deve ser preenchido.").arg(def.name));
    sql = QStringLiteral("''");
    return {};
}

// "a = ? AND b = ''" for a key. Rows stored with a null key by older versions are found by a
// blank key too; the writers make sure such a condition touches one row only.
QString keyWhere(const TableDef &def, const QList<int> &keyColumns, const QVariantList &values,
                 Dialect dialect, QVariantList &params)
{
    QStringList parts;
    // Each "?" appends its value to params in order; params is not cleared, so a caller's earlier
    // parameters, such as an UPDATE's SET values, stay ahead of these. For example, Filial = 1
    // with Nome1 null gives "Filial = ? AND (Nome1 = '' OR Nome1 IS NULL)" with params [1].
    for (int i = 0; i < keyColumns.size(); ++i) {
        const QString column = sqlIdentifier(def.fields[keyColumns[i]].name, dialect);
        if (values.value(i).isNull()) {
            parts.append(isTextType(def.fields[keyColumns[i]].type)
                             ? QStringLiteral("(%1 = '' OR %1 IS NULL)").arg(column)
                             : column + QStringLiteral(" IS NULL"));
        } else {
            parts.append(column + QStringLiteral(" = ?"));
            params.append(values[i]);
        }
    }
    return parts.join(QStringLiteral(" AND "));
}

} // namespace

Result Table::keyCondition(int row, QString &where, QVariantList &params) const
{
    if (m_keyColumns.isEmpty())
        return Result::failure(QStringLiteral("A tabela %1 não tem chave primária: o registro não "
                                              "pode ser alterado.")
                                   .arg(m_tableName));
    QVariantList values;
    // The values come from the row as loaded, so an update that changes the key still finds the
    // row by its old key.
    for (int column : m_keyColumns)
        values.append(valueAt(row, column));
    where = keyWhere(m_def, m_keyColumns, values, m_database->dialect(), params);
    return {};
}

Result Table::readRowByKey(const QVariantList &keyValues, QByteArray &out)
{
    QVariantList params;
    const Dialect dialect = m_database->dialect();
    const QString sql = QStringLiteral("SELECT * FROM %1 WHERE %2")
                            .arg(sqlIdentifier(m_def.name, dialect),
                                 keyWhere(m_def, m_keyColumns, keyValues, dialect, params));
    RowSet result;
    if (const Result r = m_database->selectNative(sql, params, {m_def.name}, result); !r)
        return r;
    // If the key matches several rows, the first one returned is used.
    if (result.rows.empty())
        return Result::failure(QStringLiteral("O registro foi excluído por outro usuário."));
    out = std::move(result.rows.front());
    return {};
}

Result Table::write(bool inserting, const QVariantList &values, int row, QByteArray &stored)
{
    if (const Result r = connectDatabase(); !r)
        return r;
    const Dialect dialect = m_database->dialect();
    const QString table = sqlIdentifier(m_def.name, dialect);
    QVariantList keyValues;
    // Taken from the new values: the key after the change, which is used to read the row back.
    for (int column : m_keyColumns)
        keyValues.append(values.value(column));
    if (inserting) {
        QStringList columns;
        QStringList placeholders;
        QVariantList params;
        bool numbered = false;
        for (int column = 0; column < values.size(); ++column) {
            const FieldDef &def = m_def.fields[column];
            if (def.type == FieldType::AutoInc && values[column].isNull()) {
                // The largest number plus one, taken by the statement itself while no other
                // workstation numbers this table (Database::executeNumbered).
                numbered = true;
                columns.append(sqlIdentifier(def.name, dialect));
                placeholders.append(QStringLiteral("(SELECT COALESCE(MAX(%1), 0) + 1 FROM %2)")
                                        .arg(sqlIdentifier(def.name, dialect), table));
                continue;
            }
            // A null that is not part of the key is left out of the INSERT entirely; a null key
            // field gets the blank text, or the write fails.
            if (values[column].isNull()) {
                if (!m_keyColumns.contains(column))
                    continue;
                QString blank;
                if (const Result r = blankKeyValue(def, blank); !r)
                    return r;
                columns.append(sqlIdentifier(def.name, dialect));
                placeholders.append(blank);
                continue;
            }
            columns.append(sqlIdentifier(def.name, dialect));
            placeholders.append(QStringLiteral("?"));
            params.append(values[column]);
        }
        // Only an all-null row with no key field and no AutoInc field reaches this.
        if (columns.isEmpty())
            return Result::failure(QStringLiteral("Registro vazio: nada a gravar."));
        QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                          .arg(table, columns.join(QStringLiteral(", ")),
                               placeholders.join(QStringLiteral(", ")));
        QStringList keyNames;
        for (int column : m_keyColumns)
            keyNames.append(sqlIdentifier(m_def.fields[column].name, dialect));
        // The key is returned so that a number the statement chose can be used to read the row
        // back.
        if (!keyNames.isEmpty())
            sql += QStringLiteral(" RETURNING ") + keyNames.join(QStringLiteral(", "));
        QVariantList returned;
        if (const Result r = numbered
                                 ? m_database->executeNumbered(m_def.name, sql, params, &returned)
                                 : m_database->executeNative(sql, params, nullptr, &returned);
            !r)
            return r;
        // Without a key the row cannot be read back, so the stored row is encoded from the values
        // just sent.
        if (m_keyColumns.isEmpty()) {
            RowWriter writer;
            for (int column = 0; column < values.size(); ++column)
                writeValue(writer, values[column], m_def.fields[column].type);
            stored = writer.take();
            return {};
        }
        // Returned key values replace the ones sent, for example a null AutoInc becomes the number
        // it was given; a value toCanonical cannot convert stays as it was.
        for (int i = 0; i < keyValues.size() && i < returned.size(); ++i) {
            QVariant canonical;
            if (toCanonical(returned[i], m_def.fields[m_keyColumns[i]].type, canonical))
                keyValues[i] = canonical;
        }
        return readRowByKey(keyValues, stored);
    }

    QStringList assignments;
    QVariantList params;
    for (int column = 0; column < values.size(); ++column) {
        // Only what changed is written: fields this program does not know keep their values.
        if (values[column] == valueAt(row, column))
            continue;
        const QString name = sqlIdentifier(m_def.fields[column].name, dialect);
        if (values[column].isNull() && m_keyColumns.contains(column)) {
            QString blank;
            if (const Result r = blankKeyValue(m_def.fields[column], blank); !r)
                return r;
            assignments.append(name + QStringLiteral(" = ") + blank);
            continue;
        }
        assignments.append(name + QStringLiteral(" = ?"));
        params.append(values[column]);
    }
    if (assignments.isEmpty())
        return reloadRow(row, stored);
    QString where;
    // Appended after the SET parameters, matching the placeholder order SET then WHERE.
    if (const Result r = keyCondition(row, where, params); !r)
        return r;
    if (const Result r = writeOneRow(row,
                                     QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                                         .arg(table, assignments.join(QStringLiteral(", ")), where),
                                     params);
        !r)
        return r;
    // Read back by the new key, since the key itself may have been changed.
    return readRowByKey(keyValues, stored);
}

Result Table::writeOneRow(int row, const QString &sql, const QVariantList &params)
{
    // A key condition can only match several rows through blank keys that older versions
    // stored as null; then nothing is changed rather than every such row.
    bool blankKey = false;
    // Any null key part is stored as blank, and only blank keys can match more than one row.
    for (int column : std::as_const(m_keyColumns))
        blankKey = blankKey || valueAt(row, column).isNull();
    std::optional<Transaction> transaction;
    if (blankKey) {
        transaction.emplace(*m_database);
        // Returns the failure to begin, so the statement never runs.
        if (!transaction->begun())
            return transaction->begun();
    }
    int affected = 0;
    if (const Result r = m_database->executeNative(sql, params, &affected); !r)
        return r;
    // A row another workstation deleted is gone, as a deletion wants; a change is lost.
    if (affected == 0 && !sql.startsWith(QLatin1String("DELETE")))
        return Result::failure(QStringLiteral("O registro foi excluído por outro usuário."));
    if (affected > 1)
        return Result::failure(QStringLiteral("Há %1 registros com a mesma chave em %2: "
                                              "nenhum foi alterado.")
                                   .arg(affected)
                                   .arg(m_tableName));
    // An early return leaves the transaction uncommitted; without one, the statement has already
    // committed on its own.
    return transaction ? transaction->commit() : Result();
}

Result Table::remove(int row)
{
    if (const Result r = connectDatabase(); !r)
        return r;
    QString where;
    QVariantList params;
    // Finds the row by its key as loaded, so a row whose key has since changed elsewhere is not
    // found and the delete has no effect.
    if (const Result r = keyCondition(row, where, params); !r)
        return r;
    return writeOneRow(row,
                       QStringLiteral("DELETE FROM %1 WHERE %2")
                           .arg(sqlIdentifier(m_def.name, m_database->dialect()), where),
                       params);
}

Result Table::lockRow(int row)
{
    if (const Result r = connectDatabase(); !r)
        return r;
    if (m_keyColumns.isEmpty())
        return Result::failure(QStringLiteral("A tabela %1 não tem chave primária: o registro não "
                                              "pode ser alterado.")
                                   .arg(m_tableName));
    QString error;
    // The lock is named by the table and the key text; assigning it destroys any lock object held
    // before.
    m_lock = m_database->tryLockRecord(m_def.name, keyText(row), &error);
    if (!m_lock)
        return Result::failure(error.isEmpty() ? recordLockedMessage() : error);
    return {};
}

void Table::unlockRow()
{
    m_lock.reset();
}

Result Table::reloadRow(int row, QByteArray &fresh)
{
    if (const Result r = connectDatabase(); !r)
        return r;
    QVariantList keyValues;
    // Reads the row again by its key as loaded.
    for (int column : m_keyColumns)
        keyValues.append(valueAt(row, column));
    return readRowByKey(keyValues, fresh);
}

} // namespace store
