/*
 * Applies the window conventions through a single event filter on the application. Each Show event
 * of a top-level widget of type Qt::Window or Qt::Dialog assigns mnemonics to its buttons, and to
 * its menu bar if it is a main window that has one. It then fits the window to its screen twice:
 * at once, and again on the next turn of the event loop.
 */
#include "ui/windowconventions.h"

#include "ui/mnemonics.h"
#include "ui/windowfit.h"

#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QMenuBar>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace ui {

namespace {

// Popups, tool windows, tooltips and other window types do not pass.
bool isOrdinaryWindow(const QWidget *widget)
{
    if (!widget->isWindow())
        return false;
    const Qt::WindowType type = widget->windowType();
    return type == Qt::Window || type == Qt::Dialog;
}

class WindowConventions final : public QObject
{
protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto *window = static_cast<QWidget *>(watched);
            if (isOrdinaryWindow(window))
                apply(window);
        }
        // The event is never consumed, so the window still gets its Show.
        return QObject::eventFilter(watched, event);
    }

private:
    static void apply(QWidget *window)
    {
        assignButtonMnemonics(window);
        if (auto *main = qobject_cast<QMainWindow *>(window); main && main->menuWidget())
            assignMenuMnemonics(main->menuBar());
        fitWindowToScreen(window);
        // Again once the window system has framed it: the frame is known only then.
        QTimer::singleShot(0, window, [guarded = QPointer<QWidget>(window)] {
            if (guarded && guarded->isVisible())
                fitWindowToScreen(guarded);
        });
    }
};

QPointer<WindowConventions> conventions;

} // namespace

void installWindowConventions()
{
    // A second call, or a call made before the application object exists, does nothing.
    if (conventions || !qApp)
        return;
    conventions = new WindowConventions;
    conventions->setParent(qApp);
    qApp->installEventFilter(conventions);
}

} // namespace ui
