/*
 * Runs the mail tests' Python SMTP script as a child process and reads back what it received.
 * start() passes the script a private temporary folder and its options, then takes the listening
 * port from the first line the script prints, so it must run before port() means anything.
 * Received messages are read from that folder as 1.json, 2.json and so on, and attachments as
 * files named by message number and attachment name. stop() ends the child and also runs from the
 * destructor. makeCertificate() is a separate openssl step whose files feed the TLS options.
 */
#include "smtptestserver.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>

namespace testing {

namespace {

// Debian's interpreter, where python3-aiosmtpd is installed, before any other on the path.
QString python()
{
    // Uses the fixed /usr/bin/python3 when it exists; otherwise the process looks python3 up on
    // the path.
    return QFileInfo::exists(QStringLiteral("/usr/bin/python3"))
               ? QStringLiteral("/usr/bin/python3")
               : QStringLiteral("python3");
}

} // namespace

bool SmtpTestServer::start(const QStringList &options)
{
    // Separate channels keep stdout for the port line and stderr for the failure reason.
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    m_process.start(python(), QStringList{QStringLiteral(SMTP_SERVER_SCRIPT),
                                          QStringLiteral("--folder"), m_folder.path()} +
                                  options);
    if (!m_process.waitForStarted(10000)) {
        m_error = m_process.errorString();
        return false;
    }
    // Waits up to 15 seconds for each piece of output until a whole line is there. If output stops
    // or the script exits first, its standard error becomes the reason.
    while (!m_process.canReadLine()) {
        if (!m_process.waitForReadyRead(15000)) {
            m_error = QString::fromUtf8(m_process.readAllStandardError());
            return false;
        }
    }
    // toInt gives 0 for text that is not a number, so a wrong first line also makes start fail.
    m_port = m_process.readLine().trimmed().toInt();
    return m_port > 0;
}

void SmtpTestServer::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    // Asks the script to end first, kills it if it is still running after 5 seconds, then waits
    // again for the kill to take effect.
    m_process.terminate();
    if (!m_process.waitForFinished(5000))
        m_process.kill();
    m_process.waitForFinished(5000);
}

QList<QJsonObject> SmtpTestServer::messages() const
{
    QList<QJsonObject> out;
    // Files are read in sequence from 1, and the first number that cannot be opened ends the list,
    // so a gap hides every later message. A file that is not valid JSON gives an empty object.
    for (int n = 1;; ++n) {
        QFile file(QDir(m_folder.path()).filePath(QStringLiteral("%1.json").arg(n)));
        if (!file.open(QIODevice::ReadOnly))
            return out;
        out.append(QJsonDocument::fromJson(file.readAll()).object());
    }
}

QString SmtpTestServer::attachmentPath(int message, const QString &name) const
{
    return QDir(m_folder.path()).filePath(QStringLiteral("%1-%2").arg(message).arg(name));
}

bool SmtpTestServer::makeCertificate(const QString &dir, QString &cert, QString &key)
{
    cert = QDir(dir).filePath(QStringLiteral("cert.pem"));
    key = QDir(dir).filePath(QStringLiteral("key.pem"));
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                   QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-keyout"),
                   key, QStringLiteral("-out"), cert, QStringLiteral("-days"), QStringLiteral("2"),
                   QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"),
                   QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1")});
    // Success needs openssl to finish within 60 seconds with exit code 0 and the certificate file
    // to exist; the key file is not checked. -nodes leaves the key unencrypted, and the
    // certificate is valid for two days.
    return openssl.waitForFinished(60000) && openssl.exitCode() == 0 && QFileInfo::exists(cert);
}

} // namespace testing
