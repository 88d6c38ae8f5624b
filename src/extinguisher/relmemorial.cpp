/*
 * Builds the memorial screen around a ClientChooser whose client query feeds MemorialReport, plus
 * fields for the technician, registration, revision date and inspector. FormShow filters the
 * client list to the current company, opens it and reads the company's city from Filial.DB.
 * Imprimir and the PDF button both go through openEquipment, which checks the revision date,
 * stores the inspector for this workstation and opens the report. Both then prepare the report
 * with the typed texts, the city and today's date. FormClose closes the report before the client
 * list, and the destructor frees the report before the chooser.
 */
#include "extinguisher/relmemorial.h"

#include "extinguisher/reportinput.h"
#include "printing/reportpreview.h"
#include "shell/session.h"
#include "store/prompt.h"
#include "store/table.h"
#include "ui/clientchooser.h"
#include "ui/datasetgrid.h"
#include "ui/documentpath.h"
#include "ui/dateedit.h"
#include "ui/formlayout.h"
#include "ui/named.h"
#include "ui/workstation.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace extinguisher {

using ui::button;
using ui::named;

TfoRelMemorial::TfoRelMemorial(QWidget *parent)
    : ui::Screen(QStringLiteral("foRelMemorial"),
                 QStringLiteral("Relatório Memorial Descritivo dos Extintores de Incêndio"), parent)
{
    Clientes = named(new ui::ClientChooser(this), "Clientes");
    // The report takes the chooser's client query, so it can only be made once Clientes exists.
    m_report = std::make_unique<MemorialReport>(Clientes->qrCli());
    edResp = named(new QLineEdit(this), "edResp");
    edCrea = named(new QLineEdit(this), "edCrea");
    meData = named(new ui::DateEdit(this), "meData");
    edVist = named(new QLineEdit(this), "edVist");
    // The inspector field starts with the value stored for this workstation under inspectorKey.
    edVist->setText(ui::workstationValue(inspectorKey()));
    Button1 = button("Button1", QStringLiteral("Gerar Arquivo PDF"), this);
    btImprimir = button("btImprimir", QStringLiteral("Imprimir"), this);
    btFechar = button("btFechar", QStringLiteral("Fechar"), this);

    auto *fields = new QGridLayout;
    ui::addFields(fields,
                  {{QStringLiteral("Resp.Téc."), edResp},
                   {QStringLiteral("CREA"), edCrea},
                   {QStringLiteral("Data Revisão"), meData},
                   {QStringLiteral("Vistoriador"), edVist}},
                  2);
    // The date editor is capped at its minimum width so it does not grow with its column.
    meData->setMaximumWidth(meData->minimumWidth());
    // Extra width is shared between columns 1 and 3 in a 3:2 ratio.
    fields->setColumnStretch(1, 3);
    fields->setColumnStretch(3, 2);

    QHBoxLayout *buttons = ui::buttonRow({Button1, btImprimir}, {btFechar});
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Clientes, 1);
    layout->addLayout(fields);
    layout->addLayout(buttons);
    // The tab chain starts in the chooser's edFantasia search field, and each widget leads to the
    // next one in the list.
    const QList<QWidget *> chain = {
        Clientes->edFantasia(), edResp, edCrea, meData, edVist, Button1, btImprimir, btFechar};
    for (int i = 1; i < chain.size(); ++i)
        setTabOrder(chain.at(i - 1), chain.at(i));
    resize(900, 600);

    connect(btImprimir, &QPushButton::clicked, this, &TfoRelMemorial::btImprimirClick);
    connect(Button1, &QPushButton::clicked, this, &TfoRelMemorial::Button1Click);
    connect(btFechar, &QPushButton::clicked, this, &QWidget::close);
}

TfoRelMemorial::~TfoRelMemorial()
{
    // The report's query hangs on the client list, which goes with the chooser.
    m_report.reset();
}

void TfoRelMemorial::FormShow()
{
    // The same company number filters the client list and locates the Filial.DB record.
    const int filial = shell::session().FilialAtual;
    Clientes->setCompanySelect(reportClientSelect(filial));
    Clientes->openClients(ui::ClientChooser::ByName);
    // The record is read through a local table. If it fails to open or the company is not found,
    // m_cidade keeps its earlier value.
    store::Table tbFilial(QStringLiteral("NORVAK"), QStringLiteral("Filial.DB"));
    if (const store::Result opened = tbFilial.open(); !opened)
        prompt::error(opened.message());
    else if (tbFilial.locate(QStringLiteral("Filial"), filial))
        m_cidade = tbFilial.field(QStringLiteral("Fil_Cidade")).asString();
    // Focus goes to the client grid so a client can be picked first.
    Clientes->grid()->setFocus();
}

void TfoRelMemorial::FormClose()
{
    // The report is closed before the client list its query depends on.
    m_report->close();
    Clientes->closeClients();
}

QString TfoRelMemorial::inspectorKey()
{
    // The key is a fixed text, so every memorial on a workstation shares one stored inspector.
    return QStringLiteral("Memorial/Vistoriador");
}

MemorialTexts TfoRelMemorial::texts() const
{
    // The revision date prints as typed; a blank one prints blank, to be written by hand.
    const QString revision = meData->isBlank() ? QString() : meData->displayText();
    return {edResp->text(), edCrea->text(), revision, edVist->text()};
}

bool TfoRelMemorial::openEquipment()
{
    QDate revision;
    // Only a non-blank revision date is read, so a blank date passes while a half-typed one stops
    // here.
    if (!meData->isBlank() && !readDateField(meData, QStringLiteral("Data Revisão"), revision))
        return false;
    // The next memorial of this workstation proposes the same inspector.
    ui::setWorkstationValue(inspectorKey(), edVist->text());
    // The inspector has already been stored by this point, even when the open below fails.
    if (const store::Result opened = m_report->open(); !opened) {
        prompt::error(opened.message());
        return false;
    }
    return true;
}

void TfoRelMemorial::btImprimirClick()
{
    if (!openEquipment())
        return;
    // The preview uses the texts as they stand at the moment of the click.
    printing::showPreview(m_report->prepare(texts(), m_cidade, QDate::currentDate(),
                                            printing::Pages::WhileDrawn));
}

void TfoRelMemorial::Button1Click()
{
    // openEquipment runs before the question, so a bad date is refused before the user is asked to
    // export.
    if (!openEquipment() || !prompt::yesNo(QStringLiteral("Deseja Exportar o Relatório?")))
        return;
    store::Query *clients = Clientes->qrCli();
    // With the client list closed or no row under the cursor, the code is empty and the file name
    // is built from an empty text.
    const QString code = clients->isOpen() && clients->currentRow() >= 0
                             ? clients->field(QStringLiteral("Cod_Clifor")).asString()
                             : QString();
    const QString path =
        ui::documentSavePath(QStringLiteral("Salvar como"), MemorialReport::pdfFileName(code),
                             QStringLiteral("Arquivos PDF (*.pdf)"));
    // An empty path ends the export before the report is prepared.
    if (path.isEmpty())
        return;
    // The PDF is prepared from the same texts, city and date that the preview would use.
    const printing::PreparedReport prepared =
        m_report->prepare(texts(), m_cidade, QDate::currentDate(), printing::Pages::WhileDrawn);
    if (const store::Result saved = prepared.savePdf(path); !saved)
        prompt::error(saved.message());
}

} // namespace extinguisher
