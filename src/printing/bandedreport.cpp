#include "printing/bandedreport.h"

#include "store/dataset.h"
#include "store/displayformat.h"

#include <QHash>

#include <algorithm>

namespace printing {

// ---- Band -----------------------------------------------------------------------------------

ReportElement &Band::add(ReportElement element)
{
    m_elements.append(std::move(element));
    return m_elements.last();
}

ReportElement &Band::label(const QString &name, const QRectF &box, const QString &text,
                           Qt::Alignment alignment)
{
    return add({ElementKind::Label, name, box, text, {}, {}, {}, alignment, {}});
}

ReportElement &Band::dataText(const QString &name, const QRectF &box, store::Dataset *dataset,
                              const QString &field, Qt::Alignment alignment, const QString &mask)
{
    return add({ElementKind::DataText, name, box, {}, dataset, field, mask, alignment, {}});
}

ReportElement &Band::systemDate(const QString &name, const QRectF &box, const QString &prefix,
                                Qt::Alignment alignment)
{
    return add({ElementKind::SystemDate, name, box, prefix, {}, {}, {}, alignment, {}});
}

ReportElement &Band::pageNumber(const QString &name, const QRectF &box, const QString &prefix,
                                Qt::Alignment alignment)
{
    return add({ElementKind::PageNumber, name, box, prefix, {}, {}, {}, alignment, {}});
}

ReportElement &Band::sum(const QString &name, const QRectF &box, store::Dataset *dataset,
                         const QString &field, const QString &mask, Qt::Alignment alignment)
{
    return add({ElementKind::Sum, name, box, {}, dataset, field, mask, alignment, {}});
}

ReportElement &Band::image(const QString &name, const QRectF &box, store::Dataset *dataset,
                           const QString &field)
{
    return add({ElementKind::Image, name, box, {}, dataset, field, {}, Qt::AlignCenter, {}});
}

ReportElement &Band::line(const QString &name, const QPointF &from, const QPointF &to)
{
    ReportElement element;
    element.kind = ElementKind::Line;
    element.name = name;
    element.box = QRectF(from, to);
    return add(element);
}

ReportElement &Band::frame(const QString &name, const QRectF &box)
{
    ReportElement element;
    element.kind = ElementKind::Frame;
    element.name = name;
    element.box = box;
    return add(element);
}

ReportElement *Band::element(const QString &name)
{
    for (ReportElement &element : m_elements) {
        if (element.name == name)
            return &element;
    }
    return nullptr;
}

// ---- BandedReport ---------------------------------------------------------------------------

void BandedReport::setPage(QPageSize::PageSizeId size, QPageLayout::Orientation orientation)
{
    m_pageSize = QPageSize(size);
    m_orientation = orientation;
}

double BandedReport::printableWidth() const
{
    QSizeF paper = m_pageSize.size(QPageSize::Millimeter);
    if (m_orientation == QPageLayout::Landscape)
        paper.transpose();
    return paper.width() - m_margins.left() - m_margins.right();
}

Band &BandedReport::addBand(BandKind kind, const QString &name, double height)
{
    m_bands.push_back(std::make_unique<Band>(kind, name, height));
    return *m_bands.back();
}

Band *BandedReport::band(const QString &name)
{
    for (const auto &band : m_bands) {
        if (band->name() == name)
            return band.get();
    }
    return nullptr;
}

// ---- BandPrint ------------------------------------------------------------------------------

BandPrint::Setting *BandPrint::setting(const QString &element)
{
    // A band names a few elements: comparing names beats hashing them at every line.
    const qsizetype found = m_names.indexOf(element);
    return found < 0 ? nullptr : &m_settings[size_t(found)];
}

void BandPrint::setText(const QString &element, const QString &text)
{
    if (Setting *set = setting(element)) {
        set->text = text;
        set->hasText = true;
    }
}

void BandPrint::setVisible(const QString &element, bool visible)
{
    if (Setting *set = setting(element))
        set->visible = visible ? 1 : 0;
}

// ---- Preparation ----------------------------------------------------------------------------

// One run over the dataset, filling pages from top to bottom.
class BandedReport::Preparation
{
public:
    // Each finished page goes to the sink when there is one; otherwise the pages are kept.
    Preparation(const BandedReport &report, const QDate &today, const PageSink *sink = nullptr)
        : m_report(report), m_today(today), m_sink(sink)
    {
        m_out.pageSize = report.m_pageSize;
        m_out.orientation = report.m_orientation;
        m_out.title = report.m_title;
        m_paper = m_out.paperSize();
        m_plans.reserve(report.m_bands.size());
        for (const auto &band : report.m_bands)
            m_plans.push_back(planOf(*band));
        for (const BandPlan &plan : m_plans) {
            if (plan.band->isEnabled() && plan.band->kind() == BandKind::PageFooter)
                m_footerHeight += plan.band->height();
        }
        // Footers pair with the headers in the order both were added, disabled or not.
        for (BandPlan &plan : m_plans) {
            if (plan.band->kind() == BandKind::GroupHeader && plan.band->groupBy())
                m_groupLevels.append(&plan);
            else if (plan.band->kind() == BandKind::GroupFooter)
                m_groupFooters.append(&plan);
        }
    }

