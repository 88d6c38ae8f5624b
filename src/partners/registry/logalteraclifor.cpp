/*
 * Holds two permission-guarded partner actions: viewing a partner's change log and moving the
 * partner between the client and supplier systems. The log is read through abreLogAlteracao, which
 * loads the statement from logAlteracaoSql with the company and the code, and it is shown in a
 * grid inside a modal window. The system swap asks for confirmation and then for a new value.
 * trocaSistemaClifor then validates that value, edits and saves the table row and writes an audit
 * entry. An edit or save that fails is cancelled.
 */
#include "partners/registry/logalteraclifor.h"

#include "shell/logsistema.h"
#include "shell/permissao.h"
#include "shell/session.h"
#include "store/prompt.h"
#include "store/query.h"
#include "store/saveroutines.h"
#include "store/table.h"
#include "ui/datasetgrid.h"
#include "ui/inputbox.h"

#include <QDialog>
#include <QFont>
#include <QLabel>
#include <QVBoxLayout>

namespace partners {

namespace {

bool permite(const QString &permissao)
{
    const shell::Session &s = shell::session();
    // Permission is only checked when both control switches are on; with either switch off, every
    // action is allowed.
    return !(s.ControlePermissao1 && s.ControlePermissao2) ||
           shell::TemPermissao(s.BancoPermissoes, s.FilialAtualTexto, s.UsuarioAtual, permissao,
                               s.NivelUsuario, true);
}

} // namespace

QStringList logAlteracaoSql()
{
    return {QStringLiteral("SELECT * FROM Sped_AlteraClifor"),
            QStringLiteral(" WHERE Filial = :Filial AND Cod_Clifor = :Cod_Clifor"),
            QStringLiteral(" ORDER BY Dt_Altera")};
}

store::Result abreLogAlteracao(store::Query &query, int filial, int codigo)
{
    // Closing and clearing first lets a caller reuse a query; otherwise the new lines would join
    // the statement it already held.
    query.close();
    query.clearSql();
    for (const QString &line : logAlteracaoSql())
        query.addSql(line);
    query.setParam(QStringLiteral("Filial"), filial);
    query.setParam(QStringLiteral("Cod_Clifor"), codigo);
    return query.open();
}

void ConsultaLogAlteracaoClifor(int filial, int codigo, const QString &nome, QWidget *parent)
{
    if (!permite(QStringLiteral("AcessoConsultaLogAlteraClifor")))
        return;
    // The query outlives the window, so the grid never shows a deleted list.
    store::Query query;
    // When the query cannot open, no window appears.
    if (!prompt::succeeded(abreLogAlteracao(query, filial, codigo)))
        return;
    QDialog window(parent);
    // For partner 57 named LOJA X, the title reads "Cliente : 57 - LOJA X".
    window.setWindowTitle(QStringLiteral("Cliente : %1 - %2").arg(codigo).arg(nome));
    window.resize(545, 400);

    auto *title =
        new QLabel(QStringLiteral("Log de Alteração de Clientes e Fornecedores :"), &window);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    title->setFixedHeight(46);
    auto *grid = new ui::DatasetGrid(&window);
    grid->setObjectName(QStringLiteral("DBGrid1"));
    grid->setColumns({
        {QStringLiteral("Dt_Altera"), QStringLiteral("Data Altera"), 80},
        {QStringLiteral("Nome"), QStringLiteral("Nome Anterior"), 240},
        {QStringLiteral("Cod_Pais"), QStringLiteral("Cod Pais"), 70},
        {QStringLiteral("Cnpj"), QStringLiteral("Cnpj"), 100},
        {QStringLiteral("Ie"), QStringLiteral("Insc Est"), 100},
        {QStringLiteral("CodMunic"), QStringLiteral("Cod Municipio"), 100},
        {QStringLiteral("Suframa"), QStringLiteral("Suframa"), 100},
        {QStringLiteral("Endereco"), QStringLiteral("Endereco"), 150},
        {QStringLiteral("Numero"), QStringLiteral("Numero"), 50},
        {QStringLiteral("Complemento"), QStringLiteral("Complemento"), 150},
        {QStringLiteral("Bairro"), QStringLiteral("Bairro"), 150},
    });
    // The grid reads rows straight from the query, so the query stays open until the modal window
    // returns and is closed only after that.
    grid->setDataset(&query);
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(title);
    layout->addWidget(grid, 1);
    window.setWindowState(Qt::WindowMaximized);
    prompt::showModal(&window);
    query.close();
}

bool trocaSistemaClifor(store::Table &clifor, const QString &resposta)
{
    // Spaces around the answer are ignored, so " 1 " counts as "1".
    const QString sistema = resposta.trimmed();
    if (sistema != QLatin1String("0") && sistema != QLatin1String("1")) {
        prompt::error(QStringLiteral("Sistema incorreto"));
        return false;
    }
    // The row must be in edit before its field can be set; a failed edit leaves the row untouched.
    if (!EditaRegistro(clifor))
        return false;
    // The old value is read before the change so the audit text can show both values.
    const QString anterior = clifor.field(QStringLiteral("Sistema")).asString();
    const int filial = int(clifor.field(QStringLiteral("Filial")).asInteger());
    const qint64 codigo = clifor.field(QStringLiteral("Cod_Clifor")).asInteger();
    if (!prompt::succeeded(clifor.field(QStringLiteral("Sistema")).setAsString(sistema)) ||
        !GravaRegistro(clifor)) {
        // Cancelling drops the half-made change, so the row is not left in edit.
        clifor.cancel();
        return false;
    }
    const shell::Session &s = shell::session();
    // Moving partner 57 from 0 to 1 logs "Sistema do cliente 57 alterado de 0 para 1"; an answer
    // equal to the present system is still saved and logged.
    shell::GravaLogSistema(filial, QStringLiteral("FoCadastroCliFor"), QStringLiteral("E"),
                           s.UsuarioAtual, QStringLiteral("CLIFOR"),
                           QStringLiteral("Sistema do cliente %1 alterado de %2 para %3")
                               .arg(codigo)
                               .arg(anterior, sistema));
    return true;
}

void TrocarSistemaClifor(store::Table &clifor, QWidget *parent)
{
    if (!permite(QStringLiteral("AcessoAlterarSistemaClifor")))
        return;
    if (!prompt::yesNo(QStringLiteral("Tem certeza que desja alterar o sistema deste registro?"
                                      "\n\nInforme : \n0 para CLIENTES\n1 para FORNECEDORES")))
        return;
    // Cancelling answers the present system, so the partner is saved again as it is.
    QString resposta = clifor.field(QStringLiteral("Sistema")).asString();
    ui::inputQuery(QStringLiteral("Informe o sistema :"), QStringLiteral("Sistema :"), resposta);
    // Errors are reported inside trocaSistemaClifor; its result is not used here.
    trocaSistemaClifor(clifor, resposta);
}

} // namespace partners
