#include "printing/preparedreport.h"

#include "printing/documentfile.h"
#include "printing/textlines.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

namespace printing {

namespace {

constexpr double millimetresPerInch = 25.4;

QFont fontFor(const ReportFont &font)
{
    QFont result(font.family.isEmpty() ? QStringLiteral("Arial") : font.family);
    result.setPointSizeF(font.points > 0 ? font.points : 10);
    result.setBold(font.bold);
    return result;
}

// A report font made once: reports draw and measure thousands of texts in the same few fonts,
// and their columns repeat the same texts (dates, brands, types) line after line. Reports are
// laid out and drawn on the user-interface thread only.
struct MadeFont
{
    ReportFont font;
    QFont drawn;
    QFontMetricsF metrics; // in points, so that a measure does not depend on the screen
    QHash<QString, qreal> widths;
    TextLines lines; // drawn
    // The advance of each Latin-1 character on its own (-1: a control, not known), and what a
    // character may add beside another (kerning): their sum bounds a text's width from above.
    std::array<qreal, 0x100> advances{};
    qreal slack = 0;
};

std::vector<std::unique_ptr<MadeFont>> &madeFonts()
{
    static std::vector<std::unique_ptr<MadeFont>> made;
    return made;
}

// Fonts go before the application's font database does.
void forgetFonts()
{
    madeFonts().clear();
}

MadeFont &madeFont(const ReportFont &font)
{
    std::vector<std::unique_ptr<MadeFont>> &made = madeFonts();
    for (const auto &known : made) {
        if (known->font.points == font.points && known->font.bold == font.bold &&
            known->font.family == font.family)
            return *known;
    }
    if (made.empty())
        qAddPostRoutine(forgetFonts);
    QImage points(1, 1, QImage::Format_Mono);
    points.setDotsPerMeterX(2835); // 72 dpi: one pixel per point
    points.setDotsPerMeterY(2835);
    const QFont drawn = fontFor(font);
    made.push_back(
        std::make_unique<MadeFont>(MadeFont{font, drawn, QFontMetricsF(drawn, &points), {}, {}}));
    MadeFont &added = *made.back();
    for (char16_t u = 0; u < 0x100; ++u) {
        const bool control = u < 0x20 || (u >= 0x7f && u < 0xa0);
        added.advances[u] = control ? -1 : added.metrics.horizontalAdvance(QChar(u));
    }
    added.slack = drawn.pointSizeF() / 10;
    return added;
}

// The width of a text in points, measured once while it keeps coming back. The texts a report
// never repeats (seal numbers) would fill the memory: the widths are forgotten now and then.
qreal widthOf(MadeFont &font, const QString &text)
{
    constexpr qsizetype kept = 20000;
    if (const auto found = font.widths.constFind(text); found != font.widths.constEnd())
        return *found;
    if (font.widths.size() >= kept)
        font.widths.clear();
    const qreal width = font.metrics.horizontalAdvance(text);
    font.widths.insert(text, width);
    return width;
}

// Whether a text surely fits a width without shaping it: most texts of a column are well
// within it, and measuring every one of them costs more than drawing them.
bool surelyFits(const MadeFont &font, const QString &text, qreal available)
{
    qreal bound = 0;
    for (const QChar c : text) {
        const qreal advance = c.unicode() < 0x100 ? font.advances[c.unicode()] : -1;
        if (advance < 0)
            return false;
        bound += advance + font.slack;
        if (bound > available)
            return false;
    }
    return true;
}

} // namespace

QString fitText(const QString &text, double millimetres, const ReportFont &font)
{
    MadeFont &made = madeFont(font);
    const double available = (millimetres - 0.5) * 72.0 / millimetresPerInch;
    if (surelyFits(made, text, available) || widthOf(made, text) <= available)
        return text;
    // Binary search over the length: long texts in narrow columns stay cheap, and the widths
    // of the prefixes are kept too, since a column's long texts come back line after line.
    qsizetype fits = 0;
    qsizetype tooLong = text.size();
    while (tooLong - fits > 1) {
        const qsizetype middle = (fits + tooLong) / 2;
        const QString prefix = text.left(middle);
        if (surelyFits(made, prefix, available) || widthOf(made, prefix) <= available)
            fits = middle;
        else
            tooLong = middle;
    }
    return text.left(fits);
}

QStringList wrapText(const QString &text, double millimetres, const ReportFont &font)
{
    QStringList lines;
    QString rest = text;
    while (!rest.isEmpty()) {
        const QString fits = fitText(rest, millimetres, font);
        if (fits.size() == rest.size()) {
            lines.append(rest);
            break;
        }
        // The last blank that fits ends the line; a word wider than the column is cut.
        const qsizetype blank = fits.lastIndexOf(QLatin1Char(' '));
        if (blank > 0) {
            lines.append(rest.left(blank));
            rest = rest.mid(blank + 1);
        } else {
            const qsizetype length = std::max<qsizetype>(fits.size(), 1);
            lines.append(rest.left(length));
            rest = rest.mid(length);
        }
    }
    return lines;
}

double lineSpacing(const ReportFont &font)
{
    return madeFont(font).metrics.lineSpacing() * millimetresPerInch / 72.0;
}

QStringList PreparedBand::textsInOrder() const
{
    QList<PreparedText> sorted = texts;
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto &a, const auto &b) {
        if (qAbs(a.box.top() - b.box.top()) > 1.0)
            return a.box.top() < b.box.top();
        return a.box.left() < b.box.left();
    });
    QStringList result;
    for (const PreparedText &text : sorted)
        result.append(text.text);
    return result;
}

