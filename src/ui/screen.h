#pragma once

#include <QWidget>

class QCloseEvent;
class QShowEvent;

namespace ui {

class FormPlacement;

// A top-level screen: its component name and caption, released when closed, Enter as Tab.
// It opens where the user left it last time (on a screen present now), and its named grids
// keep the user's column arrangement between runs.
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

    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void restoreArrangement();
    void saveArrangement();

    bool m_shown = false;
    bool m_restored = false;
    FormPlacement *m_placement = nullptr;
};

} // namespace ui
