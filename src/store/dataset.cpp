/*
 * Holds a loaded result as packed rows (m_rows) with its field definitions, calculated fields
 * appended after the stored ones, and serves them as a Qt table model. Navigation moves m_current
 * and the bof/eof flags, always through checkBrowseMode, which first settles a pending edit here
 * and in every detail. Edits go through m_buffer: edit, insert and append fill it, setCurrentValue
 * converts values to canonical form, post packs them through write and places the row, cancel
 * drops them. A detail registers with its master, reloads on the master's afterScroll or
 * afterClose, and takes its link fields from the master's current row.
 */
#include "store/dataset.h"
#include "store/displayformat.h"

#include <algorithm>
#include <cstring>

namespace store {

namespace {

// Shared by post and setCurrentValue when no edit or insert is under way.
QString notEditingMessage()
{
    return QStringLiteral("O registro não está em edição nem em inclusão.");
}

} // namespace

// ----- Dataset: life -----

Dataset::Dataset(QObject *parent) : QAbstractTableModel(parent) {}

// Only Edit holds a lock: startRow never calls lockRow, so an unfinished insert has nothing to
// give back.
Dataset::~Dataset()
{
    // Give back a record lock held by an unfinished edit.
    if (m_state == DatasetState::Edit)
        unlockRow();
}

// Keeps the message in m_lastError, which checkBrowseMode's callers relay when a post refuses.
Result Dataset::fail(const QString &message)
{
    m_lastError = message;
    return Result::failure(message);
}

// Signals only a real change, so repeated Browse settings stay quiet.
void Dataset::setState(DatasetState state)
{
    if (m_state == state)
        return;
    m_state = state;
    Q_EMIT stateChanged(state);
}

// A load failure returns before finishLoad, so the dataset stays closed with its earlier state.
Result Dataset::open()
{
    if (isOpen())
        return {};
    QList<FieldDef> fields;
    std::vector<QByteArray> rows;
    if (const Result r = load(fields, rows); !r)
        return fail(r.message());
    return finishLoad(std::move(fields), std::move(rows), false);
}

// Stored fields come first and calculated ones are appended, so any column at or above
// m_storedCount is calculated.
Result Dataset::finishLoad(QList<FieldDef> fields, std::vector<QByteArray> rows, bool keepPosition)
{
    m_loadFailed = false;
    // The identity must be taken before m_rows is replaced by the new rows.
    const QByteArray identity =
        keepPosition && m_current >= 0 ? rowIdentity(m_current) : QByteArray();
    const int oldRow = m_current;
    beginResetModel();
    m_storedCount = int(fields.size());
    for (const auto &calculated : std::as_const(m_calculatedDefs))
        fields.append(calculated.first);
    m_fields = std::move(fields);
    m_fieldIndex.clear();
    m_spellings.clear();
    // Caller spellings cached in m_spellings may point at old columns, so they are dropped with
    // the index.
    for (int i = 0; i < m_fields.size(); ++i)
        m_fieldIndex.insert(m_fields[i].name.toLower(), i);
    updateColumnFormats();
    m_rows = std::move(rows);
    ++m_rowsVersion;
    m_indexColumns.clear();
    // An index field that names a calculated or unknown field adds no column, so ordering only
    // ever compares stored cells.
    for (const QString &name : std::as_const(m_indexFields)) {
        const int column = fieldIndex(name);
        if (column >= 0 && column < m_storedCount)
            m_indexColumns.append(column);
    }
    m_current = m_rows.empty() ? -1 : 0;
    endResetModel();
    // Read before the state becomes Browse, so afterOpen fires only when the dataset was not open
    // yet.
    const bool wasOpen = isOpen();
    setState(DatasetState::Browse);
    m_bof = true;
    m_eof = m_rows.empty();
    // The row with the same packed bytes is found again; if it is gone, the old row number is
    // clamped: old row 7 with 5 rows now lands on row 4.
    if (keepPosition && !identity.isEmpty()) {
        int found = -1;
        for (int i = 0; i < recordCount() && found < 0; ++i) {
            if (rowIdentity(i) == identity)
                found = i;
        }
        if (found < 0 && !m_rows.empty())
            found = qBound(0, oldRow, recordCount() - 1);
        if (found >= 0) {
            m_current = found;
            m_bof = found == 0;
            m_eof = false;
        }
    }
    if (!wasOpen)
        Q_EMIT afterOpen();
    Q_EMIT afterScroll();
    return {};
}

// A pending edit is cancelled, not posted; the field definitions stay, so fieldIndex still answers
// while closed.
void Dataset::close()
{
    if (!isOpen())
        return;
    if (isEditing())
        cancel();
    beginResetModel();
    m_rows.clear();
    ++m_rowsVersion;
    m_current = -1;
    endResetModel();
    m_bof = m_eof = true;
    setState(DatasetState::Inactive);
    Q_EMIT afterClose();
}

// A modified edit is posted before reloading, and the current row is looked up again afterwards.
Result Dataset::refresh()
{
    if (!isOpen())
        return fail(QStringLiteral("%1: o conjunto de dados está fechado.").arg(displayName()));
    if (!checkBrowseMode())
        return fail(m_lastError);
    QList<FieldDef> fields;
    std::vector<QByteArray> rows;
    if (const Result r = load(fields, rows); !r)
        return fail(r.message());
    return finishLoad(std::move(fields), std::move(rows), true);
}

void Dataset::reloadKeepingPosition()
{
    (void)refresh();
}

// ----- navigation -----

bool Dataset::checkBrowseMode()
{
    // Details are settled first; an unmodified edit is cancelled (releasing its lock) and a
    // modified one posted, whose refusal returns false with m_lastError set.
    if (!checkDetailsBrowseMode())
        return false;
    if (m_state == DatasetState::SetKey) {
        setState(DatasetState::Browse);
        return true;
    }
    if (!isEditing())
        return true;
    if (!m_modified) {
        cancel();
        return true;
    }
    return post().ok();
}

// Before this row is left, a detail row being typed is posted, as leaving it within the
// detail would; a refused post keeps both where they are.
bool Dataset::checkDetailsBrowseMode()
{
    // The loop walks a copy so that a handler changing the list while a detail posts does not
    // disturb it.
    m_details.removeAll(nullptr);
    const QList<QPointer<Dataset>> details = m_details;
    for (const QPointer<Dataset> &detail : details) {
        if (detail && detail->isEditing() && !detail->checkBrowseMode()) {
            m_lastError = detail->lastError();
            return false;
        }
    }
    return true;
}

void Dataset::setCurrent(int row)
{
    // afterScroll is what makes every detail reload for the new row.
    const bool changed = row != m_current;
    m_current = row;
    // A detail that could not be read tries again even when the row stays: a report that
    // starts on the current row must not print its lookups blank.
    const bool retry = std::any_of(m_details.begin(), m_details.end(),
                                   [](const QPointer<Dataset> &d) { return d && d->m_loadFailed; });
    if (changed || retry)
        Q_EMIT afterScroll();
}

void Dataset::first()
{
    if (!isOpen() || !checkBrowseMode())
        return;
    // On an empty dataset both bof and eof end up true with no current row.
    setCurrent(m_rows.empty() ? -1 : 0);
    m_bof = true;
    m_eof = m_rows.empty();
}

void Dataset::last()
{
    if (!isOpen() || !checkBrowseMode())
        return;
    setCurrent(m_rows.empty() ? -1 : recordCount() - 1);
    m_eof = true;
    m_bof = m_rows.empty();
}

void Dataset::next()
{
    if (!isOpen() || !checkBrowseMode())
        return;
    // On the last row the position stays and only eof is set.
    if (m_current + 1 < recordCount()) {
        setCurrent(m_current + 1);
        m_bof = false;
        m_eof = false;
    } else {
        m_eof = true;
    }
}

void Dataset::prior()
{
    if (!isOpen() || !checkBrowseMode())
        return;
    if (m_current > 0) {
        setCurrent(m_current - 1);
        m_eof = false;
        m_bof = false;
    } else {
        m_bof = true;
    }
}

bool Dataset::moveTo(int row)
{
    // An out-of-range row is refused before checkBrowseMode, so nothing is posted for it.
    if (!isOpen() || row < 0 || row >= recordCount() || !checkBrowseMode())
        return false;
    setCurrent(row);
    m_bof = m_eof = false;
    return true;
}

Bookmark Dataset::bookmark() const
{
    if (m_current < 0)
        return {};
    return {m_current, rowIdentity(m_current)};
}

bool Dataset::gotoBookmark(const Bookmark &bookmark)
{
    if (!bookmark.isValid() || !isOpen())
        return false;
    // The hint is tried first; otherwise the first row with equal bytes wins.
    if (bookmark.rowHint < recordCount() && rowIdentity(bookmark.rowHint) == bookmark.identity)
        return moveTo(bookmark.rowHint);
    for (int i = 0; i < recordCount(); ++i) {
        if (rowIdentity(i) == bookmark.identity)
            return moveTo(i);
    }
    failed(QStringLiteral("Registro não encontrado."));
    return false;
}

// The identity is the whole packed row, so identical rows cannot be told apart and any change to a
// row changes its identity.
QByteArray Dataset::rowIdentity(int row) const
{
    return m_rows[size_t(row)];
}

// ----- links -----

void Dataset::setMasterSource(Dataset *master, const QString &masterFields,
                              const QString &detailFields)
{
    // Old connections go first, so a former master stops reloading this dataset.
    for (const QMetaObject::Connection &connection : std::as_const(m_masterConnections))
        disconnect(connection);
    m_masterConnections.clear();
    if (m_master)
        m_master->m_details.removeAll(this);
    m_master = master;
    m_masterFields = splitFieldList(masterFields);
    // Without detail fields, the detail's link fields carry the master's names.
    m_detailFields = detailFields.isEmpty() ? m_masterFields : splitFieldList(detailFields);
    if (master) {
        master->m_details.append(this);
        // Both links go when the master changes, so a former master no longer reloads us.
        m_masterConnections = {
            connect(master, &Dataset::afterScroll, this, [this] { onMasterScrolled(); }),
            connect(master, &Dataset::afterClose, this, [this] { onMasterScrolled(); })};
    }
}

void Dataset::onMasterScrolled()
{
    if (!isOpen())
        return;
    // The master moved without asking first (its own post or refresh): the typing is saved
    // where it can be, and given up only when the store refuses it.
    if (isEditing() && (!m_modified || !post()))
        cancel();
    QList<FieldDef> fields;
    std::vector<QByteArray> rows;
    const Result loaded = load(fields, rows);
    if (!loaded) {
        // The detail shows nothing rather than another master's rows.
        failed(loaded.message());
        // The stored definitions are kept; finishLoad appends the calculated ones again.
        fields = m_fields.mid(0, m_storedCount);
        rows.clear();
    }
    (void)finishLoad(std::move(fields), std::move(rows), false);
    // Set after finishLoad, which clears it, so the master's next setCurrent retries the load even
    // on the same row.
    m_loadFailed = !loaded;
}

QVariantList Dataset::masterValues() const
{
    QVariantList values;
    if (!m_master)
        return values;
    // A null stands in for each unreadable value, so positions stay aligned with m_detailFields.
    for (const QString &name : m_masterFields) {
        const int column = m_master->fieldIndex(name);
        if (!m_master->isOpen() || m_master->currentRow() < 0 || column < 0)
            values.append(QVariant());
        else
            values.append(m_master->currentValue(column));
    }
    return values;
}

void Dataset::fillLinkFields()
{
    const QVariantList values = masterValues();
    // Fields are paired by position; extra names on either side are ignored.
    for (int i = 0; i < m_detailFields.size() && i < values.size(); ++i) {
        const int column = fieldIndex(m_detailFields[i]);
        if (column >= 0)
            m_buffer[column] = values[i];
    }
}

// ----- editing -----

Result Dataset::startRow(int insertAt)
{
    if (!isOpen())
        return fail(QStringLiteral("%1: o conjunto de dados está fechado.").arg(displayName()));
    if (isReadOnly())
        return fail(QStringLiteral("%1: somente leitura.").arg(displayName()));
    if (!checkBrowseMode())
        return fail(m_lastError);
    // The buffer covers calculated columns too, all null, with the link fields filled from the
    // master.
    m_buffer = QVariantList(m_fields.size());
    fillLinkFields();
    m_insertAt = insertAt;
    // Left false so that an insert nobody typed into is cancelled, not posted, when the dataset is
    // left.
    m_modified = false;
    setState(DatasetState::Insert);
    return {};
}

Result Dataset::append()
{
    return startRow(recordCount());
}

Result Dataset::insert()
{
    // With no current row the new row goes first.
    return startRow(m_current < 0 ? 0 : m_current);
}

Result Dataset::edit()
{
    if (isEditing())
        return {};
    if (!isOpen())
        return fail(QStringLiteral("%1: o conjunto de dados está fechado.").arg(displayName()));
    if (isReadOnly())
        return fail(QStringLiteral("%1: somente leitura.").arg(displayName()));
    if (!checkBrowseMode())
        return fail(m_lastError);
    if (m_current < 0)
        return fail(QStringLiteral("Não há registro para alterar."));
    // The lock is taken before the row is read again, so the buffer starts from the row as it
    // stands under the lock.
    if (const Result r = lockRow(m_current); !r)
        return fail(r.message());
    QByteArray fresh;
    if (const Result r = reloadRow(m_current, fresh); !r) {
        unlockRow();
        return fail(r.message());
    }
    // A changed stored row is shown at once, before the buffer copies it.
    if (fresh != m_rows[size_t(m_current)]) {
        m_rows[size_t(m_current)] = fresh;
        ++m_rowsVersion;
        Q_EMIT dataChanged(index(m_current, 0), index(m_current, columnCount() - 1));
    }
    m_buffer.clear();
    for (int column = 0; column < m_fields.size(); ++column)
        m_buffer.append(column < m_storedCount ? valueAt(m_current, column) : QVariant());
    m_modified = false;
    setState(DatasetState::Edit);
    return {};
}

Result Dataset::post()
{
    if (!isEditing())
        return fail(notEditingMessage());
    // The beforePost hook can refuse before any field is checked.
    if (m_beforePost) {
        if (const Result r = m_beforePost(*this); !r)
            return fail(r.message());
    }
    // Only stored fields are checked for required values; calculated ones are never written.
    for (int column = 0; column < m_storedCount; ++column) {
        const FieldDef &def = m_fields[column];
        if (def.required && m_buffer[column].isNull())
            return fail(QStringLiteral("O campo %1 deve ser preenchido.").arg(def.name));
    }
    const bool inserting = m_state == DatasetState::Insert;
    QVariantList values = m_buffer.mid(0, m_storedCount);
    QByteArray stored;
    if (const Result r = write(inserting, values, inserting ? -1 : m_current, stored); !r)
        return fail(r.message());
    if (inserting) {
        // Without index columns the row goes where insert or append asked, clamped: m_insertAt 9
        // with 5 rows becomes 5, the end.
        const int at = m_indexColumns.isEmpty() ? qBound(0, m_insertAt, recordCount())
                                                : insertPosition(stored);
        beginInsertRows({}, at, at);
        m_rows.insert(m_rows.begin() + at, stored);
        ++m_rowsVersion;
        endInsertRows();
        m_current = at;
    } else {
        const int from = m_current;
        m_rows[size_t(from)] = stored;
        ++m_rowsVersion;
        Q_EMIT dataChanged(index(from, 0), index(from, columnCount() - 1));
        // The row is taken out and put back at insertPosition, so a changed key field moves it
        // into index order.
        if (!m_indexColumns.isEmpty()) {
            // Keep the index order when a key field changed.
            QByteArray row = m_rows[size_t(from)];
            beginRemoveRows({}, from, from);
            m_rows.erase(m_rows.begin() + from);
            endRemoveRows();
            const int at = insertPosition(row);
            beginInsertRows({}, at, at);
            m_rows.insert(m_rows.begin() + at, row);
            ++m_rowsVersion;
            endInsertRows();
            m_current = at;
        }
        // Only an edit holds a lock; an insert leaves nothing to release.
        unlockRow();
    }
    m_buffer.clear();
    m_modified = false;
    m_bof = m_eof = false;
    setState(DatasetState::Browse);
    Q_EMIT afterPost();
    Q_EMIT afterScroll();
    return {};
}

void Dataset::cancel()
{
    // Cancelling SetKey only leaves it; the key buffer is untouched.
    if (m_state == DatasetState::SetKey) {
        setState(DatasetState::Browse);
        return;
    }
    if (!isEditing())
        return;
    if (m_state == DatasetState::Edit)
        unlockRow();
    m_buffer.clear();
    m_modified = false;
    setState(DatasetState::Browse);
    // Repaints the row so the view drops the buffer's values.
    if (m_current >= 0)
        Q_EMIT dataChanged(index(m_current, 0), index(m_current, columnCount() - 1));
    Q_EMIT afterCancel();
}

Result Dataset::deleteRecord()
{
    // A row being inserted is not stored yet, so deleting it just cancels it.
    if (m_state == DatasetState::Insert) {
        cancel();
        return {};
    }
    if (!isOpen())
        return fail(QStringLiteral("%1: o conjunto de dados está fechado.").arg(displayName()));
    if (isReadOnly())
        return fail(QStringLiteral("%1: somente leitura.").arg(displayName()));
    if (m_current < 0)
        return fail(QStringLiteral("Não há registro para excluir."));
    // In Edit the edit's own lock serves the delete; otherwise one is taken and released if remove
    // fails.
    const bool locked = m_state == DatasetState::Edit;
    if (!locked) {
        if (m_state == DatasetState::SetKey)
            setState(DatasetState::Browse);
        if (const Result r = lockRow(m_current); !r)
            return fail(r.message());
    }
    if (const Result r = remove(m_current); !r) {
        if (!locked)
            unlockRow();
        return fail(r.message());
    }
    unlockRow();
    const int row = m_current;
    beginRemoveRows({}, row, row);
    m_rows.erase(m_rows.begin() + row);
    ++m_rowsVersion;
    endRemoveRows();
    m_buffer.clear();
    m_modified = false;
    // The next row moves into place: deleting index 4 of 5 rows leaves 4 rows and current row 3.
    m_current = m_rows.empty() ? -1 : qMin(row, recordCount() - 1);
    m_eof = m_rows.empty();
    setState(DatasetState::Browse);
    Q_EMIT afterDelete();
    Q_EMIT afterScroll();
    return {};
}

Result Dataset::write(bool inserting, const QVariantList &values, int row, QByteArray &stored)
{
    // Each value is packed by its field's type; the packed bytes are what post places into m_rows.
    RowWriter writer;
    for (int column = 0; column < values.size(); ++column)
        writeValue(writer, values[column], m_fields[column].type);
    stored = writer.take();
    return {};
}

Result Dataset::remove(int row)
{
    return {};
}

Result Dataset::lockRow(int row)
{
    return {};
}

void Dataset::unlockRow() {}

Result Dataset::reloadRow(int row, QByteArray &fresh)
{
    fresh = m_rows[size_t(row)];
    return {};
}

// ----- fields -----

int Dataset::fieldIndex(const QString &name) const
{
    if (const auto known = m_spellings.constFind(name); known != m_spellings.constEnd())
        return *known;
    const int column = m_fieldIndex.value(name.trimmed().toLower(), -1);
    m_spellings.insert(name, column);
    return column;
}

Result Dataset::checkField(const QString &name) const
{
    if (fieldIndex(name) >= 0)
        return {};
    return Result::failure(
        QStringLiteral("%1: campo '%2' não encontrado.").arg(displayName(), name));
}

Field Dataset::field(const QString &name)
{
    const int column = fieldIndex(name);
    // An unknown name is reported yet still yields a Field, on column -1.
    if (column < 0)
        failed(checkField(name).message());
    return Field(this, column);
}

void Dataset::setDisplayFormat(const QString &fieldName, const QString &format)
{
    m_formats.insert(fieldName.toLower(), format);
    updateColumnFormats();
}

void Dataset::updateColumnFormats()
{
    m_columnFormats.clear();
    // A format set by setDisplayFormat under the field's lower-case name wins over the
    // declaration's.
    for (const FieldDef &def : std::as_const(m_fields))
        m_columnFormats.append(m_formats.value(def.name.toLower(), def.displayFormat));
}

void Dataset::setDisplayLabel(const QString &fieldName, const QString &label)
{
    m_labels.insert(fieldName.toLower(), label);
}

void Dataset::addCalculatedField(const FieldDef &def,
                                 std::function<QVariant(const Dataset &, int row)> compute)
{
    m_calculatedDefs.append({def, std::move(compute)});
    // While closed, finishLoad appends the definition at the next load instead.
    if (isOpen()) {
        beginResetModel();
        m_fields.append(def);
        m_fieldIndex.insert(def.name.toLower(), int(m_fields.size()) - 1);
        m_spellings.clear();
        updateColumnFormats();
        endResetModel();
    }
}

QVariant Dataset::valueAt(int row, int column) const
{
    if (row < 0 || row >= recordCount() || column < 0 || column >= m_fields.size())
        return {};
    // Calculated columns map in order of addition: column m_storedCount is the first one added.
    if (column >= m_storedCount)
        return m_calculatedDefs.value(column - m_storedCount).second(*this, row);
    return cellToValue(RowReader::cell(m_rows[size_t(row)], column), m_fields[column].type);
}

QString Dataset::textAt(int row, int column) const
{
    if (column < 0 || column >= m_fields.size())
        return {};
    const FieldDef &def = m_fields[column];
    // Only Edit shows the buffer; an inserted row is not in m_rows yet, so its row shows stored
    // data.
    const QVariant value = (isEditing() && row == m_current && m_state == DatasetState::Edit)
                               ? m_buffer.value(column)
                               : valueAt(row, column);
    return valueToText(value, def.type, m_columnFormats.value(column));
}

QVariant Dataset::currentValue(int column) const
{
    switch (m_state) {
    case DatasetState::Edit:
    case DatasetState::Insert:
        if (column >= m_storedCount) {
            // Calculated fields of a row being edited see the stored row.
            return m_current >= 0 ? valueAt(m_current, column) : QVariant();
        }
        return m_buffer.value(column);
    case DatasetState::SetKey:
        return m_keyBuffer.value(column);
    default:
        return m_current < 0 ? QVariant() : valueAt(m_current, column);
    }
}

Result Dataset::setCurrentValue(int column, const QVariant &value)
{
    if (column >= m_storedCount)
        return fail(QStringLiteral("O campo %1 é calculado.").arg(m_fields[column].name));
    const FieldDef &def = m_fields[column];
    QVariant canonical;
    if (!toCanonical(value, def.type, canonical))
        return fail(QStringLiteral("Valor inválido para o campo %1 (%2): %3")
                        .arg(def.name, fieldTypeName(def.type), value.toString()));
    // Text longer than the declared width is cut: width 5 turns "ABCDEFG" into "ABCDE".
    if (def.type == FieldType::Text && def.width > 0 && canonical.toString().size() > def.width)
        canonical = canonical.toString().left(def.width);
    if (m_state == DatasetState::SetKey) {
        // A key value does not mark the row modified and emits nothing.
        m_keyBuffer[column] = canonical;
        return {};
    }
    if (!isEditing())
        return fail(notEditingMessage());
    m_buffer[column] = canonical;
    m_modified = true;
    if (m_state == DatasetState::Edit && m_current >= 0)
        Q_EMIT dataChanged(index(m_current, column), index(m_current, column));
    Q_EMIT fieldChanged(column);
    return {};
}

// ----- model -----

int Dataset::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : recordCount();
}

int Dataset::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_fields.size());
}

QVariant Dataset::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    return textAt(index.row(), index.column());
}

QVariant Dataset::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    // Vertical headers number rows from 1.
    if (orientation == Qt::Vertical)
        return section + 1;
    if (section < 0 || section >= m_fields.size())
        return {};
    const QString &name = m_fields[section].name;
    // A label set under the field's lower-case name replaces the name.
    return m_labels.value(name.toLower(), name);
}

} // namespace store
