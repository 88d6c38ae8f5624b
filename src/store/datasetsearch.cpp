/*
 * Finds rows by field values and by the current index, and keeps the rows sorted by that index.
 * locate turns each searched value into a prepared needle, then either scans a cached compact copy
 * of one text column, using binary search when that column is in byte order and case counts, or
 * walks every row reading its cells in column order. setIndexFields sorts the rows by the index
 * columns, which findKey and findNearest then binary-search through keyLowerBound. The setKey,
 * assign key fields, gotoKey or gotoNearest sequence feeds them through m_keyBuffer, and the
 * column cache lives only as long as m_rowsVersion stays the same.
 */
#include "store/dataset.h"
#include "store/textfold.h"

#include <algorithm>
#include <cstring>

namespace store {

// ----- search -----

namespace {

// One searched value, prepared once for a scan over many rows.
struct Needle
{
    // Null matches only null cells; Impossible marks a value that does not convert to the field's
    // type and matches no row; Packed compares a whole encoded cell; Bytes and Folded compare text
    // by bytes or by fold.
    enum Kind { Null, Bytes, Folded, Packed, Calculated, Impossible };
    int column = 0;
    Kind kind = Bytes;
    bool prefix = false;
    QByteArray bytes;      // UTF-8 text, or a packed cell
    std::u32string folded; // a search that ignores case ignores accents too
    QString text;          // for calculated fields
};

} // namespace

bool Dataset::locate(const QString &fieldList, const QVariantList &values, LocateOptions options)
{
    if (!isOpen()) {
        failed(QStringLiteral("%1: o conjunto de dados está fechado.").arg(displayName()));
        return false;
    }
    const QStringList names = splitFieldList(fieldList);
    // Fields and values must pair up one to one: "name;city" with a single value fails before any
    // row is read.
    if (names.isEmpty() || names.size() != values.size()) {
        failed(QStringLiteral("Pesquisa com campos e valores em número diferente."));
        return false;
    }
    QList<int> columns;
    for (const QString &name : names) {
        const int column = fieldIndex(name);
        if (column < 0) {
            failed(checkField(name).message());
            return false;
        }
        columns.append(column);
    }
    QList<Needle> needles;
    for (int i = 0; i < columns.size(); ++i) {
        Needle n;
        n.column = columns[i];
        const FieldDef &def = m_fields[n.column];
        const QVariant &wanted = values[i];
        // Only the last listed field may be a prefix: with "name;city" and partialKey, the name
        // must be equal and the city may merely begin with the value.
        n.prefix = options.partialKey && i == columns.size() - 1;
        // Calculated columns come after m_storedCount and are absent from the packed rows, so they
        // are compared as text later through valueAt.
        if (n.column >= m_storedCount) {
            n.kind = Needle::Calculated;
            n.text = wanted.toString();
        } else if (wanted.isNull() || (isTextType(def.type) && wanted.toString().isEmpty())) {
            n.kind = Needle::Null;
        } else if (isTextType(def.type)) {
            n.bytes = wanted.toString().toUtf8();
            n.folded = foldedCodePoints(wanted.toString());
            n.kind = options.caseInsensitive ? Needle::Folded : Needle::Bytes;
        } else {
            QVariant canonical;
            // A value that fails to convert gives no error; the needle simply matches nothing.
            if (!toCanonical(wanted, def.type, canonical)) {
                n.kind = Needle::Impossible;
            } else {
                // The value is packed the way rows store it, so compareCells can compare it with a
                // row's cell directly.
                RowWriter writer;
                writeValue(writer, canonical, def.type);
                n.bytes = writer.take();
                n.kind = Needle::Packed;
            }
        }
        needles.append(n);
    }
    // Cells are read in column order in one pass over each row.
    std::sort(needles.begin(), needles.end(),
              [](const Needle &a, const Needle &b) { return a.column < b.column; });
    auto cellMatches = [](const Needle &n, const Cell &cell) {
        switch (n.kind) {
        case Needle::Null:
            return cell.kind == Cell::Null;
        case Needle::Impossible:
            return false;
        case Needle::Packed:
            return compareCells(cell, RowReader(n.bytes).next()) == 0;
        case Needle::Bytes:
            if (cell.kind != Cell::Text || cell.size < n.bytes.size() ||
                (!n.prefix && cell.size != n.bytes.size()))
                return false;
            return std::memcmp(cell.data, n.bytes.constData(), size_t(n.bytes.size())) == 0;
        case Needle::Folded:
            return foldedCellMatches(cell, n.folded, n.prefix);
        // Calculated needles never reach here: the row loop compares them by text before calling
        // cellMatches.
        case Needle::Calculated:
            return false;
        }
        return false;
    };
    // The fast path takes only a single stored text needle; Null, Packed, Impossible and
    // calculated needles, and any multi-field search, use the row loop below.
    if (needles.size() == 1 &&
        (needles[0].kind == Needle::Bytes || needles[0].kind == Needle::Folded)) {
        // One text field, as the search fields do on every keystroke: scan a compact copy of
        // the column instead of every row.
        const Needle &n = needles[0];
        // The cached column is reused while the column and m_rowsVersion are unchanged, so
        // repeated searches on one field do not rebuild it.
        const ColumnText &text = columnText(n.column);
        auto cellAt = [&text](int row) {
            Cell cell;
            cell.kind = Cell::Text;
            cell.data = text.bytes.constData() + text.offsets[size_t(row)];
            cell.size = int(text.offsets[size_t(row) + 1] - text.offsets[size_t(row)]);
            return cell;
        };
        // Only a case-sensitive search may use the binary search, since byte order is not the
        // order of folded text.
        if (n.kind == Needle::Bytes && text.sorted) {
            // A list in the searched field's order: the first row not below the typed text is
            // the only candidate, as every row beginning with it follows.
            Cell wanted;
            wanted.kind = Cell::Text;
            wanted.data = n.bytes.constData();
            wanted.size = int(n.bytes.size());
            // Leading null rows are skipped, so every row probed holds text.
            int low = text.firstText;
            int high = recordCount();
            // Lower bound: with rows "aa", "ab", "abc", "b" and wanted "ab", low ends at 1, which
            // matches both exactly and as a prefix; for "abd" it ends at "b", which does not
            // match.
            while (low < high) {
                const int middle = low + (high - low) / 2;
                if (compareCells(cellAt(middle), wanted) < 0)
                    low = middle + 1;
                else
                    high = middle;
            }
            // checkBrowseMode runs only once a match is found, and its failure makes the search
            // answer false without moving.
            if (low >= recordCount() || !cellMatches(n, cellAt(low)) || !checkBrowseMode())
                return false;
            setCurrent(low);
            m_bof = m_eof = false;
            return true;
        }
        // Linear scan for folded searches or unsorted columns; the lowest matching row wins.
        for (int row = 0; row < recordCount(); ++row) {
            if (!text.isText[size_t(row)])
                continue;
            const quint32 from = text.offsets[size_t(row)];
            Cell cell;
            cell.kind = Cell::Text;
            cell.data = text.bytes.constData() + from;
            cell.size = int(text.offsets[size_t(row) + 1] - from);
            if (cellMatches(n, cell)) {
                if (!checkBrowseMode())
                    return false;
                setCurrent(row);
                m_bof = m_eof = false;
                return true;
            }
        }
        return false;
    }
    // The general path answers the first row on which every needle matches.
    for (int row = 0; row < recordCount(); ++row) {
        RowReader reader(m_rows[size_t(row)]);
        int at = 0;
        bool ok = true;
        for (const Needle &n : std::as_const(needles)) {
            if (n.kind == Needle::Calculated) {
                ok = valueAt(row, n.column).toString() == n.text;
            } else {
                // at is the reader's column; the cells between two needles' columns are skipped.
                for (; at < n.column; ++at)
                    reader.skip();
                ok = cellMatches(n, reader.next());
                ++at;
            }
            if (!ok)
                break;
        }
        if (ok) {
            if (!checkBrowseMode())
                return false;
            setCurrent(row);
            m_bof = m_eof = false;
            return true;
        }
    }
    return false;
}

// Builds a packed copy of one column and checks whether it is all leading nulls followed by texts
// in byte order, e.g. null, null, "a", "c" gives sorted with firstText 2, while null, "b", "a" is
// unsorted.
const Dataset::ColumnText &Dataset::columnText(int column) const
{
    if (m_columnText.column == column && m_columnText.version == m_rowsVersion)
        return m_columnText;
    ColumnText text;
    text.column = column;
    text.version = m_rowsVersion;
    text.offsets.reserve(m_rows.size() + 1);
    text.isText.reserve(m_rows.size());
    text.offsets.push_back(0);
    Cell previous;
    for (const QByteArray &row : m_rows) {
        const Cell cell = RowReader::cell(row, column);
        const bool isText = cell.kind == Cell::Text;
        if (isText)
            text.bytes.append(cell.data, cell.size);
        else if (cell.kind != Cell::Null || previous.kind != Cell::Null)
            text.sorted = false; // a null after a text, or a cell that is no text
        if (isText && previous.kind == Cell::Text && compareCells(previous, cell) > 0)
            text.sorted = false;
        // firstText counts leading nulls only while the column is still sorted; once unsorted it
        // is not used.
        if (!isText && text.sorted)
            ++text.firstText;
        if (isText)
            previous = cell;
        text.isText.push_back(isText);
        // offsets holds one more entry than there are rows; a null row gets a zero-length span.
        text.offsets.push_back(quint32(text.bytes.size()));
    }
    // Only one column is cached, so a search on another column rebuilds it.
    m_columnText = std::move(text);
    return m_columnText;
}

// ----- keys -----

void Dataset::setIndexFields(const QStringList &fields, bool caseInsensitive)
{
    m_indexFields = fields;
    m_indexFolded = caseInsensitive;
    m_indexColumns.clear();
    for (const QString &name : fields) {
        const int column = fieldIndex(name);
        // Unknown names and calculated columns are dropped without notice; the index then uses the
        // remaining columns.
        if (column >= 0 && column < m_storedCount)
            m_indexColumns.append(column);
    }
    if (!isOpen() || m_indexColumns.isEmpty())
        return;
    // The current row's identity is taken before sorting so the same row can be found again
    // afterwards.
    const QByteArray identity = m_current >= 0 ? rowIdentity(m_current) : QByteArray();
    beginResetModel();
    // The stable sort keeps the earlier relative order of rows whose index fields are equal.
    std::stable_sort(
        m_rows.begin(), m_rows.end(),
        [this](const QByteArray &a, const QByteArray &b) { return lessByIndex(a, b); });
    // The bump discards the cached column text, whose row order is now stale.
    ++m_rowsVersion;
    endResetModel();
    // When no row has the identity, m_current keeps its old number.
    for (int i = 0; i < recordCount(); ++i) {
        if (rowIdentity(i) == identity) {
            m_current = i;
            break;
        }
    }
    Q_EMIT afterScroll();
}

bool Dataset::lessByIndex(const QByteArray &a, const QByteArray &b) const
{
    for (int column : m_indexColumns) {
        const Cell x = RowReader::cell(a, column);
        const Cell y = RowReader::cell(b, column);
        const int c = m_indexFolded ? compareFoldedCells(x, y) : compareCells(x, y);
        if (c != 0)
            return c < 0;
    }
    // Rows equal on every index column are not less, keeping the ordering strict.
    return false;
}

int Dataset::compareIndexCells(const Cell &row, const Cell &key) const
{
    return m_indexFolded ? compareFoldedText(row, key) : compareCells(row, key);
}

int Dataset::insertPosition(const QByteArray &row) const
{
    // Without an index, a new row goes at the end.
    if (m_indexColumns.isEmpty())
        return recordCount();
    // upper_bound places a new row after the existing rows with an equal key.
    const auto it = std::upper_bound(
        m_rows.begin(), m_rows.end(), row,
        [this](const QByteArray &a, const QByteArray &b) { return lessByIndex(a, b); });
    return int(it - m_rows.begin());
}

QByteArray Dataset::packKey(const QVariantList &key) const
{
    RowWriter writer;
    // Values beyond the index columns are ignored.
    for (int i = 0; i < key.size() && i < m_indexColumns.size(); ++i) {
        const FieldType type = m_fields[m_indexColumns[i]].type;
        QVariant canonical;
        // A value that fails to convert is written as given.
        if (!toCanonical(key[i], type, canonical))
            canonical = key[i];
        writeValue(writer, canonical, type);
    }
    return writer.take();
}

int Dataset::compareWithKey(const QByteArray &row, const QVariantList &key) const
{
    const QByteArray packed = packKey(key);
    RowReader keyReader(packed);
    for (int i = 0; i < key.size() && i < m_indexColumns.size(); ++i) {
        const int c = compareIndexCells(RowReader::cell(row, m_indexColumns[i]), keyReader.next());
        if (c != 0)
            return c;
    }
    return 0;
}

Result Dataset::setKey()
{
    if (!isOpen())
        return fail(QStringLiteral("%1: o conjunto de dados está fechado.").arg(displayName()));
    if (!checkBrowseMode())
        return fail(m_lastError);
    // Every field starts unassigned, an invalid QVariant, until the caller sets it.
    m_keyBuffer = QVariantList(m_fields.size());
    setState(DatasetState::SetKey);
    return {};
}

int Dataset::keyLowerBound(const QVariantList &values) const
{
    const QByteArray packed = packKey(values);
    // A partial key compares only the given values: with index (name, city) and one value, the
    // first row with that name is found.
    const int count = int(qMin(values.size(), m_indexColumns.size()));
    auto keyLess = [&](const QByteArray &row, const QByteArray &key) {
        RowReader keyReader(key);
        for (int i = 0; i < count; ++i) {
            const int c =
                compareIndexCells(RowReader::cell(row, m_indexColumns[i]), keyReader.next());
            if (c != 0)
                return c < 0;
        }
        return false;
    };
    // lower_bound relies on m_rows being sorted by the index columns, as setIndexFields and
    // insertPosition keep them.
    return int(std::lower_bound(m_rows.begin(), m_rows.end(), packed, keyLess) - m_rows.begin());
}

bool Dataset::findKey(const QVariantList &values)
{
    if (!isOpen() || m_indexColumns.isEmpty()) {
        failed(QStringLiteral("%1: sem índice para pesquisar pela chave.").arg(displayName()));
        return false;
    }
    if (!checkBrowseMode())
        return false;
    const int count = int(qMin(values.size(), m_indexColumns.size()));
    const int at = keyLowerBound(values);
    // Only the leading count fields must match.
    if (at >= recordCount() || compareWithKey(m_rows[size_t(at)], values.mid(0, count)) != 0)
        return false;
    setCurrent(at);
    m_bof = m_eof = false;
    return true;
}

void Dataset::findNearest(const QVariantList &values)
{
    if (!isOpen() || m_indexColumns.isEmpty() || m_rows.empty() || !checkBrowseMode())
        return;
    const int at = keyLowerBound(values);
    // A key above every row settles on the last row.
    setCurrent(at >= recordCount() ? recordCount() - 1 : at);
    m_bof = m_eof = false;
}

namespace {
// The leading key fields the user assigned after setKey.
QVariantList assignedKey(const QVariantList &buffer, const QList<int> &columns)
{
    QVariantList key;
    for (int column : columns) {
        // Assignment stops at the first unassigned index field, so a key with only the second
        // field set becomes empty; an empty key compares equal to every row and gotoKey lands on
        // the first row.
        if (!buffer.value(column).isValid())
            break;
        key.append(buffer.value(column));
    }
    return key;
}
} // namespace

bool Dataset::gotoKey()
{
    const QVariantList key = assignedKey(m_keyBuffer, m_indexColumns);
    // The state returns to Browse before the search, so a failed lookup also leaves SetKey.
    setState(DatasetState::Browse);
    return findKey(key);
}

void Dataset::gotoNearest()
{
    const QVariantList key = assignedKey(m_keyBuffer, m_indexColumns);
    setState(DatasetState::Browse);
    findNearest(key);
}

} // namespace store
