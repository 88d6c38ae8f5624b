/*
 * Holds the single on-demand handle for the mail transfer library, made on the first call and
 * shared afterwards.
 */
#include "mail/libcurl.h"

namespace mail::curl {

store::OnDemandLibrary &library()
{
    static store::OnDemandLibrary curl("curl", 4, "de envio de e-mail (libcurl)");
    return curl;
}

} // namespace mail::curl
