#include "ui/screen.h"

#include "store/prompt.h"
#include "ui/enterastab.h"

#include <QCloseEvent>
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
    if (!confirmCloseWhileEditing(m_editGuard) || !FormCloseQuery()) {
        event->ignore();
        return;
    }
    FormClose();
    QWidget::closeEvent(event);
}

} // namespace ui
