/*
 * Makes the given page's tab visible and current, then hides every other tab of the page control.
 */
#include "ui/pages.h"

#include <QTabWidget>

namespace ui {

void showOnlyPage(QTabWidget *pages, QWidget *page)
{
    const int shown = pages->indexOf(page);
    pages->setTabVisible(shown, true);
    pages->setCurrentIndex(shown);
    for (int i = 0; i < pages->count(); ++i) {
        if (i != shown)
            pages->setTabVisible(i, false);
    }
}

} // namespace ui
