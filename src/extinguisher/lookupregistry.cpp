/*
 * Implements the shared browse/edit screen for small code lists. The constructor builds the table,
 * a field binder and the widgets from a LookupRegistryConfig, then connects the buttons to the
 * include / alter / delete / save / cancel handlers. BrowseEditButtons switches between the grid
 * for browsing and the edit panel for editing. Incluir either computes the next code from the
 * refreshed table or lets the user type it, Alterar locks a typed code, and Gravar commits the
 * binder's editors into the row before saving. The table opens when the screen is shown and
 * closes, with any pending row cancelled, when it is closed.
 */
#include "extinguisher/lookupregistry.h"

#include "store/catalog.h"
#include "store/prompt.h"
#include "store/saveroutines.h"
#include "store/table.h"
#include "ui/browseeditbuttons.h"
#include "ui/datasetgrid.h"
#include "ui/fieldbinder.h"
#include "ui/formlayout.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <limits>

namespace extinguisher {

// Adds one and checks the result against the signed 16-bit range. An empty list passes 0 and gets
// 1, while 32767 gives 32768, which does not fit, so nothing is returned.
std::optional<int> nextLookupCode(qint64 lastCode)
{
    const qint64 next = lastCode + 1;
    if (next > std::numeric_limits<qint16>::max() || next < std::numeric_limits<qint16>::min())
        return std::nullopt;
    return int(next);
}

// Shows both the last code and the 16-bit limit of 32767, so the user sees why no more rows can be
// added.
QString lookupCodesExhaustedMessage(qint64 lastCode)
{
    return QStringLiteral("Não é possível incluir: o último código (%1) já é o maior permitido "
                          "(%2).")
        .arg(lastCode)
        .arg(std::numeric_limits<qint16>::max());
}

LookupRegistry::LookupRegistry(const QString &componentName, const QString &caption,
                               const LookupRegistryConfig &config, QWidget *parent)
    : ui::Screen(componentName, caption, parent), m_config(config)
{
    // The table is created as a child of the screen, so Qt deletes it only after the destructor
    // body has run.
    m_table = new store::Table(QStringLiteral("NORVAK"), m_config.tableName, this);
    m_table->setObjectName(m_config.tableComponent);
    m_binder = new ui::FieldBinder(m_table, this);
    buildLayout();

    // The grid is registered for the browsing state and Panel1 for the editing state.
    m_buttons = new ui::BrowseEditButtons(
        m_table,
        {BotaoIncluir, BotaoAlterar, BotaoExcluir, BotaoGravar, BotaoCancelar, BotaoFechar}, this);
    m_buttons->add(DBGrid1, ui::BrowseEditButtons::browsing());
    m_buttons->add(Panel1, ui::BrowseEditButtons::editing());

    connect(BotaoIncluir, &QPushButton::clicked, this, &LookupRegistry::BotaoIncluirClick);
    connect(BotaoAlterar, &QPushButton::clicked, this, &LookupRegistry::BotaoAlterarClick);
    connect(BotaoExcluir, &QPushButton::clicked, this, &LookupRegistry::BotaoExcluirClick);
    connect(BotaoGravar, &QPushButton::clicked, this, &LookupRegistry::BotaoGravarClick);
    connect(BotaoCancelar, &QPushButton::clicked, this, &LookupRegistry::BotaoCancelarClick);
    connect(BotaoFechar, &QPushButton::clicked, this, &QWidget::close);
    // The three callbacks give the screen's edit guard a test for unsaved edits, a save that
    // counts as successful only when the table has left editing, and a discard.
    guardEditing({[this] { return m_binder->hasUnsavedChanges(); },
                  [this] {
                      BotaoGravarClick();
                      return !m_table->isEditing();
                  },
                  [this] { BotaoCancelarClick(); }});
}

LookupRegistry::~LookupRegistry()
{
    // The binder and the button table watch the table; let them go before it does.
    delete m_buttons;
    delete m_binder;
}

void LookupRegistry::buildLayout()
{
    DBGrid1 = new ui::DatasetGrid(m_table, this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setColumns(m_config.columns);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto *form = new QFormLayout(Panel1);
    form->setContentsMargins(0, 0, 0, 0);
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    const QFontMetrics metrics(font());
    const store::TableDef *declared = store::findDeclaredTable(m_config.tableName);
    // Works on a copy, so prepending the code field leaves m_config unchanged.
    QList<LookupEditField> fields = m_config.editFields;
    // A computed code is shown, never typed, so the user sees which code a new row gets.
    if (m_config.computedCode)
        fields.prepend({QStringLiteral("Codigo"), QStringLiteral("EdCodigo"), m_config.codeField});
    for (const LookupEditField &f : std::as_const(fields)) {
        auto *edit = new QLineEdit(Panel1);
        edit->setObjectName(f.objectName);
        // As wide as the field's text, so the user sees how much fits.
        const store::FieldDef *def = declared ? declared->field(f.field) : nullptr;
        // A field with no declared width gets 6 characters. Three characters and 8 pixels are
        // added, so a 30-character field with an average character width of 7 gets 7 * 33 + 8 =
        // 239 pixels.
        const int chars = def && def->width > 0 ? def->width : 6;
        edit->setFixedWidth(metrics.averageCharWidth() * (chars + 3) + 8);
        m_binder->bind(edit, f.field);
        // Only the prepended computed-code editor is named EdCodigo. It stays disabled and out of
        // the focus chain, so the code can be read but never typed.
        if (f.objectName == QLatin1String("EdCodigo")) {
            edit->setEnabled(false);
            edit->setFocusPolicy(Qt::NoFocus);
        }
        form->addRow(f.caption, edit);
        m_editors.append(edit);
    }

    auto makeButton = [this](const char *name, const QString &text) {
        auto *button = new QPushButton(text, this);
        button->setObjectName(QLatin1String(name));
        return button;
    };
    BotaoIncluir = makeButton("BotaoIncluir", QStringLiteral("Incluir"));
    BotaoAlterar = makeButton("BotaoAlterar", QStringLiteral("Alterar"));
    BotaoExcluir = makeButton("BotaoExcluir", QStringLiteral("Excluir"));
    BotaoGravar = makeButton("BotaoGravar", QStringLiteral("Gravar"));
    BotaoCancelar = makeButton("BotaoCancelar", QStringLiteral("Cancelar"));
    BotaoFechar = makeButton("BotaoFechar", QStringLiteral("Fechar"));

    QHBoxLayout *buttons = ui::buttonRow(
        {BotaoIncluir, BotaoAlterar, BotaoExcluir, BotaoGravar, BotaoCancelar}, {BotaoFechar});

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(DBGrid1, 1);
    layout->addWidget(Panel1);
    layout->addLayout(buttons);

    // The order the user meets the controls in: list, fields, then the buttons.
    QWidget *previous = DBGrid1;
    for (QLineEdit *edit : std::as_const(m_editors)) {
        setTabOrder(previous, edit);
        previous = edit;
    }
    for (QPushButton *b :
         {BotaoIncluir, BotaoAlterar, BotaoExcluir, BotaoGravar, BotaoCancelar, BotaoFechar}) {
        setTabOrder(previous, b);
        previous = b;
    }

    int gridWidth = 0;
    for (const ui::GridColumn &c : std::as_const(m_config.columns))
        gridWidth += c.width > 0 ? c.width : 100;
    // The width is the sum of the column widths (100 for a column without one) plus 60, and at
    // least 480. The height grows by 28 per editor, so columns of 70 and 320 with one editor give
    // max(450, 480) = 480 by 448.
    resize(qMax(gridWidth + 60, 480), 420 + 28 * int(m_editors.size()));
}

QLineEdit *LookupRegistry::editor(const QString &objectName) const
{
    for (QLineEdit *edit : m_editors) {
        if (edit->objectName() == objectName)
            return edit;
    }
    return nullptr;
}

// Returns the editor bound to codeField, matched without regard to case, only for typed codes.
// With a computed code the code editor is the locked EdCodigo, so the result is null.
QLineEdit *LookupRegistry::codeEditor() const
{
    if (m_config.computedCode)
        return nullptr;
    for (const LookupEditField &f : m_config.editFields) {
        if (f.field.compare(m_config.codeField, Qt::CaseInsensitive) == 0)
            return editor(f.objectName);
    }
    return nullptr;
}

// Does nothing when no editor has that name. Selecting all lets the first keystroke replace the
// current value.
void LookupRegistry::focusEditor(const QString &objectName)
{
    if (QLineEdit *edit = editor(objectName)) {
        edit->setFocus(Qt::OtherFocusReason);
        edit->selectAll();
    }
}

// Showing the screen again while its table is open keeps the current rows and position. A failed
// open is reported, and the buttons are updated either way to match the table's state.
void LookupRegistry::FormShow()
{
    if (m_table->isOpen())
        return;
    if (const store::Result r = m_table->open(); !r)
        prompt::error(r.message());
    m_buttons->update();
}

void LookupRegistry::FormClose()
{
    // A row left unchanged in editing is dropped; changed ones were asked about.
    if (m_table->isEditing())
        m_table->cancel();
    m_table->close();
}

void LookupRegistry::BotaoIncluirClick()
{
    int code = 0;
    if (m_config.computedCode) {
        // Rows another workstation added since the list was read count too.
        if (const store::Result r = m_table->refresh(); !r) {
            prompt::error(r.message());
            return;
        }
        // The list is in code order, so its last row holds the highest code; an empty table counts
        // as 0.
        m_table->last();
        const qint64 lastCode =
            m_table->isEmpty() ? 0 : m_table->field(m_config.codeField).asInteger();
        const std::optional<int> next = nextLookupCode(lastCode);
        if (!next) {
            prompt::warning(lookupCodesExhaustedMessage(lastCode));
            return;
        }
        code = *next;
    }
    // The code is worked out before append, so a failed refresh or used-up codes stop the include
    // before a new row exists.
    if (const store::Result r = m_table->append(); !r) {
        prompt::error(r.message());
        return;
    }
    if (m_config.computedCode) {
        // If the computed code can't be stored, the new row is cancelled so that no row without a
        // code is left in editing.
        if (const store::Result r = m_table->field(m_config.codeField).setAsInteger(code); !r) {
            m_table->cancel();
            prompt::error(r.message());
            return;
        }
    }
    // A typed code can be edited only while the row is new; Alterar disables it again.
    if (QLineEdit *edit = codeEditor())
        edit->setEnabled(true);
    focusEditor(m_config.includeFocus);
}

void LookupRegistry::BotaoAlterarClick()
{
    // With no current row, as in an empty list, there is nothing to alter.
    if (m_table->currentRow() < 0)
        return;
    // A saved code is the row's identity: it never changes.
    if (QLineEdit *edit = codeEditor())
        edit->setEnabled(false);
    // When EditaRegistro does not start editing, the focus is left where it was.
    if (!EditaRegistro(*m_table))
        return;
    focusEditor(m_config.alterFocus);
}

void LookupRegistry::BotaoExcluirClick()
{
    if (m_table->currentRow() < 0)
        return;
    if (!prompt::yesNo(m_config.deleteQuestion))
        return;
    // The deletion is flushed only if deleteRecord succeeded; a failure of either step is shown
    // with its message.
    store::Result r = m_table->deleteRecord();
    if (r)
        r = m_table->flush();
    if (!r)
        prompt::error(r.message());
}

void LookupRegistry::BotaoGravarClick()
{
    if (!m_table->isEditing())
        return;
    // The editors' text is written into the row first; a refused commit leaves the row in editing
    // with the user's text.
    if (!m_binder->commit())
        return;
    if (!GravaRegistro(*m_table))
        return;
    // The focus returns to the grid only after a successful save; a failed save leaves the edit
    // panel in use.
    DBGrid1->setFocus(Qt::OtherFocusReason);
}

void LookupRegistry::BotaoCancelarClick()
{
    if (!m_table->isEditing())
        return;
    m_table->cancel();
    // The binder reloads the editors so that they show the row as it was before editing.
    m_binder->refresh();
    DBGrid1->setFocus(Qt::OtherFocusReason);
}

} // namespace extinguisher