QString PreparedBand::text(const QString &element) const
{
    for (const PreparedText &text : texts) {
        if (text.name == element)
            return text.text;
    }
    return {};
}

bool PreparedBand::has(const QString &element) const
{
    return std::any_of(texts.begin(), texts.end(),
                       [&](const PreparedText &text) { return text.name == element; }) ||
           std::any_of(images.begin(), images.end(),
                       [&](const PreparedImage &image) { return image.name == element; });
}

QList<const PreparedBand *> PreparedPage::bandsNamed(const QString &name) const
{
    QList<const PreparedBand *> result;
    for (const PreparedBand &band : bands) {
        if (band.name == name)
            result.append(&band);
    }
    return result;
}

QSizeF PreparedReport::paperSize() const
{
    const QSizeF size = pageSize.size(QPageSize::Millimeter);
    return orientation == QPageLayout::Landscape ? size.transposed() : size;
}

QPageLayout PreparedReport::pageLayout() const
{
    return QPageLayout(pageSize, orientation, QMarginsF(), QPageLayout::Millimeter);
}

QList<const PreparedBand *> PreparedReport::bandsNamed(const QString &name) const
{
    QList<const PreparedBand *> result;
    for (const PreparedPage &page : pages)
        result.append(page.bandsNamed(name));
    return result;
}

void PreparedReport::paintPage(QPainter &painter, int page) const
{
    paintPage(painter, pages.at(page));
}

void PreparedReport::paintPage(QPainter &painter, const PreparedPage &page)
{
    const QPaintDevice *device = painter.device();
    const double perMillimetreX = device->logicalDpiX() / millimetresPerInch;
    const double perMillimetreY = device->logicalDpiY() / millimetresPerInch;
    const auto toDevice = [&](const QRectF &box) {
        return QRectF(box.left() * perMillimetreX, box.top() * perMillimetreY,
                      box.width() * perMillimetreX, box.height() * perMillimetreY);
    };
    const auto pointToDevice = [&](const QPointF &point) {
        return QPointF(point.x() * perMillimetreX, point.y() * perMillimetreY);
    };

    painter.save();
    // Logos must stay exact in the PDF rather than turn into lossy JPEG.
    painter.setRenderHint(QPainter::LosslessImageRendering);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    MadeFont *drawnFont = nullptr;
    for (const PreparedBand &band : page.bands) {
        for (const PreparedImage &image : band.images) {
            const QRectF box = toDevice(image.box);
            const QSizeF fitted =
                QSizeF(image.image.size()).scaled(box.size(), Qt::KeepAspectRatio);
            QRectF target(QPointF(), fitted);
            target.moveCenter(box.center());
            painter.drawImage(target, image.image);
        }
        for (const PreparedLine &line : band.lines) {
            painter.setPen(QPen(Qt::black, line.width * perMillimetreX));
            painter.drawLine(pointToDevice(line.line.p1()), pointToDevice(line.line.p2()));
        }
        painter.setPen(QPen(Qt::black, 0.3 * perMillimetreX));
        painter.setBrush(Qt::NoBrush);
        for (const QRectF &frame : band.frames)
            painter.drawRect(toDevice(frame));
        if (!band.fills.isEmpty()) {
            // One path for the band: squares that touch fill as one shape, without seams.
            QPainterPath path;
            path.setFillRule(Qt::WindingFill);
            for (const QRectF &fill : band.fills)
                path.addRect(toDevice(fill));
            painter.fillPath(path, Qt::black);
        }
        painter.setPen(Qt::black);
        for (const PreparedText &text : band.texts) {
            // Set only when it changes: a font set anew is looked up again at each text.
            MadeFont &font = madeFont(text.font);
            if (&font != drawnFont) {
                painter.setFont(font.drawn);
                drawnFont = &font;
            }
            if (!text.text.contains(QLatin1Char('\n'))) {
                font.lines.draw(painter, toDevice(text.box), text.alignment, text.text);
                continue;
            }
            // A wrapped text: one line after the other from the top of its box.
            const QStringList lines = text.text.split(QLatin1Char('\n'));
            const double step = text.box.height() / double(lines.size());
            for (int i = 0; i < lines.size(); ++i) {
                const QRectF line(text.box.left(), text.box.top() + i * step, text.box.width(),
                                  step);
                font.lines.draw(painter, toDevice(line), text.alignment, lines.at(i));
            }
        }
    }
    painter.restore();
}

bool PreparedReport::paint(QPagedPaintDevice &device, store::Result *reads) const
{
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    bool first = true;
    const PageSink draw = [&](const PreparedPage &page) {
        if (!first)
            device.newPage();
        first = false;
        paintPage(painter, page);
        return true;
    };
    if (source) {
        const store::Result read = source(draw);
        if (reads)
            *reads = read;
    } else {
        for (const PreparedPage &page : pages)
            draw(page);
    }
    return painter.end();
}

store::Result PreparedReport::savePdf(const QString &path) const
{
    if (!status)
        return status;
    DocumentFile file(path);
    if (const store::Result begun = file.begin(); !begun)
        return begun;
    store::Result reads;
    bool painted = false;
    {
        QPdfWriter writer(&file);
        writer.setResolution(300);
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("Sistema de Controle de Extintores"));
        writer.setPageLayout(pageLayout());
        painted = paint(writer, &reads);
    }
    // A document missing what a failed read holds is not handed out.
    if (!reads) {
        file.discard();
        return reads;
    }
    if (!painted) {
        file.discard();
        return store::Result::failure(QStringLiteral("Não foi possível gravar o arquivo %1.")
                                          .arg(QFileInfo(path).fileName()));
    }
    return file.commit();
}

} // namespace printing
