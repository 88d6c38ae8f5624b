#pragma once

#include <QWidget>

#include <functional>

class QCloseEvent;
class QKeyEvent;
class QShowEvent;

namespace ui {

class FormPlacement;

// What a screen that edits tells the close question about the record being edited.
struct EditGuard
{
    // A record is being edited (included or altered) with typing not saved yet.
    std::function<bool()> unsaved;
    // Saves it as the screen's own save button does; false when refused (the message is
    // already shown and the typing stays).
    std::function<bool()> save;
    // Drops the typing, as the screen's own cancel button does.
    std::function<void()> discard;
};

// Asks "Deseja gravar as alterações?" (Sim / Não / Cancelar) when the guard has unsaved
// typing: Sim saves, Não discards, Cancelar keeps everything. Answers whether the screen may
// close: true with nothing to ask, after a save that went through, or after Não.
bool confirmCloseWhileEditing(const EditGuard &guard);

// A top-level screen: its component name and caption, released when closed, Enter as Tab,
// Esc closes it as the close box does. It opens where the user left it last time (on a screen
// present now, fitted to it), and its named grids keep the user's column arrangement between
// runs.
class Screen : public QWidget
{
    Q_OBJECT
public:
    Screen(const QString &componentName, const QString &caption, QWidget *parent = nullptr);

    // The screen's placement store, for values the screen keeps with its position.
    FormPlacement *placement() const { return m_placement; }
    void setVisible(bool visible) override;

protected:
    // The first time the screen is shown: where it opens its tables.
    virtual void FormShow() {}
    // Asked when the user closes the screen; false keeps it open.
    virtual bool FormCloseQuery() { return true; }
    // The screen is closing: where it closes its tables.
    virtual void FormClose() {}

    // A screen that edits: closing it while a record has unsaved typing asks first.
    void guardEditing(EditGuard guard) { m_editGuard = std::move(guard); }

    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void restoreArrangement();
    void saveArrangement();

    bool m_shown = false;
    bool m_restored = false;
    FormPlacement *m_placement = nullptr;
    EditGuard m_editGuard;
};

} // namespace ui
