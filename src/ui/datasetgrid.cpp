/*
 * Table view that keeps its selection and a dataset's current row in step, and keeps the user's
 * column arrangement. setDataset builds a DatasetColumns model for each dataset and hooks the
 * dataset's scroll, open and cancel signals to showCurrentRow, which moves the selection.
 * currentChanged goes the other way, moving the dataset when the user picks a row. m_following and
 * m_moving stop each direction from echoing the other, and m_applying stops header changes made by
 * the code from being recorded as the user's. The arrangement lives in m_layout, matched to model
 * columns by field name, reapplied after every model reset and refreshed whenever the user moves
 * or resizes a section.
 */
#include "ui/datasetgrid.h"

#include "store/dataset.h"
#include "store/prompt.h"
#include "ui/gridlayout.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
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
    // Row height from the font plus a small margin.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsMovable(true);
    horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(horizontalHeader(), &QHeaderView::customContextMenuRequested, this,
            &DatasetGrid::showTitlesMenu);
    // Every drag or resize of a title updates m_layout.
    connect(horizontalHeader(), &QHeaderView::sectionMoved, this, &DatasetGrid::rememberLayout);
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, &DatasetGrid::rememberLayout);
}

DatasetGrid::DatasetGrid(store::Dataset *dataset, QWidget *parent) : DatasetGrid(parent)
{
    setDataset(dataset);
}

void DatasetGrid::setDataset(store::Dataset *dataset)
{
    // The previous dataset must stop driving this grid's selection.
    if (m_dataset)
        disconnect(m_dataset, nullptr, this, nullptr);
    DatasetColumns *old = m_columns;
    QItemSelectionModel *oldSelection = selectionModel();
    m_dataset = dataset;
    m_columns = dataset ? new DatasetColumns(dataset, this) : nullptr;
    if (m_columns) {
        // The screen's columns carry over to the new dataset.
        m_columns->setColumns(m_columnList);
        // A reread that changes the number of columns makes the header start afresh.
        connect(m_columns, &QAbstractItemModel::modelReset, this,
                &DatasetGrid::applyLayoutToHeader);
    }
    // The old model is deleted only after the view holds the new one, so the view never points at
    // a freed model.
    setModel(m_columns);
    delete oldSelection; // the view leaves the old one to its caller
    delete old;
    if (!dataset)
        return;
    connect(dataset, &store::Dataset::afterScroll, this, &DatasetGrid::showCurrentRow);
    connect(dataset, &store::Dataset::afterOpen, this, &DatasetGrid::showCurrentRow);
    connect(dataset, &store::Dataset::afterCancel, this, &DatasetGrid::showCurrentRow);
    applyLayoutToHeader();
    showCurrentRow();
}

void DatasetGrid::setColumns(const QList<GridColumn> &columns)
{
    m_columnList = columns;
    // A new column list drops any arrangement the user made.
    m_layout = columns;
    if (!m_columns)
        return;
    // Blocks the modelReset-driven applyLayoutToHeader during the model's reset; the layout is
    // applied once afterwards.
    m_applying = true;
    m_columns->setColumns(columns);
    m_applying = false;
    applyLayoutToHeader();
    showCurrentRow();
}

QList<GridColumn> DatasetGrid::columns() const
{
    return m_columnList;
}

QList<GridColumn> DatasetGrid::effectiveColumns() const
{
    // With no screen columns, one untitled entry per field, in the same order DatasetColumns falls
    // back to.
    if (!m_columnList.isEmpty() || !m_dataset)
        return m_columnList;
    QList<GridColumn> fields;
    for (const store::FieldDef &def : m_dataset->fieldDefs())
        fields.append({def.name, {}, 0});
    return fields;
}

namespace {

// The model column of each layout entry, matched by field name (each column once).
QList<int> matchColumns(const QList<GridColumn> &columns, const QList<GridColumn> &layout)
{
    // Each model column is matched at most once, so duplicate names pair in order. Model A,B,A
    // with layout B,A,A,C gives 1,0,2,-1.
    QList<int> logical;
    QList<bool> used(columns.size(), false);
    for (const GridColumn &entry : layout) {
        int found = -1;
        for (int i = 0; i < columns.size() && found < 0; ++i) {
            if (!used.at(i) && columns.at(i).field.compare(entry.field, Qt::CaseInsensitive) == 0)
                found = i;
        }
        if (found >= 0)
            used[found] = true;
        logical.append(found);
    }
    return logical;
}

} // namespace

