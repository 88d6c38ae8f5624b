/*
 * Reads and writes single string values in an ini file in the application's writable configuration
 * folder, opening a new QSettings on each call.
 */
#include "ui/workstation.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

namespace ui {

QString workstationSettingsPath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation))
        .filePath(QStringLiteral("Estacao.ini"));
}

QString workstationValue(const QString &key)
{
    const QSettings settings(workstationSettingsPath(), QSettings::IniFormat);
    // A missing key or a missing file gives an empty string.
    return settings.value(key).toString();
}

void setWorkstationValue(const QString &key, const QString &value)
{
    QSettings settings(workstationSettingsPath(), QSettings::IniFormat);
    settings.setValue(key, value);
}

} // namespace ui
