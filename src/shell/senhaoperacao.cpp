#include "shell/senhaoperacao.h"

#include "shell/formsenha.h"
#include "shell/logrow.h"
#include "shell/session.h"
#include "store/access.h"
#include "store/prompt.h"
#include "store/query.h"

#include <QDialog>
#include <QLineEdit>

namespace shell {

namespace {

QString alias()
{
    return store::Databases::aliasName();
}

// Empties the access-log context of the session when the prompt ends, however it ends.
struct LogContextReset
{
    ~LogContextReset()
    {
        Session &s = session();
        s.LogOperacao.clear();
        s.LogTabela.clear();
        s.LogRegistro.clear();
    }
};

// Opens the query on the row whose Codigo is the key, bound.
store::Result openRow(store::Query &query, const QString &sql, const QVariant &key)
{
    query.setSql(sql);
    query.setParam(QStringLiteral("Codigo"), key);
    return query.open();
}

bool samePassword(const QString &stored, const QString &typed)
{
    return stored.toUpper().trimmed() == typed.toUpper().trimmed();
}

// Checks the user typed in the dialog and, on success, records and identifies him.
bool identifyUser(const TFormSenha &dialog, const QString &descricaoAcesso)
{
    store::Query user(alias());
    const QString sql = QStringLiteral("SELECT Codigo, Senha, Nivel FROM Usuarios WHERE Codigo = "
                                       ":Codigo");
    if (const store::Result r = openRow(user, sql, dialog.edUsuario->text()); !r)
        return prompt::succeeded(r);
    if (user.isEmpty()) {
        prompt::information(QStringLiteral("Usuário não cadastrado!"));
        return false;
    }
    // The user's password counts in any letter case, but every blank counts.
    if (user.field(QStringLiteral("Senha")).asString().toUpper() !=
        dialog.edSenhaUsu->text().toUpper()) {
        prompt::error(QStringLiteral("A senha do usuário é inválida!"));
        return false;
    }
    const QString codigo = user.field(QStringLiteral("Codigo")).asString();
    // Recorded first: a failed write leaves the session's user as it was.
    if (!prompt::succeeded(gravaLogAcesso(dialog.mesLog(), descricaoAcesso, codigo)))
        return false;
    session().UsuarioAtual = codigo;
    session().NivelUsuario = user.field(QStringLiteral("Nivel")).asString();
    return true;
}

bool askPassword(int codigo)
{
    // Read afresh at each prompt: passwords changed at other workstations count at once.
    store::Query acesso(alias());
    const QString sql = QStringLiteral("SELECT Conteudo, Descricao, Inf_Usuario FROM Acesso "
                                       "WHERE Codigo = :Codigo");
    if (const store::Result r = openRow(acesso, sql, codigo); !r)
        return prompt::succeeded(r);
    const QString senha = acesso.field(QStringLiteral("Conteudo")).asString();
    if (acesso.isEmpty() || senha.trimmed().isEmpty())
        return true; // the operation is not guarded

    if (!FormSenha)
        FormSenha = new TFormSenha;
    TFormSenha &dialog = *FormSenha;
    dialog.setWindowTitle(QStringLiteral("Entre com a senha ") + QString::number(codigo));
    dialog.preparaAcesso(acesso.field(QStringLiteral("Inf_Usuario")).asString());
    if (prompt::showModal(&dialog) != QDialog::Accepted)
        return false;
    if (!samePassword(senha, dialog.EdSenha->text())) {
        prompt::error(QStringLiteral("Senha invalida"));
        return false;
    }
    if (!dialog.pedeUsuario())
        return true;
    return identifyUser(dialog, acesso.field(QStringLiteral("Descricao")).asString());
}

} // namespace

QString tabelaLogAcesso(const QString &mes)
{
    return QStringLiteral("Log") + mes;
}

store::Result gravaLogAcesso(const QString &mes, const QString &acesso, const QString &usuario)
{
    const Session &s = session();
    return appendLogRow(store::accessLogTable(tabelaLogAcesso(mes)),
                        {
                            {QStringLiteral("DataHora"), QDateTime::currentDateTime()},
                            {QStringLiteral("Tabela"), s.LogTabela},
                            {QStringLiteral("Acesso"), acesso},
                            {QStringLiteral("Registro"), s.LogRegistro},
                            {QStringLiteral("Operacao"), s.LogOperacao},
                            {QStringLiteral("Usuario"), usuario},
                        });
}

bool SenhaOperacao(int codigo)
{
    const LogContextReset reset;
    return askPassword(codigo);
}

} // namespace shell
