/*
 * Checks printing::TextLines against QPainter::drawText as the reference. Each test lays out a
 * page of boxes in points with pageOf, paints it once through byQt and once through a lambda that
 * hands every line to a single TextLines object, and compares the two results byte for byte. PDFs
 * are made by pdfOf and compared as testing::pdfWithoutDate returns them. The screen-like case is
 * made by imageOf, and paint does the point-to-device scaling for both. Because one drawer serves
 * a whole test, later calls meet texts it has already drawn, at the same resolution or another.
 */
#include "common/testfiles.h"
#include "printing/textlines.h"

#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

using printing::TextLines;

namespace {

// One box to draw: its rectangle in points until paint scales it, its horizontal and possibly
// vertical alignment, and its text.
struct Line
{
    QRectF box;
    Qt::Alignment alignment;
    QString text;
};

// Lines of a report page in points: each text twice, the second time from the drawer's keeping.
QList<Line> pageOf(const QStringList &texts, Qt::Alignment alignment)
{
    QList<Line> lines;
    // Rows are 16 points apart, starting at 20 and running on through both rounds: with the ten
    // plain texts the last row starts at 20 + 19 × 16 = 324 points.
    double top = 20;
    for (int round = 0; round < 2; ++round) {
        for (const QString &text : texts) {
            lines.append({QRectF(30, top, 140, 14), alignment, text});
            // Fractional offsets and a box of about 38 by 10 points, so most texts overflow it;
            // byQt does not clip, so the overflow is part of what must match.
            lines.append({QRectF(200.25, top + 0.3, 37.7, 9.9), alignment, text}); // narrow
            top += 16;
        }
    }
    return lines;
}

using Draw = std::function<void(QPainter &, const Line &)>;

void paint(QPainter &painter, const QFont &font, const QList<Line> &lines, const Draw &draw)
{
    painter.setFont(font);
    painter.setPen(Qt::black);
    // Converts points to device units, using the horizontal dpi for both axes: at 300 dpi the
    // factor is 300 / 72 ≈ 4.17, so the box at (30, 20) lands at about (125, 83.3).
    const double scale = painter.device()->logicalDpiX() / 72.0;
    for (const Line &line : lines) {
        const QRectF box(line.box.topLeft() * scale, line.box.size() * scale);
        draw(painter, {box, line.alignment, line.text});
    }
}

QByteArray pdfOf(const QString &path, int resolution, const QFont &font, const QList<Line> &lines,
                 const Draw &draw)
{
    {
        // The writer and painter live in their own block, so the painter has ended and the PDF is
        // complete on disk before it is read back.
        QPdfWriter writer(path);
        writer.setResolution(resolution);
        QPainter painter(&writer);
        paint(painter, font, lines, draw);
    }
    return testing::pdfWithoutDate(path);
}

QImage imageOf(const QFont &font, const QList<Line> &lines, const Draw &draw)
{
    QImage image(600, 900, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    paint(painter, font, lines, draw);
    return image;
}

// The reference adds vertical centring, no clipping and a single line to the line's own alignment.
// The drawer receives only line.alignment, so the test requires it to produce the same output from
// that alone.
const Draw byQt = [](QPainter &painter, const Line &line) {
    painter.drawText(line.box,
                     int(line.alignment | Qt::AlignVCenter) | Qt::TextDontClip |
                         Qt::TextSingleLine,
                     line.text);
};

} // namespace

class tst_TextLines : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void drawnAsQPainterDrawsThem_data();
    void drawnAsQPainterDrawsThem();
    void aChangeOfResolutionLaysOutAfresh();
};

