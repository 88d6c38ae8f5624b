/*
 * Shows a prepared report in a modal window, pages it into a spool, and prints it or saves it as
 * PDF. The constructor keeps the report whole in m_source and copies its title and paper to
 * m_paper. layOut later drains m_source into the PageSpool exactly once, guarded by m_started. It
 * runs either after the first show, with events processed between slices, or at once when status,
 * pages, report or a print action asks before that. Navigation and zoom controls drive the
 * PageView, whose currentPageChanged feeds the spin box and label back. Printing and saving go
 * through readyToPrint and replay the spool through spooled().
 */
#include "printing/reportpreview.h"

#include "printing/pagespool.h"
#include "printing/pageview.h"
#include "printing/textoutput.h"
#include "store/prompt.h"
#include "ui/documentpath.h"
#include "ui/formlayout.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QShortcut>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace printing {

namespace {

// The combo lists these after its two fit entries, so zoomChosen maps combo index i to entry i -
// 2: index 4 gives 100%.
const QList<int> zoomPercents{50, 75, 100, 125, 150, 200, 400};

QString fitPageText()
{
    return QStringLiteral("Página inteira");
}

QString fitWidthText()
{
    return QStringLiteral("Largura da página");
}

// A file name from the report's title: the letters a file system takes everywhere.
QString pdfFileName(const QString &title)
{
    // Each run of slashes, backslashes, colons, wildcards, quotes, angle brackets, bars or control
    // characters becomes one space. "Estoque: A/B" gives "Estoque  A B", which simplified() turns
    // into "Estoque A B.pdf".
    static const QRegularExpression unsafe(QStringLiteral("[\\\\/:*?\"<>|\\x00-\\x1f]+"));
    QString name = QString(title).replace(unsafe, QStringLiteral(" ")).simplified();
    // A title that is empty or made only of such characters and blanks ends up empty here.
    if (name.isEmpty())
        name = QStringLiteral("Relatorio");
    return name + QStringLiteral(".pdf");
}

} // namespace

