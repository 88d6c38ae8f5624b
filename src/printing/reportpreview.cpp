#include "printing/reportpreview.h"

#include "printing/pagespool.h"
#include "printing/pageview.h"
#include "printing/textoutput.h"
#include "store/prompt.h"
#include "ui/formlayout.h"

#include <QHBoxLayout>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>

namespace printing {

ReportPreview::ReportPreview(PreparedReport report, QWidget *parent)
    : QDialog(parent), m_pages(std::make_unique<PageSpool>())
{
    setObjectName(QStringLiteral("ReportPreview"));
    m_status = report.status ? m_pages->write(report) : report.status;
    // What stays of the report is its paper: the pages are in the spool.
    m_paper.pageSize = report.pageSize;
    m_paper.orientation = report.orientation;
    m_paper.title = report.title;
    report = {};
    setWindowTitle(m_paper.title.isEmpty() ? QStringLiteral("Visualização") : m_paper.title);

    m_view = new PageView(*m_pages, m_paper.pageLayout(), this);

    auto *print = new QPushButton(QStringLiteral("Imprimir"), this);
    print->setObjectName(QStringLiteral("btImprimir"));
    auto *zoomIn = new QPushButton(QStringLiteral("Ampliar"), this);
    auto *zoomOut = new QPushButton(QStringLiteral("Reduzir"), this);
    auto *fit = new QPushButton(QStringLiteral("Página inteira"), this);
    auto *close = new QPushButton(QStringLiteral("Fechar"), this);
    close->setObjectName(QStringLiteral("btFechar"));
    connect(print, &QPushButton::clicked, this, &ReportPreview::printReport);
    connect(zoomIn, &QPushButton::clicked, m_view, [this] { m_view->zoomIn(); });
    connect(zoomOut, &QPushButton::clicked, m_view, [this] { m_view->zoomOut(); });
    connect(fit, &QPushButton::clicked, m_view, &PageView::fitInView);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    QHBoxLayout *buttons = ui::buttonRow({print, zoomIn, zoomOut, fit}, {close});

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(m_view, 1);
    resize(1000, 720);
}

ReportPreview::~ReportPreview() = default;

PreparedReport ReportPreview::report() const
{
    PreparedReport read = m_paper;
    read.status = m_pages->replay([&read](const PreparedPage &page) { read.pages.append(page); });
    if (read.status)
        read.status = m_status;
    return read;
}

PreparedReport ReportPreview::spooled() const
{
    PreparedReport report = m_paper;
    report.source = [this](const PageSink &sink) { return m_pages->replay(sink); };
    return report;
}

void ReportPreview::printReport()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setFullPage(true);
    printer.setPageLayout(m_paper.pageLayout());
    printer.setDocName(m_paper.title);
    QPrintDialog dialog(&printer, this);
    if (prompt::showModal(&dialog) != QDialog::Accepted)
        return;
    // The dialog may have changed the paper; the report keeps its own layout.
    printer.setFullPage(true);
    QueueJobs jobs;
    jobs.start(printer);
    QString reason = jobs.refusal();
    if (reason.isEmpty()) {
        store::Result reads;
        if (!spooled().paint(printer, &reads) || !reads) {
            // A page missing from the spool leaves the document short: it is not printed.
            if (QString ignored; !reads && jobs.taken(&ignored))
                jobs.cancelWaiting();
            prompt::error(reads ? QStringLiteral("Não foi possível imprimir o relatório.")
                                : reads.message());
            return;
        }
        if (jobs.taken(&reason) && jobs.finish(&reason))
            return;
    }
    prompt::error(QStringLiteral("Não foi possível imprimir na impressora \"%1\":\r%2")
                      .arg(printer.printerName(), reason));
}

void showPreview(PreparedReport report)
{
    if (!report.status) {
        prompt::error(report.status.message());
        return;
    }
    ReportPreview preview(std::move(report));
    if (!preview.status()) {
        prompt::error(preview.status().message());
        return;
    }
    prompt::showModal(&preview);
}

} // namespace printing
