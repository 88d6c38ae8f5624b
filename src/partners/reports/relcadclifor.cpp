/*
 * Lets the user choose the register report's order, ranges, registration period and inactive
 * clients, then prints it. FormShow opens the register and FormClose closes it. The order starts
 * unchosen, and the name range is editable only in alphabetical order. btnOKClick checks the
 * order, reads the fields, asks for confirmation, has the destination chosen, prints, records the
 * audit entry and closes the screen.
 */
#include "partners/reports/relcadclifor.h"

#include "partners/reports/clientreportfields.h"
#include "printing/impres.h"
#include "store/prompt.h"
#include "ui/dateedit.h"
#include "ui/formlayout.h"
#include "ui/named.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace partners {

using ui::named;

TFoRelCadCliFor::TFoRelCadCliFor(QWidget *parent)
    : ui::Screen(registerScreenName(), registerScreenCaption(), parent)
{
    ComboBox1 = named(new QComboBox(this), "ComboBox1");
    ComboBox1->addItems({QStringLiteral("Alfabetica"), QStringLiteral("Codigo")});
    // No order is chosen at first, and btnOKClick refuses to print until one is.
    ComboBox1->setCurrentIndex(-1);
    meNomeInicial = named(new QLineEdit(registerFirstNameProposed(), this), "meNomeInicial");
    meNomeFinal = named(new QLineEdit(registerLastNameProposed(), this), "meNomeFinal");
    for (QLineEdit *name : {meNomeInicial, meNomeFinal}) {
        name->setMaxLength(40);
        name->setCursorPosition(0);
        // Enabled by ComboBox1Change once alphabetical order is chosen.
        name->setEnabled(false);
    }
    meCodigoInicial = codeField("meCodigoInicial", QStringLiteral("000000"), this);
    meCodigoFinal = codeField("meCodigoFinal", QStringLiteral("999999"), this);
    eDataCadInicial = named(new ui::DateEdit(this), "eDataCadInicial");
    eDataCadFinal = named(new ui::DateEdit(this), "eDataCadFinal");
    CheckBox1 = named(new QCheckBox(QStringLiteral("Imprimir inativos"), this), "CheckBox1");
    // Checked by default, like the request's own default.
    CheckBox1->setChecked(true);
    btnOK = ui::button("btnOK", QStringLiteral("Imprimir"), this);
    btnCancelar = ui::button("btnCancelar", QStringLiteral("Fechar"), this);

    auto *order = new QGridLayout;
    ui::addField(order, 0, 0, QStringLiteral("Ordem"), ComboBox1);
    order->setColumnStretch(2, 1);
    auto *fields = new QGridLayout;
    ui::addFields(fields,
                  {{QStringLiteral("Nome inicial"), meNomeInicial},
                   {QStringLiteral("Nome Final"), meNomeFinal},
                   {QStringLiteral("Codigo inicial"), meCodigoInicial},
                   {QStringLiteral("Codigo final"), meCodigoFinal},
                   {QStringLiteral("Data Cad. Inicial"), eDataCadInicial},
                   {QStringLiteral("Data Cad. Final"), eDataCadFinal}},
                  2);
    fields->addWidget(CheckBox1, 3, 1, 1, 3);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(order);
    layout->addLayout(fields);
    layout->addStretch(1);
    layout->addLayout(ui::buttonRow({}, {btnOK, btnCancelar}));
    setTabOrder(ComboBox1, meNomeInicial);
    setTabOrder(meNomeInicial, meNomeFinal);
    setTabOrder(meNomeFinal, meCodigoInicial);
    setTabOrder(meCodigoInicial, meCodigoFinal);
    setTabOrder(meCodigoFinal, eDataCadInicial);
    setTabOrder(eDataCadInicial, eDataCadFinal);
    setTabOrder(eDataCadFinal, CheckBox1);
    setTabOrder(CheckBox1, btnOK);
    setTabOrder(btnOK, btnCancelar);
    resize(520, 230);

    connect(ComboBox1, &QComboBox::currentIndexChanged, this, &TFoRelCadCliFor::ComboBox1Change);
    connect(btnOK, &QPushButton::clicked, this, &TFoRelCadCliFor::btnOKClick);
    connect(btnCancelar, &QPushButton::clicked, this, &QWidget::close);
}

void TFoRelCadCliFor::FormShow()
{
    // Opens the register before the first print; print opens it itself when it is closed.
    prompt::succeeded(m_report.open());
    ComboBox1->setFocus(Qt::OtherFocusReason);
}

void TFoRelCadCliFor::FormClose()
{
    m_report.close();
}

void TFoRelCadCliFor::ComboBox1Change()
{
    // Index 0 is Alfabetica, because the items follow the enum's values.
    const bool alphabetical = ComboBox1->currentIndex() == int(RegisterOrder::Alfabetica);
    meNomeInicial->setEnabled(alphabetical);
    meNomeFinal->setEnabled(alphabetical);
}

bool TFoRelCadCliFor::readRequest(ClientRegisterRequest &request)
{
    // The combo's index maps to the order by value; btnOKClick has already refused an index of -1.
    request.order = RegisterOrder(ComboBox1->currentIndex());
    // In code order the names keep the proposals, which are no bound.
    if (request.order == RegisterOrder::Alfabetica) {
        request.firstName = meNomeInicial->text();
        request.lastName = meNomeFinal->text();
    }
    request.printInactive = CheckBox1->isChecked();
    // The && stops at the first field that fails, which keeps the focus; the fields read before it
    // stay in the request.
    return readCodeField(meCodigoInicial, QStringLiteral("Codigo inicial"), request.firstCode) &&
           readCodeField(meCodigoFinal, QStringLiteral("Codigo final"), request.lastCode) &&
           readOptionalDate(eDataCadInicial, QStringLiteral("Data Cad. Inicial"),
                            request.firstRegistration) &&
           readOptionalDate(eDataCadFinal, QStringLiteral("Data Cad. Final"),
                            request.lastRegistration);
}

void TFoRelCadCliFor::btnOKClick()
{
    if (ComboBox1->currentIndex() < 0) {
        prompt::error(QStringLiteral("Selecione a ordem do relatório!"));
        ComboBox1->setFocus(Qt::OtherFocusReason);
        return;
    }
    ClientRegisterRequest request;
    if (!readRequest(request))
        return;
    if (!prompt::yesNo(QStringLiteral("Confirma Emissao")))
        return;
    printing::L_Impres &imp = printing::impres();
    // The destination is chosen before print, which composes on it.
    imp.proposeTextModeIfUnchosen();
    imp.ImpEscolheDestino();
    if (const store::Result printed = m_report.print(request); !printed) {
        // An empty message means the engine already showed the failure.
        showReportFailure(printed);
        return;
    }
    // The report went out: a failed entry is shown, and the screen closes all the same.
    prompt::succeeded(ClientRegisterReport::recordPrinted());
    // Closing runs FormClose, which closes the register.
    close();
}

} // namespace partners
