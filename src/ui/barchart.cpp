/*
 * Paints bars scaled to the largest count in a plot area that leaves one text line free above and
 * one below. setBars stores the list and schedules a repaint; paintEvent draws everything from
 * m_bars each time.
 */
#include "ui/barchart.h"

#include <QPainter>

#include <algorithm>

namespace ui {

BarChart::BarChart(QWidget *parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void BarChart::setBars(const QList<Bar> &bars)
{
    m_bars = bars;
    update();
}

QSize BarChart::sizeHint() const
{
    return {320, 160};
}

QSize BarChart::minimumSizeHint() const
{
    return {160, 100};
}

void BarChart::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().base());
    const QFontMetrics metrics = fontMetrics();
    const int textHeight = metrics.height();
    // The plot area is reduced by a text height at the top, for the counts, and at the bottom, for
    // the labels.
    const QRect plot = rect().adjusted(4, textHeight + 4, -4, -(textHeight + 6));
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawLine(plot.bottomLeft(), plot.bottomRight());
    // The baseline is drawn even when there is nothing to plot. Returning here also keeps
    // max_element away from an empty list.
    if (m_bars.isEmpty() || plot.width() <= 0 || plot.height() <= 0)
        return;
    const int tallest = std::max_element(m_bars.cbegin(), m_bars.cend(), [](auto &a, auto &b) {
                            return a.count < b.count;
                        })->count;
    const double slot = double(plot.width()) / m_bars.size();
    // Each bar takes 70% of its slot, kept between 2 and 48 pixels. With a 300-pixel plot and 5
    // bars, the slot is 60 and the bar 42.
    const int barWidth = std::clamp(int(slot * 0.7), 2, 48);
    for (int i = 0; i < m_bars.size(); ++i) {
        const Bar &bar = m_bars.at(i);
        // A tallest count of zero draws every bar with no height, which also avoids dividing by
        // zero.
        const int height = tallest > 0 ? int(double(plot.height()) * bar.count / tallest) : 0;
        const int x = plot.left() + int(slot * i + (slot - barWidth) / 2);
        const QRect box(x, plot.bottom() - height, barWidth, height);
        painter.fillRect(box, bar.warning ? QColor(200, 40, 40) : QColor(40, 90, 200));
        painter.setPen(palette().color(QPalette::Text));
        const QRect slotRect(plot.left() + int(slot * i), 0, int(slot), textHeight);
        // The count sits just above the bar's top. The label is drawn below the plot, cut to the
        // slot's width.
        painter.drawText(slotRect.translated(0, box.top() - textHeight - 2), Qt::AlignCenter,
                         QString::number(bar.count));
        painter.drawText(slotRect.translated(0, plot.bottom() + 4), Qt::AlignCenter,
                         metrics.elidedText(bar.label, Qt::ElideRight, int(slot)));
    }
}

} // namespace ui
