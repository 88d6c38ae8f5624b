#include "ui/screen.h"

#include "store/prompt.h"
#include "ui/datasetgrid.h"
#include "ui/enterastab.h"
#include "ui/formplacement.h"
#include "ui/gridlayout.h"
#include "ui/windowconventions.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QShowEvent>

namespace ui {

bool confirmCloseWhileEditing(const EditGuard &guard)
{
    if (!guard.unsaved || !guard.unsaved())
        return true;
    const prompt::Button answer = prompt::ask({prompt::Kind::Confirmation,
                                               {},
                                               QStringLiteral("Deseja gravar as alterações?"),
                                               prompt::Yes | prompt::No | prompt::Cancel});
    switch (answer) {
    case prompt::Yes:
        return guard.save && guard.save();
    case prompt::No:
        if (guard.discard)
            guard.discard();
        return true;
    default:
        return false;
    }
}

Screen::Screen(const QString &componentName, const QString &caption, QWidget *parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(componentName);
    setWindowTitle(caption);
    setAttribute(Qt::WA_DeleteOnClose);
    installEnterAsTab(this);
    installWindowConventions();
    m_placement = new FormPlacement(this);
}

void Screen::setVisible(bool visible)
{
    // Before the window first appears, so that it opens in its place at once.
    if (visible && !m_restored) {
        m_restored = true;
        restoreArrangement();
    }
    QWidget::setVisible(visible);
}

void Screen::restoreArrangement()
{
    RestauraPosicaoForm(objectName(), *m_placement);
    for (DatasetGrid *grid : findChildren<DatasetGrid *>())
        CarregaLayoutGrid(grid);
}

void Screen::saveArrangement()
{
    for (DatasetGrid *grid : findChildren<DatasetGrid *>()) {
        if (const store::Result saved = SalvaLayoutGrid(grid->isLayoutSaved(), grid); !saved)
            prompt::warning(saved.message());
    }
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

void Screen::keyPressEvent(QKeyEvent *event)
{
    // Reaches the screen only when the focused control had no use for it (an open list or a
    // grid cell being edited takes it first).
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void Screen::closeEvent(QCloseEvent *event)
{
    if (!confirmCloseWhileEditing(m_editGuard) || !FormCloseQuery()) {
        event->ignore();
        return;
    }
    FormClose();
    if (m_restored)
        saveArrangement();
    QWidget::closeEvent(event);
}

} // namespace ui
