#pragma once

#include "printing/bandedreport.h"
#include "store/dataset.h"

#include <QDate>
#include <QString>

#include <span>

namespace workshop {

// A column of the workshop's documents: the detail band's element and its title above it.
struct DocumentColumn
{
    const char *name;
    const char *title;
    double left; // millimetres from the left margin
    double width;
    Qt::Alignment alignment;
    bool wraps = false; // long texts (a condemned item's reason) print whole
};

// The columns' titles in bold on the page header, `top` millimetres down.
void addColumnTitles(printing::Band &header, std::span<const DocumentColumn> columns, double top);

// The columns' elements on the detail band, each cut to its box.
void addColumnCells(printing::Band &detail, std::span<const DocumentColumn> columns);

// "dd/mm/aaaa", blank for no date.
QString documentDate(const QDate &date);

} // namespace workshop
