// Concluding a service order of 500 extinguishers against the plain UPDATEs of the same rows.
//
//   bench_workshop [--items N] [--pairs K]
//
// A fresh SQLite data directory in the temporary folder holds N extinguishers (500 by default)
// and an open order with one level 2 or 3 item for each. Each pair runs, in alternating order,
// the conclusion (reads, checks, register, seal history, items, order and audit row in one
// transaction) and the reference: one UPDATE of each extinguisher's service fields through the
// store, in one transaction. The data are put back before every run. Prints wall and CPU time
// of each run, the medians, the median of the pairs' ratios against its goal (at most 3 times
// the reference, and the conclusion under a second), and exits 0 whatever they are.

#include "shell/session.h"
#include "store/database.h"
#include "workshop/conclusion.h"
#include "workshop/serviceorders.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <ctime>

namespace {

// Times the closing of a service order against a hand-written batch of UPDATEs over the same
// SQLite store, and prints the results. main points the store at a temporary folder, opens it as
// NORVAK and calls seed once. Each pair then makes two timed runs. Before every run, restore
// brings the shared rows back, so both kinds of run start from the same data. timed runs a lambda
// and fills a Run, and the per-pair Runs feed the medians and ratios. Every message goes through
// the one stream that out() returns, and check prints each failed Result there.
QTextStream &out()
{
    static QTextStream stream(stdout);
    return stream;
}

// Gives the whole process's CPU time in milliseconds, from the process CPU clock, so only the
// difference between two calls means anything. For example, 2 s and 500000 ns give 2000.5.
double cpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1000 + double(now.tv_nsec) / 1e6;
}

// Takes the list by value, so sorting leaves the caller's list alone. {4, 1, 3} sorts to {1, 3, 4}
// and gives 3; {1, 2, 3, 4} gives (2 + 3) / 2 = 2.5; an empty list gives 0.
double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    const qsizetype n = values.size();
    return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Pads to four digits with zeros, so 7 becomes "0007"; longer numbers stay as they are. seed,
// restore and plainUpdates all find a row by this key, so they must build it the same way.
QString order(int i)
{
    return QString::number(i).rightJustified(4, QLatin1Char('0'));
}

// Returns ok() so callers can chain steps with || and &&, while the first failure prints the
// step's name and message.
bool check(const store::Result &r, const char *what)
{
    if (!r)
        out() << "error " << what << ": " << r.message() << Qt::endl;
    return r.ok();
}

bool seed(store::Database &db, int items, int &numero)
{
    // The first transaction holds the extinguishers and the type row. The order and its items are
    // made after the commit, through the workshop calls.
    store::Transaction transaction(db);
    // Odd i gets type PQS4 and even i gets CO2; every row starts with INMETRO OLDi.
    for (int i = 1; i <= items; ++i) {
        if (!check(db.execute(QStringLiteral("INSERT INTO EXEQUIP (COD_CLIFOR, COD_PREDIO,"
                                             " NUM_ORDEM, COD_TIPO, INMETRO) VALUES (10, 1, :O,"
                                             " :T, :S)"),
                              {{QStringLiteral("O"), order(i)},
                               {QStringLiteral("T"),
                                i % 2 ? QStringLiteral("PQS4") : QStringLiteral("CO2")},
                               {QStringLiteral("S"), QStringLiteral("OLD%1").arg(i)}}),
                   "seed"))
            return false;
    }
    // Only CO2 gets an EXTIPOVAL row, with 6 and 3.
    if (!check(db.execute(QStringLiteral("INSERT INTO EXTIPOVAL (COD_TIPO, MESESCARGA,"
                                         " ANOSRETESTE) VALUES ('CO2', 6, 3)"),
                          {}),
               "types") ||
        !check(transaction.commit(), "seed"))
        return false;
    workshop::OrderHeader header;
    header.cliente = 10;
    header.entrada = QDate(2026, 3, 2);
    // createOrder writes the new order's number into numero, which every later step uses to find
    // the order.
    if (!check(workshop::createOrder(1, header, numero), "order"))
        return false;
    QList<workshop::ItemSource> sources;
    for (int i = 1; i <= items; ++i)
        sources.append({10, 1, order(i), 0});
    if (!check(workshop::addItems(1, numero, sources, nullptr), "items"))
        return false;
    store::Transaction services(db);
    for (int i = 1; i <= items; ++i) {
        // ITEM is matched to i, so this relies on addItems numbering the items from 1 in the order
        // of sources. The level is 2 + i % 2: 3 for odd i and 2 for even i.
        if (!check(db.execute(QStringLiteral("UPDATE ORDSERVIT SET NIVEL = :N, RESULTADO = 'A',"
                                             " SELO = :S, LOTE = 'L1' WHERE NUM_OS = :OS"
                                             " AND ITEM = :I"),
                              {{QStringLiteral("N"), 2 + i % 2},
                               {QStringLiteral("S"), QStringLiteral("NEW%1").arg(i)},
                               {QStringLiteral("OS"), numero},
                               {QStringLiteral("I"), i}}),
                   "services"))
            return false;
    }
    return check(services.commit(), "services");
}

