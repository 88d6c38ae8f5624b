// The partner's sub-lists on the registry: contact persons ("Pessoas"), children ("Civil",
// company model 39) and the seller of each product group ("Grupo produto", company model 121).
// Each has its five buttons and its own browsing and editing states (SubList).

#include "partners/registry/cadastroclifor.h"

#include "partners/data/dmclifor.h"
#include "partners/registry/registrycontext.h"
#include "shell/config.h"
#include "store/prompt.h"
#include "store/query.h"
#include "store/saveroutines.h"
#include "ui/datasetgrid.h"
#include "ui/dateedit.h"
#include "ui/fieldbinder.h"

#include <QEvent>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>

namespace partners {

using namespace registry;

namespace {

// Key field names shared by the children and product-group tables.
const QString kFilial = QStringLiteral("Filial");
const QString kCodClifor = QStringLiteral("Cod_Clifor");

// The next number of a partner's rows: the largest one stored plus one, read as the row is
// saved, so a number freed by a deletion or taken by another workstation is never reused.
store::Result proximoNumero(const QString &table, const QString &field, int filial, qint64 code,
                            qint64 &next)
{
    // Table and field names go into the SQL text, while filial and code are bound parameters. For
    // example, stored numbers 1, 2 and 5 give 6. An empty result gives 1.
    store::Query q;
    q.setSql(QStringLiteral("SELECT MAX(%1) AS N FROM %2 WHERE Filial = :F AND Cod_Clifor = :C")
                 .arg(field, table));
    q.setParam(QStringLiteral("F"), filial);
    q.setParam(QStringLiteral("C"), code);
    if (const store::Result r = q.open(); !r)
        return r;
    next = q.isEmpty() ? 1 : q.field(QStringLiteral("N")).asInteger() + 1;
    return {};
}

// Deletes the current row and writes the table to disk.
bool apagaLinha(store::Table &table)
{
    // The flush runs only if the delete succeeded, and any failure is shown.
    store::Result r = table.deleteRecord();
    if (r)
        r = table.flush();
    return prompt::succeeded(r);
}

// Closing before opening makes the list re-run its query, even when it was already open.
bool reabre(store::Dataset &list)
{
    list.close();
    return prompt::succeeded(list.open());
}

} // namespace

// Each SubList gets its five buttons and, in the same order, the actions for Incluir, Alterar,
// Excluir, Gravar and Cancelar, plus a test for whether the list has rows. The children list has
// no group box, and its name editor is found by object name.
void TFoCadastroCliFor::connectSubLists()
{
    m_pessoas =
        new SubList(QStringLiteral("Pessoas"), {Button3, Button4, Button5, Button7, Button8},
                    {[this] { return incluiPessoa(); }, [this] { return alteraPessoa(); },
                     [this] { excluiPessoa(); }, [this] { return gravaPessoa(); },
                     [this] {
                         TCttCliFo.cancel();
                         m_binderPessoas->refresh();
                     },
                     [this] { return TCttCliFo.isOpen() && !TCttCliFo.isEmpty(); }},
                    {DBGridPessoas}, {GroupPessoas}, DBEditNomePessoa, this);
    m_filhos = new SubList(
        QStringLiteral("Civil"), {btnIncFilho, btnAltFilho, btnExcFilho, btnGravar, btnCancelar},
        {[this] { return incluiFilho(); }, [this] { return alteraFilho(); },
         [this] { excluiFilho(); }, [this] { return gravaFilho(); }, [this] { cancelaFilho(); },
         [this] { return m_dm->QFilhos.isOpen() && !m_dm->QFilhos.isEmpty(); }},
        {DBGridFilhos}, {}, findChild<QWidget *>(QStringLiteral("DBEditNomeFilho")), this);
    m_grupos =
        new SubList(QStringLiteral("Grupo produto"),
                    {btnIncluir, btnAlterar, btnExcluir, btnGravarGrupo, btnCancelarGrupo},
                    {[this] { return incluiGrupo(); }, [this] { return alteraGrupo(); },
                     [this] { excluiGrupo(); }, [this] { return gravaGrupo(); },
                     [this] {
                         m_dm->Tclprvend.cancel();
                         Panel3->hide();
                     },
                     [this] { return m_dm->QClprvend.isOpen() && !m_dm->QClprvend.isEmpty(); }},
                    {DBGridGrupoProduto}, {Panel3}, Edit2, this);

    // Alterar and Excluir follow the rows as the partner moves or a list is read again.
    const auto watch = [](store::Dataset &rows, SubList *list) {
        connect(&rows, &store::Dataset::afterOpen, list, &SubList::update);
        connect(&rows, &store::Dataset::afterScroll, list, &SubList::update);
        connect(&rows, &store::Dataset::afterClose, list, &SubList::update);
    };
    watch(TCttCliFo, m_pessoas);
    watch(m_dm->QFilhos, m_filhos);
    watch(m_dm->QClprvend, m_grupos);
    // Edit2 and Cod_Vende are kept in step both ways: typing writes the field while the row is
    // being edited, and leaving a bound editor reloads Edit2 from the field.
    connect(Edit2, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (m_dm->Tclprvend.isEditing())
            prompt::succeeded(m_dm->Tclprvend.field(QStringLiteral("Cod_Vende")).setAsString(text));
    });
    connect(m_binderGrupo, &ui::FieldBinder::editorLeft, this, [this] {
        Edit2->setText(m_dm->Tclprvend.field(QStringLiteral("Cod_Vende")).asString());
    });
    connect(PageControl1, &QTabWidget::currentChanged, this, &TFoCadastroCliFor::abaMudou);
    // Selecting the children's list page on PageControl2 while the children tab is open reads the
    // list again.
    connect(PageControl2, &QTabWidget::currentChanged, this, [this](int index) {
        if (PageControl2->widget(index) == DBGridFilhos->parentWidget() &&
            PageControl1->currentWidget() == TabSheet8)
            abreFilhos();
    });
    for (QWidget *date : {DBEditDataBatismo, DBEditDataComunhao, DBEditDataCrisma})
        date->installEventFilter(this);
    // Starts with only the list page of the children tabs visible.
    mostraAbasFilho(false);
}

