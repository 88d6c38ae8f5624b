#pragma once

#include "store/dataset.h"
#include "ui/datasetcolumns.h"

#include <QPointer>
#include <QTableView>

namespace ui {

// A read-only grid over a dataset, one whole row selected: the selection follows the
// dataset's current row, and moving in the grid moves the dataset. While the dataset is being
// edited the grid does not move it, so a typed row is never posted by a stray click.
class DatasetGrid : public QTableView
{
    Q_OBJECT
public:
    explicit DatasetGrid(QWidget *parent = nullptr);
    explicit DatasetGrid(store::Dataset *dataset, QWidget *parent = nullptr);

    void setDataset(store::Dataset *dataset);
    store::Dataset *dataset() const { return m_dataset; }
    // The columns shown, in order: setColumns({{"Cod_Marca", "Codigo", 60}, ...}).
    // None: every field under its own label.
    void setColumns(const QList<GridColumn> &columns);
    QList<GridColumn> columns() const;

Q_SIGNALS:
    // Double-click on a row or Enter.
    void rowActivated();

protected:
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void showCurrentRow();
    void applyWidths();

    QPointer<store::Dataset> m_dataset;
    DatasetColumns *m_columns = nullptr;
    QList<GridColumn> m_columnList;
    bool m_following = false;
};

} // namespace ui
