#pragma once

// What the registry's handlers read of the session and the company, shared by the files of
// the registry screen.

#include "partners/data/partnersave.h"
#include "shell/parametros.h"
#include "shell/session.h"
#include "store/prompt.h"

#include <algorithm>
#include <initializer_list>

namespace partners::registry {

inline shell::Session &session()
{
    return shell::session();
}

inline int filial()
{
    return session().FilialAtual;
}

// The company model.
inline int model()
{
    return session().FatModNf;
}

inline bool modelIn(std::initializer_list<int> models)
{
    return std::find(models.begin(), models.end(), model()) != models.end();
}

inline bool parametroBoolean(const char *name)
{
    return shell::ParametroBoolean(QStringLiteral("NORVAK"), session().FilialAtualTexto,
                                   QLatin1String(name));
}

inline QString parametroString(const char *name)
{
    QString value;
    shell::ParametroString(QStringLiteral("NORVAK"), session().FilialAtualTexto,
                           QLatin1String(name), value);
    return value;
}

inline void tell(const Notice &notice)
{
    prompt::ask({notice.kind, {}, notice.text, prompt::Ok});
}

} // namespace partners::registry
