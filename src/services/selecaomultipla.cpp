/*
 * A modal multiple-selection dialog: the left grid lists the rows of a query, the right grid holds
 * the rows picked, and confirming writes the picked values into a target line edit, joined by
 * commas and each wrapped in the quote string. AbreSelecaoMultipla creates the dialog, calls
 * prepare and shows it modally. prepare rewrites the select for known source tables, sets the grid
 * columns, runs the first search and preselects the codes already in the target. BtnLocalizaClick
 * rebuilds and reopens the list query from the select, condition, search and ordering.
 * addCurrentRow is the only path by which rows reach the selection, and it enforces the maximum
 * and refuses duplicates. An event filter on the children routes keys and double-clicks through
 * the dialog's own rules.
 */
#include "services/selecaomultipla.h"

#include "shell/session.h"
#include "store/database.h"
#include "store/displayformat.h"
#include "store/prompt.h"
#include "store/textmatch.h"
#include "ui/datasetgrid.h"
#include "ui/formplacement.h"
#include "ui/named.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

namespace services {

namespace {

// These are the names the list query must expose, through aliases such as "Cod_Reduz as Codigo",
// and the two fields of the selection table.
const QString codigo = QStringLiteral("Codigo");
const QString descricao = QStringLiteral("Descricao");
const QString iniciando = QStringLiteral("Iniciando");
const QString contendo = QStringLiteral("Contendo");
// The named parameter used in the SQL. setParam gets it without the colon.
const QString searchParameter = QStringLiteral(":PESQUISA");

QString fullMessage()
{
    return QStringLiteral("O numero máximo de registros possiveis de selecionar já foi "
                          "ultrapassado!");
}

// What a known source table changes in the list: its select, extra columns and search fields.
struct SourceKind
{
    const char *name;   // found in the select in upper case
    const char *absent; // ... when this is not found there
    QString select;     // replaces the caller's; empty: kept
    QList<ui::GridColumn> columns;
    QList<ui::GridColumn> widths; // new widths of the standard columns
    QStringList searchFields;
};

// Each field's name doubles as its column title.
QList<ui::GridColumn> titledByName(const QList<QPair<const char *, int>> &fields)
{
    QList<ui::GridColumn> columns;
    for (const auto &[field, width] : fields)
        columns.append({QString::fromLatin1(field), QString::fromLatin1(field), width});
    return columns;
}

QStringList fieldNames(const QList<ui::GridColumn> &columns)
{
    QStringList names;
    for (const ui::GridColumn &column : columns)
        names.append(column.field);
    return names;
}

// In the order their grid changes apply.
const QList<SourceKind> &sourceKinds()
{
    // Built once, on first use. The order matters: a later kind's width or select replaces an
    // earlier one's.
    static const QList<SourceKind> kinds = [] {
        // These fields must match the columns of the ESTPROMA replacement select below, or their
        // cells stay empty.
        const QList<ui::GridColumn> estproma = titledByName({{"Unid_Pad", 30},
                                                             {"Marca", 100},
                                                             {"Referencia", 100},
                                                             {"RefFornec", 100},
                                                             {"NOME2", 100},
                                                             {"LOCALIZA", 100},
                                                             {"OBSERV1", 200}});
        const QList<ui::GridColumn> clifor = titledByName({{"FANTASIA", 100},
                                                           {"CIDADE", 125},
                                                           {"BAIRRO", 125},
                                                           {"ENDERECO", 175},
                                                           {"NUMERO", 50},
                                                           {"COMPLEMENTO", 120},
                                                           {"CGC", 100},
                                                           {"TELEFONE1", 100},
                                                           {"TELEFONE2", 100},
                                                           {"E_Mail", 100},
                                                           {"Observacao", 100},
                                                           {"Observa2", 100}});
        QList<ui::GridColumn> stamps;
        QStringList stampFields;
        // Six stamp lines, CAR_DESC1 to CAR_DESC6. The first is 100 wide and the rest 125, and
        // each line is also a search field.
        for (int line = 1; line <= 6; ++line) {
            stamps.append({QStringLiteral("CAR_DESC%1").arg(line),
                           QStringLiteral("Linha %1").arg(line), line == 1 ? 100 : 125});
            stampFields.append(stamps.last().field);
        }
        // A select on ESTPROMANCM also contains "ESTPROMA". The absent guard keeps such a select
        // from receiving the product select and its columns.
        return QList<SourceKind>{
            {"ESTPROMA",
             "ESTPROMANCM",
             QStringLiteral("SELECT Cod_Reduz as Codigo, Nome1 as Descricao,Unid_Pad, Marca, "
                            "Referencia, Filial, Situacao, RefFornec, NOME2, LOCALIZA, OBSERV1  "
                            "FROM \"ESTPROMA.DB\" Estproma "),
             estproma,
             {},
             fieldNames(estproma)},
            {"ESTPROMANCM", nullptr, {}, {}, {{codigo, {}, 100}, {descricao, {}, 390}}, {}},
            {"CARIMBO", nullptr, {}, stamps, {{descricao, {}, 100}}, stampFields},
            {"CONTASREFERENCIAL",
             nullptr,
             {},
             {{QStringLiteral("DtInicioValidade"), QStringLiteral("Inicio Validade"), 70},
              {QStringLiteral("DtFimValidade"), QStringLiteral("Fim Validade"), 70},
              {QStringLiteral("Tipo"), QStringLiteral("Tipo"), 20}},
             {},
             {}},
            {"TABISENCAOOUTRASICMSRS",
             nullptr,
             {},
             {{QStringLiteral("Tipo"), QStringLiteral("Tipo"), 35},
              {QStringLiteral("ValidadeInicial"), QStringLiteral("Inicio Validade"), 70},
              {QStringLiteral("ValidadeFinal"), QStringLiteral("Fim Validade"), 70}},
             {},
             {}},
            {"CLIFOR",
             nullptr,
             QStringLiteral(" SELECT Cod_Clifor as Codigo, Nome as Descricao, FANTASIA, CIDADE, "
                            "BAIRRO, ENDERECO, NUMERO, COMPLEMENTO, CGC, TELEFONE1, TELEFONE2, "
                            "E_Mail, Observacao, Observa2  FROM \"Clifor.DB\" Clifor"),
             clifor,
             {},
             fieldNames(clifor)},
            {"MANUTEQUIP",
             nullptr,
             QStringLiteral(" SELECT Codigo as Codigo, Descricao as Descricao, Modelo, "
                            "Referencia, Cod_Reduz FROM \"ManutEquip.DB\" ManutEquip"),
             {{QStringLiteral("Cod_Reduz"), QStringLiteral("Produto"), 60},
              {QStringLiteral("Referencia"), QStringLiteral("Referencia"), 120},
              {QStringLiteral("Modelo"), QStringLiteral("Modelo"), 70}},
             {{descricao, {}, 350}},
             {QStringLiteral("Cod_Reduz"), QStringLiteral("Referencia"), QStringLiteral("Modelo")}},
        };
    }();
    return kinds;
}

// A case-insensitive substring test on the whole text. For example, ... FROM "Clifor.DB" matches
// CLIFOR, and so would any other name that contains those letters.
bool isKind(const SourceKind &kind, const QString &select)
{
    const QString upper = select.toUpper();
    return upper.contains(QLatin1String(kind.name)) &&
           (!kind.absent || !upper.contains(QLatin1String(kind.absent)));
}

// The select after the replacements of the known kinds; a later kind's replacement wins.
QString replacedSelect(const QString &select)
{
    QString replaced = select;
    for (const SourceKind &kind : sourceKinds()) {
        // The test uses the caller's select, not the replacement, so one kind's select cannot make
        // another kind apply.
        if (!kind.select.isEmpty() && isKind(kind, select))
            replaced = kind.select;
    }
    return replaced;
}

// The ordering completed by the code column, so that rows tying on the chosen columns come
// in the same order every time and on every backend.
QString totalOrdering(const QString &ordering, const QString &codeColumn)
{
    // With no ordering or no code column, nothing is added. Otherwise the text is taken to begin
    // with "order by", and those eight characters are skipped before the columns are split.
    if (ordering.trimmed().isEmpty() || codeColumn.isEmpty())
        return ordering;
    const QStringList columns =
        ordering.trimmed().mid(QStringLiteral("order by").size()).split(QLatin1Char(','));
    for (const QString &column : columns) {
        if (column.trimmed().compare(codeColumn, Qt::CaseInsensitive) == 0)
            return ordering;
    }
    // For example, "Order by Descricao" with code column "Cod_Reduz" becomes "Order by Descricao,
    // Cod_Reduz". "Order by cod_reduz" is returned unchanged, because the comparison ignores case.
    return ordering + QStringLiteral(", ") + codeColumn;
}

// A value as its field holds it, without a display format: a code 2 is "2", not "002".
QString plainText(const store::Dataset &data, int row, int column)
{
    return store::valueToText(data.valueAt(row, column), data.fieldDefs().at(column).type,
                              QString());
}

// The database of the list: the maker folder may be named as the original installations
// named it.
QString databaseOf(const QString &argument)
{
    // Backslashes and trailing slashes are normalised only for the comparison below. Any argument
    // other than that folder is returned as given, untrimmed.
    QString path = argument.trimmed();
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    if (path.compare(QLatin1String("C:/arquivos de programas/norvak"), Qt::CaseInsensitive) == 0)
        return store::Databases::makerFolder();
    return argument;
}

// The condition with its search: a "where" condition is kept whole in parentheses, so that
// nothing added after it can widen it.
QString conditionWith(const QString &condition, const QString &comparison)
{
    // For example, "where Situacao = 'A' or Filial = 2" with "Nome = :PESQUISA" gives " Where
    // (Situacao = 'A' or Filial = 2) and Nome = :PESQUISA". Any other non-empty condition is kept
    // as given, followed by " and " and the comparison.
    const QString trimmed = condition.trimmed();
    if (trimmed.isEmpty())
        return QStringLiteral(" Where ") + comparison;
    if (trimmed.startsWith(QLatin1String("where "), Qt::CaseInsensitive))
        return QStringLiteral(" Where (") + trimmed.mid(6) + QStringLiteral(") and ") + comparison;
    return condition + QStringLiteral(" and ") + comparison;
}

QPushButton *barButton(const char *name, QStyle::StandardPixmap icon, const QString &caption,
                       const QString &hint, QWidget *parent)
{
    QPushButton *button = ui::button(name, caption, parent);
    button->setIcon(parent->style()->standardIcon(icon));
    button->setToolTip(hint);
    // With auto-default off, Enter never presses a bar button by default. TabFocus keeps a click
    // from taking the focus away from the grid or the edit.
    button->setAutoDefault(false);
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

} // namespace

TFoSelecaoMultipla::TFoSelecaoMultipla(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FoSelecaoMultipla"));
    setWindowTitle(QStringLiteral("Filtro de Seleção Multipla :"));
    m_qrLista.setObjectName(QStringLiteral("QrLista"));
    m_tbSelecionados.setObjectName(QStringLiteral("TbSelecionados"));
    // These widths, 20 and 40, are the lengths addCurrentRow cuts values to.
    m_tbSelecionados.setFieldDefs({{codigo, store::FieldType::Text, 20, false, {}},
                                   {descricao, store::FieldType::Text, 40, false, {}}});

    GroupBoxFiltro = new QGroupBox(QStringLiteral("Opções de Filtro"), this);
    PanelFiltro = ui::named(new QFrame(GroupBoxFiltro), "PanelFiltro");
    CbxCampoPesquisa = ui::named(new QComboBox(PanelFiltro), "CbxCampoPesquisa");
    // Only the two standard fields are listed here; applyKinds appends the fields of the matching
    // kinds.
    CbxCampoPesquisa->addItems({codigo, descricao});
    CbxFtLogico = ui::named(new QComboBox(PanelFiltro), "CbxFtLogico");
    CbxFtLogico->addItems({iniciando, contendo});
    CbxFtLogico->setCurrentText(contendo);
    EditLocaliza = ui::named(new QLineEdit(PanelFiltro), "EditLocaliza");
    BtnLocaliza = ui::button("BtnLocaliza", QStringLiteral("  Localizar"), PanelFiltro);
    BtnLocaliza->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    BtnLocaliza->setAutoDefault(false);
    DbgLista = ui::named(new ui::DatasetGrid(GroupBoxFiltro), "DbgLista");
    // Extended selection lets Ctrl and Shift mark several rows, which Btn_SelectFiltroClick adds
    // in one go.
    DbgLista->setSelectionMode(QAbstractItemView::ExtendedSelection);
    DbgLista->horizontalHeader()->setSectionsClickable(true);

    PCentral = ui::named(new QFrame(this), "PCentral");
    PCentral->setFrameShape(QFrame::StyledPanel);
    Btn_sel = barButton("Btn_sel", QStyle::SP_DialogApplyButton, QStringLiteral("Confirmar"),
                        QStringLiteral("F3 - Confirma Seleção"), PCentral);
    Btn_cancela =
        barButton("Btn_cancela", QStyle::SP_DialogCancelButton, QStringLiteral("Cancelar"),
                  QStringLiteral("Cancela Seleção"), PCentral);
    BtnSel = barButton("BtnSel", QStyle::SP_ArrowRight, QStringLiteral("Adicionar"),
                       QStringLiteral("Adiciona Item P/ Filtro"), PCentral);
    Btn_SelectFiltro =
        barButton("Btn_SelectFiltro", QStyle::SP_MediaSeekForward, QStringLiteral("Todos"),
                  QStringLiteral("Inserir Todos os Itens do Filtro"), PCentral);
    BtnDel = barButton("BtnDel", QStyle::SP_ArrowLeft, QStringLiteral("Remover"),
                       QStringLiteral("Remove Item do Filtro"), PCentral);
    SpeedButton2 = barButton("SpeedButton2", QStyle::SP_DialogResetButton, QStringLiteral("Limpar"),
                             QStringLiteral("Limpa Itens Selecionados"), PCentral);

    GrSelecionados = ui::named(new QGroupBox(QStringLiteral("Seleção"), this), "GrSelecionados");
    DBGrid2 = ui::named(new ui::DatasetGrid(GrSelecionados), "DBGrid2");
    DBGrid2->setColumns({{codigo, codigo, 110}, {descricao, descricao, 224}});
    DBGrid2->setDataset(&m_tbSelecionados);
    Label4 = ui::named(new QLabel(QStringLiteral("Pressione F3 para fechar tela de seleção com o "
                                                 "resultado atual ou ESC para sair sem alterar a "
                                                 "seleção atual"),
                                  this),
                       "Label4");

    ActSeleciona = new QAction(QStringLiteral("Seleciona"), this);
    ActSeleciona->setObjectName(QStringLiteral("ActSeleciona"));
    ActSeleciona->setShortcut(Qt::Key_F3);
    ActSeleciona->setShortcutContext(Qt::WindowShortcut);
    addAction(ActSeleciona);

    // Each label over its control, as the filter bar always was.
    auto *filterRow = new QGridLayout(PanelFiltro);
    filterRow->setContentsMargins(0, 0, 0, 0);
    filterRow->addWidget(new QLabel(QStringLiteral("Pesquisar Em"), PanelFiltro), 0, 0);
    filterRow->addWidget(CbxCampoPesquisa, 1, 0);
    filterRow->addWidget(new QLabel(QStringLiteral("Lógico"), PanelFiltro), 0, 1);
    filterRow->addWidget(CbxFtLogico, 1, 1);
    filterRow->addWidget(new QLabel(QStringLiteral("Valor"), PanelFiltro), 0, 2);
    filterRow->addWidget(EditLocaliza, 1, 2);
    filterRow->addWidget(BtnLocaliza, 1, 3);
    filterRow->setColumnStretch(2, 1);
    CbxCampoPesquisa->setMinimumWidth(130);
    CbxFtLogico->setMinimumWidth(100);
    auto *filterBox = new QVBoxLayout(GroupBoxFiltro);
    filterBox->addWidget(PanelFiltro);
    filterBox->addWidget(DbgLista, 1);

    auto *bar = new QVBoxLayout(PCentral);
    for (QPushButton *button :
         {Btn_sel, Btn_cancela, BtnSel, Btn_SelectFiltro, BtnDel, SpeedButton2})
        bar->addWidget(button);
    bar->addStretch(1);

    auto *selectedBox = new QVBoxLayout(GrSelecionados);
    selectedBox->addWidget(DBGrid2);

    auto *body = new QHBoxLayout;
    body->addWidget(GroupBoxFiltro, 1);
    body->addWidget(PCentral);
    body->addWidget(GrSelecionados);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addWidget(Label4);
    // Resizable, so that it fits a small or scaled screen.
    resize(1060, 520);
    // Only the selection box has a fixed width. A double-click on the button bar hides or shows
    // it, and the list takes the remaining width.
    GrSelecionados->setFixedWidth(370);

    // Keyboard preview: the dialog sees every key before its controls.
    for (QWidget *child : findChildren<QWidget *>())
        child->installEventFilter(this);

    // textEdited fires only on user edits, so the setText below does not trigger it again. The
    // cursor is restored because setText moves it to the end.
    connect(EditLocaliza, &QLineEdit::textEdited, this, [this](const QString &text) {
        const QString upper = text.toUpper();
        if (upper != text) {
            const int cursor = EditLocaliza->cursorPosition();
            EditLocaliza->setText(upper);
            EditLocaliza->setCursorPosition(cursor);
        }
    });
    connect(BtnLocaliza, &QPushButton::clicked, this, &TFoSelecaoMultipla::BtnLocalizaClick);
    connect(BtnSel, &QPushButton::clicked, this, &TFoSelecaoMultipla::BtnSelClick);
    connect(BtnDel, &QPushButton::clicked, this, &TFoSelecaoMultipla::BtnDelClick);
    connect(SpeedButton2, &QPushButton::clicked, this, &TFoSelecaoMultipla::SpeedButton2Click);
    connect(Btn_sel, &QPushButton::clicked, this, &TFoSelecaoMultipla::Btn_selClick);
    connect(Btn_cancela, &QPushButton::clicked, this, &TFoSelecaoMultipla::Btn_cancelaClick);
    connect(Btn_SelectFiltro, &QPushButton::clicked, this,
            &TFoSelecaoMultipla::Btn_SelectFiltroClick);
    connect(ActSeleciona, &QAction::triggered, this, &TFoSelecaoMultipla::Btn_selClick);
    connect(DbgLista->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &TFoSelecaoMultipla::DbgListaTitleClick);
    connect(DbgLista, &QAbstractItemView::clicked, this, &TFoSelecaoMultipla::DbgListaCellClick);

    // FormCreate: centred on the desktop, unless the user left it elsewhere before.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    // The window is centred first; RestauraPosicaoForm may then move it to a saved place.
    m_placement = new ui::FormPlacement(this);
    ui::RestauraPosicaoForm(objectName(), *m_placement);
}

TFoSelecaoMultipla::~TFoSelecaoMultipla() = default;

// The order of steps matters. m_select is set before applyKinds reads it, and Descricao is chosen
// after applyKinds has filled the combo. The first search needs the columns set just before it,
// and it opens the list that initialSelection locates codes in. m_target and m_quote are only read
// by initialSelection, which is why they are assigned after the search.
void TFoSelecaoMultipla::prepare(const QString &database, const QString &select,
                                 const QString &condition, const QString &ordering,
                                 const QString &codeColumn, const QString &descriptionColumn,
                                 const QString &resultColumn, const QString &quote,
                                 QLineEdit *target, int maximum)
{
    m_database = databaseOf(database);
    m_select = replacedSelect(select);
    applyKinds();
    CbxCampoPesquisa->setCurrentText(descricao);
    m_condition = condition;
    m_ordering = ordering;
    m_codeColumn = codeColumn;
    m_descriptionColumn = descriptionColumn;
    m_resultColumn = resultColumn;
    m_maximum = maximum;
    BtnLocalizaClick();
    m_target = target;
    m_quote = quote;
    initialSelection();
}

void TFoSelecaoMultipla::applyKinds()
{
    // The code column is as wide as seven digits need in the screen's font.
    QList<ui::GridColumn> columns{{codigo, codigo, 70}, {descricao, descricao, 443}};
    for (const SourceKind &kind : sourceKinds()) {
        if (!isKind(kind, m_select))
            continue;
        for (const ui::GridColumn &width : kind.widths) {
            for (ui::GridColumn &column : columns) {
                if (column.field == width.field)
                    column.width = width.width;
            }
        }
        columns.append(kind.columns);
        for (const QString &field : kind.searchFields) {
            // A field named by two kinds is offered only once, whatever its case.
            if (!m_extraSearchFields.contains(field, Qt::CaseInsensitive))
                m_extraSearchFields.append(field);
        }
    }
    DbgLista->setColumns(columns);
    DbgLista->setDataset(&m_qrLista);
    CbxCampoPesquisa->addItems(m_extraSearchFields);
}

void TFoSelecaoMultipla::initialSelection()
{
    // For example, quote "'" and target text "'12','15'," become "12,15,", and the empty piece
    // after the last comma is dropped. Each code is located in the list's Codigo field, and a code
    // not in the list is left out of the selection.
    QString text = m_target ? m_target->text() : QString();
    if (!m_quote.isEmpty())
        text.remove(QLatin1Char('\''));
    QStringList codes = text.split(QLatin1Char(','));
    if (!codes.isEmpty() && codes.last().isEmpty())
        codes.removeLast();
    emptySelection();
    for (const QString &code : std::as_const(codes)) {
        if (!code.trimmed().isEmpty() && m_qrLista.isOpen() &&
            m_qrLista.locate(codigo, code.trimmed()))
            BtnSelClick();
    }
}

void TFoSelecaoMultipla::emptySelection()
{
    // The selection is closed, emptied and opened again. A failure to reopen is shown to the user.
    m_tbSelecionados.close();
    m_tbSelecionados.emptyTable();
    prompt::succeeded(m_tbSelecionados.open());
}

void TFoSelecaoMultipla::FormShow()
{
    // Both flags start over at every show, so an earlier click or clear does not decide what F3
    // picks.
    m_cleared = false;
    m_rowClicked = false;
    BtnLocalizaClick();
    EditLocaliza->setFocus(Qt::OtherFocusReason);
}

void TFoSelecaoMultipla::FormClose()
{
    m_qrLista.close();
    m_tbSelecionados.close();
    // The global pointer is cleared only when it still points to this dialog, so another instance
    // is left alone.
    if (FoSelecaoMultipla == this)
        FoSelecaoMultipla.clear();
}

void TFoSelecaoMultipla::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example on a restore. FormShow runs
    // only when the program shows the dialog.
    if (!event->spontaneous())
        FormShow();
}

void TFoSelecaoMultipla::closeEvent(QCloseEvent *event)
{
    FormClose();
    QDialog::closeEvent(event);
}

void TFoSelecaoMultipla::BtnLocalizaClick()
{
    // The search field picks both the list field, which decides between a numeric and a text
    // comparison, and the table column named in the SQL. For example, "Codigo" with code column
    // "Cod_Reduz" compares Cod_Reduz. An extra field such as "CIDADE" is used as both the field
    // and the column.
    const QString searchField = CbxCampoPesquisa->currentText();
    const QString value = EditLocaliza->text();
    // The list's field behind the search field, and the table's column compared.
    QString field = searchField;
    QString column = searchField;
    if (searchField == codigo || searchField.compare(m_codeColumn, Qt::CaseInsensitive) == 0) {
        field = codigo;
        column = searchField == codigo ? m_codeColumn : searchField;
    } else if (searchField == descricao ||
               searchField.compare(m_descriptionColumn, Qt::CaseInsensitive) == 0) {
        // A search field the select renames (the stamps' first line) is its real column.
        field = m_qrLista.fieldIndex(searchField) >= 0 ? searchField : descricao;
        column = searchField == descricao ? m_descriptionColumn : searchField;
    }
    const int fieldIndex = m_qrLista.fieldIndex(field);
    // An integer field makes the search an exact "=", while any other type makes it a text match.
    const bool integer =
        fieldIndex >= 0 && store::isIntegerType(m_qrLista.fieldDefs().at(fieldIndex).type);

    QString comparison;
    QVariant bound;
    // When there is no search field or no value, no comparison is built, and the list shows
    // everything the condition allows.
    if (!searchField.isEmpty() && !value.isEmpty()) {
        if (integer) {
            bool number = false;
            // The value is trimmed, so " 15 " binds 15. "15a" shows a warning and returns, leaving
            // the list as it was.
            bound = value.trimmed().toLongLong(&number);
            if (!number) {
                prompt::warning(QStringLiteral("Pesquisa em %1: informe um número inteiro, "
                                               "\"%2\" não é.")
                                    .arg(searchField, value));
                EditLocaliza->setFocus(Qt::OtherFocusReason);
                return;
            }
            comparison = column + QStringLiteral(" = ") + searchParameter;
        } else {
            // The pattern and the SQL for "begins with" or "contains" are built by
            // store::textMatchPattern and store::textMatchCondition.
            const store::TextMatch match = CbxFtLogico->currentText() == iniciando
                                               ? store::TextMatch::BeginsWith
                                               : store::TextMatch::Contains;
            bound = store::textMatchPattern(value, match);
            comparison = store::textMatchCondition(column, searchParameter);
        }
    }

    m_qrLista.close();
    m_qrLista.setDatabaseName(m_database);
    m_qrLista.clearSql();
    m_qrLista.addSql(m_select);
    m_qrLista.addSql(comparison.isEmpty() ? m_condition : conditionWith(m_condition, comparison));
    // With session FatModNf 163, a Clifor select and an ENDERECO search, this ordering replaces
    // m_ordering. It is then kept for later searches too.
    if (shell::session().FatModNf == 163 && m_select.toUpper().contains(QLatin1String("CLIFOR")) &&
        searchField.toUpper() == QLatin1String("ENDERECO"))
        m_ordering = QStringLiteral("Order by Endereco, Numero, Complemento");
    m_qrLista.addSql(totalOrdering(m_ordering, m_codeColumn));
    // The parameter is bound only when the SQL contains it.
    if (!comparison.isEmpty())
        m_qrLista.setParam(searchParameter.mid(1), bound);
    // A failure to open is shown to the user and leaves the list closed.
    prompt::succeeded(m_qrLista.open());
}

bool TFoSelecaoMultipla::isFull() const
{
    // A maximum of 0 or less counts as full even with nothing selected. With a maximum of 1, one
    // row already fills the selection.
    return m_tbSelecionados.recordCount() >= m_maximum;
}

void TFoSelecaoMultipla::showFullMessage()
{
    prompt::warning(fullMessage());
}

QString TFoSelecaoMultipla::resultValue(int row) const
{
    // Empty when the result column is not a field of the list.
    const int column = m_qrLista.fieldIndex(m_resultColumn);
    return column < 0 ? QString() : plainText(m_qrLista, row, column);
}

bool TFoSelecaoMultipla::isSelected(const QString &value)
{
    // The selection holds only Codigo and Descricao. A result column of any other name falls back
    // to column 0, which is Codigo.
    const int column = std::max(m_tbSelecionados.fieldIndex(m_resultColumn), 0);
    for (int row = 0; row < m_tbSelecionados.recordCount(); ++row) {
        if (m_tbSelecionados.textAt(row, column) == value)
            return true;
    }
    return false;
}

// BtnSel: the list's current row into the selection, once; false when the selection is full.
bool TFoSelecaoMultipla::addCurrentRow()
{
    // Only a full selection returns false. Having no current row, a duplicate or a failed write
    // all return true, so the callers' loops go on.
    if (isFull()) {
        showFullMessage();
        return false;
    }
    const int row = m_qrLista.currentRow();
    if (row < 0)
        return true;
    if (!isSelected(resultValue(row))) {
        // A field the list lacks gives empty text, not an error.
        const auto text = [&](const QString &field) {
            const int column = m_qrLista.fieldIndex(field);
            return column < 0 ? QString() : plainText(m_qrLista, row, column);
        };
        const QString code = text(codigo);
        const QString description = text(descricao);
        // Longer values are cut to the selection's widths.
        if (!prompt::succeeded(m_tbSelecionados.append()) ||
            !prompt::succeeded(m_tbSelecionados.field(codigo).setValue(code.left(20))) ||
            !prompt::succeeded(m_tbSelecionados.field(descricao).setValue(description.left(40))) ||
            !prompt::succeeded(m_tbSelecionados.post())) {
            // The failure has already been shown by prompt::succeeded. cancel drops the
            // half-written row.
            m_tbSelecionados.cancel();
            return true;
        }
        // After a successful add the cursor moves to the next row, so pressing Adicionar again
        // picks the following row. After a duplicate the cursor stays put.
        m_qrLista.next();
    }
    return true;
}

void TFoSelecaoMultipla::BtnSelClick()
{
    addCurrentRow();
}

void TFoSelecaoMultipla::BtnDelClick()
{
    // Removes the selection's current row, which is the one the user last clicked there.
    if (!m_tbSelecionados.isEmpty())
        prompt::succeeded(m_tbSelecionados.deleteRecord());
}

void TFoSelecaoMultipla::SpeedButton2Click()
{
    // m_cleared stops Btn_selClick from adding the clicked row back after the user emptied the
    // selection on purpose.
    m_cleared = true;
    emptySelection();
    m_qrLista.first();
}

void TFoSelecaoMultipla::Btn_selClick()
{
    // An implicit pick: clicking a row and pressing F3 with nothing selected confirms that row.
    // This does not happen after a clear, or when no row was clicked since the dialog was shown.
    if (m_tbSelecionados.isEmpty() && !m_cleared && m_rowClicked)
        addCurrentRow();
    const int column = std::max(m_tbSelecionados.fieldIndex(m_resultColumn), 0);
    QStringList values;
    // For example, quote "'" and codes 12 and 15 write "'12','15'". An empty selection writes an
    // empty text.
    for (int row = 0; row < m_tbSelecionados.recordCount(); ++row)
        values.append(m_quote + m_tbSelecionados.textAt(row, column) + m_quote);
    if (m_target)
        m_target->setText(values.join(QLatin1Char(',')));
    accept();
    FormClose();
}

void TFoSelecaoMultipla::Btn_cancelaClick()
{
    reject();
    FormClose();
}

void TFoSelecaoMultipla::Btn_SelectFiltroClick()
{
    // The cursor's row alone is no mark; any row marked with Ctrl or Shift is, one as well
    // as several.
    QList<int> marked;
    if (DbgLista->selectionModel()) {
        for (const QModelIndex &index : DbgLista->selectionModel()->selectedRows())
            marked.append(index.row());
    }
    // A single marked row that is the cursor's own row, marked without Ctrl or Shift, is only the
    // cursor, and so counts as no mark.
    const bool onlyTheCursor =
        marked.size() == 1 && !m_rowsMarked && marked.first() == m_qrLista.currentRow();
    if (!marked.isEmpty() && !onlyTheCursor) {
        // Sorted, so marked rows are added in list order. The loop stops at the first refusal,
        // which only comes from a full selection.
        std::sort(marked.begin(), marked.end());
        for (int row : std::as_const(marked)) {
            m_qrLista.moveTo(row);
            if (!addCurrentRow())
                break;
        }
        return;
    }
    if (EditLocaliza->text().isEmpty()) {
        prompt::error(QStringLiteral("Selecione um ou mais registros, ou faça alguma pesquisa "
                                     "para selecionar os registros!"));
        return;
    }
    for (m_qrLista.first(); !m_qrLista.eof(); m_qrLista.next()) {
        // Rows already selected are skipped before the full check, so a full selection still lets
        // the loop pass over them.
        if (isSelected(resultValue(m_qrLista.currentRow())))
            continue;
        if (isFull()) {
            showFullMessage();
            break;
        }
        const int row = m_qrLista.currentRow();
        addCurrentRow();
        // Without going back to the same row, the for loop's next() would skip the row that
        // follows each one added.
        m_qrLista.moveTo(row); // adding moved on to the next row already
    }
}

void TFoSelecaoMultipla::AjustaCoresGrid()
{
    DbgLista->clearTitleColors();
}

void TFoSelecaoMultipla::DbgListaTitleClick(int column)
{
    // Only the clicked title stays coloured.
    AjustaCoresGrid();
    const QList<ui::GridColumn> columns = DbgLista->columns();
    if (column < 0 || column >= columns.size())
        return;
    // Sorts by the grid's field, for example the alias "Descricao". totalOrdering then adds the
    // code column, and the current search is run again.
    m_ordering = QStringLiteral("Order by ") + columns.at(column).field;
    DbgLista->setTitleColor(column, Qt::yellow);
    BtnLocalizaClick();
}

void TFoSelecaoMultipla::DbgListaCellClick()
{
    // This flag is reset only by FormShow; Btn_selClick reads it for the implicit pick.
    m_rowClicked = true;
}

void TFoSelecaoMultipla::DbgListaDblClick()
{
    // With a maximum of 1, a double-click both picks and confirms. Otherwise it only adds the row.
    if (isFull()) {
        showFullMessage();
    } else if (m_maximum == 1) {
        addCurrentRow();
        Btn_selClick();
    } else {
        addCurrentRow();
    }
}

void TFoSelecaoMultipla::PCentralDblClick()
{
    GrSelecionados->setVisible(!GrSelecionados->isVisible());
    PCentral->updateGeometry();
}

bool TFoSelecaoMultipla::FormKeyDown(QKeyEvent *event)
{
    // Only a plain Escape cancels. Shift+Escape and other combinations pass on.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        Btn_cancelaClick();
        return true;
    }
    return false;
}

