// Opening the big lists of a large installation: the store against the sqlite3 shell.
//
//   bench_store [--data DIR] [--partners N] [--per-partner M]
//
// Generates a data directory once (DIR/data/norvak.sqlite3, reused while DIR/data/complete
// exists), then measures side by side, for the partner list of a company and for the seal
// consultation (every extinguisher joined with its client's name, in seal order):
//   - the sqlite3 shell running the same SELECT with its output thrown away (best of 3);
//   - the SQLite C API reading the same rows into memory, each value copied, in a fresh child
//     process (best of 3): the shell formats text, which flatters a ratio against it;
//   - opening the query as a dataset, each run in a fresh child process so that the child's
//     peak resident memory shows what the opening costs (best of 3);
//   - a prefix locate as a search field does it, in the child: the first one (which pays for
//     any caching) and the mean over many repetitions.
// It prints the ratios against their goals and exits 0 whatever they are: it measures.

#include "benchsupport.h"
#include "extinguisher/consultaextintores.h"
#include "store/database.h"
#include "store/localsql.h"
#include "store/query.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>

#include <sqlite3.h>

#include <algorithm>
#include <vector>

namespace {

using namespace bench;

constexpr const char *childSwitch = "--child-open";
constexpr const char *capiSwitch = "--child-capi";
constexpr int runs = 3;
constexpr int locateRepetitions = 200;

// One list measured: the local SQL a screen opens, the SQL the shell runs for it, and the
// field its search field locates on.
struct ListCase
{
    QString name; // also the child's argument
    QString title;
    QString localSql;
    QString shellSql;
    QString locateField;
    store::LocateOptions locateOptions;
    double locateGoalMs = -1; // none when negative
};

// The seal consultation's own text, turned into SQLite's SQL by the store's own translator:
// the shell runs exactly what the store sends.
QString sqliteText(const QString &localSql)
{
    store::TranslatedSql translated;
    if (!store::translateLocalSql(localSql, store::Dialect::Sqlite, translated))
        return {};
    return translated.sql + QLatin1Char(';');
}

QList<ListCase> listCases()
{
    const QString sealSql =
        extinguisher::sealListSql(false, extinguisher::OrdemSelo::Selo).join(QLatin1Char('\n'));
    return {
        {QStringLiteral("partners"), QStringLiteral("partner list"),
         QStringLiteral("SELECT * FROM CLIFOR WHERE FILIAL = 1 ORDER BY NOME"),
         QStringLiteral("SELECT * FROM clifor WHERE filial = 1 ORDER BY nome;"),
         QStringLiteral("NOME"), store::LocateOptions{false, true}, 5},
        // The seal field respects case, as the consultation's does.
        {QStringLiteral("seals"), QStringLiteral("seal consultation"), sealSql, sqliteText(sealSql),
         QStringLiteral("INMETRO"), store::LocateOptions{false, true}, -1},
    };
}

const ListCase *findCase(const QString &name)
{
    static const QList<ListCase> cases = listCases();
    for (const ListCase &c : cases) {
        if (c.name == name)
            return &c;
    }
    return nullptr;
}

// --- the child: one opening of the query ------------------------------------------------

int measureOpening(const ListCase &list)
{
    const qint64 before = peakRssKb();
    store::Query query;
    query.setDatabaseName(QStringLiteral("NORVAK"));
    query.setSql(list.localSql);
    QElapsedTimer timer;
    timer.start();
    const store::Result opened = query.open();
    const double openMs = timer.nsecsElapsed() / 1e6;
    const qint64 peak = peakRssKb();
    if (!opened) {
        out() << "error=" << opened.message() << Qt::endl;
        return 1;
    }

    // A value about two thirds down the list; its first characters as the typed prefix.
    const int column = query.fieldIndex(list.locateField);
    int target = query.recordCount() * 2 / 3;
    while (target + 1 < query.recordCount() && query.textAt(target, column).isEmpty())
        ++target;
    const QString text = query.textAt(target, column);
    const QString prefix = text.left(qMax(1, int(text.size()) - 3));
    double firstLocateMs = 0;
    double locateTotalMs = 0;
    bool found = true;
    for (int i = 0; i < locateRepetitions; ++i) {
        query.first();
        timer.restart();
        found = query.locate(list.locateField, prefix, list.locateOptions) && found;
        const double ms = timer.nsecsElapsed() / 1e6;
        if (i == 0)
            firstLocateMs = ms;
        locateTotalMs += ms;
    }
    found = found && query.field(list.locateField).asString().startsWith(prefix);

    out() << "open_ms=" << openMs << '\n'
          << "rows=" << query.recordCount() << '\n'
          << "rss_before_kb=" << before << '\n'
          << "rss_after_kb=" << currentRssKb() << '\n'
          << "peak_kb=" << peak << '\n'
          << "locate_first_ms=" << firstLocateMs << '\n'
          << "locate_ms=" << locateTotalMs / locateRepetitions << '\n'
          << "locate_found=" << (found ? 1 : 0) << '\n'
          << "locate_row=" << query.currentRow() << '\n'
          << "prefix=" << prefix << Qt::endl;
    return 0;
}

int childMain(const QString &root, const QString &caseName)
{
    const ListCase *list = findCase(caseName);
    if (!list) {
        out() << "error=unknown list " << caseName << Qt::endl;
        return 1;
    }
    useDataDirectory(root);
    store::Database *db = nullptr;
    if (const store::Result r = store::Databases::open(QStringLiteral("NORVAK"), &db); !r) {
        out() << "error=" << r.message() << Qt::endl;
        return 1;
    }
    // The query goes before the databases close.
    const int rc = measureOpening(*list);
    store::Databases::closeAll();
    return rc;
}

// --- the child: the same rows read with the SQLite C API alone ---------------------------

int readWithCApi(const QString &root, const QString &caseName)
{
    const ListCase *list = findCase(caseName);
    const QString file = QDir(dataDirectory(root)).filePath(QStringLiteral("norvak.sqlite3"));
    sqlite3 *db = nullptr;
    if (!list || sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) !=
                     SQLITE_OK) {
        out() << "error=cannot open " << file << Qt::endl;
        sqlite3_close(db);
        return 1;
    }
    QElapsedTimer timer;
    timer.start();
    sqlite3_stmt *statement = nullptr;
    const QByteArray sql = list->shellSql.toUtf8();
    if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &statement, nullptr) !=
        SQLITE_OK) {
        out() << "error=" << sqlite3_errmsg(db) << Qt::endl;
        sqlite3_close(db);
        return 1;
    }
    // Each row as one block of bytes, as the store keeps them: kind, length, value.
    std::vector<QByteArray> rows;
    const int columns = sqlite3_column_count(statement);
    while (sqlite3_step(statement) == SQLITE_ROW) {
        QByteArray row;
        for (int c = 0; c < columns; ++c) {
            const int type = sqlite3_column_type(statement, c);
            row.append(char(type));
            if (type == SQLITE_INTEGER) {
                const sqlite3_int64 value = sqlite3_column_int64(statement, c);
                row.append(reinterpret_cast<const char *>(&value), sizeof value);
            } else if (type == SQLITE_FLOAT) {
                const double value = sqlite3_column_double(statement, c);
                row.append(reinterpret_cast<const char *>(&value), sizeof value);
            } else if (type != SQLITE_NULL) {
                const auto *bytes = static_cast<const char *>(sqlite3_column_blob(statement, c));
                const int size = sqlite3_column_bytes(statement, c);
                row.append(reinterpret_cast<const char *>(&size), sizeof size).append(bytes, size);
            }
        }
        rows.push_back(std::move(row));
    }
    sqlite3_finalize(statement);
    const double ms = timer.nsecsElapsed() / 1e6;
    sqlite3_close(db);
    out() << "capi_ms=" << ms << '\n'
          << "rows=" << rows.size() << '\n'
          << "peak_kb=" << peakRssKb() << Qt::endl;
    return 0;
}

