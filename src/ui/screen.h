#pragma once

#include <QWidget>

class QCloseEvent;
class QShowEvent;

namespace ui {

// A top-level screen: its component name and caption, released when closed, Enter as Tab.
class Screen : public QWidget
{
    Q_OBJECT
public:
    Screen(const QString &componentName, const QString &caption, QWidget *parent = nullptr);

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
    bool m_shown = false;
};

} // namespace ui
