/*
 * Builds the pieces of a form's layout: a caption beside its field in a grid, a run of such pairs
 * wrapped over rows, and a footer row of buttons split in two by a stretch.
 */
#include "ui/formlayout.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>

namespace ui {

QLabel *addField(QGridLayout *grid, int row, int column, const QString &caption, QWidget *field,
                 int span, Qt::Alignment alignment)
{
    auto *label = new QLabel(caption, grid->parentWidget());
    label->setBuddy(field);
    grid->addWidget(label, row, column);
    grid->addWidget(field, row, column + 1, 1, span, alignment);
    return label;
}

void addFields(QGridLayout *grid, const QList<QPair<QString, QWidget *>> &fields, int perRow)
{
    // Each pair takes two grid columns, the caption and then the field; with perRow 2, the fourth
    // pair (i 3) goes to row 1, column 2.
    for (int i = 0; i < fields.size(); ++i)
        addField(grid, i / perRow, (i % perRow) * 2, fields.at(i).first, fields.at(i).second);
}

QHBoxLayout *buttonRow(std::initializer_list<QWidget *> left,
                       std::initializer_list<QWidget *> right)
{
    auto *row = new QHBoxLayout;
    for (QWidget *button : left)
        row->addWidget(button);
    row->addStretch(1);
    for (QWidget *button : right)
        row->addWidget(button);
    return row;
}

} // namespace ui
