/*
 * Shows the spool's pages in a scroll area, stacked top to bottom, each paper inside a border
 * slot. Positions are kept in dots of a 1200 dpi printer; m_scale turns them into view pixels and
 * origin() adds the scroll offset, or centres contents smaller than the view. The scale follows
 * one of three modes: whole current page (m_fitting), page width (m_fittingWidth) or free zoom,
 * the first two refitted on resize. m_middle holds the dot at the view's centre, so zooming stays
 * on it. Each page in sight is drawn by PreparedReport::paintPage into an image, reused while
 * small enough.
 */
#include "printing/pageview.h"

#include "printing/pagespool.h"

#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRadialGradient>
#include <QScopeGuard>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace printing {

namespace {

// Pages are drawn as a high-resolution printer prints them and then scaled to the view, so
// that texts keep the widths they have on paper.
constexpr int dotsPerInch = 1200;
constexpr double metresPerInch = 0.0254;
// A page larger than this on screen is drawn part by part, only what is in sight.
constexpr qint64 maxDrawnPixels = 4 * 1024 * 1024;
// The contents stay within the scroll bars' range.
constexpr double maxContentPixels = 1e9;

// Whether contents from..to fit in a view of the size, with the bounds the scroll bar takes.
bool fitsIn(double from, double to, int size)
{
    // The scroll range would be from..to - size; when rounding leaves it empty the contents fit:
    // from -20 to 780 in a 900-pixel view gives -20 >= -120, so they fit.
    return qRound(from) >= qRound(to - size);
}

} // namespace

PageView::PageView(const PageSpool &pages, const QPageLayout &layout, QWidget *parent)
    : QAbstractScrollArea(parent), m_pages(pages)
{
    // The paper's full size in dots; every other position in the view is measured from it.
    const QSize paper = layout.fullRectPixels(dotsPerInch).size();
    m_paper = paper;
    // The margin around each paper, a 25th of its longer side: a paper 10000 dots tall gets 400.
    m_border = std::max(paper.width(), paper.height()) / 25;
    viewport()->setCursor(Qt::OpenHandCursor);
}

int PageView::pageCount() const
{
    return m_pages.pageCount();
}

void PageView::setCurrentPage(int page)
{
    // Out of range does nothing, which also covers a view with no pages.
    if (page < 0 || page >= pageCount())
        return;
    if (m_fitting) {
        centerOn(slotRect(page).center());
    } else {
        // Otherwise the paper's top-left corner goes 10 pixels inside the view's top-left; fitting
        // the width leaves the horizontal bar where it is.
        const QPointF top = paperRect(page).topLeft() * m_scale;
        verticalScrollBar()->setValue(int(top.y()) - 10);
        if (!m_fittingWidth)
            horizontalScrollBar()->setValue(int(top.x()) - 10);
    }
    // After the scrolling: moving the bars already set the current page to the one most in sight,
    // which may differ from the one asked for.
    setCurrent(page);
}

void PageView::setCurrent(int page)
{
    if (page == m_current)
        return;
    m_current = page;
    Q_EMIT currentPageChanged(page);
}

void PageView::zoomIn(double factor)
{
    m_fitting = false;
    m_fittingWidth = false;
    // The dot in the middle before the change; centerOn puts it back in the middle at the new
    // scale.
    const QPointF middle = m_middle;
    setScale(m_scale * factor);
    centerOn(middle);
}

void PageView::setZoomPercent(double percent)
{
    // 100% makes a paper inch a screen inch: at 96 logical dpi that is scale 96 / 1200 = 0.08,
    // reached by multiplying the present scale by the factor.
    const double perPaperDot = logicalDpiX() / double(dotsPerInch);
    zoomIn(percent / 100 * perPaperDot / m_scale);
}

double PageView::zoomPercent() const
{
    // Inverse of setZoomPercent: 0.08 × 1200 / 96 × 100 = 100.
    return m_scale * dotsPerInch / logicalDpiX() * 100;
}

void PageView::fitWidth()
{
    m_fitting = false;
    m_fittingWidth = true;
    // Kept before scaling, since the scroll bars' change moves the current page to whichever is
    // most in sight.
    const int page = m_current;
    fitToWidth();
    setCurrentPage(page);
}

// The current page's width, with its border, fills the view; the height scrolls.
void PageView::fitToWidth()
{
    // The same 4-pixel margin fit() keeps; every slot is as wide as the first.
    const double room = viewport()->width() - 4;
    if (room <= 0)
        return;
    setScale(room / slotRect(0).width());
}

