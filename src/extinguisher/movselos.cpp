/*
 * Builds the seal-change dialog and the SealChanges list it feeds. The dialog switches between two
 * panels: the history panel, whose grid shows tbMovSelo and can delete its rows, and the new-seal
 * panel, which Novo enables. Gravar puts the typed number into the extinguisher table's Inmetro
 * field and files the outgoing number with today's date in SealChanges; no history row is written
 * there. Either SealChanges::write later turns each filed change into a history row, stops at the
 * first failure and returns that result.
 */
#include "extinguisher/movselos.h"

#include "store/database.h"
#include "store/prompt.h"
#include "store/table.h"
#include "ui/browseeditbuttons.h"
#include "ui/datasetgrid.h"
#include "ui/enterastab.h"

#include <QDate>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace extinguisher {

namespace {

QPushButton *button(const QString &name, const QString &caption, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    // Enter moves between the controls here, as on every form; it never presses a button
    // behind the user's back.
    b->setAutoDefault(false);
    return b;
}

} // namespace

void SealChanges::file(const QString &seal, const QDate &until)
{
    // Duplicates are kept, so filing the same seal twice gives two history rows on write.
    m_changes.append({seal, until});
}

bool SealChanges::contains(const QString &seal) const
{
    // The comparison is exact, so " 123" and "123" count as different seals.
    return std::any_of(m_changes.begin(), m_changes.end(),
                       [&seal](const Change &change) { return change.seal == seal; });
}

store::Result SealChanges::write(store::Table &history) const
{
    // The history is a detail of the extinguisher: each row takes its key from it.
    for (const Change &change : m_changes) {
        // Each step runs only if the one before succeeded, and the first failure cancels the
        // half-built row. Rows already posted for earlier changes are not undone here.
        store::Result r = history.append();
        if (r)
            r = history.field(QStringLiteral("Inmetro")).setAsString(change.seal);
        if (r)
            r = history.field(QStringLiteral("DataFim")).setAsDate(change.until);
        if (r)
            r = history.post();
        if (!r) {
            history.cancel();
            return r;
        }
    }
    // A default Result is success, as the if (r) checks above treat it.
    return {};
}

store::Result SealChanges::write(store::Database &database,
                                 const QVariantList &extinguisherKey) const
{
    // Numbered as the history table numbers a row a screen posts: the largest number plus
    // one, taken while no other workstation numbers the table. A blank seal is stored as null.
    static const QString sql = QStringLiteral(
        "INSERT INTO histselo (Cod_Clifor, Cod_Predio, Num_Ordem, Inmetro, DataFim, Sequencia)"
        " VALUES (?, ?, ?, ?, ?, (SELECT COALESCE(MAX(Sequencia), 0) + 1 FROM histselo))");
    for (const Change &change : m_changes) {
        // A whitespace-only seal becomes a null QString, bound below as a null QVariant. A seal
        // with content is kept untrimmed, so " 123 " is stored as typed.
        const QString seal = change.seal.trimmed().isEmpty() ? QString() : change.seal;
        // The key fills the first three placeholders in order (Cod_Clifor, Cod_Predio, Num_Ordem),
        // then seal and date fill Inmetro and DataFim; Sequencia comes from the subquery.
        QVariantList params = extinguisherKey;
        params << (seal.isNull() ? QVariant() : QVariant(seal)) << change.until;
        // The first failing insert returns at once; inserts made for earlier changes are not
        // undone here.
        if (const store::Result r =
                database.executeNumbered(QStringLiteral("histselo"), sql, params, nullptr);
            !r)
            return r;
    }
    return {};
}

