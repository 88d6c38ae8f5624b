/*
 * Carries out the backup commands: making a copy, listing copies and restoring one. Making and
 * listing share readSettings, which opens the alias' data and reads its backup settings; restoring
 * opens nothing and builds its request from the options. Messages go to the standard error,
 * results to the standard output, and each returns a CLI status.
 */
#include "app/clibackup.h"

#include "app/clicommands.h"
#include "backup/backup.h"

#include <QDir>
#include <QFileInfo>
#include <QTextStream>

namespace app {

namespace {

// The alias' data, opened by the command, and its settings with --destino applied.
int readSettings(const CliArguments &arguments, store::Database *&database,
                 backup::BackupSettings &settings)
{
    QTextStream err(stderr);
    if (const store::Result opened =
            store::Databases::open(store::Databases::aliasName(), &database);
        !opened) {
        // A failed open or read is reported on the standard error and returns CliFailed.
        err << opened.message() << '\n';
        return CliFailed;
    }
    if (const store::Result read = backup::readBackupSettings(database->location(), settings);
        !read) {
        err << read.message() << '\n';
        return CliFailed;
    }
    // --destino changes only this struct, for this run.
    if (arguments.has(QStringLiteral("--destino")))
        settings.destination = arguments.value(QStringLiteral("--destino"));
    return CliDone;
}

} // namespace

int makeBackupCopy(const CliArguments &arguments)
{
    store::Database *database = nullptr;
    backup::BackupSettings settings;
    if (const int status = readSettings(arguments, database, settings); status != CliDone)
        return status;
    backup::BackupMade made;
    QTextStream err(stderr);
    if (const store::Result done = backup::makeBackup(*database, settings, made); !done) {
        err << done.message() << '\n';
        return CliFailed;
    }
    // Old copies removed and any rotation problem are reported, yet the command still succeeds,
    // since the new copy was made.
    for (const QString &removed : std::as_const(made.removed))
        err << QStringLiteral("Cópia antiga removida: %1\n").arg(QDir::toNativeSeparators(removed));
    if (!made.rotationProblem.isEmpty())
        err << made.rotationProblem << '\n';
    // The standard output carries only the new copy's path.
    QTextStream(stdout) << QDir::toNativeSeparators(made.path) << '\n';
    return CliDone;
}

int listBackupCopies(const CliArguments &arguments)
{
    store::Database *database = nullptr;
    backup::BackupSettings settings;
    if (const int status = readSettings(arguments, database, settings); status != CliDone)
        return status;
    QString prefix;
    // The prefix names this database's copies, so the listing shows only copies of this data in
    // the destination.
    if (const store::Result r = backup::copyPrefixOf(*database, prefix); !r) {
        QTextStream(stderr) << r.message() << '\n';
        return CliFailed;
    }
    QTextStream out(stdout);
    out << QStringLiteral("Cópias em %1\n").arg(QDir::toNativeSeparators(settings.destination));
    for (const backup::CopyFile &copy : backup::listCopies(settings.destination, prefix)) {
        // Each row shows the date, the size right-aligned in 14 places, a label padded to the
        // width of "não verificada", and the file name.
        out << copy.taken.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) << "  "
            << QString::number(copy.size).rightJustified(14) << "  "
            << (copy.verified ? QStringLiteral("verificada    ") : QStringLiteral("não verificada"))
            << "  " << QFileInfo(copy.path).fileName() << '\n';
    }
    return CliDone;
}

int restoreBackupCopy(const CliArguments &arguments)
{
    QTextStream err(stderr);
    QString target;
    // Exactly one of --dados and --schema, with a non-blank value. Anything else is a usage error,
    // CliBadArguments.
    if (const store::Result chosen =
            arguments.oneOf({QStringLiteral("--dados"), QStringLiteral("--schema")}, target);
        !chosen) {
        err << chosen.message() << '\n';
        return CliBadArguments;
    }
    backup::RestoreRequest request;
    request.copy = arguments.value(QStringLiteral("--origem"));
    // Without --origem the value is empty and this check fails as well.
    if (!QFileInfo(request.copy).isFile()) {
        err << QStringLiteral("--origem: '%1' não é um arquivo").arg(request.copy) << '\n';
        return CliBadArguments;
    }
    // Only one target is filled; whether schema is empty later chooses the wording of the message.
    if (target == QLatin1String("--dados"))
        request.directory = arguments.value(target);
    else
        request.schema = arguments.value(target);
    // Replacing is asked for only by the --substituir flag.
    request.replace = arguments.has(QStringLiteral("--substituir"));
    if (const store::Result restored = backup::restoreCopy(request); !restored) {
        err << restored.message() << '\n';
        return CliFailed;
    }
    err << QStringLiteral("Cópia restaurada e verificada em %1.\n")
               .arg(request.schema.isEmpty() ? QDir::toNativeSeparators(request.directory)
                                             : QStringLiteral("schema %1").arg(request.schema));
    return CliDone;
}

} // namespace app
