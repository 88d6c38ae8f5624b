/*
 * Reads the [Email] settings and sends an already composed message through libcurl.
 * readMailSettings checks the host, security, port and sender before any SmtpSender is built from
 * them. send loads the library on demand, runs libcurl's global setup once per process and checks
 * every address. It then configures one easy handle for the whole message, streams the bytes
 * through readMessage, and frees the handle whatever the outcome. A failure carries libcurl's own
 * error text with the host and port.
 */
#include "mail/smtpsender.h"

#include "mail/libcurl.h"
#include "mail/mailmessage.h"
#include "shell/config.h"

#include <algorithm>
#include <cstring>
#include <mutex>

namespace mail {

namespace {

// The ini section every key is read from.
const QString section = QStringLiteral("Email");

// Upload is the read callback's state. data must stay alive until curl_easy_perform returns, and
// sent counts the bytes already handed over.
struct Upload
{
    const QByteArray *data;
    qsizetype sent = 0;
};

// Copies as much as fits in the buffer curl offers. With 10 bytes left and room for 4, it copies 4
// and sent grows by 4. Once nothing is left, it returns 0, which libcurl takes as the end of the
// upload.
size_t readMessage(char *buffer, size_t size, size_t count, void *user)
{
    auto *upload = static_cast<Upload *>(user);
    const qsizetype left = upload->data->size() - upload->sent;
    const qsizetype chunk = std::min<qsizetype>(left, qsizetype(size * count));
    std::memcpy(buffer, upload->data->constData() + upload->sent, size_t(chunk));
    upload->sent += chunk;
    return size_t(chunk);
}

// Host names and addresses only: anything else would change the address curl is given.
bool isHostName(const QString &host)
{
    for (QChar c : host) {
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != QLatin1Char('.') &&
            c != QLatin1Char('-'))
            return false;
    }
    return !host.isEmpty();
}

} // namespace

// Fills a local copy and assigns out only at the end, so any refusal leaves the caller's settings
// untouched.
store::Result readMailSettings(MailSettings &out)
{
    MailSettings settings;
    settings.host = shell::configValue(section, QStringLiteral("Host"));
    if (settings.host.isEmpty()) {
        return store::Result::failure(
            QStringLiteral("Servidor de e-mail não configurado: informe %1.")
                .arg(shell::configPlace(section, QStringLiteral("Host"))));
    }
    if (!isHostName(settings.host)) {
        return store::Result::failure(
            shell::configWrongValue(section, QStringLiteral("Host"), settings.host));
    }
    const QString security =
        shell::configValue(section, QStringLiteral("Seguranca"), QStringLiteral("starttls"))
            .toLower();
    // The default port follows the security: 25 for nenhuma, 587 for starttls and 465 for tls.
    // Spelling is checked after lower-casing, so "TLS" is accepted.
    int defaultPort = 587;
    if (security == QStringLiteral("nenhuma")) {
        settings.security = Security::None;
        defaultPort = 25;
    } else if (security == QStringLiteral("starttls")) {
        settings.security = Security::StartTls;
    } else if (security == QStringLiteral("tls")) {
        settings.security = Security::Tls;
        defaultPort = 465;
    } else {
        return store::Result::failure(
            shell::configWrongValue(section, QStringLiteral("Seguranca"), security));
    }
    // A Port value that is not an integer comes back with configInteger's own message.
    if (const store::Result r =
            shell::configInteger(section, QStringLiteral("Port"), defaultPort, settings.port);
        !r)
        return r;
    if (settings.port <= 0 || settings.port > 65535) {
        return store::Result::failure(shell::configWrongValue(section, QStringLiteral("Port"),
                                                              QString::number(settings.port)));
    }
    settings.user = shell::configValue(section, QStringLiteral("Usuario"));
    settings.password = shell::configValue(section, QStringLiteral("Senha"));
    settings.sender = shell::configValue(section, QStringLiteral("Remetente"));
    // An empty Remetente is allowed, but a filled one must pass isMailAddress.
    if (!settings.sender.isEmpty() && !isMailAddress(settings.sender)) {
        return store::Result::failure(
            shell::configWrongValue(section, QStringLiteral("Remetente"), settings.sender));
    }
    // User, password and certificate file are taken as they are, without checks.
    settings.caFile = shell::configValue(section, QStringLiteral("Certificados"));
    out = settings;
    return {};
}

