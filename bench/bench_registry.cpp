// Opening the client registry on a large register and typing into its search box, against the
// sqlite3 shell reading the same list.
//
//   bench_registry [--data DIR] [--partners N] [--per-partner M] [--pairs P]
//
// Uses the data set of bench_store (generated once, then reused). Each of P interleaved pairs
// (5 by default) runs a fresh child process with a window of its own (offscreen), then the
// sqlite3 shell executing the list's SELECT and each search order's sorted SELECT, each a whole
// process with its output thrown away (the references). The child opens the registry screen
// from nothing until its list is on show and types a name prefix key by key into the search
// box, each key timed until the list stands on the nearest match; then, for each of the list's
// ten search orders, it chooses the order (the list re-read in that order) and types a prefix
// of the order's key, two thirds down the list, key by key. Every step is timed in wall time
// and in the child's CPU time (user + system). It prints the medians of the pairs, the ratios
// against their goals (verdicts on CPU time, which other work on the machine disturbs less),
// and exits 0 whatever they are: it measures.

#include "benchsupport.h"
#include "partners/registry/cadastroclifor.h"
#include "partners/data/dmclifor.h"
#include "shell/session.h"
#include "store/database.h"
#include "store/prompt.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>

#include <algorithm>
#include <iterator>

namespace {

using namespace bench;

constexpr const char *childSwitch = "--child-registry";
constexpr int defaultPairs = 5;
constexpr double openGoalRatio = 2.0;  // the screen's opening against the shell's SELECT
constexpr double orderGoalRatio = 1.5; // choosing an order against the shell's sorted SELECT
constexpr double keyGoalMs = 50;       // every key, the first included

const QString listSql = QStringLiteral("SELECT * FROM clifor WHERE filial = 1 ORDER BY nome;");

// The search orders: the item of the order list, the fields of its index (the shell's ORDER
// BY) and how the text typed under it is made from a row.
struct SearchOrder
{
    const char *item;
    const char *orderBy;
    const char *keyField;    // the searched text is this field's, two thirds down
    const char *prefixField; // prepended (the kind before a document); may be null
};
constexpr SearchOrder searchOrders[] = {
    {"Codigo", "cod_clifor", "Cod_Clifor", nullptr},
    {"Nome", "nome", "NOME", nullptr},
    {"Fantasia", "fantasia, cidade", "FANTASIA", nullptr},
    {"Cgc", "tipo, cgc", "CGC", "Tipo"},
    {"Vendedor / Cidade", "cod_vend1, cidade, nome", "Cod_Vend1", nullptr},
    {"Vendedor / Nome", "cod_vend1, nome", "Cod_Vend1", nullptr},
    {"Fone", "cod_clifor", "Cod_Clifor", nullptr},
    // The list takes the salesperson / city / name index under this order.
    {"Cidade", "cod_vend1, cidade, nome", "CIDADE", nullptr},
    {"Bairro", "cod_clifor", "Cod_Clifor", nullptr},
    {"Endereço", "cod_clifor", "Cod_Clifor", nullptr},
};
constexpr int orderCount = int(std::size(searchOrders));

QString orderSql(const SearchOrder &order)
{
    return QStringLiteral("SELECT * FROM clifor WHERE filial = 1 ORDER BY %1;")
        .arg(QLatin1String(order.orderBy));
}

// Wall and CPU time of one step in the child.
struct Step
{
    QElapsedTimer wall;
    double cpuStart = 0;

