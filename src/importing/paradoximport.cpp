/*
 * Copies each Paradox table of a folder into the system's table of the same name, one table at a
 * time and each inside one transaction. importParadoxFolder lists the folder's .db files and hands
 * each declared one to a TableImport. Its run opens the target data and the file, reads the table
 * definition, maps file fields to table columns by name, and then copies the rows. For each row,
 * copyRows reads the file's values, convert brings them to the table's types, repeatedKey rejects
 * or skips repeated keys, and a prepared INSERT writes the rest, with all results going to the
 * caller's outcome.
 */
#include "importing/paradoximport.h"

#include "importing/paradoxtable.h"
#include "store/catalog.h"
#include "store/database.h"
#include "store/localsql.h"
#include "store/rowcodec.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <algorithm>

namespace importing {

namespace {

// A file's field that the table has, by position on both sides.
struct ColumnMap
{
    // Index into the file's field list and into the row ParadoxTable::readRow returns; -1 is only
    // the default, since every map mapColumns appends has both indexes set.
    int fileColumn = -1;
    int tableColumn = -1;
};

QString describe(const QVariant &value)
{
    if (value.isNull())
        return QStringLiteral("vazio");
    return QStringLiteral("'%1'").arg(value.toString());
}

// One key of the table as the file gives it, for telling repeats.
struct KeyCheck
{
    // The key's columns in the table, in the key's order and parallel to names, which keyText
    // pairs with the row's values for messages such as Codigo=12, Filial=3.
    QList<int> tableColumns;
    QStringList names;
    // Packed values (see packKey) of every row accepted so far; a row whose packed key is already
    // here repeats that key.
    QSet<QByteArray> seen;
};

QString keyText(const KeyCheck &key, const QVariantList &row)
{
    QStringList parts;
    for (int i = 0; i < key.tableColumns.size(); ++i)
        parts.append(QStringLiteral("%1=%2").arg(key.names[i], row[key.tableColumns[i]].toString()));
    return parts.join(QStringLiteral(", "));
}

// Imports one file into one table. A new instance is built per file, so column maps, key sets and
// skipped-row notes never carry over from another table.
class TableImport
{
public:
    TableImport(const ParadoxImportOptions &options, const ParadoxProgress &progress,
                ParadoxTableOutcome &outcome)
        : m_options(options), m_progress(progress), m_outcome(outcome)
    {}

    void run(const QString &path, const store::TableDef &declared)
    {
        m_outcome.table = declared.name;
        store::Database *database = nullptr;
        // Tables listed by makerTables live in the maker folder's data; every other table goes to
        // the data opened under the alias name.
        const bool makerTable = !store::makerTables().isEmpty() &&
                                std::any_of(store::makerTables().begin(),
                                            store::makerTables().end(),
                                            [&](const store::TableDef &d) {
                                                return d.name == declared.name;
                                            });
        const QString where = makerTable ? store::Databases::makerFolder()
                                         : store::Databases::aliasName();
        if (const store::Result r = store::Databases::open(where, &database); !r)
            return fail(r.message());
        ParadoxTable file;
        if (const store::Result r = file.open(path); !r)
            return fail(r.message());
        // The row count is set before anything else can fail and fail leaves it alone, so a failed
        // table still reports how many rows its file had.
        m_outcome.read = file.rowCount();
        if (const store::Result r = database->tableDefinition(declared.name, m_def); !r)
            return fail(r.message());
        mapColumns(file);
        if (const store::Result r = copyRows(*database, file); !r)
            return fail(r.message());
        // Skipped-row notes reach the outcome only on success; on failure they are dropped with
        // the instance, matching the counts fail resets.
        m_outcome.notes += m_skippedRows;
        m_outcome.done = true;
    }

private:
    void fail(const QString &message)
    {
        // Nothing of the table was kept: neither rows imported nor rows left out.
        m_outcome.imported = 0;
        m_outcome.skipped = 0;
        m_outcome.notes.append(message);
    }

