#pragma once

#include <QPointer>
#include <QWidget>

#include <utility>

namespace ui {

namespace detail {
// Whether a screen shown before has been closed and only waits for its deletion.
bool isClosing(const QWidget *screen);
// Shows the screen without blocking, in front and active, and marks it as released on close.
void bringForward(QWidget *screen);
} // namespace detail

// Opens a screen from the menu through its global reference: created on first use as a
// window of its own, shown without blocking, brought forward when chosen again; closing it
// deletes it, which clears the reference, so the next choice creates it anew. A screen
// created beforehand (at start-up) is shown as it is. Constructor arguments, if any, follow
// the reference.
template <class T, class... Args> T *showScreen(QPointer<T> &reference, Args &&...args)
{
    // Closed in this same turn of the event loop: the old window is on its way out.
    if (reference && detail::isClosing(reference))
        reference.clear();
    if (!reference)
        reference = new T(std::forward<Args>(args)...);
    detail::bringForward(reference);
    return reference;
}

} // namespace ui
