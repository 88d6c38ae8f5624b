#pragma once

#include <QList>

class QWidget;

namespace ui {

// The order in which the application's windows were opened, so that leaving the program
// closes them in that order. Tracking starts once, at start-up; a window shown again after
// being hidden counts as opened again.
void trackWindowOrder();

// The top-level windows alive: first those shown, in the order they were last opened, then
// those never shown.
QList<QWidget *> windowsInOpeningOrder();

} // namespace ui