// ----- contact persons -----

bool TFoCadastroCliFor::incluiPessoa()
{
    // The row is appended after the last one with only its keys set. Its Sequencia is assigned
    // when it is saved, and any failing key write cancels the append.
    if (codigoAtual() == 0)
        return false;
    if (!TCttCliFo.isOpen() && !prompt::succeeded(TCttCliFo.open()))
        return false;
    TCttCliFo.last();
    store::Result r = TCttCliFo.append();
    if (r)
        r = TCttCliFo.field(kFilial).setValue(filial());
    if (r)
        r = TCttCliFo.field(QStringLiteral("Cod_CliFor")).setValue(codigoAtual());
    if (!prompt::succeeded(r)) {
        TCttCliFo.cancel();
        return false;
    }
    return true;
}

bool TFoCadastroCliFor::alteraPessoa()
{
    return EditaRegistro(TCttCliFo);
}

void TFoCadastroCliFor::excluiPessoa()
{
    if (prompt::yesNo(QStringLiteral("Confirma exclusão do registro")))
        apagaLinha(TCttCliFo);
}

bool TFoCadastroCliFor::gravaPessoa()
{
    if (!m_binderPessoas->commit())
        return false;
    const bool nova = TCttCliFo.state() == store::DatasetState::Insert;
    // New rows get MAX+1 at save time, read after the binder commit; edited rows keep their
    // number.
    qint64 sequencia = TCttCliFo.field(QStringLiteral("Sequencia")).asInteger();
    if (nova) {
        if (!prompt::succeeded(proximoNumero(QStringLiteral("CttCliFo"),
                                             QStringLiteral("Sequencia"), filial(), codigoAtual(),
                                             sequencia)) ||
            !prompt::succeeded(TCttCliFo.field(QStringLiteral("Sequencia")).setValue(sequencia)))
            return false;
    }
    if (!GravaRegistro(TCttCliFo))
        return false;
    // A new contact is remembered so that cancelling the partner's inclusion can delete it.
    if (nova)
        lembraInclusao(QStringLiteral("CttCliFo"), QStringLiteral("Sequencia"), sequencia);
    return true;
}

