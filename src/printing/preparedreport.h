#pragma once

#include "store/result.h"

#include <QImage>
#include <QLineF>
#include <QList>
#include <QPageLayout>
#include <QPageSize>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <functional>

class QPagedPaintDevice;
class QPainter;

namespace printing {

enum class BandKind {
    Title,
    PageHeader,
    ColumnHeader,
    GroupHeader,
    Detail,
    GroupFooter,
    Summary,
    PageFooter
};

struct ReportFont
{
    QString family;    // empty: inherit (the report's font is Arial)
    double points = 0; // 0: inherit
    bool bold = false;
};

// The longest beginning of the text that fits the width in the font. Measured in points, so
// that the result does not depend on the screen, with a little room for the rounding of the
// printer's and the PDF's own metrics.
QString fitText(const QString &text, double millimetres, const ReportFont &font);

// The text broken into lines that each fit the width: between words where a word boundary
// lies within the line, otherwise inside a word too long for the width. The blank at which
// a line is broken is dropped.
QStringList wrapText(const QString &text, double millimetres, const ReportFont &font);

// The distance between two lines of a wrapped text, in millimetres.
double lineSpacing(const ReportFont &font);

// A report laid out on pages, kept as data: what the preview, the printer and the PDF file
// draw, and what tests read. All positions are millimetres from the paper's top-left corner.
struct PreparedText
{
    QString name;
    QString text; // a wrapped text: its lines, separated by '\n', from the box's top
    QRectF box;
    Qt::Alignment alignment = Qt::AlignLeft;
    ReportFont font;
};

struct PreparedImage
{
    QString name;
    QImage image;
    QRectF box;
};

struct PreparedLine
{
    QLineF line;
    double width = 0.3;
};

struct PreparedBand
{
    BandKind kind = BandKind::Detail;
    QString name;
    QRectF box;
    QList<PreparedText> texts;
    QList<PreparedImage> images;
    QList<PreparedLine> lines;
    QList<QRectF> frames;
    // Black filled rectangles: the squares of a printed code, drawn as vectors so that they
    // stay sharp at any size.
    QList<QRectF> fills;

    // The texts of the band from left to right; the text of one named element.
    QStringList textsInOrder() const;
    QString text(const QString &element) const;
    bool has(const QString &element) const;
};

struct PreparedPage
{
    QList<PreparedBand> bands;
    QList<const PreparedBand *> bandsNamed(const QString &name) const;
};

// Takes each page as soon as it is laid out; the page is dropped afterwards. Answers whether
// to go on: false stops the layout after this page (a preview the user cancelled).
using PageSink = std::function<bool(const PreparedPage &page)>;

class PreparedReport
{
public:
    QPageSize pageSize = QPageSize(QPageSize::A4);
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QString title;
    QList<PreparedPage> pages;
    // A read of the store that failed while the pages were laid out: such a report lacks data
    // and is neither shown, printed nor saved.
    store::Result status;
    // Set instead of the pages for a report laid out while it is drawn: it hands its pages to
    // the sink one after the other and answers whether its reads succeeded. Memory then stays
    // the same whatever the number of pages.
    std::function<store::Result(const PageSink &sink)> source;

    QSizeF paperSize() const; // millimetres, turned for landscape
    QPageLayout pageLayout() const;

    // Every printing of the named band, page after page.
    QList<const PreparedBand *> bandsNamed(const QString &name) const;

    // Draws one page on a painter whose device is a page of the report's paper, full page.
    void paintPage(QPainter &painter, int page) const;
    static void paintPage(QPainter &painter, const PreparedPage &page);
    // Draws every page on a printer or PDF writer already set to the report's page layout.
    // A report laid out while drawn tells in reads whether its reads succeeded; when they did
    // not, some pages lack data.
    bool paint(QPagedPaintDevice &device, store::Result *reads = nullptr) const;
    // Writes the report to a PDF file beside the target and puts it in place when complete; a
    // file that cannot be written gives a clear message and leaves the target as it was.
    store::Result savePdf(const QString &path) const;
};

} // namespace printing
