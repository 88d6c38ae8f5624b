// A second workstation for the workshop tests: opens the alias as the test describes it and
//   concluir <order number> <items>  concludes the order of company 1, and once that many items
//                                    are written prints "meio" and waits (to be killed);
//                                    prints "concluida" or the refusal at the end.
#include "common/connectionargs.h"
#include "shell/session.h"
#include "store/database.h"
#include "workshop/conclusion.h"

#include <QCoreApplication>
#include <QTextStream>

#include <iostream>
#include <string>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    QTextStream out(stdout);
    int at = 1;
    store::DataLocation location;
    if (!testing::connectionFromArguments(args, at, location) ||
        args.value(at) != QLatin1String("concluir")) {
        out << "usage: workshopprobe <connection> concluir <number> <items>\n";
        return 2;
    }
    store::Databases::setAliasLocation(location);
    shell::session().FilialAtual = 1;
    workshop::Conclusion c;
    c.filial = 1;
    c.numero = args.value(at + 1).toInt();
    c.data = QDate(2026, 3, 17);
    c.janela = QStringLiteral("workshopprobe");
    const int pauseAt = args.value(at + 2).toInt();
    c.progress = [pauseAt, &out](int done, int) {
        if (done != pauseAt)
            return;
        out << "meio" << Qt::endl;
        std::string line;
        while (std::getline(std::cin, line)) {
        }
    };
    const store::Result r = workshop::concluiOrdemServico(c);
    out << (r.ok() ? QStringLiteral("concluida") : r.message()) << Qt::endl;
    return r.ok() ? 0 : 1;
}
