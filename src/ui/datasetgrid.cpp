#include "ui/datasetgrid.h"

#include "store/dataset.h"
#include "store/prompt.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>

namespace ui {

DatasetGrid::DatasetGrid(QWidget *parent) : QTableView(parent)
{
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTabKeyNavigation(false);
    setWordWrap(false);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setHighlightSections(false);
}

DatasetGrid::DatasetGrid(store::Dataset *dataset, QWidget *parent) : DatasetGrid(parent)
{
    setDataset(dataset);
}

void DatasetGrid::setDataset(store::Dataset *dataset)
{
    if (m_dataset)
        disconnect(m_dataset, nullptr, this, nullptr);
    DatasetColumns *old = m_columns;
    QItemSelectionModel *oldSelection = selectionModel();
    m_dataset = dataset;
    m_columns = dataset ? new DatasetColumns(dataset, this) : nullptr;
    if (m_columns) {
        m_columns->setColumns(m_columnList);
        // After a reread the header forgets its sizes.
        connect(m_columns, &QAbstractItemModel::modelReset, this, &DatasetGrid::applyWidths);
    }
    setModel(m_columns);
    delete oldSelection; // the view leaves the old one to its caller
    delete old;
    if (!dataset)
        return;
    connect(dataset, &store::Dataset::afterScroll, this, &DatasetGrid::showCurrentRow);
    connect(dataset, &store::Dataset::afterOpen, this, &DatasetGrid::showCurrentRow);
    connect(dataset, &store::Dataset::afterCancel, this, &DatasetGrid::showCurrentRow);
    applyWidths();
    showCurrentRow();
}

void DatasetGrid::setColumns(const QList<GridColumn> &columns)
{
    m_columnList = columns;
    if (!m_columns)
        return;
    m_columns->setColumns(columns);
    applyWidths();
    showCurrentRow();
}

QList<GridColumn> DatasetGrid::columns() const
{
    return m_columnList;
}

void DatasetGrid::applyWidths()
{
    for (int i = 0; i < m_columnList.size(); ++i) {
        if (m_columnList.at(i).width > 0)
            setColumnWidth(i, m_columnList.at(i).width);
    }
}

void DatasetGrid::showCurrentRow()
{
    if (!m_dataset || !m_columns || !selectionModel())
        return;
    m_following = true;
    const int row = m_dataset->currentRow();
    if (row < 0 || row >= m_columns->rowCount()) {
        selectionModel()->clear();
    } else {
        const int column = currentIndex().isValid() ? currentIndex().column() : 0;
        const QModelIndex index = m_columns->index(row, column);
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                     QItemSelectionModel::Rows);
        scrollTo(index);
    }
    m_following = false;
}

void DatasetGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    if (m_following || !m_dataset || !m_columns || m_columns->isChanging() || !current.isValid())
        return;
    if (current.row() == m_dataset->currentRow())
        return;
    if (m_dataset->isEditing()) {
        // Moving would post the row behind the editors' back; stay on it.
        QMetaObject::invokeMethod(this, &DatasetGrid::showCurrentRow, Qt::QueuedConnection);
        return;
    }
    if (!m_dataset->moveTo(current.row())) {
        // A detail row that could not be saved keeps the list on its row.
        if (!m_dataset->lastError().isEmpty())
            prompt::error(m_dataset->lastError());
        QMetaObject::invokeMethod(this, &DatasetGrid::showCurrentRow, Qt::QueuedConnection);
    }
}

void DatasetGrid::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        if (currentIndex().isValid())
            Q_EMIT rowActivated();
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void DatasetGrid::mouseDoubleClickEvent(QMouseEvent *event)
{
    QTableView::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton && indexAt(event->position().toPoint()).isValid())
        Q_EMIT rowActivated();
}

} // namespace ui
