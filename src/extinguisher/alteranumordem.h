#pragma once

#include "store/result.h"
#include "store/table.h"
#include "ui/screen.h"

#include <QPointer>
#include <QVariantList>

class QLineEdit;
class QPushButton;
class QTableView;

namespace ui {
class ClientChooser;
class DatasetGrid;
} // namespace ui

namespace extinguisher {

class EditGrid;

// Posts the extinguisher being edited or inserted in `equipments` (a table of EXEQUIP). When
// the post gives an extinguisher a new client, building or order number, its seal history
// moves to the new key in the same transaction; a refused post touches no history and leaves
// the row in editing.
store::Result postEquipment(store::Table &equipments);
// Deletes the current extinguisher with its seal history, in one transaction.
store::Result deleteEquipment(store::Table &equipments);

// The renumbering of a client's extinguishers in an editable grid.
class TfoAlteraNumOrdem final : public ui::Screen
{
    Q_OBJECT
public:
    explicit TfoAlteraNumOrdem(QWidget *parent = nullptr);
    ~TfoAlteraNumOrdem() override;

    // Handlers, by the controls' names.
    void btOKClick();
    void btOK2Click();
    void Button1Click();

    // Whether the extinguisher panel is the enabled one.
    bool editingExtinguishers() const;

    store::Table tbEquip;

    // Client panel.
    QWidget *Panel1 = nullptr;
    ui::ClientChooser *Clientes = nullptr;
    ui::DatasetGrid *DBGrid1 = nullptr;
    QLineEdit *edCodCli = nullptr;
    QLineEdit *edNomCli = nullptr;
    QLineEdit *edFantasia = nullptr;
    QPushButton *btOK = nullptr;
    QPushButton *Button1 = nullptr;
    // Extinguisher panel.
    QWidget *Panel2 = nullptr;
    QTableView *DBGrid2 = nullptr;
    QPushButton *btOK2 = nullptr;

protected:
private:
    void FormShow() override;
    bool FormCloseQuery() override;
    bool storeEditing();
    void choosingClient(bool choosing);
    bool postRow();
    void deleteRow();

    EditGrid *m_grid = nullptr;
};
inline QPointer<TfoAlteraNumOrdem> foAlteraNumOrdem;

} // namespace extinguisher
