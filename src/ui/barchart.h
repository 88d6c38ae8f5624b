#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QWidget>

namespace ui {

// A small painted bar chart: one bar per (label, count), in the order given, the tallest
// reaching the top, the count above each bar and the label below it. Bars of the values
// marked as warnings are drawn in red, the others in blue.
class BarChart : public QWidget
{
    Q_OBJECT
public:
    struct Bar
    {
        QString label;
        int count = 0;
        bool warning = false;
    };

    explicit BarChart(QWidget *parent = nullptr);
    void setBars(const QList<Bar> &bars);
    const QList<Bar> &bars() const { return m_bars; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<Bar> m_bars;
};

} // namespace ui
