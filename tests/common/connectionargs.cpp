/*
 * Turns a DataLocation into positional arguments for a child test process and parses them back.
 * The order written by connectionArguments is the order connectionFromArguments reads.
 */
#include "common/connectionargs.h"

namespace testing {

QStringList connectionArguments(const store::DataLocation &location)
{
    if (location.kind == store::DataLocation::Kind::Sqlite)
        return {QStringLiteral("sqlite"), location.directory};
    return {QStringLiteral("postgres"),
            location.host,
            QString::number(location.port),
            location.databaseName,
            location.user,
            location.password,
            location.schema};
}

bool connectionFromArguments(const QStringList &args, int &at, store::DataLocation &location)
{
    // sqlite needs one value after the kind word. postgres needs six, so at + 6 must be a valid
    // index, and otherwise `at` stays where it was.
    if (args.value(at) == QLatin1String("sqlite") && at + 1 < args.size()) {
        location.kind = store::DataLocation::Kind::Sqlite;
        location.directory = args[at + 1];
        at += 2;
        return true;
    }
    if (args.value(at) != QLatin1String("postgres") || at + 6 >= args.size())
        return false;
    location.kind = store::DataLocation::Kind::Postgres;
    location.host = args[at + 1];
    // A port that is not a number becomes 0 rather than failing the parse.
    location.port = args[at + 2].toInt();
    location.databaseName = args[at + 3];
    location.user = args[at + 4];
    location.password = args[at + 5];
    location.schema = args[at + 6];
    at += 7;
    return true;
}

} // namespace testing
