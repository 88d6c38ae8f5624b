// Holds one record lock for another test process:
//   lockholder file <lock file> <table> <key>
//   lockholder postgres <libpq key=value text> <table> <key>
// Prints "locked" or "refused", then keeps the lock until its standard input closes.

#include "store/recordlock.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlError>

#include <cstdio>
#include <iostream>
#include <string>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 5) {
        std::fprintf(stderr, "usage: lockholder file|postgres <path|conninfo> <table> <key>\n");
        return 2;
    }
    const QString &kind = args.at(1);
    const QString &table = args.at(3);
    const QString &key = args.at(4);

    std::unique_ptr<store::RecordLock> lock;
    QString error;
    if (kind == QLatin1String("file")) {
        store::FileRecordLocks locks(args.at(2));
        lock = locks.tryLock(table, key, &error);
    } else if (kind == QLatin1String("postgres")) {
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("lockholder"));
        // With no other connection fields set, QPSQL hands the options to libpq as they are.
        db.setConnectOptions(args.at(2));
        if (!db.open()) {
            std::fprintf(stderr, "error: %s\n", qPrintable(db.lastError().text()));
            return 2;
        }
        store::AdvisoryRecordLocks locks(QStringLiteral("lockholder"));
        lock = locks.tryLock(table, key, &error);
    } else {
        std::fprintf(stderr, "error: unknown kind %s\n", qPrintable(kind));
        return 2;
    }

    if (!lock && error != store::recordLockedMessage()) {
        std::fprintf(stderr, "error: %s\n", qPrintable(error));
        return 2;
    }
    std::printf(lock ? "locked\n" : "refused\n");
    std::fflush(stdout);

    std::string line;
    while (std::getline(std::cin, line)) {
    }
    return 0;
}
