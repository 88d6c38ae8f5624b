/*
 * Keeps the register of loose materials in EXDIVERS. The Lista tab shows qrDiv, a query reopened
 * in the order of the search field last entered, and the Cadastro tab edits tbDiv through a
 * FieldBinder. Incluir takes the next code from MAX(CODIGO) and appends to tbDiv, while Alterar
 * and Excluir first reread tbDiv and place it on the code of the list's current row. Gravar
 * commits the editors, refuses a seal already carried elsewhere, saves, reopens the list and
 * returns to the saved code. Whether tbDiv is editing decides which handlers act, and only one tab
 * is shown at a time.
 */
#include "extinguisher/equipdiversos.h"

#include "extinguisher/labelcodes.h"
#include "extinguisher/sealcheck.h"
#include "printing/etiquetas.h"
#include "store/prompt.h"
#include "store/saveroutines.h"
#include "ui/named.h"
#include "ui/pages.h"
#include "ui/browseeditbuttons.h"
#include "ui/datasetgrid.h"
#include "ui/dateedit.h"
#include "ui/formlayout.h"
#include "ui/fieldbinder.h"
#include "ui/listsearch.h"
#include "ui/lookupcombo.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <limits>

namespace extinguisher {

using ui::button;
using ui::named;

// Gives the code for a new material from the highest code stored. An empty table (null maximum)
// starts at 1, and otherwise the code is one more, so 41 gives 42. A result past the 32-bit
// maximum gives no code, so 2147483647 yields nullopt. A result below 1 is raised to 1, so a
// highest code of -5 gives 1, and a value that does not read as a number counts as 0 and gives 1.
std::optional<qint32> nextMaterialCode(const QVariant &highestCode)
{
    if (highestCode.isNull())
        return 1;
    const qint64 next = highestCode.toLongLong() + 1;
    if (next > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return qint32(qMax<qint64>(next, 1));
}

// Names both the highest stored code and the 32-bit maximum, for the warning Incluir shows when
// nextMaterialCode gives no code.
QString materialCodesExhaustedMessage(const QVariant &highestCode)
{
    return QStringLiteral("Não é possível incluir: o último código (%1) já é o maior permitido "
                          "(%2).")
        .arg(highestCode.toLongLong())
        .arg(std::numeric_limits<qint32>::max());
}

namespace {

constexpr QLatin1String kCodigo("Codigo");
constexpr QLatin1String kSelo("Selo");

// Maps the list order to its ORDER BY; CODIGO breaks ties, so equal seals, previous seals, types
// or cylinders keep a fixed order. Any value not named here, PorCilindro among them, sorts by
// cylinder.
QString orderClause(int ordem)
{
    switch (ordem) {
    case TfoCadEquipDiversos::PorSelo:
        return QStringLiteral(" ORDER BY SELO, CODIGO");
    case TfoCadEquipDiversos::PorSeloAnterior:
        return QStringLiteral(" ORDER BY SELOANT, CODIGO");
    case TfoCadEquipDiversos::PorTipo:
        return QStringLiteral(" ORDER BY TIPO, CODIGO");
    default:
        return QStringLiteral(" ORDER BY CILINDRO, CODIGO");
    }
}

} // namespace

TfoCadEquipDiversos::TfoCadEquipDiversos(QWidget *parent)
    : ui::Screen(QStringLiteral("foCadEquipDiversos"), QStringLiteral("Cadastro de Materiais"),
                 parent)
{
    // qrDiv only lists and is reopened with SQL, tbDiv is the table that is edited and saved, and
    // tbTipo feeds the type lookup.
    qrDiv.setObjectName(QStringLiteral("qrDiv"));
    tbDiv.setObjectName(QStringLiteral("tbDiv"));
    tbDiv.setTableName(QStringLiteral("ExDivers.db"));
    tbTipo.setObjectName(QStringLiteral("tbTipo"));
    tbTipo.setTableName(QStringLiteral("EXTIPO.db"));
    qrAux.setObjectName(QStringLiteral("qrAux"));

    PageControl1 = named(new QTabWidget(this), "PageControl1");
    buildLista();
    buildCadastro();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1);
    resize(1040, 560);

    // Alter and Delete act on the list row; Save and Cancel on the row in editing.
    m_listButtons = new ui::BrowseEditButtons(
        &qrDiv, {nullptr, btAlterar, btExcluir, nullptr, nullptr, nullptr}, this);
    m_editButtons = new ui::BrowseEditButtons(
        &tbDiv, {btIncluir, nullptr, nullptr, btGravar, btCancelar, btFechar}, this);

    connect(btIncluir, &QPushButton::clicked, this, &TfoCadEquipDiversos::btIncluirClick);
    connect(btAlterar, &QPushButton::clicked, this, &TfoCadEquipDiversos::btAlterarClick);
    connect(btExcluir, &QPushButton::clicked, this, &TfoCadEquipDiversos::btExcluirClick);
    connect(btFechar, &QPushButton::clicked, this, &QWidget::close);
    connect(btGravar, &QPushButton::clicked, this, &TfoCadEquipDiversos::btGravarClick);
    connect(btCancelar, &QPushButton::clicked, this, &TfoCadEquipDiversos::btCancelarClick);
    // The guard gets three steps: whether the editors hold unsaved changes, a save, and a discard.
    // btGravarClick returns nothing, so the save counts as done only when tbDiv has left editing.
    // A commit or seal check that stops it leaves tbDiv editing, which is read as failure.
    guardEditing({[this] { return m_binder->hasUnsavedChanges(); },
                  [this] {
                      btGravarClick();
                      return !tbDiv.isEditing();
                  },
                  [this] { btCancelarClick(); }});
    // The screen opens on the list; the form tab is shown only while a row is being edited.
    ui::showOnlyPage(PageControl1, TabSheet1);
}

TfoCadEquipDiversos::~TfoCadEquipDiversos()
{
    // The controls and their helpers go before the data sets they watch.
    delete m_listButtons;
    delete m_editButtons;
    delete m_search;
    delete m_binder;
    delete PageControl1;
}

void TfoCadEquipDiversos::buildLista()
{
    TabSheet1 = named(new QWidget, "TabSheet1");
    DBGrid1 = named(new ui::DatasetGrid(TabSheet1), "DBGrid1");
    DBGrid1->setColumns({
        {kCodigo, QStringLiteral("Código"), 60},
        {QStringLiteral("Cilindro"), QStringLiteral("Cilindro"), 90},
        {kSelo, QStringLiteral("Selo"), 110},
        {QStringLiteral("SeloAnt"), QStringLiteral("Selo Anterior"), 110},
        {QStringLiteral("Tipo"), QStringLiteral("Tipo"), 80},
        {QStringLiteral("Cliente"), QStringLiteral("Cliente"), 220},
        {QStringLiteral("Fone"), QStringLiteral("Fone"), 130},
        {QStringLiteral("Cidade"), QStringLiteral("Cidade"), 130},
        {QStringLiteral("Dt_Carga"), QStringLiteral("Carga"), 85},
        {QStringLiteral("Dt_Reteste"), QStringLiteral("Reteste"), 85},
        {QStringLiteral("DtVctCarga"), QStringLiteral("Vencimento"), 85},
        {QStringLiteral("Observacao"), QStringLiteral("Observação"), 200},
    });
    DBGrid1->setDataset(&qrDiv);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);

