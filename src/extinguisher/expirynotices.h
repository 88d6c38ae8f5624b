#pragma once

#include "mail/mailmessage.h"
#include "mail/smtpsender.h"
#include "store/result.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace extinguisher {

// "03/2026" -> 1 March 2026. Anything but a month and a year of four digits fails with
// "Mês inválido! Informe MM/AAAA.".
store::Result parseNoticeMonth(const QString &typed, QDate &month);
// The month as the notices table keeps it: "03/2026".
QString noticePeriod(const QDate &month);
// "março de 2026", as the message names the month.
QString monthInWords(const QDate &month);

// The text of the notice: subject and body with the placeholders [CLIENTE], [MES],
// [QUANTIDADE], [EMPRESA] and [TELEFONE].
struct NoticeTemplate
{
    QString subject;
    QString body;
};
NoticeTemplate defaultNoticeTemplate();
// The company's own text, or the default when the company has written none.
store::Result readNoticeTemplate(int filial, NoticeTemplate &out);
// An empty subject or body is refused: a notice without either tells the client nothing.
store::Result saveNoticeTemplate(int filial, const NoticeTemplate &text);

struct NoticeValues
{
    QString client;
    QString month;
    int count = 0;
    QString company;
    QString phone;
};
QString fillNoticeTemplate(const QString &text, const NoticeValues &values);

// The contact roles that receive the notice besides the client's own e-mail: the client
// itself and its buyer, who order the service; the accountant and seller do not.
QStringList noticeContactRoles();

// A client with extinguishers falling due in the month.
struct NoticeClient
{
    int code = 0;
    QString name;
    int count = 0;         // extinguishers listed in its report
    QStringList addresses; // where the notice goes, without repeats
    QStringList invalid;   // addresses typed that cannot be used
    QString situacao;      // of the month so far: "" none, "E" sent, "F" failed
    QString mensagem;      // what the last attempt recorded
    bool hasAddress() const { return !addresses.isEmpty(); }
};

// The clients of the company whose extinguishers fall due in the month by the expiry report's
// rules (active clients, charge expiry or retest in the month), in the report's order, each
// with its addresses and what was recorded for the month. clients: only these codes, or all.
store::Result listNoticeClients(int filial, const QDate &month, const QList<int> &clients,
                                QList<NoticeClient> &out);

// Whether the code is a client registered in the company.
store::Result isCompanyClient(int filial, int code, bool &registered);

// The expiry report of one client for the month, as PDF bytes.
store::Result noticePdf(int filial, const QDate &month, int client, const QDate &today,
                        QByteArray &pdf);

enum class NoticeOutcome { Sent, Failed, Skipped };
struct NoticeResult
{
    NoticeOutcome outcome = NoticeOutcome::Failed;
    QString message;
};

// The company's data the message and the sender take.
struct NoticeSender
{
    QString company;
    QString phone;
    QString address; // the company's e-mail
};
store::Result readNoticeSender(int filial, NoticeSender &out);

// The window name the notices' audit entries carry, from the screen or the companion.
inline QString noticeWindowName()
{
    return QStringLiteral("foAvisosVencimento");
}

// One run of notices for a month: each client's message sent and recorded on its own, so a
// failure of one never stops the others.
class ExpiryNotices
{
public:
    ExpiryNotices(int filial, const QDate &month, const QDate &today);

    // The sender and the text, and for sending the mail settings; a failure here means
    // nothing can be sent.
    store::Result prepare(bool forSending = true);
    // A client already reached this month is skipped unless resend.
    NoticeResult send(const NoticeClient &client, bool resend);
    // The audit entry of the run, once the run ended.
    store::Result recordRun(int sent, int failed);

    // The message a client would get, composed (for the listing of a simulation too).
    mail::MailMessage message(const NoticeClient &client, const QByteArray &pdf) const;
    const NoticeTemplate &text() const { return m_text; }
    void setSettings(const mail::MailSettings &settings) { m_settings = settings; }

private:
    store::Result record(const NoticeClient &client, const QString &situacao,
                         const QString &mensagem, bool keepSent);

    int m_filial;
    QDate m_month;
    QDate m_today;
    mail::MailSettings m_settings;
    NoticeSender m_sender;
    NoticeTemplate m_text;
    QString m_from;
};

} // namespace extinguisher
