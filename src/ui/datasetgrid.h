#pragma once

#include "store/dataset.h"
#include "ui/datasetcolumns.h"

#include <QPointer>
#include <QTableView>

class QMenu;

namespace ui {

// A read-only grid over a dataset, one whole row selected: the selection follows the
// dataset's current row, and moving in the grid moves the dataset. While the dataset is being
// edited the grid does not move it, so a typed row is never posted by a stray click.
//
// The user may drag columns to another order, resize them and hide or show them from the
// titles' pop-up menu. A grid with a name keeps that arrangement between runs on a screen
// (see gridlayout.h); the screen's own columns stay its default.
class DatasetGrid : public QTableView
{
    Q_OBJECT
public:
    // What Enter does in the grid.
    enum class EnterKey {
        Activates,   // signals rowActivated
        NextColumn,  // moves to the next column shown, from the last back to the first
        NextControl, // moves the focus on, as Tab does
    };

    explicit DatasetGrid(QWidget *parent = nullptr);
    explicit DatasetGrid(store::Dataset *dataset, QWidget *parent = nullptr);

    void setDataset(store::Dataset *dataset);
    store::Dataset *dataset() const { return m_dataset; }
    // The columns shown, in order: setColumns({{"Cod_Marca", "Codigo", 60}, ...}).
    // None: every field under its own label. They are the grid's default arrangement.
    void setColumns(const QList<GridColumn> &columns);
    // The columns as the screen set them.
    QList<GridColumn> columns() const;
    // The columns as the user arranged them: in the order shown, with their present widths,
    // titles and whether each is shown.
    QList<GridColumn> columnLayout() const;
    // Arranges the columns as a stored layout: the same fields in another order, widths and
    // visibility. A layout of other fields is refused (false) and changes nothing.
    bool applyColumnLayout(const QList<GridColumn> &layout);
    // Back to the screen's own arrangement.
    void restoreDefaultColumns();
    // Whether the screen writes the arrangement when it closes ("SalvarGrade"); on by default.
    void setLayoutSaved(bool saved) { m_layoutSaved = saved; }
    bool isLayoutSaved() const { return m_layoutSaved; }
    // A new menu with one checkable entry per column, in the order shown: unchecking hides the
    // column. The last column shown cannot be hidden.
    QMenu *columnsMenu(QWidget *parent);
    // Colours a title (the ordering the user chose); an invalid colour takes it away.
    void setTitleColor(int column, const QColor &color);
    void clearTitleColors();
    void setEnterKey(EnterKey use) { m_enterKey = use; }

Q_SIGNALS:
    // Double-click on a row or Enter.
    void rowActivated();

protected:
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void showCurrentRow();
    void moveToNextColumn();
    QList<GridColumn> effectiveColumns() const;
    void applyLayoutToHeader();
    QList<GridColumn> headerLayout() const;
    void rememberLayout();
    void showTitlesMenu(const QPoint &position);

    QPointer<store::Dataset> m_dataset;
    DatasetColumns *m_columns = nullptr;
    QList<GridColumn> m_columnList; // the screen's columns, in the model's order
    QList<GridColumn> m_layout;     // the user's arrangement, in the order shown
    bool m_following = false;
    bool m_moving = false;
    bool m_applying = false;
    bool m_layoutSaved = true;
    EnterKey m_enterKey = EnterKey::Activates;
};

} // namespace ui