ReportPreview::ReportPreview(PreparedReport report, QWidget *parent)
    : QDialog(parent), m_pages(std::make_unique<PageSpool>())
{
    setObjectName(QStringLiteral("ReportPreview"));
    // What stays of the report beside its pages is its paper.
    m_paper.pageSize = report.pageSize;
    m_paper.orientation = report.orientation;
    m_paper.title = report.title;
    // The paper fields are read before the move, since the moved-from report may no longer hold
    // them; m_source keeps pages and source until layOut takes them.
    m_source = std::move(report);
    setWindowTitle(m_paper.title.isEmpty() ? QStringLiteral("Visualização") : m_paper.title);

    // The view starts over the empty spool; showProgress calls pagesAdded as pages arrive.
    m_view = new PageView(*m_pages, m_paper.pageLayout(), this);

    m_print = new QPushButton(QStringLiteral("Imprimir"), this);
    m_print->setObjectName(QStringLiteral("btImprimir"));
    m_save = new QPushButton(QStringLiteral("Salvar PDF"), this);
    m_save->setObjectName(QStringLiteral("btSalvarPdf"));
    auto *first = new QPushButton(QStringLiteral("Primeira"), this);
    first->setObjectName(QStringLiteral("btPrimeira"));
    auto *previous = new QPushButton(QStringLiteral("Anterior"), this);
    previous->setObjectName(QStringLiteral("btAnterior"));
    m_pageNumber = new QSpinBox(this);
    m_pageNumber->setObjectName(QStringLiteral("edPagina"));
    // valueChanged fires only on Enter or loss of focus, so typing "12" does not jump to page 1 on
    // the way.
    m_pageNumber->setKeyboardTracking(false);
    // updatePageControls widens the range as the page count grows.
    m_pageNumber->setRange(1, 1);
    m_pageNumber->setAccelerated(true);
    m_pageText = new QLabel(this);
    m_pageText->setObjectName(QStringLiteral("lbPagina"));
    auto *next = new QPushButton(QStringLiteral("Próxima"), this);
    next->setObjectName(QStringLiteral("btProxima"));
    auto *last = new QPushButton(QStringLiteral("Última"), this);
    last->setObjectName(QStringLiteral("btUltima"));
    m_zoom = new QComboBox(this);
    m_zoom->setObjectName(QStringLiteral("cbZoom"));
    m_zoom->setEditable(true);
    // Typed zooms are not added as entries, which keeps the combo indexes in step with
    // zoomPercents.
    m_zoom->setInsertPolicy(QComboBox::NoInsert);
    m_zoom->addItem(fitPageText());
    m_zoom->addItem(fitWidthText());
    for (const int percent : zoomPercents)
        m_zoom->addItem(QStringLiteral("%1%").arg(percent));
    auto *zoomIn = new QPushButton(QStringLiteral("Ampliar"), this);
    auto *zoomOut = new QPushButton(QStringLiteral("Reduzir"), this);
    auto *close = new QPushButton(QStringLiteral("Fechar"), this);
    close->setObjectName(QStringLiteral("btFechar"));
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("pbPaginacao"));
    m_progress->setRange(0, 0); // the number of pages is known at the end only
    m_progress->setTextVisible(false);
    m_progress->setMaximumHeight(12);
    m_cancel = new QPushButton(QStringLiteral("Cancelar"), this);
    m_cancel->setObjectName(QStringLiteral("btCancelar"));
    // A focused auto-default button would be pressed by Enter in the zoom editor or page box; none
    // is.
    for (QPushButton *button : {m_print, m_save, first, previous, next, last, zoomIn, zoomOut,
                                close, m_cancel})
        button->setAutoDefault(false);

    // Targets are clamped to the pages there. With 5 pages, "Próxima" on page index 4 asks for 5
    // and stays on 4. With no pages, max(-1, 0) makes the target 0.
    const auto goTo = [this](int page) {
        m_view->setCurrentPage(std::clamp(page, 0, std::max(m_view->pageCount() - 1, 0)));
    };
    connect(m_print, &QPushButton::clicked, this, &ReportPreview::printReport);
    connect(m_save, &QPushButton::clicked, this, &ReportPreview::savePdf);
    connect(first, &QPushButton::clicked, this, [goTo] { goTo(0); });
    connect(previous, &QPushButton::clicked, this,
            [this, goTo] { goTo(m_view->currentPage() - 1); });
    connect(next, &QPushButton::clicked, this, [this, goTo] { goTo(m_view->currentPage() + 1); });
    connect(last, &QPushButton::clicked, this, [this, goTo] { goTo(m_view->pageCount() - 1); });
    // The spin box counts from 1, the view from 0.
    connect(m_pageNumber, &QSpinBox::valueChanged, this, [goTo](int page) { goTo(page - 1); });
    connect(m_view, &PageView::currentPageChanged, this, &ReportPreview::updatePageControls);
    // activated fires even when the same entry is chosen again, so a fit can be reapplied after a
    // resize.
    connect(m_zoom, &QComboBox::activated, this, &ReportPreview::zoomChosen);
    connect(m_zoom->lineEdit(), &QLineEdit::returnPressed, this, [this] {
        // A percentage typed in, with or without its sign.
        bool ok = false;
        const double percent =
            m_zoom->currentText().remove(QLatin1Char('%')).trimmed().toDouble(&ok);
        // Text that does not parse or lies outside 5–1000 is ignored. showZoom then writes the
        // current zoom back over it. "150 %" parses as 150.
        if (ok && percent >= 5 && percent <= 1000)
            m_view->setZoomPercent(percent);
        showZoom();
    });
    connect(zoomIn, &QPushButton::clicked, this, [this] {
        m_view->zoomIn();
        showZoom();
    });
    connect(zoomOut, &QPushButton::clicked, this, [this] {
        m_view->zoomOut();
        showZoom();
    });
    // accept goes through done, which stops a layout under way.
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &ReportPreview::cancelLayout);
    // Wherever the focus is, as document viewers do.
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Home), this), &QShortcut::activated,
            this, [goTo] { goTo(0); });
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_End), this), &QShortcut::activated,
            this, [this, goTo] { goTo(m_view->pageCount() - 1); });

    auto *pages = new QHBoxLayout;
    pages->addWidget(first);
    pages->addWidget(previous);
    pages->addWidget(m_pageNumber);
    pages->addWidget(m_pageText);
    pages->addWidget(next);
    pages->addWidget(last);
    pages->addSpacing(12);
    pages->addWidget(m_zoom);
    pages->addWidget(zoomOut);
    pages->addWidget(zoomIn);
    QHBoxLayout *buttons = ui::buttonRow({m_print, m_save}, {close});
    buttons->insertLayout(2, pages);
    auto *progress = new QHBoxLayout;
    progress->addWidget(m_progress, 1);
    progress->addWidget(m_cancel);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(m_view, 1);
    layout->addLayout(progress);
    m_view->setFocus();
    resize(1000, 720);
    // Before layout, the progress bar and Cancelar are hidden, and Imprimir and Salvar PDF stay
    // disabled until m_complete.
    showProgress();
}

ReportPreview::~ReportPreview() = default;

const store::Result &ReportPreview::status()
{
    ensureLaidOut();
    return m_status;
}

const PageSpool &ReportPreview::pages()
{
    ensureLaidOut();
    return *m_pages;
}

