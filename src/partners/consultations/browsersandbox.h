#pragma once

namespace partners {

// The embedded browser refuses to start as the administrator with its sandbox on; for that
// user only, it is started without it. Called before the first browser is made.
void prepareEmbeddedBrowser();

} // namespace partners
