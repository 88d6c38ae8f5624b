#pragma once

#include "store/database.h"
#include "store/result.h"
#include "store/rowcodec.h"
#include "store/tabledef.h"

#include <QAbstractTableModel>
#include <QDateTime>
#include <QPointer>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

namespace store {

class Dataset;

// A field of a dataset's current row, found by name in any case. A default-constructed
// (invalid) field reads as null and refuses writes.
class Field
{
public:
    Field() = default;
    Field(Dataset *dataset, int column) : m_dataset(dataset), m_column(column) {}

    bool isValid() const { return m_dataset && m_column >= 0; }
    QString name() const;
    FieldType type() const;
    int width() const;
    const FieldDef &definition() const;

    bool isNull() const;
    QVariant value() const;   // canonical value, null QVariant for null
    QString asString() const; // text form with the display format; "" for null
    qint64 asInteger() const;
    double asFloat() const;
    QDate asDate() const;
    QDateTime asDateTime() const;
    bool asBoolean() const;

    Result setValue(const QVariant &value);
    Result setAsString(const QString &text); // parses the text form; blank gives null
    Result setAsInteger(qint64 value) { return setValue(value); }
    Result setAsFloat(double value) { return setValue(value); }
    Result setAsDate(const QDate &value) { return setValue(value); }
    Result setAsDateTime(const QDateTime &value) { return setValue(value); }
    Result setAsBoolean(bool value) { return setValue(value); }
    Result clear() { return setValue(QVariant()); }

private:
    Dataset *m_dataset = nullptr;
    int m_column = -1;
};

enum class DatasetState { Inactive, Browse, Edit, Insert, SetKey };

struct LocateOptions
{
    bool caseInsensitive = false;
    bool partialKey = false; // the last value may be a prefix of the field's text
};

struct Bookmark
{
    int rowHint = -1;
    QByteArray identity; // packed key (or whole row) of the bookmarked row
    bool isValid() const { return rowHint >= 0; }
};

// The rows of a table, query or in-memory table, with a current row, editing and fields by
// name. It is also the item model of grids bound to it: one row per record, one column per
// field, the text form of the values.
class Dataset : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit Dataset(QObject *parent = nullptr);
    ~Dataset() override;

    // life
    Result open();
    void close();
    bool isOpen() const { return m_state != DatasetState::Inactive; }
    DatasetState state() const { return m_state; }
    bool isEditing() const
    {
        return m_state == DatasetState::Edit || m_state == DatasetState::Insert;
    }

    // navigation
    void first();
    void next();
    void prior();
    void last();
    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }
    bool isEmpty() const { return m_rows.empty(); }
    int recordCount() const { return int(m_rows.size()); }
    int currentRow() const { return m_current; } // -1 when empty
    bool moveTo(int row);
    Result refresh(); // re-reads the rows, staying on the current one where it still exists
    Bookmark bookmark() const;
    bool gotoBookmark(const Bookmark &bookmark);
    // Rows read a window at a time (Query::setWindow): moves on to the next window, which
    // starts with the last row of this one, and answers false at the end of the rows (or when
    // the read failed: lastError() tells). Other datasets hold all their rows in one window.
    virtual bool nextWindow() { return false; }
    // Back on the first window, read again once the dataset has moved past it.
    virtual Result firstWindow() { return {}; }

    // search: fields separated by ';', one value per field
    bool locate(const QString &fieldList, const QVariantList &values, LocateOptions options = {});
    bool locate(const QString &fieldName, const QVariant &value, LocateOptions options = {})
    {
        return locate(fieldName, QVariantList{value}, options);
    }

    // keys on the current index: setKey, assign the key fields, gotoKey / gotoNearest
    Result setKey();
    bool gotoKey();
    void gotoNearest();
    bool findKey(const QVariantList &values);
    void findNearest(const QVariantList &values);
    QStringList indexFields() const { return m_indexFields; }

    // links: this dataset shows only the rows whose fields equal the master's current row
    void setMasterSource(Dataset *master, const QString &masterFields,
                         const QString &detailFields = {});
    Dataset *masterSource() const { return m_master; }

    // editing
    virtual Result append();
    virtual Result insert();
    virtual Result edit();
    virtual Result post();
    virtual void cancel();
    virtual Result deleteRecord();
    bool isModified() const { return m_modified; }

    // fields
    int fieldCount() const { return int(m_fields.size()); }
    const QList<FieldDef> &fieldDefs() const { return m_fields; }
    Field field(int column) { return Field(this, column); }
    Field field(const QString &name); // invalid field when absent
    Field fieldByName(const QString &name) { return field(name); }
    Result checkField(const QString &name) const; // a clear message for a wrong field name
    int fieldIndex(const QString &name) const;
    void setDisplayFormat(const QString &fieldName, const QString &format);
    void setDisplayLabel(const QString &fieldName, const QString &label);
    // A calculated text field, computed from the row when read.
    void addCalculatedField(const FieldDef &def,
                            std::function<QVariant(const Dataset &, int row)> compute);

    // Reads a cell of any row without moving (grids, reports).
    QVariant valueAt(int row, int column) const;
    QString textAt(int row, int column) const;

    // Checks run just before a post; a failure stops the post with its message.
    void setBeforePost(std::function<Result(Dataset &)> check) { m_beforePost = std::move(check); }
    const QString &lastError() const { return m_lastError; }

    // model
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

