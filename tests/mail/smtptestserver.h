#pragma once

#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

namespace testing {

// The SMTP server of the mail tests (smtpserver.py, on Debian's aiosmtpd) on 127.0.0.1: it
// decodes each message it accepts into a record of its folder.
class SmtpTestServer
{
public:
    SmtpTestServer() = default;
    ~SmtpTestServer() { stop(); }
    SmtpTestServer(const SmtpTestServer &) = delete;
    SmtpTestServer &operator=(const SmtpTestServer &) = delete;

    // Options of the script: --auth user:password, --starttls CERT KEY, --tls CERT KEY,
    // --refuse address. False (with the reason in error()) when it does not start listening.
    bool start(const QStringList &options = {});
    void stop();
    int port() const { return m_port; }
    const QString &error() const { return m_error; }

    // The messages received so far, in order: the record the script wrote for each.
    QList<QJsonObject> messages() const;
    // The file of an attachment of the n-th message (from 1).
    QString attachmentPath(int message, const QString &name) const;

    // A self-signed certificate for 127.0.0.1 and its key, made with openssl in dir.
    static bool makeCertificate(const QString &dir, QString &cert, QString &key);

private:
    QProcess m_process;
    QTemporaryDir m_folder;
    int m_port = 0;
    QString m_error;
};

} // namespace testing