// ----- children -----

void TFoCadastroCliFor::mostraAbasFilho(bool detalhe)
{
    // Page 0 is the list and the other pages are detail. For example, detalhe=true hides page 0,
    // shows pages 1 onward and selects page 1.
    for (int i = 0; i < PageControl2->count(); ++i)
        PageControl2->setTabVisible(i, (i == 0) != detalhe);
    PageControl2->setCurrentIndex(detalhe ? 1 : 0);
}

void TFoCadastroCliFor::abreFilhos()
{
    // Skipped while a child is being edited, so that re-reading the list cannot drop what was
    // typed.
    if (m_filhos->isEditing())
        return;
    if (reabre(m_dm->QFilhos)) {
        m_dm->QFilhos.last();
        if (!m_dm->TFilhos.isOpen())
            prompt::succeeded(m_dm->TFilhos.open());
    }
    // The buttons are refreshed even when the list failed to open.
    m_filhos->update();
}

bool TFoCadastroCliFor::incluiFilho()
{
    const qint64 code = codigoAtual();
    if (code == 0)
        return false;
    store::Table &filho = m_dm->TFilhos;
    // The number is read before the append, from rows already stored.
    qint64 numero = 0;
    if (!prompt::succeeded(proximoNumero(QStringLiteral("Filhos"), QStringLiteral("Numero"),
                                         filial(), code, numero)))
        return false;
    // The child is written at once, so that its detail tabs edit a stored row.
    if (!filho.isOpen() && !prompt::succeeded(filho.open()))
        return false;
    store::Result r = filho.append();
    if (r)
        r = filho.field(kFilial).setValue(filial());
    if (r)
        r = filho.field(kCodClifor).setValue(code);
    if (r)
        r = filho.field(QStringLiteral("Numero")).setValue(numero);
    if (!prompt::succeeded(r)) {
        filho.cancel();
        return false;
    }
    if (!GravaRegistro(filho))
        return false;
    lembraInclusao(QStringLiteral("Filhos"), QStringLiteral("Numero"), numero);
    // The list is re-read and moved to the new number, then TFilhos enters edit on its just-posted
    // row. m_modoFilho 'I' lets Cancelar delete it.
    if (!reabre(m_dm->QFilhos) || !m_dm->QFilhos.locate(QStringLiteral("Numero"), numero) ||
        !EditaRegistro(filho))
        return false;
    m_modoFilho = QLatin1Char('I');
    mostraAbasFilho(true);
    return true;
}

bool TFoCadastroCliFor::alteraFilho()
{
    if (!EditaRegistro(m_dm->TFilhos))
        return false;
    m_modoFilho = QLatin1Char('A');
    mostraAbasFilho(true);
    return true;
}

bool TFoCadastroCliFor::gravaFilho()
{
    if (!m_binderFilhos->commit() || !GravaRegistro(m_dm->TFilhos))
        return false;
    mostraAbasFilho(false);
    reabre(m_dm->QFilhos);
    return true;
}

void TFoCadastroCliFor::cancelaFilho()
{
    store::Table &filho = m_dm->TFilhos;
    // The number is read before cancel, which may move or restore the row.
    const QVariant numero = filho.field(QStringLiteral("Numero")).value();
    filho.cancel();
    m_binderFilhos->refresh();
    // The child Incluir wrote goes with the cancelled inclusion.
    if (m_modoFilho == QLatin1Char('I') && !filho.isEmpty() && apagaLinha(filho)) {
        // The deleted child is dropped from the inclusion list, so removeLinhasDaInclusao does not
        // delete it a second time.
        m_linhasDaInclusao.removeIf([&numero](const LinhaIncluida &row) {
            return row.table == QLatin1String("Filhos") && row.key == numero;
        });
    }
    mostraAbasFilho(false);
    reabre(m_dm->QFilhos);
}

