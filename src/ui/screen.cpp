#include "ui/screen.h"

#include "ui/enterastab.h"

#include <QCloseEvent>
#include <QShowEvent>

namespace ui {

Screen::Screen(const QString &componentName, const QString &caption, QWidget *parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(componentName);
    setWindowTitle(caption);
    setAttribute(Qt::WA_DeleteOnClose);
    installEnterAsTab(this);
}

void Screen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Restoring a minimised window shows it again; the screen opens only once.
    if (!m_shown && !event->spontaneous()) {
        m_shown = true;
        FormShow();
    }
}

void Screen::closeEvent(QCloseEvent *event)
{
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    FormClose();
    QWidget::closeEvent(event);
}

} // namespace ui
