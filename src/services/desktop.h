#pragma once

#include <QUrl>

#include <functional>

namespace services {

// The desktop's "open" action on a web page or a file: the program the desktop associates with
// it starts without the application waiting. Tests install an opener of their own, so that no
// real browser starts.
bool abreNoDesktop(const QUrl &url);

using UrlOpener = std::function<bool(const QUrl &)>;
// An empty opener restores the desktop's own.
void setUrlOpener(UrlOpener opener);

} // namespace services