void TFoCadastroCliFor::excluiFilho()
{
    if (prompt::yesNo(QStringLiteral("Confirma exclusao do registro")))
        apagaLinha(m_dm->TFilhos);
    // The list is re-read whether or not the deletion was confirmed.
    reabre(m_dm->QFilhos);
}

// The sacrament's locality and church start from the installation's usual pair when its date
// is entered still empty.
void TFoCadastroCliFor::sacramentoPadrao(const char *data, const char *local, const char *igreja)
{
    store::Table &filho = m_dm->TFilhos;
    // Acts only when the date field is still null. A configuration value that is empty leaves its
    // field untouched.
    if (!filho.isEditing() || !filho.field(QLatin1String(data)).isNull())
        return;
    const QString localidade =
        shell::configValue(QStringLiteral("Sacramentos"), QStringLiteral("Localidade"));
    const QString paroquia =
        shell::configValue(QStringLiteral("Sacramentos"), QStringLiteral("Igreja"));
    if (!localidade.isEmpty())
        prompt::succeeded(filho.field(QLatin1String(local)).setAsString(localidade));
    if (!paroquia.isEmpty())
        prompt::succeeded(filho.field(QLatin1String(igreja)).setAsString(paroquia));
}

// ----- product-group sellers -----

void TFoCadastroCliFor::reabreGrupos()
{
    m_dm->QClprvend.close();
    // The query is bound to the current partner's code on every re-read.
    m_dm->QClprvend.setParam(QStringLiteral("CodCli"), codigoAtual());
    prompt::succeeded(m_dm->QClprvend.open());
}

bool TFoCadastroCliFor::localizaGrupo()
{
    store::Table &grupos = m_dm->Tclprvend;
    // Finds the table row that matches the query's current row by Filial, Cod_Clifor and Nivel2.
    // It needs the table open and a current query row, and otherwise shows a notice.
    const bool found = grupos.isOpen() && m_dm->QClprvend.currentRow() >= 0 &&
                       grupos.locate(QStringLiteral("Filial;Cod_Clifor;Nivel2"),
                                     {filial(), codigoAtual(),
                                      m_dm->QClprvend.field(QStringLiteral("Nivel2")).value()});
    if (!found)
        prompt::information(QStringLiteral("Registro não cadastrado"));
    return found;
}

bool TFoCadastroCliFor::incluiGrupo()
{
    store::Table &grupos = m_dm->Tclprvend;
    if (codigoAtual() == 0 || (!grupos.isOpen() && !prompt::succeeded(grupos.open())))
        return false;
    store::Result r = grupos.append();
    if (r)
        r = grupos.field(kFilial).setValue(filial());
    if (r)
        r = grupos.field(kCodClifor).setValue(codigoAtual());
    // The seller typed in Edit2 before Incluir is carried into the new row.
    if (r && !Edit2->text().isEmpty())
        r = grupos.field(QStringLiteral("Cod_Vende")).setAsString(Edit2->text());
    if (!prompt::succeeded(r)) {
        grupos.cancel();
        return false;
    }
    Panel3->show();
    return true;
}

bool TFoCadastroCliFor::alteraGrupo()
{
    if (!localizaGrupo()) {
        // A row missing from the table makes the list be read again, so it drops the stale entry.
        reabreGrupos();
        return false;
    }
    if (!EditaRegistro(m_dm->Tclprvend))
        return false;
    Edit2->setText(m_dm->Tclprvend.field(QStringLiteral("Cod_Vende")).asString());
    Panel3->show();
    return true;
}

void TFoCadastroCliFor::excluiGrupo()
{
    if (localizaGrupo() && prompt::yesNo(QStringLiteral("Confirma eliminação deste registro ?")))
        apagaLinha(m_dm->Tclprvend);
    reabreGrupos();
}

