// A second workstation for the log tests: opens the alias as the arguments describe it, says
// "ready", waits for a line on its input (so that several start writing at the same moment),
// then writes
//   acesso <YYMM> <n>  n identifications to that month's access log;
//   sistema <n>        n entries of the system audit log, now;
// and says "ok", or "error" and the store's message.
#include "common/connectionargs.h"
#include "shell/logsistema.h"
#include "shell/senhaoperacao.h"

#include <QCoreApplication>
#include <QScopeGuard>
#include <QTextStream>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // The store's connections close before Qt's own clean-up, not after it at exit.
    const auto closeStore = qScopeGuard([] { store::Databases::closeAll(); });
    const QStringList args = app.arguments();
    QTextStream out(stdout);
    int at = 1;
    store::DataLocation location;
    if (!testing::connectionFromArguments(args, at, location)) {
        out << "usage: logprobe <connection> acesso <YYMM> <n> | sistema <n>" << Qt::endl;
        return 2;
    }
    store::Databases::setAliasLocation(location);
    store::Database *db = nullptr;
    if (const store::Result r = store::Databases::open(QStringLiteral("NORVAK"), &db); !r) {
        out << "error " << r.message() << Qt::endl;
        return 1;
    }
    const QString command = args.value(at);
    const bool acesso = command == QLatin1String("acesso");
    const int count = args.value(acesso ? at + 2 : at + 1).toInt();
    out << "ready" << Qt::endl;
    char line[16];
    if (!std::fgets(line, sizeof line, stdin))
        return 1;
    for (int i = 0; i < count; ++i) {
        const QString text = QStringLiteral("escrita %1").arg(i);
        const store::Result r =
            acesso ? shell::gravaLogAcesso(args.value(at + 1), text, QStringLiteral("PROBE"))
                   : shell::gravaLogSistema(QDateTime::currentDateTime(), 1,
                                            QStringLiteral("FoProbe"), QStringLiteral("I"),
                                            QStringLiteral("PROBE"), QStringLiteral("CLIFOR"),
                                            text);
        if (!r) {
            out << "error " << r.message() << Qt::endl;
            return 1;
        }
    }
    out << "ok" << Qt::endl;
    return 0;
}
