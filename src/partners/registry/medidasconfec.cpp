/*
 * Builds the screen for a client's garment measurement orders: the rows of Clifor_MedidasConfec
 * for one company and client. The jacket, trousers, accessory, shipping and note fields are bound
 * to the current row through a FieldBinder. One row is kept in edit while the screen is open:
 * opening edits the first order, or appends one when there is none. Choosing another order in the
 * grid, adding, printing or pressing "Gravar" first writes the pending order through
 * gravaPendente. A before-post hook stamps every saved row with the company and the client and
 * numbers it when no number was typed. AbreMedidasConfec closes any open instance before showing a
 * new, application-modal one.
 */
#include "partners/registry/medidasconfec.h"

#include "printing/reportpreview.h"
#include "store/catalog.h"
#include "store/database.h"
#include "store/prompt.h"
#include "store/query.h"
#include "store/saveroutines.h"
#include "ui/datasetgrid.h"
#include "ui/dateedit.h"
#include "ui/fieldbinder.h"
#include "ui/formlayout.h"
#include "ui/lookupcombo.h"
#include "ui/screens.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace partners {

namespace {

const QString medidasTable = QStringLiteral("Clifor_MedidasConfec.DB");

QPushButton *button(const char *name, const QString &caption)
{
    // Buttons are made without a parent; the layouts they are added to give them one.
    auto *b = new QPushButton(caption);
    b->setObjectName(QLatin1String(name));
    return b;
}

} // namespace

TFoCadastroCliFor_MedidasConfec::TFoCadastroCliFor_MedidasConfec(int filial, int cliente,
                                                                 const QString &nome,
                                                                 QWidget *parent)
    : ui::Screen(QStringLiteral("FoCadastroCliFor_MedidasConfec"),
                 QStringLiteral("Norvak - Cadastro de Medidas P/ Confecção :"), parent),
      tbMedidas(store::Databases::aliasName(), medidasTable),
      tbVendedor(store::Databases::aliasName(), QStringLiteral("VENDEDOR.DB")),
      tbCores(store::Databases::aliasName(), QStringLiteral("Cores.db")), m_filial(filial),
      m_cliente(cliente)
{
    tbMedidas.setObjectName(QStringLiteral("tbMedidas"));
    // The filter limits the table to this company and client, so the grid and every cursor move
    // stay within this client's orders.
    tbMedidas.setFilter(QStringLiteral("Filial = %1 AND Cod_clifor = %2").arg(filial).arg(cliente));
    tbMedidas.setFiltered(true);
    // Sellers are limited to the company for the seller lookup; the colour table is not filtered.
    tbVendedor.setFilter(QStringLiteral("Filial = ") + QString::number(filial));
    tbVendedor.setFiltered(true);
    // A row belongs to the client shown. The order number is the company's largest plus one
    // when none was typed, taken as the row is saved.
    tbMedidas.setBeforePost([this](store::Dataset &row) -> store::Result {
        // The stamps run on every post, not only on inserts; a failed write aborts the post with
        // its result.
        for (const auto &[name, value] :
             {QPair<QString, int>{QStringLiteral("Filial"), m_filial},
              QPair<QString, int>{QStringLiteral("Cod_clifor"), m_cliente}}) {
            if (const store::Result r = row.field(name).setValue(value); !r)
                return r;
        }
        store::Field numero = row.field(QStringLiteral("Numero"));
        // A typed number is kept as it is.
        if (!numero.isNull())
            return {};
        // The maximum is taken across all clients of the company, so numbering runs per company:
        // if the company's largest number is 41, the new order becomes 42.
        store::Query ultimo(store::Databases::aliasName());
        ultimo.setSql(QStringLiteral("SELECT MAX(Numero) AS Ultimo FROM Clifor_MedidasConfec "
                                     "WHERE Filial = :Filial"));
        ultimo.setParam(QStringLiteral("Filial"), m_filial);
        if (const store::Result r = ultimo.open(); !r)
            return r;
        return numero.setValue(ultimo.field(QStringLiteral("Ultimo")).asInteger() + 1);
    });
    // The binder must exist before the build calls below, which bind each editor through it.
    m_binder = new ui::FieldBinder(&tbMedidas, this);

    edCodCliente = new QLineEdit(QString::number(cliente));
    edNomeCliente = new QLineEdit(nome);
    for (QLineEdit *shown : {edCodCliente, edNomeCliente})
        shown->setReadOnly(true);

    Button1 = button("Button1", QStringLiteral("Gravar"));
    Button2 = button("Button2", QStringLiteral("Cancelar"));
    Button3 = button("Button3", QStringLiteral("Imprime Calça"));
    Button4 = button("Button4", QStringLiteral("Imprime Jaqueta"));

    auto *pieces = new QHBoxLayout;
    pieces->addWidget(buildJaqueta(), 1);
    pieces->addWidget(buildCalca(), 1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(buildHeader());
    layout->addLayout(pieces);
    layout->addWidget(buildMemos());
    layout->addStretch(1);
    layout->addLayout(ui::buttonRow({Button3, Button4}, {Button1, Button2}));

    // DBGrid1 and Button5 to Button8 are created inside the build calls above, so these
    // connections only work after the layout is built.
    connect(Button1, &QPushButton::clicked, this, &TFoCadastroCliFor_MedidasConfec::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TFoCadastroCliFor_MedidasConfec::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TFoCadastroCliFor_MedidasConfec::Button3Click);
    connect(Button4, &QPushButton::clicked, this, &TFoCadastroCliFor_MedidasConfec::Button4Click);
    connect(Button5, &QPushButton::clicked, this, &TFoCadastroCliFor_MedidasConfec::Button5Click);
    connect(Button6, &QPushButton::clicked, this, &TFoCadastroCliFor_MedidasConfec::Button6Click);
    connect(Button7, &QPushButton::clicked, this, &TFoCadastroCliFor_MedidasConfec::Button7Click);
    connect(Button8, &QPushButton::clicked, this, &TFoCadastroCliFor_MedidasConfec::Button8Click);
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                // An invalid index, as when the grid's rows go away, is ignored.
                if (current.isValid())
                    gridRowChanged(current.row());
            });

    // The screen gets three callbacks: whether the binder holds typing not yet in the row, the
    // save that every action here uses, and a discard that reloads the widgets and cancels the
    // row.
    guardEditing({[this] { return m_binder->hasUnsavedChanges(); },
                  [this] { return gravaPendente(); },
                  [this] {
                      m_binder->refresh();
                      tbMedidas.cancel();
                  }});
    resize(1150, 720);
}

