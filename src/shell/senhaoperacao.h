#pragma once

#include "store/result.h"

#include <QString>

namespace shell {

// Asks the operation password of an access code (table Acesso.db) in the dialog TFormSenha,
// and, when the code requires it, the user's own code and password (table Usuarios.db).
// Answers true when the operation may go on: the code has no password, or the password (and
// the user) were right. A successful identification is written to the month's access log
// first, then becomes the session's UsuarioAtual and NivelUsuario. Every failure has been
// shown to the user. The session's LogTabela, LogRegistro and LogOperacao, which a screen may
// set just before the call for the access log, are emptied on every way out.
bool SenhaOperacao(int codigo);

// The access log's table of a month given as "YYMM": "Log2612" for December 2026.
QString tabelaLogAcesso(const QString &mes);

// Appends an identification to the access log of a month ("YYMM"), creating the month's table
// on its first use: now, the session's log context, the access code's description and the
// user's code.
store::Result gravaLogAcesso(const QString &mes, const QString &acesso, const QString &usuario);

} // namespace shell
