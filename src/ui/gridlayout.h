#pragma once

#include "store/result.h"
#include "ui/datasetcolumns.h"

#include <QList>
#include <QString>

namespace ui {

class DatasetGrid;

// The application's configuration folder, which holds the grid layouts and the window
// placements of the screens; tests point it elsewhere.
QString configFolder();
void setConfigFolder(const QString &folder); // empty: the user's configuration folder again
// The folder of grid layouts and window placements: "ini" in the configuration folder.
QString iniFolder();

// The same field names, each as many times, in any order and letter case.
bool sameColumnFields(const QList<GridColumn> &a, const QList<GridColumn> &b);

// A column layout file, the same form for grids and report layouts (small JSON):
// {"columns": [{"field": "Nome", "title": "Nome", "width": 260, "visible": true, "order": 0}]}.
// Reading fails on a file that is not such a list of at least one column.
store::Result readColumnLayout(const QString &path, QList<GridColumn> &layout);
// Writes the file whole or not at all; creates its folder.
store::Result writeColumnLayout(const QString &path, const QList<GridColumn> &layout);

// The file of a named grid's layout: the ini folder, the screen's name, a dot, the grid's name
// and ".ini" ("FoCadEquipamentos.DBGrid2.ini": grid names repeat from screen to screen). Empty
// for a grid without a name, which keeps no layout.
QString gridLayoutFile(const DatasetGrid *grid);

// Arranges the grid as its saved layout. A layout that cannot be read, or whose fields are no
// longer the grid's (another version of the program), is deleted and the grid keeps its own
// columns.
void CarregaLayoutGrid(DatasetGrid *grid);
// When save is true, writes the grid's present arrangement, replacing the saved one.
store::Result SalvaLayoutGrid(bool save, DatasetGrid *grid);
// Deletes the grid's saved layout, if any.
void ApagaLayoutGrid(DatasetGrid *grid);

} // namespace ui
