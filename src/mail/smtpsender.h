#pragma once

#include "store/result.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace mail {

enum class Security { None, StartTls, Tls };

// The installation's mail server, section [Email] of ConfigNorvak.ini.
struct MailSettings
{
    QString host;
    int port = 0;
    Security security = Security::StartTls;
    QString user;
    QString password;
    QString sender;     // envelope and From address; empty: the caller's own
    QString caFile;     // certificates trusted beside the system's (a private server's own)
};

// Host, Port, Seguranca (nenhuma|starttls|tls), Usuario, Senha, Remetente and Certificados.
// A missing Host, or a port or security that is not one of the values, is refused with a
// message naming the section and key. The port defaults to the security's usual one.
store::Result readMailSettings(MailSettings &out);

// Sends composed messages over SMTP through libcurl, one connection per message: the server's
// certificate is always verified, and the server's refusal comes back as the message.
class SmtpSender
{
public:
    explicit SmtpSender(const MailSettings &settings) : m_settings(settings) {}

    store::Result send(const QString &from, const QStringList &to, const QByteArray &message);

    // Seconds to wait for the server to answer the connection.
    void setConnectTimeout(int seconds) { m_connectTimeout = seconds; }

private:
    MailSettings m_settings;
    int m_connectTimeout = 20;
};

} // namespace mail