TfoMovSelos::TfoMovSelos(store::Table *tbEquip, store::Table *tbMovSelo, SealChanges *changes,
                         QWidget *parent)
    : QDialog(parent), m_tbEquip(tbEquip), m_tbMovSelo(tbMovSelo), m_changes(changes)
{
    setObjectName(QStringLiteral("foMovSelos"));
    setWindowTitle(QStringLiteral("Movimentação de Selos"));

    Panel2 = new QGroupBox(QStringLiteral("Selos anteriores"), this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    DBGrid1 = new ui::DatasetGrid(Panel2);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setColumns({{QStringLiteral("Inmetro"), QStringLiteral("Nº Selo"), 160},
                         {QStringLiteral("DataFim"), QStringLiteral("Até"), 100}});
    DBGrid1->setDataset(tbMovSelo);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    Button1 = button(QStringLiteral("Button1"), QStringLiteral("Excluir"), Panel2);
    Button2 = button(QStringLiteral("Button2"), QStringLiteral("Novo"), Panel2);
    Button3 = button(QStringLiteral("Button3"), QStringLiteral("Fechar"), Panel2);
    auto *historyButtons = new QVBoxLayout;
    historyButtons->addWidget(Button2);
    historyButtons->addWidget(Button1);
    historyButtons->addStretch(1);
    historyButtons->addWidget(Button3);
    auto *historyLayout = new QHBoxLayout(Panel2);
    historyLayout->addWidget(DBGrid1, 1);
    historyLayout->addLayout(historyButtons);

    Panel1 = new QGroupBox(QStringLiteral("Troca de selo"), this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto *label = new QLabel(QStringLiteral("Novo Número"), Panel1);
    Edit1 = new QLineEdit(Panel1);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setMaxLength(15); // the width of the seal field
    label->setBuddy(Edit1);
    Button4 = button(QStringLiteral("Button4"), QStringLiteral("Gravar"), Panel1);
    Button5 = button(QStringLiteral("Button5"), QStringLiteral("Cancelar"), Panel1);
    auto *newSealLayout = new QHBoxLayout(Panel1);
    newSealLayout->addWidget(label);
    newSealLayout->addWidget(Edit1, 1);
    newSealLayout->addWidget(Button4);
    newSealLayout->addWidget(Button5);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Panel2, 1);
    layout->addWidget(Panel1);
    resize(420, 320);

    // Tab goes grid, Excluir, Novo, Fechar, then the edit, Gravar, Cancelar, so Excluir comes
    // before Novo although Novo is drawn above it.
    setTabOrder(DBGrid1, Button1);
    setTabOrder(Button1, Button2);
    setTabOrder(Button2, Button3);
    setTabOrder(Button3, Edit1);
    setTabOrder(Edit1, Button4);
    setTabOrder(Button4, Button5);

    // Excluir needs a history row under the cursor.
    new ui::BrowseEditButtons(tbMovSelo, {nullptr, nullptr, Button1, nullptr, nullptr, nullptr},
                              this);

    connect(Button1, &QPushButton::clicked, this, &TfoMovSelos::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TfoMovSelos::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TfoMovSelos::Button3Click);
    connect(Button4, &QPushButton::clicked, this, &TfoMovSelos::Button4Click);
    connect(Button5, &QPushButton::clicked, this, &TfoMovSelos::Button5Click);
    ui::installEnterAsTab(this);

    // Also when the dialog is driven without being shown on screen.
    FormShow();
}

void TfoMovSelos::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Every showing resets the panels, so a dialog reopened while the new-seal panel was active
    // starts again on the history.
    FormShow();
}

void TfoMovSelos::FormShow()
{
    // Start state: the history can be used, and the new-seal panel stays disabled until Novo.
    Panel2->setEnabled(true);
    Panel1->setEnabled(false);
}

void TfoMovSelos::showHistory()
{
    // Clearing the edit keeps a typed number from reappearing on the next Novo.
    Edit1->clear();
    Panel1->setEnabled(false);
    Panel2->setEnabled(true);
    DBGrid1->setFocus();
}

void TfoMovSelos::Button1Click()
{
    // Nothing happens without a table or with no current row (-1).
    if (!m_tbMovSelo || m_tbMovSelo->currentRow() < 0)
        return;
    if (!prompt::yesNo(QStringLiteral("Confirma eliminação deste registro ?")))
        return;
    // The deletion goes straight to tbMovSelo, not through SealChanges.
    if (const store::Result removed = m_tbMovSelo->deleteRecord(); !removed)
        prompt::error(removed.message());
}

void TfoMovSelos::Button2Click()
{
    // The panels swap, so the grid cannot be used while a new number is typed.
    Panel1->setEnabled(true);
    Panel2->setEnabled(false);
    Edit1->setFocus();
}

void TfoMovSelos::Button3Click()
{
    close();
}

void TfoMovSelos::Button4Click()
{
    // A blank or whitespace-only entry is ignored and the new-seal panel stays open.
    if (Edit1->text().trimmed().isEmpty())
        return;
    // The extinguisher must be in editing; otherwise nothing changes and no message is shown.
    if (!m_tbEquip || !m_changes || !m_tbEquip->isEditing())
        return;
    // The outgoing seal is filed, and the new one stored, only when the extinguisher is saved
    // after its seal check.
    store::Field seal = m_tbEquip->field(QStringLiteral("Inmetro"));
    // The old number is read before the new one is set so it can be filed. An empty outgoing seal
    // is filed as well.
    const QString outgoing = seal.asString();
    // The edit's text is stored untrimmed. If the field refuses it, nothing is filed and the
    // new-seal panel stays open.
    if (const store::Result set = seal.setAsString(Edit1->text()); !set) {
        prompt::error(set.message());
        return;
    }
    // The machine's date at the moment of Gravar.
    m_changes->file(outgoing, QDate::currentDate());
    showHistory();
}

void TfoMovSelos::Button5Click()
{
    // The typed text is dropped without touching the extinguisher.
    showHistory();
}

} // namespace extinguisher