QLineEdit *TFoCadastroCliFor_MedidasConfec::lineFor(const char *field)
{
    auto *edit = new QLineEdit;
    edit->setObjectName(QLatin1String(field));
    m_binder->bind(edit, QLatin1String(field));
    // Editors are also kept by lower-case field name so they can be found later, as buildMemos
    // does for "cores".
    m_editors.insert(QString::fromLatin1(field).toLower(), edit);
    return edit;
}

ui::DateEdit *TFoCadastroCliFor_MedidasConfec::dateFor(const char *field)
{
    auto *edit = new ui::DateEdit;
    edit->setObjectName(QLatin1String(field));
    m_binder->bind(edit, QLatin1String(field));
    m_editors.insert(QString::fromLatin1(field).toLower(), edit);
    return edit;
}

QCheckBox *TFoCadastroCliFor_MedidasConfec::checkFor(const char *field, const QString &caption)
{
    auto *box = new QCheckBox(caption);
    box->setObjectName(QLatin1String(field));
    // A ticked box writes "S" and an unticked one writes "N".
    m_binder->bind(box, QLatin1String(field), QStringLiteral("S"), QStringLiteral("N"));
    m_editors.insert(QString::fromLatin1(field).toLower(), box);
    return box;
}

void TFoCadastroCliFor_MedidasConfec::addFieldRows(QGridLayout *grid,
                                                   const QList<CampoMedida> &rows, int perRow)
{
    // Measures are short numbers: narrow boxes keep the captions in line.
    const store::TableDef *table = store::findDeclaredTable(medidasTable);
    const auto measure = [this, table](const char *field) {
        QLineEdit *edit = lineFor(field);
        const store::FieldDef *def = table ? table->field(QLatin1String(field)) : nullptr;
        // Only floating-point fields are narrowed, to the width of "0000,00" plus 12 pixels.
        if (def && store::isFloatType(def->type))
            edit->setFixedWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("0000,00")) +
                                12);
        return edit;
    };
    QList<QPair<QString, QWidget *>> fields;
    for (const CampoMedida &row : rows) {
        // A single field gets its editor directly beside the caption.
        if (row.fields.size() == 1) {
            fields.append({QString::fromUtf8(row.caption), measure(row.fields.first())});
            continue;
        }
        // Measures taken more than once go side by side under one caption.
        auto *box = new QWidget;
        auto *line = new QHBoxLayout(box);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(2);
        for (const char *field : row.fields)
            line->addWidget(measure(field));
        line->addStretch(1);
        fields.append({QString::fromUtf8(row.caption), box});
    }
    ui::addFields(grid, fields, perRow);
}

