/*
 * Lets the user pick a client and edit that client's extinguishers cell by cell in a grid, keeping
 * each extinguisher's HistSelo rows on its key. postEquipment and deleteEquipment compare the key
 * stored in the table with the key being edited; when the key changes, or the row is deleted, they
 * write the row and its HistSelo rows in one bulk transaction through inOneStep. EditableColumns
 * wraps ui::DatasetColumns and shows a row being inserted as one extra grid row. FieldDelegate
 * picks the cell editor from the field's type. EditGrid posts a row through the screen's postRow
 * when the cursor leaves it. TfoAlteraNumOrdem enables either the client panel or the extinguisher
 * panel; since tbEquip follows the client query as its master, the row in editing must be posted
 * before the client panel is enabled again.
 */
#include "extinguisher/alteranumordem.h"

#include "shell/session.h"
#include "store/database.h"
#include "store/displayformat.h"
#include "store/prompt.h"
#include "store/query.h"
#include "ui/clientchooser.h"
#include "ui/datasetcolumns.h"
#include "ui/datasetgrid.h"
#include "ui/dateedit.h"
#include "ui/formlayout.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

#include <functional>

namespace extinguisher {

namespace {

// The key fields in the order used everywhere else: positions 0, 1 and 2 of every key list match
// the parameters of moveSealHistory and removeSealHistory.
const QStringList &keyFields()
{
    static const QStringList fields = {QStringLiteral("Cod_CliFor"), QStringLiteral("Cod_Predio"),
                                       QStringLiteral("Num_Ordem")};
    return fields;
}

// The key as stored, before the edit.
QVariantList storedKey(const store::Table &equipments)
{
    // Reads through valueAt at the current row, so it gets what the table's rows hold and not the
    // edit buffer. It must run before post, because after a post the rows hold the new values.
    QVariantList key;
    for (const QString &name : keyFields())
        key.append(equipments.valueAt(equipments.currentRow(), equipments.fieldIndex(name)));
    return key;
}

// The key as the row being edited has it.
QVariantList editedKey(store::Table &equipments)
{
    // Reads the field buffer of the row in editing. Compared with storedKey, it shows whether any
    // key field was changed.
    QVariantList key;
    for (const QString &name : keyFields())
        key.append(equipments.field(name).value());
    return key;
}

// Rewrites every HistSelo row of the old key to the new key. QList::value gives an invalid
// QVariant for a missing position, so a short list binds a null instead of failing.
store::Result moveSealHistory(const QString &database, const QVariantList &from,
                              const QVariantList &to)
{
    store::Query move(database);
    move.addSql(QStringLiteral("UPDATE HistSelo"));
    move.addSql(QStringLiteral("   SET Cod_Clifor = :P-NEWCLIFOR, Cod_Predio = :P-NEWPREDIO,"
                               " Num_Ordem = :P-NEWORDEM"));
    move.addSql(QStringLiteral(" WHERE Cod_Clifor = :P-CLIFOR AND Cod_Predio = :P-PREDIO"
                               " AND Num_Ordem = :P-ORDEM"));
    move.setParam(QStringLiteral("P-NEWCLIFOR"), to.value(0));
    move.setParam(QStringLiteral("P-NEWPREDIO"), to.value(1));
    move.setParam(QStringLiteral("P-NEWORDEM"), to.value(2));
    move.setParam(QStringLiteral("P-CLIFOR"), from.value(0));
    move.setParam(QStringLiteral("P-PREDIO"), from.value(1));
    move.setParam(QStringLiteral("P-ORDEM"), from.value(2));
    return move.execSql();
}

// Deletes every HistSelo row of the key, taken by the same positions as in moveSealHistory.
store::Result removeSealHistory(const QString &database, const QVariantList &key)
{
    store::Query remove(database);
    remove.addSql(QStringLiteral("DELETE FROM HistSelo"));
    remove.addSql(QStringLiteral(" WHERE Cod_Clifor = :P-CLIFOR AND Cod_Predio = :P-PREDIO"
                                 " AND Num_Ordem = :P-ORDEM"));
    remove.setParam(QStringLiteral("P-CLIFOR"), key.value(0));
    remove.setParam(QStringLiteral("P-PREDIO"), key.value(1));
    remove.setParam(QStringLiteral("P-ORDEM"), key.value(2));
    return remove.execSql();
}

// Runs a change of the extinguisher's row and the change of its history as one transaction:
// both are stored or neither. A failure after the row was written re-reads the table, whose
// rows then no longer match the store.
store::Result inOneStep(store::Table &equipments, const std::function<store::Result()> &row,
                        const std::function<store::Result()> &history)
{
    // The store is opened by the table's own database name, so the transaction covers the
    // connection the table writes through.
    store::Database *database = nullptr;
    if (const store::Result opened = store::Databases::open(equipments.databaseName(), &database);
        !opened)
        return opened;
    // The bulk transaction starts before the row is written, so the row and its history are
    // committed together.
    if (const store::Result begun = database->beginBulk(); !begun)
        return begun;
    // When the row write fails, nothing has been written yet. The transaction is rolled back and
    // the row's error is returned without re-reading the table.
    if (const store::Result written = row(); !written) {
        database->rollbackBulk();
        return written;
    }
    // History runs only after the row was written, and commit runs only when history succeeded, so
    // done holds the first failure of the two.
    store::Result done = history();
    if (done)
        done = database->commitBulk();
    if (!done) {
        database->rollbackBulk();
        (void)equipments.refresh();
    }
    return done;
}

} // namespace

// Only an edit of a stored row can change a key that has history. Inserts and rows that are not
// being edited are posted as they are.
store::Result postEquipment(store::Table &equipments)
{
    if (equipments.state() != store::DatasetState::Edit)
        return equipments.post();
    // Example: a row stored as (12, 3, 7) whose order number is edited to 9 gives from=(12,3,7)
    // and to=(12,3,9). The keys differ, so the post and the HistSelo update run together.
    const QVariantList from = storedKey(equipments);
    const QVariantList to = editedKey(equipments);
    // QVariantList equality compares the three values one by one. An unchanged key needs no
    // history move.
    if (from == to)
        return equipments.post();
    const QString database = equipments.databaseName();
    // The lambdas capture by reference. They only run inside inOneStep, while from, to and
    // database are still alive.
    return inOneStep(
        equipments, [&] { return equipments.post(); },
        [&] { return moveSealHistory(database, from, to); });
}

store::Result deleteEquipment(store::Table &equipments)
{
    // A row being inserted, or no current row, has no stored key to clear history for, so only the
    // record is deleted.
    if (equipments.state() == store::DatasetState::Insert || equipments.currentRow() < 0)
        return equipments.deleteRecord();
    // The key is read before deleting, because after deleteRecord the current row is another one.
    const QVariantList key = storedKey(equipments);
    const QString database = equipments.databaseName();
    return inOneStep(
        equipments, [&] { return equipments.deleteRecord(); },
        [&] { return removeSealHistory(database, key); });
}

namespace {

// The columns of a dataset as a grid edits them: the dataset's rows, then, while a row is
// being inserted, that row, which the dataset keeps apart from its rows until it is posted.
// A cell typed into puts its row into editing and writes the field.
class EditableColumns final : public QAbstractTableModel
{
public:
    // Each structural signal of the source is forwarded as this model's own begin/end pair, with
    // the same row numbers, since the source rows come first here. m_changing counts the pairs
    // still open, so EditGrid ignores the cursor moves Qt makes while rows come and go.
    EditableColumns(store::Dataset *dataset, QObject *parent)
        : QAbstractTableModel(parent), m_dataset(dataset),
          m_source(new ui::DatasetColumns(dataset, this))
    {
        auto *source = m_source;
        connect(source, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
            ++m_changing;
            beginResetModel();
        });
        connect(source, &QAbstractItemModel::modelReset, this, [this] {
            // After a reset, whether the extra row is shown is worked out again from the dataset's
            // state. It is set before endResetModel so rowCount is right when views re-read it.
            m_appended = m_dataset && m_dataset->state() == store::DatasetState::Insert;
            endResetModel();
            --m_changing;
        });
        connect(source, &QAbstractItemModel::rowsAboutToBeInserted, this,
                [this](const QModelIndex &, int first, int last) {
                    ++m_changing;
                    beginInsertRows({}, first, last);
                });
        connect(source, &QAbstractItemModel::rowsInserted, this, [this] {
            endInsertRows();
            --m_changing;
        });
        connect(source, &QAbstractItemModel::rowsAboutToBeRemoved, this,
                [this](const QModelIndex &, int first, int last) {
                    ++m_changing;
                    beginRemoveRows({}, first, last);
                });
        connect(source, &QAbstractItemModel::rowsRemoved, this, [this] {
            endRemoveRows();
            --m_changing;
        });
        // Only the changed rows are taken from the source; rowChanged widens them to every column.
        connect(source, &QAbstractItemModel::dataChanged, this,
                [this](const QModelIndex &topLeft, const QModelIndex &bottomRight) {
                    rowChanged(topLeft.row(), bottomRight.row());
                });
        connect(source, &QAbstractItemModel::headerDataChanged, this,
                &QAbstractItemModel::headerDataChanged);
        // followState adds or removes the extra row as the dataset enters or leaves Insert.
        connect(dataset, &store::Dataset::stateChanged, this, &EditableColumns::followState);
        // The source does not hold the row being inserted, so a field change while inserting
        // repaints that row here.
        connect(dataset, &store::Dataset::fieldChanged, this, [this] {
            if (m_appended)
                rowChanged(appendedRow(), appendedRow());
        });
    }