// Puts the register, the history and the order back as they were before any run.
bool restore(store::Database &db, int items, int numero)
{
    store::Transaction transaction(db);
    // There is no WHERE clause, so the service fields of every EXEQUIP row go back to NULL.
    if (!check(db.execute(QStringLiteral("UPDATE EXEQUIP SET NUM_OS = NULL, DATA_OS = NULL,"
                                         " DT_CARGA = NULL, DTVCTCARGA = NULL, DT_RETESTE = NULL,"
                                         " DT_INSPECAO = NULL, NUM_LOTE = NULL"),
                          {}),
               "restore"))
        return false;
    // Each run writes NEWi into INMETRO, so each row gets its own OLDi back.
    for (int i = 1; i <= items; ++i) {
        if (!check(
                db.execute(QStringLiteral("UPDATE EXEQUIP SET INMETRO = :S WHERE NUM_ORDEM = :O"),
                           {{QStringLiteral("S"), QStringLiteral("OLD%1").arg(i)},
                            {QStringLiteral("O"), order(i)}}),
                "restore"))
            return false;
    }
    // Empties HISTSELO and sets the order's SITUACAO back to 'A'. The && chain stops at the first
    // failure, and the commit runs only after every step has succeeded.
    return check(db.execute(QStringLiteral("DELETE FROM HISTSELO"), {}), "restore") &&
           check(db.execute(QStringLiteral("UPDATE ORDSERV SET SITUACAO = 'A' WHERE NUM_OS = :N"),
                            {{QStringLiteral("N"), numero}}),
                 "restore") &&
           check(transaction.commit(), "restore");
}

bool conclude(int numero)
{
    // concluiOrdemServico receives no Database, only the branch 1, the seeded order number, the
    // day and a label.
    workshop::Conclusion c;
    c.filial = 1;
    c.numero = numero;
    c.data = QDate(2026, 3, 17);
    c.janela = QStringLiteral("bench_workshop");
    return check(workshop::concluiOrdemServico(c), "conclusion");
}

// The same extinguishers given the same new values, one UPDATE each.
bool plainUpdates(store::Database &db, int items, int numero)
{
    store::Transaction transaction(db);
    const QDate day(2026, 3, 17);
    for (int i = 1; i <= items; ++i) {
        // Writes the same NEWi seal and L1 lot that seed put on the items. DTVCTCARGA is the day
        // plus 12 months, and the WHERE clause fixes client 10 and the value 1 that seed used.
        if (!check(db.execute(QStringLiteral("UPDATE EXEQUIP SET NUM_OS = :OS, DATA_OS = :D,"
                                             " DT_INSPECAO = :D, INMETRO = :S, NUM_LOTE = :L,"
                                             " DT_CARGA = :C, DTVCTCARGA = :V, SITUACAO = '1'"
                                             " WHERE COD_CLIFOR = 10 AND COD_PREDIO = 1"
                                             " AND NUM_ORDEM = :O"),
                              {{QStringLiteral("OS"), numero},
                               {QStringLiteral("D"), day},
                               {QStringLiteral("S"), QStringLiteral("NEW%1").arg(i)},
                               {QStringLiteral("L"), QStringLiteral("L1")},
                               {QStringLiteral("C"), QDate(2026, 3, 1)},
                               {QStringLiteral("V"), day.addMonths(12)},
                               {QStringLiteral("O"), order(i)}}),
                   "update"))
            return false;
    }
    return check(transaction.commit(), "update");
}

// Times for one run, in milliseconds.
struct Run
{
    double wall = 0;
    double cpu = 0;
};

