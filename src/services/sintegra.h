#pragma once

#include <QString>
#include <QUrl>

namespace services {

// The state tax authorities' taxpayer-registry (Sintegra) consultation pages. Each state's host
// is an installation setting (ConfigNorvak.ini, section [Sintegra], one key per state, such as
// RS=www.sefaz.rs.gov.br), with the hosts known today as defaults; a host given with its scheme
// ("https://...") keeps it, otherwise the page is reached over plain http.

// The page of the state, by its abbreviation in capitals ("RS"); an invalid address for an
// empty or unknown state ("rs" is unknown).
QUrl paginaSintegra(const QString &uf);

// Opens the state's page in the desktop's browser; nothing for an empty or unknown state.
void AbreSintegra(const QString &uf);

} // namespace services
