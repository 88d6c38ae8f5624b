#pragma once

class QCoreApplication;

namespace ui {

// Qt's own dialogs and standard buttons (print and file dialogs, "Cancel", "Open") in
// Brazilian Portuguese, from the translations installed with Qt, and Portuguese month and day
// names in calendars. False when the translation files are not installed; the program then
// runs with Qt's English texts.
bool loadQtTranslations(QCoreApplication &application);

} // namespace ui
