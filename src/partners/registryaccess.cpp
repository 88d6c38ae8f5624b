/*
 * Answers the partner registry's questions about permissions, the logged-in user, operation
 * passwords and audit entries from the shell session's state.
 */
#include "partners/registryaccess.h"

#include "shell/session.h"

namespace partners {

namespace {

bool permissionControl()
{
    const shell::Session &s = shell::session();
    // Permission control counts as on only when both session switches are on.
    return s.ControlePermissao1 && s.ControlePermissao2;
}

} // namespace

bool granted(const QString &permission, bool showMessage)
{
    Q_UNUSED(permission);
    Q_UNUSED(showMessage);
    // PENDING(issue 15): TemPermissao when permission control is on.
    return !permissionControl();
}

bool blocked(const QString &permission)
{
    Q_UNUSED(permission);
    // PENDING(issue 15): TemPermissao when permission control is on.
    return false;
}

bool userLoggedIn()
{
    // The user counts as logged in when the first permission switch is on.
    return shell::session().ControlePermissao1;
}

bool operationPassword(int code, const QString &operation, const QString &table,
                       const QString &record)
{
    Q_UNUSED(code);
    shell::Session &s = shell::session();
    s.LogOperacao = operation;
    s.LogTabela = table;
    s.LogRegistro = record;
    // PENDING(issue 15): SenhaOperacao(code).
    s.LogOperacao.clear();
    s.LogTabela.clear();
    s.LogRegistro.clear();
    return true;
}

void auditEntry(QChar operation, const QString &text)
{
    Q_UNUSED(operation);
    Q_UNUSED(text);
    // PENDING(issue 15): GravaLogSistema.
}

} // namespace partners
