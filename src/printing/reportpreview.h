#pragma once

#include "printing/preparedreport.h"

#include <QDialog>

class QPrinter;
class QPrintPreviewWidget;

namespace printing {

// The preview window of a prepared report: pages to look at, zoom, and printing on a printer
// of the machine.
class ReportPreview final : public QDialog
{
    Q_OBJECT
public:
    explicit ReportPreview(PreparedReport report, QWidget *parent = nullptr);
    ~ReportPreview() override;

    const PreparedReport &report() const { return m_report; }
    // Asks for a printer and prints every page on it.
    void printReport();

private:
    PreparedReport m_report;
    std::unique_ptr<QPrinter> m_printer;
    QPrintPreviewWidget *m_view = nullptr;
};

// Shows the report in the preview and waits until the user closes it; a report whose reads
// failed shows the store's message instead, and nothing is printed.
void showPreview(PreparedReport report);

} // namespace printing
