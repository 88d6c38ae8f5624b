/*
 * Lists the clients of the current branch whose items expire in a chosen month, lets the user tick
 * who gets an e-mail notice, edit and store the notice text, preview one client's report, and send
 * the notices one client at a time. btListarClick sets m_month and m_clients together, and grid
 * row i always shows m_clients[i]. The preview and the send both read these two. setSending locks
 * the controls during a run; cancel and close set m_cancelled, which the send loop checks between
 * clients.
 */
#include "extinguisher/avisosvencimento.h"

#include "extinguisher/expiryreport.h"
#include "printing/reportpreview.h"
#include "shell/session.h"
#include "store/prompt.h"
#include "ui/formlayout.h"
#include "ui/named.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace extinguisher {

using ui::named;

namespace {

// Situation "E" shows as already sent, "F" as a failure with its stored message, and any other
// value as blank.
QString situationText(const NoticeClient &client)
{
    if (client.situacao == QStringLiteral("E"))
        return QStringLiteral("Já enviado");
    if (client.situacao == QStringLiteral("F"))
        return QStringLiteral("Falhou: ") + client.mensagem;
    return {};
}

} // namespace

TfoAvisosVencimento::TfoAvisosVencimento(QWidget *parent)
    : ui::Screen(noticeWindowName(), QStringLiteral("Avisos de Vencimento"), parent)
{
    edMes = named(new QLineEdit(this), "edMes");
    // Two digits, a slash and four digits, with "_" marking unfilled places.
    edMes->setInputMask(QStringLiteral("99/9999;_"));
    edMes->setMaximumWidth(90);
    btListar = ui::button("btListar", QStringLiteral("Listar"), this);

    gdClientes = named(new QTableWidget(0, ColCount, this), "gdClientes");
    gdClientes->setHorizontalHeaderLabels({QStringLiteral("Enviar"), QStringLiteral("Código"),
                                           QStringLiteral("Cliente"), QStringLiteral("Itens"),
                                           QStringLiteral("E-mails"), QStringLiteral("Situação")});
    gdClientes->setSelectionBehavior(QAbstractItemView::SelectRows);
    gdClientes->setSelectionMode(QAbstractItemView::SingleSelection);
    // No cell is edited as text; the tick box of the first column still toggles through its
    // checkable flag.
    gdClientes->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gdClientes->setAlternatingRowColors(true);
    gdClientes->verticalHeader()->hide();
    gdClientes->horizontalHeader()->setStretchLastSection(true);
    cbReenviar =
        named(new QCheckBox(QStringLiteral("Reenviar aos clientes já avisados no mês"), this),
              "cbReenviar");

    edAssunto = named(new QLineEdit(this), "edAssunto");
    edAssunto->setMaxLength(150);
    mmCorpo = named(new QPlainTextEdit(this), "mmCorpo");
    mmCorpo->setMaximumHeight(120);
    btGravarMensagem = ui::button("btGravarMensagem", QStringLiteral("Gravar Mensagem"), this);
    auto *message = named(new QGroupBox(QStringLiteral("Mensagem"), this), "gbMensagem");
    auto *messageLayout = new QVBoxLayout(message);
    auto *subjectRow = new QHBoxLayout;
    auto *subjectLabel = new QLabel(QStringLiteral("Assunto"), message);
    subjectLabel->setBuddy(edAssunto);
    subjectRow->addWidget(subjectLabel);
    subjectRow->addWidget(edAssunto, 1);
    messageLayout->addLayout(subjectRow);
    messageLayout->addWidget(mmCorpo);
    auto *hintRow = new QHBoxLayout;
    hintRow->addWidget(new QLabel(QStringLiteral("Campos: [CLIENTE] [MES] [QUANTIDADE] [EMPRESA] "
                                                 "[TELEFONE]"),
                                  message),
                       1);
    hintRow->addWidget(btGravarMensagem);
    messageLayout->addLayout(hintRow);

    btVisualizar = ui::button("btVisualizar", QStringLiteral("Visualizar"), this);
    btEnviar = ui::button("btEnviar", QStringLiteral("Enviar"), this);
    btCancelar = ui::button("btCancelar", QStringLiteral("Cancelar"), this);
    btFechar = ui::button("btFechar", QStringLiteral("Fechar"), this);
    pbProgresso = named(new QProgressBar(this), "pbProgresso");
    pbProgresso->setValue(0);

    auto *monthRow = new QHBoxLayout;
    auto *monthLabel = new QLabel(QStringLiteral("Mês (MM/AAAA)"), this);
    monthLabel->setBuddy(edMes);
    monthRow->addWidget(monthLabel);
    monthRow->addWidget(edMes);
    monthRow->addWidget(btListar);
    monthRow->addStretch(1);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(monthRow);
    layout->addWidget(gdClientes, 1);
    layout->addWidget(cbReenviar);
    layout->addWidget(message);
    layout->addWidget(pbProgresso);
    layout->addLayout(ui::buttonRow({btVisualizar, btEnviar, btCancelar}, {btFechar}));
    resize(760, 560);
    setSending(false);

    connect(btListar, &QPushButton::clicked, this, &TfoAvisosVencimento::btListarClick);
    connect(btVisualizar, &QPushButton::clicked, this, &TfoAvisosVencimento::btVisualizarClick);
    connect(btGravarMensagem, &QPushButton::clicked, this,
            &TfoAvisosVencimento::btGravarMensagemClick);
    connect(btEnviar, &QPushButton::clicked, this, &TfoAvisosVencimento::btEnviarClick);
    connect(btCancelar, &QPushButton::clicked, this, &TfoAvisosVencimento::btCancelarClick);
    connect(btFechar, &QPushButton::clicked, this, &QWidget::close);
}