    // Matches the file's fields to the table's columns by name and notes the unmatched ones once.
    // It then builds one KeyCheck for the primary key and one per unique key, skipping empty ones,
    // and records the primary key's columns, which convert and copyRows treat specially.
    void mapColumns(const ParadoxTable &file)
    {
        QStringList ignored;
        for (int i = 0; i < file.fields().size(); ++i) {
            const int column = m_def.fieldIndex(file.fields()[i].name);
            if (column < 0)
                ignored.append(file.fields()[i].name);
            else
                m_columns.append({i, column});
        }
        if (!ignored.isEmpty())
            m_outcome.notes.append(QStringLiteral("Campos que o sistema não tem, ignorados: %1")
                                       .arg(ignored.join(QStringLiteral(", "))));
        for (const QStringList &fields : QList<QStringList>{m_def.primaryKey} + m_def.uniqueKeys) {
            if (fields.isEmpty())
                continue;
            KeyCheck key;
            for (const QString &name : fields) {
                key.tableColumns.append(m_def.fieldIndex(name));
                key.names.append(name);
            }
            m_keys.append(key);
        }
        for (const QString &name : m_def.primaryKey)
            m_keyColumns.insert(m_def.fieldIndex(name));
    }

    // The row's values in the table's columns, converted to the table's types.
    store::Result convert(int rowNumber, const QVariantList &fileRow, QVariantList &row) const
    {
        // The same columns are written on every row: the list is made once.
        if (row.size() != m_def.fields.size())
            row = QVariantList(m_def.fields.size());
        // Only mapped columns are overwritten each row; the others stay null from the first row,
        // or keep the empty key text set below on an earlier row.
        for (const ColumnMap &map : m_columns) {
            const store::FieldDef &field = m_def.fields[map.tableColumn];
            const QVariant &value = fileRow[map.fileColumn];
            QVariant &canonical = row[map.tableColumn];
            // Text, dates and reals come from the file already as the store keeps them.
            const int id = value.typeId();
            // A value already of the store's type is kept as is; anything else goes through
            // toCanonical, and a value it cannot convert fails the whole table, naming the row and
            // the field.
            const bool same = (field.type == store::FieldType::Text && id == QMetaType::QString) ||
                              (field.type == store::FieldType::Date && id == QMetaType::QDate) ||
                              (field.type == store::FieldType::Float && id == QMetaType::Double);
            if (same) {
                canonical = value;
            } else if (!store::toCanonical(value, field.type, canonical)) {
                return store::Result::failure(
                    QStringLiteral("Linha %1, campo %2: o valor %3 não serve para o campo (%4)")
                        .arg(rowNumber)
                        .arg(field.name, describe(value), store::fieldTypeName(field.type)));
            }
            // Width counts UTF-16 code units of the converted text, so a 12-character name in a
            // field of width 10 fails the table.
            if (field.type == store::FieldType::Text && field.width > 0 &&
                canonical.typeId() == QMetaType::QString &&
                static_cast<const QString *>(canonical.constData())->size() > field.width) {
                return store::Result::failure(
                    QStringLiteral("Linha %1, campo %2: o valor %3 passa de %4 caracteres")
                        .arg(rowNumber)
                        .arg(field.name, describe(value))
                        .arg(field.width));
            }
        }
        // A primary-key column still null after mapping, whether blank in the file or absent from
        // it, becomes empty text when it holds text. Any other type fails the row, so a non-text
        // key the file lacks fails on row 1.
        for (int column : m_keyColumns) {
            if (!row[column].isNull())
                continue;
            const store::FieldDef &field = m_def.fields[column];
            if (!store::isTextType(field.type)) {
                return store::Result::failure(
                    QStringLiteral("Linha %1: o campo %2 faz parte da chave e está vazio")
                        .arg(rowNumber)
                        .arg(field.name));
            }
            row[column] = QString(); // a blank key is stored as empty text
        }
        return {};
    }

