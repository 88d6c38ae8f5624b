#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QStringList>
#include <QTcpServer>
#include <QUrl>

namespace testing {

// A small web server on 127.0.0.1 standing in for a public site: serves the pages it was
// given by path (the query is ignored), answers 404 to anything else and remembers every
// request. It runs in the test's own event loop.
class LocalWebServer final : public QObject
{
    Q_OBJECT
public:
    explicit LocalWebServer(QObject *parent = nullptr);

    // Listens on a free port; false when no port could be had.
    bool listen();
    // Stops listening: the port then refuses connections.
    void close() { m_server.close(); }
    // http://127.0.0.1:port
    QUrl site() const;
    void setPage(const QString &path, const QByteArray &html);
    // Request targets ("/path?query") in the order they came.
    QStringList requests() const { return m_requests; }
    bool requested(const QString &path) const;

private:
    void answer(QTcpSocket *socket);

    QTcpServer m_server;
    QHash<QString, QByteArray> m_pages;
    QStringList m_requests;
};

} // namespace testing
