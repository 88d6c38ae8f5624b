/*
 * Puts one column table on a banded report twice, as bold titles on the page header and as detail
 * cells, and formats dates the way the documents print them.
 */
#include "workshop/documentcolumns.h"

namespace workshop {

void addColumnTitles(printing::Band &header, std::span<const DocumentColumn> columns, double top)
{
    // The "T" prefix keeps each title's name apart from its detail cell and from header labels
    // with the same name, such as the maintenance report's "Ordem".
    for (const DocumentColumn &c : columns)
        header
            .label(QLatin1String("T") + QLatin1String(c.name), {c.left, top, c.width, 5},
                   QString::fromUtf8(c.title), c.alignment)
            .font.bold = true;
}

void addColumnCells(printing::Band &detail, std::span<const DocumentColumn> columns)
{
    for (const DocumentColumn &c : columns) {
        printing::ReportElement &e =
            detail.label(QLatin1String(c.name), {c.left, 0, c.width, 5}, {}, c.alignment);
        e.cutToBox = true;
        e.wrap = c.wraps;
    }
}

QString documentDate(const QDate &date)
{
    return date.isValid() ? date.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

} // namespace workshop
