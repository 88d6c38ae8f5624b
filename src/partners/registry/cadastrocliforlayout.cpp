// The registry's controls, tab by tab. Handlers live in cadastroclifor.cpp.

#include "partners/registry/cadastroclifor.h"

#include "partners/data/dmclifor.h"
#include "store/partner.h"
#include "ui/datasetgrid.h"
#include "ui/documentedit.h"
#include "ui/dateedit.h"
#include "ui/fieldbinder.h"
#include "ui/formlayout.h"
#include "ui/lettercase.h"
#include "ui/lookupcombo.h"
#include "ui/named.h"
#include "ui/radiogroup.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

namespace partners {

using ui::button;
using ui::named;
using ui::smallButton;

namespace {

// The declared width of a text field, so that an editor never takes more than its field keeps.
int declaredWidth(const QString &tableFile, const QString &field)
{
    // Built once, on the first call, and then shared by every later call, so definitions that
    // change while the program runs are not seen here.
    static const QList<store::TableDef> tables = store::partnerTables();
    // The caller names a table by its file, as "CLIFOR.DB". The definitions are matched by the
    // name sqlTableName gives for that file.
    const QString name = store::sqlTableName(tableFile);
    for (const store::TableDef &def : tables) {
        // The first definition with the matching name decides. A field it lacks gives 0 at once,
        // and no later definition is searched.
        if (def.name != name)
            continue;
        // A field that is not declared, or is declared as anything other than text, gives 0.
        // Callers read 0 as "no limit of our own".
        const store::FieldDef *f = def.field(field);
        return f && f->type == store::FieldType::Text ? f->width : 0;
    }
    // No definition has that name, so there is no width either.
    return 0;
}

// With a maxLength of 0 or less, the box keeps QLineEdit's own limit of 32767 characters.
QLineEdit *textBox(const char *name, QWidget *parent, int maxLength = 0)
{
    QLineEdit *edit = named(new QLineEdit(parent), name);
    if (maxLength > 0)
        edit->setMaxLength(maxLength);
    return edit;
}

// The text box of a field of the table: as wide as the field, and cleaning a document or a
// CEP as it is typed or pasted.
QLineEdit *fieldBox(const char *name, QWidget *parent, const QString &tableFile,
                    const QString &field)
{
    // The width comes from the field's declaration. For example, a text field declared 40 wide
    // gives a box that takes at most 40 characters. A numeric field gives no limit.
    QLineEdit *edit = textBox(name, parent, declaredWidth(tableFile, field));
    // The kind of code is chosen from the field name alone, not from the table. A field of any
    // other name is left as typed.
    if (const store::TypedCode kind = store::typedCodeOfField(field);
        kind != store::TypedCode::None)
        ui::cleanAsTyped(edit, kind);
    return edit;
}

QLineEdit *digitsBox(const char *name, int digits, QWidget *parent)
{
    // The length limit and the pattern below use the same count. For five digits, neither lets a
    // sixth character in.
    QLineEdit *edit = textBox(name, parent, digits);
    // The validator matches the whole input. With 5, "12 34" and an empty box are accepted, while
    // "1a" and "123456" are refused. Spaces count toward the limit like digits.
    const QRegularExpression pattern(QStringLiteral("[0-9 ]{0,%1}").arg(digits));
    edit->setValidator(new QRegularExpressionValidator(pattern, edit));
    // The width is fixed whatever the count is, so a five-digit number box stays as narrow as a
    // code.
    edit->setMaximumWidth(80);
    return edit;
}

// Controls in rows of captioned fields, each bound to a field of one dataset (or left
// unbound, for the text boxes the loader fills). With pairsPerRow, a row that is full goes on
// in the next, so that a page of many fields stays as wide as the screen.
class FieldGrid
{
public:
    // QGridLayout(parent) installs the grid as the parent's layout. Each FieldGrid therefore needs
    // a widget of its own. A pairsPerRow of 0 turns wrapping off, and rows then change only on
    // newRow.
    FieldGrid(QWidget *parent, ui::FieldBinder *binder, const QString &tableFile,
              int pairsPerRow = 0)
        : m_parent(parent), m_grid(new QGridLayout(parent)), m_binder(binder),
          m_tableFile(tableFile), m_pairsPerRow(pairsPerRow)
    {}

    // Callers use the grid to put widgets at cells of their choosing, and to reach the widget the
    // grid lays out through parentWidget().
    QGridLayout *grid() const { return m_grid; }
    void newRow()
    {
        // An empty row is not left behind. Two newRow calls in a row advance only once, and a
        // first call on a fresh grid stays on row 0.
        if (m_column > 0) {
            ++m_row;
            m_column = 0;
        }
    }
    // A captioned control at the next place of the row, spanning `span` grid columns.
    template <class W> W *place(const QString &caption, W *control, int span = 1)
    {
        // A captioned control needs its caption's column plus span columns. With pairsPerRow 2
        // (four columns) and the column at 2, a span of 1 needs 2 and fits, since 2+2 is not over
        // 4. At column 4 it wraps.
        wrapBefore(1 + span);
        // addField's return value is kept as the caption, so lastCaption can hand it out after
        // this call.
        m_caption = ui::addField(m_grid, m_row, m_column, caption, control, span);
        // The first place at column 0 with span 1 leaves the caption in 0 and the control in 1,
        // and moves on to 2. With span 3 the control takes 1 to 3 and the next place starts at 4.
        m_column += 1 + span;
        return control;
    }
    // A control of the screen's own (not bound), spanning a caption's and a field's place.
    template <class W> W *placeWhole(W *control)
    {
        // There is no caption here, so m_caption is left alone. lastCaption still names the
        // caption of the control placed before.
        wrapBefore(2);
        m_grid->addWidget(control, m_row, m_column, 1, 2);
        m_column += 2;
        return control;
    }
    // The caption of the control placed last.
    QLabel *lastCaption() const { return m_caption; }
    // The controls share one captioned place. The first stretches to fill it, and the rest,
    // usually small buttons, keep their own size.
    QWidget *placeRow(const QString &caption, std::initializer_list<QWidget *> controls,
                      int span = 1)
    {
        auto *box = new QWidget(m_parent);
        auto *row = new QHBoxLayout(box);
        // Without margins, the row lines up with the single controls in the grid's other places.
        row->setContentsMargins(0, 0, 0, 0);
        bool first = true;
        for (QWidget *control : controls) {
            row->addWidget(control, first ? 1 : 0);
            first = false;
        }
        return place(caption, box, span);
    }
    // The box is sized from the field's declaration, bound to that same field, and then placed.
    // Its width and its binding always agree.
    QLineEdit *line(const char *name, const QString &caption, const QString &field, int span = 1)
    {
        QLineEdit *edit = fieldBox(name, m_parent, m_tableFile, field);
        m_binder->bind(edit, field);
        return place(caption, edit, span);
    }
    QLineEdit *readOnly(const char *name, const QString &caption, const QString &field,
                        int span = 1)
    {
        QLineEdit *edit = line(name, caption, field, span);
        edit->setReadOnly(true);
        // ClickFocus keeps a read-only field out of the Tab order, while a click still lets its
        // text be selected and copied.
        edit->setFocusPolicy(Qt::ClickFocus);
        return edit;
    }
    // A date field takes a pair of columns, like place with span 1. It is placed directly so that
    // it keeps its natural width on the left of its cell, rather than stretching.
    ui::DateEdit *date(const char *name, const QString &caption, const QString &field)
    {
        ui::DateEdit *edit = named(new ui::DateEdit(m_parent), name);
        m_binder->bind(edit, field);
        wrapBefore(2);
        m_caption = ui::addField(m_grid, m_row, m_column, caption, edit, 1, Qt::AlignLeft);
        m_column += 2;
        return edit;
    }
    // The caption is the checkbox's own text. The caption column is left empty and the box sits in
    // the field column, so the box lines up under the other fields. m_caption is not changed. on
    // and off are the values written to the field. Boolean fields take the defaults, while fields
    // kept as letters pass "S" and "N".
    QCheckBox *check(const char *name, const QString &caption, const QString &field,
                     const QVariant &on = true, const QVariant &off = false)
    {
        QCheckBox *box = named(new QCheckBox(caption, m_parent), name);
        m_binder->bind(box, field, on, off);
        wrapBefore(2);
        m_grid->addWidget(box, m_row, m_column + 1);
        m_column += 2;
        return box;
    }
    // The combo offers the rows of list: key is the column whose value is written to field, and
    // shown is the column the user reads.
    ui::LookupCombo *lookup(const char *name, const QString &caption, const QString &field,
                            store::Dataset *list, const QString &key, const QString &shown,
                            int span = 1)
    {
        // The combo gets its list before it is bound, which is the same order every lookup in the
        // form follows.
        ui::LookupCombo *combo = named(new ui::LookupCombo(m_parent), name);
        combo->setLookup(list, key, shown);
        m_binder->bind(combo, field);
        return place(caption, combo, span);
    }
    // Rows of bound fields: text boxes, or date fields where date is set.
    struct Bound
    {
        const char *name;
        const char *caption;
        const char *field;
        // Entries written with three values are text boxes. Only a fourth true makes a date field.
        bool date = false;
    };
    void rows(std::initializer_list<std::initializer_list<Bound>> rows)
    {
        // Each inner list opens a row. A list of three text fields fills columns 0 to 5 and moves
        // on to 6.
        for (const auto &row : rows) {
            newRow();
            for (const Bound &f : row) {
                // Captions carry accents, so they are read as UTF-8. Field names are plain, so
                // Latin1 is enough for them.
                const QString caption = QString::fromUtf8(f.caption);
                if (f.date)
                    date(f.name, caption, QLatin1String(f.field));
                else
                    line(f.name, caption, QLatin1String(f.field));
            }
        }
    }
    // Only the odd columns, where fields sit when a row starts with a caption at column 0, get
    // stretch. stretch(7) spreads extra width over columns 1, 3, 5 and 7, while captions keep
    // their natural width.
    void stretch(int lastColumn)
    {
        for (int column = 1; column <= lastColumn; column += 2)
            m_grid->setColumnStretch(column, 1);
    }

private:
    void wrapBefore(int columns)
    {
        // The limit is 2 × pairsPerRow columns. A control that would cross it starts the next row,
        // even when the row it leaves has room for a narrower one.
        if (m_pairsPerRow > 0 && m_column + columns > 2 * m_pairsPerRow)
            newRow();
    }

