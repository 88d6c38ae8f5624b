#pragma once

// A shared library the program opens the first time it is needed rather than at every start:
// the client libraries of PostgreSQL, of mail and of printing pull in dozens of others (TLS,
// Kerberos, LDAP), and most runs of the program use none of them.

#include <QLibrary>
#include <QMutex>
#include <QString>

#include <utility>

namespace store {

class OnDemandLibrary
{
public:
    // The library by its name and major version ("pq", 5: libpq.so.5); purpose names it for
    // the user ("do PostgreSQL").
    OnDemandLibrary(const char *name, int version, const char *purpose);

    // Opens it, once; false with the reason in Portuguese when it cannot be found.
    bool load(QString *error = nullptr);
    // The function of that name, the library opened first; null when it cannot be.
    QFunctionPointer function(const char *symbol);

private:
    QLibrary m_library;
    QString m_purpose;
    QMutex m_mutex;
    bool m_tried = false;
    QString m_error; // empty once loaded
};

} // namespace store

// Declares, in the current namespace, a function of the same name and type as the library's
// `name` (declared by the library's own header) that calls it through `library()`, an
// OnDemandLibrary: the function's address is found at its first call. Without the library it
// does nothing and answers a null, a zero or a false: callers load() the library first, so
// that the user reads why.
#define EXTINTOR_ON_DEMAND(library, name)                                                      \
    template <class... Args> inline auto name(Args &&...args)                                  \
    {                                                                                          \
        using Function = decltype(&::name);                                                    \
        static const auto found = reinterpret_cast<Function>(library().function(#name));       \
        using Answer = decltype(found(std::forward<Args>(args)...));                           \
        if (!found)                                                                            \
            return Answer();                                                                   \
        return found(std::forward<Args>(args)...);                                             \
    }
