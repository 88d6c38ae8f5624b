/*
 * Draws single report lines through shaped QTextLayouts kept per text, so texts repeated across
 * lines are not reshaped. A text gets a kept layout only on its second draw: the first draw just
 * records its hash in m_seen. Kept layouts live in two generations, and a change of device DPI
 * drops every layout and every seen hash. draw uses a kept layout only for plain left-to-right
 * lines with simple alignments; anything else goes to QPainter::drawText.
 */
#include "printing/textlines.h"

#include <QPaintDevice>
#include <QPainter>
#include <QTextLine>
#include <QTextOption>

namespace printing {

namespace {

// Each generation holds at most 2000 texts, so at most 4000 layouts are kept.
constexpr qsizetype generationSize = 2000;
// When it reaches 50000 hashes the set is emptied whole, and every text counts as unseen again.
constexpr qsizetype seenSize = 50000;

// Texts whose line QPainter lays out as a plain run of one direction: no line breaks, tabs or
// other controls (which it rewrites), no right-to-left or complex scripts.
bool isPlainLine(const QString &text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // Rejects C0 controls, DEL, C1 controls and every character from U+0590 on; an empty text
        // is rejected too.
        if (u < 0x20 || (u >= 0x7f && u < 0xa0) || u >= 0x0590)
            return false;
    }
    return !text.isEmpty();
}

} // namespace

const QTextLayout *TextLines::kept(QPainter &painter, const QString &text)
{
    // Layouts shaped at one resolution have the wrong metrics at another.
    const int dpi = painter.device()->logicalDpiY();
    if (dpi != m_dpi) {
        m_newer.clear();
        m_older.clear();
        m_seen.clear();
        m_dpi = dpi;
    }
    if (const auto found = m_newer.constFind(text); found != m_newer.constEnd())
        return found->get();
    std::shared_ptr<QTextLayout> layout;
    if (const auto found = m_older.constFind(text); found != m_older.constEnd()) {
        // A text found in the older generation is copied into the newer. The shared pointer keeps
        // its layout alive when the older is dropped.
        layout = *found;
    } else {
        const size_t hash = qHash(text);
        if (!m_seen.contains(hash)) {
            if (m_seen.size() >= seenSize)
                m_seen.clear();
            m_seen.insert(hash);
            return nullptr;
        }
        // Laid out as QPainter lays out a single line of unbounded width.
        layout = std::make_shared<QTextLayout>(text, painter.font());
        layout->setCacheEnabled(true);
        QTextOption option;
        option.setTextDirection(painter.layoutDirection());
        option.setAlignment(Qt::AlignLeft);
        layout->setTextOption(option);
        layout->beginLayout();
        QTextLine line = layout->createLine();
        // A very large width keeps the line from wrapping.
        line.setLineWidth(0x01000000);
        line.setPosition(QPointF(0, 0));
        layout->endLayout();
    }
    // The old older generation is dropped whole here.
    if (m_newer.size() >= generationSize) {
        m_older = std::move(m_newer);
        m_newer = {};
    }
    m_newer.insert(text, layout);
    return layout.get();
}

void TextLines::draw(QPainter &painter, const QRectF &box, Qt::Alignment alignment,
                     const QString &text)
{
    const Qt::Alignment horizontal = alignment & Qt::AlignHorizontal_Mask;
    const Qt::Alignment vertical = alignment & Qt::AlignVertical_Mask;
    const QTextLayout *layout = nullptr;
    if (isPlainLine(text) && painter.layoutDirection() != Qt::RightToLeft &&
        !(horizontal & ~(Qt::AlignLeft | Qt::AlignRight | Qt::AlignHCenter)) &&
        !(vertical & ~Qt::AlignVCenter) && painter.pen().style() != Qt::NoPen)
        layout = kept(painter, text);
    // This covers first sights of a text and every text that fails the conditions above.
    if (!layout) {
        painter.drawText(box,
                         int(alignment | Qt::AlignVCenter) | Qt::TextDontClip | Qt::TextSingleLine,
                         text);
        return;
    }
    const QTextLine line = layout->lineAt(0);
    const qreal height = line.ascent() + line.descent();
    qreal x = 0;
    // In a box 100 wide with an advance of 40, right alignment gives x 60 and centring gives x 30.
    if (horizontal & Qt::AlignRight)
        x = box.width() - line.horizontalAdvance();
    else if (horizontal & Qt::AlignHCenter)
        x = (box.width() - line.horizontalAdvance()) / 2;
    line.draw(&painter, QPointF(box.x() + x, box.y() + (box.height() - height) / 2));
}

} // namespace printing
