/*
 * Keeps prepared report pages in a temporary file as one record each, read back on demand. append
 * encodes a page with Writer: how a band, text, picture, line or frame looks forms a part, stored
 * once in m_parts and referred to by number through m_partIds, while what changes from row to row
 * (band tops, texts, picture numbers, code squares) goes in place. put appends each record at
 * m_end and notes its offset and size; page and image fetch it with get and decode it with Reader
 * in the order append wrote it. m_status keeps the first failure; after it put and get do nothing.
 */
#include "printing/pagespool.h"

#include "store/oserror.h"

#include <QDir>

#include <bit>
#include <cstring>

namespace printing {

namespace {

// Beyond this many repeated parts the rest are written in place: what the spool keeps in
// memory stays bounded whatever the report.
constexpr qsizetype maxParts = 1 << 16;
// The pictures a new one is compared with before it is written.
constexpr qsizetype recentImages = 4;

// Bit for bit, unlike ==: 0.0 and -0.0 differ and a NaN matches itself, so an offset is kept only
// when it restores the very same bits.
bool sameBits(double a, double b)
{
    return std::bit_cast<quint64>(a) == std::bit_cast<quint64>(b);
}

} // namespace

// Numbers as variable-length integers, reals as their eight bytes, texts as UTF-8. A writer
// starts the buffer afresh, keeping its room for the next page or part.
class PageSpool::Writer
{
public:
    explicit Writer(QByteArray &out) : m_out(out) { m_out.resize(0); }

    // Seven bits a byte, lowest group first, the top bit set on every byte but the last: 300 is
    // written 0xAC 0x02, anything under 128 takes one byte, a quint64 at most ten.
    void number(quint64 value)
    {
        while (value >= 0x80) {
            m_out.append(char(value | 0x80));
            value >>= 7;
        }
        m_out.append(char(value));
    }
    // The machine's own byte order, read back with a plain copy by Reader::real.
    void real(double value) { m_out.append(reinterpret_cast<const char *>(&value), sizeof value); }
    void bytes(QByteArrayView value)
    {
        // The length goes first, so Reader::bytes knows where the value ends.
        number(quint64(value.size()));
        m_out.append(value);
    }
    void text(const QString &value) { bytes(value.toUtf8()); }
    // A position within a band: from the band's top when that gives the value back exactly,
    // so that the same element on every row is the same part.
    void offset(double value, double origin)
    {
        // Flag 0 then the distance from origin, or flag 1 then the value itself. With origin 100
        // and value 130.5, 100 + 30.5 gives 130.5 back, so 0 and 30.5 are written; the same
        // element in a band at 200 (value 230.5) writes the same bytes.
        const double relative = value - origin;
        const bool exact = sameBits(origin + relative, value);
        number(exact ? 0 : 1);
        real(exact ? relative : value);
    }
    void box(const QRectF &box, double origin)
    {
        // Only the top depends on the band's place on the page; left, width and height are kept as
        // they are.
        real(box.left());
        offset(box.top(), origin);
        real(box.width());
        real(box.height());
    }

private:
    QByteArray &m_out;
};

class PageSpool::Reader
{
public:
    // Reads from a view: the bytes must outlive the reader and every view that bytes() hands out.
    explicit Reader(QByteArrayView bytes) : m_at(bytes.data()), m_end(bytes.data() + bytes.size())
    {}
    // What a damaged number refers to: reads as nothing, and not ok.
    static Reader damaged()
    {
        Reader reader({});
        reader.m_ok = false;
        return reader;
    }

    bool ok() const { return m_ok; }
    bool atEnd() const { return m_at == m_end; }

    // Undoes Writer::number. Running out of bytes gives 0 and not ok through has(); a tenth byte
    // that still announces another would overflow 64 bits and is damage too.
    quint64 number()
    {
        quint64 value = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            if (!has(1))
                return 0;
            const auto byte = quint8(*m_at++);
            value |= quint64(byte & 0x7f) << shift;
            if (!(byte & 0x80))
                return value;
        }
        m_ok = false;
        return 0;
    }
    // A count of items each at least one byte long: a damaged count cannot run far.
    qsizetype count()
    {
        const quint64 value = number();
        // More items than bytes left cannot be real: with 5 bytes left a count of 1000 fails and
        // yields 0, so the resize that follows stays small.
        if (value > quint64(m_end - m_at)) {
            m_ok = false;
            return 0;
        }
        return qsizetype(value);
    }
    double real()
    {
        // Short input leaves 0 and marks the reader not ok.
        double value = 0;
        if (has(sizeof value)) {
            std::memcpy(&value, m_at, sizeof value);
            m_at += sizeof value;
        }
        return value;
    }
    QByteArrayView bytes()
    {
        // A length past the end gives an empty view and not ok; otherwise the view points into the
        // reader's bytes, not a copy.
        const quint64 size = number();
        if (!has(size))
            return {};
        const QByteArrayView value(m_at, qsizetype(size));
        m_at += size;
        return value;
    }
    QString text() { return QString::fromUtf8(bytes()); }
    double offset(double origin)
    {
        // Undoes Writer::offset: flag 0 adds the origin back.
        const bool relative = number() == 0;
        const double value = real();
        return relative ? origin + value : value;
    }
    QRectF box(double origin)
    {
        const double left = real();
        const double top = offset(origin);
        const double width = real();
        const double height = real();
        return {left, top, width, height};
    }

private:
    bool has(quint64 size)
    {
        // Fails once and for all: after the first short read every later one fails too and the
        // position jumps to the end, so atEnd() alone does not tell success.
        if (m_ok && size <= quint64(m_end - m_at))
            return true;
        m_ok = false;
        m_at = m_end;
        return false;
    }