    store::Dataset *dataset() const { return m_dataset; }
    void setColumns(const QList<ui::GridColumn> &columns) { m_source->setColumns(columns); }
    // Names are stored lower-cased so flags matches them regardless of case.
    void setReadOnly(const QStringList &fields)
    {
        m_readOnly.clear();
        for (const QString &field : fields)
            m_readOnly.append(field.toLower());
    }
    bool isChanging() const { return m_changing > 0; }
    // The grid row of the dataset's current row: the new row while inserting; -1 for none.
    int currentGridRow() const
    {
        if (m_appended)
            return appendedRow();
        return m_dataset ? m_dataset->currentRow() : -1;
    }
    // Maps the grid column to the dataset field through the source's column mapping. It gives null
    // for a column without a field, an index out of range, or no dataset.
    const store::FieldDef *fieldDef(const QModelIndex &index) const
    {
        const int column = m_source->fieldColumn(index.column());
        if (!m_dataset || column < 0 || column >= m_dataset->fieldCount())
            return nullptr;
        return &m_dataset->fieldDefs().at(column);
    }

    int rowCount(const QModelIndex &parent = {}) const override
    {
        // Example: 5 source rows while inserting gives 6.
        return parent.isValid() ? 0 : m_source->rowCount() + (m_appended ? 1 : 0);
    }
    int columnCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : m_source->columnCount();
    }
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override
    {
        if (!index.isValid())
            return {};
        // Rows the source holds are served by it. EditRole is asked as DisplayRole, so an editor
        // starts from the text shown, which textToValue reads back.
        if (index.row() < m_source->rowCount()) {
            const QModelIndex cell = m_source->index(index.row(), index.column());
            return m_source->data(cell, role == Qt::EditRole ? int(Qt::DisplayRole) : role);
        }
        // The extra row is read from the dataset's field buffer, since only the dataset holds it
        // until it is posted.
        const store::FieldDef *def = fieldDef(index);
        if (!def)
            return {};
        if (role == Qt::TextAlignmentRole) {
            // Numeric fields are right-aligned; other fields keep the default alignment.
            if (store::isIntegerType(def->type) || store::isFloatType(def->type))
                return int(Qt::AlignRight | Qt::AlignVCenter);
            return {};
        }
        if (role != Qt::DisplayRole && role != Qt::EditRole)
            return {};
        return m_dataset->field(m_source->fieldColumn(index.column())).asString();
    }
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override
    {
        return m_source->headerData(section, orientation, role);
    }
    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        if (!index.isValid())
            return Qt::NoItemFlags;
        // A cell is editable only when a field backs its column and that field is not read-only.
        Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
        const store::FieldDef *def = fieldDef(index);
        if (def && !m_readOnly.contains(def->name.toLower()))
            flags |= Qt::ItemIsEditable;
        return flags;
    }
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override
    {
        if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
            return false;
        const int row = index.row();
        // While a row is in editing, only that row takes values; the grid posts it before another
        // row can be edited.
        if (m_dataset->isEditing() && row != currentGridRow())
            return false;
        const store::FieldDef *def = fieldDef(index);
        QVariant typed;
        // The text is converted to the field's type. A conversion failure skips both blocks below
        // and ends in the error prompt.
        store::Result done = store::textToValue(value.toString(), def->type, def->name, typed);
        // The row goes into editing only when a value really changes.
        store::Field field;
        if (done && !m_dataset->isEditing()) {
            // The dataset is moved to the typed row before edit is called, and a refused move
            // drops the value.
            if (row != m_dataset->currentRow() && !m_dataset->moveTo(row))
                return false;
            field = m_dataset->field(m_source->fieldColumn(index.column()));
            // An equal value returns without calling edit, so the row is not put into editing.
            if (field.value() == typed)
                return true;
            done = m_dataset->edit();
        }
        if (done) {
            // Runs both for a row already in editing and for one just put into it. The value is
            // compared again so an equal value writes nothing.
            field = m_dataset->field(m_source->fieldColumn(index.column()));
            if (field.value() == typed)
                return true;
            done = field.setValue(typed);
        }
        if (!done) {
            // A refused value is reported, and false leaves the field as it was.
            prompt::error(done.message());
            return false;
        }
        return true;
    }