void PageView::pagesAdded()
{
    // Only the first pages to arrive trigger a fit; later ones leave the scale and position alone.
    const bool firstPages = m_knownPages == 0;
    m_knownPages = pageCount();
    if (firstPages && m_fitting) {
        fit();
    } else if (firstPages && m_fittingWidth) {
        fitToWidth();
        setCurrentPage(0);
    } else {
        // New pages only lengthen what can be scrolled: what is in sight stays.
        updateScrollBars();
    }
    viewport()->update();
}

void PageView::zoomOut(double factor)
{
    zoomIn(1 / factor);
}

void PageView::fitInView()
{
    m_fitting = true;
    m_fittingWidth = false;
    // The page most in sight becomes the one that is fitted.
    setCurrent(pageMostInSight());
    fit();
}

QRectF PageView::paperRect(int page) const
{
    // Papers sit one slot apart, a slot being a paper plus a border above and below: with paper
    // 10000 and border 400, page 2 starts at y = 2 × 10800 = 21600.
    return {QPointF(0, page * (m_paper.height() + 2 * m_border)), m_paper};
}

QRectF PageView::slotRect(int page) const
{
    return paperRect(page).adjusted(-m_border, -m_border, m_border, m_border);
}

QRectF PageView::contentRect() const
{
    // Starts at the first slot's corner, one border before the paper, and counts at least one slot
    // so a view without pages still has a size.
    const QRectF first = slotRect(0);
    return {first.topLeft(), QSizeF(first.width(), first.height() * std::max(pageCount(), 1))};
}

QPointF PageView::origin() const
{
    const QRectF content(contentRect().topLeft() * m_scale, contentRect().size() * m_scale);
    const QSize view = viewport()->size();
    // Contents smaller than the view stand in its middle; larger ones where the bar says.
    const auto scrolled = [](const QScrollBar *bar, double from, double to, int size) {
        // Fitting contents get an offset that puts their middle on the view's middle: from -20 to
        // 780 in 900 gives -(450 - 380) = -70, so dot 0 lands at pixel 70 and the contents span
        // 50..850.
        if (fitsIn(from, to, size))
            return qint64(-(size / 2 - (from + to) / 2));
        // Otherwise the bar's value is the scaled coordinate at the view's edge.
        return qint64(bar->value());
    };
    return -QPointF(
        double(scrolled(horizontalScrollBar(), content.left(), content.right(), view.width())),
        double(scrolled(verticalScrollBar(), content.top(), content.bottom(), view.height())));
}

QRectF PageView::toView(const QRectF &dots) const
{
    return {dots.topLeft() * m_scale + origin(), dots.size() * m_scale};
}

QPointF PageView::toDots(const QPointF &view) const
{
    return (view - origin()) / m_scale;
}

QPair<int, int> PageView::pagesInSight() const
{
    const double slot = slotRect(0).height();
    // Both ends measured in dots from the first slot's top, then divided by the slot height into
    // page numbers.
    const double top = toDots(QPointF(0, 0)).y() - slotRect(0).top();
    const double bottom = toDots(QPointF(0, viewport()->height())).y() - slotRect(0).top();
    const int last = pageCount() - 1;
    // The last is clamped to -1..last, so with no pages first is 0, last is -1 and loops over the
    // pages in sight run no times.
    return {std::clamp(int(std::floor(top / slot)), 0, std::max(last, 0)),
            std::clamp(int(std::floor(bottom / slot)), -1, last)};
}

void PageView::setScale(double scale)
{
    // Bounded so the whole content stays under maxContentPixels high, within the scroll bars' int
    // range, and never below 1e-4.
    const double largest = maxContentPixels / std::max(contentRect().height(), 1.0);
    m_scale = std::clamp(scale, 1e-4, largest);
    // Images drawn at the old scale no longer match.
    m_drawn.clear();
    updateScrollBars();
    viewport()->update();
}

void PageView::updateScrollBars()
{
    // New ranges may move the bars; what stood in the middle is still what is looked at.
    const QPointF middle = m_middle;
    // Changing ranges can move the bars and call scrollContentsBy, which recomputes m_middle; the
    // guard puts the old value back on leaving.
    const auto kept = qScopeGuard([this, middle] { m_middle = middle; });
    const QRectF content(contentRect().topLeft() * m_scale, contentRect().size() * m_scale);
    const QSize view = viewport()->size();
    const auto set = [](QScrollBar *bar, double from, double to, int size) {
        if (fitsIn(from, to, size)) {
            bar->setRange(0, 0);
            return;
        }
        // The bar runs from the content's first pixel to where its last one meets the view's far
        // edge; a page step is the view, a single step a twentieth of it.
        bar->setRange(qRound(from), qRound(to - size));
        bar->setPageStep(size);
        bar->setSingleStep(size / 20);
    };
    set(horizontalScrollBar(), content.left(), content.right(), view.width());
    set(verticalScrollBar(), content.top(), content.bottom(), view.height());
    if (m_fitting) {
        // A page at a time, as the page fits the view.
        const int page = int(std::lround(slotRect(0).height() * m_scale));
        verticalScrollBar()->setSingleStep(page);
        verticalScrollBar()->setPageStep(page);
    }
}