    auto searchEdit = [this](const char *name, const QString &placeholder) {
        QLineEdit *edit = named(new QLineEdit(TabSheet1), name);
        edit->setPlaceholderText(placeholder);
        return edit;
    };
    Edit1 = searchEdit("Edit1", QStringLiteral("Cilindro"));
    Edit2 = searchEdit("Edit2", QStringLiteral("Selo"));
    Edit3 = searchEdit("Edit3", QStringLiteral("Selo Anterior"));
    Edit4 = searchEdit("Edit4", QStringLiteral("Tipo"));
    m_search = new ui::ListSearch(
        &qrDiv,
        [this](int ordem) {
            // The order is stored before reopening because AbreDiversos reads m_ordemDiv both for
            // the ORDER BY and to set the search's order back.
            m_ordemDiv = ordem;
            AbreDiversos();
        },
        this);
    using Match = ui::ListSearch::Match;
    // All four fields match by prefix ignoring case, the seal field included.
    m_search->addField(Edit1, QStringLiteral("Cilindro"), Match::PrefixIgnoringCase);
    m_search->addField(Edit2, kSelo, Match::PrefixIgnoringCase);
    m_search->addField(Edit3, QStringLiteral("SeloAnt"), Match::PrefixIgnoringCase);
    m_search->addField(Edit4, QStringLiteral("Tipo"), Match::PrefixIgnoringCase);