    // The first key the row repeats, as "Field=value"; empty when none. The row's keys are
    // remembered when it repeats none.
    QString repeatedKey(const QVariantList &row)
    {
        if (m_packed.size() < m_keys.size())
            m_packed.resize(m_keys.size());
        // All keys are tested before any is remembered. A row rejected for repeating one key
        // leaves its other keys unrecorded, so a later row that shares only those is not reported
        // against it.
        for (int i = 0; i < m_keys.size(); ++i) {
            packKey(m_keys[i], row, m_packed[i]);
            if (m_keys[i].seen.contains(m_packed[i]))
                return keyText(m_keys[i], row);
        }
        for (int i = 0; i < m_keys.size(); ++i)
            m_keys[i].seen.insert(m_packed[i]);
        return {};
    }

    // A key's values as bytes, equal exactly when the values are: the number's bytes, or the
    // text's length and characters.
    static void packKey(const KeyCheck &key, const QVariantList &row, QByteArray &out)
    {
        // Each value gets a tag byte: n for null; i and the 8 bytes of a LongLong; or t, the
        // text's 4-byte length and its UTF-16 units, which other types reach through toString. The
        // length keeps (ab, c) apart from (a, bc). Two nulls pack alike.
        out.clear();
        for (int column : key.tableColumns) {
            const QVariant &value = row[column];
            if (value.isNull()) {
                out.append('n');
            } else if (value.typeId() == QMetaType::LongLong) {
                const qint64 number = value.toLongLong();
                out.append('i').append(reinterpret_cast<const char *>(&number), sizeof number);
            } else {
                const QString text = value.toString();
                const qint32 size = qint32(text.size());
                out.append('t').append(reinterpret_cast<const char *>(&size), sizeof size);
                out.append(reinterpret_cast<const char *>(text.utf16()), size * 2);
            }
        }
    }

    // Works inside one transaction. It counts the rows already there, refuses or deletes them
    // according to replace, prepares one INSERT, then converts, checks and inserts each file row
    // in order. Every failure returns before the commit at the end.
    store::Result copyRows(store::Database &database, ParadoxTable &file)
    {
        const store::Dialect dialect = database.dialect();
        const QString table = store::sqlIdentifier(m_def.name, dialect);
        store::Transaction transaction(database);
        if (!transaction.begun())
            return transaction.begun();
        store::RowSet count;
        if (const store::Result r = database.selectNative(
                QStringLiteral("SELECT COUNT(*) FROM %1").arg(table), {}, {}, count);
            !r)
            return r;
        const qint64 existing = readCount(count);
        // A table that already has rows is left alone unless replace is set; with replace, its
        // rows are deleted in the same transaction as the new inserts.
        if (existing > 0 && !m_options.replace) {
            return store::Result::failure(
                QStringLiteral("A tabela já tem %1 registros; deixada como está (use "
                               "--substituir para trocá-los pelos do arquivo)")
                    .arg(existing));
        }
        if (existing > 0) {
            if (const store::Result r =
                    database.executeNative(QStringLiteral("DELETE FROM %1").arg(table), {});
                !r)
                return r;
        }
        // Only the columns the file gives; the others take their defaults.
        QList<int> written;
        // A column is written when the file maps it or when it belongs to the primary key, so key
        // columns get a value, possibly empty text, even when the file lacks them.
        for (int column = 0; column < m_def.fields.size(); ++column) {
            if (m_keyColumns.contains(column) ||
                std::any_of(m_columns.begin(), m_columns.end(),
                            [column](const ColumnMap &m) { return m.tableColumn == column; }))
                written.append(column);
        }
        QStringList names;
        QStringList marks;
        for (int column : written) {
            names.append(store::sqlIdentifier(m_def.fields[column].name, dialect));
            // A blank text bound is stored as null; a blank key is kept as empty text.
            const bool textKey = m_keyColumns.contains(column) &&
                                 store::isTextType(m_def.fields[column].type);
            marks.append(textKey ? QStringLiteral("COALESCE(?, '')") : QStringLiteral("?"));
        }
        const QString insert = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                   .arg(table, names.join(QStringLiteral(", ")),
                                        marks.join(QStringLiteral(", ")));
        std::unique_ptr<store::PreparedStatement> insertRow;
        if (const store::Result r = database.prepareNative(insert, insertRow); !r)
            return r;
        const int total = file.rowCount();
        // Progress is reported about every hundredth row. With 250 rows the step is 2, giving
        // calls at 2, 4 and so on up to 248, then one final call with 250 of 250. An empty file
        // still gets the final call with 0 of 0.
        const int step = qMax(1, total / 100);
        for (KeyCheck &key : m_keys)
            key.seen.reserve(total);
        QVariantList fileRow;
        QVariantList row;
        QVariantList params;
        for (int i = 0; i < total; ++i) {
            if (const store::Result r = file.readRow(i, fileRow); !r)
                return r;
            if (const store::Result r = convert(i + 1, fileRow, row); !r)
                return r;
            // A repeated key fails the whole table unless skipDuplicates is set; a skipped row is
            // counted and noted, and is not inserted.
            if (const QString repeated = repeatedKey(row); !repeated.isEmpty()) {
                if (!m_options.skipDuplicates) {
                    return store::Result::failure(
                        QStringLiteral("Linha %1 repete a chave %2 (use --pular-duplicados para "
                                       "deixá-la de fora)")
                            .arg(i + 1)
                            .arg(repeated));
                }
                ++m_outcome.skipped;
                m_skippedRows.append(QStringLiteral("Linha %1 deixada de fora: repete a chave %2")
                                         .arg(i + 1)
                                         .arg(repeated));
                continue;
            }
            params.clear();
            for (int column : written)
                params.append(row[column]);
            if (const store::Result r = insertRow->run(params); !r)
                return store::Result::failure(
                    QStringLiteral("Linha %1: %2").arg(i + 1).arg(r.message()));
            ++m_outcome.imported;
            if (m_progress && (i + 1) % step == 0 && i + 1 < total)
                m_progress(m_outcome.file, i + 1, total);
        }
        if (m_progress)
            m_progress(m_outcome.file, total, total);
        return transaction.commit();
    }

