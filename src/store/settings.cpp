/*
 * Reads the installation's INI settings through QSettings, opening the file anew on each read.
 * Missing or blank values become their defaults, and values that are not numbers become messages
 * naming the section, key and file where they sit.
 */
#include "store/settings.h"

#include "store/database.h"

#include <QFileInfo>
#include <QSettings>

namespace store {

namespace {

QVariant settingValue(const QString &section, const QString &key)
{
    QSettings ini(Databases::configFilePath(), QSettings::IniFormat);
    return ini.value(section + QLatin1Char('/') + key);
}

} // namespace

QString settingText(const QString &section, const QString &key, const QString &defaultValue)
{
    const QVariant value = settingValue(section, key);
    // A value with commas reads as a list; the installation meant the text as written.
    if (value.metaType().id() == QMetaType::QStringList)
        return value.toStringList().join(QLatin1Char(','));
    return value.isValid() ? value.toString() : defaultValue;
}

Result settingInteger(const QString &section, const QString &key, int defaultValue, int &out)
{
    // Surrounding spaces are dropped, so " 42 " gives 42. A blank or missing key gives the
    // default; "abc" fails and leaves out as it was.
    const QString text = settingText(section, key).trimmed();
    if (text.isEmpty()) {
        out = defaultValue;
        return {};
    }
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok)
        return Result::failure(wrongSettingMessage(section, key, text));
    out = value;
    return {};
}

QString settingPlace(const QString &section, const QString &key)
{
    return QStringLiteral("a chave %1 da seção [%2] de %3")
        .arg(key, section, QFileInfo(Databases::configFilePath()).fileName());
}

QString wrongSettingMessage(const QString &section, const QString &key, const QString &value)
{
    return QStringLiteral("Valor inválido (%1) para %2.").arg(value, settingPlace(section, key));
}

} // namespace store