    PreparedReport run()
    {
        store::Dataset *data = m_report.m_dataset;
        if (data && data->isOpen())
            (void)data->firstWindow(); // a failed read is the watch's to tell
        const bool hasRows = data && data->isOpen() && !data->isEmpty();
        const int savedRow = hasRows ? data->currentRow() : -1;

        startPage();
        if (hasRows) {
            // Rows read a window at a time: each window after the first starts with the last
            // row of the one before, printed already but for the footers its successor decides.
            bool carried = false;
            do {
                const std::vector<int> changes = groupChanges(*data);
                const int count = data->recordCount();
                for (int row = 0; row < count && !m_stopped; ++row) {
                    data->moveTo(row);
                    if (!carried || row > 0) {
                        for (int level = changes[size_t(row)]; level < m_groupLevels.size();
                             ++level)
                            emitBand(*m_groupLevels.at(level));
                        accumulate();
                        emitKind(BandKind::Detail);
                    }
                    if (row + 1 < count)
                        emitGroupFooters(changes[size_t(row) + 1]);
                }
                carried = true;
            } while (!m_stopped && data->nextWindow());
            if (m_stopped) {
                data->moveTo(savedRow);
                return std::move(m_out);
            }
            data->moveTo(data->recordCount() - 1);
            emitGroupFooters(0);
            data->moveTo(savedRow);
        }
        emitKind(BandKind::Summary);
        finishPage();
        return std::move(m_out);
    }

    // The paper and the title, without pages.
    PreparedReport paperOnly() { return std::move(m_out); }

private:
    static constexpr int unresolved = -2;

    // What a run needs of a band, worked out once instead of at every line: its element names
    // numbered for the before-print event, and the column of each data element's field.
    struct BandPlan
    {
        const Band *band = nullptr;
        QStringList names;          // element names, by setting of BandPrint
        std::vector<int> settingOf; // per element
        std::vector<int> columns;   // per element: its field's column, once found
        bool wraps = false;         // some element wraps its text
    };

    static BandPlan planOf(const Band &band)
    {
        BandPlan plan;
        plan.band = &band;
        for (const ReportElement &element : band.elements()) {
            qsizetype setting = plan.names.indexOf(element.name);
            if (setting < 0) {
                setting = plan.names.size();
                plan.names.append(element.name);
            }
            plan.settingOf.push_back(int(setting));
            plan.columns.push_back(unresolved);
            plan.wraps = plan.wraps || element.wrap;
        }
        return plan;
    }

    // For each record, the outermost group level that starts with it (0 for the first record;
    // the number of levels when none does). A number a record, not its values: thousands of
    // pages keep little.
    std::vector<int> groupChanges(store::Dataset &data) const
    {
        std::vector<int> changes(size_t(data.recordCount()), int(m_groupLevels.size()));
        if (changes.empty())
            return changes;
        changes[0] = 0;
        if (m_groupLevels.isEmpty())
            return changes;
        QVariantList before;
        for (int row = 0; row < data.recordCount(); ++row) {
            data.moveTo(row);
            QVariantList values;
            for (const BandPlan *plan : m_groupLevels)
                values.append(plan->band->groupBy()());
            if (row > 0)
                changes[size_t(row)] = firstChange(before, values);
            before = std::move(values);
        }
        return changes;
    }

    static int firstChange(const QVariantList &before, const QVariantList &after)
    {
        for (int level = 0; level < before.size(); ++level) {
            if (before.at(level) != after.at(level))
                return level;
        }
        return int(before.size());
    }

    // The footers of the groups that end, from the innermost out to `ending`.
    void emitGroupFooters(int ending)
    {
        for (int level = int(m_groupLevels.size()) - 1; level >= ending; --level) {
            if (level < m_groupFooters.size()) {
                emitBand(*m_groupFooters.at(level));
                resetSums(*m_groupFooters.at(level)->band);
            }
        }
    }

    void emitKind(BandKind kind)
    {
        for (BandPlan &plan : m_plans) {
            if (plan.band->kind() == kind)
                emitBand(plan);
        }
    }

