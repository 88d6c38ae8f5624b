/*
 * Holds the single on-demand handle of the PostgreSQL client library.
 */
#include "store/libpq.h"

namespace store::pq {

OnDemandLibrary &library()
{
    static OnDemandLibrary pq("pq", 5, "do PostgreSQL");
    return pq;
}

} // namespace store::pq
