#include "common/scriptedrandom.h"
#include "services/geracaptcha.h"

#include <QFontInfo>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QSet>
#include <QTest>

#include <functional>

using namespace services;

namespace {

const QString alphabet =
    QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz1234567890");
constexpr int colourBound = 0x5B8CF1;
const QColor background(0xF9, 0xF8, 0xF7); // 0xF7F8F9 as Windows numbers colours

QColor windowsColour(int value)
{
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

// The pixels of a picture that have exactly the given colour.
QList<QPoint> pixelsOf(const QImage &image, const QColor &colour, const QRect &area)
{
    QList<QPoint> found;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (image.pixelColor(x, y) == colour)
                found.append(QPoint(x, y));
        }
    }
    return found;
}

// One character alone on the background, as the picture should show it.
QImage characterAlone(QSize size, QChar character, int pointSize, const QColor &colour,
                      QPoint topLeft)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(background);
    QPainter painter(&image);
    QFont font(QStringLiteral("Times New Roman"));
    font.setBold(true);
    font.setPointSize(pointSize);
    painter.setFont(font);
    painter.setPen(colour);
    painter.drawText(topLeft.x(), topLeft.y() + painter.fontMetrics().ascent(), character);
    return image;
}

} // namespace

class TestGeraCaptcha : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void knownCode();
    void drawsOnTheControl();
    void randomCodes();
};

// With a known random source: the code, each of the first four characters drawn at its
// column and row in its size and colour, the strokes, the fifth character not drawn, and the
// background.
void TestGeraCaptcha::knownCode()
{
    QCOMPARE(QFontInfo(QFont(QStringLiteral("Times New Roman"))).family(),
             QStringLiteral("Liberation Serif"));

    const QString code = QStringLiteral("Wm3kZ");
    const QList<int> sizes = {3, 5, 8, 5};
    const QList<int> rows = {0, 5, 2, 3};
    const QList<int> textColours = {0x0000C0, 0x00A000, 0x500000, 0x00A0A0};
    const int strokeColour = 0x505050;
    testing::ScriptedRandom random;
    QList<int> letters;
    for (const QChar c : code)
        letters.append(int(alphabet.indexOf(c)));
    random.queue(int(alphabet.size()), letters);
    random.queue(20, sizes);
    random.queue(6, rows);
    for (int i = 0; i < 4; ++i) {
        random.queue(colourBound, {textColours.at(i), strokeColour});
        // Each character's strokes go down at the right of its own column, away from the text.
        const int x = 10 + 40 * i + 35;
        random.queue(250, {x, x});
        random.queue(200, {150, 190});
    }

    QImage picture(260, 210, QImage::Format_RGB32);
    QCOMPARE(GeraCaptcha(picture, std::ref(random)), code);
    QCOMPARE(picture.size(), QSize(260, 210));
    const QHash<int, int> expectedCalls = {{62, 5}, {20, 4},  {colourBound, 8},
                                           {6, 4},  {250, 8}, {200, 8}};
    QCOMPARE(random.calls(), expectedCalls);

    const QColor stroke = windowsColour(strokeColour);
    const QRect whole = picture.rect();
    for (int i = 0; i < 4; ++i) {
        const QColor colour = windowsColour(textColours.at(i));
        const QImage alone = characterAlone(picture.size(), code.at(i), 15 + sizes.at(i), colour,
                                            QPoint(10 + 40 * i, rows.at(i)));
        const QList<QPoint> expected = pixelsOf(alone, colour, whole);
        const QList<QPoint> drawn = pixelsOf(picture, colour, whole);
        QVERIFY2(expected.size() > 20, qPrintable(QString(code.at(i))));
        QVERIFY2(drawn.size() * 2 > expected.size(), qPrintable(QString(code.at(i))));
        // The character's pixels are where it alone would put them, save those a stroke
        // crossed afterwards.
        for (const QPoint &p : drawn)
            QVERIFY2(expected.contains(p), qPrintable(QString(code.at(i))));
        for (const QPoint &p : expected)
            QVERIFY(drawn.contains(p) || picture.pixelColor(p) == stroke);
    }
    // Two strokes per character, three pixels wide, down to (x, 190).
    for (int i = 0; i < 4; ++i) {
        const int x = 10 + 40 * i + 35;
        QCOMPARE(picture.pixelColor(x, 170), stroke);
        QCOMPARE(picture.pixelColor(x + 1, 170), stroke);
        QCOMPARE(picture.pixelColor(x - 1, 170), stroke);
        QCOMPARE(picture.pixelColor(x + 3, 170), background);
    }
    // The fifth character is not drawn: its column holds nothing but background.
    QVERIFY(pixelsOf(picture, background, QRect(172, 0, 88, 140)).size() == 88 * 140);
    QCOMPARE(picture.pixelColor(259, 209), background);
    QCOMPARE(picture.pixelColor(0, 209), background);
}

// The control gets a picture of its own size.
void TestGeraCaptcha::drawsOnTheControl()
{
    QLabel image;
    image.resize(200, 55);
    const QString code = GeraCaptcha(&image);
    QCOMPARE(code.size(), 5);
    const QImage picture = image.pixmap().toImage();
    QCOMPARE(picture.size(), QSize(200, 55));
    // Random strokes may cross any one pixel: the background shows, and something is drawn.
    QSet<QRgb> colours;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x)
            colours.insert(picture.pixel(x, y));
    }
    QVERIFY(colours.contains(background.rgb()));
    QVERIFY(colours.size() > 1);
}

// The program's own source: five characters of the alphabet, a new code and picture each time.
void TestGeraCaptcha::randomCodes()
{
    QImage first(200, 55, QImage::Format_RGB32);
    QImage second(200, 55, QImage::Format_RGB32);
    const QString a = GeraCaptcha(first);
    const QString b = GeraCaptcha(second);
    QVERIFY(a != b);
    QVERIFY(first != second);
    for (int i = 0; i < 200; ++i) {
        QImage picture(200, 55, QImage::Format_RGB32);
        const QString code = GeraCaptcha(picture);
        QCOMPARE(code.size(), 5);
        for (const QChar c : code)
            QVERIFY2(alphabet.contains(c), qPrintable(code));
    }
}

QTEST_MAIN(TestGeraCaptcha)
#include "tst_geracaptcha.moc"