    const char *m_at;
    const char *m_end;
    bool m_ok = true;
};

// QTemporaryFile replaces the X's with a unique name; the file is opened only by the first put and
// removed with the spool.
PageSpool::PageSpool()
    : m_file(QDir(QDir::tempPath()).filePath(QStringLiteral("extintor-paginas-XXXXXX")))
{}

PageSpool::~PageSpool() = default;

store::Result PageSpool::write(const PreparedReport &report)
{
    // With a source the report lays out each page while it is read and hands it here; the callback
    // always answers true, and after a file failure append returns at once.
    store::Result reads;
    if (report.source) {
        reads = report.source([this](const PreparedPage &page) {
            append(page);
            return true;
        });
    } else {
        for (const PreparedPage &page : report.pages)
            append(page);
    }
    // A failure of the report's reads wins; otherwise the file's status, which stays failed once
    // anything failed.
    return reads ? m_status : reads;
}

void PageSpool::append(const PreparedPage &page)
{
    // After a failure nothing more is encoded or written.
    if (!m_status)
        return;
    Writer out(m_buffer);
    // A repeated part by its number; a new one is numbered while there is room.
    const auto part = [&out, this] {
        if (auto found = m_partIds.constFind(m_part); found != m_partIds.constEnd()) {
            out.number(*found + 1);
        } else if (m_parts.size() < maxParts) {
            m_partIds.insert(m_part, quint32(m_parts.size()));
            m_parts.append(m_part);
            out.number(quint64(m_parts.size()));
        } else {
            out.number(0);
            out.bytes(m_part);
        }
    };

    // Layout of a page: band count, then per band its part and its top, then the counts and items
    // of texts, pictures, lines, frames and fills, the order page() reads.
    out.number(quint64(page.bands.size()));
    for (const PreparedBand &band : page.bands) {
        // The band's top is written in place, while left, width and height go in its part, so the
        // same band at another height shares the part.
        const double top = band.box.top();
        {
            // Each Writer on m_part empties it first, so m_part holds just this item's shape when
            // part() looks it up.
            Writer shape(m_part);
            shape.number(quint64(band.kind));
            shape.text(band.name);
            shape.real(band.box.left());
            shape.real(band.box.width());
            shape.real(band.box.height());
        }
        part();
        out.real(top);

        out.number(quint64(band.texts.size()));
        for (const PreparedText &text : band.texts) {
            Writer shape(m_part);
            shape.text(text.name);
            // The box relative to the band's top, so a text at the same place on every row makes
            // identical bytes.
            shape.box(text.box, top);
            shape.number(quint64(text.alignment.toInt()));
            shape.text(text.font.family);
            shape.real(text.font.points);
            shape.number(text.font.bold ? 1 : 0);
            part();
            // The words themselves differ from row to row and stay out of the part.
            out.text(text.text);
        }
        out.number(quint64(band.images.size()));
        for (const PreparedImage &image : band.images) {
            // The picture itself is stored once by imageId; the page keeps only its number, in
            // place.
            const int id = imageId(image.image);
            Writer shape(m_part);
            shape.text(image.name);
            shape.box(image.box, top);
            part();
            out.number(quint64(id));
        }
        out.number(quint64(band.lines.size()));
        for (const PreparedLine &line : band.lines) {
            Writer shape(m_part);
            shape.real(line.line.x1());
            // Both ends' heights relative to the band, like boxes.
            shape.offset(line.line.y1(), top);
            shape.real(line.line.x2());
            shape.offset(line.line.y2(), top);
            shape.real(line.width);
            part();
        }
        out.number(quint64(band.frames.size()));
        for (const QRectF &frame : band.frames) {
            // A temporary writer: the frame's box alone is the part.
            Writer(m_part).box(frame, top);
            part();
        }
        // The squares of codes never repeat from label to label: written in place.
        out.number(quint64(band.fills.size()));
        for (const QRectF &fill : band.fills)
            out.box(fill, top);
    }
    Record record;
    // A page whose record could not be written is not counted, so pageCount() holds only pages
    // that reached the file.
    if (put(m_buffer, record))
        m_pages.push_back(record);
}

