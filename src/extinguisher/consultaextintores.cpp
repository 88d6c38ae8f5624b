/*
 * Lists every extinguisher of every client with its seal, cylinder, order, batch and service
 * order, and finds the one named by a seal, a cylinder or a scanned label. The constructor sets up
 * the grid over qrEquip and a ListSearch whose order change calls AbreSelos, which reopens the
 * query from sealListSql with the active-clients box and the current order. FormShow starts in
 * seal order and FormClose closes the query, so each showing reads the list anew. edEtiquetaEnter
 * decodes the label with findScannedExtinguisher and moves the list to the matching row, or
 * reports why none matched.
 */
#include "extinguisher/consultaextintores.h"

#include "extinguisher/labelcodes.h"
#include "store/prompt.h"
#include "ui/named.h"
#include "ui/datasetgrid.h"
#include "ui/enterastab.h"
#include "ui/listsearch.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace extinguisher {

using ui::named;

namespace {

// Builds one named search field whose placeholder names what it searches; the seal, cylinder and
// label fields all come from here.
QLineEdit *searchEdit(const char *name, const QString &placeholder, QWidget *parent)
{
    QLineEdit *edit = named(new QLineEdit(parent), name);
    edit->setPlaceholderText(placeholder);
    return edit;
}

} // namespace

TfoConsultaExtintores::TfoConsultaExtintores(QWidget *parent)
    : ui::Screen(QStringLiteral("foConsultaExtintores"),
                 QStringLiteral("Consulta Selos de Extintores"), parent)
{
    qrEquip.setObjectName(QStringLiteral("qrEquip"));

    DBGrid1 = named(new ui::DatasetGrid(this), "DBGrid1");
    DBGrid1->setColumns({
        {QStringLiteral("INMETRO"), QStringLiteral("Selo Inmetro"), 110},
        {QStringLiteral("CILINDRO"), QStringLiteral("Cilindro"), 90},
        {QStringLiteral("NUM_ORDEM"), QStringLiteral("Ordem"), 60},
        {QStringLiteral("COD_CLIFOR"), QStringLiteral("Cliente"), 70},
        {QStringLiteral("NOME"), QStringLiteral("Nome Cliente"), 280},
        {QStringLiteral("NUM_LOTE"), QStringLiteral("Nº Lote"), 80},
        {QStringLiteral("NUM_OS"), QStringLiteral("Nº OS."), 80},
        {QStringLiteral("DATA_OS"), QStringLiteral("Data OS."), 90},
    });
    DBGrid1->setDataset(&qrEquip);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);

    edInm = searchEdit("edInm", QStringLiteral("Selo Inmetro"), this);
    Edit1 = searchEdit("Edit1", QStringLiteral("Cilindro"), this);
    edEtiqueta = searchEdit("edEtiqueta", QStringLiteral("Etiqueta (QR)"), this);
    edEtiqueta->setToolTip(QStringLiteral("Leia a etiqueta do extintor com o leitor, ou digite "
                                          "o código e tecle Enter"));
    // The scanner ends the code with Enter: the field acts on it instead of moving on.
    ui::keepEnterKey(edEtiqueta);
    CheckBox1 = named(new QCheckBox(QStringLiteral("Somente Clientes Ativos"), this), "CheckBox1");
    btFechar = named(new QPushButton(QStringLiteral("Fechar"), this), "btFechar");

    // The order of the list is the order of the search field last entered.
    m_search = new ui::ListSearch(
        &qrEquip, [this](int) { AbreSelos(); }, this);
    using Match = ui::ListSearch::Match;
    // Seals match by prefix with case kept, cylinders by prefix ignoring case; ordemSelo reads the
    // search's order 2 as cylinder and any other as seal, and that decides the ORDER BY that
    // AbreSelos asks for.
    m_search->addField(edInm, QStringLiteral("INMETRO"), Match::PrefixRespectingCase);
    m_search->addField(Edit1, QStringLiteral("CILINDRO"), Match::PrefixIgnoringCase);

    auto *searchRow = new QHBoxLayout;
    auto *searchLabel = new QLabel(QStringLiteral("Pesquisar:"), this);
    searchLabel->setBuddy(edInm);
    searchRow->addWidget(searchLabel);
    searchRow->addWidget(edInm, 1);
    searchRow->addWidget(Edit1, 1);
    searchRow->addWidget(edEtiqueta, 1);
    searchRow->addWidget(CheckBox1);
    searchRow->addStretch(1);
    searchRow->addWidget(btFechar);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(searchRow);
    setTabOrder(edInm, Edit1);
    setTabOrder(Edit1, edEtiqueta);
    setTabOrder(edEtiqueta, CheckBox1);
    setTabOrder(CheckBox1, btFechar);
    setTabOrder(btFechar, DBGrid1);
    resize(900, 560);

    // Ticking or clearing the box reopens the list at once, adding or dropping the active-clients
    // condition.
    connect(CheckBox1, &QCheckBox::toggled, this, &TfoConsultaExtintores::CheckBox1Click);
    connect(btFechar, &QPushButton::clicked, this, &QWidget::close);
    connect(edEtiqueta, &QLineEdit::returnPressed, this, &TfoConsultaExtintores::edEtiquetaEnter);
}