void PageView::centerOn(const QPointF &dots)
{
    const QPointF middle = dots * m_scale;
    // A bar's value is the scaled coordinate at the view's edge, so half the view is taken off to
    // put the dot in the middle.
    horizontalScrollBar()->setValue(int(middle.x() - viewport()->width() / 2.0));
    verticalScrollBar()->setValue(int(middle.y() - viewport()->height() / 2.0));
    // Set after the bars, as their scrollContentsBy calls recompute m_middle from rounded values.
    m_middle = dots;
}

// The current page whole in the view, a little inside its edges. Showing or hiding a scroll bar
// resizes the view, which fits again.
void PageView::fit()
{
    // m_fitDepth stops the chain of resizes when a scroll bar keeps appearing and vanishing: at
    // most three nested fits.
    if (pageCount() == 0 || m_fitDepth > 2)
        return;
    ++m_fitDepth;
    const auto done = qScopeGuard([this] { --m_fitDepth; });
    const QRectF slot = slotRect(m_current);
    const QSizeF room = QSizeF(viewport()->size()) - QSizeF(4, 4);
    // A view with no room yet is fitted later by showEvent or resizeEvent.
    if (room.isEmpty())
        return;
    // The smaller ratio, so both width and height fit.
    setScale(std::min(room.width() / slot.width(), room.height() / slot.height()));
    centerOn(slot.center());
}

int PageView::pageMostInSight() const
{
    const QRect view = viewport()->rect();
    const auto [first, last] = pagesInSight();
    int most = m_current;
    qint64 largest = 0;
    // The slot with the largest visible area wins; on a tie the earlier page stays, and with no
    // overlap at all the current page stays.
    for (int page = first; page <= last; ++page) {
        const QRect overlap = toView(slotRect(page)).toAlignedRect() & view;
        const qint64 area = qint64(overlap.width()) * overlap.height();
        if (area > largest) {
            largest = area;
            most = page;
        }
    }
    return most;
}

void PageView::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    painter.fillRect(event->rect(), Qt::gray);
    const auto [first, last] = pagesInSight();
    // Pages out of sight are drawn again when they come back.
    m_drawn.removeIf(
        [first, last](const Drawn &drawn) { return drawn.page < first || drawn.page > last; });
    const QRect view = viewport()->rect();
    for (int page = first; page <= last; ++page) {
        const QRectF paper = toView(paperRect(page));
        drawShadow(painter, paper);
        const QRect target(qRound(paper.left()), qRound(paper.top()), qRound(paper.width()),
                           qRound(paper.height()));
        // A page of up to 4 × 1024 × 1024 = 4194304 pixels is drawn whole and kept, as 1500 × 2100
        // = 3150000 is; one of 2500 × 3500 = 8750000 has only its visible part drawn, anew on each
        // paint.
        if (qint64(target.width()) * target.height() <= maxDrawnPixels) {
            painter.drawImage(target, drawn(page, target.size()));
            continue;
        }
        const QRect part = target & view;
        if (!part.isEmpty())
            painter.drawImage(part, draw(page, target.size(), part.translated(-target.topLeft())));
    }
}

void PageView::drawShadow(QPainter &painter, const QRectF &paper) const
{
    // A hundredth of the paper's width, scaled to the view; the right strip starts one width below
    // the top, the bottom strip one width in from the left, and a radial fade fills the corner
    // between them.
    const double width = m_paper.width() / 100 * m_scale;
    const QColor dark(0, 0, 0, 255);
    const QColor clear(0, 0, 0, 0);
    const QRectF right(paper.topRight() + QPointF(0, width),
                       paper.bottomRight() + QPointF(width, 0));
    QLinearGradient across(right.topLeft(), right.topRight());
    across.setColorAt(0, dark);
    across.setColorAt(1, clear);
    painter.fillRect(right, across);
    const QRectF below(paper.bottomLeft() + QPointF(width, 0),
                       paper.bottomRight() + QPointF(0, width));
    QLinearGradient down(below.topLeft(), below.bottomLeft());
    down.setColorAt(0, dark);
    down.setColorAt(1, clear);
    painter.fillRect(below, down);
    const QRectF corner(paper.bottomRight(), paper.bottomRight() + QPointF(width, width));
    QRadialGradient round(corner.topLeft(), width, corner.topLeft());
    round.setColorAt(0, dark);
    round.setColorAt(1, clear);
    painter.fillRect(corner, round);
}

