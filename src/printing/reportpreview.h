#pragma once

#include "printing/preparedreport.h"
#include "store/result.h"

#include <QDialog>

#include <memory>

class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QSpinBox;

namespace printing {

class PageSpool;
class PageView;

// The preview window of a report: pages to look at and move through, zoom, printing on a
// printer of the machine and saving as PDF. The pages wait in a spool and are read back as they
// come into sight, so a report laid out while drawn is previewed without its pages held in
// memory. Once shown, the window lays the pages out a few at a time between the user's events:
// the first page is in sight at once, the count grows, and the user may move through the pages
// already there or stop the layout.
class ReportPreview final : public QDialog
{
    Q_OBJECT
public:
    explicit ReportPreview(PreparedReport report, QWidget *parent = nullptr);
    ~ReportPreview() override;

    // Whether every page was laid out and spooled; a failed read leaves pages without data.
    // Asked before the window lays the pages out, it lays them all out first, as the
    // accessors below do.
    const store::Result &status();
    // The report with its pages read back from the spool: what tests read of a small report.
    PreparedReport report();
    const PageSpool &pages();
    PageView *view() const { return m_view; }

    bool isLayingOut() const { return m_layingOut; }
    // How long the layout works between two looks at the user's events (40 ms by default):
    // short enough for the window to answer at once, long enough for the pages to come at
    // nearly full speed.
    void setLayoutSlice(int milliseconds) { m_sliceMilliseconds = milliseconds; }
    // Every page is there: neither under way nor stopped by the user.
    bool isComplete() const { return m_complete; }
    bool wasCancelled() const { return m_cancelled; }
    // Stops the layout after the page under way; the pages already there stay.
    void cancelLayout();
    // "Página N de M", with an ellipsis while pages are still coming.
    QString pageText() const;

    // Asks for a printer and prints every page on it; printing to a PDF file writes what
    // "Salvar PDF" writes.
    void printReport();
    // Asks for a file and writes the report to it as PDF.
    void savePdf();

Q_SIGNALS:
    // Some pages were added to the spool and shown; the first time, page 1 is on screen.
    void pagesLaidOut(int count);
    // The layout ended: complete, stopped by the user, or failed.
    void layoutFinished();

public Q_SLOTS:
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    // Lays out and spools the pages; with events between, the user works on meanwhile.
    void layOut(bool withEvents);
    void ensureLaidOut();
    void showProgress();
    void updatePageControls();
    void zoomChosen(int index);
    void showZoom();
    // Writes the spooled report to a PDF file: the one way a PDF is made from the preview.
    bool writePdf(const QString &path);
    bool readyToPrint();
    // The report drawn from the spool, page after page.
    PreparedReport spooled() const;

    PreparedReport m_source; // until laid out
    PreparedReport m_paper;  // title and paper, without the pages
    std::unique_ptr<PageSpool> m_pages;
    store::Result m_status;
    bool m_started = false;
    int m_sliceMilliseconds = 40;
    bool m_layingOut = false;
    bool m_complete = false;
    bool m_cancelled = false;
    PageView *m_view = nullptr;
    QPushButton *m_print = nullptr;
    QPushButton *m_save = nullptr;
    QSpinBox *m_pageNumber = nullptr;
    QLabel *m_pageText = nullptr;
    QComboBox *m_zoom = nullptr;
    QProgressBar *m_progress = nullptr;
    QPushButton *m_cancel = nullptr;
};

// Shows the report in the preview and waits until the user closes it; a report whose reads
// failed shows the store's message instead, and nothing is printed.
void showPreview(PreparedReport report);

} // namespace printing
