// Killing a workstation while it saves: nothing it was told was saved may be lost, and the
// data must stay sound.
//
//   bench_recovery [--rounds N] [--data DIR]
//
// Each round starts a writer (this program in a child process) on a SQLite data directory.
// The writer saves an extinguisher again and again as the registry does when its seal is
// replaced: the outgoing seal into the seal history and the new seal on the extinguisher, in
// one transaction, then prints the seal once the save returned. After a random moment the
// round kills the writer (SIGKILL, as a power cut of that program), reopens the data, times
// that opening, and checks: the SQLite integrity check, every seal the writer printed present
// in the history, and the extinguisher carrying the last seal its history says it got (the two
// writes of a save stand or fall together). It prints the totals against their goals (no row
// lost, no damage, no half-saved extinguisher) and the reopening time after a crash against
// its reference, the same data reopened cleanly right after it (each round a pair): the medians
// of the pairs in wall time and CPU time (user + system). It exits 0 whatever they are: it
// measures.

#include "benchsupport.h"
#include "store/database.h"
#include "store/query.h"
#include "store/saveroutines.h"
#include "store/table.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>

#include <cstdio>

namespace {

constexpr const char *writerSwitch = "--child-writer";

store::Result openData(const QString &directory, store::Database **db)
{
    store::DataLocation location;
    location.directory = directory;
    store::Databases::setAliasLocation(location);
    return store::Databases::open(QStringLiteral("NORVAK"), db);
}

// The writer: one extinguisher, its seal replaced over and over until it is killed.
int runWriter(const QString &directory, int firstSeal)
{
    store::Database *db = nullptr;
    if (const store::Result r = openData(directory, &db); !r) {
        std::fprintf(stderr, "writer: %s\n", qPrintable(r.message()));
        return 1;
    }
    store::Table equipment(QStringLiteral("NORVAK"), QStringLiteral("EXEQUIP.DB"));
    store::Table history(QStringLiteral("NORVAK"), QStringLiteral("HistSelo.db"));
    history.setMasterSource(&equipment, QStringLiteral("Cod_CliFor;Cod_Predio;Num_Ordem"),
                            QStringLiteral("Cod_Clifor;Cod_Predio;Num_Ordem"));
    if (!equipment.open() || !history.open() || equipment.isEmpty()) {
        std::fprintf(stderr, "writer: no extinguisher\n");
        return 1;
    }
    for (int seal = firstSeal;; ++seal) {
        store::Result r = equipment.edit();
        const QString outgoing = equipment.field(QStringLiteral("Inmetro")).asString();
        if (r)
            r = equipment.field(QStringLiteral("Inmetro")).setAsString(QString::number(seal));
        if (!r)
            return 1;
        const auto fileOutgoing = [&] {
            store::Result filed = history.append();
            if (filed)
                filed = history.field(QStringLiteral("Inmetro")).setAsString(outgoing);
            if (filed)
                filed = history.post();
            return filed;
        };
        if (!GravaRegistro(equipment, fileOutgoing))
            return 1;
        // Told to the user only now: from here on the save must survive anything.
        std::printf("%s\n", qPrintable(outgoing));
        std::fflush(stdout);
    }
}

struct RoundResult
{
    int acknowledged = 0;
    int lost = 0;
    bool sound = true;
    bool consistent = true;
    bench::ShellRun reopen; // after the crash
    bench::ShellRun clean;  // right after that, the reference
};

// Wall and CPU time of opening the data afresh; negative on failure.
bench::ShellRun timedOpen(const QString &directory, store::Database **db)
{
    store::Databases::closeAll();
    const double cpuStart = bench::processCpuMs();
    QElapsedTimer timer;
    timer.start();
    if (!openData(directory, db))
        return {};
    bench::ShellRun run;
    run.ms = timer.nsecsElapsed() / 1e6;
    run.cpuMs = bench::processCpuMs() - cpuStart;
    return run;
}

// Reopens the data after the writer died and checks it against what the writer said.
RoundResult checkAfterCrash(const QString &directory, const QStringList &said)
{
    RoundResult result;
    result.acknowledged = int(said.size());
    store::Database *db = nullptr;
    result.reopen = timedOpen(directory, &db);
    if (result.reopen.ms < 0) {
        result.sound = false;
        return result;
    }
    // The reference: the same data opened again, nothing left to recover.
    result.clean = timedOpen(directory, &db);
    if (result.clean.ms < 0) {
        result.sound = false;
        return result;
    }
    store::RowSet rows;
    result.sound = db->selectNative(QStringLiteral("PRAGMA integrity_check"), {}, {}, rows) &&
                   rows.rows.size() == 1 &&
                   store::RowReader(rows.rows.front()).next().text() == QLatin1String("ok");
    store::Query filed;
    filed.setSql(QStringLiteral("SELECT Inmetro FROM HistSelo ORDER BY Sequencia"));
    QSet<QString> seals;
    qint64 lastFiled = 0;
    if (filed.open()) {
        for (filed.first(); !filed.eof(); filed.next()) {
            seals.insert(filed.field(QStringLiteral("Inmetro")).asString());
            lastFiled = filed.field(QStringLiteral("Inmetro")).asInteger();
        }
    }
    for (const QString &seal : said)
        result.lost += seals.contains(seal) ? 0 : 1;
    // The extinguisher carries the seal that followed the last one filed.
    store::Query current;
    current.setSql(QStringLiteral("SELECT Inmetro FROM EXEQUIP"));
    if (lastFiled > 0 && current.open())
        result.consistent = current.field(QStringLiteral("Inmetro")).asInteger() == lastFiled + 1;
    return result;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments();
    if (args.value(1) == QLatin1String(writerSwitch))
        return runWriter(args.value(2), args.value(3).toInt());

    int rounds = 40;
    QString dataRoot;
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--rounds"))
            rounds = qMax(1, args[i + 1].toInt());
        else if (args[i] == QLatin1String("--data"))
            dataRoot = args[i + 1];
    }
    QTemporaryDir temporary;
    const QString directory =
        QDir(dataRoot.isEmpty() ? temporary.path() : dataRoot).filePath(QStringLiteral("dados"));
    QDir(directory).removeRecursively();
    QDir().mkpath(directory);

