#pragma once

// The mail transfer library, opened the first time a message is sent (library().load() first).

#include "store/ondemandlibrary.h"

#include <curl/curl.h>

// The header's macro of the same name (it checks the count of arguments) would hide the one
// declared here.
#undef curl_easy_setopt

namespace mail::curl {

store::OnDemandLibrary &library();

EXTINTOR_ON_DEMAND(library, curl_easy_cleanup)
EXTINTOR_ON_DEMAND(library, curl_easy_init)
EXTINTOR_ON_DEMAND(library, curl_easy_perform)
EXTINTOR_ON_DEMAND(library, curl_easy_setopt)
EXTINTOR_ON_DEMAND(library, curl_easy_strerror)
EXTINTOR_ON_DEMAND(library, curl_global_init)
EXTINTOR_ON_DEMAND(library, curl_slist_append)
EXTINTOR_ON_DEMAND(library, curl_slist_free_all)

} // namespace mail::curl
