#include "printing/preparedreport.h"

#include "printing/documentfile.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>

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

QHash<QString, QFontMetricsF> &madeMetrics()
{
    static QHash<QString, QFontMetricsF> made;
    return made;
}

// Fonts go before the application's font database does.
void forgetMetrics()
{
    madeMetrics().clear();
}

// The metrics of a font in points, made once per font: reports measure thousands of texts in
// the same few fonts.
const QFontMetricsF &pointMetrics(const ReportFont &font)
{
    QHash<QString, QFontMetricsF> &made = madeMetrics();
    if (made.isEmpty())
        qAddPostRoutine(forgetMetrics);
    const QString key = font.family + QLatin1Char('/') + QString::number(font.points) +
                        (font.bold ? QLatin1String("/b") : QLatin1String("/n"));
    auto found = made.constFind(key);
    if (found == made.constEnd()) {
        QImage points(1, 1, QImage::Format_Mono);
        points.setDotsPerMeterX(2835); // 72 dpi: one pixel per point
        points.setDotsPerMeterY(2835);
        found = made.insert(key, QFontMetricsF(fontFor(font), &points));
    }
    return *found;
}

} // namespace

QString fitText(const QString &text, double millimetres, const ReportFont &font)
{
    const QFontMetricsF &metrics = pointMetrics(font);
    const double available = (millimetres - 0.5) * 72.0 / millimetresPerInch;
    if (metrics.horizontalAdvance(text) <= available)
        return text;
    // Binary search over the length: long texts in narrow columns stay cheap.
    qsizetype fits = 0;
    qsizetype tooLong = text.size();
    while (tooLong - fits > 1) {
        const qsizetype middle = (fits + tooLong) / 2;
        if (metrics.horizontalAdvance(text.left(middle)) <= available)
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
    return pointMetrics(font).lineSpacing() * millimetresPerInch / 72.0;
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
        painter.setPen(Qt::black);
        for (const PreparedText &text : band.texts) {
            painter.setFont(fontFor(text.font));
            if (!text.text.contains(QLatin1Char('\n'))) {
                painter.drawText(toDevice(text.box),
                                 int(text.alignment | Qt::AlignVCenter) | Qt::TextDontClip |
                                     Qt::TextSingleLine,
                                 text.text);
                continue;
            }
            // A wrapped text: one line after the other from the top of its box.
            const QStringList lines = text.text.split(QLatin1Char('\n'));
            const double step = text.box.height() / double(lines.size());
            for (int i = 0; i < lines.size(); ++i) {
                const QRectF line(text.box.left(), text.box.top() + i * step, text.box.width(),
                                  step);
                painter.drawText(toDevice(line),
                                 int(text.alignment | Qt::AlignVCenter) | Qt::TextDontClip |
                                     Qt::TextSingleLine,
                                 lines.at(i));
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