const QImage &PageView::drawn(int page, const QSize &size)
{
    for (const Drawn &drawn : std::as_const(m_drawn)) {
        // A kept image matches only at the same size in device pixels, so a new zoom or screen
        // ratio draws the page anew.
        if (drawn.page == page && drawn.image.size() == size * devicePixelRatio())
            return drawn.image;
    }
    m_drawn.append({page, draw(page, size, QRect(QPoint(), size))});
    // The reference stays valid only until m_drawn changes; paintEvent uses it at once.
    return m_drawn.last().image;
}

// The part of the page, at the size the page has in the view, drawn on white.
QImage PageView::draw(int page, const QSize &size, const QRect &part) const
{
    const double ratio = devicePixelRatio();
    // The image is in device pixels; the painter's first scale lets the rest work in view pixels.
    QImage image(part.size() * ratio, QImage::Format_ARGB32_Premultiplied);
    // The page draws itself in dots of the printer.
    image.setDotsPerMeterX(qRound(dotsPerInch / metresPerInch));
    image.setDotsPerMeterY(qRound(dotsPerInch / metresPerInch));
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.scale(ratio, ratio);
    // Moves the requested part to the image's corner, then scales paper dots to the page's size in
    // the view.
    painter.translate(-part.topLeft());
    painter.scale(size.width() / m_paper.width(), size.height() / m_paper.height());
    PreparedReport::paintPage(painter, m_pages.page(page));
    return image;
}

void PageView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    // The fit modes fit again to the new size; free zoom keeps the scale, updates the ranges and
    // takes the new middle.
    if (m_fitting) {
        fit();
        return;
    }
    if (m_fittingWidth) {
        const int page = m_current;
        fitToWidth();
        setCurrentPage(page);
        return;
    }
    updateScrollBars();
    m_middle = toDots(viewport()->rect().center());
}

void PageView::showEvent(QShowEvent *event)
{
    QAbstractScrollArea::showEvent(event);
    if (m_fitting)
        fit();
}

void PageView::scrollContentsBy(int, int)
{
    // The offsets are ignored: origin() reads the bars, and the whole view is painted again from
    // them.
    m_middle = toDots(viewport()->rect().center());
    setCurrent(pageMostInSight());
    viewport()->update();
}

void PageView::mousePressEvent(QMouseEvent *event)
{
    // Only the left button drags; other buttons go to the base class.
    if (event->button() != Qt::LeftButton)
        return QAbstractScrollArea::mousePressEvent(event);
    m_dragging = true;
    m_dragFrom = event->position().toPoint();
    viewport()->setCursor(Qt::ClosedHandCursor);
}

void PageView::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragging)
        return QAbstractScrollArea::mouseMoveEvent(event);
    const QPoint moved = event->position().toPoint() - m_dragFrom;
    m_dragFrom = event->position().toPoint();
    // The bars move against the mouse, so the page follows the hand.
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() - moved.x());
    verticalScrollBar()->setValue(verticalScrollBar()->value() - moved.y());
}

void PageView::keyPressEvent(QKeyEvent *event)
{
    // With no pages last is -1, and setCurrentPage ignores the keys.
    const int last = pageCount() - 1;
    switch (event->key()) {
    case Qt::Key_PageDown:
        setCurrentPage(std::min(m_current + 1, last));
        return;
    case Qt::Key_PageUp:
        setCurrentPage(std::max(m_current - 1, 0));
        return;
    case Qt::Key_Home:
        setCurrentPage(0);
        return;
    case Qt::Key_End:
        setCurrentPage(last);
        return;
    default:
        QAbstractScrollArea::keyPressEvent(event);
    }
}

void PageView::mouseReleaseEvent(QMouseEvent *event)
{
    // Other buttons, or a release without a drag, go to the base class.
    if (event->button() != Qt::LeftButton || !m_dragging)
        return QAbstractScrollArea::mouseReleaseEvent(event);
    m_dragging = false;
    viewport()->setCursor(Qt::OpenHandCursor);
}

} // namespace printing