private:
    // The extra row always comes after every source row.
    int appendedRow() const { return m_source->rowCount(); }
    void rowChanged(int first, int last)
    {
        if (columnCount() > 0)
            Q_EMIT dataChanged(index(first, 0), index(last, columnCount() - 1));
    }
    void followState()
    {
        const bool inserting = m_dataset->state() == store::DatasetState::Insert;
        if (inserting == m_appended)
            return;
        // The same index serves for both adding and removing, because the extra row is always
        // last.
        const int row = appendedRow();
        // Counted as a change so EditGrid does not move the dataset on the cursor shifts this
        // causes.
        ++m_changing;
        if (inserting) {
            beginInsertRows({}, row, row);
            // The flag is set between begin and end, so rowCount gives the new count only once Qt
            // expects it.
            m_appended = true;
            endInsertRows();
        } else {
            beginRemoveRows({}, row, row);
            m_appended = false;
            endRemoveRows();
        }
        --m_changing;
    }

    // Becomes null if the dataset is destroyed, which the null checks guard against.
    QPointer<store::Dataset> m_dataset;
    ui::DatasetColumns *m_source;
    QStringList m_readOnly; // lower-case field names
    // Whether the row being inserted is shown after the source rows.
    bool m_appended = false;
    // Depth of open begin/end pairs; above zero while rows are changing.
    int m_changing = 0;
};

