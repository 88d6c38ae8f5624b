// Bringing in the previous installation's extinguishers: the Paradox import against the
// sqlite3 shell importing the same rows from a CSV file.
//
//   bench_import [--rows N] [--rounds K] [--work DIR]
//
// Generates once (in DIR, by default one folder per size in the temporary folder) a Paradox
// EXEQUIP.DB of N extinguishers (1,000,000 by default) with pxlib's writer and a CSV file of
// the same rows. Each round imports both into fresh data directories, in alternating order:
// the companion's `importar-paradox` and the shell's `.import`, each a process of its own and
// each into a table with the same declaration and indexes. Prints the times of each round and
// the median ratio against its goal (at most twice the shell), and exits 0 whatever it is.

#include "common/paradoxwriter.h"
#include "importing/pxlib.h"
#include "store/database.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTextStream>

#include <algorithm>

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

const QList<testing::ParadoxFieldSpec> &fields()
{
    static const QList<testing::ParadoxFieldSpec> list = {
        {"Cod_CliFor", pxfLong, 4},  {"Cod_Predio", pxfShort, 2}, {"Num_Ordem", pxfAlpha, 5},
        {"Cod_Marca", pxfAlpha, 5},  {"Cod_Tipo", pxfAlpha, 8},   {"Cod_Modelo", pxfShort, 2},
        {"Dt_Carga", pxfDate, 4},    {"Dt_Reteste", pxfDate, 4},  {"DtVctCarga", pxfDate, 4},
        {"Inmetro", pxfAlpha, 15},   {"Cilindro", pxfAlpha, 10},  {"Localizacao", pxfAlpha, 30},
        {"Observacao", pxfAlpha, 40}, {"Situacao", pxfAlpha, 1},  {"Num_Lote", pxfAlpha, 8},
        {"Num_OS", pxfLong, 4},      {"Data_OS", pxfDate, 4},     {"Dt_Inspecao", pxfDate, 4}};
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
    for (const testing::ParadoxFieldSpec &f : fields())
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

double timed(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    process.start(program, arguments);
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        out() << "  " << program << " failed" << Qt::endl;
        return -1;
    }
    return double(timer.nsecsElapsed()) / 1e6;
}

// The shell's run needs the tables already there, as the import finds them.
bool createTables(const QString &directory)
{
    return timed(QStringLiteral(EXTINTOR_CLI_PATH),
                 {QStringLiteral("importar-paradox"), QStringLiteral("--dados"), directory,
                  QStringLiteral("--origem"), directory}) >= 0;
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values[values.size() / 2];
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
    const int rounds = option(QStringLiteral("--rounds"), QStringLiteral("3")).toInt();
    const QString work = option(QStringLiteral("--work"),
                                QDir::tempPath() + QStringLiteral("/extintor-bench-import-") +
                                    QString::number(rows));
    if (rows <= 0 || rounds <= 0 || !generate(work, rows)) {
        out() << "bench_import: could not prepare the data" << Qt::endl;
        return 1;
    }
    const QString paradox = work + QStringLiteral("/paradox");
    const QString csv = work + QStringLiteral("/exequip.csv");
    QList<double> ratios;
    out() << "Importing " << rows << " extinguishers, " << rounds << " rounds" << Qt::endl;
    for (int round = 0; round < rounds; ++round) {
        const QString ours = work + QStringLiteral("/ours");
        const QString shell = work + QStringLiteral("/shell");
        double oursMs = -1;
        double shellMs = -1;
        for (int turn = 0; turn < 2; ++turn) {
            // Alternating which goes first keeps a warm cache from favouring one side.
            if ((turn + round) % 2 == 0) {
                freshDirectory(ours);
                oursMs = timed(QStringLiteral(EXTINTOR_CLI_PATH),
                               {QStringLiteral("importar-paradox"), QStringLiteral("--dados"),
                                ours, QStringLiteral("--origem"), paradox});
            } else {
                freshDirectory(shell);
                if (!createTables(shell))
                    return 1;
                shellMs = timed(QStringLiteral("sqlite3"),
                                {store::sqliteDatabaseFile(shell),
                                 QStringLiteral(".import --csv --skip 1 %1 exequip").arg(csv)});
            }
        }
        if (oursMs < 0 || shellMs < 0)
            return 1;
        ratios.append(oursMs / shellMs);
        out() << QStringLiteral("  round %1: importar-paradox %2 ms, sqlite3 .import %3 ms, "
                                "ratio %4")
                     .arg(round + 1)
                     .arg(oursMs, 0, 'f', 0)
                     .arg(shellMs, 0, 'f', 0)
                     .arg(oursMs / shellMs, 0, 'f', 2)
              << Qt::endl;
    }
    const double ratio = median(ratios);
    out() << QStringLiteral("Median ratio %1 (goal: at most 2.00): %2")
                 .arg(ratio, 0, 'f', 2)
                 .arg(ratio <= 2.0 ? QStringLiteral("PASS") : QStringLiteral("FAIL"))
          << Qt::endl;
    return 0;
}