QWidget *TFoCadastroCliFor_MedidasConfec::buildHeader()
{
    auto *header = new QWidget;
    auto *grid = new QGridLayout(header);
    grid->setContentsMargins(0, 0, 0, 0);
    ui::addField(grid, 0, 0, QStringLiteral("Cliente"), edCodCliente);
    // The name spans columns 2 to 4, beside the code.
    grid->addWidget(edNomeCliente, 0, 2, 1, 3);
    ui::addField(grid, 1, 0, QStringLiteral("Numero"), lineFor("Numero"));
    ui::addField(grid, 1, 2, QStringLiteral("Data"), dateFor("Data"));
    auto *vendedor = new QWidget;
    auto *vendedorRow = new QHBoxLayout(vendedor);
    vendedorRow->setContentsMargins(0, 0, 0, 0);
    // The code box and the combo are bound to the same field, so both show one value; the combo
    // shows the name that tbVendedor holds for that Cod_Vende.
    QLineEdit *codigo = lineFor("Embarque_Vendedor");
    codigo->setMaximumWidth(70);
    auto *nomes = new ui::LookupCombo;
    nomes->setObjectName(QStringLiteral("DblVendedor"));
    nomes->setLookup(&tbVendedor, QStringLiteral("Cod_Vende"), QStringLiteral("NOME_VENDE"));
    m_binder->bind(nomes, QStringLiteral("Embarque_Vendedor"));
    vendedorRow->addWidget(codigo);
    vendedorRow->addWidget(nomes, 1);
    ui::addField(grid, 2, 0, QStringLiteral("Codigo / Nome Vendedor"), vendedor, 3);
    ui::addField(grid, 1, 4, QStringLiteral("Ordem"), lineFor("Ordem"));
    grid->addWidget(checkFor("Confirma", QStringLiteral("Confirma")), 2, 4, 1, 2);
    ui::addField(grid, 3, 0, QStringLiteral("Feira"), lineFor("Feira"), 3);
    Button5 = button("Button5", QStringLiteral("+  Add"));
    Button6 = button("Button6", QStringLiteral("- Del"));
    auto *addDel = new QVBoxLayout;
    addDel->addWidget(Button5);
    addDel->addWidget(Button6);
    addDel->addStretch(1);
    // The add and delete buttons take column 6 across the four header rows.
    grid->addLayout(addDel, 0, 6, 4, 1);

    DBGrid1 = new ui::DatasetGrid(&tbMedidas);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setColumns({{QStringLiteral("Filial"), QStringLiteral("Filial"), 40},
                         {QStringLiteral("Cod_clifor"), QStringLiteral("Cliente"), 60},
                         {QStringLiteral("Data"), QStringLiteral("Data"), 85},
                         {QStringLiteral("Numero"), QStringLiteral("Numero"), 60},
                         {QStringLiteral("Embarque_DtPrev"), QStringLiteral("Embarque Data"), 100},
                         {QStringLiteral("EmbarquePago"), QStringLiteral("Embarque Pago"), 100},
                         {QStringLiteral("Ordem"), QStringLiteral("Ordem"), 50},
                         {QStringLiteral("Confirma"), QStringLiteral("Confirma"), 60}});
    DBGrid1->setMinimumWidth(560);
    DBGrid1->setMaximumHeight(130);
    // The order list sits on the right across the four header rows and takes all spare width.
    grid->addWidget(DBGrid1, 0, 7, 4, 1);
    grid->setColumnStretch(7, 1);
    return header;
}