// Edits a cell in the form of its field: dates through the date mask, integers as digits,
// texts up to the field's width.
class FieldDelegate final : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &,
                          const QModelIndex &index) const override
    {
        // The cast holds because this delegate is installed by EditGrid, whose model is
        // EditableColumns.
        const store::FieldDef *def =
            static_cast<const EditableColumns *>(index.model())->fieldDef(index);
        if (def && def->type == store::FieldType::Date)
            return new ui::DateEdit(parent);
        auto *edit = new QLineEdit(parent);
        edit->setFrame(false);
        // A width of zero or less sets no length limit.
        if (def && def->type == store::FieldType::Text && def->width > 0)
            edit->setMaxLength(def->width);
        if (def && store::isIntegerType(def->type)) {
            // Allows an optional minus sign and up to ten digits. Example: "-123" is accepted,
            // "12a" is not.
            static const QRegularExpression number(QStringLiteral("-?[0-9]{0,10}"));
            edit->setValidator(new QRegularExpressionValidator(number, edit));
        }
        return edit;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        auto *edit = static_cast<QLineEdit *>(editor);
        // The whole text is selected, so the first key typed replaces it.
        edit->setText(index.data(Qt::EditRole).toString());
        edit->selectAll();
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model,
                      const QModelIndex &index) const override
    {
        // The masked text, so an incomplete date is refused as typed.
        model->setData(index, static_cast<QLineEdit *>(editor)->displayText(), Qt::EditRole);
    }
};

} // namespace

