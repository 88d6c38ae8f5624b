#pragma once

namespace ui {

// The conventions every window of the application follows as it is shown: its push buttons
// (and its menu bar) carry unique Alt+letter keys, and it fits the available area of its
// screen, frame included. Installed once for the whole application; further calls do nothing.
void installWindowConventions();

} // namespace ui
