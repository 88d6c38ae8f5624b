#pragma once

class QTabWidget;
class QWidget;

namespace ui {

// Shows one page of a page control and hides the others: screens whose state decides which
// single page the user may see.
void showOnlyPage(QTabWidget *pages, QWidget *page);

} // namespace ui