// The month field is set to the month after today's; in month 12 that is month 01 of the next
// year.
void TfoAvisosVencimento::FormShow()
{
    // The month ahead: the charges a client can still renew in time.
    edMes->setText(QDate::currentDate().addMonths(1).toString(QStringLiteral("MM/yyyy")));
    NoticeTemplate text;
    // The template is read for the current branch; on failure the text fields keep what they had.
    if (const store::Result r = readNoticeTemplate(shell::session().FilialAtual, text); !r)
        prompt::error(r.message());
    else {
        edAssunto->setText(text.subject);
        mmCorpo->setPlainText(text.body);
    }
    edMes->setFocus(Qt::OtherFocusReason);
}

bool TfoAvisosVencimento::FormCloseQuery()
{
    // A run under way finishes its current client first.
    if (m_sending) {
        // The close is refused and cancel is flagged; the send loop stops after its current
        // client, and the user can close again afterwards.
        m_cancelled = true;
        return false;
    }
    return true;
}

void TfoAvisosVencimento::setSending(bool sending)
{
    m_sending = sending;
    for (QWidget *w :
         std::initializer_list<QWidget *>{edMes, btListar, gdClientes, cbReenviar, btGravarMensagem,
                                          btVisualizar, btEnviar, btFechar})
        w->setEnabled(!sending);
    // Cancel is the only button enabled during a run.
    btCancelar->setEnabled(sending);
}

void TfoAvisosVencimento::btListarClick()
{
    QDate month;
    // An incomplete or invalid month is refused before any listing.
    if (const store::Result r = parseNoticeMonth(edMes->text(), month); !r) {
        prompt::warning(r.message());
        edMes->setFocus(Qt::OtherFocusReason);
        return;
    }
    QList<NoticeClient> clients;
    if (const store::Result r = listNoticeClients(shell::session().FilialAtual, month, {}, clients);
        !r) {
        prompt::error(r.message());
        return;
    }
    // The month and list are replaced only on success, so a failed listing keeps the grid and
    // m_clients in step.
    m_month = month;
    m_clients = clients;
    fillList();
    if (m_clients.isEmpty())
        prompt::information(
            QStringLiteral("Nenhum cliente com vencimentos em %1.").arg(noticePeriod(month)));
}

void TfoAvisosVencimento::fillList()
{
    // Emptying first drops the old items before the new row count is set.
    gdClientes->setRowCount(0);
    gdClientes->setRowCount(int(m_clients.size()));
    for (int row = 0; row < m_clients.size(); ++row) {
        const NoticeClient &client = m_clients.at(row);
        auto *check = new QTableWidgetItem;
        check->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        // Those already reached stay out unless the user marks them.
        check->setCheckState(client.situacao == QStringLiteral("E") ? Qt::Unchecked : Qt::Checked);
        gdClientes->setItem(row, ColEnviar, check);
        auto *code = new QTableWidgetItem(QString::number(client.code));
        code->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        gdClientes->setItem(row, ColCodigo, code);
        gdClientes->setItem(row, ColNome, new QTableWidgetItem(client.name));
        auto *count = new QTableWidgetItem(QString::number(client.count));
        count->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        gdClientes->setItem(row, ColItens, count);
        gdClientes->setItem(row, ColEmails,
                            new QTableWidgetItem(client.hasAddress()
                                                     ? client.addresses.join(QStringLiteral("; "))
                                                     : QStringLiteral("sem e-mail")));
        gdClientes->setItem(row, ColSituacao, new QTableWidgetItem(situationText(client)));
    }
    gdClientes->resizeColumnsToContents();
    // The first row is selected so Visualizar has a client at once.
    if (!m_clients.isEmpty())
        gdClientes->selectRow(0);
    // The progress of an earlier run is cleared with the new list.
    pbProgresso->setValue(0);
}

