#pragma once

#include <QString>

namespace store {

// A failure in the words of the database engine or server, which are English: the user reads
// what happened in Portuguese first, and the engine's own words after it for whoever supports
// the installation. Both backends word their failures through it.
inline QString engineFailureText(const QString &engineWords)
{
    return QStringLiteral("O banco de dados não concluiu a operação. Mensagem do banco de "
                          "dados: %1")
        .arg(engineWords);
}

} // namespace store
