/*
 * One shared on-demand handle to the print server's client library, built on first call.
 */
#include "printing/libcups.h"

namespace printing::cups {

store::OnDemandLibrary &library()
{
    static store::OnDemandLibrary cups("cups", 2, "de impressão (CUPS)");
    return cups;
}

} // namespace printing::cups
