/*
 * Routes the desktop's open action through a replaceable function held in a static, falling back
 * to QDesktopServices when that function is empty.
 */
#include "services/desktop.h"

#include <QDesktopServices>

namespace services {

namespace {

UrlOpener &installedOpener()
{
    static UrlOpener opener;
    return opener;
}

} // namespace

bool abreNoDesktop(const QUrl &url)
{
    if (const UrlOpener &opener = installedOpener())
        return opener(url);
    return QDesktopServices::openUrl(url);
}

void setUrlOpener(UrlOpener opener)
{
    installedOpener() = std::move(opener);
}

} // namespace services
