/*
 * Serves fixed HTML pages over HTTP/1.1 from a QTcpServer on the loopback address, driven by the
 * owning thread's event loop. Each socket's readyRead calls answer. answer gathers the head until
 * the blank line arrives, logs the request target, replies with the page or a 404 and then closes.
 * requested and requests read that log afterwards.
 */
#include "common/localwebserver.h"

#include <QHostAddress>
#include <QTcpSocket>

namespace testing {

LocalWebServer::LocalWebServer(QObject *parent) : QObject(parent)
{
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { answer(socket); });
            // Sockets delete themselves once disconnected; the server keeps no list of them.
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

bool LocalWebServer::listen()
{
    return m_server.listen(QHostAddress::LocalHost, 0);
}

QUrl LocalWebServer::site() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()));
}

void LocalWebServer::setPage(const QString &path, const QByteArray &html)
{
    m_pages.insert(path, html);
}

bool LocalWebServer::requested(const QString &path) const
{
    for (const QString &target : m_requests) {
        // Compares the path only, so "/a?x=1" matches "/a".
        if (QUrl(target).path() == path)
            return true;
    }
    return false;
}

void LocalWebServer::answer(QTcpSocket *socket)
{
    // The request line and headers arrive before anything is answered; a body is not read.
    QByteArray head = socket->property("head").toByteArray() + socket->readAll();
    if (!head.contains("\r\n\r\n")) {
        socket->setProperty("head", head);
        return;
    }
    // Cleared so that any later bytes on this socket start a new head.
    socket->setProperty("head", QByteArray());
    const QList<QByteArray> requestLine = head.left(head.indexOf("\r\n")).split(' ');
    // A request line with no space gives an empty target, which is still logged and looked up as
    // an empty path.
    const QString target =
        requestLine.size() > 1 ? QString::fromLatin1(requestLine.at(1)) : QString();
    m_requests.append(target);
    const auto page = m_pages.constFind(QUrl(target).path());
    const bool found = page != m_pages.constEnd();
    const QByteArray body = found ? *page : QByteArrayLiteral("<html><body>404</body></html>");
    // Content-Length is the body's byte count, and Connection: close matches the disconnect that
    // follows.
    socket->write(QByteArray(found ? "HTTP/1.1 200 OK\r\n" : "HTTP/1.1 404 Not Found\r\n") +
                  "Content-Type: text/html; charset=utf-8\r\n" + "Content-Length: " +
                  QByteArray::number(body.size()) + "\r\n" + "Connection: close\r\n\r\n" + body);
    socket->disconnectFromHost();
}

} // namespace testing
