/*
 * Records top-level widgets in the order of their latest Show event, using an event filter owned
 * by the application, and merges that list with Qt's list of top-level widgets on request.
 */
#include "ui/windoworder.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>

namespace ui {

namespace {

class WindowOrder final : public QObject
{
public:
    QList<QPointer<QWidget>> opened;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto *widget = static_cast<QWidget *>(watched);
            if (widget->isWindow()) {
                // Removing the widget first moves a window shown again to the end, and removing
                // null drops entries whose windows were deleted.
                opened.removeAll(widget);
                opened.removeAll(nullptr);
                opened.append(widget);
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

WindowOrder *windowOrder = nullptr;

} // namespace

void trackWindowOrder()
{
    if (windowOrder)
        return;
    windowOrder = new WindowOrder;
    windowOrder->setParent(qApp);
    qApp->installEventFilter(windowOrder);
    // When the application deletes the filter, the pointer is reset, so a later call can install a
    // new one.
    QObject::connect(windowOrder, &QObject::destroyed, [] { windowOrder = nullptr; });
}

QList<QWidget *> windowsInOpeningOrder()
{
    QList<QWidget *> windows;
    if (windowOrder) {
        for (const QPointer<QWidget> &window : std::as_const(windowOrder->opened)) {
            if (window)
                windows.append(window);
        }
    }
    // Windows never shown, or shown before tracking began, follow in the order Qt lists them.
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (!windows.contains(window))
            windows.append(window);
    }
    return windows;
}

} // namespace ui