// --- the parent -------------------------------------------------------------------------

// Measures one list and prints its lines; tables are those whose size the memory goal
// compares with (none: no memory goal). False when the opening failed.
bool measureList(const Options &options, const ListCase &list, const QStringList &tables)
{
    const qint64 table = tables.isEmpty() ? 0 : tableBytes(options.root, tables);
    const ShellRun shell = shellRun(options.root, list.shellSql, runs);
    double capiMs = -1;
    QString capiRows;
    for (int i = 0; i < runs; ++i) {
        const QHash<QString, QString> run =
            runChild(QStringList{QLatin1String(capiSwitch), options.root, list.name});
        if (run.contains(QStringLiteral("error")))
            break;
        const double ms = run.value(QStringLiteral("capi_ms")).toDouble();
        capiMs = capiMs < 0 ? ms : std::min(capiMs, ms);
        capiRows = run.value(QStringLiteral("rows"));
    }

    QList<QHash<QString, QString>> children;
    for (int i = 0; i < runs; ++i) {
        children.append(runChild(QStringList{QLatin1String(childSwitch), options.root, list.name}));
        if (children.last().contains(QStringLiteral("error"))) {
            out() << list.title << ": opening the query failed: "
                  << children.last().value(QStringLiteral("error")) << Qt::endl;
            return false;
        }
    }
    auto number = [](const QHash<QString, QString> &run, const char *key) {
        return run.value(QLatin1String(key)).toDouble();
    };
    const auto best =
        *std::min_element(children.cbegin(), children.cend(), [&](const auto &a, const auto &b) {
            return number(a, "open_ms") < number(b, "open_ms");
        });
    double locateMs = 0;
    double firstLocateMs = 0;
    double peakKb = 0;
    bool locateFound = true;
    for (const auto &run : children) {
        locateMs += number(run, "locate_ms") / runs;
        firstLocateMs = std::max(firstLocateMs, number(run, "locate_first_ms"));
        peakKb = std::max(peakKb, number(run, "peak_kb"));
        locateFound = locateFound && number(run, "locate_found") == 1;
    }
    const double openMs = number(best, "open_ms");
    const double beforeKb = number(best, "rss_before_kb");
    const double tableKb = table / 1024.0;

    out().setRealNumberNotation(QTextStream::FixedNotation);
    out().setRealNumberPrecision(2);
    out() << "\n== " << list.title << " ==\n"
          << "query: " << QString(list.localSql).replace(QLatin1Char('\n'), QLatin1Char(' '))
          << '\n'
          << "shell: " << list.shellSql << '\n'
          << "rows: " << best.value(QStringLiteral("rows"));
    if (!tables.isEmpty())
        out() << ", " << tables.join(QLatin1String(" + ")) << " in the file: " << tableKb / 1024.0
              << " MiB";
    out() << '\n' << "sqlite3 shell, best of " << runs << ": " << shell.ms << " ms";
    if (shell.peakKb > 0)
        out() << ", its peak RSS: " << shell.peakKb / 1024.0 << " MiB";
    out() << '\n'
          << "SQLite C API reading the " << capiRows << " rows into memory, best of " << runs
          << ": " << capiMs << " ms\n";
    out() << "Query::open, best of " << runs << " (fresh process each): " << openMs << " ms\n"
          << "child RSS before opening: " << beforeKb / 1024.0 << " MiB, peak: " << peakKb / 1024.0
          << " MiB (largest of the runs), after: " << number(best, "rss_after_kb") / 1024.0
          << " MiB\n"
          << "locate " << list.locateField << " prefix \"" << best.value(QStringLiteral("prefix"))
          << "\" (row " << best.value(QStringLiteral("locate_row")) << "): first " << firstLocateMs
          << " ms (slowest of the runs), mean of " << locateRepetitions * runs << ": " << locateMs
          << " ms" << (locateFound ? "" : "  (NOT FOUND)") << "\n\n";

    const double openRatio = shell.ms > 0 ? openMs / shell.ms : -1;
    out() << list.title << ": open time / shell time: " << openRatio << "  (goal <= 2)  "
          << verdict(openRatio >= 0 && openRatio <= 2) << '\n';
    const double capiRatio = capiMs > 0 ? openMs / capiMs : -1;
    out() << list.title << ": open time / C API time: " << capiRatio << "  (goal <= 1.3)  "
          << verdict(capiRatio >= 0 && capiRatio <= 1.3) << '\n';
    if (list.locateGoalMs > 0)
        out() << list.title << ": locate ms: " << locateMs << "  (goal < " << list.locateGoalMs
              << ")  " << verdict(locateFound && locateMs < list.locateGoalMs) << '\n';
    else
        out() << list.title << ": locate lands: " << (locateFound ? "yes" : "NO") << ", mean "
              << locateMs << " ms\n";
    if (!tables.isEmpty()) {
        const double memoryRatio = tableKb > 0 ? peakKb / tableKb : -1;
        const double netMemoryRatio = tableKb > 0 ? (peakKb - beforeKb) / tableKb : -1;
        out() << list.title << ": peak memory / table size: " << memoryRatio << "  (goal <= 3)  "
              << verdict(memoryRatio >= 0 && memoryRatio <= 3) << "   [without the process' "
              << "own start: " << netMemoryRatio << "]\n";
    }
    out() << Qt::flush;
    return true;
}

int runParent(const Options &options)
{
    if (!prepareData(options))
        return 1;
    bool ok =
        measureList(options, *findCase(QStringLiteral("partners")), {QStringLiteral("clifor")});
    ok = measureList(options, *findCase(QStringLiteral("seals")), {}) && ok;
    return ok ? 0 : 1;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 4 && args[1] == QLatin1String(childSwitch))
        return childMain(args[2], args[3]);
    if (args.size() == 4 && args[1] == QLatin1String(capiSwitch))
        return readWithCApi(args[2], args[3]);
    return runParent(parseOptions(args));
}
