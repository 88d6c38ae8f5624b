#pragma once

#include <QString>

namespace ui {

// Values kept on this workstation only, not in the shared data: the defaults a user of this
// machine typed last (the memorial's inspector, for one). They live in an ini file of the
// user's configuration folder of the application; "Section/Key" names a value.
QString workstationSettingsPath();
QString workstationValue(const QString &key);
void setWorkstationValue(const QString &key, const QString &value);

} // namespace ui
