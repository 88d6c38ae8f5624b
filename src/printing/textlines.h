#pragma once

#include <QHash>
#include <QRectF>
#include <QSet>
#include <QString>
#include <QTextLayout>

#include <memory>

class QPainter;

namespace printing {

// Draws single lines of text exactly as QPainter::drawText(box, alignment | Qt::AlignVCenter |
// Qt::TextDontClip | Qt::TextSingleLine, text) draws them, keeping the laid-out line of each
// text: a report's columns bring the same texts back line after line (dates, names, brands),
// and shaping them anew at every line is a large part of what drawing them costs.
//
// One drawer serves one font: the painter's font must be the same at every call. A change of
// device resolution starts afresh. Texts outside the common Latin range, control characters,
// painters laid out right to left and other alignments are drawn by QPainter itself.
class TextLines
{
public:
    void draw(QPainter &painter, const QRectF &box, Qt::Alignment alignment, const QString &text);

private:
    // The text's kept line, laid out now if the text was drawn before; null the first time.
    const QTextLayout *kept(QPainter &painter, const QString &text);

    // Two generations: when the newer fills up it becomes the older, so the texts that keep
    // coming back stay while the others go.
    QHash<QString, std::shared_ptr<QTextLayout>> m_newer;
    QHash<QString, std::shared_ptr<QTextLayout>> m_older;
    // The texts drawn once, by hash: most texts never come back (seal numbers, order
    // numbers), and laying out a line to keep costs more than drawing it.
    QSet<size_t> m_seen;
    int m_dpi = 0;
};

} // namespace printing
