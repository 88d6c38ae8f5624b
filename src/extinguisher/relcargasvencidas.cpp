/*
 * Builds the expiry report screen, which has two due-date fields, a comma-separated list of client
 * codes and a check box. On Imprimir it validates what was typed, opens the expiry report for the
 * session's current company and previews it. The dates and client codes are all checked before any
 * query runs. The report is closed again when it turns out empty or when the screen closes. The
 * check box is handed to the report only after it is open and before its pages are prepared.
 */
#include "extinguisher/relcargasvencidas.h"

#include "extinguisher/reportinput.h"
#include "printing/reportpreview.h"
#include "shell/session.h"
#include "store/prompt.h"
#include "ui/dateedit.h"
#include "ui/formlayout.h"
#include "ui/named.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace extinguisher {

using ui::named;

TfoRelCargasVencidas::TfoRelCargasVencidas(QWidget *parent)
    : ui::Screen(QStringLiteral("foRelCargasVencidas"), QStringLiteral("Relatório de Vencimentos"),
                 parent)
{
    meDataIni = named(new ui::DateEdit(this), "meDataIni");
    meDataFim = named(new ui::DateEdit(this), "meDataFim");
    Edit1 = named(new QLineEdit(this), "Edit1");
    CheckBox1 =
        named(new QCheckBox(QStringLiteral("Imprimir somente os dados do(s) cliente(s)"), this),
              "CheckBox1");
    btImprimir = ui::button("btImprimir", QStringLiteral("Imprimir"), this);
    btFechar = ui::button("btFechar", QStringLiteral("Fechar"), this);

    // The date editors keep their natural width instead of stretching across the form.
    auto *dates = new QFormLayout;
    dates->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    dates->addRow(QStringLiteral("Vencimento Inicial"), meDataIni);
    dates->addRow(QStringLiteral("Vencimento Final"), meDataFim);

    auto *Panel1 = named(new QFrame(this), "Panel1");
    Panel1->setFrameShape(QFrame::StyledPanel);
    auto *clients = new QVBoxLayout(Panel1);
    auto *clientsLabel =
        new QLabel(QStringLiteral("Códigos dos clientes (separados por vírgula)"), Panel1);
    // The explanatory label is tied to Edit1 as its buddy, so it belongs to the codes field and
    // not to the panel.
    clientsLabel->setBuddy(Edit1);
    clients->addWidget(clientsLabel);
    clients->addWidget(Edit1);
    clients->addWidget(new QLabel(QStringLiteral("Deixar em branco para imprimir todos"), Panel1));

    QHBoxLayout *buttons = ui::buttonRow({}, {btImprimir, btFechar});

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(dates);
    layout->addWidget(Panel1);
    layout->addWidget(CheckBox1);
    layout->addStretch(1);
    layout->addLayout(buttons);
    // The tab order follows the form from top to bottom: both dates, the client codes, the check
    // box, then the two buttons.
    setTabOrder(meDataIni, meDataFim);
    setTabOrder(meDataFim, Edit1);
    setTabOrder(Edit1, CheckBox1);
    setTabOrder(CheckBox1, btImprimir);
    setTabOrder(btImprimir, btFechar);
    resize(420, 240);

    connect(btImprimir, &QPushButton::clicked, this, &TfoRelCargasVencidas::btImprimirClick);
    connect(btFechar, &QPushButton::clicked, this, &QWidget::close);
}

void TfoRelCargasVencidas::FormShow()
{
    // Focus starts on the first due date so the period can be typed at once.
    meDataIni->setFocus(Qt::OtherFocusReason);
}

void TfoRelCargasVencidas::FormClose()
{
    // The report's query is released when the screen closes; the next Imprimir opens it again.
    m_report.close();
}

void TfoRelCargasVencidas::btImprimirClick()
{
    // Every check runs before anything is queried; the field at fault gets the focus back.
    auto refuse = [](const QString &message, QWidget *field) {
        prompt::warning(message);
        field->setFocus(Qt::OtherFocusReason);
    };
    // If readDateField returns false, the handler ends with no further message of its own.
    QDate first;
    QDate last;
    if (!readDateField(meDataIni, QStringLiteral("Vencimento Inicial"), first) ||
        !readDateField(meDataFim, QStringLiteral("Vencimento Final"), last))
        return;
    // An invalid period returns focus to the initial date, the first field of the pair.
    if (const store::Result r = checkPeriod(first, last); !r)
        return refuse(r.message(), meDataIni);
    QList<int> clients;
    // Per the panel's label, a blank Edit1 prints all clients; a text that fails to parse puts the
    // focus back on Edit1.
    if (const store::Result r = parseClientCodes(Edit1->text(), clients); !r)
        return refuse(r.message(), Edit1);

    // The preview spools the pages as they are laid out: the rows are read as they print.
    if (const store::Result r = m_report.open(shell::session().FilialAtual, first, last, clients,
                                              printing::Pages::WhileDrawn);
        !r) {
        prompt::error(r.message());
        return;
    }
    // reportHasRecords is told whether the opened data has any row. On false the report is closed
    // so no query stays open, and the focus goes back to the first date for a new period.
    if (!reportHasRecords(!m_report.data().isEmpty())) {
        m_report.close();
        meDataIni->setFocus(Qt::OtherFocusReason);
        return;
    }
    // The check box is read at print time, after the report was opened with the client list.
    m_report.setOnlyClients(CheckBox1->isChecked());
    // The pages are prepared with today's date and the same WhileDrawn mode used to open the
    // report. Focus then moves to Fechar.
    printing::showPreview(m_report.prepare(QDate::currentDate(), printing::Pages::WhileDrawn));
    btFechar->setFocus(Qt::OtherFocusReason);
}

} // namespace extinguisher