    // The widget the grid lays out and the parent of every control it creates.
    QWidget *m_parent;
    QGridLayout *m_grid;
    // The binder that writes every bound control placed by this grid. It is tied to one dataset,
    // so fields of another table need a FieldGrid of their own.
    ui::FieldBinder *m_binder;
    // The table whose declared widths size the text boxes made by line.
    QString m_tableFile;
    int m_pairsPerRow;
    // The caption placed last, or null before the first captioned control.
    QLabel *m_caption = nullptr;
    // The next free cell. m_column always points past the last control placed in m_row.
    int m_row = 0;
    int m_column = 0;
};

// A detail tab whose contents scroll on a small screen.
QWidget *scrolled(QWidget *contents)
{
    // The area has no parent yet. It gets one when it is added as a tab. Because the area itself
    // becomes the tab, a child of the page is still found by searching the tab.
    auto *area = new QScrollArea;
    // Resizable contents take the area's width and scroll only when the area is smaller than they
    // need.
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidget(contents);
    return area;
}

QGroupBox *group(const char *name, const QString &title, QWidget *parent)
{
    return named(new QGroupBox(title, parent), name);
}

QList<ui::GridColumn> listColumns()
{
    // Each pair is a field of CLIFOR.DB and the title of its column in the list.
    const char *const columns[][2] = {
        {"Filial", "Filial"},
        {"Cod_Clifor", "Codigo"},
        {"Sistema", "Sistema"},
        {"NOME", "Nome"},
        {"FANTASIA", "Fantasia"},
        {"CIDADE", "Cidade"},
        {"CID_COB", "Cidade Cob"},
        {"CID_ENT", "Cidade Ent"},
        {"ESTADO", "Uf"},
        {"EST_COB", "Uf Cob"},
        {"EST_ENT", "Uf Ent"},
        {"COD_CEPEND", "Cep"},
        {"COD_CEPCOB", "Cep Cob"},
        {"COD_CEPENT", "Cep Ent"},
        {"ENDERECO", "Endereço"},
        {"END_COB", "End Cob"},
        {"END_ENT", "End Ent"},
        {"COMPLEMENTO", "Complemento"},
        {"COMPLCOB", "Comp Cob"},
        {"BAIRRO", "Bairro"},
        {"BAICOB", "Bairro Cob"},
        {"BAIENT", "Bairro Ent"},
        {"NUMERO", "Numero"},
        {"NUM_COB", "Num Cob"},
        {"NUM_ENT", "Num Ent"},
        {"FAX", "Fax"},
        {"TELEFONE1", "Fone 1"},
        {"TELEFONE2", "Fone 2"},
        {"CGC", "Cnpj"},
        {"INSC_EST", "Insc. Estadual"},
        {"DATA_ULTC", "Dt Ult Compra"},
        {"VALOR_ULTC", "Vlr Ult Compra"},
        {"DTMAIORCOM", "Dt Maior Compra"},
        {"MAIOR_COM", "Maior Compra"},
        {"NOM_CONTAT", "Contato"},
        {"LIMITCRED", "Limite Cred"},
        {"MAXDIASATR", "Max Dias Atraso"},
        {"DT_VALCONC", "Validade Cred"},
        {"DATA_CAD", "Data Cad"},
        {"DDDFone1", "Ddd 1"},
        {"DDDFone2", "Ddd 2"},
        {"DDDFax", "Ddd Fax"},
        {"E_Mail", "Email"},
        {"IpiSuspenso", "Ipi Suspenso"},
        {"Transf_ICMS", "Transf Icms"},
        {"Cod_Pais", "Cod Pais"},
        {"Simples", "Simples"},
        {"Revenda", "Revenda"},
        {"Cod_Sacado", "Cod Sacado"},
        {"Ult_Aditivo", "Ult Aditivo"},
        {"VlrMinPed", "Vlr Min Ped"},
        {"CodMunicipio", "Cod Municipio"},
        {"NomeConc", "Nome Conc"},
        {"Cod_Vend1", "Cod. Vend"},
    };
    QList<ui::GridColumn> list;
    // Every column also reads the declared widths that the text boxes use, so a wider field gives
    // a wider column.
    for (const auto &[field, title] : columns) {
        const QString name = QString::fromUtf8(field);
        // The width is looked up in CLIFOR.DB only. These are the list's own fields, the ones the
        // grid shows from TClifor.
        const int width = declaredWidth(QStringLiteral("CLIFOR.DB"), name);
        // Text columns as wide as about half their field, within reason.
        list.append({name, QString::fromUtf8(title), width > 0 ? qBound(60, width * 5, 260) : 80});
    }
    return list;
}

} // namespace

void TFoCadastroCliFor::buildLista()
{
    // The page has no parent until addTab at the end of this method puts it into PageControl1.
    TabSheet1 = named(new QWidget, "TabSheet1");
    Label1 = new QLabel(QStringLiteral("Nome"), TabSheet1);
    Label1->setObjectName(QStringLiteral("Label1"));
    // The search box takes at most 40 characters, a fixed limit that does not come from a field.
    EdClifor = textBox("EdClifor", TabSheet1, 40);
    Label1->setBuddy(EdClifor);
    ComboBox1 = named(new QComboBox(TabSheet1), "ComboBox1");
    // The items keep this order, so index 0 is Codigo, 1 is Nome, and so on up to 9, which is
    // Endereço.
    ComboBox1->addItems({QStringLiteral("Codigo"), QStringLiteral("Nome"),
                         QStringLiteral("Fantasia"), QStringLiteral("Cgc"),
                         QStringLiteral("Vendedor / Cidade"), QStringLiteral("Vendedor / Nome"),
                         QStringLiteral("Fone"), QStringLiteral("Cidade"), QStringLiteral("Bairro"),
                         QStringLiteral("Endereço")});
    CbxSituacao = named(new QComboBox(TabSheet1), "CbxSituacao");
    CbxSituacao->addItems(
        {QStringLiteral("Ativos"), QStringLiteral("Inativos"), QStringLiteral("Todos")});
    Button10 = button("Button10", QStringLiteral("Pesquisa Avançada"), TabSheet1);
    btnPesqClifor = smallButton("btnPesqClifor", QStringLiteral("..."), TabSheet1);
    btnPesqClifor->setToolTip(QStringLiteral("Aciona o cadastro de clientes e fornecedores"));

    auto *search = new QHBoxLayout;
    search->addWidget(Label1);
    // Of the extra width, the name box takes twice what the order combo takes, with stretch 2
    // against 1. The labels and buttons keep their size.
    search->addWidget(EdClifor, 2);
    search->addWidget(btnPesqClifor);
    auto *orderLabel = new QLabel(QStringLiteral("Ordem de Pesquisa"), TabSheet1);
    orderLabel->setBuddy(ComboBox1);
    search->addWidget(orderLabel);
    search->addWidget(ComboBox1, 1);
    auto *situationLabel = new QLabel(QStringLiteral("Situação do Cliente"), TabSheet1);
    situationLabel->setBuddy(CbxSituacao);
    search->addWidget(situationLabel);
    search->addWidget(CbxSituacao);
    search->addWidget(Button10);

    DbGrid_FoCadastroCliFor = named(new ui::DatasetGrid(TabSheet1), "DbGrid_FoCadastroCliFor");
    DbGrid_FoCadastroCliFor->setColumns(listColumns());
    // The grid shows the form's main dataset, the same TClifor the handlers check with isEditing.
    DbGrid_FoCadastroCliFor->setDataset(&m_dm->TClifor);
    // With a custom policy, a right click emits customContextMenuRequested instead of opening a
    // default menu.
    DbGrid_FoCadastroCliFor->setContextMenuPolicy(Qt::CustomContextMenu);
    // The user may drag the columns into another order.
    DbGrid_FoCadastroCliFor->horizontalHeader()->setSectionsMovable(true);

    auto *layout = new QVBoxLayout(TabSheet1);
    layout->addLayout(search);
    // Stretch 1 gives the grid all the height the search row leaves.
    layout->addWidget(DbGrid_FoCadastroCliFor, 1);
    PageControl1->addTab(TabSheet1, QStringLiteral("Lista"));
}

void TFoCadastroCliFor::buildEndereco()
{
    auto *page = new QWidget;
    // Every grid on this tab sizes its boxes from CLIFOR.DB.
    const QString clifor = QStringLiteral("CLIFOR.DB");
    // Unbound text boxes: the loader fills them, the save copies them back.
    auto unbound = [&](const char *name, const char *field, QWidget *parent) {
        const QString f = QLatin1String(field);
        QLineEdit *edit = fieldBox(name, parent, clifor, f);
        m_unbound.append({edit, f});
        return edit;
    };

    auto *identity = named(new QWidget(page), "PanelIdentificacao");
    // There is no pairsPerRow here, so rows change only where newRow is called.
    FieldGrid id(identity, m_binder, clifor);
    DBEditCodigo =
        id.readOnly("DBEditCodigo", QStringLiteral("Código"), QStringLiteral("Cod_Clifor"));
    DBEditCodigo->setMaximumWidth(90);
    // Traced: the code takes columns 0 and 1, and the name, with span 3, takes caption 2 and
    // control 3 to 5, which leaves the column at 6.
    EdNome = id.place(QStringLiteral("Nome"), unbound("EdNome", "NOME", identity), 3);
    id.newRow();
    // On row 1, Fantasia ends at column 4 and the e-mail row takes caption 4 and control 5 to 7.
    // That is why stretch(7) at the end covers every field column.
    EdFantasia =
        id.place(QStringLiteral("Fantasia"), unbound("EdFantasia", "FANTASIA", identity), 3);
    EdEmail = unbound("EdEmail", "E_Mail", identity);
    ui::typeInLowerCase(EdEmail);
    BotaoMaisEmails = smallButton("BotaoMaisEmails", QStringLiteral("+"), identity);
    // To the right edge, where an address of usual length shows whole.
    id.placeRow(QStringLiteral("E-mail"), {EdEmail, BotaoMaisEmails}, 3);
    id.newRow();
    // MeCgc on the Dados Complementares tab is bound to the same CGC field. The "?" beside each of
    // them runs consultaCnpj on its own editor.
    MeCGC_Frente = named(new ui::DocumentEdit(identity), "MeCGC_Frente");
    MeCGC_Frente->setMinimumWidth(130);
    // The document editor is bound directly and is not made by line, so no declared width or
    // cleaning is added to it here.
    m_binder->bind(MeCGC_Frente, QStringLiteral("CGC"));
    LblCgcFormatado = named(new QLabel(identity), "LblCgcFormatado");
    LblCgcFormatado->setMinimumWidth(140);
    Button13 = smallButton("Button13", QStringLiteral("?"), identity);
    id.placeRow(QStringLiteral("CPF/CNPJ"), {MeCGC_Frente, LblCgcFormatado, Button13});
    // The same INSC_EST field has a second editor, EdInscEst, on Dados Complementares. Both use a
    // fixed limit of 16 instead of the declared width.
    DBEdit82 = textBox("DBEdit82", identity, 16);
    m_binder->bind(DBEdit82, QStringLiteral("INSC_EST"));
    // The "W" button copies MeCGC_Frente's text to the clipboard and opens Sintegra for the state
    // in EdEstado.
    Button15 = smallButton("Button15", QStringLiteral("W"), identity);
    id.placeRow(QStringLiteral("I.E.:"), {DBEdit82, Button15});
    DBEdit6 = id.readOnly("DBEdit6", QStringLiteral("Sistema"), QStringLiteral("Sistema"));
    DBEdit6->setToolTip(QStringLiteral("Sistema 0 = Cliente 1 = Fornecedor"));
    DBEdit6->setMaximumWidth(40);
    id.newRow();
    // These checks write true and false, the defaults, unlike the "S"/"N" checks on other tabs.
    DBCheckAtivo = id.check("DBCheckAtivo", QStringLiteral("Ativo"), QStringLiteral("Ativo"));
    DBCheckSimples = id.check("DBCheckSimples", QStringLiteral("Optante pelo simples"),
                              QStringLiteral("Simples"));
    DBCheckRevenda =
        id.check("DBCheckRevenda", QStringLiteral("Revenda"), QStringLiteral("Revenda"));
    id.newRow();
    id.line("DBEditHomePage", QStringLiteral("Home Page"), QStringLiteral("HomePage"));
    // The seller and contact shown here are read-only copies. DBLCBoxVendedor is bound to the same
    // Cod_Vend1, and EdContato keeps the same NOM_CONTAT, on Dados Complementares.
    const QString hint = QStringLiteral("Altere estes campos na aba DADOS COMPLEMENTARES");
    auto *seller =
        id.lookup("DBLCBoxVendedorFrente", QStringLiteral("Vendedor"), QStringLiteral("Cod_Vend1"),
                  &m_dm->TVendedor, QStringLiteral("Cod_Vende"), QStringLiteral("NOME_VENDE"));
    seller->setReadOnly(true);
    seller->setToolTip(hint);
    id.readOnly("DBEditContatoFrente", QStringLiteral("Contato"), QStringLiteral("NOM_CONTAT"))
        ->setToolTip(hint);
    id.stretch(7);

    // The three addresses share their shape: street, number and complement, then district,
    // city, state and CEP. The main number is a field of the record; the others are text boxes.
    struct Address
    {
        // Every widget name below is followed by the field it stands for.
        const char *group;
        const char *title;
        const char *street, *streetField;
        const char *number, *numberField;
        const char *complement, *complementField;
        const char *district, *districtField;
        const char *city, *cityField;
        const char *state, *stateField;
        const char *cep, *cepField;
        // Only the main address passes true, so its number is bound. The billing and delivery
        // numbers become unbound digit boxes.
        bool numberInRecord = false;
    };
    struct AddressEdits
    {
        // References to the form's own pointers, so that the lambda fills EdEndereco, EdEndCob and
        // the rest directly.
        QLineEdit *&street;
        QLineEdit *&number;
        QLineEdit *&district;
        QLineEdit *&city;
        QLineEdit *&state;
        QLineEdit *&cep;
    };
    // The grid is returned so that the caller can add its own rows under the address. Its copy
    // lays out the same QGridLayout.
    auto address = [&](const Address &a, const AddressEdits &edits) {
        QGroupBox *box = group(a.group, QString::fromUtf8(a.title), page);
        FieldGrid g(box, m_binder, clifor);
        // Traced: street at caption 0 and control 1 to 3, number at 4 and 5, complement at 6 and
        // 7. On the next row come district 0–1, city 2–3, state 4–5 and CEP 6–7. stretch(7) fits
        // both rows.
        edits.street =
            g.place(QStringLiteral("Endereço"), unbound(a.street, a.streetField, box), 3);
        if (a.numberInRecord) {
            edits.number = g.line(a.number, QStringLiteral("Número"), QLatin1String(a.numberField));
            edits.number->setMaximumWidth(90);
        } else {
            // Five digits at most, whatever width the field declares. The pair added to m_unbound
            // lets the loader and the save handle this box like the other unbound ones.
            edits.number = g.place(QStringLiteral("Número"), digitsBox(a.number, 5, box));
            m_unbound.append({edits.number, QLatin1String(a.numberField)});
        }
        // The complement is bound in all three addresses, even where the number is not.
        g.line(a.complement, QStringLiteral("Complemento"), QLatin1String(a.complementField));
        g.newRow();
        edits.district =
            g.place(QStringLiteral("Bairro"), unbound(a.district, a.districtField, box));
        edits.city = g.place(QStringLiteral("Cidade"), unbound(a.city, a.cityField, box));
        edits.state = g.place(QStringLiteral("UF"), unbound(a.state, a.stateField, box));
        edits.state->setMaximumWidth(40);
        edits.cep = g.place(QStringLiteral("CEP"), unbound(a.cep, a.cepField, box));
        // The CEP row is full, so this moves to a fresh row, where the caller's Município or País
        // rows start at column 0.
        g.newRow();
        return g;
    };

    FieldGrid n =
        address({"GroupEnderecoNormal", "Endereco Normal  ", "EdEndereco", "ENDERECO", "MeNumero",
                 "NUMERO", "DBEditComplemento", "COMPLEMENTO", "EdBairro", "BAIRRO", "EdCidade",
                 "CIDADE", "EdEstado", "ESTADO", "EdCepEnd", "COD_CEPEND", true},
                {EdEndereco, MeNumero, EdBairro, EdCidade, EdEstado, EdCepEnd});
    // parentWidget of the grid is the group box the address lambda made, which is the widget added
    // to the page below.
    QWidget *normal = n.grid()->parentWidget();
    // The code box and the combo beside it are both bound to CodMunicipio. One shows the code and
    // the other the name from tbMunic. A double click on the code box narrows tbMunic to
    // EdEstado's state before opening the list.
    DbeCodunicipioEndClifor = textBox("DbeCodunicipioEndClifor", normal, 7);
    m_binder->bind(DbeCodunicipioEndClifor, QStringLiteral("CodMunicipio"));
    DbeCodunicipioEndClifor->setMaximumWidth(80);
    DblCodMunicEndCliente = named(new ui::LookupCombo(normal), "DblCodMunicEndCliente");
    DblCodMunicEndCliente->setLookup(&m_dm->tbMunic, QStringLiteral("CoMunicipio"),
                                     QStringLiteral("NoMunicipio"));
    m_binder->bind(DblCodMunicEndCliente, QStringLiteral("CodMunicipio"));
    // The "!" fills CodMunicipio from EdCidade and EdEstado. connectFieldHandlers registers it
    // with m_buttons for the editing state.
    SpeedButton1 = smallButton("SpeedButton1", QStringLiteral("!"), normal);
    BotaoPesquisaMunicipio = smallButton("BotaoPesquisaMunicipio", QStringLiteral("..."), normal);
    // The "W" opens the municipalities' area page, whose address can come from the configuration.
    JvXPButton1 = smallButton("JvXPButton1", QStringLiteral("W"), normal);
    JvXPButton3 = smallButton("JvXPButton3", QStringLiteral("A"), normal);
    // Traced from column 0: the caption is at 0, the six controls share columns 1 to 3, and the
    // country row starts at column 4.
    n.placeRow(QStringLiteral("Município"),
               {DblCodMunicEndCliente, DbeCodunicipioEndClifor, SpeedButton1,
                BotaoPesquisaMunicipio, JvXPButton1, JvXPButton3},
               3);
    // An unbound box. On leaving it, connectFieldHandlers rewrites a code that
    // services::codigoPais returns differently, unless the box is read-only.
    edCodPais = unbound("edCodPais", "Cod_Pais", normal);
    edCodPais->setMaximumWidth(60);
    DblCodPais = named(new ui::LookupCombo(normal), "DblCodPais");
    // The country list comes from TPaises. The "A" beside it refreshes that table after
    // services::AtualizaPaises succeeds.
    DblCodPais->setLookup(&m_dm->TPaises, QStringLiteral("CODIGO"), QStringLiteral("NOME"));
    BotaoPesquisaPais = smallButton("BotaoPesquisaPais", QStringLiteral("..."), normal);
    JvXPButton2 = smallButton("JvXPButton2", QStringLiteral("A"), normal);
    // The row takes caption 4 and controls 5 to 7, ending at the column that stretch(7) covers
    // last.
    n.placeRow(QStringLiteral("País"), {DblCodPais, edCodPais, BotaoPesquisaPais, JvXPButton2}, 3);
    n.stretch(7);

    // numberInRecord is left out here, so the billing number is a five-digit unbound box.
    FieldGrid b =
        address({"GroupEnderecoCobranca", "Endereco de Cobranca  ", "EdEndCob", "END_COB",
                 "MeNumeroCob", "NUM_COB", "DBEditComplCob", "COMPLCOB", "EdBaiCob", "BAICOB",
                 "EdCidCob", "CID_COB", "EdEstCob", "EST_COB", "EdCepCob", "COD_CEPCOB"},
                {EdEndCob, MeNumeroCob, EdBaiCob, EdCidCob, EdEstCob, EdCepCob});
    QWidget *billing = b.grid()->parentWidget();
    b.stretch(7);

    FieldGrid d =
        address({"GroupEnderecoEntrega", "Endereco de Entrega  ", "EdEndEnt", "END_ENT",
                 "MeNumeroEnt", "NUM_ENT", "DBEditComplEnt", "COMPLENT", "EdBaiEnt", "BAIENT",
                 "EdCidEnt", "CID_ENT", "EdEstEnt", "EST_ENT", "EdCepEnt", "COD_CEPENT"},
                {EdEndEnt, MeNumeroEnt, EdBaiEnt, EdCidEnt, EdEstEnt, EdCepEnt});
    QWidget *delivery = d.grid()->parentWidget();
    // The delivery address has only the code and no named list. Its "!" fills CodMuniEnt from
    // EdCidEnt and EdEstEnt.
    DBEditCodMuniEnt = textBox("DBEditCodMuniEnt", delivery, 7);
    m_binder->bind(DBEditCodMuniEnt, QStringLiteral("CodMuniEnt"));
    SpeedButton2 = smallButton("SpeedButton2", QStringLiteral("!"), delivery);
    d.placeRow(QStringLiteral("Município"), {DBEditCodMuniEnt, SpeedButton2});
    d.stretch(7);

    // Telephones: area code and number.
    auto phone = [&](QGroupBox *&box, const char *name, const QString &title,
                     std::initializer_list<QLineEdit *> edits) {
        box = group(name, title, page);
        auto *row = new QHBoxLayout(box);
        for (QLineEdit *edit : edits) {
            edit->setParent(box);
            row->addWidget(edit, edit->maxLength() > 4 ? 1 : 0);
        }
    };
    EdDDDFone1 = unbound("EdDDDFone1", "DDDFone1", page);
    EdFone1 = unbound("EdFone1", "TELEFONE1", page);
    EdDDDFone2 = unbound("EdDDDFone2", "DDDFone2", page);
    EdFone2 = unbound("EdFone2", "TELEFONE2", page);
    // The third phone is a single box, kept in the TELEX field, with no area code.
    edFone3 = unbound("edFone3", "TELEX", page);
    EdDDDFax = unbound("EdDDDFax", "DDDFax", page);
    EdFax = unbound("EdFax", "FAX", page);
    // The area codes are also capped at 50 pixels, whatever their declared width.
    for (QLineEdit *ddd : {EdDDDFone1, EdDDDFone2, EdDDDFax})
        ddd->setMaximumWidth(50);
    phone(GroupFone1, "GroupFone1", QStringLiteral(" Fone 1 "), {EdDDDFone1, EdFone1});
    phone(GroupFone2, "GroupFone2", QStringLiteral(" Fone 2 "), {EdDDDFone2, EdFone2});
    phone(GroupFone3, "GroupFone3", QStringLiteral(" Fone 3 "), {edFone3});
    phone(GroupFax, "GroupFax", QStringLiteral(" Fax "), {EdDDDFax, EdFax});
    Button12 = button("Button12", QStringLiteral("+ Endereços"), page);
    auto *phones = new QHBoxLayout;
    for (QWidget *w :
         std::initializer_list<QWidget *>{GroupFone1, GroupFone2, GroupFone3, GroupFax})
        phones->addWidget(w, 1);
    // Stretch 0 keeps the button at its own width. Bottom alignment puts it level with the phone
    // boxes, not with the group titles.
    phones->addWidget(Button12, 0, Qt::AlignBottom);

    auto *layout = new QVBoxLayout(page);
    layout->addWidget(identity);
    layout->addWidget(normal);
    layout->addWidget(billing);
    layout->addWidget(delivery);
    layout->addLayout(phones);
    // The stretch after the phones takes any spare height, so the groups stay together at the top.
    layout->addStretch(1);
    // The tab is the scroll area, not the page. abaMostrada compares against TabSheet2 through
    // TabSheet7 as they are set here.
    TabSheet2 = named(scrolled(page), "TabSheet2");
    PageControl1->addTab(TabSheet2, QStringLiteral("Endereço"));
}

void TFoCadastroCliFor::buildComplementares()
{
    auto *page = new QWidget;
    const QString clifor = QStringLiteral("CLIFOR.DB");
    // Two fields a row, in reading order: more would not fit a 1024-pixel screen with the
    // lookups wide enough to show their names; on a smaller one the page scrolls down.
    FieldGrid g(page, m_binder, clifor, 2);
    // Bound to CGC like MeCGC_Frente. Its "?" runs consultaCnpj on this editor.
    MeCgc = named(new ui::DocumentEdit(page), "MeCgc");
    m_binder->bind(MeCgc, QStringLiteral("CGC"));
    Button11 = smallButton("Button11", QStringLiteral("?"), page);
    g.placeRow(QStringLiteral("CPF/CNPJ"), {MeCgc, Button11});
    EdInscEst = textBox("EdInscEst", page, 16);
    m_binder->bind(EdInscEst, QStringLiteral("INSC_EST"));
    g.place(QStringLiteral("Rg ou Insc.Est."), EdInscEst);
    g.line("DBEditCaixaPostal", QStringLiteral("Caixa Postal"), QStringLiteral("CaixaPostal"));
    g.line("DBEditComissao", QStringLiteral("Comissão"), QStringLiteral("COMISSAO"));
    // On focus-in, in company model 121, this combo becomes read-only unless password 103 is
    // given, and it is asked once per editing.
    DBLCBoxVendedor = named(new ui::LookupCombo(page), "DBLCBoxVendedor");
    DBLCBoxVendedor->setLookup(&m_dm->TVendedor, QStringLiteral("Cod_Vende"),
                               QStringLiteral("NOME_VENDE"));
    m_binder->bind(DBLCBoxVendedor, QStringLiteral("Cod_Vend1"));
    BotaoLimpaVendedor = smallButton("BotaoLimpaVendedor", QStringLiteral("-"), page);
    g.placeRow(QStringLiteral("Vendedor 1"), {DBLCBoxVendedor, BotaoLimpaVendedor});
    DBLCBoxVendedor2 =
        g.lookup("DBLCBoxVendedor2", QStringLiteral("Vendedor 2"), QStringLiteral("Cod_Vend2"),
                 &m_dm->TVendedor, QStringLiteral("Cod_Vende"), QStringLiteral("NOME_VENDE"));
    DBLCBoxRegiao =
        g.lookup("DBLCBoxRegiao", QStringLiteral("Região"), QStringLiteral("Cod_Regiao"),
                 &m_dm->TRegiao, QStringLiteral("Cod_Regiao"), QStringLiteral("DESCR_REGI"));
    // Unbound and limited to 20 characters. It keeps the NOM_CONTAT that the read-only
    // DBEditContatoFrente on the Endereço tab shows.
    EdContato = g.place(QStringLiteral("Contato"), textBox("EdContato", page, 20));
    m_unbound.append({EdContato, QStringLiteral("NOM_CONTAT")});
    DBLCBoxBanco = g.lookup("DBLCBoxBanco", QStringLiteral("Banco"), QStringLiteral("Cod_Banco"),
                            &m_dm->TBanco, QStringLiteral("Cod_Banco"), QStringLiteral("NOME"));
    g.line("DBEditVisitas", QStringLiteral("Visitas"), QStringLiteral("QTD_VISITA"));
    DBLCBoxTranspor =
        g.lookup("DBLCBoxTranspor", QStringLiteral("Transportadora"), QStringLiteral("Cod_Transp"),
                 &m_dm->TTranspor, QStringLiteral("Tr_Codigo"), QStringLiteral("TR_NOME"));
    g.line("DBEditMoeda", QStringLiteral("Moeda"), QStringLiteral("Cod_Moeda"));
    g.line("DBEditDespFinan", QStringLiteral("Desp. Financeira %"), QStringLiteral("DESP_FINAN"));
    // One character, kept in CIFFOB through m_unbound.
    EdCifFob = g.place(QStringLiteral("CIF/FOB"), textBox("EdCifFob", page, 1));
    EdCifFob->setMaximumWidth(40);
    m_unbound.append({EdCifFob, QStringLiteral("CIFFOB")});
    // Placed but not bound here. When the field is left while TClifor is editing, check() is asked
    // and a failure keeps the focus in it.
    MeDataCad = named(new ui::DateEdit(page), "MeDataCad");
    g.place(QStringLiteral("Data Cadastro"), MeDataCad);
    // Bound to the same Vct_Codigo as DBLCBoxVenc on the Crédito tab, so choosing either one
    // changes both.
    DBLookupCPag = named(new ui::LookupCombo(page), "DBLookupCPag");
    DBLookupCPag->setLookup(&m_dm->TVencto, QStringLiteral("Vct_Codigo"),
                            QStringLiteral("Descricao"));
    m_binder->bind(DBLookupCPag, QStringLiteral("Vct_Codigo"));
    LblParcelasCPag = named(new QLabel(page), "LblParcelasCPag");
    g.placeRow(QStringLiteral("Cond. Pagamento"), {DBLookupCPag, LblParcelasCPag});
    g.line("DBEditCodSintel", QStringLiteral("Código EDI"), QStringLiteral("Cod_Sintel"));
    g.line("DBEditSiglaAveb", QStringLiteral("Sigla AVEB"), QStringLiteral("Sigla_AVEB"));
    g.line("DBEditContrato", QStringLiteral("Contrato"), QStringLiteral("Contrato"));
    g.line("DBEditTipoContrato", QStringLiteral("Tipo Contrato"), QStringLiteral("TipoContrato"));
    g.lookup("DBLCBoxPraca", QStringLiteral("Praça Bancária"), QStringLiteral("Praca_Banc"),
             &m_dm->TPraca, QStringLiteral("Cod_Praca"), QStringLiteral("Praca_Nome"));
    for (int i = 1; i <= 3; ++i) {
        // The three activity lists are the form's own tables, TRamoAtiv1 to TRamoAtiv3, one for
        // each combo.
        store::Table *list = i == 1 ? &TRamoAtiv1 : i == 2 ? &TRamoAtiv2 : &TRamoAtiv3;
        // The first field has no suffix, so the fields are Cod_RamoAtiv, Cod_RamoAtiv2 and
        // Cod_RamoAtiv3, while the combos are named DBLCBoxRamoAtiv1 to 3.
        const QString suffix = i == 1 ? QString() : QString::number(i);
        ui::LookupCombo *combo = named(new ui::LookupCombo(page),
                                       qPrintable(QStringLiteral("DBLCBoxRamoAtiv%1").arg(i)));
        combo->setLookup(list, QStringLiteral("Codigo"), QStringLiteral("Descricao"));
        m_binder->bind(combo, QStringLiteral("Cod_RamoAtiv") + suffix);
        g.place(QStringLiteral("Ramo Atividade %1").arg(i), combo);
    }
    DBEditNumRadio =
        g.line("DBEditNumRadio", QStringLiteral("Unid. Compradora"), QStringLiteral("NumRadio"));
    // Set after line, so this 3 replaces the limit taken from the declared width.
    DBEditNumRadio->setMaxLength(3);
    g.date("DBEditDataRenov", QStringLiteral("Data Renovação"), QStringLiteral("Data_Renov"));
    g.line("DBEditEmailCompr", QStringLiteral("E-mail Comprador"), QStringLiteral("EmailCompr"));
    g.date("DBEditDataAbertura", QStringLiteral("Data Abertura Empresa"),
           QStringLiteral("DataAberturaEmp"));
    DBLCBoxListaPreco = g.lookup("DBLCBoxListaPreco", QStringLiteral("Lista Preço Preferencial"),
                                 QStringLiteral("ListaPrecoPref"), &TListaPreco,
                                 QStringLiteral("Lista"), QStringLiteral("Descricao"));
    // A fixed limit of 15, because the box is made by textBox and bound by hand, not by line.
    auto *second = textBox("DBEditCodContabi", page, 15);
    m_binder->bind(second, QStringLiteral("CODCONTABI"));
    BotaoPesquisaCodContabil2 =
        smallButton("BotaoPesquisaCodContabil2", QStringLiteral("..."), page);
    g.placeRow(QStringLiteral("Cód. Contábil 2"), {second, BotaoPesquisaCodContabil2});
    // Last, the fields some configurations hide: hidden, they leave no hole among the others.
    DBLCBoxContaContabil = named(new ui::LookupCombo(page), "DBLCBoxContaContabil");
    DBLCBoxContaContabil->setLookup(&TContas, QStringLiteral("Cod_Reduz"), QStringLiteral("NOME"));
    m_binder->bind(DBLCBoxContaContabil, QStringLiteral("Cod_Contab"));
    g.place(QStringLiteral("Conta Contábil"), DBLCBoxContaContabil);
    // The caption is kept so that it can be shown or hidden together with its field.
    LblContaContabil = g.lastCaption();
    DBEditNumOnLine = textBox("DBEditNumOnLine", page, 10);
    m_binder->bind(DBEditNumOnLine, QStringLiteral("NumOnLine"));
    g.place(QStringLiteral("Número On-Line"), DBEditNumOnLine);
    LblNumOnLine = g.lastCaption();
    // The two-pair grid has fields only in columns 1 and 3.
    g.stretch(3);

    auto *taxes = group("GroupImpostos", QStringLiteral("Impostos e NF-e"), page);
    // No pairsPerRow: traced, the unbound ICMS check takes 0–1, IPI 2–3, % Transf 4–5. Then
    // Carimbos with span 3 takes 0–3 and Suframa 4–5, and newRow leaves row 2 free.
    FieldGrid t(taxes, m_binder, clifor);
    CheckIcmsReduzido =
        named(new QCheckBox(QStringLiteral("Não calcular icms com base reduzida"), taxes),
              "CheckIcmsReduzido");
    // placeWhole, because this check is not bound and has no caption column of its own.
    t.placeWhole(CheckIcmsReduzido);
    t.check("DBCheckIpiSuspenso", QStringLiteral("Ipi Suspenso"), QStringLiteral("IpiSuspenso"));
    DbeTransfIcms =
        t.line("DbeTransfIcms", QStringLiteral("% Transf. ICMS"), QStringLiteral("Transf_ICMS"));
    t.newRow();
    DbeCodCarimbosAdiNFE = t.line("DbeCodCarimbosAdiNFE", QStringLiteral("Carimbos Nfe"),
                                  QStringLiteral("CodCarimbosAdiNFE"), 3);
    t.line("DBEditInscSuframa", QStringLiteral("Insc Suframa"), QStringLiteral("InscSuframa"));
    t.newRow();
    // These fields belong to CLIFOR2.DB through m_binder2, so they need a grid of their own on a
    // widget inside the group.
    FieldGrid personal(new QWidget(taxes), m_binder2, QStringLiteral("CLIFOR2.DB"));
    personal.date("DBEditDataCartaIpi", QStringLiteral("Data Carta Concessão"),
                  QStringLiteral("DataConcedeSuspIPI"));
    personal.check("DBCheckPisSuspenso", QStringLiteral("Pis Suspenso"),
                   QStringLiteral("PisSuspenso"), QStringLiteral("S"), QStringLiteral("N"));
    personal.check("DBCheckCofinsSuspenso", QStringLiteral("Cofins Suspenso"),
                   QStringLiteral("CofinsSuspenso"), QStringLiteral("S"), QStringLiteral("N"));
    // Row 2 is the one newRow left free, and it spans all eight columns of the group.
    t.grid()->addWidget(personal.grid()->parentWidget(), 2, 0, 1, 8);
    t.stretch(7);
    // The 32 items above fill rows 0 to 15 of the two-pair grid, so row 20 lies below all of them.
    g.grid()->addWidget(taxes, 20, 0, 1, 4);
    // The stretch under the taxes group keeps everything at the top of a tall page.
    g.grid()->setRowStretch(21, 1);

    TabSheet3 = named(scrolled(page), "TabSheet3");
    PageControl1->addTab(TabSheet3, QStringLiteral("Dados Complementares"));
}

void TFoCadastroCliFor::buildObservacoes()
{
    TabSheet15 = named(new QWidget, "TabSheet15");
    FieldGrid g(TabSheet15, m_binder, QStringLiteral("CLIFOR.DB"));
    // Both observation lines are unbound, with 80 characters at most, and are kept in OBSERVACAO
    // and Observa2 through m_unbound.
    EdObserv = g.place(QStringLiteral("Observação 1"), textBox("EdObserv", TabSheet15, 80));
    m_unbound.append({EdObserv, QStringLiteral("OBSERVACAO")});
    g.newRow();
    edObserv2 = g.place(QStringLiteral("Observação 2"), textBox("edObserv2", TabSheet15, 80));
    m_unbound.append({edObserv2, QStringLiteral("Observa2")});
    g.newRow();
    // The memo is placed but not bound or recorded in m_unbound here.
    MemoObserCli = named(new QPlainTextEdit(TabSheet15), "MemoObserCli");
    g.place(QStringLiteral("Observações"), MemoObserCli);
    // Traced: the first line is row 0, the second row 1 and the memo row 2, so the memo takes all
    // extra height.
    g.grid()->setRowStretch(2, 1);
    g.stretch(1);
    PageControl1->addTab(TabSheet15, QStringLiteral("Observações"));
}

void TFoCadastroCliFor::buildCredito()
{
    auto *page = new QWidget;
    FieldGrid g(page, m_binder, QStringLiteral("CLIFOR.DB"));
    // Traced: Última Compra, Valor and Limite fill columns 0 to 5 of row 0. The second row holds
    // Máx. Dias Atraso and Início do Atraso, and stops at column 4.
    g.rows({{{"DBEditDataUltC", "Última Compra", "DATA_ULTC", true},
             {"DBEditValorUltC", "Valor Última Compra", "VALOR_ULTC"},
             {"DbeValorCredito", "Limite de Crédito", "LIMITCRED"}},
            {{"DBEditMaxDiasAtr", "Máx. Dias Atraso", "MAXDIASATR"},
             {"DBEditDtIniLimAt", "Início do Atraso", "DTINILIMAT", true}}});
    // rows returns no editors, so the limit box is found again by its name.
    DbeValorCredito = page->findChild<QLineEdit *>(QStringLiteral("DbeValorCredito"));
    DBLCBoxVenc = named(new ui::LookupCombo(page), "DBLCBoxVenc");
    DBLCBoxVenc->setLookup(&m_dm->TVencto, QStringLiteral("Vct_Codigo"),
                           QStringLiteral("Descricao"));
    // Bound to the same Vct_Codigo as DBLookupCPag. When this tab is shown, showInstalments writes
    // into LblParcelasVenc.
    m_binder->bind(DBLCBoxVenc, QStringLiteral("Vct_Codigo"));
    LblParcelasVenc = named(new QLabel(page), "LblParcelasVenc");
    // Without wrapping this goes on row 1 at column 4, beside Início do Atraso.
    g.placeRow(QStringLiteral("Cond. Pagamento"), {DBLCBoxVenc, LblParcelasVenc});
    g.rows({{{"DBEditMaxDiasPrz", "Máx. Dias Prazo", "MaxDiasPrz"},
             {"DBEditDtValConc", "Validade Conceito", "DT_VALCONC", true},
             {"DBEditVlrMinPed", "Valor Mínimo Pedido", "VlrMinPed"}}});
    g.newRow();
    // Traced: on row 3 the note, with span 3, takes 0 to 3, and the factoring check sits in column
    // 5.
    g.line("DBEditObservCred", QStringLiteral("Obs. Crédito"), QStringLiteral("OBSERVCRED"), 3);
    DBCheckWebFactoring =
        g.check("DBCheckWebFactoring", QStringLiteral("Cliente Web Factoring"),
                QStringLiteral("Web_Factoring"), QStringLiteral("S"), QStringLiteral("N"));
    g.stretch(5);

    auto *rating = group("GroupClassificacao", QStringLiteral("Classificacao"), page);
    FieldGrid r(rating, m_binder, QStringLiteral("CLIFOR.DB"));
    DBLCBoxConceito =
        r.lookup("DBLCBoxConceito", QStringLiteral("Conceito"), QStringLiteral("Cod_Conc"),
                 &m_dm->TConceito, QStringLiteral("Cod_Conc"), QStringLiteral("DESC_CONC"), 3);
    r.newRow();
    // Read-only unbound boxes that Tab skips. textBox with no limit of its own.
    auto shown = [&](const char *name, const QString &caption, int span = 1) {
        QLineEdit *edit = r.place(caption, textBox(name, rating), span);
        edit->setReadOnly(true);
        edit->setFocusPolicy(Qt::ClickFocus);
        return edit;
    };
    DBEditMsgTela = shown("DBEditMsgTela", QStringLiteral("Mensagem"), 3);
    r.newRow();
    DBEditDescNf = shown("DBEditDescNf", QStringLiteral("Desconto NF"));
    DBEditDescDupl = shown("DBEditDescDupl", QStringLiteral("Desconto Duplicata"));
    r.stretch(3);
    // The form's rows end at 3, so row 10 puts the rating group below them across six columns, and
    // row 11 takes the spare height.
    g.grid()->addWidget(rating, 10, 0, 1, 6);
    g.grid()->setRowStretch(11, 1);

    TabSheet4 = named(scrolled(page), "TabSheet4");
    PageControl1->addTab(TabSheet4, QStringLiteral("Crédito"));
}

void TFoCadastroCliFor::buildContabilidade()
{
    TabSheet5 = named(new QWidget, "TabSheet5");
    FieldGrid g(TabSheet5, m_binder, QStringLiteral("CLIFOR.DB"));
    // With span 3 the account takes caption 0 and control 1 to 3. stretch(3) later stretches
    // columns 1 and 3.
    g.lookup("DBLCBoxConta", QStringLiteral("Conta"), QStringLiteral("Cod_Contab"), &m_dm->TCadCon,
             QStringLiteral("Cod_Reduz"), QStringLiteral("NOME"), 3);
    for (int level = 1; level <= 8; ++level) {
        // Odd levels start a row, so levels 1–2, 3–4, 5–6 and 7–8 share rows 1 to 4.
        if (level % 2 == 1)
            g.newRow();
        auto *combo = named(new ui::LookupCombo(TabSheet5),
                            qPrintable(QStringLiteral("DBLCBoxNivel%1").arg(level)));
        // Each level has its own query from the data module, keyed NivelN and showing DescricN for
        // that N.
        combo->setLookup(m_dm->accountLevelQuery(level), QStringLiteral("Nivel%1").arg(level),
                         QStringLiteral("Descric%1").arg(level));
        // Read-only and not bound to any field, so the levels only show values.
        combo->setReadOnly(true);
        g.place(QStringLiteral("Nível %1").arg(level), combo);
    }
    g.grid()->setRowStretch(20, 1);
    g.stretch(3);
    PageControl1->addTab(TabSheet5, QStringLiteral("Contabilidade"));
}

void TFoCadastroCliFor::buildDadosPessoais()
{
    auto *page = new QWidget;
    FieldGrid g(page, m_binder2, QStringLiteral("CLIFOR2.DB"));
    // Read-only and unbound. When this tab or the next one opens, abaMostrada copies EdNome's text
    // into it.
    g.place(QStringLiteral("Nome"), textBox("EdNomePessoais", page))->setReadOnly(true);
    g.newRow();
    PanelIdentidade = named(new QWidget(page), "PanelIdentidade");
    // The identity fields get a grid of their own on PanelIdentidade. In model 51, abaMostrada
    // puts the focus on the father's name only while this panel is enabled, and on the marital
    // status otherwise.
    FieldGrid id(PanelIdentidade, m_binder2, QStringLiteral("CLIFOR2.DB"));
    id.line("DBEditCartIden", QStringLiteral("Identidade (RG)"), QStringLiteral("CART_IDEN"));
    id.line("DBEditOrgEmisRg", QStringLiteral("Órgão Emissor"), QStringLiteral("Org_EmisRg"));
    id.line("DBEditCprofNr", QStringLiteral("Carteira Trabalho"), QStringLiteral("CPROF_NR"));
    id.line("DBEditCprofSeri", QStringLiteral("Série"), QStringLiteral("CPROF_SERI"));
    id.line("DBEditCprofUf", QStringLiteral("UF"), QStringLiteral("CPROF_UF"));
    // Five pairs take columns 0 to 9, so every field column up to 9 stretches.
    id.stretch(9);
    g.grid()->addWidget(PanelIdentidade, 1, 0, 1, 8);
    g.newRow();
    g.newRow();
    DBEditDataNasc =
        g.date("DBEditDataNasc", QStringLiteral("Nascimento"), QStringLiteral("DATANASC"));
    g.line("DBEditLocalNasc", QStringLiteral("Local Nascimento"), QStringLiteral("LOCALNASC"));
    g.line("DBEditEstCivil", QStringLiteral("Estado Civil"), QStringLiteral("ESTCIVIL"));
    g.newRow();
    // Choosing Própria zeros VlrAluga and disables the rent box. Alugada enables it. Either way,
    // the focus goes to the residence time.
    DBRGMora = named(new ui::RadioGroup(QStringLiteral("Mora"), page), "DBRGMora");
    DBRGMora->setItems({QStringLiteral("Própria"), QStringLiteral("Alugada")});
    DBRGMora->setColumns(2);
    // Item 0, Própria, is stored as "P", and item 1, Alugada, as "A".
    m_binder2->bind(DBRGMora, QStringLiteral("CASA"), {QStringLiteral("P"), QStringLiteral("A")});
    g.grid()->addWidget(DBRGMora, 3, 1);
    DBEditAluguel = textBox("DBEditAluguel", page);
    m_binder2->bind(DBEditAluguel, QStringLiteral("VlrAluga"));
    // addField puts the caption at column 2 and the rent box at column 3, beside the dwelling
    // choice.
    ui::addField(g.grid(), 3, 2, QStringLiteral("Aluguel"), DBEditAluguel);
    DBRGSexo = named(new ui::RadioGroup(QStringLiteral("Sexo"), page), "DBRGSexo");
    DBRGSexo->setItems({QStringLiteral("Masculino"), QStringLiteral("Feminino")});
    DBRGSexo->setColumns(2);
    // Masculino is "M" and Feminino "F". A click on either moves the focus to the birth date.
    m_binder2->bind(DBRGSexo, QStringLiteral("Sexo"), {QStringLiteral("M"), QStringLiteral("F")});
    g.grid()->addWidget(DBRGSexo, 3, 5);
    g.newRow();
    g.rows({
        {{"DBEditTempoResid", "Tempo Residência", "TempoResid"},
         {"DBEditNomePai", "Pai", "NOMEPAI"},
         {"DBEditNomeMae", "Mãe", "NOMEMAE"}},
        {{"DBEditProfissao", "Profissão", "PROFISSAO"},
         {"DBEditLocalTrab", "Empresa", "LOCALTRAB"},
         {"DBEditEnderTrab", "Endereço Empresa", "ENDERTRAB"}},
        {{"DBEditCidadeTra", "Cidade Empresa", "CIDADETRA"},
         {"DBEditUfTrab", "UF Empresa", "UFTRAB"},
         {"DBEditFoneTrab", "Fone Empresa", "FONETRAB"}},
        {{"DBEditCargo", "Cargo", "CARGO"},
         {"DBEditDataAdmis", "Admissão", "DATAADMIS", true},
         {"DBEditSalario", "Salário", "SALARIO"}},
        {{"DBEditConjuge", "Cônjuge", "CONJUGE"},
         {"DBEditDtNasConj", "Nascimento Cônjuge", "DTNASCONJ", true},
         {"DBEditCpfConjuge", "CPF Cônjuge", "CpfConjuge"}},
        {{"DBEditLTrabConj", "Empresa Cônjuge", "LTRABCONJ"},
         {"DBEditCargoConj", "Cargo Cônjuge", "CARGOCONJ"},
         {"DBEditSalarConj", "Salário Cônjuge", "SALARCONJ"}},
    });
    // Three fields a row put the fields in columns 1, 3 and 5.
    g.stretch(5);
    g.grid()->setRowStretch(30, 1);
    TabSheet6 = named(scrolled(page), "TabSheet6");
    PageControl1->addTab(TabSheet6, QStringLiteral("Dados Pessoais"));
}

void TFoCadastroCliFor::buildDadosAdicionais()
{
    auto *page = new QWidget;
    FieldGrid g(page, m_binder2, QStringLiteral("CLIFOR2.DB"));
    // Like EdNomePessoais, filled from EdNome by abaMostrada when the tab is shown.
    g.place(QStringLiteral("Nome"), textBox("EdNomeAdicionais", page))->setReadOnly(true);
    g.newRow();
    // Two fields a row, except SPC, which stands alone on the last row.
    g.rows({
        {{"DBEditParente", "Parente", "PARENTE"},
         {"DBEditEndParent", "Endereço Parente", "ENDPARENT"}},
        {{"DBEditRefComerc", "Ref. Comerciais", "REFCOMERC"},
         {"DBEditBancos", "Ref. Bancárias", "BANCOS"}},
        {{"DBEditEnderAnt", "Endereço Anterior", "ENDERANT"},
         {"DBEditEnderAntT", "Tempo", "ENDERANTT"}},
        {{"DBEditEmpreAnt", "Empresa Anterior", "EMPREANT"},
         {"DBEditEmpreAntT", "Tempo", "EMPREANTT"}},
        {{"DBEditOutraRend", "Outra Renda", "OUTRAREND"},
         {"DBEditInformaco", "Informações", "INFORMACO"}},
        {{"DBEditSpc", "SPC", "SPC"}},
    });
    g.stretch(3);
    g.grid()->setRowStretch(20, 1);
    TabSheet7 = named(scrolled(page), "TabSheet7");
    PageControl1->addTab(TabSheet7, QStringLiteral("Dados Pess.Adicionais"));
}

void TFoCadastroCliFor::buildCivil()
{
    TabSheet8 = named(new QWidget, "TabSheet8");
    auto *top = new QWidget(TabSheet8);
    // Traced: the two checks sit in columns 1 and 3, the date takes 4–5 and the value 6–7, and all
    // of it is bound to CLIFOR2.DB through m_binder2.
    FieldGrid g(top, m_binder2, QStringLiteral("CLIFOR2.DB"));
    g.check("DBCheckCasCivil", QStringLiteral("Civil"), QStringLiteral("CAS_CIVIL"),
            QStringLiteral("S"), QStringLiteral("N"));
    g.check("DBCheckCasRelig", QStringLiteral("Religioso"), QStringLiteral("CAS_RELIG"),
            QStringLiteral("S"), QStringLiteral("N"));
    g.date("DBEditDtaUltPag", QStringLiteral("Último Pagamento"), QStringLiteral("DTAULTPAG"));
    g.line("DBEditVlrUltPag", QStringLiteral("Valor"), QStringLiteral("VLRULTPAG"));
    g.stretch(7);

    PageControl2 = named(new QTabWidget(TabSheet8), "PageControl2");
    auto *filhos = named(new QWidget, "TabFilhos");
    // The list reads m_dm->QFilhos, while the four editing tabs below write m_dm->TFilhos through
    // m_binderFilhos.
    DBGridFilhos = named(new ui::DatasetGrid(filhos), "DBGrid2");
    DBGridFilhos->setColumns({{QStringLiteral("Numero"), QStringLiteral("Numero"), 60},
                              {QStringLiteral("NOME"), QStringLiteral("Nome"), 260},
                              {QStringLiteral("DATA_NASC"), QStringLiteral("Nascimento"), 90},
                              {QStringLiteral("BATISMO"), QStringLiteral("Batismo"), 60},
                              {QStringLiteral("PRIM_COMUN"), QStringLiteral("Primeira Comunhão"),
                               110},
                              {QStringLiteral("CRISMA"), QStringLiteral("Crisma"), 60}});
    DBGridFilhos->setDataset(&m_dm->QFilhos);
    btnIncFilho = button("btnIncFilho", QStringLiteral("Incluir"), filhos);
    btnAltFilho = button("btnAltFilho", QStringLiteral("Alterar"), filhos);
    btnExcFilho = button("btnExcFilho", QStringLiteral("Excluir"), filhos);
    auto *filhosLayout = new QVBoxLayout(filhos);
    filhosLayout->addWidget(DBGridFilhos, 1);
    filhosLayout->addLayout(ui::buttonRow({btnIncFilho, btnAltFilho, btnExcFilho}, {}));
    PageControl2->addTab(filhos, QStringLiteral("Filhos"));

    // The binder is parented to the form, which owns it. It is made here, so this method must run
    // before anything uses m_binderFilhos.
    m_binderFilhos = new ui::FieldBinder(&m_dm->TFilhos, this);
    const QString filhosTable = QStringLiteral("FILHOS.DB");
    auto *cadastro = named(new QWidget, "TabCadastroFilho");
    FieldGrid c(cadastro, m_binderFilhos, filhosTable);
    c.line("DBEditNomeFilho", QStringLiteral("Nome"), QStringLiteral("NOME"), 3);
    c.newRow();
    c.date("DBEditNascFilho", QStringLiteral("Nascimento"), QStringLiteral("DATA_NASC"));
    c.line("DBEditLocalNascFilho", QStringLiteral("Natural de"), QStringLiteral("LOCALNASC"));
    c.newRow();
    auto *sexo = named(new ui::LookupCombo(cadastro), "DBComboSexoFilho");
    // The sex is a fixed choice of two letters, not a list from a table. The stored value is the
    // letter shown.
    sexo->setChoices({{QStringLiteral("M"), QStringLiteral("M")},
                      {QStringLiteral("F"), QStringLiteral("F")}});
    m_binderFilhos->bind(sexo, QStringLiteral("Sexo"));
    c.place(QStringLiteral("Sexo"), sexo);
    btnGravar = button("btnGravar", QStringLiteral("Gravar"), cadastro);
    btnCancelar = button("btnCancelar", QStringLiteral("Cancelar"), cadastro);
    c.newRow();
    // Traced: the name is row 0, the birth date and place row 1, the sex row 2, so newRow leaves
    // row 3 for the buttons across columns 0 to 3.
    c.grid()->addLayout(ui::buttonRow({btnGravar, btnCancelar}, {}), 3, 0, 1, 4);
    c.stretch(3);
    c.grid()->setRowStretch(10, 1);
    PageControl2->addTab(cadastro, QStringLiteral("Cadastro"));

    auto *batismo = named(new QWidget, "TabBatismo");
    FieldGrid b(batismo, m_binderFilhos, filhosTable);
    DBEditDataBatismo = b.date("DBEditDataBatismo", QStringLiteral("Data"),
                               QStringLiteral("BT_DATA"));
    // After the date on row 0, each inner list opens a row. The eight godparents take rows 3 to 6,
    // two to a row.
    b.rows({{{"DBEditLocalBatismo", "Localidade", "BT_LOCAL"},
             {"DBEditIgrejaBatismo", "Igreja", "BT_IGREJA"}},
            {{"DBEditCelebraBatismo", "Celebrante", "BT_CELEBRA"}},
            {{"DBEditPadrinho1", "Padrinho 1", "BT_PADRIN1"},
             {"DBEditPadrinho2", "Padrinho 2", "BT_PADRIN2"}},
            {{"DBEditPadrinho3", "Padrinho 3", "BT_PADRIN3"},
             {"DBEditPadrinho4", "Padrinho 4", "BT_PADRIN4"}},
            {{"DBEditPadrinho5", "Padrinho 5", "BT_PADRIN5"},
             {"DBEditPadrinho6", "Padrinho 6", "BT_PADRIN6"}},
            {{"DBEditPadrinho7", "Padrinho 7", "BT_PADRIN7"},
             {"DBEditPadrinho8", "Padrinho 8", "BT_PADRIN8"}}});
    b.stretch(3);
    b.grid()->setRowStretch(20, 1);
    PageControl2->addTab(batismo, QStringLiteral("Batismo"));

    auto *comunhao = named(new QWidget, "TabComunhao");
    FieldGrid p(comunhao, m_binderFilhos, filhosTable);
    // Traced: Cursando and Data share row 0, and the four fields below take two rows.
    p.line("DBEditCursando", QStringLiteral("Cursando"), QStringLiteral("PC_ANO"));
    DBEditDataComunhao = p.date("DBEditDataComunhao", QStringLiteral("Data"),
                                QStringLiteral("PC_DATA"));
    p.rows({{{"DBEditLocalComunhao", "Localidade", "PC_LOCAL"},
             {"DBEditIgrejaComunhao", "Igreja", "PC_IGREJA"}},
            {{"DBEditCelebraComunhao", "Celebrante", "PC_CELEBRA"},
             {"DBEditCatequistaComunhao", "Catequista", "PC_CATEQUI"}}});
    p.stretch(3);
    p.grid()->setRowStretch(20, 1);
    PageControl2->addTab(comunhao, QStringLiteral("Comunhão"));

    auto *crisma = named(new QWidget, "TabCrisma");
    FieldGrid k(crisma, m_binderFilhos, filhosTable);
    DBEditDataCrisma = k.date("DBEditDataCrisma", QStringLiteral("Data"),
                              QStringLiteral("CR_DATA"));
    k.rows({{{"DBEditLocalCrisma", "Localidade", "CR_LOCAL"},
             {"DBEditIgrejaCrisma", "Igreja", "CR_IGREJA"}},
            {{"DBEditCelebraCrisma", "Celebrante", "CR_CELEBRA"},
             {"DBEditCatequistaCrisma", "Catequista", "CR_CATEQUI"}},
            {{"DBEditPadrinhoCrisma", "Padrinho", "CR_PADRIN1"}}});
    k.stretch(3);
    k.grid()->setRowStretch(20, 1);
    PageControl2->addTab(crisma, QStringLiteral("Crisma"));

    auto *layout = new QVBoxLayout(TabSheet8);
    layout->addWidget(top);
    layout->addWidget(PageControl2, 1);
    PageControl1->addTab(TabSheet8, QStringLiteral("Civil"));
}

void TFoCadastroCliFor::buildGrupoProduto()
{
    TabSheet14 = named(new QWidget, "TabSheet14");
    // The list reads m_dm->QClprvend. The hidden panel below edits m_dm->Tclprvend through
    // m_binderGrupo.
    DBGridGrupoProduto = named(new ui::DatasetGrid(TabSheet14), "DBGrid3");
    DBGridGrupoProduto->setColumns({{QStringLiteral("Nivel2"), QStringLiteral("Grupo"), 60},
                                    {QStringLiteral("Descric2"), QStringLiteral("Descrição"), 220},
                                    {QStringLiteral("Cod_Vende"), QStringLiteral("Codigo"), 70},
                                    {QStringLiteral("NOME_VENDE"),
                                     QStringLiteral("Nome do vendedor"), 220}});
    DBGridGrupoProduto->setDataset(&m_dm->QClprvend);

    m_binderGrupo = new ui::FieldBinder(&m_dm->Tclprvend, this);
    Panel3 = named(new QWidget(TabSheet14), "Panel3");
    FieldGrid g(Panel3, m_binderGrupo, QStringLiteral("CLPRVEND.DB"));
    g.lookup("DBLookupGrupo", QStringLiteral("Grupo"), QStringLiteral("Nivel2"), &m_dm->QNivel2,
             QStringLiteral("Nivel2"), QStringLiteral("Descric2"));
    g.newRow();
    g.lookup("DBLookupVendedorGrupo", QStringLiteral("Vendedor"), QStringLiteral("Cod_Vende"),
             &m_dm->QVende, QStringLiteral("Cod_Vende"), QStringLiteral("NOME_VENDE"));
    // Unbound. The validator accepts only whole numbers from 0 to 999999999, nine digits at most.
    Edit2 = named(new QLineEdit(Panel3), "Edit2");
    Edit2->setValidator(new QIntValidator(0, 999999999, Edit2));
    Edit2->setMaximumWidth(80);
    g.place(QStringLiteral("Codigo"), Edit2);
    // Traced: Grupo is on row 0 and Vendedor and Codigo on row 1, but only column 1 stretches, so
    // the code box keeps its 80 pixels.
    g.stretch(1);
    // Hidden when built. Nothing in this method shows it again.
    Panel3->hide();

    btnIncluir = button("btnIncluir", QStringLiteral("Incluir"), TabSheet14);
    btnAlterar = button("btnAlterar", QStringLiteral("Alterar"), TabSheet14);
    btnExcluir = button("btnExcluir", QStringLiteral("Excluir"), TabSheet14);
    btnGravarGrupo = button("btnGravarGrupo", QStringLiteral("Gravar"), TabSheet14);
    btnCancelarGrupo = button("btnCancelarGrupo", QStringLiteral("Cancelar"), TabSheet14);
    auto *layout = new QVBoxLayout(TabSheet14);
    layout->addWidget(DBGridGrupoProduto, 1);
    layout->addWidget(Panel3);
    layout->addLayout(ui::buttonRow(
        {btnIncluir, btnAlterar, btnExcluir, btnGravarGrupo, btnCancelarGrupo}, {}));
    PageControl1->addTab(TabSheet14, QStringLiteral("Grupo produto"));
}

void TFoCadastroCliFor::buildPessoas()
{
    TabSheet16 = named(new QWidget, "TabSheet16");
    DBGridPessoas = named(new ui::DatasetGrid(TabSheet16), "DBGrid4");
    DBGridPessoas->setColumns({{QStringLiteral("Sequencia"), QStringLiteral("Seq"), 40},
                               {QStringLiteral("Nome"), QStringLiteral("Nome"), 260},
                               {QStringLiteral("Cargo"), QStringLiteral("Cargo"), 140},
                               {QStringLiteral("Telefone"), QStringLiteral("Telefone"), 120},
                               {QStringLiteral("Celular"), QStringLiteral("Celular"), 120}});
    // The list and the editing group below use the same form-owned TCttCliFo, and do not use a
    // table of the data module.
    DBGridPessoas->setDataset(&TCttCliFo);

    m_binderPessoas = new ui::FieldBinder(&TCttCliFo, this);
    GroupPessoas = group("GroupPessoas", QStringLiteral("Cadastro de Pessoas"), TabSheet16);
    FieldGrid g(GroupPessoas, m_binderPessoas, QStringLiteral("CttCliFo.db"));
    DBEditNomePessoa = g.line("DBEditNomePessoa", QStringLiteral("Nome"), QStringLiteral("Nome"));
    g.line("DBEditCargoPessoa", QStringLiteral("Cargo"), QStringLiteral("Cargo"));
    g.newRow();
    g.line("DBEditTelefonePessoa", QStringLiteral("Telefone"), QStringLiteral("Telefone"));
    g.line("DBEditCelularPessoa", QStringLiteral("Celular"), QStringLiteral("Celular"));
    g.newRow();
    g.line("DBEditEmailPessoa", QStringLiteral("Email"), QStringLiteral("Email"));
    g.line("DBEditAniversarioPessoa", QStringLiteral("Aniversário"),
           QStringLiteral("Aniversario"))
        ->setToolTip(QStringLiteral("ddmm"));
    g.stretch(3);

    Button3 = button("Button3", QStringLiteral("Incluir"), TabSheet16);
    Button4 = button("Button4", QStringLiteral("Alterar"), TabSheet16);
    Button5 = button("Button5", QStringLiteral("Excluir"), TabSheet16);
    Button7 = button("Button7", QStringLiteral("Gravar"), TabSheet16);
    Button8 = button("Button8", QStringLiteral("Cancelar"), TabSheet16);
    auto *layout = new QVBoxLayout(TabSheet16);
    layout->addWidget(DBGridPessoas, 1);
    layout->addWidget(GroupPessoas);
    layout->addLayout(ui::buttonRow({Button3, Button4, Button5, Button7, Button8}, {}));
    PageControl1->addTab(TabSheet16, QStringLiteral("Pessoas"));
}

void TFoCadastroCliFor::buildBotoes()
{
    // The bar is a child of the form, not of a tab. The registration date's focus-out check skips
    // when the focus moves into it, so the bar's Gravar and Cancelar deal with the date
    // themselves.
    Panel7 = named(new QWidget(this), "Panel7");
    BotaoIncluir = button("BotaoIncluir", QStringLiteral("  Incluir"), Panel7);
    BotaoAlterar = button("BotaoAlterar", QStringLiteral("Alterar"), Panel7);
    BotaoExcluir = button("BotaoExcluir", QStringLiteral("Excluir"), Panel7);
    BotaoGravar = button("BotaoGravar", QStringLiteral("Gravar"), Panel7);
    BotaoCancelar = button("BotaoCancelar", QStringLiteral("Cancelar"), Panel7);
    BotaoAjuda = button("BotaoAjuda", QStringLiteral("Ajuda?"), Panel7);
    BotaoFechar = button("BotaoFechar", QStringLiteral("Fechar"), Panel7);
    BotaoConsultar = button("BotaoConsultar", QStringLiteral("Consultar"), Panel7);
    BotaoImprimir = button("BotaoImprimir", QStringLiteral("Imprimir"), Panel7);
    // The second list is the row's other group, made of Ajuda and Fechar, and kept apart from the
    // record actions.
    QHBoxLayout *row = ui::buttonRow({BotaoIncluir, BotaoAlterar, BotaoExcluir, BotaoGravar,
                                      BotaoCancelar, BotaoConsultar, BotaoImprimir},
                                     {BotaoAjuda, BotaoFechar});
    // No margins, so the bar lines up with the edges of whatever lays it out.
    row->setContentsMargins(0, 0, 0, 0);
    Panel7->setLayout(row);
}

void TFoCadastroCliFor::buildPopup()
{
    PopupMenu1 = named(new QMenu(this), "PopupMenu1");
    // Each action gets its object name, so it can be found by name like the widgets.
    auto item = [this](QMenu *menu, const char *name, const QString &caption) {
        QAction *action = menu->addAction(caption);
        action->setObjectName(QLatin1String(name));
        return action;
    };
    CadastrodeEmails1 =
        item(PopupMenu1, "CadastrodeEmails1", QStringLiteral("Cadastro de Emails "));
    CadastrodeMedidas1 =
        item(PopupMenu1, "CadastrodeMedidas1", QStringLiteral("Cadastro de Medidas p/ Confecção"));
    ConsultaDadosCadastrais1 =
        item(PopupMenu1, "ConsultaDadosCadastrais1", QStringLiteral("Consulta Dados Cadastrais"));
    ConsultaCrivexa1 = item(PopupMenu1, "ConsultaCrivexa1", QStringLiteral("Consulta Crivexa"));
    ConsultaLogAlteracao1 = item(PopupMenu1, "ConsultaLogAlteracao1",
                                 QStringLiteral("Consulta Log Alteração Cliente/Fornecedor"));
    ConsultaMovimentacao1 = item(PopupMenu1, "ConsultaMovimentacao1",
                                 QStringLiteral("Consulta Movimentação de Cliente"));
    ConsultaSituacaoCadastral1 =
        item(PopupMenu1, "ConsultaSituacaoCadastral1",
             QStringLiteral("Consulta Situação Cadastral Cliente - Link Pré Definido"));
    // The doubled backslash in the source shows as a single backslash in the caption.
    TrocarSistema1 =
        item(PopupMenu1, "TrocarSistema1", QStringLiteral("Trocar Sistema do Cliente\\Fornecedor"));
    // addMenu makes a submenu owned by PopupMenu1. The integration and report items are added to
    // these submenus, not to the top menu.
    Integracao1 = named(PopupMenu1->addMenu(QStringLiteral("Integração")), "Integracao1");
    IntegracaoItem1 = item(Integracao1, "IntegracaoItem1", QStringLiteral("Integração"));
    Relatorios1 = named(PopupMenu1->addMenu(QStringLiteral("Relatórios")), "Relatorios1");
    CadastroCompleto1 =
        item(Relatorios1, "CadastroCompleto1", QStringLiteral("Cadastro - Completo"));
    PorCidade1 = item(Relatorios1, "PorCidade1", QStringLiteral("Por Cidade"));
    // The separator keeps the column reset apart from the record actions above it.
    PopupMenu1->addSeparator();
    ColunasRestaurarPadrao1 = item(PopupMenu1, "ColunasRestaurarPadrao1",
                                   QStringLiteral(">> Colunas do Grid - Restaurar Padrão"));
}

} // namespace partners
