#pragma once

class QWidget;

namespace ui {

// Enter or Return in a control of the form moves the focus to the next control, as Tab does.
// On a push or tool button Enter presses it. Multi-line editors and item views keep their own
// use of the key, and so does any control passed to keepEnterKey. Controls added to the form
// later are covered too.
void installEnterAsTab(QWidget *form);

// Leaves Enter to the control itself (a search field that acts on Enter, for example).
void keepEnterKey(QWidget *control);

} // namespace ui