QList<GridColumn> DatasetGrid::columnLayout() const
{
    // Prefers what the header shows; m_layout stands in while the header holds other columns.
    QList<GridColumn> layout = headerLayout();
    if (layout.isEmpty())
        layout = m_layout;
    const QList<int> logical = matchColumns(effectiveColumns(), layout);
    for (int i = 0; i < layout.size(); ++i) {
        if (layout.at(i).title.isEmpty() && m_columns && logical.at(i) >= 0)
            layout[i].title = m_columns->headerData(logical.at(i), Qt::Horizontal).toString();
    }
    return layout;
}

bool DatasetGrid::applyColumnLayout(const QList<GridColumn> &layout)
{
    const QList<GridColumn> columns = effectiveColumns();
    // Checked before m_layout is touched, so a refused layout changes nothing.
    if (!sameColumnFields(columns, layout))
        return false;
    const QList<int> logical = matchColumns(columns, layout);
    m_layout.clear();
    for (int i = 0; i < layout.size(); ++i) {
        // The program's own titles: a new version may have renamed one.
        GridColumn column = layout.at(i);
        // Only order, width and visibility come from the stored layout; titles are the screen's.
        column.title = columns.at(logical.at(i)).title;
        m_layout.append(column);
    }
    applyLayoutToHeader();
    return true;
}

void DatasetGrid::restoreDefaultColumns()
{
    m_layout = m_columnList;
    applyLayoutToHeader();
}

void DatasetGrid::applyLayoutToHeader()
{
    // Also blocks a nested run started by the header signals below.
    if (!m_columns || m_applying)
        return;
    const QList<GridColumn> columns = effectiveColumns();
    if (!sameColumnFields(columns, m_layout))
        m_layout = columns; // the dataset brought other fields
    const QList<int> logical = matchColumns(columns, m_layout);
    QHeaderView *header = horizontalHeader();
    m_applying = true;
    // Each visual slot is filled in turn, so slots already set are not disturbed later. Model
    // A,B,C with layout C,A,B: C moves from 2 to 0, giving C,A,B, and the rest already fit.
    for (int visual = 0; visual < m_layout.size(); ++visual) {
        const int column = logical.at(visual);
        if (column < 0 || column >= header->count())
            continue;
        if (header->visualIndex(column) != visual)
            header->moveSection(header->visualIndex(column), visual);
        // A width of 0 leaves the section's present width.
        if (m_layout.at(visual).width > 0)
            setColumnWidth(column, m_layout.at(visual).width);
        setColumnHidden(column, !m_layout.at(visual).visible);
    }
    m_applying = false;
}

// The arrangement as the header shows it; empty while the header has other columns.
QList<GridColumn> DatasetGrid::headerLayout() const
{
    const QList<GridColumn> columns = effectiveColumns();
    const QHeaderView *header = horizontalHeader();
    // Empty while the model and header disagree, as mid-reset.
    if (!m_columns || header->count() != columns.size())
        return {};
    // Widths from the remembered layout, so a hidden column records the width it last had.
    QList<int> widths(columns.size(), 0); // a hidden column keeps the width it had when shown
    const QList<int> known = matchColumns(columns, m_layout);
    for (int i = 0; i < known.size(); ++i) {
        if (known.at(i) >= 0)
            widths[known.at(i)] = m_layout.at(i).width;
    }
    QList<GridColumn> layout;
    for (int visual = 0; visual < header->count(); ++visual) {
        const int column = header->logicalIndex(visual);
        GridColumn entry = columns.at(column);
        // While a column is being hidden its size is 0 before it counts as hidden.
        entry.visible = !header->isSectionHidden(column) && header->sectionSize(column) > 0;
        entry.width = entry.visible ? header->sectionSize(column) : widths.at(column);
        layout.append(entry);
    }
    return layout;
}

// Keeps the user's arrangement, for the next reread that makes the header start afresh.
void DatasetGrid::rememberLayout()
{
    // Moves and resizes made by applyLayoutToHeader are not the user's.
    if (m_applying)
        return;
    if (const QList<GridColumn> layout = headerLayout(); !layout.isEmpty())
        m_layout = layout;
}