    btIncluir = button("btIncluir", QStringLiteral("Incluir"), TabSheet1);
    btAlterar = button("btAlterar", QStringLiteral("Alterar"), TabSheet1);
    btExcluir = button("btExcluir", QStringLiteral("Excluir"), TabSheet1);
    btFechar = button("btFechar", QStringLiteral("Fechar"), TabSheet1);
    btEtiquetas = button("btEtiquetas", QStringLiteral("Etiquetas"), TabSheet1);
    btEtiquetas->setToolTip(QStringLiteral("Etiquetas com código QR dos materiais "
                                           "selecionados"));
    // Several materials may be picked for their labels.
    DBGrid1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    connect(btEtiquetas, &QPushButton::clicked, this, &TfoCadEquipDiversos::btEtiquetasClick);

    auto *searchRow = new QHBoxLayout;
    searchRow->addWidget(new QLabel(QStringLiteral("Pesquisar:"), TabSheet1));
    for (QLineEdit *edit : {Edit1, Edit2, Edit3, Edit4})
        searchRow->addWidget(edit, 1);
    searchRow->addStretch(1);
    for (QPushButton *b : {btIncluir, btAlterar, btExcluir, btEtiquetas, btFechar})
        searchRow->addWidget(b);
    auto *layout = new QVBoxLayout(TabSheet1);
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(searchRow);

    // Tab goes from the grid through the search fields to the buttons, in the order they are laid
    // out.
    const QList<QWidget *> chain = {DBGrid1,   Edit1,     Edit2,     Edit3,       Edit4,
                                    btIncluir, btAlterar, btExcluir, btEtiquetas, btFechar};
    for (int i = 1; i < chain.size(); ++i)
        setTabOrder(chain.at(i - 1), chain.at(i));
    PageControl1->addTab(TabSheet1, QStringLiteral("Lista"));
}

