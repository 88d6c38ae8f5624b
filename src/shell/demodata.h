#pragma once

#include "store/result.h"

#include <QDate>

namespace store {
class Database;
}

namespace shell {

// How much demonstration data to write. The partners all belong to the first company unless
// asked otherwise; extinguishers belong to the first company's clients.
struct DemoSizes
{
    int companies = 1;
    int partners = 50;
    bool partnersInEveryCompany = false;
    int extinguishersPerPartner = 3; // on average; the total is exactly partners times this
    int looseCylinders = 20;         // serviced for walk-in customers
    int sealHistory = 30;            // seals replaced earlier
    // Extinguishers of the first client, out of that total: a large client's documents run to
    // hundreds of pages (0: every client gets its share by chance).
    int largestClient = 0;
    quint32 seed = 1987;
    // "Today" of the data: charges, retests and purchases fall around it, so that some
    // extinguishers are due this month, some later and some overdue. Invalid: the current
    // date (the same seed then gives the same rows on the same day only).
    QDate referenceDate;
};

struct DemoCounts
{
    int companies = 0;
    int partners = 0;
    int extinguishers = 0;
    int looseCylinders = 0;
    int sealHistory = 0;
};

// Fills an open database whose declared tables are empty with realistic, deterministic data
// (the same sizes and seed give the same rows), in one transaction: on failure nothing is
// written. Meant for the demonstration installation and for benchmarks.
store::Result generateDemoData(store::Database &db, const DemoSizes &sizes,
                               DemoCounts *counts = nullptr);

} // namespace shell
