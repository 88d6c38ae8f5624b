/*
 * Query loads the rows of a SQL statement from a named database into a Dataset. It reads either
 * all at once or in windows of m_windowRows rows through a cursor kept open between windows.
 * Statement parameters come from setParam and, for names not set there, from the current row of a
 * master dataset. MemTable is a Dataset with no database behind it: its fields are set directly
 * and a reload keeps the rows it already holds. Both supply their fields and rows through load.
 */
#include "store/query.h"
#include "store/localsql.h"

#include <iterator>

namespace store {

Query::Query(QObject *parent) : Query(QStringLiteral("NORVAK"), parent) {}

Query::Query(const QString &databaseName, QObject *parent)
    : Dataset(parent), m_databaseName(databaseName)
{
    // A read left halfway holds its statement open until the query closes.
    connect(this, &Dataset::afterClose, this, [this] { m_cursor.reset(); });
}

void Query::clearSql()
{
    close();
    m_lines.clear();
}

void Query::addSql(const QString &line)
{
    m_lines.append(line);
}

void Query::setSql(const QString &text)
{
    close();
    m_lines = text.split(QLatin1Char('\n'));
}

void Query::setParam(const QString &name, const QVariant &value)
{
    // Names are trimmed, lowercased and stripped of one leading ':', so " :Cliente" and "cliente"
    // set the same parameter.
    QString key = name.trimmed().toLower();
    if (key.startsWith(QLatin1Char(':')))
        key.remove(0, 1);
    m_params.insert(key, value);
}

QVariant Query::param(const QString &name) const
{
    return m_params.value(name.trimmed().toLower());
}

QStringList Query::paramNames() const
{
    return localSqlParameterNames(sql());
}

void Query::setDataSource(Dataset *master)
{
    m_dataSource = master;
    // No master or detail fields are passed; effectiveParams reads the master's values by field
    // name instead.
    setMasterSource(master, {}, {});
}

QVariantMap Query::effectiveParams() const
{
    QVariantMap params = m_params;
    if (!m_dataSource)
        return params;
    // Explicit parameters win. Each other name in the statement is looked up as a master field and
    // takes the master's current-row value, or a null when the master has no current row; a name
    // the master lacks stays unset.
    for (const QString &name : paramNames()) {
        const QString key = name.toLower();
        if (params.contains(key))
            continue;
        Dataset *master = m_dataSource;
        const int column = master->fieldIndex(name);
        if (column >= 0)
            params.insert(key, master->currentRow() < 0
                                   ? QVariant()
                                   : master->valueAt(master->currentRow(), column));
    }
    return params;
}

Result Query::resolve(Database **database)
{
    return Databases::open(m_databaseName, database);
}

Result Query::load(QList<FieldDef> &fields, std::vector<QByteArray> &rows)
{
    Database *database = nullptr;
    if (const Result r = resolve(&database); !r)
        return r;
    // A cursor left from an earlier load is dropped, and the query counts itself at its first
    // window again.
    m_cursor.reset();
    m_firstWindow = true;
    if (m_windowRows > 0) {
        std::unique_ptr<RowCursor> cursor;
        if (const Result r = database->selectCursor(sql(), effectiveParams(), cursor); !r)
            return r;
        if (const Result r = cursor->fetch(m_windowRows, rows, fields); !r)
            return r;
        // Only a full first window can have more rows behind it, so the cursor is kept just then:
        // with a window of 100, 100 rows keep it and 60 release it.
        if (int(rows.size()) == m_windowRows)
            m_cursor = std::move(cursor);
        return {};
    }
    RowSet result;
    if (const Result r = database->select(sql(), effectiveParams(), result); !r)
        return r;
    fields = result.columns;
    rows = std::move(result.rows);
    return {};
}

bool Query::nextWindow()
{
    // Reading on needs a live cursor and an open query with at least one row, since the new window
    // starts from the last row shown.
    if (!m_cursor || !isOpen() || isEmpty())
        return false;
    std::vector<QByteArray> batch;
    QList<FieldDef> fields;
    if (const Result r = m_cursor->fetch(m_windowRows, batch, fields); !r) {
        m_cursor.reset();
        failed(r.message());
        return false;
    }
    // A short batch means the statement has no more rows, so the cursor is released while the
    // batch is still shown.
    if (int(batch.size()) < m_windowRows)
        m_cursor.reset();
    if (batch.empty())
        return false;
    std::vector<QByteArray> window;
    window.reserve(batch.size() + 1);
    // The last row of the current window is carried to the front: with a window of 100, the next
    // window holds that row plus up to 100 new ones, 101 in all.
    window.push_back(rows().back());
    std::move(batch.begin(), batch.end(), std::back_inserter(window));
    m_firstWindow = false;
    (void)showWindow(std::move(fields), std::move(window));
    return true;
}

Result Query::firstWindow()
{
    // At the first window, or while closed, there is nothing to rewind; otherwise the query is
    // refreshed so that it reads from the start.
    if (m_firstWindow || !isOpen())
        return {};
    return refresh();
}

Result Query::execSql(int *rowsAffected)
{
    Database *database = nullptr;
    // Failures here go through fail, whereas load returns them to its caller.
    if (const Result r = resolve(&database); !r)
        return fail(r.message());
    if (const Result r = database->execute(sql(), effectiveParams(), rowsAffected); !r)
        return fail(r.message());
    return {};
}

Result Query::reopen(const QStringList &lines, const QString &keyFields)
{
    QVariantList key;
    // The current row's key values are captured before closing. If any key field is missing, the
    // key is dropped and the reopened query goes to its first row.
    if (isOpen() && currentRow() >= 0) {
        for (const QString &name : splitFieldList(keyFields)) {
            const int column = fieldIndex(name);
            if (column < 0) {
                key.clear();
                break;
            }
            key.append(valueAt(currentRow(), column));
        }
    }
    close();
    m_lines = lines;
    if (const Result r = open(); !r)
        return r;
    // The old key is looked up in the reopened rows; when it is not found, the first row becomes
    // current.
    if (key.isEmpty() || !locate(keyFields, key))
        first();
    return {};
}

MemTable::MemTable(QObject *parent) : Dataset(parent) {}

void MemTable::setFieldDefs(const QList<FieldDef> &fields)
{
    close();
    m_defs = fields;
}

void MemTable::setIndexFieldNames(const QString &fieldList)
{
    setIndexFields(splitFieldList(fieldList));
}

void MemTable::emptyTable()
{
    if (!isOpen())
        return;
    // A closed table stays closed; an open one is closed and opened again.
    close();
    (void)open();
}

Result MemTable::load(QList<FieldDef> &fields, std::vector<QByteArray> &rows)
{
    // A table without field definitions cannot load and reports a failure instead.
    if (m_defs.isEmpty())
        return Result::failure(QStringLiteral("Tabela em memória sem campos."));
    fields = m_defs;
    rows = this->rows(); // a refresh keeps what was appended
    return {};
}

} // namespace store