QGroupBox *TFoCadastroCliFor_MedidasConfec::buildJaqueta()
{
    auto *box = new QGroupBox(QStringLiteral("Jaqueta"));
    auto *grid = new QGridLayout(box);
    addFieldRows(
        grid,
        {{"Modelo", {"Jqt_Modelo"}},
         {"Referência", {"Jqt_Referencia"}},
         {"Ombro a Ombro", {"Jqt_OmbroaOmbro"}},
         {"Altura Costa", {"Jqt_AlturaCosta"}},
         {"Altura Cotovelo", {"Jqt_AlturaCotovelo1", "Jqt_AlturaCotovelo2", "Jqt_AlturaCotovelo3"}},
         {"Ombro", {"Jqt_Ombro"}},
         {"H Seio", {"Jqt_OmbroHSeio"}},
         {"Comp Manga", {"Jqt_ComprimentoManga"}},
         {"Peito", {"Jqt_Peito"}},
         {"Barriga", {"Jqt_Barriga"}},
         {"Cintura", {"Jqt_Cintura"}},
         {"A. Cava", {"Jqt_ACava"}},
         {"Biceps", {"Jqt_Biceps"}},
         {"Pescoco", {"Jqt_Pescoco"}},
         {"Ante Braco", {"Jqt_AnteBraco"}},
         {"Punho", {"Jqt_Punho"}}},
        3);
    // After the measures, rowCount gives the first free row, so the check and the shipping box go
    // below them.
    int row = grid->rowCount();
    grid->addWidget(checkFor("Jqt_GolaStrech", QStringLiteral("Gola Strech")), row++, 0, 1, 2);

    auto *embarque = new QGroupBox(QStringLiteral("Embarque"));
    auto *embarqueGrid = new QGridLayout(embarque);
    ui::addField(embarqueGrid, 0, 0, QStringLiteral("Data Prevista"), dateFor("Embarque_DtPrev"));
    // Both boxes show the one field: ticking one unticks the other.
    cbEmbarquePago = new QCheckBox(QStringLiteral("Embarque Pago"));
    cbEmbarquePago->setObjectName(QStringLiteral("cbEmbarquePago"));
    m_binder->bind(cbEmbarquePago, QStringLiteral("EmbarquePago"), QStringLiteral("S"),
                   QStringLiteral("N"));
    cbEmbarqueAPagar = new QCheckBox(QStringLiteral("Embarque a Pagar"));
    cbEmbarqueAPagar->setObjectName(QStringLiteral("cbEmbarqueAPagar"));
    // The second box is bound the other way round, so ticked writes "N" and the two boxes show
    // opposite states of EmbarquePago.
    m_binder->bind(cbEmbarqueAPagar, QStringLiteral("EmbarquePago"), QStringLiteral("N"),
                   QStringLiteral("S"));
    embarqueGrid->addWidget(cbEmbarquePago, 0, 2);
    embarqueGrid->addWidget(cbEmbarqueAPagar, 0, 3);
    // The shipping box spans every column the measures used.
    grid->addWidget(embarque, row, 0, 1, grid->columnCount());
    return box;
}

QGroupBox *TFoCadastroCliFor_MedidasConfec::buildCalca()
{
    auto *box = new QGroupBox(QStringLiteral("Calça"));
    auto *grid = new QGridLayout(box);
    addFieldRows(grid,
                 {{"Modelo", {"Calca_Modelo"}},
                  {"Referência", {"Calca_Referencia"}},
                  {"Cintura", {"Calca_Cintura"}},
                  {"Quadril", {"Calca_Quadril"}},
                  {"ComprTotal", {"Calca_ComprimetoTotal"}},
                  {"Entre Perna", {"Calca_EntrePerna"}},
                  {"Altura Joelho", {"Calca_AlturaJoelho", "Calca_AlturaJoelho2"}},
                  {"Circ Coxa", {"Calca_CircCoxa"}},
                  {"Ac Joe", {"Calca_AcJoe"}},
                  {"Larg Panturrilha", {"Calca_LarguraPanturrilha"}},
                  {"Boca Perna", {"Calca_BocaPerna"}}},
                 3);
    int row = grid->rowCount();
    grid->addWidget(checkFor("Calca_CosElastico", QStringLiteral("Cos Elastico")), row, 0, 1, 2);
    // Both checks share one row; the increment after the second one moves the accessories below
    // them.
    grid->addWidget(checkFor("Calca_StrechVirilha", QStringLiteral("Stretch Virilha")), row++, 2, 1,
                    2);

    auto *acessorios = new QGroupBox(QStringLiteral("Acessórios"));
    auto *acessoriosGrid = new QGridLayout(acessorios);
    addFieldRows(acessoriosGrid,
                 {{"Bota Nro", {"Aces_BotaNro"}},
                  {"Luva", {"Aces_Luva"}},
                  {"Protetor", {"Aces_Protetor"}},
                  {"Mala Tanque", {"Aces_MalaTanque"}},
                  {"Alforge", {"Aces_Alforge"}}},
                 2);
    grid->addWidget(acessorios, row, 0, 1, grid->columnCount());
    return box;
}

