// Opening the client registry on a large register and typing a name prefix into its search
// box, against the sqlite3 shell reading the same list.
//
//   bench_registry [--data DIR] [--partners N] [--per-partner M]
//
// Uses the data set of bench_store (generated once, then reused). In one run it measures the
// sqlite3 shell executing the list's SELECT with its output thrown away (best of 3), and, each
// time in a fresh child process with a window of its own (offscreen), the registry screen
// opened from nothing until its list is on show (best of 3), then a name prefix typed key by
// key into the search box, each key timed until the list stands on the first match. It prints
// the ratios against their goals and exits 0 whatever they are: it measures.
//
// Then, for each of the list's ten search orders, the order chosen (the list re-read in that
// order, against the shell's SELECT in the same order) and a prefix of the order's key, two
// thirds down the list, searched as it grows key by key.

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
constexpr int runs = 3;
constexpr double openGoalRatio = 2.0; // the screen's opening against the shell's SELECT
constexpr double keyGoalMs = 50;      // the slowest key of the prefix

const QString listSql = QStringLiteral("SELECT * FROM clifor WHERE filial = 1 ORDER BY nome;");

// The search orders: the item of the order list, the fields of its index (the shell's ORDER
// BY) and how the text typed under it is made from a row.
struct SearchOrder
{
    const char *item;
    const char *orderBy;
    const char *keyField; // the searched text is this field's, two thirds down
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
    {"Cidade", "cod_clifor", "CIDADE", nullptr},
    {"Bairro", "cod_clifor", "Cod_Clifor", nullptr},
    {"Endereço", "cod_clifor", "Cod_Clifor", nullptr},
};
constexpr int orderCount = int(std::size(searchOrders));

QString orderSql(const SearchOrder &order)
{
    return QStringLiteral("SELECT * FROM clifor WHERE filial = 1 ORDER BY %1;")
        .arg(QLatin1String(order.orderBy));
}

