/*
 * Builds the revision report screen, with a ClientChooser over the current company's clients and
 * buttons for preview, PDF and a semicolon text file. The RevisionReport is created in FormShow
 * rather than in the constructor because it needs the opened client query and the company record;
 * until then every handler returns at once. companyRecord prefers the data module's Filial record
 * when it is open on the current company, and otherwise reads Filial.DB into the screen's own
 * table. FormClose closes the report, that table and the client list.
 */
#include "extinguisher/relrevisaoindivext.h"

#include "extinguisher/reportinput.h"
#include "printing/reportpreview.h"
#include "shell/dmfilial.h"
#include "shell/session.h"
#include "store/prompt.h"
#include "ui/clientchooser.h"
#include "ui/datasetgrid.h"
#include "ui/documentpath.h"
#include "ui/formlayout.h"
#include "ui/named.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace extinguisher {

using ui::button;
using ui::named;

TfoRelRevisaoIndivExt::TfoRelRevisaoIndivExt(QWidget *parent)
    : ui::Screen(QStringLiteral("foRelRevisaoIndivExt"),
                 QStringLiteral("Relatório de Revisão Individual de Extintores"), parent),
      tbFilial(QStringLiteral("NORVAK"), QStringLiteral("Filial.DB"))
{
    Clientes = named(new ui::ClientChooser(this), "Clientes");
    btImprimir = button("btImprimir", QStringLiteral("Imprimir"), this);
    Button1 = button("Button1", QStringLiteral("Arq. PDF"), this);
    Button2 = button("Button2", QStringLiteral("Arq.Excel"), this);
    btFechar = button("btFechar", QStringLiteral("Fechar"), this);

    QHBoxLayout *buttons = ui::buttonRow({btImprimir, Button1, Button2}, {btFechar});
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Clientes, 1);
    layout->addLayout(buttons);
    // The tab order starts in the chooser's edFantasia search field.
    setTabOrder(Clientes->edFantasia(), btImprimir);
    setTabOrder(btImprimir, Button1);
    setTabOrder(Button1, Button2);
    setTabOrder(Button2, btFechar);
    resize(900, 560);

    connect(btImprimir, &QPushButton::clicked, this, &TfoRelRevisaoIndivExt::btImprimirClick);
    connect(Button1, &QPushButton::clicked, this, &TfoRelRevisaoIndivExt::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TfoRelRevisaoIndivExt::Button2Click);
    connect(btFechar, &QPushButton::clicked, this, &QWidget::close);
}

TfoRelRevisaoIndivExt::~TfoRelRevisaoIndivExt()
{
    // The report's tables hang on the client list, which goes with the chooser.
    m_report.reset();
}

void TfoRelRevisaoIndivExt::FormShow()
{
    Clientes->setCompanySelect(reportClientSelect(shell::session().FilialAtual));
    Clientes->openClients(ui::ClientChooser::ByName);
    // Each showing builds a new report, destroying the previous one, and binds it to the client
    // query opened just above. If the open fails, its message is shown but the report is kept.
    m_report = std::make_unique<RevisionReport>(Clientes->qrCli(), companyRecord());
    if (const store::Result opened = m_report->open(); !opened)
        prompt::error(opened.message());
    Clientes->grid()->setFocus();
}

void TfoRelRevisaoIndivExt::FormClose()
{
    // m_report is still null if the screen was never shown.
    if (m_report)
        m_report->close();
    tbFilial.close();
    Clientes->closeClients();
}

store::Dataset *TfoRelRevisaoIndivExt::companyRecord()
{
    const int filial = shell::session().FilialAtual;
    // The module's record is used only when the module exists, its table is open and its Filial
    // field matches the current company.
    if (shell::DMFilial && shell::DMFilial->TFilial.isOpen() &&
        shell::DMFilial->TFilial.field(QStringLiteral("Filial")).asInteger() == filial)
        return &shell::DMFilial->TFilial;
    // Without the data module (a screen opened on its own) the record is read here.
    if (const store::Result opened = tbFilial.open(); !opened)
        prompt::error(opened.message());
    else
        tbFilial.locate(QStringLiteral("Filial"), filial);
    // The table's address is returned in every case; a failed open has already shown its message.
    return &tbFilial;
}

QString TfoRelRevisaoIndivExt::clientCodeText() const
{
    store::Query *clients = Clientes->qrCli();
    // A closed list or one with no current row gives an empty code.
    if (!clients->isOpen() || clients->currentRow() < 0)
        return {};
    return clients->field(QStringLiteral("Cod_Clifor")).asString();
}

void TfoRelRevisaoIndivExt::btImprimirClick()
{
    if (!m_report)
        return;
    // The preview passes false and the PDF passes true. Per the screen's description, the PDF
    // carries the company's address footer.
    printing::showPreview(
        m_report->prepare(false, QDate::currentDate(), printing::Pages::WhileDrawn));
}

void TfoRelRevisaoIndivExt::Button1Click()
{
    // The export works on the report opened in FormShow; nothing is reopened here.
    if (!m_report || !prompt::yesNo(QStringLiteral("Deseja Exportar o Relatório?")))
        return;
    const QString path = ui::documentSavePath(QStringLiteral("Salvar como"),
                                              RevisionReport::pdfFileName(clientCodeText()),
                                              QStringLiteral("Arquivos PDF (*.pdf)"));
    if (path.isEmpty())
        return;
    const printing::PreparedReport prepared =
        m_report->prepare(true, QDate::currentDate(), printing::Pages::WhileDrawn);
    if (const store::Result saved = prepared.savePdf(path); !saved)
        prompt::error(saved.message());
}

void TfoRelRevisaoIndivExt::Button2Click()
{
    if (!m_report)
        return;
    store::Query *clients = Clientes->qrCli();
    // With no client row the code is 0, and the file name is built from that 0.
    const int code = clients->isOpen() && clients->currentRow() >= 0
                         ? int(clients->field(QStringLiteral("Cod_Clifor")).asInteger())
                         : 0;
    const QString path =
        ui::documentSavePath(QStringLiteral("Salvar como"), RevisionReport::textFileName(code),
                             QStringLiteral("Arquivos texto (*.txt)"));
    if (path.isEmpty())
        return;
    // A failed write shows its message; the chosen file name is not kept.
    if (const store::Result written = m_report->exportText(path); !written)
        prompt::error(written.message());
}

} // namespace extinguisher