void TfoCadEquipDiversos::buildCadastro()
{
    TabSheet2 = named(new QWidget, "TabSheet2");
    m_binder = new ui::FieldBinder(&tbDiv, this);

    auto *form = new QGridLayout;
    // widthFor gives averageCharWidth × (chars + 3) + 8 pixels: with an average width of 7, an
    // 8-character field gets 7 × 11 + 8 = 85.
    const QFontMetrics metrics(font());
    // Each editor is as wide as its field's text, so the user sees how much fits.
    auto widthFor = [&](int chars) { return metrics.averageCharWidth() * (chars + 3) + 8; };
    auto place = [&](const QString &caption, QWidget *editor, int row, int column) {
        ui::addField(form, row, column, caption, editor, 1, Qt::AlignLeft);
    };
    // Each text editor is created on the form tab, fixed to its field's width and bound to the
    // tbDiv field, so commit and refresh reach it through m_binder.
    auto line = [&](const char *name, const QString &field, int chars) {
        QLineEdit *edit = named(new QLineEdit(TabSheet2), name);
        edit->setFixedWidth(widthFor(chars));
        m_binder->bind(edit, field);
        return edit;
    };
    auto date = [&](const char *name, const QString &field) {
        ui::DateEdit *edit = named(new ui::DateEdit(TabSheet2), name);
        // Room for the date and its calendar button.
        edit->setFixedWidth(edit->minimumWidth());
        m_binder->bind(edit, field);
        return edit;
    };

    DBEdit1 = line("DBEdit1", kCodigo, 8);
    // The code is given by Incluir and is the row's identity.
    DBEdit1->setEnabled(false);
    DBEdit1->setFocusPolicy(Qt::NoFocus);
    DBEdit2 = line("DBEdit2", QStringLiteral("Cliente"), 45);
    DBEdit3 = line("DBEdit3", QStringLiteral("Cidade"), 25);
    DBEdit4 = line("DBEdit4", QStringLiteral("Fone"), 15);
    DBEdit5 = line("DBEdit5", kSelo, 15);
    // The type is chosen from tbTipo by Cod_Tipo and Descricao and is bound to the material's Tipo
    // field like the other editors.
    DBLookupComboBox1 = named(new ui::LookupCombo(TabSheet2), "DBLookupComboBox1");
    DBLookupComboBox1->setLookup(&tbTipo, QStringLiteral("Cod_Tipo"), QStringLiteral("Descricao"));
    DBLookupComboBox1->setFixedWidth(widthFor(30));
    m_binder->bind(DBLookupComboBox1, QStringLiteral("Tipo"));
    DBEdit7 = line("DBEdit7", QStringLiteral("Cilindro"), 10);
    DBEdit11 = date("DBEdit11", QStringLiteral("Dt_Carga"));
    DBEdit9 = date("DBEdit9", QStringLiteral("Dt_Reteste"));
    DBEdit8 = date("DBEdit8", QStringLiteral("DtVctCarga"));
    DBEdit12 = line("DBEdit12", QStringLiteral("Observacao"), 40);
    DBEdit6 = line("DBEdit6", QStringLiteral("Num_Lote"), 8);
    DBEdit13 = line("DBEdit13", QStringLiteral("Num_OS"), 10);
    DBEdit14 = date("DBEdit14", QStringLiteral("Data_OS"));

    place(QStringLiteral("Código"), DBEdit1, 0, 0);
    place(QStringLiteral("Cliente"), DBEdit2, 1, 0);
    place(QStringLiteral("Cidade"), DBEdit3, 2, 0);
    place(QStringLiteral("Fone"), DBEdit4, 2, 2);
    place(QStringLiteral("Selo"), DBEdit5, 3, 0);
    place(QStringLiteral("Tipo"), DBLookupComboBox1, 3, 2);
    place(QStringLiteral("Cilindro"), DBEdit7, 4, 0);
    place(QStringLiteral("Carga"), DBEdit11, 5, 0);
    place(QStringLiteral("Reteste"), DBEdit9, 5, 2);
    place(QStringLiteral("Vencimento"), DBEdit8, 6, 0);
    place(QStringLiteral("Observação"), DBEdit12, 7, 0);
    place(QStringLiteral("Lote"), DBEdit6, 8, 0);
    place(QStringLiteral("Num.OS"), DBEdit13, 9, 0);
    place(QStringLiteral("Data OS"), DBEdit14, 9, 2);
    form->setColumnStretch(3, 1);

    btGravar = button("btGravar", QStringLiteral("Gravar"), TabSheet2);
    btCancelar = button("btCancelar", QStringLiteral("Cancelar"), TabSheet2);
    QHBoxLayout *buttons = ui::buttonRow({}, {btGravar, btCancelar});

    auto *layout = new QVBoxLayout(TabSheet2);
    layout->addLayout(form);
    layout->addStretch(1);
    layout->addLayout(buttons);

    // The code editor takes no focus, so the chain starts at Cliente and ends at the save and
    // cancel buttons.
    const QList<QWidget *> chain = {DBEdit2, DBEdit3,  DBEdit4,  DBEdit5,  DBLookupComboBox1,
                                    DBEdit7, DBEdit11, DBEdit9,  DBEdit8,  DBEdit12,
                                    DBEdit6, DBEdit13, DBEdit14, btGravar, btCancelar};
    for (int i = 1; i < chain.size(); ++i)
        setTabOrder(chain.at(i - 1), chain.at(i));
    PageControl1->addTab(TabSheet2, QStringLiteral("Cadastro"));
}

