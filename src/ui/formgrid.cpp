/*
 * Puts a caption label and its field on one grid row. The label's buddy is the field, which spans
 * the columns after the label's.
 */
#include "ui/formgrid.h"

#include <QGridLayout>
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

} // namespace ui
