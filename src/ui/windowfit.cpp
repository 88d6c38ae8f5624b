#include "ui/windowfit.h"

#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>
#include <QWidget>

namespace ui {

namespace {

const char kScrolledProperty[] = "ui_contentsScrolled";

QRect availableAreaOf(const QWidget *window)
{
    const QScreen *screen = window->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

// Moves the window's layout and the widgets it holds into a scrolling area that becomes the
// window's only content, so that the window may be smaller than its contents need.
void scrollContents(QWidget *window)
{
    QLayout *layout = window->layout();
    if (!layout || window->property(kScrolledProperty).toBool())
        return;
    window->setProperty(kScrolledProperty, true);
    auto *contents = new QWidget;
    contents->setObjectName(QStringLiteral("conteudoRolavel"));
    // Taking the layout over moves the widgets it manages along with it.
    contents->setLayout(layout);
    auto *area = new QScrollArea;
    area->setObjectName(QStringLiteral("areaRolavel"));
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setWidget(contents);
    auto *outer = new QVBoxLayout(window);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(area);
}

} // namespace

QMargins frameMarginsOf(const QWidget *window)
{
    // The frame the window system put around a window before: the next ones get the same.
    static QMargins seen;
    static bool known = false;
    const QRect frame = window->frameGeometry();
    const QRect inner = window->geometry();
    if (window->testAttribute(Qt::WA_WState_Created) && frame != inner) {
        const QMargins margins(inner.left() - frame.left(), inner.top() - frame.top(),
                               frame.right() - inner.right(), frame.bottom() - inner.bottom());
        if (window->windowType() == Qt::Window || window->windowType() == Qt::Dialog) {
            seen = margins;
            known = true;
        }
        return margins;
    }
    if (window->windowFlags() & Qt::FramelessWindowHint)
        return {};
    if (known)
        return seen;
    // Platforms without a window system draw no frame unless they say so.
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal")) {
        if (window->isVisible() && window->testAttribute(Qt::WA_WState_Created))
            known = true; // shown, and still unframed: seen = none
        if (known || !window->isVisible())
            return seen;
    }
    // Before the window system has framed any: a generous title bar and borders.
    const int border = 4;
    const int title = qMax(window->style()->pixelMetric(QStyle::PM_TitleBarHeight), 30);
    return {border, title + border, border, border};
}

QRect fitFrameInto(const QRect &inner, const QMargins &frame, const QRect &available)
{
    if (!available.isValid() || !inner.isValid())
        return inner;
    const QRect room = available.marginsRemoved(frame);
    QRect placed(inner.topLeft(), inner.size().boundedTo(room.size()));
    placed.moveLeft(qBound(room.left(), placed.left(), room.right() - placed.width() + 1));
    placed.moveTop(qBound(room.top(), placed.top(), room.bottom() - placed.height() + 1));
    return placed;
}

void fitWindowToScreen(QWidget *window)
{
    if (window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))
        return;
    const QRect available = availableAreaOf(window);
    if (!available.isValid())
        return;
    const QMargins frame = frameMarginsOf(window);
    const QSize room = available.marginsRemoved(frame).size();
    const bool fixed = window->minimumSize() == window->maximumSize();
    const QSize least = window->layout() ? window->layout()->totalMinimumSize()
                                         : window->minimumSize();
    const bool tooBig = window->minimumWidth() > room.width() ||
                        window->minimumHeight() > room.height() ||
                        least.width() > room.width() || least.height() > room.height();
    if (tooBig || (fixed && !window->size().boundedTo(room).isEmpty() &&
                   window->size() != window->size().boundedTo(room))) {
        // The contents keep their size and scroll; the window takes what the screen has.
        const QSize wanted = window->size();
        window->setMinimumSize(0, 0);
        window->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        scrollContents(window);
        window->resize(wanted);
    }
    const QRect placed = fitFrameInto(window->geometry(), frame, available);
    if (placed != window->geometry())
        window->setGeometry(placed);
}

bool fitsOnScreen(const QWidget *window)
{
    const QRect available = availableAreaOf(window);
    return !available.isValid() || available.contains(window->frameGeometry());
}

} // namespace ui
