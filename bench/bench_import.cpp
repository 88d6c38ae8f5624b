// Bringing in the previous installation's extinguishers: the Paradox import against the
// sqlite3 shell importing the same rows from a CSV file.
//
//   bench_import [--rows N] [--pairs K] [--work DIR]
//
// Generates once (in DIR, by default one folder per size in the temporary folder) a Paradox
// EXEQUIP.DB of N extinguishers (1,000,000 by default) with pxlib's writer and a CSV file of
// the same rows. Each of K pairs (5 by default) imports both into fresh data directories, in
// alternating order: the companion's `importar-paradox` and the reference, the shell's
// `.import`, each a process of its own and each into a table with the same declaration and
// indexes. Prints the wall and CPU times (user + system) of each pair, their medians and the
// ratios of the medians against the goal (at most twice the shell, the verdict on CPU time,
// which other work on a shared machine disturbs less), and exits 0 whatever they are.

#include "benchsupport.h"
#include "common/paradoxwriter.h"
#include "importing/pxlib.h"
#include "store/database.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QTextStream>

namespace {

QTextStream &out()
{
    static QTextStream stream(stdout);
    return stream;
}

// The extinguisher of row i: clients of 10 extinguishers, dates spread over the years.
QVariantList extinguisher(int i)
{
    const QDate charged = QDate(2015, 1, 1).addDays(i % 3650);
    return {qint64(1 + i / 10),
            qint64(1),
            QByteArray::number(i % 10 + 1).rightJustified(3, '0'),
            QByteArray::number(i % 7 + 1),
            QByteArray("PQS") + QByteArray::number(i % 4 * 2 + 4),
            qint64(i % 5 + 1),
            charged,
            charged.addYears(5),
            charged.addYears(1),
            QByteArray("SL") + QByteArray::number(1000000 + i),
            QByteArray("C") + QByteArray::number(500000 + i),
            QByteArray("Corredor ") + QByteArray::number(i % 40) + QByteArray(" ao lado da escada"),
            i % 3 ? QVariant() : QVariant(QByteArray("Recarregado na oficina")),
            QByteArray("A"),
            QByteArray("L") + QByteArray::number(i % 900),
            qint64(i),
            charged,
            charged.addMonths(6)};
}

const QList<testing::ParadoxFieldLayout> &fields()
{
    static const QList<testing::ParadoxFieldLayout> list = {
        {"Cod_CliFor", pxfLong, 4},   {"Cod_Predio", pxfShort, 2}, {"Num_Ordem", pxfAlpha, 5},
        {"Cod_Marca", pxfAlpha, 5},   {"Cod_Tipo", pxfAlpha, 8},   {"Cod_Modelo", pxfShort, 2},
        {"Dt_Carga", pxfDate, 4},     {"Dt_Reteste", pxfDate, 4},  {"DtVctCarga", pxfDate, 4},
        {"Inmetro", pxfAlpha, 15},    {"Cilindro", pxfAlpha, 10},  {"Localizacao", pxfAlpha, 30},
        {"Observacao", pxfAlpha, 40}, {"Situacao", pxfAlpha, 1},   {"Num_Lote", pxfAlpha, 8},
        {"Num_OS", pxfLong, 4},       {"Data_OS", pxfDate, 4},     {"Dt_Inspecao", pxfDate, 4}};
    return list;
}

QByteArray csvValue(const QVariant &value)
{
    if (value.isNull())
        return {};
    if (value.typeId() == QMetaType::QDate)
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd")).toUtf8();
    return value.toByteArray();
}

bool generate(const QString &work, int rows)
{
    const QString done = work + QStringLiteral("/complete");
    if (QFile::exists(done))
        return true;
    QDir(work).removeRecursively();
    QDir().mkpath(work + QStringLiteral("/paradox"));
    out() << "Generating " << rows << " extinguishers in " << work << "..." << Qt::endl;
    QFile csv(work + QStringLiteral("/exequip.csv"));
    if (!csv.open(QIODevice::WriteOnly))
        return false;
    QByteArray header;
    for (const testing::ParadoxFieldLayout &f : fields())
        header += (header.isEmpty() ? "" : ",") + f.name;
    csv.write(header + '\n');
    for (int i = 0; i < rows; ++i) {
        const QVariantList row = extinguisher(i);
        QByteArray line;
        for (int c = 0; c < row.size(); ++c)
            line += (c ? "," : "") + csvValue(row[c]);
        csv.write(line + '\n');
    }
    csv.close();
    if (!testing::writeParadoxTable(work + QStringLiteral("/paradox/EXEQUIP.DB"), fields(), rows,
                                    extinguisher, 1252))
        return false;
    QFile marker(done);
    return marker.open(QIODevice::WriteOnly);
}

// A fresh data directory with every table declared and empty.
bool freshDirectory(const QString &directory)
{
    QDir(directory).removeRecursively();
    QDir().mkpath(directory);
    return true;
}

bench::ShellRun timed(const QString &program, const QStringList &arguments)
{
    const bench::ShellRun run = bench::timedRun(program, arguments);
    if (run.ms < 0)
        out() << "  " << program << " failed" << Qt::endl;
    return run;
}

// The shell's run needs the tables already there, as the import finds them.
bool createTables(const QString &directory)
{
    return timed(QStringLiteral(EXTINTOR_CLI_PATH),
                 {QStringLiteral("importar-paradox"), QStringLiteral("--dados"), directory,
                  QStringLiteral("--origem"), directory})
               .ms >= 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const auto option = [&](const QString &name, const QString &fallback) {
        const int at = args.indexOf(name);
        return at >= 0 && at + 1 < args.size() ? args[at + 1] : fallback;
    };
    const int rows = option(QStringLiteral("--rows"), QStringLiteral("1000000")).toInt();
    const int rounds =
        bench::pairsOption(args, option(QStringLiteral("--rounds"), QStringLiteral("5")).toInt());
    const QString work = option(QStringLiteral("--work"),
                                QDir::tempPath() + QStringLiteral("/extintor-bench-import-") +
                                    QString::number(rows));
    if (rows <= 0 || !generate(work, rows)) {
        out() << "bench_import: could not prepare the data" << Qt::endl;
        return 1;
    }
    const QString paradox = work + QStringLiteral("/paradox");
    const QString csv = work + QStringLiteral("/exequip.csv");
    bench::Samples oursTimes;
    bench::Samples shellTimes;
    out() << "Importing " << rows << " extinguishers, " << rounds << " interleaved pairs\n"
          << "reference: the sqlite3 shell's .import of the same rows from a CSV file into the "
             "same table and indexes, a whole process"
          << Qt::endl;
    for (int round = 0; round < rounds; ++round) {
        const QString ours = work + QStringLiteral("/ours");
        const QString shell = work + QStringLiteral("/shell");
        bench::ShellRun oursRun;
        bench::ShellRun shellRun;
        for (int turn = 0; turn < 2; ++turn) {
            // Alternating which goes first keeps a warm cache from favouring one side.
            if ((turn + round) % 2 == 0) {
                freshDirectory(ours);
                oursRun = timed(QStringLiteral(EXTINTOR_CLI_PATH),
                                {QStringLiteral("importar-paradox"), QStringLiteral("--dados"),
                                 ours, QStringLiteral("--origem"), paradox});
            } else {
                freshDirectory(shell);
                if (!createTables(shell))
                    return 1;
                shellRun = timed(QStringLiteral("sqlite3"),
                                 {store::sqliteDatabaseFile(shell),
                                  QStringLiteral(".import --csv --skip 1 %1 exequip").arg(csv)});
            }
        }
        if (oursRun.ms < 0 || shellRun.ms < 0)
            return 1;
        oursTimes.add(oursRun);
        shellTimes.add(shellRun);
        out() << QStringLiteral("  pair %1: importar-paradox %2; sqlite3 .import %3")
                     .arg(round + 1)
                     .arg(bench::timesText(oursRun.ms, oursRun.cpuMs),
                          bench::timesText(shellRun.ms, shellRun.cpuMs))
              << Qt::endl;
    }
    const bool pass = shellTimes.cpu() > 0 && oursTimes.cpu() <= 2.0 * shellTimes.cpu();
    out() << "Medians: importar-paradox " << bench::timesText(oursTimes) << "; sqlite3 .import "
          << bench::timesText(shellTimes) << '\n'
          << QStringLiteral("cpu ratio %1 (wall ratio %2), goal <= 2.00: %3")
                 .arg(bench::ratioText(oursTimes.cpu(), shellTimes.cpu()),
                      bench::ratioText(oursTimes.wall(), shellTimes.wall()), bench::verdict(pass))
          << Qt::endl;
    return 0;
}