// A grid that edits a dataset cell by cell. The row being edited is posted when the cursor
// leaves it; a refused post keeps the cursor on it. Down on the last row appends a row (as
// does Insert), Ctrl+Delete deletes the current one, Escape drops the changes of the row.
// The screen decides how a row is posted and deleted.
class EditGrid final : public QTableView
{
public:
    EditGrid(store::Dataset *dataset, QWidget *parent) : QTableView(parent), m_dataset(dataset)
    {
        m_rows = new EditableColumns(dataset, this);
        setModel(m_rows);
        setItemDelegate(new FieldDelegate(this));
        setSelectionBehavior(QAbstractItemView::SelectItems);
        setSelectionMode(QAbstractItemView::SingleSelection);
        // Any key typed on a cell opens its editor; with setEditorData's selection, typing
        // overwrites the cell.
        setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                        QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
        setTabKeyNavigation(true);
        setWordWrap(false);
        // Rows are 8 pixels taller than the font.
        verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
        // After a scroll, an open or a cancel, the selection follows the dataset's cursor.
        for (auto signal : {&store::Dataset::afterScroll, &store::Dataset::afterOpen,
                            &store::Dataset::afterCancel})
            connect(dataset, signal, this, &EditGrid::showCurrentRow);
        connect(dataset, &store::Dataset::stateChanged, this, &EditGrid::showCurrentRow);
        // A model reset sets no widths of its own, so the configured widths are applied again.
        connect(m_rows, &QAbstractItemModel::modelReset, this, &EditGrid::applyWidths);
    }

    void setColumns(const QList<ui::GridColumn> &columns, const QStringList &readOnly)
    {
        m_columns = columns;
        m_rows->setReadOnly(readOnly);
        m_rows->setColumns(columns);
        applyWidths();
        showCurrentRow();
    }
    // post answers whether the row left editing; remove deletes the current row.
    void setActions(std::function<bool()> post, std::function<void()> remove)
    {
        m_post = std::move(post);
        m_remove = std::move(remove);
    }

    // Writes an open cell editor into its row.
    void commitEditor()
    {
        // With no editor open there is nothing to write.
        if (state() != QAbstractItemView::EditingState)
            return;
        if (QWidget *editor = indexWidget(currentIndex())) {
            // commitData goes through setModelData and setData. Closing with NoHint leaves the
            // cursor where it is.
            commitData(editor);
            closeEditor(editor, QAbstractItemDelegate::NoHint);
        }
    }
    // Commits the open editor and posts the row in editing; false when the post is refused.
    bool postEditing()
    {
        commitEditor();
        if (!m_dataset || !m_dataset->isEditing())
            return true;
        // m_leaving makes currentChanged and showCurrentRow ignore the cursor moves the post
        // causes.
        m_leaving = true;
        // Without a post action, the dataset's own post decides.
        const bool left = m_post ? m_post() : m_dataset->post().ok();
        m_leaving = false;
        showCurrentRow();
        return left;
    }

protected:
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override
    {
        // Writes an editor left open on the previous cell.
        QTableView::currentChanged(current, previous);
        // m_following covers moves made by showCurrentRow itself, m_leaving moves made during a
        // post, and isChanging moves made while rows are inserted or removed. In none of these
        // should the dataset be moved.
        if (m_following || m_leaving || !m_dataset || m_rows->isChanging() || !current.isValid())
            return;
        // Reaching the dataset's own row needs no post or move.
        if (current.row() == m_rows->currentGridRow())
            return;
        if (m_dataset->isEditing()) {
            // Posting may move rows; the cursor's index moves with its row.
            m_leaving = true;
            const bool left = m_post ? m_post() : m_dataset->post().ok();
            m_leaving = false;
            if (!left) {
                // Queued so the cursor goes back to the refused row only after Qt has finished the
                // current change.
                QMetaObject::invokeMethod(
                    this, [this] { showCurrentRow(); }, Qt::QueuedConnection);
                return;
            }
        }
        const int target = currentIndex().row();
        // A row beyond the dataset's records is not moved to.
        if (target >= 0 && target < m_dataset->recordCount())
            m_dataset->moveTo(target);
        showCurrentRow();
    }

