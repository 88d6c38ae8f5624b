/*
 * Reads one key from the installation's INI file, opening it again on each call; a value that is
 * blank after trimming yields the default.
 */
#include "shell/config.h"

#include "store/database.h"

#include <QSettings>

namespace shell {

QString configValue(const QString &section, const QString &key, const QString &defaultValue)
{
    QSettings ini(store::Databases::configFilePath(), QSettings::IniFormat);
    const QString value = ini.value(section + QLatin1Char('/') + key).toString().trimmed();
    return value.isEmpty() ? defaultValue : value;
}

} // namespace shell
