#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>

class QWidget;

namespace ui {

// The frame a window gets around its inner area: the real one once the window is on the
// screen, else an allowance for a title bar and borders.
QMargins frameMarginsOf(const QWidget *window);

// The inner rectangle of a window whose frame is placed within the available area: shrunk to
// it and moved into it, so that the title bar and the borders stay on the screen.
QRect fitFrameInto(const QRect &inner, const QMargins &frame, const QRect &available);

// Makes a window fit the available area of its screen, frame included: a window larger than
// the area is shrunk to it, and when its contents cannot shrink that far they go into a
// scrolling area first; a window of fixed size too large for the screen becomes resizable.
// Then it is moved into the area. Called as the window is shown, and again once the window
// system has put its frame around it.
void fitWindowToScreen(QWidget *window);

// Whether the frame of a window lies within the available area of its screen.
bool fitsOnScreen(const QWidget *window);

} // namespace ui