Q_SIGNALS:
    void afterOpen();
    void afterClose();
    void afterScroll(); // the current row changed
    void afterPost();
    void afterCancel();
    void afterDelete();
    void stateChanged(store::DatasetState state);
    void fieldChanged(int column); // a field of the row being edited changed

protected:
    // Reads the rows and field list of the dataset.
    virtual Result load(QList<FieldDef> &fields, std::vector<QByteArray> &rows) = 0;
    // Writes an inserted or changed row; on success stored holds the row as stored.
    virtual Result write(bool inserting, const QVariantList &values, int row, QByteArray &stored);
    virtual Result remove(int row);
    // Record locks around editing; the default takes none.
    virtual Result lockRow(int row);
    virtual void unlockRow();
    // Re-reads one row from the store before editing; the default keeps the row as it is.
    virtual Result reloadRow(int row, QByteArray &fresh);
    virtual bool isReadOnly() const { return false; }
    // Identity of a row for bookmarks and refresh (the key); the whole row by default.
    virtual QByteArray rowIdentity(int row) const;
    virtual QString displayName() const = 0;

    // Sorting of rows by the current index fields, in the backends' order; a case-insensitive
    // index orders and finds text by its fold (textfold.h). Re-sorts the open rows.
    void setIndexFields(const QStringList &fields, bool caseInsensitive = false);
    bool isIndexCaseInsensitive() const { return m_indexFolded; }
    bool lessByIndex(const QByteArray &a, const QByteArray &b) const;
    int insertPosition(const QByteArray &row) const;
    void reloadKeepingPosition();
    // The rows of the next window in place of the present ones.
    Result showWindow(QList<FieldDef> fields, std::vector<QByteArray> rows)
    {
        return finishLoad(std::move(fields), std::move(rows), false);
    }
    void failed(const QString &message) { m_lastError = message; }
    Result fail(const QString &message);
    void setState(DatasetState state);
    QVariantList masterValues() const;
    QStringList detailFields() const { return m_detailFields; }
    const std::vector<QByteArray> &rows() const { return m_rows; }

private:
    friend class Field;
    QVariant currentValue(int column) const;
    Result setCurrentValue(int column, const QVariant &value);
    void setCurrent(int row);
    void onMasterScrolled();
    int compareWithKey(const QByteArray &row, const QVariantList &key) const;
    int compareIndexCells(const Cell &row, const Cell &key) const; // ties of a fold are equal
    int keyLowerBound(const QVariantList &values) const; // the first row not below the key
    void fillLinkFields();
    bool checkBrowseMode();
    bool checkDetailsBrowseMode();
    Result startRow(int insertAt);
    QByteArray packKey(const QVariantList &key) const;
    void updateColumnFormats();
    Result finishLoad(QList<FieldDef> fields, std::vector<QByteArray> rows, bool keepPosition);

    using Calculated = std::function<QVariant(const Dataset &, int row)>;

    QList<FieldDef> m_fields;
    QHash<QString, int> m_fieldIndex; // lower-case name -> column
    // Names as the code spells them -> column (-1: absent): a name asked at every row of a
    // long list is then found without being folded to lower case each time.
    mutable QHash<QString, int> m_spellings;
    QHash<QString, QString> m_formats; // lower-case name -> display format set by the screen
    QStringList m_columnFormats;       // per column: the format its texts are shown with
    QHash<QString, QString> m_labels;
    // Every change of m_rows increments m_rowsVersion, which invalidates m_columnText.
    std::vector<QByteArray> m_rows;
    quint64 m_rowsVersion = 0;
    struct ColumnText
    {
        int column = -1;
        quint64 version = 0;
        QByteArray bytes;             // the column's texts one after another
        std::vector<quint32> offsets; // row i is bytes[offsets[i], offsets[i + 1])
        std::vector<bool> isText;     // false for null cells
        bool sorted = true;           // nulls first, then texts in byte order
        int firstText = 0;            // when sorted: the rows before it are null
    };
    mutable ColumnText m_columnText;
    const ColumnText &columnText(int column) const;
    int m_current = -1;
    bool m_eof = true;
    bool m_bof = true;
    DatasetState m_state = DatasetState::Inactive;
    QVariantList m_buffer; // the row being edited or inserted, canonical values
    QVariantList m_keyBuffer;
    bool m_modified = false;
    int m_insertAt = -1;
    QStringList m_indexFields;
    QList<int> m_indexColumns;
    bool m_indexFolded = false;
    QPointer<Dataset> m_master;
    QStringList m_masterFields;
    QStringList m_detailFields;
    QList<QMetaObject::Connection> m_masterConnections;
    QList<QPointer<Dataset>> m_details; // datasets linked to this one as their master
    bool m_loadFailed = false;          // the last reading for the master's row failed
    std::function<Result(Dataset &)> m_beforePost;
    QString m_lastError;
    int m_storedCount = 0; // fields kept in the rows; calculated ones follow
    QList<QPair<FieldDef, Calculated>> m_calculatedDefs;
};

} // namespace store