    // One extinguisher whose seal the writer keeps replacing; seals are numbers in sequence.
    store::Database *db = nullptr;
    if (const store::Result r = openData(directory, &db); !r) {
        std::fprintf(stderr, "%s\n", qPrintable(r.message()));
        return 1;
    }
    store::Query seed;
    seed.setSql(QStringLiteral("INSERT INTO EXEQUIP (Cod_CliFor, Cod_Predio, Num_Ordem, Inmetro) "
                               "VALUES (1, 1, '1', '1')"));
    if (!seed.execSql()) {
        std::fprintf(stderr, "%s\n", qPrintable(seed.lastError()));
        return 1;
    }
    store::Databases::closeAll();

    QTextStream out(stdout);
    int acknowledged = 0;
    int lost = 0;
    int damaged = 0;
    int halfSaved = 0;
    bench::Samples reopens;
    bench::Samples cleanOpens;
    int nextSeal = 2;
    for (int round = 0; round < rounds; ++round) {
        QProcess writer;
        writer.start(QCoreApplication::applicationFilePath(),
                     {QString::fromLatin1(writerSwitch), directory, QString::number(nextSeal)});
        writer.waitForStarted();
        QThread::msleep(50 + QRandomGenerator::global()->bounded(400));
        writer.kill();
        writer.waitForFinished();
        const QStringList said = QString::fromUtf8(writer.readAllStandardOutput())
                                     .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        const RoundResult result = checkAfterCrash(directory, said);
        acknowledged += result.acknowledged;
        lost += result.lost;
        damaged += result.sound ? 0 : 1;
        halfSaved += result.consistent ? 0 : 1;
        if (result.reopen.ms >= 0 && result.clean.ms >= 0) {
            reopens.add(result.reopen);
            cleanOpens.add(result.clean);
        }
        // The next writer goes on after the last seal that may have reached the disk.
        store::Query last;
        last.setSql(QStringLiteral("SELECT Inmetro FROM EXEQUIP"));
        nextSeal = last.open() ? int(last.field(QStringLiteral("Inmetro")).asInteger()) + 1
                               : nextSeal + 1000;
        store::Databases::closeAll();
    }

    out << "Crash and recovery of a SQLite data directory, " << rounds << " writers killed\n";
    out << "  saves acknowledged before the kill: " << acknowledged << '\n';
    out << "  acknowledged saves lost:            " << lost << "   (goal: 0)\n";
    out << "  rounds with a damaged database:     " << damaged << "   (goal: 0)\n";
    out << "  rounds with a half-saved change:    " << halfSaved << "   (goal: 0)\n";
    out << "  reference: the same data reopened cleanly right after each reopening; medians of "
        << reopens.wallMs.size() << " pairs\n";
    out << "  reopening after a crash: " << bench::timesText(reopens) << " (slowest wall "
        << QString::number(reopens.largestWall(), 'f', 2) << " ms)\n";
    out << "  clean reopening:         " << bench::timesText(cleanOpens) << '\n';
    out << "  after a crash / clean: cpu ratio "
        << bench::ratioText(reopens.cpu(), cleanOpens.cpu()) << " (wall ratio "
        << bench::ratioText(reopens.wall(), cleanOpens.wall()) << ")\n";
    return 0;
}
