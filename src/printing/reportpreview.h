#pragma once

#include "printing/preparedreport.h"
#include "store/result.h"

#include <QDialog>

#include <memory>

namespace printing {

class PageSpool;
class PageView;

// The preview window of a report: pages to look at, zoom, and printing on a printer of the
// machine. The pages wait in a spool and are read back as they come into sight, so a report
// laid out while drawn is previewed without its pages held in memory.
class ReportPreview final : public QDialog
{
    Q_OBJECT
public:
    explicit ReportPreview(PreparedReport report, QWidget *parent = nullptr);
    ~ReportPreview() override;

    // Whether every page was laid out and spooled; a failed read leaves pages without data.
    const store::Result &status() const { return m_status; }
    // The report with its pages read back from the spool: what tests read of a small report.
    PreparedReport report() const;
    const PageSpool &pages() const { return *m_pages; }
    PageView *view() const { return m_view; }
    // Asks for a printer and prints every page on it.
    void printReport();

private:
    // The report drawn from the spool, page after page.
    PreparedReport spooled() const;

    PreparedReport m_paper; // title and paper, without the pages
    std::unique_ptr<PageSpool> m_pages;
    store::Result m_status;
    PageView *m_view = nullptr;
};

// Shows the report in the preview and waits until the user closes it; a report whose reads
// failed shows the store's message instead, and nothing is printed.
void showPreview(PreparedReport report);

} // namespace printing