// Each order chosen and its prefix searched as it grows, as the search box does.
void measureOrders(partners::TFoCadastroCliFor *screen, store::Table &list)
{
    QElapsedTimer timer;
    for (int i = 0; i < orderCount; ++i) {
        const SearchOrder &order = searchOrders[i];
        screen->ComboBox1->setCurrentIndex(
            screen->ComboBox1->findText(QString::fromUtf8(order.item)));
        timer.start();
        screen->ComboBox1Change();
        QApplication::processEvents();
        const double switchMs = timer.nsecsElapsed() / 1e6;
        list.moveTo(list.recordCount() * 2 / 3);
        QString text = list.field(QLatin1String(order.keyField)).asString();
        if (order.prefixField)
            text.prepend(list.field(QLatin1String(order.prefixField)).asString());
        text = text.left(8);
        double slowest = 0;
        for (int n = 1; n <= text.size(); ++n) {
            screen->EdClifor->setText(text.left(n));
            timer.restart();
            screen->EdCliforChange(text.left(n));
            slowest = std::max(slowest, timer.nsecsElapsed() / 1e6);
        }
        out() << "order" << i << "_switch_ms=" << switchMs << '\n'
              << "order" << i << "_key_ms=" << slowest << '\n';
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

    QElapsedTimer timer;
    timer.start();
    partners::TDMClifor dm;
    partners::DMClifor = &dm;
    auto *screen = new partners::TFoCadastroCliFor;
    screen->show();
    QApplication::processEvents();
    const double openMs = timer.nsecsElapsed() / 1e6;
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
    QList<double> keys;
    for (const QChar c : prefix) {
        timer.restart();
        if (c.unicode() < 128)
            QTest::keyClick(screen->EdClifor, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, screen->EdClifor, Qt::Key_unknown, QString(c),
                                Qt::NoModifier);
        QApplication::processEvents();
        keys.append(timer.nsecsElapsed() / 1e6);
    }
    const bool found = list.field(QStringLiteral("NOME")).asString().startsWith(prefix);
    double sum = 0;
    for (double ms : keys)
        sum += ms;

    out() << "open_ms=" << openMs << '\n'
          << "rows=" << rows << '\n'
          << "rss_before_kb=" << before << '\n'
          << "peak_kb=" << peak << '\n'
          << "key_max_ms=" << *std::max_element(keys.cbegin(), keys.cend()) << '\n'
          << "key_mean_ms=" << sum / keys.size() << '\n'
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

int runParent(const Options &options)
{
    if (!prepareData(options))
        return 1;
    const ShellRun shell = shellRun(options.root, listSql, runs);
    QList<QHash<QString, QString>> children;
    for (int i = 0; i < runs; ++i) {
        children.append(runChild(QStringList{QLatin1String(childSwitch), options.root}));
        if (children.last().contains(QStringLiteral("error"))) {
            out() << "opening the registry failed: " << children.last().value("error") << Qt::endl;
            return 1;
        }
    }
    auto number = [](const QHash<QString, QString> &run, const char *key) {
        return run.value(QLatin1String(key)).toDouble();
    };
    const auto best =
        *std::min_element(children.cbegin(), children.cend(), [&](const auto &a, const auto &b) {
            return number(a, "open_ms") < number(b, "open_ms");
        });
    double keyMax = 0;
    double keyMean = 0;
    double peakKb = 0;
    bool found = true;
    int messages = 0;
    for (const auto &run : children) {
        keyMax = std::max(keyMax, number(run, "key_max_ms"));
        keyMean += number(run, "key_mean_ms") / runs;
        peakKb = std::max(peakKb, number(run, "peak_kb"));
        found = found && number(run, "found") == 1;
        messages += int(number(run, "messages"));
    }
    const double openMs = number(best, "open_ms");

    out().setRealNumberNotation(QTextStream::FixedNotation);
    out().setRealNumberPrecision(2);
    out() << "\n== client registry ==\n"
          << "shell: " << listSql << '\n'
          << "rows: " << best.value(QStringLiteral("rows")) << '\n'
          << "sqlite3 shell, best of " << runs << ": " << shell.ms << " ms\n"
          << "registry opened with its list on show, best of " << runs
          << " (fresh process each): " << openMs << " ms\n"
          << "child RSS before opening: " << number(best, "rss_before_kb") / 1024.0
          << " MiB, peak: " << peakKb / 1024.0 << " MiB (largest of the runs)\n"
          << "typing \"" << best.value(QStringLiteral("prefix")) << "\": slowest key " << keyMax
          << " ms (slowest of the runs), mean " << keyMean << " ms"
          << (found ? "" : "  (NOT FOUND)")
          << (messages > 0 ? "  (the screen showed messages)" : "") << "\n\n";

    const double openRatio = shell.ms > 0 ? openMs / shell.ms : -1;
    out() << "registry: open time / shell time: " << openRatio << "  (goal <= " << openGoalRatio
          << ")  " << verdict(openRatio >= 0 && openRatio <= openGoalRatio) << '\n'
          << "registry: slowest key ms: " << keyMax << "  (goal < " << keyGoalMs << ")  "
          << verdict(found && keyMax < keyGoalMs) << Qt::endl;

    // Each order: its best switch against the shell's SELECT in that order, and the slowest
    // key of its prefix in any run.
    out() << "\n== search orders ==\n";
    for (int i = 0; i < orderCount; ++i) {
        const SearchOrder &order = searchOrders[i];
        const ShellRun ordered = shellRun(options.root, orderSql(order), runs);
        const QString prefix = QStringLiteral("order%1_").arg(i);
        double switchMs = -1;
        double slowest = 0;
        for (const auto &run : children) {
            const double ms = run.value(prefix + QLatin1String("switch_ms")).toDouble();
            switchMs = switchMs < 0 ? ms : std::min(switchMs, ms);
            slowest = std::max(slowest, run.value(prefix + QLatin1String("key_ms")).toDouble());
        }
        const double ratio = ordered.ms > 0 ? switchMs / ordered.ms : -1;
        out() << QString::fromUtf8(order.item) << ": order chosen / shell time: " << ratio
              << " (" << switchMs << " ms / " << ordered.ms << " ms, goal <= " << openGoalRatio
              << ") " << verdict(ratio >= 0 && ratio <= openGoalRatio)
              << "; slowest key " << slowest << " ms (goal < " << keyGoalMs << ") "
              << verdict(slowest < keyGoalMs) << '\n';
    }
    int orderMessages = 0;
    for (const auto &run : children)
        orderMessages += int(number(run, "orders_messages"));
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
    return runParent(parseOptions(args));
}
