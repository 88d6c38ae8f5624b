#pragma once

#include <QList>
#include <QString>

#include <functional>

namespace store {
class Dataset;
}

namespace ui {
class DatasetGrid;
struct GridColumn;
} // namespace ui

namespace printing {

// Prints the rows of a screen's grid as a fixed-width text report of 100 columns (160 in
// landscape graphic printing) whose columns the user chooses, orders and sizes first in a
// layout dialog; the layout is kept per screen in RelCfg/<name>.cfg of the configuration
// folder. title heads every page; name is the screen's name ("foConsultaMovProduto").
// Failures reach the user as messages; the output, once opened, is always closed.
void GerarRelatorioPadronizado(const QString &title, ui::DatasetGrid *grid, const QString &name);

// The report's pages on the text engine, already opened: from ImpLinha 99, for each row a
// page header with the visible columns' titles when the page is full, then the row's texts
// as shown for editing, each column pixels/6 characters wide and every text cut to its width
// less one. progress is told each row before it is written. False when the output failed.
bool imprimeGrade(const QString &title, const store::Dataset &rows,
                  const QList<ui::GridColumn> &columns,
                  const std::function<void(int row)> &progress = {});

} // namespace printing