QMenu *DatasetGrid::columnsMenu(QWidget *parent)
{
    auto *menu = new QMenu(parent);
    QHeaderView *header = horizontalHeader();
    // Counted so the last shown column's entry can be disabled.
    int shown = 0;
    for (int column = 0; column < header->count(); ++column)
        shown += header->isSectionHidden(column) ? 0 : 1;
    for (int visual = 0; visual < header->count(); ++visual) {
        const int column = header->logicalIndex(visual);
        const QString title = model()->headerData(column, Qt::Horizontal).toString();
        QAction *action = menu->addAction(title);
        action->setCheckable(true);
        action->setChecked(!header->isSectionHidden(column));
        action->setEnabled(!action->isChecked() || shown > 1);
        connect(action, &QAction::toggled, this, [this, column](bool checked) {
            setColumnHidden(column, !checked);
            // A column that was hidden at width 0 comes back at its contents' width.
            if (checked && columnWidth(column) == 0)
                resizeColumnToContents(column);
            rememberLayout();
        });
    }
    return menu;
}

void DatasetGrid::showTitlesMenu(const QPoint &position)
{
    QMenu *menu = columnsMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // Only named grids get the restore entry, as their arrangement is stored under that name.
    if (!objectName().isEmpty()) {
        menu->addSeparator();
        menu->addAction(QStringLiteral("Colunas do Grid - Restaurar Padrão"), this, [this] {
            ApagaLayoutGrid(this);
            restoreDefaultColumns();
        });
    }
    menu->popup(horizontalHeader()->viewport()->mapToGlobal(position));
}

void DatasetGrid::setTitleColor(int column, const QColor &color)
{
    if (m_columns)
        m_columns->setTitleColor(column, color);
}

void DatasetGrid::clearTitleColors()
{
    if (m_columns)
        m_columns->clearTitleColors();
}

void DatasetGrid::showCurrentRow()
{
    // Moved by the user: the view has placed its selection (several rows, maybe) already.
    if (m_moving || !m_dataset || !m_columns || !selectionModel())
        return;
    // Keeps currentChanged from moving the dataset back while the selection follows it.
    m_following = true;
    const int row = m_dataset->currentRow();
    // No current row, or one beyond the model, leaves nothing selected.
    if (row < 0 || row >= m_columns->rowCount()) {
        selectionModel()->clear();
    } else {
        // Stays in the column the user was on.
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
    // Ignores selections this code sets and those the view makes while the model changes.
    if (m_following || !m_dataset || !m_columns || m_columns->isChanging() || !current.isValid())
        return;
    if (current.row() == m_dataset->currentRow())
        return;
    if (m_dataset->isEditing()) {
        // Moving would post the row behind the editors' back; stay on it.
        QMetaObject::invokeMethod(this, &DatasetGrid::showCurrentRow, Qt::QueuedConnection);
        return;
    }
    // Keeps the afterScroll that moveTo raises from overwriting the view's selection.
    m_moving = true;
    const bool moved = m_dataset->moveTo(current.row());
    m_moving = false;
    if (!moved) {
        // A detail row that could not be saved keeps the list on its row.
        if (!m_dataset->lastError().isEmpty())
            prompt::error(m_dataset->lastError());
    }
    // The dataset refused or landed elsewhere: the selection is put back on its actual row once
    // this change is done.
    if (!moved || m_dataset->currentRow() != current.row())
        QMetaObject::invokeMethod(this, &DatasetGrid::showCurrentRow, Qt::QueuedConnection);
}

void DatasetGrid::keyPressEvent(QKeyEvent *event)
{
    // Only plain Enter, keypad or not; Shift+Enter goes to the base class.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        event->accept();
        switch (m_enterKey) {
        case EnterKey::Activates:
            if (currentIndex().isValid())
                Q_EMIT rowActivated();
            break;
        case EnterKey::NextColumn:
            moveToNextColumn();
            break;
        case EnterKey::NextControl:
            focusNextChild();
            break;
        }
        return;
    }
    QTableView::keyPressEvent(event);
}

// In the order the user sees the columns, hidden ones skipped; the row stays.
void DatasetGrid::moveToNextColumn()
{
    const QModelIndex current = currentIndex();
    if (!current.isValid())
        return;
    const QHeaderView *header = horizontalHeader();
    const int count = header->count();
    int visual = header->visualIndex(current.column());
    for (int step = 0; step < count; ++step) {
        // Wraps from the last visual column to the first: with 4 columns, visual 3 goes to 0.
        visual = (visual + 1) % count;
        const int logical = header->logicalIndex(visual);
        if (!header->isSectionHidden(logical)) {
            setCurrentIndex(current.siblingAtColumn(logical));
            return;
        }
    }
}

void DatasetGrid::mouseDoubleClickEvent(QMouseEvent *event)
{
    QTableView::mouseDoubleClickEvent(event);
    // After the base handling, and only on a cell, not on empty space below the rows.
    if (event->button() == Qt::LeftButton && indexAt(event->position().toPoint()).isValid())
        Q_EMIT rowActivated();
}

} // namespace ui