PreparedPage PageSpool::page(int index) const
{
    QByteArray bytes;
    // An index out of range or a record that cannot be read gives an empty page; get sets the
    // status for the latter.
    if (index < 0 || index >= pageCount() || !get(m_pages[size_t(index)], bytes))
        return {};
    Reader in(bytes);
    // A part by its number, or written in place.
    const auto part = [&in, this]() -> Reader {
        const quint64 id = in.number();
        if (id == 0)
            return Reader(in.bytes());
        if (id > quint64(m_parts.size()))
            return Reader::damaged();
        return Reader(m_parts.at(qsizetype(id - 1)));
    };
    // Collects the failures of the part readers; those of the page's own reader are checked at the
    // end.
    bool ok = true;

    PreparedPage page;
    // count() keeps a damaged count from resizing past the bytes left.
    page.bands.resize(in.count());
    for (PreparedBand &band : page.bands) {
        Reader shape = part();
        band.kind = BandKind(shape.number());
        band.name = shape.text();
        const double left = shape.real();
        const double width = shape.real();
        const double height = shape.real();
        ok = ok && shape.ok();
        // The top comes after the band's part, as append wrote it; texts, boxes and line ends are
        // then placed from it.
        const double top = in.real();
        band.box = QRectF(left, top, width, height);

        band.texts.resize(in.count());
        for (PreparedText &text : band.texts) {
            Reader shape = part();
            text.name = shape.text();
            text.box = shape.box(top);
            text.alignment = Qt::Alignment::fromInt(int(shape.number()));
            text.font.family = shape.text();
            text.font.points = shape.real();
            text.font.bold = shape.number() != 0;
            ok = ok && shape.ok();
            text.text = in.text();
        }
        band.images.resize(in.count());
        for (PreparedImage &image : band.images) {
            Reader shape = part();
            image.name = shape.text();
            image.box = shape.box(top);
            ok = ok && shape.ok();
            // this-> names the member hidden by the loop's image; a picture that cannot be read
            // comes back null and sets the status, which replay checks.
            image.image = this->image(int(in.number()));
        }
        band.lines.resize(in.count());
        for (PreparedLine &line : band.lines) {
            Reader shape = part();
            const double x1 = shape.real();
            const double y1 = shape.offset(top);
            const double x2 = shape.real();
            const double y2 = shape.offset(top);
            line.line = QLineF(x1, y1, x2, y2);
            line.width = shape.real();
            ok = ok && shape.ok();
        }
        band.frames.resize(in.count());
        for (QRectF &frame : band.frames) {
            Reader shape = part();
            frame = shape.box(top);
            ok = ok && shape.ok();
        }
        band.fills.resize(in.count());
        for (QRectF &fill : band.fills)
            fill = in.box(top);
    }
    // Any short read, damaged part or bytes left over means the record is not what append wrote:
    // the status fails and the page comes back empty.
    if (!ok || !in.ok() || !in.atEnd()) {
        damaged();
        return {};
    }
    return page;
}

store::Result PageSpool::replay(const PageSink &sink) const
{
    // Stops before reading once the status failed, and after a page whose reading failed it
    // without handing that page on; a sink answering false ends the loop with the status
    // unchanged.
    for (int index = 0; index < pageCount() && m_status; ++index) {
        const PreparedPage read = page(index);
        if (m_status && !sink(read))
            break;
    }
    return m_status;
}