TfoConsultaExtintores::~TfoConsultaExtintores()
{
    // The grid goes before the query it shows.
    delete DBGrid1;
}

// Anything but the cylinder order, including an order not yet set, falls back to the seal order,
// so sealListSql always gets one of its two values.
OrdemSelo TfoConsultaExtintores::ordemSelo() const
{
    return m_search->order() == int(OrdemSelo::Cilindro) ? OrdemSelo::Cilindro : OrdemSelo::Selo;
}

void TfoConsultaExtintores::FormShow()
{
    // The order is set before the list opens so that AbreSelos, which reads it through ordemSelo,
    // sorts by seal on every showing.
    m_search->setOrder(int(OrdemSelo::Selo));
    AbreSelos();
    // Entering the seal field keeps the seal order the list was just built in.
    edInm->setFocus(Qt::OtherFocusReason);
}

void TfoConsultaExtintores::FormClose()
{
    qrEquip.close();
}

void TfoConsultaExtintores::AbreSelos()
{
    // Every extinguisher of every company: the opening can take a moment.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const store::Result opened =
        qrEquip.reopen(sealListSql(CheckBox1->isChecked(), ordemSelo()),
                       QStringLiteral("INMETRO;CILINDRO;COD_CLIFOR;NUM_ORDEM;NOME"));
    // The wait cursor is restored before any error box, so the message is not shown under it.
    QApplication::restoreOverrideCursor();
    if (!opened)
        prompt::error(opened.message());
}

void TfoConsultaExtintores::CheckBox1Click()
{
    AbreSelos();
}

void TfoConsultaExtintores::edEtiquetaEnter()
{
    // A blank read is ignored and leaves the field as it is.
    if (edEtiqueta->text().trimmed().isEmpty())
        return;
    const ScanResult scan = findScannedExtinguisher(edEtiqueta->text());
    int found = -1;
    if (scan.found()) {
        // The list carries no building: the seal and cylinder tell the extinguisher apart.
        const int client = qrEquip.fieldIndex(QStringLiteral("COD_CLIFOR"));
        const int order = qrEquip.fieldIndex(QStringLiteral("NUM_ORDEM"));
        const int seal = qrEquip.fieldIndex(QStringLiteral("INMETRO"));
        const int cylinder = qrEquip.fieldIndex(QStringLiteral("CILINDRO"));
        // The scan's client, order, seal and cylinder must all equal the row's: the client is
        // compared as a number and the order as text, and the first match ends the search. A label
        // whose seal or cylinder differs from the listed row counts as not found.
        for (int row = 0; row < qrEquip.recordCount() && found < 0; ++row) {
            if (qrEquip.valueAt(row, client).toLongLong() == scan.key.client &&
                qrEquip.valueAt(row, order).toString() == scan.key.order &&
                qrEquip.valueAt(row, seal).toString() == scan.seal &&
                qrEquip.valueAt(row, cylinder).toString() == scan.cylinder)
                found = row;
        }
    }
    if (found < 0) {
        // A failed read is shown as an error, and a code that names no extinguisher as
        // information. A found extinguisher missing from the list, such as one whose client the
        // active-only box leaves out, gets its own message with the client code.
        if (scan.status == ScanResult::Status::Failed)
            prompt::error(scan.message);
        else if (!scan.found())
            prompt::information(scan.message);
        else
            prompt::information(QStringLiteral("O extintor da etiqueta não está na lista "
                                               "(cliente %1 inativo ou não cadastrado).")
                                    .arg(scan.key.client));
        // The next scan replaces what was read.
        edEtiqueta->setFocus();
        edEtiqueta->selectAll();
        return;
    }
    // On a match the list moves to the row and the field is cleared for the next label.
    qrEquip.moveTo(found);
    edEtiqueta->clear();
    DBGrid1->setFocus();
}

} // namespace extinguisher
