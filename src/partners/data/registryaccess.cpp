/*
 * Wraps the permission, operation-password and audit-log calls of the partner screens, each
 * reading the global shell::session(). Permission control counts as on only when both
 * ControlePermissao1 and ControlePermissao2 are set. granted and blocked both look at that switch
 * but read a held permission in opposite ways: one allows, the other forbids.
 */
#include "partners/data/registryaccess.h"

#include "shell/logsistema.h"
#include "shell/permissao.h"
#include "shell/senhaoperacao.h"
#include "shell/session.h"

namespace partners {

namespace {

bool permissionControl()
{
    const shell::Session &s = shell::session();
    return s.ControlePermissao1 && s.ControlePermissao2;
}

bool holds(const QString &permission, bool showMessage)
{
    const shell::Session &s = shell::session();
    return shell::TemPermissao(s.BancoPermissoes, s.FilialAtualTexto, s.UsuarioAtual, permission,
                               s.NivelUsuario, showMessage);
}

} // namespace

bool granted(const QString &permission, bool showMessage)
{
    // With control off, every permission counts as granted and nothing is asked.
    return !permissionControl() || holds(permission, showMessage);
}

bool blocked(const QString &permission)
{
    // With control off, nothing is blocked. This check never shows a message.
    return permissionControl() && holds(permission, false);
}

bool userLoggedIn()
{
    return shell::session().ControlePermissao1;
}

bool operationPassword(int code, const QString &operation, const QString &table,
                       const QString &record)
{
    shell::Session &s = shell::session();
    // These are written to the shared session before the password is asked, so the access log of
    // that call records them. They stay on the session afterwards.
    s.LogOperacao = operation;
    s.LogTabela = table;
    s.LogRegistro = record;
    return shell::SenhaOperacao(code);
}

void auditEntry(QChar operation, const QString &text)
{
    const shell::Session &s = shell::session();
    shell::GravaLogSistema(s.FilialAtual, QStringLiteral("FoCadastroCliFor"), QString(operation),
                           s.UsuarioAtual, QString(), text);
}

store::Result writeAuditEntry(QChar operation, const QString &text)
{
    const shell::Session &s = shell::session();
    // This passes the current time itself and hands any failure back to the caller.
    return shell::gravaLogSistema(QDateTime::currentDateTime(), s.FilialAtual,
                                  QStringLiteral("FoCadastroCliFor"), QString(operation),
                                  s.UsuarioAtual, QString(), text);
}

} // namespace partners
