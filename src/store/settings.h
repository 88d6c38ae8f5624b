#pragma once

#include "store/result.h"

#include <QString>

namespace store {

// The installation's own settings: ConfigNorvak.ini in the maker folder, one section per
// concern. A missing key takes its default; a wrong value is refused with a message that names
// the section and the key, so the user knows what to correct.

QString settingText(const QString &section, const QString &key,
                    const QString &defaultValue = {});

// A whole number; a key present with another text is refused.
Result settingInteger(const QString &section, const QString &key, int defaultValue, int &out);

// "a chave Port da seção [Referencia] de ConfigNorvak.ini": where a message sends the user.
QString settingPlace(const QString &section, const QString &key);

// The refusal of a value: "Valor inválido (abc) para a chave Port da seção [...] ...".
QString wrongSettingMessage(const QString &section, const QString &key, const QString &value);

} // namespace store
