/*
 * Opens a shared library the first time load() or function() needs it, under a mutex, and keeps
 * the outcome, so later calls neither retry a failed open nor build the error text again.
 */
#include "store/ondemandlibrary.h"

#include <QMutexLocker>

namespace store {

OnDemandLibrary::OnDemandLibrary(const char *name, int version, const char *purpose)
    : m_library(QString::fromLatin1(name), version), m_purpose(QString::fromUtf8(purpose))
{}

bool OnDemandLibrary::load(QString *error)
{
    const QMutexLocker locker(&m_mutex);
    // Only the first call tries to open the library; a failure is remembered in m_error and every
    // later call answers with it.
    if (!m_tried) {
        m_tried = true;
        if (!m_library.load())
            m_error = QStringLiteral("A biblioteca %1 (%2) não foi encontrada: %3")
                          .arg(m_purpose, m_library.fileName(), m_library.errorString());
    }
    if (error && !m_error.isEmpty())
        *error = m_error;
    return m_error.isEmpty();
}

QFunctionPointer OnDemandLibrary::function(const char *symbol)
{
    if (!load())
        return nullptr;
    return m_library.resolve(symbol);
}

} // namespace store
