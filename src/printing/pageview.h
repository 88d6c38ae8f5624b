#pragma once

#include <QAbstractScrollArea>
#include <QImage>
#include <QList>
#include <QPageLayout>
#include <QPoint>
#include <QRectF>

namespace printing {

class PageSpool;

// The pages of a spooled report one under the other on a grey ground, each with its shadow, as
// a print preview shows them: only the pages in sight are read back and drawn, so a report of
// thousands of pages costs what a few do. At first the page fits the view and scrolling goes a
// page at a time; zooming keeps the middle of the view in place; the pages can be dragged.
// Page Up and Page Down go to the previous and next page, Home and End (with Ctrl or not) to
// the first and last. Pages may still be coming while the view shows the first ones.
class PageView final : public QAbstractScrollArea
{
    Q_OBJECT
public:
    PageView(const PageSpool &pages, const QPageLayout &layout, QWidget *parent = nullptr);

    int pageCount() const;
    // The page most in sight, from 0.
    int currentPage() const { return m_current; }
    // Brings the page into sight: whole when the view fits a page, else from its top.
    void setCurrentPage(int page);
    // The view's pixels for a pixel of a page printed at the printer's resolution.
    double scale() const { return m_scale; }
    void zoomIn(double factor = 1.1);
    void zoomOut(double factor = 1.1);
    // Fits the page most in sight whole in the view, and scrolls a page at a time.
    void fitInView();
    // Fits the width of the page in the view, also after the view is resized.
    void fitWidth();
    // Shows the pages at a share of their size on paper: 100 is the paper's own size.
    void setZoomPercent(double percent);
    // The size on screen for the size on paper, in percent.
    double zoomPercent() const;
    // The spool has more pages than the view knew of.
    void pagesAdded();

Q_SIGNALS:
    void currentPageChanged(int page);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:

    struct Drawn
    {
        int page = -1;
        QImage image;
    };

    // Positions in dots of the printer: page n's paper from (0, n * slot height), with a
    // border around it.
    QRectF paperRect(int page) const;
    QRectF slotRect(int page) const;
    QRectF contentRect() const;
    QPointF origin() const; // where the contents' (0, 0) is in the view
    QRectF toView(const QRectF &dots) const;
    QPointF toDots(const QPointF &view) const;
    QPair<int, int> pagesInSight() const;

    void setScale(double scale);
    void updateScrollBars();
    void centerOn(const QPointF &dots);
    void fit();
    void fitToWidth();
    void setCurrent(int page);
    int pageMostInSight() const;
    void drawShadow(QPainter &painter, const QRectF &paper) const;
    const QImage &drawn(int page, const QSize &size);
    QImage draw(int page, const QSize &size, const QRect &part) const;

    const PageSpool &m_pages;
    QSizeF m_paper; // dots
    double m_border = 0;
    double m_scale = 1;
    int m_current = 0;
    int m_knownPages = 0; // the pages the view has been told of
    QPointF m_middle; // dots, what stands in the middle of the view
    bool m_fitting = true;      // a page at a time, each whole in the view
    bool m_fittingWidth = false; // the page's width fills the view
    int m_fitDepth = 0;
    QPoint m_dragFrom;
    bool m_dragging = false;
    // The pages in sight, drawn at the present scale.
    QList<Drawn> m_drawn;
};

} // namespace printing
