#pragma once

#include <QString>

namespace shell {

// A setting of the installation: the key of a section of ConfigNorvak.ini in the maker folder,
// or the default when the file, the section or the key is missing or blank.
QString configValue(const QString &section, const QString &key, const QString &defaultValue = {});

} // namespace shell
