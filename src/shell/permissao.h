#pragma once

#include <QString>

namespace shell {

// Whether the user's active groups in the company hold the named permission. A name that
// begins with "Bloqueia(o)" is a block: true forbids the operation. Any other name is a grant:
// true allows it. A user of level "SUP" holds every grant, but only the blocks given to him.
// With mostraMensagem, a refused grant or a held block is explained in a warning. When the
// permission tables cannot be read the reason is shown and the operation is refused (false
// for a grant, true for a block).
//   banco: alias or directory of the permission tables (BancoPermissoes; blank: the alias);
//   filial: FilialAtual in decimal; usuario: UsuarioAtual; nivel: NivelUsuario.
// The permissions of each company and user, and the catalogue of permission names, are read
// once and kept for the rest of the run.
bool TemPermissao(const QString &banco, const QString &filial, const QString &usuario,
                  const QString &permissao, const QString &nivel, bool mostraMensagem);

// Whether the current user may do a guarded operation: asks TemPermissao (with its message)
// only while both permission switches of the session are on; otherwise it is allowed.
bool permiteOperacao(const QString &permissao);

// Forgets the permissions read so far (tests; a new run).
void descartaPermissoes();

} // namespace shell