    void startPage()
    {
        ++m_pageNumber;
        m_out.pages.append(PreparedPage());
        m_y = m_report.m_margins.top();
        m_breaking = true; // the page's own bands never break the page
        emitKind(BandKind::PageHeader);
        if (m_pageNumber == 1)
            emitKind(BandKind::Title);
        emitKind(BandKind::ColumnHeader);
        m_breaking = false;
    }

    void finishPage()
    {
        m_y = m_paper.height() - m_report.m_margins.bottom() - m_footerHeight;
        m_breaking = true;
        emitKind(BandKind::PageFooter);
        m_breaking = false;
        if (m_sink) {
            // Once the sink has had enough, the rest of the run lays nothing out.
            if (!m_stopped && !(*m_sink)(m_out.pages.last()))
                m_stopped = true;
            m_out.pages.clear();
        }
    }

    double limit() const { return m_paper.height() - m_report.m_margins.bottom() - m_footerHeight; }

    // The lines of a wrapped element and the height they take; one line keeps the box.
    struct Wrapped
    {
        bool measured = false; // a visible element that wraps
        QStringList lines;
        double height = 0;
    };
    using WrappedTexts = std::vector<Wrapped>; // per element; empty for the others

    void emitBand(BandPlan &plan)
    {
        const Band &band = *plan.band;
        if (!band.isEnabled())
            return;
        BandPrint print(plan.names, m_pageNumber);
        if (band.beforePrint())
            band.beforePrint()(print);
        if (!print.printsBand())
            return;
        WrappedTexts wrapped = wrappedTexts(plan, print);
        const double height = band.height() + growth(plan, wrapped);
        if (!m_breaking && m_y + height > limit() + 0.001) {
            finishPage();
            startPage();
            print.m_page = m_pageNumber;
            // Measured again on the new page, whose number a text may show.
            wrapped = wrappedTexts(plan, print);
        }
        m_out.pages.last().bands.append(layOut(plan, print, height, wrapped));
        m_y += height;
    }

    static bool isVisible(const BandPlan &plan, int index, const BandPrint &print)
    {
        const signed char set = print.m_settings[size_t(plan.settingOf[size_t(index)])].visible;
        return set < 0 ? plan.band->elements().at(index).visible : set > 0;
    }

    QString textFor(BandPlan &plan, int index, const BandPrint &print)
    {
        const BandPrint::Setting &set = print.m_settings[size_t(plan.settingOf[size_t(index)])];
        return set.hasText ? set.text : textOf(plan, index);
    }

    // The wrapped elements' lines, measured once for both the band's height and its layout.
    WrappedTexts wrappedTexts(BandPlan &plan, const BandPrint &print)
    {
        WrappedTexts result;
        if (!plan.wraps)
            return result;
        const QList<ReportElement> &elements = plan.band->elements();
        result.resize(size_t(elements.size()));
        for (int i = 0; i < elements.size(); ++i) {
            const ReportElement &element = elements.at(i);
            if (!element.wrap || !isVisible(plan, i, print))
                continue;
            const ReportFont font = fontOf(element);
            Wrapped &lines = result[size_t(i)];
            lines.measured = true;
            lines.lines = wrapText(textFor(plan, i, print), element.box.width(), font);
            // Each further line adds a line's spacing to the box, which keeps its margins.
            lines.height =
                element.box.height() +
                double(std::max<qsizetype>(lines.lines.size() - 1, 0)) * lineSpacing(font);
        }
        return result;
    }

    // How much taller than its design the band prints, for the texts that wrap.
    static double growth(const BandPlan &plan, const WrappedTexts &wrapped)
    {
        double extra = 0;
        for (size_t i = 0; i < wrapped.size(); ++i) {
            if (wrapped[i].measured)
                extra = std::max(extra,
                                 wrapped[i].height - plan.band->elements().at(int(i)).box.height());
        }
        return extra;
    }

    PreparedBand layOut(BandPlan &plan, const BandPrint &print, double height,
                        const WrappedTexts &wrapped)
    {
        const Band &band = *plan.band;
        PreparedBand out;
        out.kind = band.kind();
        out.name = band.name();
        const QPointF origin(m_report.m_margins.left(), m_y);
        out.box = QRectF(origin, QSizeF(m_report.printableWidth(), height));
        const QList<ReportElement> &elements = band.elements();
        for (int i = 0; i < elements.size(); ++i) {
            const ReportElement &element = elements.at(i);
            if (!isVisible(plan, i, print))
                continue;
            const QRectF box = element.box.translated(origin);
            switch (element.kind) {
            case ElementKind::Line:
                out.lines.append({QLineF(box.topLeft(), box.bottomRight()), element.penWidth});
                break;
            case ElementKind::Frame:
                out.frames.append(box);
                break;
            case ElementKind::Image:
                if (QImage image = imageOf(plan, i); !image.isNull())
                    out.images.append({element.name, image, box});
                break;
            default: {
                const ReportFont font = fontOf(element);
                if (element.wrap) {
                    const Wrapped &lines = wrapped[size_t(i)];
                    out.texts.append({element.name, lines.lines.join(QLatin1Char('\n')),
                                      QRectF(box.topLeft(), QSizeF(box.width(), lines.height)),
                                      element.alignment, font});
                    break;
                }
                QString text = textFor(plan, i, print);
                if (element.cutToBox)
                    text = fitText(text, box.width(), font);
                out.texts.append({element.name, text, box, element.alignment, font});
                break;
            }
            }
        }
        return out;
    }