store::Result SmtpSender::send(const QString &from, const QStringList &to,
                               const QByteArray &message)
{
    // The library is loaded before anything else. If it cannot be loaded, its message is returned
    // and nothing is sent.
    if (QString missing; !curl::library().load(&missing))
        return store::Result::failure(missing);
    // call_once makes the global setup run once per process, however many senders or threads there
    // are.
    static std::once_flag initialised;
    std::call_once(initialised, [] { curl::curl_global_init(CURL_GLOBAL_DEFAULT); });

    // The sender is appended so that the envelope From is validated along with every recipient.
    const QStringList addresses = QStringList(to) << from;
    for (const QString &address : addresses) {
        if (!isMailAddress(address))
            return store::Result::failure(QStringLiteral("Endereço inválido: %1").arg(address));
    }
    CURL *curl = curl::curl_easy_init();
    if (!curl)
        return store::Result::failure(QStringLiteral("Falha ao iniciar o envio de e-mail."));
    const QByteArray url = (m_settings.security == Security::Tls ? "smtps://" : "smtp://") +
                           m_settings.host.toLatin1() + ':' + QByteArray::number(m_settings.port);
    const QByteArray envelopeFrom = '<' + from.toLatin1() + '>';
    curl_slist *recipients = nullptr;
    for (const QString &address : to)
        recipients =
            curl::curl_slist_append(recipients, ('<' + address.toLatin1() + '>').constData());
    // These byte arrays, upload and error stay alive until perform returns, because libcurl is
    // given their addresses.
    const QByteArray user = m_settings.user.toUtf8();
    const QByteArray password = m_settings.password.toUtf8();
    const QByteArray caFile = m_settings.caFile.toLocal8Bit();
    Upload upload{&message};
    char error[CURL_ERROR_SIZE] = {};

    curl::curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl::curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    // StartTls asks libcurl to require the upgrade, so the send fails rather than going
    // unencrypted. Tls is already encrypted through smtps.
    curl::curl_easy_setopt(curl, CURLOPT_USE_SSL,
                           m_settings.security == Security::StartTls ? long(CURLUSESSL_ALL)
                                                                     : long(CURLUSESSL_NONE));
    // Credentials go only when a user is set. The password is then sent even if it is empty.
    if (!user.isEmpty()) {
        curl::curl_easy_setopt(curl, CURLOPT_USERNAME, user.constData());
        curl::curl_easy_setopt(curl, CURLOPT_PASSWORD, password.constData());
    }
    if (!caFile.isEmpty())
        curl::curl_easy_setopt(curl, CURLOPT_CAINFO, caFile.constData());
    curl::curl_easy_setopt(curl, CURLOPT_MAIL_FROM, envelopeFrom.constData());
    curl::curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, recipients);
    curl::curl_easy_setopt(curl, CURLOPT_READFUNCTION, readMessage);
    curl::curl_easy_setopt(curl, CURLOPT_READDATA, &upload);
    curl::curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    curl::curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(message.size()));
    curl::curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, long(m_connectTimeout));
    // A server that stops answering mid-message must not hold the run for ever.
    curl::curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl::curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, 60L);
    // Keeps libcurl from using signals for its timeouts.
    curl::curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl::curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);

    const CURLcode code = curl::curl_easy_perform(curl);
    // The recipient list and the handle are freed whether the transfer worked or not.
    curl::curl_slist_free_all(recipients);
    curl::curl_easy_cleanup(curl);
    if (code == CURLE_OK)
        return {};
    // libcurl's detailed error buffer is preferred. The generic text for the code is the fallback.
    const QString reason = error[0] ? QString::fromUtf8(error).trimmed()
                                    : QString::fromUtf8(curl::curl_easy_strerror(code));
    return store::Result::failure(QStringLiteral("Falha no envio (%1:%2): %3")
                                      .arg(m_settings.host)
                                      .arg(m_settings.port)
                                      .arg(reason));
}

} // namespace mail