PreparedReport ReportPreview::report()
{
    ensureLaidOut();
    // Starts from the paper copy, which has no pages, and appends every spooled page. A failed
    // replay status takes precedence over the layout's status.
    PreparedReport read = m_paper;
    read.status = m_pages->replay([&read](const PreparedPage &page) {
        read.pages.append(page);
        return true;
    });
    if (read.status)
        read.status = m_status;
    return read;
}

void ReportPreview::ensureLaidOut()
{
    // Without events the whole layout runs before this returns, so the caller sees the final
    // status.
    if (!m_started)
        layOut(false);
}

void ReportPreview::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Once the window is up, so that it shows while its pages come.
    if (!m_started)
        QTimer::singleShot(0, this, [this] { layOut(true); });
}

void ReportPreview::done(int result)
{
    // A window closed while its pages come stops their layout.
    cancelLayout();
    QDialog::done(result);
}

void ReportPreview::cancelLayout()
{
    // After the layout has ended, closing leaves m_cancelled false, so pageText never reports an
    // interruption for a complete report.
    if (m_layingOut)
        m_cancelled = true;
}

void ReportPreview::layOut(bool withEvents)
{
    if (m_started)
        return;
    m_started = true;
    // The member is emptied: the report lives only in this local while its pages go into the
    // spool.
    PreparedReport source = std::move(m_source);
    m_source = {};
    // A report that arrives failed spools nothing; m_complete stays false.
    if (!source.status) {
        m_status = source.status;
    } else {
        m_layingOut = true;
        showProgress();
        QElapsedTimer clock;
        clock.start();
        qint64 shown = 0;
        // Returning false stops the source: a spool failure or a cancel. With the 40 ms slice,
        // events are processed at page 1 and then at the first page that ends 40 ms or more after
        // the last look.
        const PageSink sink = [&](const PreparedPage &page) {
            m_pages->append(page);
            if (!m_pages->status())
                return false;
            // The first page at once, then the pages of a slice at a time.
            if (withEvents && (m_pages->pageCount() == 1 ||
                               clock.elapsed() - shown >= m_sliceMilliseconds)) {
                showProgress();
                if (m_pages->pageCount() == 1)
                    m_view->viewport()->repaint();
                Q_EMIT pagesLaidOut(m_pages->pageCount());
                // The user can navigate, zoom, press Cancelar or close the window here; each may
                // set m_cancelled, which the return just below reads.
                QCoreApplication::processEvents();
                shown = clock.elapsed();
            }
            return !m_cancelled;
        };
        store::Result reads;
        if (source.source) {
            reads = source.source(sink);
        } else {
            for (const PreparedPage &page : std::as_const(source.pages)) {
                if (!sink(page))
                    break;
            }
        }
        // A failed read from the source is reported over the spool's own status.
        m_status = reads ? m_pages->status() : reads;
        m_layingOut = false;
    }
    // A cancel seen during the last processEvents also leaves the report incomplete, even though
    // every page may be there.
    m_complete = m_status && !m_cancelled;
    showProgress();
    Q_EMIT pagesLaidOut(m_pages->pageCount());
    Q_EMIT layoutFinished();
    // The synchronous accessors leave a failure to their callers through status().
    if (withEvents && !m_status) {
        // A report missing data is neither shown nor printed: the user reads why.
        prompt::error(m_status.message());
        reject();
    }
}

void ReportPreview::showProgress()
{
    m_view->pagesAdded();
    m_progress->setVisible(m_layingOut);
    m_cancel->setVisible(m_layingOut);
    m_print->setEnabled(m_complete);
    m_save->setEnabled(m_complete);
    updatePageControls();
}

QString ReportPreview::pageText() const
{
    const int count = m_pages->pageCount();
    // With no pages the label reads "Página 0 de 0".
    const int current = count == 0 ? 0 : m_view->currentPage() + 1;
    QString text = QStringLiteral("Página %1 de %2").arg(current).arg(count);
    if (m_layingOut)
        text += QStringLiteral("…");
    else if (m_cancelled)
        text += QStringLiteral(" (paginação interrompida)");
    return text;
}

void ReportPreview::updatePageControls()
{
    {
        // Without the blocker, a value clamped by setRange or set here would emit valueChanged and
        // move the view again.
        const QSignalBlocker quiet(m_pageNumber);
        m_pageNumber->setRange(1, std::max(m_pages->pageCount(), 1));
        m_pageNumber->setValue(m_view->currentPage() + 1);
    }
    m_pageText->setText(pageText());
}

void ReportPreview::showZoom()
{
    // qRound: a fitted zoom of 133.3 shows as "133%".
    m_zoom->setEditText(QStringLiteral("%1%").arg(qRound(m_view->zoomPercent())));
}

void ReportPreview::zoomChosen(int index)
{
    if (index == 0)
        m_view->fitInView();
    else if (index == 1)
        m_view->fitWidth();
    else if (index - 2 < zoomPercents.size())
        m_view->setZoomPercent(zoomPercents.at(index - 2));
    // Focus goes back to the view so the arrow keys scroll pages rather than change the zoom
    // entry.
    m_view->setFocus();
}

