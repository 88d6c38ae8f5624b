#pragma once

#include "store/dataset.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>

namespace ui {

// One column of a grid: the field it shows, its title (the field's label when empty), its
// width in pixels (the view's default when 0) and whether the user shows it.
struct GridColumn
{
    QString field;
    QString title;
    int width = 0;
    bool visible = true;
};

// The columns a grid shows of a dataset, in the screen's order and with its titles; the other
// fields stay out of sight. Follows the dataset's rows as they are read, posted and deleted.
class DatasetColumns final : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit DatasetColumns(store::Dataset *dataset, QObject *parent = nullptr);

    store::Dataset *dataset() const { return m_dataset; }
    // No columns: every field of the dataset under its own label.
    void setColumns(const QList<GridColumn> &columns);
    const QList<GridColumn> &columns() const { return m_columns; }
    // The dataset's column shown in a column of this model; -1 when the field is absent.
    int fieldColumn(int column) const { return m_fieldColumns.value(column, -1); }
    // A title painted in a colour of its own (an ordering the user chose); invalid: none.
    void setTitleColor(int column, const QColor &color);
    void clearTitleColors();
    // True while rows are being added, removed or reread: a view's current row then moves
    // by itself, not by the user.
    bool isChanging() const { return m_changing > 0; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    void resolveColumns();

    QPointer<store::Dataset> m_dataset;
    QList<GridColumn> m_columns;
    QList<int> m_fieldColumns;
    QHash<int, QColor> m_titleColors;
    int m_changing = 0;
};

} // namespace ui
