#pragma once

// The print server's client library, opened the first time a print queue is asked about or
// written to (library().load() first).

#include "store/ondemandlibrary.h"

#include <cups/cups.h>

namespace printing::cups {

store::OnDemandLibrary &library();

EXTINTOR_ON_DEMAND(library, cupsAddOption)
EXTINTOR_ON_DEMAND(library, cupsCancelJob2)
EXTINTOR_ON_DEMAND(library, cupsDoRequest)
EXTINTOR_ON_DEMAND(library, cupsFreeJobs)
EXTINTOR_ON_DEMAND(library, cupsFreeOptions)
EXTINTOR_ON_DEMAND(library, cupsGetJobs2)
EXTINTOR_ON_DEMAND(library, cupsLastError)
EXTINTOR_ON_DEMAND(library, cupsLastErrorString)
EXTINTOR_ON_DEMAND(library, cupsPrintFile)
EXTINTOR_ON_DEMAND(library, cupsUser)
EXTINTOR_ON_DEMAND(library, httpAssembleURIf)
EXTINTOR_ON_DEMAND(library, ippAddInteger)
EXTINTOR_ON_DEMAND(library, ippAddString)
EXTINTOR_ON_DEMAND(library, ippAddStrings)
EXTINTOR_ON_DEMAND(library, ippDelete)
EXTINTOR_ON_DEMAND(library, ippFindAttribute)
EXTINTOR_ON_DEMAND(library, ippGetBoolean)
EXTINTOR_ON_DEMAND(library, ippGetInteger)
EXTINTOR_ON_DEMAND(library, ippGetString)
EXTINTOR_ON_DEMAND(library, ippNewRequest)
EXTINTOR_ON_DEMAND(library, ippPort)

} // namespace printing::cups
