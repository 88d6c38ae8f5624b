#pragma once

#include "app/cliarguments.h"

#include <QDate>

namespace app {

// "avisos-vencimento": e-mails each client of the current company with extinguishers falling
// due in --mes its expiry list, skipping the clients already reached that month unless
// --reenviar; --simular only lists who would receive what. One line per client on the
// standard output. Returns the exit code: 0 all sent, 1 any failed, 2 bad arguments.
int sendExpiryNotices(const CliArguments &arguments, const QDate &today);

} // namespace app