QWidget *TFoCadastroCliFor_MedidasConfec::buildMemos()
{
    auto *memos = new QWidget;
    auto *row = new QHBoxLayout(memos);
    row->setContentsMargins(0, 0, 0, 0);
    const QList<QPair<const char *, const char *>> fields{
        {"Obs Calça", "ObsCalca"}, {"Obs Jaqueta", "ObsJaqueta"}, {"Cores", "Cores"}};
    for (const auto &[caption, field] : fields) {
        auto *memo = new QPlainTextEdit;
        memo->setObjectName(QLatin1String(field));
        memo->setMaximumHeight(90);
        m_binder->bind(memo, QLatin1String(field));
        m_editors.insert(QString::fromLatin1(field).toLower(), memo);
        auto *column = new QVBoxLayout;
        column->addWidget(new QLabel(QString::fromUtf8(caption)));
        column->addWidget(memo);
        row->addLayout(column, 1);
    }
    // The cast holds because the "cores" entry was inserted as a QPlainTextEdit in the loop above.
    memoCores = static_cast<QPlainTextEdit *>(m_editors.value(QStringLiteral("cores")));
    DblCores = new ui::LookupCombo;
    DblCores->setObjectName(QStringLiteral("DblCores"));
    // Colours are both looked up and shown by their description, so the combo's text is what
    // Button7 and Button8 add to or remove from the notes.
    DblCores->setLookup(&tbCores, QStringLiteral("Descricao"), QStringLiteral("Descricao"));
    Button7 = button("Button7", QStringLiteral("+"));
    Button8 = button("Button8", QStringLiteral("-"));
    auto *cores = new QVBoxLayout;
    // A gap of one label's height puts the combo level with the memos below their captions.
    cores->addSpacing(QLabel().sizeHint().height());
    cores->addWidget(DblCores);
    auto *plusMinus = new QHBoxLayout;
    plusMinus->addWidget(Button7);
    plusMinus->addWidget(Button8);
    cores->addLayout(plusMinus);
    cores->addStretch(1);
    row->addLayout(cores);
    return memos;
}

void TFoCadastroCliFor_MedidasConfec::FormShow()
{
    // The lookup tables open first; if either fails, the orders are not opened and no row is put
    // in edit.
    if (!prompt::succeeded(tbVendedor.open()) || !prompt::succeeded(tbCores.open()))
        return;
    abreMedidas();
}

bool TFoCadastroCliFor_MedidasConfec::abreMedidas()
{
    if (!prompt::succeeded(tbMedidas.setIndexName(QStringLiteral("Cliente"))) ||
        !prompt::succeeded(tbMedidas.open()))
        return false;
    // Opening ends with a row in edit: the first order, or a new row when the client has none.
    tbMedidas.first();
    return editaAtual();
}

void TFoCadastroCliFor_MedidasConfec::FormClose()
{
    // A pending edit is cancelled, not saved, before the table closes.
    if (tbMedidas.isEditing())
        tbMedidas.cancel();
    tbMedidas.close();
    tbVendedor.close();
    tbCores.close();
}

bool TFoCadastroCliFor_MedidasConfec::novaLinha()
{
    return prompt::succeeded(tbMedidas.append());
}

bool TFoCadastroCliFor_MedidasConfec::editaAtual()
{
    // A row already in edit or insert is kept as it is.
    if (tbMedidas.isEditing())
        return true;
    if (tbMedidas.isEmpty())
        return novaLinha();
    return EditaRegistro(tbMedidas);
}

bool TFoCadastroCliFor_MedidasConfec::gravaPendente()
{
    if (!tbMedidas.isEditing())
        return true;
    // Typing only reaches the fields on commit; a refused commit stops the save and keeps the
    // edit.
    if (!m_binder->commit())
        return false;
    // A row nobody typed in is not written.
    if (!tbMedidas.isModified()) {
        // Cancelling an untouched appended row removes it; for a stored row it only ends the edit.
        tbMedidas.cancel();
        return true;
    }
    return GravaRegistro(tbMedidas);
}

