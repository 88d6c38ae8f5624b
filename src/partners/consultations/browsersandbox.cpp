/*
 * On Unix, sets the browser's sandbox-disabling variable for an effective-root process, leaving
 * any value already set untouched.
 */
#include "partners/consultations/browsersandbox.h"

#include <QByteArray>
#include <QtGlobal>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace partners {

void prepareEmbeddedBrowser()
{
#ifdef Q_OS_UNIX
    if (geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", QByteArrayLiteral("1"));
#endif
}

} // namespace partners