// The result of each opening goes to prompt::succeeded and does not stop the showing. Each showing
// starts in cylinder order, on the list tab, with focus on the grid.
void TfoCadEquipDiversos::FormShow()
{
    prompt::succeeded(tbTipo.open());
    prompt::succeeded(tbDiv.open());
    m_ordemDiv = PorCilindro;
    AbreDiversos();
    ui::showOnlyPage(PageControl1, TabSheet1);
    DBGrid1->setFocus();
}

void TfoCadEquipDiversos::FormClose()
{
    // A row left unchanged in editing is dropped; changed ones were asked about.
    if (tbDiv.isEditing())
        tbDiv.cancel();
    // All four data sets close, so the next FormShow reopens the tables and reads the list anew.
    tbTipo.close();
    tbDiv.close();
    qrDiv.close();
    qrAux.close();
}

void TfoCadEquipDiversos::AbreDiversos()
{
    // The search's order is set back to m_ordemDiv on each reopening, so the search and the ORDER
    // BY agree.
    m_search->setOrder(m_ordemDiv);
    const QStringList lines = {QStringLiteral("SELECT * FROM EXDIVERS"), orderClause(m_ordemDiv)};
    if (const store::Result opened = qrDiv.reopen(lines, QStringLiteral("Codigo")); !opened)
        prompt::error(opened.message());
}

// Moves tbDiv to the record under the list's cursor.
bool TfoCadEquipDiversos::findListedRow()
{
    // With the list closed or no current row there is nothing to locate.
    if (!qrDiv.isOpen() || qrDiv.currentRow() < 0)
        return false;
    // Records saved by other workstations since the table was read must be found too.
    if (const store::Result reread = tbDiv.refresh(); !reread) {
        prompt::error(reread.message());
        return false;
    }
    // Placement is by code. A code no longer in the table, such as one deleted on another
    // workstation, gives false, so Alterar does nothing and Excluir deletes nothing.
    return tbDiv.locate(kCodigo, qrDiv.field(kCodigo).value());
}

void TfoCadEquipDiversos::btIncluirClick()
{
    // Only one row is edited at a time: a click while tbDiv is editing is ignored, as in the other
    // handlers.
    if (tbDiv.isEditing())
        return;
    qrAux.close();
    qrAux.clearSql();
    // The maximum over the whole table decides the code: with codes 1, 2 and 5 the new one is 6.
    // Deleting the highest code lets it be given again.
    qrAux.addSql(QStringLiteral("SELECT MAX(CODIGO) ULTIMO FROM EXDIVERS"));
    if (const store::Result opened = qrAux.open(); !opened) {
        prompt::error(opened.message());
        return;
    }
    const QVariant highest = qrAux.field(QStringLiteral("Ultimo")).value();
    qrAux.close();
    const std::optional<qint32> code = nextMaterialCode(highest);
    if (!code) {
        prompt::warning(materialCodesExhaustedMessage(highest));
        return;
    }
    if (const store::Result started = tbDiv.append(); !started) {
        prompt::error(started.message());
        return;
    }
    // If the code cannot be set, the appended row is cancelled, so no row without its code stays
    // in editing.
    if (const store::Result set = tbDiv.field(kCodigo).setAsInteger(*code); !set) {
        tbDiv.cancel();
        prompt::error(set.message());
        return;
    }
    // The form tab replaces the list only once the row exists, and focus goes to Cliente because
    // the code is not editable.
    ui::showOnlyPage(PageControl1, TabSheet2);
    DBEdit2->setFocus();
}

