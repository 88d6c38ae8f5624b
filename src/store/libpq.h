/*
 * Names the PostgreSQL client calls the store uses, each bound to the on-demand library handle
 * below, and wraps query results in an owning pointer that releases them through that same
 * library.
 */
#pragma once

// The PostgreSQL client library's functions, the library opened at the first connection
// (library().load() before any other call).

#include "store/ondemandlibrary.h"

#include <libpq-fe.h>

#include <memory>

namespace store::pq {

// One handle for the whole process, created on first use; every entry below resolves through it.
OnDemandLibrary &library();

EXTINTOR_ON_DEMAND(library, PQclear)
EXTINTOR_ON_DEMAND(library, PQcmdStatus)
EXTINTOR_ON_DEMAND(library, PQcmdTuples)
EXTINTOR_ON_DEMAND(library, PQconnectdbParams)
EXTINTOR_ON_DEMAND(library, PQerrorMessage)
EXTINTOR_ON_DEMAND(library, PQexec)
EXTINTOR_ON_DEMAND(library, PQexecParams)
EXTINTOR_ON_DEMAND(library, PQfinish)
EXTINTOR_ON_DEMAND(library, PQfname)
EXTINTOR_ON_DEMAND(library, PQfreemem)
EXTINTOR_ON_DEMAND(library, PQftype)
EXTINTOR_ON_DEMAND(library, PQgetisnull)
EXTINTOR_ON_DEMAND(library, PQgetlength)
EXTINTOR_ON_DEMAND(library, PQgetResult)
EXTINTOR_ON_DEMAND(library, PQgetvalue)
EXTINTOR_ON_DEMAND(library, PQnfields)
EXTINTOR_ON_DEMAND(library, PQntuples)
EXTINTOR_ON_DEMAND(library, PQresultErrorField)
EXTINTOR_ON_DEMAND(library, PQresultErrorMessage)
EXTINTOR_ON_DEMAND(library, PQresultStatus)
EXTINTOR_ON_DEMAND(library, PQsendQuery)
EXTINTOR_ON_DEMAND(library, PQsendQueryParams)
EXTINTOR_ON_DEMAND(library, PQsetSingleRowMode)
EXTINTOR_ON_DEMAND(library, PQstatus)
EXTINTOR_ON_DEMAND(library, PQunescapeBytea)

// A result, cleared when it goes.
struct ResultClear
{
    // PQclear here is the store::pq entry, so results are released through the library loaded on
    // demand.
    void operator()(PGresult *result) const { pq::PQclear(result); }
};
using Result = std::unique_ptr<PGresult, ResultClear>;

} // namespace store::pq