    // Reads the single COUNT(*) cell, which may come back as an integer or as a real; an empty
    // result counts as no rows.
    static qint64 readCount(const store::RowSet &rows)
    {
        if (rows.rows.empty())
            return 0;
        store::RowReader reader(rows.rows.front());
        const store::Cell cell = reader.next();
        return cell.kind == store::Cell::Integer ? cell.integer : qint64(cell.real);
    }

    const ParadoxImportOptions &m_options;
    const ParadoxProgress &m_progress;
    ParadoxTableOutcome &m_outcome;
    store::TableDef m_def;
    QList<ColumnMap> m_columns;
    QList<KeyCheck> m_keys;
    QList<QByteArray> m_packed; // the current row's keys, buffers kept from row to row
    QSet<int> m_keyColumns;
    QStringList m_skippedRows;
};

} // namespace

// Only names ending in .db, in any case, are taken, in name order ignoring case. A table's failure
// is kept in its outcome and the loop goes on with the next file; the result fails only when the
// folder does not exist.
store::Result importParadoxFolder(const ParadoxImportOptions &options,
                                  QList<ParadoxTableOutcome> &outcomes,
                                  const ParadoxProgress &progress)
{
    outcomes.clear();
    const QDir folder(options.folder);
    if (!folder.exists())
        return store::Result::failure(
            QStringLiteral("A pasta %1 não existe.").arg(options.folder));
    // Pipes and devices are listed too, so that one named as a table is reported, not skipped.
    const QFileInfoList files = folder.entryInfoList(QDir::Files | QDir::System | QDir::Readable,
                                                     QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo &info : files) {
        if (info.suffix().compare(QStringLiteral("db"), Qt::CaseInsensitive) != 0)
            continue;
        ParadoxTableOutcome outcome;
        outcome.file = info.fileName();
        // The lookup is by file name; a .db file that names no declared table is listed with a
        // note, and its outcome's table stays empty.
        const store::TableDef *declared = store::findDeclaredTable(info.fileName());
        if (!declared) {
            outcome.notes.append(QStringLiteral("Não é uma tabela do sistema; não importada."));
            outcomes.append(outcome);
            continue;
        }
        TableImport(options, progress, outcome).run(info.filePath(), *declared);
        outcomes.append(outcome);
    }
    return {};
}

} // namespace importing