    void keyPressEvent(QKeyEvent *event) override
    {
        // The keypad flag is dropped so keypad arrows and Insert count as plain keys.
        const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
        const int key = event->key();
        const bool plain = modifiers == Qt::NoModifier;
        // Example: with 6 grid rows, last is 5, and Down on row 5 appends.
        const int last = m_rows->rowCount() - 1;
        if ((key == Qt::Key_Down && plain && currentIndex().row() >= last) ||
            (key == Qt::Key_Insert && plain)) {
            appendRow();
            event->accept();
            return;
        }
        if (key == Qt::Key_Delete && modifiers == Qt::ControlModifier) {
            // An open editor is written first, so the delete works on the row as typed.
            commitEditor();
            if (m_remove)
                m_remove();
            event->accept();
            return;
        }
        // Escape drops the row's changes only while it is in editing; otherwise the view handles
        // it.
        if (key == Qt::Key_Escape && plain && m_dataset && m_dataset->isEditing()) {
            m_dataset->cancel();
            event->accept();
            return;
        }
        QTableView::keyPressEvent(event);
    }

private:
    void appendRow()
    {
        commitEditor();
        if (!m_dataset || !m_dataset->isOpen())
            return;
        // One blank new row at a time.
        if (m_dataset->state() == store::DatasetState::Insert && !m_dataset->isModified())
            return;
        // A row already in editing is posted before the new one opens; a refused post leaves the
        // cursor on it.
        if (!postEditing())
            return;
        if (const store::Result appended = m_dataset->append(); !appended)
            prompt::error(appended.message());
        showCurrentRow();
    }

    void showCurrentRow()
    {
        if (m_leaving || !selectionModel())
            return;
        const int row = m_rows->currentGridRow();
        // Set while the cursor is moved here, so currentChanged does not move the dataset back.
        m_following = true;
        if (row < 0 || row >= m_rows->rowCount()) {
            selectionModel()->clearSelection();
        } else {
            // The column the user was in is kept; it is 0 when there is none.
            const int column = currentIndex().isValid() ? currentIndex().column() : 0;
            const QModelIndex index = m_rows->index(row, column);
            selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
            scrollTo(index);
        }
        m_following = false;
    }

    void applyWidths()
    {
        // Grid column i gets the width of m_columns[i]. A width of zero or less keeps the default.
        for (int i = 0; i < m_columns.size(); ++i) {
            if (m_columns.at(i).width > 0)
                setColumnWidth(i, m_columns.at(i).width);
        }
    }

    QPointer<store::Dataset> m_dataset;
    EditableColumns *m_rows = nullptr;
    QList<ui::GridColumn> m_columns;
    std::function<bool()> m_post;
    std::function<void()> m_remove;
    // True while showCurrentRow moves the cursor.
    bool m_following = false;
    // True while a post is running.
    bool m_leaving = false;
};

