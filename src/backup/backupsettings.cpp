/*
 * Reads the backup settings from the configuration's "Backup" section: the destination folder, the
 * keep policy and the warning delay. The destination defaults to a folder next to the data. A keep
 * policy text is parsed by parseKeepPolicy. out is written only when every value reads well.
 */
#include "backup/backupsettings.h"

#include "shell/config.h"

#include <QDir>
#include <QRegularExpression>

namespace backup {

namespace {

const QString section = QStringLiteral("Backup");

QString defaultDestination(const store::DataLocation &location)
{
    // For SQLite data, the default is the "copias" sibling of the data directory, so ".../dados"
    // gives ".../copias".
    if (location.kind == store::DataLocation::Kind::Sqlite) {
        QDir parent(QDir(location.directory).absolutePath());
        parent.cdUp();
        return parent.filePath(QStringLiteral("copias"));
    }
    return QDir(store::Databases::makerFolder()).filePath(QStringLiteral("copias"));
}

} // namespace

// Words are separated by spaces, commas or semicolons, and each is 1 to 4 digits followed by d, s
// or m. For example, "7d, 4s 12m" gives daily 7, weekly 4 and monthly 12, and any letter left out
// stays 0. An unknown or repeated word fails with that word; text with no word fails with the
// whole text, and out is left unchanged.
store::Result parseKeepPolicy(const QString &text, KeepPolicy &out)
{
    KeepPolicy policy{0, 0, 0};
    static const QRegularExpression part(QStringLiteral("^(\\d{1,4})([dsm])$"));
    QString seen;
    for (const QString &word :
         text.toLower().split(QRegularExpression(QStringLiteral("[\\s,;]+")), Qt::SkipEmptyParts)) {
        const QRegularExpressionMatch m = part.match(word);
        if (!m.hasMatch() || seen.contains(m.captured(2)))
            return store::Result::failure(word);
        seen += m.captured(2);
        const int count = m.captured(1).toInt();
        if (m.captured(2) == QLatin1String("d"))
            policy.daily = count;
        else if (m.captured(2) == QLatin1String("s"))
            policy.weekly = count;
        else
            policy.monthly = count;
    }
    if (seen.isEmpty())
        return store::Result::failure(text);
    out = policy;
    return {};
}

store::Result readBackupSettings(const store::DataLocation &location, BackupSettings &out)
{
    BackupSettings settings;
    settings.destination =
        shell::configValue(section, QStringLiteral("Destino"), defaultDestination(location));
    const QString keep = shell::configValue(section, QStringLiteral("Manter"));
    // An empty "Manter" keeps BackupSettings' default policy.
    if (!keep.isEmpty() && !parseKeepPolicy(keep, settings.keep))
        return store::Result::failure(
            shell::configWrongValue(section, QStringLiteral("Manter"), keep));
    // The current warnAfterDays is passed as the default, so an absent key keeps it.
    if (const store::Result r =
            shell::configInteger(section, QStringLiteral("AvisarAposDias"), settings.warnAfterDays,
                                 settings.warnAfterDays);
        !r)
        return r;
    out = settings;
    return {};
}

} // namespace backup