void TfoCadEquipDiversos::btAlterarClick()
{
    if (tbDiv.isEditing() || !findListedRow())
        return;
    // If EditaRegistro refuses the row, the screen stays on the list.
    if (!EditaRegistro(tbDiv))
        return;
    ui::showOnlyPage(PageControl1, TabSheet2);
    DBEdit2->setFocus();
}

void TfoCadEquipDiversos::btExcluirClick()
{
    if (tbDiv.isEditing())
        return;
    // Confirmation comes before the row is located, so the answer is about the row highlighted in
    // the list.
    if (!prompt::yesNo(QStringLiteral("Confirma exclusão do registro?")))
        return;
    if (findListedRow()) {
        // The deletion is flushed only if it succeeded, and the result of either step goes to
        // prompt::succeeded.
        store::Result removed = tbDiv.deleteRecord();
        if (removed)
            removed = tbDiv.flush();
        prompt::succeeded(removed);
    }
    // The list is reopened even when nothing was deleted, so it shows the table as it now stands.
    AbreDiversos();
    DBGrid1->setFocus();
}

// One seal, one record: neither another material nor an installed extinguisher may carry it.
bool TfoCadEquipDiversos::sealIsFree()
{
    SealOwner owner;
    // The material's own code goes in as the owner, so the check can tell this record apart from
    // others carrying the same seal.
    owner.material = tbDiv.field(kCodigo).value();
    if (extinguisher::sealIsFree(tbDiv.field(kSelo).asString(), owner))
        return true;
    // A taken seal sends focus back to the seal editor.
    DBEdit5->setFocus();
    return false;
}

void TfoCadEquipDiversos::btGravarClick()
{
    if (!tbDiv.isEditing())
        return;
    // The editors are committed first so the seal check reads the seal as typed; a refused commit
    // stops the save with the form still open.
    if (!m_binder->commit())
        return;
    if (!sealIsFree())
        return;
    // The code is read before saving, while tbDiv still holds the edited row, so that row can be
    // found in the reopened list.
    const QVariant code = tbDiv.field(kCodigo).value();
    if (!GravaRegistro(tbDiv))
        return;
    AbreDiversos();
    // The list comes back on the record just saved.
    qrDiv.locate(kCodigo, code);
    ui::showOnlyPage(PageControl1, TabSheet1);
    DBGrid1->setFocus();
}

void TfoCadEquipDiversos::btCancelarClick()
{
    if (!tbDiv.isEditing())
        return;
    tbDiv.cancel();
    // After the cancel the editors are refreshed, so they no longer show the discarded values.
    m_binder->refresh();
    ui::showOnlyPage(PageControl1, TabSheet1);
    DBGrid1->setFocus();
}

void TfoCadEquipDiversos::btEtiquetasClick()
{
    // Labels are not made while a row is in editing, or when the list is closed or empty.
    if (tbDiv.isEditing() || !qrDiv.isOpen() || qrDiv.isEmpty())
        return;
    QList<int> rows;
    for (const QModelIndex &index : DBGrid1->selectionModel()->selectedRows())
        rows.append(index.row());
    // Without a selection of its own the grid stands on one row: that one.
    if (rows.isEmpty() && qrDiv.currentRow() >= 0)
        rows.append(qrDiv.currentRow());
    // Each row's Codigo is read straight from the query, and looseLabels fills the label records
    // for those codes before anything is printed.
    QList<qint64> codes;
    for (const int row : rows)
        codes.append(qrDiv.valueAt(row, qrDiv.fieldIndex(kCodigo)).toLongLong());
    QList<printing::LabelRecord> labels;
    if (const store::Result read = looseLabels(codes, labels); !read) {
        prompt::error(read.message());
        return;
    }
    printing::imprimeEtiquetas(labels, this);
}

} // namespace extinguisher