TfoAlteraNumOrdem::TfoAlteraNumOrdem(QWidget *parent)
    : ui::Screen(QStringLiteral("foAlteraNumOrdem"),
                 QStringLiteral("Altera Número de Ordem dos Equipamentos"), parent)
{
    tbEquip.setObjectName(QStringLiteral("tbEquip"));
    // The grid and the key helpers act on this table.
    tbEquip.setTableName(QStringLiteral("EXEQUIP.DB"));

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Clientes = new ui::ClientChooser(Panel1);
    Clientes->setObjectName(QStringLiteral("Clientes"));
    // These point into the client chooser, which owns the widgets.
    DBGrid1 = Clientes->grid();
    edCodCli = Clientes->edCodCli();
    edNomCli = Clientes->edNomCli();
    edFantasia = Clientes->edFantasia();
    btOK = new QPushButton(QStringLiteral("OK"), Panel1);
    btOK->setObjectName(QStringLiteral("btOK"));
    Button1 = new QPushButton(QStringLiteral("Fechar"), Panel1);
    Button1->setObjectName(QStringLiteral("Button1"));
    Clientes->searchRow()->addWidget(btOK);
    Clientes->searchRow()->addWidget(Button1);
    auto *clientLayout = new QVBoxLayout(Panel1);
    clientLayout->setContentsMargins(0, 0, 0, 0);
    clientLayout->addWidget(Clientes);
    // The extinguishers are those of the client under the client cursor.
    tbEquip.setMasterSource(Clientes->qrCli(), QStringLiteral("Cod_Clifor"),
                            QStringLiteral("Cod_CliFor"));

    Panel2 = new QWidget(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    auto *title = new QLabel(QStringLiteral("Equipamentos"), Panel2);
    m_grid = new EditGrid(&tbEquip, Panel2);
    m_grid->setObjectName(QStringLiteral("DBGrid2"));
    // Localizacao is the only read-only column.
    m_grid->setColumns({{QStringLiteral("Cod_Predio"), QStringLiteral("Prédio"), 55},
                        {QStringLiteral("Num_Ordem"), QStringLiteral("Nº Ordem"), 65},
                        {QStringLiteral("Cilindro"), QStringLiteral("Cilindro"), 85},
                        {QStringLiteral("Inmetro"), QStringLiteral("Selo Inmetro"), 105},
                        {QStringLiteral("Cod_Marca"), QStringLiteral("Marca"), 55},
                        {QStringLiteral("Cod_Tipo"), QStringLiteral("Tipo"), 70},
                        {QStringLiteral("Cod_Modelo"), QStringLiteral("Modelo"), 55},
                        {QStringLiteral("Dt_Carga"), QStringLiteral("Data Carga"), 90},
                        {QStringLiteral("Dt_Reteste"), QStringLiteral("Vct.Reteste"), 90},
                        {QStringLiteral("Localizacao"), QStringLiteral("Localização"), 170},
                        {QStringLiteral("Observacao"), QStringLiteral("Observação"), 160}},
                       {QStringLiteral("Localizacao")});
    m_grid->horizontalHeader()->setStretchLastSection(true);
    // The grid posts and deletes through the screen, so key changes carry their HistSelo rows.
    m_grid->setActions([this] { return postRow(); }, [this] { deleteRow(); });
    DBGrid2 = m_grid;
    title->setBuddy(DBGrid2);
    btOK2 = new QPushButton(QStringLiteral("OK"), Panel2);
    btOK2->setObjectName(QStringLiteral("btOK2"));
    QHBoxLayout *buttons = ui::buttonRow({}, {btOK2});
    auto *equipmentLayout = new QVBoxLayout(Panel2);
    equipmentLayout->setContentsMargins(0, 0, 0, 0);
    equipmentLayout->addWidget(title);
    equipmentLayout->addWidget(DBGrid2, 1);
    equipmentLayout->addLayout(buttons);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Panel1, 1);
    layout->addWidget(Panel2, 1);
    resize(1000, 640);

    connect(btOK, &QPushButton::clicked, this, &TfoAlteraNumOrdem::btOKClick);
    connect(Button1, &QPushButton::clicked, this, &TfoAlteraNumOrdem::Button1Click);
    connect(btOK2, &QPushButton::clicked, this, &TfoAlteraNumOrdem::btOK2Click);
    // Activating a client row does the same as OK.
    connect(DBGrid1, &ui::DatasetGrid::rowActivated, this, &TfoAlteraNumOrdem::btOKClick);
    // The first lambda writes any open cell editor before the check, so text still in the editor
    // counts as a change. The second stores the row and the third drops it.
    guardEditing({[this] {
                      m_grid->commitEditor();
                      return tbEquip.isEditing() && tbEquip.isModified();
                  },
                  [this] { return storeEditing(); }, [this] { tbEquip.cancel(); }});
    // The screen starts on the client panel.
    choosingClient(true);
}

