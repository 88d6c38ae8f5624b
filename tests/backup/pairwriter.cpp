// A workstation writing while a copy is made: opens the database given as in
// connectionargs.h, then
//   <writer> <stop file>   inserts pairs of rows (writer, n, 1) and (writer, n, 2) into table
//                          "pares", each pair in one transaction, says "writing" after the first
//                          pair and, once the stop file exists, prints the pairs it committed.
#include "common/connectionargs.h"
#include "store/database.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTextStream>
#include <QThread>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    QTextStream out(stdout);
    int at = 1;
    store::DataLocation location;
    if (!testing::connectionFromArguments(args, at, location) || args.size() < at + 2) {
        out << "usage: pairwriter <connection> <writer> <stop file>\n";
        return 2;
    }
    store::Databases::setAliasLocation(location);
    const int writer = args[at].toInt();
    const QString stopFile = args[at + 1];
    store::Database *db = nullptr;
    if (const store::Result r = store::Databases::open(QStringLiteral("NORVAK"), &db); !r) {
        out << "error " << r.message() << Qt::endl;
        return 1;
    }
    const QString insert =
        QStringLiteral("INSERT INTO pares (escritor, n, metade) VALUES (?, ?, ?)");
    int committed = 0;
    while (!QFileInfo::exists(stopFile)) {
        store::Transaction transaction(*db);
        store::Result r = transaction.begun();
        for (int half = 1; r && half <= 2; ++half)
            r = db->executeNative(insert, {writer, committed, half});
        if (r)
            r = transaction.commit();
        if (!r) {
            out << "error " << r.message() << Qt::endl;
            return 1;
        }
        if (++committed == 1)
            out << "writing" << Qt::endl;
        // A moment between saves, as people take: a writer looping without a pause could keep
        // the others from their turn past their wait.
        QThread::msleep(2);
    }
    out << committed << Qt::endl;
    return 0;
}
