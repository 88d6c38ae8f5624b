#include "ui/enterastab.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QToolButton>
#include <QWidget>

namespace ui {

namespace {

const char kKeepEnterProperty[] = "ui_keepEnterKey";
const char kInstalledProperty[] = "ui_enterAsTab";

bool usesEnterItself(const QWidget *control)
{
    const bool multiLine =
        qobject_cast<const QPlainTextEdit *>(control) || qobject_cast<const QTextEdit *>(control);
    return multiLine || qobject_cast<const QAbstractItemView *>(control) ||
           control->property(kKeepEnterProperty).toBool();
}

// A push or tool button: Enter presses it, where only Space would outside a dialog.
QAbstractButton *pressableButton(QWidget *control)
{
    if (qobject_cast<QPushButton *>(control) || qobject_cast<QToolButton *>(control))
        return static_cast<QAbstractButton *>(control);
    return nullptr;
}

// Watches the key presses of the whole application, because a key goes to the focused control
// first and many controls accept Enter before their form could see it. Acts only on controls
// of its own form's window.
class EnterAsTabFilter final : public QObject
{
public:
    explicit EnterAsTabFilter(QWidget *form) : QObject(form), m_form(form) {}

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
            return false;
        if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        auto *control = qobject_cast<QWidget *>(watched);
        if (!control || control != QApplication::focusWidget())
            return false;
        if (control != m_form && !m_form->isAncestorOf(control))
            return false;
        if (QAbstractButton *button = pressableButton(control)) {
            if (key->isAutoRepeat() || !button->isEnabled())
                return true;
            button->click();
            return true;
        }
        if (usesEnterItself(control))
            return false;
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QCoreApplication::sendEvent(control, &tab);
        return true;
    }

private:
    QWidget *m_form;
};

} // namespace

void installEnterAsTab(QWidget *form)
{
    if (!form || form->property(kInstalledProperty).toBool())
        return;
    form->setProperty(kInstalledProperty, true);
    // Destroyed with the form, which also takes it off the application's filters.
    QCoreApplication::instance()->installEventFilter(new EnterAsTabFilter(form));
}

void keepEnterKey(QWidget *control)
{
    control->setProperty(kKeepEnterProperty, true);
}

} // namespace ui