void tst_TextLines::drawnAsQPainterDrawsThem_data()
{
    QTest::addColumn<int>("alignment");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<QStringList>("texts");

    const QStringList plain = {
        QStringLiteral("31/12/2026"),
        QStringLiteral("Extintores Ação & Cia Ltda."),
        QStringLiteral("RELATÓRIO DE CONTROLE DE SELOS DA INMETRO "), // a trailing blank
        QStringLiteral("   12"),                                      // leading blanks
        QStringLiteral("   "),
        QStringLiteral("1.234,56"),
        QStringLiteral("Nº Os"),
        QStringLiteral("ÇÃÕÉÍ çãõéí ü ß ½ ª º °"),
        QStringLiteral("a line much longer than the narrow column it is drawn into, cut by nobody"),
        QStringLiteral("fi fl ffi AV To Wa"), // ligatures and kerning pairs
    };
    // Drawn by QPainter itself: controls it rewrites, other scripts and directions.
    const QStringList others = {
        QStringLiteral("tab\there"),
        QStringLiteral("carriage\rreturn"),
        QString(),
        QStringLiteral("שלום עולם"),
        QStringLiteral("مرحبا"),
        QStringLiteral("Ελληνικά Кириллица"),
        QStringLiteral("emoji 🧯"),
    };
    const QList<std::pair<const char *, Qt::Alignment>> alignments = {
        {"left", Qt::AlignLeft},
        {"right", Qt::AlignRight},
        {"centred", Qt::AlignHCenter},
        {"justified", Qt::AlignJustify},
        {"bottom", Qt::AlignLeft | Qt::AlignBottom},
    };
    for (const auto &[name, alignment] : alignments) {
        for (const bool bold : {false, true}) {
            const QByteArray weight = bold ? " bold" : "";
            // The alignment goes in as an int to match the column type; 5 alignments × 2 weights ×
            // 2 text sets give 20 rows, named like "centred bold others".
            QTest::newRow(QByteArray(name) + weight) << int(alignment) << bold << plain;
            QTest::newRow(QByteArray(name) + weight + " others") << int(alignment) << bold << others;
        }
    }
}

void tst_TextLines::drawnAsQPainterDrawsThem()
{
    QFETCH(int, alignment);
    QFETCH(bool, bold);
    QFETCH(QStringList, texts);

    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(9.5);
    font.setBold(bold);
    const QList<Line> lines = pageOf(texts, Qt::Alignment(alignment));
    // The same drawer serves the PDF and the image, so the image comparison runs after it has
    // already drawn the whole page into the 300-dpi PDF.
    TextLines kept;
    const Draw byDrawer = [&kept](QPainter &painter, const Line &line) {
        kept.draw(painter, line.box, line.alignment, line.text);
    };

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QByteArray expected =
        pdfOf(dir.filePath(QStringLiteral("qt.pdf")), 300, font, lines, byQt);
    QCOMPARE(pdfOf(dir.filePath(QStringLiteral("kept.pdf")), 300, font, lines, byDrawer),
             expected);
    // The same drawer on the screen's kind of device, as the preview draws.
    QCOMPARE(imageOf(font, lines, byDrawer), imageOf(font, lines, byQt));
}

void tst_TextLines::aChangeOfResolutionLaysOutAfresh()
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(10);
    const QList<Line> lines =
        pageOf({QStringLiteral("31/12/2026"), QStringLiteral("Extintores Ação Ltda.")},
               Qt::AlignRight);
    TextLines kept;
    const Draw byDrawer = [&kept](QPainter &painter, const Line &line) {
        kept.draw(painter, line.box, line.alignment, line.text);
    };
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Coming back to 300 after 1200 requires the output at 300 to match again once the drawer has
    // worked at another resolution. The prefix, as in "1200kept.pdf", keeps the files apart, and
    // the second 300 pass rewrites the first one's files.
    for (const int resolution : {300, 1200, 300}) {
        const QString name = QStringLiteral("%1").arg(resolution);
        QCOMPARE(pdfOf(dir.filePath(name + QStringLiteral("kept.pdf")), resolution, font, lines,
                       byDrawer),
                 pdfOf(dir.filePath(name + QStringLiteral("qt.pdf")), resolution, font, lines,
                       byQt));
    }
}

QTEST_MAIN(tst_TextLines)
#include "tst_textlines.moc"
