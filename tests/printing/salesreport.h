/*
 * Builds the fixture the banded report tests print. sales makes an in-memory table of numbered
 * sales split between two regions. layOut wires one report to that table, grouping on the region
 * and summing the value per group and overall. The bands' closures keep a raw pointer to the
 * dataset, so the table returned by sales must outlive the report and every prepare call on it.
 */
#pragma once

// The sales report of the printing tests: every kind of band over rows of sales.

#include "common/memrows.h"
#include "printing/bandedreport.h"

#include <memory>

namespace testing {

// Rows are numbered from 1, and each row's value is 1000 times its number. The first rows/2 rows
// go to Norte and the rest to Sul. So 4 rows give Norte {1,2} and Sul {3,4}, while 3 rows give
// Norte {1} alone because 3/2 is 1. Dates run one day apart, and zero rows give an empty table.
inline std::unique_ptr<store::MemTable> sales(int rows)
{
    QList<QVariantList> values;
    for (int i = 0; i < rows; ++i) {
        values.append({i < rows / 2 ? QStringLiteral("Norte") : QStringLiteral("Sul"), i + 1,
                       QDate(2026, 1, 1).addDays(i), 1000.0 * (i + 1)});
    }
    // Each value list built above holds Regiao, Numero, Data and Valor, in the column order given
    // here.
    return memRows({{QStringLiteral("Regiao"), store::FieldType::Text, 20, false, {}},
                    {QStringLiteral("Numero"), store::FieldType::Integer, 0, false, {}},
                    {QStringLiteral("Data"), store::FieldType::Date, 0, false, {}},
                    {QStringLiteral("Valor"), store::FieldType::Float, 0, false, {}}},
                   values);
}

// A report of every kind of band over the sales rows.
inline void layOut(printing::BandedReport &report, store::Dataset *data)
{
    report.setDataset(data);
    report.setPage(QPageSize::A4, QPageLayout::Portrait);
    // Ten millimetres on each side. With A4's 297 mm height, the page footer ends at 287 mm, which
    // the tests check.
    report.setMargins(QMarginsF(10, 10, 10, 10));
    report.setTitle(QStringLiteral("Vendas"));
    // Band heights are in millimetres: header 10, title 8, column titles 6, group 6, detail 5,
    // group total 6, summary 6, footer 8. The page-break arithmetic in the tests rests on these
    // values.
    printing::Band &header =
        report.addBand(printing::BandKind::PageHeader, QStringLiteral("header"), 10);
    header.label(QStringLiteral("title"), {0, 0, 100, 5}, QStringLiteral("RELATÓRIO DE VENDAS"));
    header.systemDate(QStringLiteral("date"), {120, 0, 40, 5}, QStringLiteral("Data: "));
    header.pageNumber(QStringLiteral("page"), {160, 0, 30, 5}, QStringLiteral("Página: "));
    report.addBand(printing::BandKind::Title, QStringLiteral("first"), 8)
        .label(QStringLiteral("intro"), {0, 0, 100, 5}, QStringLiteral("Primeira página"));
    report.addBand(printing::BandKind::ColumnHeader, QStringLiteral("columns"), 6)
        .label(QStringLiteral("number"), {0, 0, 20, 5}, QStringLiteral("Nº"));
    printing::Band &group =
        report.addBand(printing::BandKind::GroupHeader, QStringLiteral("group"), 6);
    // The key is read from the dataset's current row, so groups change wherever Regiao changes
    // between consecutive rows.
    group.setGroupBy([data] { return data->field(QStringLiteral("Regiao")).value(); });
    // dataText returns the element, so its text can be set as a prefix and the band prints
    // "Região: Norte".
    group.dataText(QStringLiteral("region"), {0, 0, 50, 5}, data, QStringLiteral("Regiao")).text =
        QStringLiteral("Região: ");
    printing::Band &detail =
        report.addBand(printing::BandKind::Detail, QStringLiteral("detail"), 5);
    detail.dataText(QStringLiteral("number"), {0, 0, 20, 5}, data, QStringLiteral("Numero"));
    // The mask shows month and two-digit year. The value mask below groups thousands, so 1000
    // prints as "1.000".
    detail.dataText(QStringLiteral("month"), {20, 0, 20, 5}, data, QStringLiteral("Data"),
                    Qt::AlignLeft, QStringLiteral("mm/yy"));
    detail.dataText(QStringLiteral("value"), {40, 0, 30, 5}, data, QStringLiteral("Valor"),
                    Qt::AlignRight, QStringLiteral("#,###,###"));
    // Starts empty and is filled only by the beforePrint handler.
    detail.label(QStringLiteral("mark"), {80, 0, 10, 5}, {});
    detail.setBeforePrint([data](printing::BandPrint &print) {
        // Even-numbered rows, such as 2 and 4, get an X; tests that install their own handler
        // replace this one and lose the mark.
        if (data->field(QStringLiteral("Numero")).asInteger() % 2 == 0)
            print.setText(QStringLiteral("mark"), QStringLiteral("X"));
    });
    // The group footer's sum covers its own group, 3.000 and 7.000 for four rows, while the
    // summary's covers every row, 10.000.
    report.addBand(printing::BandKind::GroupFooter, QStringLiteral("groupTotal"), 6)
        .sum(QStringLiteral("total"), {40, 0, 30, 5}, data, QStringLiteral("Valor"),
             QStringLiteral("#,###,###"));
    report.addBand(printing::BandKind::Summary, QStringLiteral("summary"), 6)
        .sum(QStringLiteral("total"), {40, 0, 30, 5}, data, QStringLiteral("Valor"),
             QStringLiteral("#,###,###"));
    report.addBand(printing::BandKind::PageFooter, QStringLiteral("footer"), 8)
        .label(QStringLiteral("company"), {0, 0, 190, 5}, QStringLiteral("Empresa"),
               Qt::AlignHCenter);
}

} // namespace testing