TfoAlteraNumOrdem::~TfoAlteraNumOrdem()
{
    // The controls go before the data sets they show.
    delete Panel2;
    delete Panel1;
}

bool TfoAlteraNumOrdem::editingExtinguishers() const
{
    // Which panel is enabled is the only record of which one is in use.
    return Panel2->isEnabled();
}

void TfoAlteraNumOrdem::FormShow()
{
    // The company filter is built from the session's current branch text.
    Clientes->setCompanySelect(QStringLiteral("SELECT * FROM CLIFOR WHERE FILIAL = ") +
                               shell::session().FilialAtualTexto);
    Clientes->openText({QStringLiteral("SELECT Cod_Clifor, Nome, Fantasia, Estado, Telefone1"),
                        QStringLiteral("FROM CLIFOR"),
                        QStringLiteral("ORDER BY NOME, COD_CLIFOR, FILIAL")},
                       ui::ClientChooser::ByName);
    // A failed open is reported, and the screen stays usable on the client panel.
    if (const store::Result opened = tbEquip.open(); !opened)
        prompt::error(opened.message());
    choosingClient(true);
    DBGrid1->setFocus();
}

// Posts the row left in editing; when the store refuses it the screen shows it.
bool TfoAlteraNumOrdem::storeEditing()
{
    // When the row is stored or nothing was in editing, the caller may go on.
    if (m_grid->postEditing())
        return true;
    // On a refusal, the extinguisher panel is enabled so the user sees the refused row.
    if (!editingExtinguishers())
        choosingClient(false);
    DBGrid2->setFocus();
    return false;
}

// Changes were asked about; a row opened and left unchanged is simply dropped.
bool TfoAlteraNumOrdem::FormCloseQuery()
{
    if (!storeEditing())
        return false;
    // The tables are closed only after the row was stored or dropped.
    tbEquip.close();
    Clientes->closeClients();
    return true;
}

void TfoAlteraNumOrdem::choosingClient(bool choosing)
{
    // Exactly one panel is enabled at a time.
    Panel1->setEnabled(choosing);
    Panel2->setEnabled(!choosing);
}

void TfoAlteraNumOrdem::btOKClick()
{
    // Does nothing while the extinguisher panel is already in use.
    if (editingExtinguishers())
        return;
    choosingClient(false);
    DBGrid2->setFocus();
}

void TfoAlteraNumOrdem::btOK2Click()
{
    if (!editingExtinguishers())
        return;
    // Moving the client cursor would drop the row's changes: it is stored now.
    if (!m_grid->postEditing()) {
        DBGrid2->setFocus();
        return;
    }
    choosingClient(true);
    DBGrid1->setFocus();
}

void TfoAlteraNumOrdem::Button1Click()
{
    close();
}

// The grid's post action. True means the row is no longer in editing.
bool TfoAlteraNumOrdem::postRow()
{
    if (!tbEquip.isEditing())
        return true;
    // A row opened and left unchanged, or a new row left blank, is simply dropped.
    if (!tbEquip.isModified()) {
        tbEquip.cancel();
        return true;
    }
    // Goes through postEquipment so a key change moves the HistSelo rows with it.
    if (const store::Result posted = postEquipment(tbEquip); !posted) {
        prompt::error(posted.message());
        return false;
    }
    return true;
}

void TfoAlteraNumOrdem::deleteRow()
{
    if (!editingExtinguishers() || !tbEquip.isOpen())
        return;
    // Nothing to delete without a current row, unless a row is being inserted.
    if (tbEquip.state() != store::DatasetState::Insert && tbEquip.currentRow() < 0)
        return;
    if (!prompt::yesNo(QStringLiteral("Delete record?")))
        return;
    if (const store::Result removed = deleteEquipment(tbEquip); !removed)
        prompt::error(removed.message());
}

} // namespace extinguisher