bool TFoCadastroCliFor::gravaGrupo()
{
    store::Table &grupos = m_dm->Tclprvend;
    if (!m_binderGrupo->commit())
        return false;
    const bool nova = grupos.state() == store::DatasetState::Insert;
    // Nivel2 is read before the post and becomes the key remembered for removal.
    const QVariant nivel = grupos.field(QStringLiteral("Nivel2")).value();
    if (!GravaRegistro(grupos))
        return false;
    if (nova)
        lembraInclusao(QStringLiteral("Clprvend"), QStringLiteral("Nivel2"), nivel);
    reabreGrupos();
    Panel3->hide();
    return true;
}

// ----- leaving a list, cancelling the partner -----

bool TFoCadastroCliFor::subListaEmEdicao() const
{
    return m_pessoas->isEditing() || m_filhos->isEditing() || m_grupos->isEditing();
}

// Stops at the first list that fails to save, and later lists are left as they are.
bool TFoCadastroCliFor::gravaSubListas()
{
    for (SubList *list : {m_pessoas, m_filhos, m_grupos}) {
        if (!list->gravar())
            return false;
    }
    return true;
}

bool TFoCadastroCliFor::concluiSubListas()
{
    // Same order as gravaSubListas; concluiEdicao decides, through its SubList, whether each list
    // saves or drops what is being typed.
    for (SubList *list : {m_pessoas, m_filhos, m_grupos}) {
        if (!list->concluiEdicao())
            return false;
    }
    return true;
}

void TFoCadastroCliFor::abaMudou(int index)
{
    QWidget *anterior = m_abaAnterior;
    QWidget *atual = PageControl1->widget(index);
    if (anterior == atual)
        return;
    const QList<QPair<QWidget *, SubList *>> listas = {
        {TabSheet16, m_pessoas}, {TabSheet8, m_filhos}, {TabSheet14, m_grupos}};
    for (const auto &[aba, lista] : listas) {
        // When leaving a tab whose editing cannot be concluded, the previous tab is selected again
        // with signals blocked, so this handler does not run again. m_abaAnterior stays unchanged.
        if (aba == anterior && !lista->concluiEdicao()) {
            // The failed save keeps the typing: the user stays on its tab.
            const QSignalBlocker quiet(PageControl1);
            PageControl1->setCurrentWidget(anterior);
            return;
        }
    }
    m_abaAnterior = atual;
    // The children datasets stay open only while their tab is shown.
    if (anterior == TabSheet8) {
        m_dm->QFilhos.close();
        m_dm->TFilhos.close();
    }
    if (atual == TabSheet8) {
        mostraAbasFilho(false);
        abreFilhos();
    }
}

void TFoCadastroCliFor::lembraInclusao(const QString &table, const QString &keyField,
                                       const QVariant &key)
{
    // Remembers a row only while the partner itself is still being inserted; rows added to a
    // stored partner are not tracked.
    if (m_modo == modo::incluir && m_dm->TClifor.state() == store::DatasetState::Insert)
        m_linhasDaInclusao.append({table, keyField, key});
}

void TFoCadastroCliFor::removeLinhasDaInclusao()
{
    const qint64 code = m_dm->TClifor.field(kCodClifor).asInteger();
    // Each remembered row is deleted by Filial, the current code and its own key. A failure is
    // shown but does not stop the rest, and the list is cleared afterwards.
    for (const LinhaIncluida &row : std::as_const(m_linhasDaInclusao)) {
        store::Query q;
        q.setSql(QStringLiteral("DELETE FROM %1 WHERE Filial = :F AND Cod_Clifor = :C AND %2 = :K")
                     .arg(row.table, row.keyField));
        q.setParam(QStringLiteral("F"), filial());
        q.setParam(QStringLiteral("C"), code);
        q.setParam(QStringLiteral("K"), row.key);
        prompt::succeeded(q.execSql());
    }
    m_linhasDaInclusao.clear();
}

} // namespace partners