PreparedReport ReportPreview::spooled() const
{
    PreparedReport report = m_paper;
    // The source reads this dialog's spool, so the returned report is valid only while the dialog
    // lives; writePdf and printReport use it at once.
    report.source = [this](const PageSink &sink) { return m_pages->replay(sink); };
    return report;
}

// A report is printed or saved whole: not while its pages come, not when a read failed or the
// user stopped the layout.
bool ReportPreview::readyToPrint()
{
    // Asked before the window was shown, this lays the pages out synchronously first.
    ensureLaidOut();
    if (!m_status) {
        prompt::error(m_status.message());
        return false;
    }
    if (!m_complete) {
        prompt::warning(m_layingOut
                            ? QStringLiteral("Aguarde o fim da paginação do relatório.")
                            : QStringLiteral("A paginação foi interrompida: o relatório está "
                                             "incompleto e não pode ser impresso."));
        return false;
    }
    return true;
}

bool ReportPreview::writePdf(const QString &path)
{
    const store::Result saved = spooled().savePdf(path);
    if (!saved)
        prompt::error(saved.message());
    return saved.ok();
}

void ReportPreview::savePdf()
{
    if (!readyToPrint())
        return;
    const QString path = ui::documentSavePath(QStringLiteral("Salvar PDF"),
                                              pdfFileName(m_paper.title),
                                              QStringLiteral("Arquivos PDF (*.pdf)"));
    // An empty path means the user dismissed the file dialog.
    if (!path.isEmpty())
        writePdf(path);
}

void ReportPreview::printReport()
{
    if (!readyToPrint())
        return;
    QPrinter printer(QPrinter::HighResolution);
    // Full page before the layout is set: coordinates start at the paper's corner and the report's
    // own margins apply.
    printer.setFullPage(true);
    printer.setPageLayout(m_paper.pageLayout());
    printer.setDocName(m_paper.title);
    QPrintDialog dialog(&printer, this);
    if (prompt::showModal(&dialog) != QDialog::Accepted)
        return;
    // A PDF chosen in the print dialog takes the same path as "Salvar PDF".
    if (printer.outputFormat() == QPrinter::PdfFormat) {
        writePdf(printer.outputFileName());
        return;
    }
    // The dialog hands the printer the queue's default paper (Letter portrait, often): the
    // report is printed on its own page, whatever the queue's default. The paper and its turn
    // are set alone: a whole layout with no margins is refused by a printer that has some.
    printer.setFullPage(true);
    const QPageLayout paper = m_paper.pageLayout();
    printer.setPageSize(paper.pageSize());
    printer.setPageOrientation(paper.orientation());
    // The check comes after setting, because a queue may keep its own paper instead;
    // isEquivalentTo compares sizes, not names.
    if (!printer.pageLayout().pageSize().isEquivalentTo(paper.pageSize()) ||
        printer.pageLayout().orientation() != paper.orientation()) {
        prompt::error(QStringLiteral("A impressora \"%1\" não tem o papel do relatório (%2).")
                          .arg(printer.printerName(), m_paper.pageSize.name()));
        return;
    }
    // For a native printer with a name, start records the user's newest job on the queue, and
    // refusal reports a queue that is stopped or not accepting. For other outputs both pass.
    QueueJobs jobs;
    jobs.start(printer);
    QString reason = jobs.refusal();
    if (reason.isEmpty()) {
        store::Result reads;
        // paint fails on drawing; reads receives a failure to read pages back from the spool.
        if (!spooled().paint(printer, &reads) || !reads) {
            // A page missing from the spool leaves the document short: it is not printed.
            if (QString ignored; !reads && jobs.taken(&ignored))
                jobs.cancelWaiting();
            prompt::error(reads ? QStringLiteral("Não foi possível imprimir o relatório.")
                                : reads.message());
            return;
        }
        // taken succeeds when a job newer than the last known appeared. finish follows that job
        // for up to ten seconds and cancels the new jobs if the server drops it. Either failure
        // fills reason for the message below.
        if (jobs.taken(&reason) && jobs.finish(&reason))
            return;
    }
    prompt::error(QStringLiteral("Não foi possível imprimir na impressora \"%1\":\r%2")
                      .arg(printer.printerName(), reason));
}

void showPreview(PreparedReport report)
{
    // A failed report never opens the window.
    if (!report.status) {
        prompt::error(report.status.message());
        return;
    }
    // The window lays the pages out once shown, and tells itself of a read that fails.
    ReportPreview preview(std::move(report));
    // The dialog and its spool live until the user closes it.
    prompt::showModal(&preview);
}

} // namespace printing
