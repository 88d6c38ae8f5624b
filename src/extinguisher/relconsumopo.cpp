/*
 * Builds the powder consumption screen and turns its fields into a PowderRequest for PowderReport.
 * Imprimir reads the four dates, checks the charge period, asks for confirmation, opens the report
 * and stops if nothing would print. The radio choice then picks the path. Ambos refills the
 * service work table and previews the monthly service report with the company record. Novos and
 * Usados go through the text report engine with its destination dialog, and the screen closes
 * after a successful print. The report's query is closed when the screen closes.
 */
#include "extinguisher/relconsumopo.h"

#include "extinguisher/reportinput.h"
#include "printing/reportpreview.h"
#include "shell/dmfilial.h"
#include "store/prompt.h"
#include "ui/dateedit.h"
#include "ui/formlayout.h"
#include "ui/named.h"
#include "ui/radiogroup.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace extinguisher {

using ui::named;

TfoRelConsumoPo::TfoRelConsumoPo(QWidget *parent)
    : ui::Screen(QStringLiteral("foRelConsumoPo"), QStringLiteral("Relatório de Consumo de PQ"),
                 parent)
{
    meDataIni = named(new ui::DateEdit(this), "meDataIni");
    meDataFim = named(new ui::DateEdit(this), "meDataFim");
    meOSIni = named(new ui::DateEdit(this), "meOSIni");
    meOSFim = named(new ui::DateEdit(this), "meOSFim");
    Edit1 = named(new QLineEdit(this), "Edit1");
    Edit2 = named(new QLineEdit(this), "Edit2");
    RadioGroup1 = named(new ui::RadioGroup(QStringLiteral(" Tipo "), this), "RadioGroup1");
    // With three columns the three choices sit side by side on one line.
    RadioGroup1->setColumns(3);
    RadioGroup1->setItems(
        {QStringLiteral("Novos"), QStringLiteral("Usados"), QStringLiteral("Ambos")});
    // The radio index is cast straight to PowderKind, so the items must stay in the enum's order:
    // Novos 0, Usados 1, Ambos 2.
    RadioGroup1->setItemIndex(int(PowderKind::Novos));
    btImprimir = ui::button("btImprimir", QStringLiteral("Imprimir"), this);
    btFechar = ui::button("btFechar", QStringLiteral("Fechar"), this);

    auto *fields = new QGridLayout;
    // The fields are given in pairs, the initial one before the final one, for the charge,
    // service-order and seal ranges.
    ui::addFields(fields,
                  {{QStringLiteral("Carga Inicial"), meDataIni},
                   {QStringLiteral("Carga Final"), meDataFim},
                   {QStringLiteral("OS Inicial"), meOSIni},
                   {QStringLiteral("OS Final"), meOSFim},
                   {QStringLiteral("Selo Inicial"), Edit1},
                   {QStringLiteral("Selo Final"), Edit2}},
                  2);

    QHBoxLayout *buttons = ui::buttonRow({}, {btImprimir, btFechar});

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(RadioGroup1);
    layout->addStretch(1);
    layout->addLayout(buttons);
    setTabOrder(meDataIni, meDataFim);
    setTabOrder(meDataFim, meOSIni);
    setTabOrder(meOSIni, meOSFim);
    setTabOrder(meOSFim, Edit1);
    setTabOrder(Edit1, Edit2);
    setTabOrder(Edit2, RadioGroup1);
    setTabOrder(RadioGroup1, btImprimir);
    setTabOrder(btImprimir, btFechar);
    resize(460, 230);

    connect(btImprimir, &QPushButton::clicked, this, &TfoRelConsumoPo::btImprimirClick);
    connect(btFechar, &QPushButton::clicked, this, &QWidget::close);
}

void TfoRelConsumoPo::FormShow()
{
    meDataIni->setFocus(Qt::OtherFocusReason);
}

void TfoRelConsumoPo::FormClose()
{
    m_report.close();
}

bool TfoRelConsumoPo::readRequest(PowderRequest &request)
{
    // qMax turns a negative index into 0, so an index below zero reads as Novos.
    request.kind = PowderKind(qMax(0, RadioGroup1->itemIndex()));
    // The first date that fails to read stops here; the dates after it are not read.
    if (!readDateField(meDataIni, QStringLiteral("Carga Inicial"), request.firstCharge) ||
        !readDateField(meDataFim, QStringLiteral("Carga Final"), request.lastCharge) ||
        !readDateField(meOSIni, QStringLiteral("OS Inicial"), request.firstOrder) ||
        !readDateField(meOSFim, QStringLiteral("OS Final"), request.lastOrder))
        return false;
    // The charge dates are also kept as they are displayed, so the report can print them as typed.
    // The seals are passed on as raw text with no check.
    request.firstChargeText = meDataIni->displayText();
    request.lastChargeText = meDataFim->displayText();
    request.firstSeal = Edit1->text();
    request.lastSeal = Edit2->text();
    return true;
}

void TfoRelConsumoPo::btImprimirClick()
{
    PowderRequest request;
    if (!readRequest(request))
        return;
    // Only the charge period is checked; the service-order dates go on as they were read.
    if (const store::Result period = checkPeriod(request.firstCharge, request.lastCharge);
        !period) {
        prompt::warning(period.message());
        meDataIni->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Declining the confirmation leaves nothing opened.
    if (!prompt::yesNo(QStringLiteral("Confirma Emissao")))
        return;
    if (const store::Result opened = m_report.open(request); !opened) {
        prompt::error(opened.message());
        return;
    }
    // For Novos and Usados only rows of the chosen lots count. A query whose rows all belong to
    // other lots is therefore treated as empty and closed.
    if (!reportHasRecords(m_report.hasRecords())) {
        m_report.close();
        meDataIni->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Today is taken once, so the table fill and the service report agree on the month that splits
    // used from new.
    const QDate today = QDate::currentDate();
    if (request.kind == PowderKind::Ambos) {
        if (const store::Result filled = m_report.fillServiceTable(today); !filled) {
            prompt::error(filled.message());
            return;
        }
        // Without the DMFilial module the company record is passed as null.
        store::Dataset *company = shell::DMFilial ? &shell::DMFilial->TFilial : nullptr;
        printing::showPreview(m_report.prepareService(company, today));
        // The Ambos path leaves the screen open after the preview.
        return;
    }
    // true shows the destination dialog first. A failure with an empty message was already shown
    // by the engine, so only non-empty messages are shown here.
    if (const store::Result printed = m_report.printText(true); !printed) {
        if (!printed.message().isEmpty())
            prompt::error(printed.message());
        return;
    }
    // The screen closes only after a successful text print.
    close();
}

} // namespace extinguisher
