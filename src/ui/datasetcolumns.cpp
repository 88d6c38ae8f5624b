/*
 * Shows a dataset as a flat table model holding only a chosen list of its fields, in a chosen
 * order. The constructor relays each of the dataset's reset, row and layout notifications as this
 * model's own begin/end pair. On every reset or layout change it re-resolves m_fieldColumns, the
 * dataset column behind each model column, which columnCount, data and headerData all read.
 * m_changing counts the notifications still open, so a view can tell rows moved by the dataset
 * from rows moved by the user. Title colours are kept per model column, apart from the dataset.
 */
#include "ui/datasetcolumns.h"

#include "store/dataset.h"

namespace ui {

DatasetColumns::DatasetColumns(store::Dataset *dataset, QObject *parent)
    : QAbstractTableModel(parent), m_dataset(dataset)
{
    // Resolved before the null check, so a null dataset leaves an empty mapping and no columns.
    resolveColumns();
    if (!dataset)
        return;
    connect(dataset, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        // Counted before beginResetModel and uncounted after endResetModel, so isChanging holds
        // through any current-row change the view makes while resetting.
        ++m_changing;
        beginResetModel();
    });
    connect(dataset, &QAbstractItemModel::modelReset, this, [this] {
        // Re-resolved between begin and end: a reset may bring another field list, and the indexes
        // must match it before views ask again for columnCount.
        resolveColumns();
        endResetModel();
        --m_changing;
    });
    connect(dataset, &QAbstractItemModel::rowsAboutToBeInserted, this,
            [this](const QModelIndex &, int first, int last) {
                ++m_changing;
                // Rows map one to one, so the dataset's row numbers pass through unchanged.
                beginInsertRows({}, first, last);
            });
    connect(dataset, &QAbstractItemModel::rowsInserted, this, [this] {
        endInsertRows();
        --m_changing;
    });
    connect(dataset, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex &, int first, int last) {
                ++m_changing;
                beginRemoveRows({}, first, last);
            });
    connect(dataset, &QAbstractItemModel::rowsRemoved, this, [this] {
        endRemoveRows();
        --m_changing;
    });
    connect(dataset, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &topLeft, const QModelIndex &bottomRight) {
                // Repaints every shown column of the changed rows instead of mapping the changed
                // columns: rows 3 to 5 changed give (3,0)-(5,columnCount-1). With no columns there
                // is no valid index to send.
                if (columnCount() > 0)
                    Q_EMIT dataChanged(index(topLeft.row(), 0),
                                       index(bottomRight.row(), columnCount() - 1));
            });
    connect(dataset, &QAbstractItemModel::headerDataChanged, this, [this] {
        if (columnCount() > 0)
            Q_EMIT headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
    });
    // The dataset keeps its fields in place while open; a different field list comes with a
    // reset, so moves and column changes need no mapping of their own.
    connect(dataset, &QAbstractItemModel::layoutAboutToBeChanged, this, [this] {
        ++m_changing;
        // A layout change becomes a full reset here, so no persistent indexes need remapping.
        beginResetModel();
    });
    connect(dataset, &QAbstractItemModel::layoutChanged, this, [this] {
        resolveColumns();
        endResetModel();
        --m_changing;
    });
    connect(dataset, &QObject::destroyed, this, [this] {
        beginResetModel();
        // Empties the mapping so columnCount drops to zero and views stop asking for the dataset's
        // data.
        m_fieldColumns.clear();
        endResetModel();
    });
}

void DatasetColumns::setColumns(const QList<GridColumn> &columns)
{
    beginResetModel();
    m_columns = columns;
    resolveColumns();
    endResetModel();
}

void DatasetColumns::resolveColumns()
{
    // An empty column list shows every field in the dataset's order. Otherwise each entry's name
    // is looked up, and a name the dataset lacks keeps its place with a negative index, which data
    // and headerData treat as absent.
    m_fieldColumns.clear();
    if (!m_dataset)
        return;
    if (m_columns.isEmpty()) {
        for (int column = 0; column < m_dataset->fieldCount(); ++column)
            m_fieldColumns.append(column);
        return;
    }
    for (const GridColumn &column : std::as_const(m_columns))
        m_fieldColumns.append(m_dataset->fieldIndex(column.field));
}

int DatasetColumns::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() || !m_dataset ? 0 : m_dataset->rowCount();
}

int DatasetColumns::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_fieldColumns.size());
}

QVariant DatasetColumns::data(const QModelIndex &index, int role) const
{
    if (!m_dataset || !index.isValid())
        return {};
    // Maps the view's column to the dataset's before any role is answered.
    const int column = fieldColumn(index.column());
    if (column < 0)
        return {};
    if (role == Qt::TextAlignmentRole) {
        // Indexed by the dataset's column, since fieldDefs follows the dataset's order.
        const store::FieldType type = m_dataset->fieldDefs().at(column).type;
        if (store::isIntegerType(type) || store::isFloatType(type))
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    }
    if (role != Qt::DisplayRole)
        return {};
    return m_dataset->data(m_dataset->index(index.row(), column), Qt::DisplayRole);
}

void DatasetColumns::setTitleColor(int column, const QColor &color)
{
    // Keyed by model column, not by field: the colour stays with the position.
    if (color.isValid())
        m_titleColors.insert(column, color);
    else
        m_titleColors.remove(column);
    Q_EMIT headerDataChanged(Qt::Horizontal, column, column);
}

void DatasetColumns::clearTitleColors()
{
    m_titleColors.clear();
    if (columnCount() > 0)
        Q_EMIT headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

QVariant DatasetColumns::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Checked before the role test below, which would otherwise hand BackgroundRole to the base
    // class.
    if (orientation == Qt::Horizontal && role == Qt::BackgroundRole &&
        m_titleColors.contains(section))
        return m_titleColors.value(section);
    if (orientation == Qt::Vertical || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (section < 0 || section >= columnCount())
        return {};
    // Title precedence: the screen's title, then the dataset's label for a mapped field, then the
    // bare field name for a field the dataset lacks.
    if (!m_columns.isEmpty() && !m_columns.at(section).title.isEmpty())
        return m_columns.at(section).title;
    const int column = fieldColumn(section);
    if (column >= 0 && m_dataset)
        return m_dataset->headerData(column, Qt::Horizontal, role);
    return m_columns.value(section).field;
}

Qt::ItemFlags DatasetColumns::flags(const QModelIndex &index) const
{
    // No ItemIsEditable, so the grid never opens an editor.
    return index.isValid() ? Qt::ItemIsSelectable | Qt::ItemIsEnabled : Qt::NoItemFlags;
}

} // namespace ui
