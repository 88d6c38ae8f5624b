#pragma once

#include "printing/preparedreport.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QPageLayout>
#include <QPageSize>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

namespace store {
class Dataset;
}

namespace printing {

// What a band element shows. Boxes are in millimetres from the band's top-left corner, whose
// left edge is the page's left margin.
enum class ElementKind {
    Label,      // fixed text, which the band's before-print event may replace
    DataText,   // a dataset field's text form, with the field's display format or a mask
    SystemDate, // the report's date, dd/mm/yyyy
    PageNumber, // the number of the page being printed
    Sum,        // running total of a numeric field over the band's group (or the report)
    Image,      // a picture stored in a dataset field
    Line,       // a straight line from the box's top-left to its bottom-right corner
    Frame       // a rectangle around the box
};

struct ReportElement
{
    ElementKind kind = ElementKind::Label;
    QString name; // how the before-print event refers to it
    QRectF box;
    QString text;                     // Label: the text; DataText/SystemDate/...: a prefix
    QPointer<store::Dataset> dataset; // DataText, Sum, Image
    QString field;                    // DataText, Sum, Image
    QString mask;                     // numeric mask ("#,###,###") or date format ("mm/yy")
    Qt::Alignment alignment = Qt::AlignLeft;
    ReportFont font;       // family empty: the report's font
    double penWidth = 0.3; // Line and Frame, millimetres
    bool visible = true;
    // Texts are cut to the box's width instead of running into the next column.
    bool cutToBox = false;
    // Texts too wide for the box go on over more lines, broken between words where they can
    // be; the band grows to hold them, so a long text prints whole in its column.
    bool wrap = false;
};

// The before-print event of a band: the program sets label texts, hides elements, or hides
// the whole band for this printing only. Elements are named as the band names them; a name the
// band does not have is ignored.
class BandPrint
{
public:
    void setText(const QString &element, const QString &text);
    void setVisible(const QString &element, bool visible);
    void skip() { m_print = false; }
    bool printsBand() const { return m_print; }
    int page() const { return m_page; }

private:
    friend class BandedReport;
    // What the event set for one element name; the band's names are numbered once a run, so
    // that the lines of a long report do not look their elements up by name.
    struct Setting
    {
        QString text;
        bool hasText = false;
        signed char visible = -1; // -1: as designed
    };
    BandPrint(const QStringList &names, int page)
        : m_names(names), m_settings(size_t(names.size())), m_page(page)
    {}
    Setting *setting(const QString &element);

    const QStringList &m_names; // by setting
    std::vector<Setting> m_settings;
    bool m_print = true;
    int m_page = 0;
};

class Band
{
public:
    Band(BandKind kind, const QString &name, double height)
        : m_kind(kind), m_name(name), m_height(height)
    {}

    BandKind kind() const { return m_kind; }
    const QString &name() const { return m_name; }
    double height() const { return m_height; }
    void setHeight(double height) { m_height = height; }

    // A disabled band is left out of the report (the band still counts for groups and sums).
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled) { m_enabled = enabled; }

    // Group headers start a new group whenever this value changes from one record to the next.
    void setGroupBy(std::function<QVariant()> expression) { m_groupBy = std::move(expression); }
    const std::function<QVariant()> &groupBy() const { return m_groupBy; }

    void setBeforePrint(std::function<void(BandPrint &)> event)
    {
        m_beforePrint = std::move(event);
    }
    const std::function<void(BandPrint &)> &beforePrint() const { return m_beforePrint; }

    // Builders; each returns the element so that its font or alignment can be adjusted.
    ReportElement &label(const QString &name, const QRectF &box, const QString &text,
                         Qt::Alignment alignment = Qt::AlignLeft);
    ReportElement &dataText(const QString &name, const QRectF &box, store::Dataset *dataset,
                            const QString &field, Qt::Alignment alignment = Qt::AlignLeft,
                            const QString &mask = {});
    ReportElement &systemDate(const QString &name, const QRectF &box, const QString &prefix,
                              Qt::Alignment alignment = Qt::AlignLeft);
    ReportElement &pageNumber(const QString &name, const QRectF &box, const QString &prefix,
                              Qt::Alignment alignment = Qt::AlignLeft);
    ReportElement &sum(const QString &name, const QRectF &box, store::Dataset *dataset,
                       const QString &field, const QString &mask,
                       Qt::Alignment alignment = Qt::AlignRight);
    ReportElement &image(const QString &name, const QRectF &box, store::Dataset *dataset,
                         const QString &field);
    ReportElement &line(const QString &name, const QPointF &from, const QPointF &to);
    ReportElement &frame(const QString &name, const QRectF &box);

    QList<ReportElement> &elements() { return m_elements; }
    const QList<ReportElement> &elements() const { return m_elements; }
    ReportElement *element(const QString &name);

private:
    ReportElement &add(ReportElement element);

    BandKind m_kind;
    QString m_name;
    double m_height;
    bool m_enabled = true;
    std::function<QVariant()> m_groupBy;
    std::function<void(BandPrint &)> m_beforePrint;
    QList<ReportElement> m_elements;
};

// Where the pages of a report go: kept, for the preview and for reading them, or laid out while
// they are drawn on a PDF file or a printer, so that memory does not grow with their number.
enum class Pages { Kept, WhileDrawn };

// The rows at a time a document drawn while laid out reads of its main query
// (store::Query::setWindow), so that memory does not grow with the rows either.
inline int rowWindow(Pages pages)
{
    return pages == Pages::WhileDrawn ? 4096 : 0;
}

// A report laid out in bands over a dataset: title (first page), page header, column header,
// group headers, one detail per record, group footers, summary (after the last record) and page
// footer. prepare() walks the dataset from its first record and returns the pages as data,
// which the preview, the printer and the PDF writer draw.
class BandedReport
{
public:
    BandedReport() = default;
    BandedReport(const BandedReport &) = delete;
    BandedReport &operator=(const BandedReport &) = delete;

    void setDataset(store::Dataset *dataset) { m_dataset = dataset; }
    store::Dataset *dataset() const { return m_dataset; }

    void setPage(QPageSize::PageSizeId size, QPageLayout::Orientation orientation);
    void setMargins(const QMarginsF &millimetres) { m_margins = millimetres; }
    void setFont(const ReportFont &font) { m_font = font; }
    const ReportFont &font() const { return m_font; }
    void setTitle(const QString &title) { m_title = title; }

    // The width between the margins, in millimetres.
    double printableWidth() const;

    Band &addBand(BandKind kind, const QString &name, double height);
    Band *band(const QString &name);

    // today: the date the system-date fields print. Pages laid out while drawn are laid out
    // each time the report is drawn, from this report and its datasets, which must outlive it
    // unchanged.
    PreparedReport prepare(const QDate &today, Pages pages = Pages::Kept) const;
    // Lays the pages out one after the other, handing each to the sink as soon as it is
    // complete; answers whether the reads succeeded.
    store::Result layOut(const QDate &today, const PageSink &sink) const;

private:
    class Preparation;

    QPointer<store::Dataset> m_dataset;
    QPageSize m_pageSize = QPageSize(QPageSize::A4);
    QPageLayout::Orientation m_orientation = QPageLayout::Portrait;
    QMarginsF m_margins = QMarginsF(10, 10, 10, 10);
    ReportFont m_font;
    QString m_title;
    std::vector<std::unique_ptr<Band>> m_bands;
};

} // namespace printing