// Choosing another order in the list writes the one being edited, then edits the chosen one.
void TFoCadastroCliFor_MedidasConfec::gridRowChanged(int row)
{
    // m_moving blocks the re-entry caused by the cursor moves below; a click on the row already
    // current does nothing.
    if (m_moving || row == tbMedidas.currentRow())
        return;
    m_moving = true;
    // The order number is read before saving because a save or cancel can change what sits at that
    // grid row; the order is then found again by its number.
    const QVariant numero = tbMedidas.valueAt(row, tbMedidas.fieldIndex(QStringLiteral("Numero")));
    // When the save fails, the cursor stays on the unsaved order.
    if (gravaPendente()) {
        tbMedidas.locate(QStringLiteral("Numero"), numero);
        editaAtual();
    }
    m_moving = false;
}

void TFoCadastroCliFor_MedidasConfec::Button1Click()
{
    // A failed save keeps the screen open with the row in edit.
    if (gravaPendente())
        close();
}

void TFoCadastroCliFor_MedidasConfec::Button2Click()
{
    // Reloading the widgets first leaves the binder with no typing, so the close below has nothing
    // unsaved to ask about.
    m_binder->refresh();
    tbMedidas.cancel();
    close();
}

void TFoCadastroCliFor_MedidasConfec::Button5Click()
{
    if (!prompt::yesNo(QStringLiteral("Confirma INCLUSÃO de registro?")))
        return;
    // The pending order is written before the new row is appended; a failed save adds nothing.
    if (gravaPendente())
        novaLinha();
}

void TFoCadastroCliFor_MedidasConfec::Button6Click()
{
    if (tbMedidas.isEmpty() || !prompt::yesNo(QStringLiteral("Confirma EXCLUSÃO do registro?")))
        return;
    // A new row is only dropped; a stored one is deleted.
    const bool stored = tbMedidas.state() != store::DatasetState::Insert;
    m_binder->refresh();
    tbMedidas.cancel();
    if (stored)
        prompt::succeeded(tbMedidas.deleteRecord());
    // Afterwards the row now under the cursor is put in edit, or a new row when none is left.
    editaAtual();
}

void TFoCadastroCliFor_MedidasConfec::Button7Click()
{
    const QString cor = DblCores->currentText();
    // Committing first moves any typing in the Cores notes into the field, so the change below
    // starts from what is on screen; a blank colour does nothing.
    if (cor.trimmed().isEmpty() || !editaAtual() || !m_binder->commit())
        return;
    store::Field cores = tbMedidas.field(QStringLiteral("Cores"));
    prompt::succeeded(cores.setValue(incluiCor(cores.asString(), cor)));
}

void TFoCadastroCliFor_MedidasConfec::Button8Click()
{
    const QString cor = DblCores->currentText();
    if (cor.trimmed().isEmpty() || !editaAtual() || !m_binder->commit())
        return;
    store::Field cores = tbMedidas.field(QStringLiteral("Cores"));
    // Removal works on the same committed text that adding does.
    prompt::succeeded(cores.setValue(excluiCor(cores.asString(), cor)));
}

void TFoCadastroCliFor_MedidasConfec::Button3Click()
{
    imprime(Peca::Calca);
}

void TFoCadastroCliFor_MedidasConfec::Button4Click()
{
    imprime(Peca::Jaqueta);
}

// The tickets show what the screen shows: the row being typed is written first.
void TFoCadastroCliFor_MedidasConfec::imprime(Peca peca)
{
    // A failed save cancels printing and keeps the edit.
    if (!gravaPendente())
        return;
    // Without an order there is no ticket: a blank page would only waste paper.
    if (tbMedidas.isEmpty()) {
        prompt::information(QStringLiteral("Nenhuma medida gravada para este cliente."));
        // gravaPendente ended the edit, so a row is put back in edit before returning.
        editaAtual();
        return;
    }
    // The ticket covers this company and client and is dated today.
    printing::showPreview(talaoConfeccao(peca, m_filial, m_cliente, QDate::currentDate()));
    // Printing also ends with a row in edit, as opening does.
    editaAtual();
}

void AbreMedidasConfec(int filial, int cliente, const QString &nome)
{
    // An open screen is closed first; if it refuses to close, it stays open and no new screen
    // opens.
    if (FoCadastroCliFor_MedidasConfec && !FoCadastroCliFor_MedidasConfec->close())
        return;
    FoCadastroCliFor_MedidasConfec.clear();
    TFoCadastroCliFor_MedidasConfec *screen =
        ui::showScreen(FoCadastroCliFor_MedidasConfec, filial, cliente, nome);
    // Application modality blocks the other windows while the orders are being edited.
    screen->setWindowModality(Qt::ApplicationModal);
}

} // namespace partners
