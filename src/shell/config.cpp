#include "shell/config.h"

#include "store/database.h"

#include <QFileInfo>
#include <QSettings>

namespace shell {

QString configValue(const QString &section, const QString &key, const QString &defaultValue)
{
    QSettings ini(store::Databases::configFilePath(), QSettings::IniFormat);
    const QVariant stored = ini.value(section + QLatin1Char('/') + key);
    // A value with commas reads as a list; the installation meant the text as written.
    const QString value = (stored.metaType().id() == QMetaType::QStringList
                               ? stored.toStringList().join(QLatin1Char(','))
                               : stored.toString())
                              .trimmed();
    return value.isEmpty() ? defaultValue : value;
}

store::Result configInteger(const QString &section, const QString &key, int defaultValue, int &out)
{
    const QString text = configValue(section, key);
    if (text.isEmpty()) {
        out = defaultValue;
        return {};
    }
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok)
        return store::Result::failure(configWrongValue(section, key, text));
    out = value;
    return {};
}

QString configPlace(const QString &section, const QString &key)
{
    return QStringLiteral("a chave %1 da seção [%2] de %3")
        .arg(key, section, QFileInfo(store::Databases::configFilePath()).fileName());
}

QString configWrongValue(const QString &section, const QString &key, const QString &value)
{
    return QStringLiteral("Valor inválido (%1) para %2.").arg(value, configPlace(section, key));
}

} // namespace shell