// The CPU clock is read before the wall timer starts and after it stops, so the CPU span covers a
// little more than the wall span. run is filled even when work fails.
template <class Work> bool timed(Work work, Run &run)
{
    const double cpu = cpuMs();
    QElapsedTimer wall;
    wall.start();
    const bool ok = work();
    run.wall = double(wall.nsecsElapsed()) / 1e6;
    run.cpu = cpuMs() - cpu;
    return ok;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    int items = 500;
    int pairs = 7;
    // Reads flags in pairs from index 1; unknown flags and a flag with no value after it are
    // ignored. A value that is not a number makes toInt give 0, so --pairs x runs no pairs at all.
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--items"))
            items = args[i + 1].toInt();
        else if (args[i] == QLatin1String("--pairs"))
            pairs = args[i + 1].toInt();
    }
    // The maker folder and the alias location both lie inside this directory, so the store opened
    // as NORVAK is made from scratch there. QTemporaryDir removes the directory when main returns.
    QTemporaryDir dir;
    store::Databases::setMakerFolder(dir.filePath(QStringLiteral("maker")));
    store::DataLocation location;
    location.directory = dir.path();
    store::Databases::setAliasLocation(location);
    // Sets the branch to 1, the same branch that seed, createOrder and the conclusion use.
    shell::session().FilialAtual = 1;
    store::Database *db = nullptr;
    if (!check(store::Databases::open(QStringLiteral("NORVAK"), &db), "open"))
        return 0;
    int numero = 0;
    if (!seed(*db, items, numero))
        return 0;

    out() << "bench_workshop: conclusion of an order of " << items
          << " extinguishers (SQLite) against " << items
          << " plain UPDATEs of the same rows in one transaction (reference)\n";
    QList<Run> conclusions;
    QList<Run> references;
    QList<double> ratios;
    for (int pair = 0; pair < pairs; ++pair) {
        Run c;
        Run r;
        // Alternating which runs first, so neither always finds the caches warm.
        for (int turn = 0; turn < 2; ++turn) {
            // With pair 0 the conclusion runs first (0 + 0 is even); with pair 1 the reference
            // runs first (1 + 0 is odd), then the conclusion (1 + 1 is even).
            const bool conclusionTurn = (pair + turn) % 2 == 0;
            if (!restore(*db, items, numero))
                return 0;
            const bool ok = conclusionTurn
                                ? timed([&] { return conclude(numero); }, c)
                                : timed([&] { return plainUpdates(*db, items, numero); }, r);
            if (!ok)
                return 0;
        }
        conclusions.append(c);
        references.append(r);
        // Each pair's ratio uses only its own two runs, so the median of ratios is not the ratio
        // of the medians.
        ratios.append(c.wall / r.wall);
        out() << QStringLiteral(
                     "pair %1: conclusion %2 ms (cpu %3 ms), updates %4 ms (cpu %5 ms)\n")
                     .arg(pair + 1)
                     .arg(c.wall, 0, 'f', 1)
                     .arg(c.cpu, 0, 'f', 1)
                     .arg(r.wall, 0, 'f', 1)
                     .arg(r.cpu, 0, 'f', 1);
    }
    // The pointer to member picks the wall or the cpu field, so one lambda serves all four
    // medians.
    auto medianOf = [](const QList<Run> &runs, double Run::*field) {
        QList<double> values;
        for (const Run &run : runs)
            values.append(run.*field);
        return median(values);
    };
    const double conclusionWall = medianOf(conclusions, &Run::wall);
    const double ratio = median(ratios);
    QList<double> cpuRatios;
    for (int i = 0; i < conclusions.size(); ++i)
        cpuRatios.append(conclusions[i].cpu / qMax(0.001, references[i].cpu));
    out() << QStringLiteral("median: conclusion %1 ms (cpu %2 ms), updates %3 ms (cpu %4 ms)\n")
                 .arg(conclusionWall, 0, 'f', 1)
                 .arg(medianOf(conclusions, &Run::cpu), 0, 'f', 1)
                 .arg(medianOf(references, &Run::wall), 0, 'f', 1)
                 .arg(medianOf(references, &Run::cpu), 0, 'f', 1);
    // Both limits must hold: a median wall ratio of 2.5 with a median conclusion of 1200 ms prints
    // FAIL.
    const bool pass = ratio <= 3.0 && conclusionWall < 1000;
    out() << QStringLiteral("ratio (median of pairs): wall %1x, cpu %2x; goal <= 3x and under "
                            "1000 ms: %3\n")
                 .arg(ratio, 0, 'f', 2)
                 .arg(median(cpuRatios), 0, 'f', 2)
                 .arg(pass ? QStringLiteral("PASS") : QStringLiteral("FAIL"));
    return 0;
}
