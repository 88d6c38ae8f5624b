#pragma once

#include "store/result.h"

#include <QString>

namespace shell {

// A setting of the installation: the key of a section of ConfigNorvak.ini in the maker folder,
// or the default when the file, the section or the key is missing or blank.
QString configValue(const QString &section, const QString &key, const QString &defaultValue = {});

// A whole number; a key present with another text is refused with a message that names the
// section and the key, so the user knows what to correct.
store::Result configInteger(const QString &section, const QString &key, int defaultValue, int &out);

// Where a message sends the user: "a chave Port da seção [Referencia] de ConfigNorvak.ini".
QString configPlace(const QString &section, const QString &key);

// The refusal of a value: "Valor inválido (abc) para a chave Port da seção [...] ...".
QString configWrongValue(const QString &section, const QString &key, const QString &value);

} // namespace shell