// A picture is written the first time it appears, with its exact pixels and format, so that
// it prints as it would have from the report.
int PageSpool::imageId(const QImage &image)
{
    // Same data (equal cacheKey), or equal pixels with the same resolution and device pixel ratio:
    // the picture already stored is reused.
    for (const auto &[recent, id] : std::as_const(m_recentImages)) {
        if (recent.cacheKey() == image.cacheKey() ||
            (recent == image && recent.dotsPerMeterX() == image.dotsPerMeterX() &&
             recent.dotsPerMeterY() == image.dotsPerMeterY() &&
             recent.devicePixelRatio() == image.devicePixelRatio()))
            return id;
    }
    QByteArray bytes;
    {
        // Everything needed to rebuild it: format, size, bytes per line, resolution, ratio, colour
        // table, then the raw bits with any padding at line ends.
        Writer out(bytes);
        out.number(quint64(image.format()));
        out.number(quint64(image.width()));
        out.number(quint64(image.height()));
        out.number(quint64(image.bytesPerLine()));
        out.number(quint64(image.dotsPerMeterX()));
        out.number(quint64(image.dotsPerMeterY()));
        out.real(image.devicePixelRatio());
        const QList<QRgb> colors = image.colorTable();
        out.number(quint64(colors.size()));
        for (const QRgb color : colors)
            out.number(color);
        out.bytes(
            QByteArrayView(reinterpret_cast<const char *>(image.constBits()), image.sizeInBytes()));
    }
    Record record;
    // -1 when the file could not be written; the status has failed then.
    if (!put(bytes, record))
        return -1;
    const int id = int(m_images.size());
    m_images.push_back(record);
    // Newest first and cut to recentImages, so a picture not among the last four stored is written
    // again.
    m_recentImages.prepend({image, id});
    if (m_recentImages.size() > recentImages)
        m_recentImages.removeLast();
    return id;
}

// Each reading is a picture of its own, as each page of the report had: a printer stores a
// picture object once, and the spool's pages print the same document as the report's.
QImage PageSpool::image(int id) const
{
    QByteArray bytes;
    // An id out of range, such as -1, or an unreadable record gives a null picture.
    if (id < 0 || id >= int(m_images.size()) || !get(m_images[size_t(id)], bytes))
        return {};
    Reader in(bytes);
    const auto format = QImage::Format(in.number());
    const int width = int(in.number());
    const int height = int(in.number());
    const qsizetype bytesPerLine = qsizetype(in.number());
    const int dotsX = int(in.number());
    const int dotsY = int(in.number());
    const double ratio = in.real();
    QList<QRgb> colors(in.count());
    for (QRgb &color : colors)
        color = QRgb(in.number());
    const QByteArrayView bits = in.bytes();
    QImage image;
    // The format must lie within Qt's known formats before an image is built from it.
    if (in.ok() && format > QImage::Format_Invalid && format < QImage::NImageFormats)
        image = QImage(width, height, format);
    // A fresh image of the stored size and format must have the stored line length and byte count,
    // which keeps the copy below within both buffers; any mismatch is damage.
    if (image.isNull() || image.bytesPerLine() != bytesPerLine ||
        image.sizeInBytes() != bits.size()) {
        damaged();
        return {};
    }
    std::memcpy(image.bits(), bits.data(), size_t(bits.size()));
    // Set after the copy; the raw bits alone do not carry them.
    image.setColorTable(colors);
    image.setDotsPerMeterX(dotsX);
    image.setDotsPerMeterY(dotsY);
    image.setDevicePixelRatio(ratio);
    return image;
}

bool PageSpool::put(const QByteArray &bytes, Record &record)
{
    if (!m_status)
        return false;
    // The file is opened on first use, and written at m_end even if get moved the position
    // meanwhile.
    const bool ready = m_file.isOpen() || m_file.open();
    if (!ready || (m_file.pos() != m_end && !m_file.seek(m_end)) ||
        m_file.write(bytes) != bytes.size()) {
        // If the file never opened, the message names the temporary folder instead.
        fail(QStringLiteral("Não foi possível gravar as páginas do relatório em %1: %2")
                 .arg(QDir::toNativeSeparators(ready ? m_file.fileName() : QDir::tempPath()),
                      store::explainFileError(m_file.errorString())));
        return false;
    }
    // Records follow one another: a first record of 120 bytes gets offset 0 and the next starts at
    // 120.
    record = {m_end, bytes.size()};
    m_end += bytes.size();
    return true;
}

bool PageSpool::get(const Record &record, QByteArray &bytes) const
{
    // Reads nothing once anything failed.
    if (!m_status)
        return false;
    // Seeking hands the file what is still buffered for writing.
    if (!m_file.seek(record.offset) || (bytes = m_file.read(record.size)).size() != record.size) {
        fail(QStringLiteral("Não foi possível ler as páginas do relatório em %1: %2")
                 .arg(QDir::toNativeSeparators(m_file.fileName()), m_file.errorString()));
        return false;
    }
    return true;
}

void PageSpool::damaged() const
{
    // For bytes that were read in full but do not decode as they were written.
    fail(QStringLiteral("Não foi possível ler as páginas do relatório em %1: o arquivo "
                        "temporário está danificado.")
             .arg(QDir::toNativeSeparators(m_file.fileName())));
}

void PageSpool::fail(const QString &message) const
{
    // Only the first failure is kept; m_status and m_file are mutable so const reads can record
    // one.
    if (m_status)
        m_status = store::Result::failure(message);
}

} // namespace printing
