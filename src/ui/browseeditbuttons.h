#pragma once

#include "store/dataset.h"

#include <QFlags>
#include <QList>
#include <QObject>
#include <QPointer>

class QAbstractButton;
class QWidget;

namespace ui {

// The include / alter / delete / save / cancel cycle shared by the registry screens: enables
// each button (and any other control the screen adds) by the state of the dataset, after a
// table of the states in which each is enabled.
class BrowseEditButtons : public QObject
{
    Q_OBJECT
public:
    enum State {
        Closed = 0x1,    // the dataset is not open
        Empty = 0x2,     // browsing, no current row
        Browsing = 0x4,  // browsing a row
        Editing = 0x8,   // altering a row
        Inserting = 0x10, // including a row
        Viewing = 0x20    // showing a row that may not be changed (see setViewing)
    };
    Q_DECLARE_FLAGS(States, State)
    Q_ENUM(State)

    // The buttons by role; any may be missing.
    struct Buttons
    {
        QAbstractButton *incluir = nullptr;
        QAbstractButton *alterar = nullptr;
        QAbstractButton *excluir = nullptr;
        QAbstractButton *gravar = nullptr;
        QAbstractButton *cancelar = nullptr;
        QAbstractButton *fechar = nullptr;
    };

    // The states in which each button is enabled. The defaults are the usual table: browsing
    // offers Incluir, Alterar and Excluir (the last two on a row) and Fechar; editing and
    // inserting offer only Gravar and Cancelar.
    struct Table
    {
        States incluir = States(Empty | Browsing);
        States alterar = Browsing;
        States excluir = Browsing;
        States gravar = States(Editing | Inserting);
        States cancelar = States(Editing | Inserting);
        States fechar = States(Closed | Empty | Browsing);
    };

    static constexpr States browsing() { return States(Empty | Browsing); }
    static constexpr States editing() { return States(Editing | Inserting); }

    BrowseEditButtons(store::Dataset *dataset, const Buttons &buttons, QObject *parent = nullptr);
    BrowseEditButtons(store::Dataset *dataset, const Buttons &buttons, const Table &table,
                      QObject *parent = nullptr);

    // Another control enabled in the given states: an extra button, the grid, the edit panel,
    // the search fields.
    void add(QWidget *control, States enabledIn);

    // Viewing: the row on show stays in browse state but the screen offers only what a
    // consultation allows; it ends when the screen says so or the dataset starts editing.
    void setViewing(bool viewing);
    bool isViewing() const { return m_viewing; }

    State state() const;
    // Applies the table now and reports the state, whether or not it changed (for a screen
    // that has just connected to stateChanged).
    void update();

Q_SIGNALS:
    // The state changed; the controls of the table are already set.
    void stateChanged(ui::BrowseEditButtons::State state);

private:
    void apply();

    struct Rule
    {
        QPointer<QWidget> control;
        States enabledIn;
    };

    QPointer<store::Dataset> m_dataset;
    QList<Rule> m_rules;
    int m_lastState = 0;
    bool m_viewing = false;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(BrowseEditButtons::States)

} // namespace ui