    void start()
    {
        cpuStart = processCpuMs();
        wall.start();
    }
    double wallMs() const { return wall.nsecsElapsed() / 1e6; }
    double cpuMs() const { return processCpuMs() - cpuStart; }
};

void printStep(const QString &key, double wallMs, double cpuMs)
{
    out() << key << "_ms=" << wallMs << '\n' << key << "_cpu_ms=" << cpuMs << '\n';
}

// Types the text into the search box key by key, as the user does, each key with the events
// it causes; prints the first key and the slowest of the later ones.
void typeText(QLineEdit *box, const QString &text, const QString &key)
{
    Step step;
    double laterWall = 0;
    double laterCpu = 0;
    for (qsizetype n = 0; n < text.size(); ++n) {
        const QChar c = text[n];
        step.start();
        if (c.unicode() < 128)
            QTest::keyClick(box, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(c), Qt::NoModifier);
        QApplication::processEvents();
        const double wallMs = step.wallMs();
        const double cpuMs = step.cpuMs();
        if (n == 0) {
            printStep(key + QLatin1String("_first"), wallMs, cpuMs);
        } else {
            laterWall = std::max(laterWall, wallMs);
            laterCpu = std::max(laterCpu, cpuMs);
        }
    }
    printStep(key + QLatin1String("_later"), laterWall, laterCpu);
}

// Each order chosen and a prefix of its key typed, as the user does after choosing it.
void measureOrders(partners::TFoCadastroCliFor *screen, store::Table &list)
{
    Step step;
    for (int i = 0; i < orderCount; ++i) {
        const SearchOrder &order = searchOrders[i];
        const QString key = QStringLiteral("order%1").arg(i);
        screen->EdClifor->clear();
        screen->ComboBox1->setCurrentIndex(
            screen->ComboBox1->findText(QString::fromUtf8(order.item)));
        step.start();
        screen->ComboBox1Change();
        QApplication::processEvents();
        printStep(key + QLatin1String("_switch"), step.wallMs(), step.cpuMs());
        list.moveTo(list.recordCount() * 2 / 3);
        QString text = list.field(QLatin1String(order.keyField)).asString();
        if (order.prefixField)
            text.prepend(list.field(QLatin1String(order.prefixField)).asString());
        screen->EdClifor->setFocus();
        typeText(screen->EdClifor, text.left(8), key);
    }
}

// --- the child: one opening of the registry and one typed prefix -------------------------

int measureRegistry(const QString &root)
{
    useDataDirectory(root);
    store::Database *db = nullptr;
    if (const store::Result r = store::Databases::open(QStringLiteral("NORVAK"), &db); !r) {
        out() << "error=" << r.message() << Qt::endl;
        return 1;
    }
    shell::Session &s = shell::session();
    s.FilialAtual = 1;
    s.FilialAtualTexto = QStringLiteral("1");
    prompt::ScriptedService prompts;
    const qint64 before = peakRssKb();

    Step step;
    step.start();
    partners::TDMClifor dm;
    partners::DMClifor = &dm;
    auto *screen = new partners::TFoCadastroCliFor;
    screen->show();
    QApplication::processEvents();
    printStep(QStringLiteral("open"), step.wallMs(), step.cpuMs());
    const qint64 peak = peakRssKb();

    store::Table &list = dm.TClifor;
    const int rows = list.recordCount();
    if (rows == 0) {
        out() << "error=the list is empty" << Qt::endl;
        return 1;
    }
    // A name about two thirds down the list; its first characters as the typed prefix.
    const int column = list.fieldIndex(QStringLiteral("NOME"));
    const QString name = list.textAt(rows * 2 / 3, column);
    const QString prefix = name.left(std::min<qsizetype>(6, name.size()));
    screen->EdClifor->setFocus();
    typeText(screen->EdClifor, prefix, QStringLiteral("key"));
    const bool found = list.field(QStringLiteral("NOME")).asString().startsWith(prefix);

    out() << "rows=" << rows << '\n'
          << "rss_before_kb=" << before << '\n'
          << "peak_kb=" << peak << '\n'
          << "found=" << (found ? 1 : 0) << '\n'
          << "messages=" << prompts.messages().size() << '\n'
          << "prefix=" << prefix << Qt::endl;
    measureOrders(screen, list);
    out() << "orders_messages=" << prompts.messages().size() << Qt::endl;
    screen->close();
    delete screen;
    store::Databases::closeAll();
    return 0;
}

// --- the parent -------------------------------------------------------------------------

// A step of the child's over the pairs.
Samples childSamples(const QList<QHash<QString, QString>> &children, const QString &key)
{
    Samples samples;
    for (const auto &run : children)
        samples.add(run.value(key + QLatin1String("_ms")).toDouble(),
                    run.value(key + QLatin1String("_cpu_ms")).toDouble());
    return samples;
}

// "cpu ratio X (wall ratio Y), goal <= G: PASS"
QString ratioVerdict(const Samples &ours, const Samples &reference, double goal)
{
    const bool pass =
        reference.cpu() > 0 && ours.cpu() >= 0 && ours.cpu() <= goal * reference.cpu();
    return QStringLiteral("cpu ratio %1 (wall ratio %2), goal <= %3: %4")
        .arg(ratioText(ours.cpu(), reference.cpu()), ratioText(ours.wall(), reference.wall()))
        .arg(goal)
        .arg(verdict(pass));
}

// The first key and the slowest later key against the goal every key must meet.
QString keysText(const Samples &first, const Samples &later)
{
    const bool pass = first.cpu() <= keyGoalMs && later.cpu() <= keyGoalMs;
    return QStringLiteral("first key %1; later keys (slowest of each run) %2; goal <= %3 ms: %4")
        .arg(timesText(first), timesText(later))
        .arg(keyGoalMs)
        .arg(verdict(pass));
}

int runParent(const Options &options, int pairs)
{
    if (!prepareData(options))
        return 1;
    if (shellProgram().isEmpty())
        out() << "(the sqlite3 shell is missing: no reference figures)" << Qt::endl;
    // A child, then the shell's SELECTs: the machine's load falls on both alike.
    QList<QHash<QString, QString>> children;
    Samples listShell;
    QList<Samples> orderShell(orderCount);
    for (int i = 0; i < pairs; ++i) {
        children.append(runChild(QStringList{QLatin1String(childSwitch), options.root}));
        if (children.last().contains(QStringLiteral("error"))) {
            out() << "opening the registry failed: " << children.last().value("error") << Qt::endl;
            return 1;
        }
        const Command list = shellCommand(options.root, listSql);
        listShell.add(timedRun(list.program, list.arguments));
        for (int o = 0; o < orderCount; ++o) {
            const Command ordered = shellCommand(options.root, orderSql(searchOrders[o]));
            orderShell[o].add(timedRun(ordered.program, ordered.arguments));
        }
    }
    auto number = [](const QHash<QString, QString> &run, const char *key) {
        return run.value(QLatin1String(key)).toDouble();
    };
    double peakKb = 0;
    bool found = true;
    int messages = 0;
    int orderMessages = 0;
    for (const auto &run : children) {
        peakKb = std::max(peakKb, number(run, "peak_kb"));
        found = found && number(run, "found") == 1;
        messages += int(number(run, "messages"));
        orderMessages += int(number(run, "orders_messages"));
    }
    const auto &first = children.first();

    out() << "\nreference: the sqlite3 shell executing the list's SELECT (and, for each search "
             "order, the same rows sorted in that order), a whole process with its output "
             "thrown away\n"
          << "figures: medians of " << pairs
          << " interleaved pairs (a fresh registry process, then the shell); CPU is user + "
             "system; verdicts on CPU time\n";
    out() << "\n== client registry ==\n"
          << "shell: " << listSql << '\n'
          << "rows: " << first.value(QStringLiteral("rows")) << '\n'
          << "sqlite3 shell: " << timesText(listShell) << '\n'
          << "registry opened with its list on show: "
          << timesText(childSamples(children, QStringLiteral("open"))) << '\n'
          << QStringLiteral(
                 "child RSS before opening: %1 MiB, peak: %2 MiB (largest of the runs)\n")
                 .arg(number(first, "rss_before_kb") / 1024.0, 0, 'f', 1)
                 .arg(peakKb / 1024.0, 0, 'f', 1)
          << "registry: open / shell: "
          << ratioVerdict(childSamples(children, QStringLiteral("open")), listShell, openGoalRatio)
          << '\n'
          << "registry: typing \"" << first.value(QStringLiteral("prefix")) << "\": "
          << keysText(childSamples(children, QStringLiteral("key_first")),
                      childSamples(children, QStringLiteral("key_later")))
          << (found ? "" : "  (NOT FOUND)")
          << (messages > 0 ? "  (the screen showed messages)" : "") << '\n';

    out() << "\n== search orders ==\n";
    for (int i = 0; i < orderCount; ++i) {
        const SearchOrder &order = searchOrders[i];
        const QString key = QStringLiteral("order%1").arg(i);
        const Samples chosen = childSamples(children, key + QLatin1String("_switch"));
        out() << QString::fromUtf8(order.item) << ": order chosen " << timesText(chosen)
              << ", shell ORDER BY " << order.orderBy << ' ' << timesText(orderShell[i]) << '\n'
              << "  " << ratioVerdict(chosen, orderShell[i], orderGoalRatio) << '\n'
              << "  "
              << keysText(childSamples(children, key + QLatin1String("_first")),
                          childSamples(children, key + QLatin1String("_later")))
              << '\n';
    }
    if (orderMessages > messages)
        out() << "(the screen showed messages while searching by order)\n";
    out().flush();
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    // The screen needs a window system; none is shown.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 3 && args[1] == QLatin1String(childSwitch))
        return measureRegistry(args[2]);
    return runParent(parseOptions(args), pairsOption(args, defaultPairs));
}