void TfoAvisosVencimento::btVisualizarClick()
{
    const int row = gdClientes->currentRow();
    // No row, or a row outside the list, is refused.
    if (row < 0 || row >= m_clients.size()) {
        prompt::warning(QStringLiteral("Selecione um cliente da lista!"));
        return;
    }
    ExpiryReport report;
    // One month on and one day back: from the first of a 30-day month this gives its 30th.
    const QDate last = m_month.addMonths(1).addDays(-1);
    if (const store::Result r =
            report.open(shell::session().FilialAtual, m_month, last, {m_clients.at(row).code});
        !r) {
        prompt::error(r.message());
        return;
    }
    // The report is prepared with today's date.
    printing::showPreview(report.prepare(QDate::currentDate()));
}

void TfoAvisosVencimento::btGravarMensagemClick()
{
    // Subject and body are stored together for the current branch.
    const NoticeTemplate text{edAssunto->text(), mmCorpo->toPlainText()};
    if (const store::Result r = saveNoticeTemplate(shell::session().FilialAtual, text); !r) {
        prompt::warning(r.message());
        edAssunto->setFocus(Qt::OtherFocusReason);
        return;
    }
    prompt::information(QStringLiteral("Mensagem gravada!"));
}

void TfoAvisosVencimento::btEnviarClick()
{
    QList<int> rows;
    // Only ticked rows are sent, in grid order.
    for (int row = 0; row < gdClientes->rowCount(); ++row) {
        if (gdClientes->item(row, ColEnviar)->checkState() == Qt::Checked)
            rows.append(row);
    }
    if (rows.isEmpty()) {
        prompt::warning(QStringLiteral("Marque os clientes que devem receber o aviso!"));
        return;
    }
    // The confirmation shows the period and the number of ticked clients.
    if (!prompt::yesNo(QStringLiteral("Confirma o envio do aviso de vencimento de %1 a %2 "
                                      "cliente(s)?")
                           .arg(noticePeriod(m_month))
                           .arg(rows.size())))
        return;
    const int filial = shell::session().FilialAtual;
    ExpiryNotices notices(filial, m_month, QDate::currentDate());
    // Preparation runs before the controls are locked, so a failure leaves the screen as it was.
    if (const store::Result r = notices.prepare(); !r) {
        prompt::error(r.message());
        return;
    }
    setSending(true);
    m_cancelled = false;
    // One progress step per ticked client.
    pbProgresso->setRange(0, int(rows.size()));
    pbProgresso->setValue(0);
    int sent = 0;
    int failed = 0;
    for (int row : rows) {
        // The user's cancel is seen between two clients; the one being sent is finished.
        QApplication::processEvents();
        if (m_cancelled)
            break;
        gdClientes->setItem(row, ColSituacao, new QTableWidgetItem(QStringLiteral("Enviando...")));
        gdClientes->scrollToItem(gdClientes->item(row, ColSituacao));
        // Lets "Enviando..." be painted before the send, which holds the event loop.
        QApplication::processEvents();
        // The resend box is read at each client.
        const NoticeResult result = notices.send(m_clients.at(row), cbReenviar->isChecked());
        QString shown = result.message;
        if (result.outcome == NoticeOutcome::Sent) {
            ++sent;
            m_clients[row].situacao = QStringLiteral("E");
        } else if (result.outcome == NoticeOutcome::Failed) {
            ++failed;
            shown = QStringLiteral("Falhou: ") + result.message;
            if (m_clients.at(row).situacao != QStringLiteral("E"))
                m_clients[row].situacao = QStringLiteral("F");
        }
        // The message is kept whatever the outcome, so "F" rows show it when listed again.
        m_clients[row].mensagem = result.message;
        gdClientes->setItem(row, ColSituacao, new QTableWidgetItem(shown));
        // Failed rows stay ticked so the next send retries them; every other row is unticked.
        gdClientes->item(row, ColEnviar)
            ->setCheckState(result.outcome == NoticeOutcome::Failed ? Qt::Checked : Qt::Unchecked);
        pbProgresso->setValue(pbProgresso->value() + 1);
    }
    setSending(false);
    // The run is recorded with its counts even when cancelled.
    const store::Result audited = notices.recordRun(sent, failed);
    QString summary = QStringLiteral("Avisos enviados: %1; com falha: %2.").arg(sent).arg(failed);
    if (m_cancelled)
        summary += QStringLiteral("\nEnvio cancelado pelo usuário.");
    if (!audited)
        summary += QStringLiteral("\n") + audited.message();
    // Any failure, or a failed record of the run, is shown as a warning.
    if (failed > 0 || !audited)
        prompt::warning(summary);
    else
        prompt::information(summary);
}

void TfoAvisosVencimento::btCancelarClick()
{
    // Only flags the cancel; the send loop sees it at its next processEvents.
    m_cancelled = true;
}

} // namespace extinguisher