    ReportFont fontOf(const ReportElement &element) const
    {
        ReportFont font = element.font;
        if (font.family.isEmpty())
            font.family = m_report.m_font.family;
        if (font.points <= 0)
            font.points = m_report.m_font.points;
        font.bold = element.font.bold || m_report.m_font.bold;
        return font;
    }

    QString textOf(BandPlan &plan, int index)
    {
        const ReportElement &element = plan.band->elements().at(index);
        switch (element.kind) {
        case ElementKind::Label:
            return element.text;
        case ElementKind::DataText:
            return element.text + fieldText(plan, index);
        case ElementKind::SystemDate:
            return element.text + m_today.toString(QStringLiteral("dd/MM/yyyy"));
        case ElementKind::PageNumber:
            return element.text + QString::number(m_pageNumber);
        case ElementKind::Sum:
            return element.text + store::formatNumber(element.mask, m_sums.value(&element));
        default:
            return {};
        }
    }

    // The field of a data element on its dataset's current row; an invalid field when the
    // dataset is closed or empty or lacks the field. The column is found by name once a run:
    // the dataset keeps its fields while the report runs.
    static store::Field fieldOf(BandPlan &plan, int index)
    {
        const ReportElement &element = plan.band->elements().at(index);
        store::Dataset *dataset = element.dataset;
        if (!dataset || !dataset->isOpen() || dataset->isEmpty())
            return {};
        int &column = plan.columns[size_t(index)];
        if (column == unresolved)
            column = dataset->fieldIndex(element.field);
        return column < 0 ? store::Field() : dataset->field(column);
    }

    // Empty for a null or a missing field; the value is read once.
    static QString fieldText(BandPlan &plan, int index)
    {
        const store::Field field = fieldOf(plan, index);
        const QString &mask = plan.band->elements().at(index).mask;
        if (mask.isEmpty())
            return field.asString();
        return store::valueToText(field.value(), field.type(), mask);
    }

    static QImage imageOf(BandPlan &plan, int index)
    {
        const store::Field field = fieldOf(plan, index);
        if (!field.isValid() || field.isNull())
            return {};
        return QImage::fromData(field.value().toByteArray());
    }

    void accumulate()
    {
        for (BandPlan &plan : m_plans) {
            const BandKind kind = plan.band->kind();
            if (kind != BandKind::GroupFooter && kind != BandKind::Summary)
                continue;
            const QList<ReportElement> &elements = plan.band->elements();
            for (int i = 0; i < elements.size(); ++i) {
                if (elements.at(i).kind != ElementKind::Sum)
                    continue;
                const store::Field field = fieldOf(plan, i);
                if (field.isValid() && !field.isNull())
                    m_sums[&elements.at(i)] += field.asFloat();
            }
        }
    }

    void resetSums(const Band &band)
    {
        for (const ReportElement &element : band.elements())
            m_sums.remove(&element);
    }

    const BandedReport &m_report;
    const QDate m_today;
    const PageSink *m_sink;
    PreparedReport m_out;
    QSizeF m_paper;
    double m_footerHeight = 0;
    double m_y = 0;
    int m_pageNumber = 0;
    bool m_breaking = false;
    bool m_stopped = false; // the sink wants no more pages
    std::vector<BandPlan> m_plans; // one a band, in the order they were added
    QList<BandPlan *> m_groupFooters;
    QList<BandPlan *> m_groupLevels;
    QHash<const ReportElement *, double> m_sums;
};

PreparedReport BandedReport::prepare(const QDate &today, Pages pages) const
{
    if (pages == Pages::WhileDrawn) {
        PreparedReport report = Preparation(*this, today).paperOnly();
        report.source = [this, today](const PageSink &sink) { return layOut(today, sink); };
        return report;
    }
    // A lookup or a detail that cannot be read would print as blanks.
    const store::FailureWatch reads;
    PreparedReport report = Preparation(*this, today).run();
    report.status = reads.result();
    return report;
}

store::Result BandedReport::layOut(const QDate &today, const PageSink &sink) const
{
    const store::FailureWatch reads;
    Preparation(*this, today, &sink).run();
    return reads.result();
}

} // namespace printing
