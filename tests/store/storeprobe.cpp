// A second workstation for store tests: opens the alias as the test describes it and
//   hold <table> <key field> <key value>  edits that row and keeps it until stdin closes;
//   count <table>                         prints the number of rows;
//   insert <count>                        appends that many seal history rows, numbered by
//                                         the store, and prints "inserted".
#include "store/table.h"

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
    if (args.size() < 4) {
        out << "usage: storeprobe sqlite <dir> | postgres <host> <port> <db> <user> <password> "
               "<schema>, then hold|count ...\n";
        return 2;
    }
    store::DataLocation location;
    int at = 1;
    if (args[at] == QLatin1String("sqlite")) {
        location.kind = store::DataLocation::Kind::Sqlite;
        location.directory = args[at + 1];
        at += 2;
    } else {
        location.kind = store::DataLocation::Kind::Postgres;
        location.host = args[at + 1];
        location.port = args[at + 2].toInt();
        location.databaseName = args[at + 3];
        location.user = args[at + 4];
        location.password = args[at + 5];
        location.schema = args[at + 6];
        at += 7;
    }
    store::Databases::setAliasLocation(location);
    const QString command = args.value(at);
    store::Table table(QStringLiteral("NORVAK"), args.value(at + 1));
    if (const store::Result r = table.open(); !r) {
        out << "error " << r.message() << Qt::endl;
        return 1;
    }
    if (command == QLatin1String("insert")) {
        // Each row posted on its own, as the seal-change dialog posts it.
        const int count = args.value(at + 2).toInt();
        for (int i = 0; i < count; ++i) {
            store::Result r = table.append();
            for (const auto &[field, value] : {std::pair<const char *, QVariant>{"Cod_Clifor", 1},
                                               {"Cod_Predio", 1},
                                               {"Num_Ordem", QStringLiteral("1")},
                                               {"Inmetro", QString::number(i)}}) {
                if (r)
                    r = table.field(QLatin1String(field)).setValue(value);
            }
            if (r)
                r = table.post();
            if (!r) {
                out << "error " << r.message() << Qt::endl;
                return 1;
            }
        }
        out << "inserted" << Qt::endl;
        return 0;
    }
    if (command == QLatin1String("count")) {
        out << table.recordCount() << Qt::endl;
        return 0;
    }
    if (!table.locate(args.value(at + 2), args.value(at + 3))) {
        out << "missing" << Qt::endl;
        return 1;
    }
    if (const store::Result r = table.edit(); !r) {
        out << "refused " << r.message() << Qt::endl;
        return 1;
    }
    out << "editing" << Qt::endl;
    // Hold the row until the test closes our input or kills us.
    char buffer[64];
    while (std::fgets(buffer, sizeof buffer, stdin)) {
    }
    table.cancel();
    return 0;
}
