#include "printing/reportpreview.h"

#include "printing/textoutput.h"
#include "store/prompt.h"
#include "ui/formlayout.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>

namespace printing {

namespace {

void setUpPrinter(QPrinter &printer, const PreparedReport &report)
{
    printer.setFullPage(true);
    printer.setPageLayout(report.pageLayout());
    printer.setDocName(report.title);
}

} // namespace

ReportPreview::ReportPreview(PreparedReport report, QWidget *parent)
    : QDialog(parent), m_report(std::move(report)),
      m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    setObjectName(QStringLiteral("ReportPreview"));
    setWindowTitle(m_report.title.isEmpty() ? QStringLiteral("Visualização") : m_report.title);
    setUpPrinter(*m_printer, m_report);

    m_view = new QPrintPreviewWidget(m_printer.get(), this);
    connect(m_view, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter *printer) {
        QPainter painter(printer);
        for (int page = 0; page < m_report.pages.size(); ++page) {
            if (page > 0)
                printer->newPage();
            m_report.paintPage(painter, page);
        }
    });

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
    connect(fit, &QPushButton::clicked, m_view, &QPrintPreviewWidget::fitInView);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    QHBoxLayout *buttons = ui::buttonRow({print, zoomIn, zoomOut, fit}, {close});

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(m_view, 1);
    resize(1000, 720);
}

ReportPreview::~ReportPreview() = default;

void ReportPreview::printReport()
{
    QPrinter printer(QPrinter::HighResolution);
    setUpPrinter(printer, m_report);
    QPrintDialog dialog(&printer, this);
    if (prompt::showModal(&dialog) != QDialog::Accepted)
        return;
    // The dialog may have changed the paper; the report keeps its own layout.
    printer.setFullPage(true);
    QueueJobs jobs;
    jobs.start(printer);
    QString reason = jobs.refusal();
    if (reason.isEmpty()) {
        if (!m_report.paint(printer)) {
            prompt::error(QStringLiteral("Não foi possível imprimir o relatório."));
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
    prompt::showModal(&preview);
}

} // namespace printing
