#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <Qt>

#include <initializer_list>

class QGridLayout;
class QHBoxLayout;
class QLabel;
class QWidget;

namespace ui {

// A captioned field of a screen's grid: the caption at (row, column), the field right of it,
// spanning `span` columns. The caption is the field's buddy, so its shortcut and the screen
// reader reach the field.
QLabel *addField(QGridLayout *grid, int row, int column, const QString &caption, QWidget *field,
                 int span = 1, Qt::Alignment alignment = {});

// Captioned fields laid out left to right, `perRow` of them on each row of the grid.
void addFields(QGridLayout *grid, const QList<QPair<QString, QWidget *>> &fields, int perRow);

// The row of buttons at the foot of a screen: `left` from the left edge, `right` against the
// right edge (Fechar, Cancelar...).
QHBoxLayout *buttonRow(std::initializer_list<QWidget *> left,
                       std::initializer_list<QWidget *> right);

} // namespace ui