// Enter is handled in a fixed order. With a non-empty selection it confirms from any control.
// Otherwise it searches from the value field, moves from the field combo to the value, and is
// swallowed at dialog level.
bool TFoSelecaoMultipla::FormKeyPress(QObject *watched, QKeyEvent *event)
{
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
        return false;
    if (!m_tbSelecionados.isEmpty()) {
        Btn_selClick();
        return true;
    }
    if (watched == EditLocaliza) {
        BtnLocalizaClick();
        return true;
    }
    if (watched == CbxCampoPesquisa) {
        EditLocaliza->setFocus(Qt::TabFocusReason);
        return true;
    }
    // Nothing at dialog level; the grids and buttons keep their own Enter.
    return watched == this;
}

bool TFoSelecaoMultipla::eventFilter(QObject *watched, QEvent *event)
{
    // Rows are marked with Ctrl or Shift; a plain click or key only moves the cursor, whose
    // row the list shows selected too.
    if ((event->type() == QEvent::MouseButtonPress && watched == DbgLista->viewport()) ||
        (event->type() == QEvent::KeyPress && watched == DbgLista)) {
        // Recorded on every press in the list, before the grid handles it, so that
        // Btn_SelectFiltroClick knows whether the last action marked rows.
        const Qt::KeyboardModifiers modifiers = static_cast<QInputEvent *>(event)->modifiers();
        m_rowsMarked = modifiers & (Qt::ControlModifier | Qt::ShiftModifier);
    }
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Keys go through the dialog's rules first; a key those rules handle never reaches its
        // control.
        if (FormKeyDown(key) || FormKeyPress(watched, key))
            return true;
    } else if (event->type() == QEvent::MouseButtonDblClick) {
        // A double-click counts only on a valid cell. A click on the header or on empty space
        // passes on.
        const auto onRow = [&](ui::DatasetGrid *grid) {
            const QPoint at = static_cast<QMouseEvent *>(event)->position().toPoint();
            return watched == grid->viewport() && grid->indexAt(at).isValid();
        };
        if (watched == PCentral)
            PCentralDblClick();
        else if (onRow(DbgLista))
            DbgListaDblClick();
        else if (onRow(DBGrid2))
            BtnDelClick();
        else
            return QDialog::eventFilter(watched, event);
        // A double-click the dialog has handled is consumed, so the grid does not act on it as
        // well.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TFoSelecaoMultipla::keyPressEvent(QKeyEvent *event)
{
    // The dialog's own default button and Escape would bypass the rules above.
    if (!FormKeyDown(event) && !FormKeyPress(this, event))
        QDialog::keyPressEvent(event);
}

void AbreSelecaoMultipla(const QString &database, const QString &select, const QString &condition,
                         const QString &ordering, const QString &codeColumn,
                         const QString &descriptionColumn, const QString &resultColumn,
                         const QString &quote, QLineEdit *target, int maximum)
{
    auto *dialog = new TFoSelecaoMultipla;
    // The global pointer is set before prepare and cleared by FormClose. The dialog is deleted
    // only after the modal run returns.
    FoSelecaoMultipla = dialog;
    dialog->prepare(database, select, condition, ordering, codeColumn, descriptionColumn,
                    resultColumn, quote, target, maximum);
    prompt::showModal(dialog);
    delete dialog;
}

} // namespace services
