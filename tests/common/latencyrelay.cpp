/*
 * Forwards TCP connections from a loopback port to a target, with a fixed delay each way, on a
 * thread of its own running its own event loop. The constructor starts Worker and blocks on its
 * semaphore until listening is set, so port() is valid afterwards. Each accepted client gets an
 * upstream socket and one DelayedPipe per direction; each pipe queues the bytes it reads with a
 * due time and writes them once that time has passed. The two pipes share a flag to count client
 * turns, and atomic opened/closed counters let clientTurns wait from the test thread.
 */
#include "common/latencyrelay.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QMutex>
#include <QQueue>
#include <QSemaphore>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <functional>
#include <memory>
#include <utility>

namespace testing {

namespace {

// One direction of a connection: what arrived, each piece with the time it may go on.
class DelayedPipe final : public QObject
{
public:
    // Parented to the source socket, so it is destroyed with it. The arrived callback runs before
    // the bytes are queued, so the relay sees each direction's traffic as it is read.
    DelayedPipe(QTcpSocket *from, QTcpSocket *to, int delayMs, std::function<void()> arrived)
        : QObject(from), m_from(from), m_to(to), m_delayMs(delayMs), m_arrived(std::move(arrived))
    {
        m_clock.start();
        m_timer.setSingleShot(true);
        m_timer.setTimerType(Qt::PreciseTimer);
        connect(&m_timer, &QTimer::timeout, this, [this] { pass(); });
        connect(from, &QTcpSocket::readyRead, this, [this] {
            m_arrived();
            // The due time is measured on this pipe's own clock: with delayMs 50, bytes read at
            // 120 ms go out at 170 ms. Later reads always get later due times, so the order is
            // kept.
            m_pending.enqueue({m_clock.elapsed() + m_delayMs, m_from->readAll()});
            // A running timer already targets an earlier piece, and pass reschedules for this one.
            if (!m_timer.isActive())
                schedule();
        });
    }

private:
    void schedule()
    {
        if (!m_pending.isEmpty())
            m_timer.start(int(std::max<qint64>(0, m_pending.head().due - m_clock.elapsed())));
    }
    void pass()
    {
        // Sends every piece that is already due, so several reads that fell due together leave in
        // one pass.
        while (!m_pending.isEmpty() && m_pending.head().due <= m_clock.elapsed())
            m_to->write(m_pending.dequeue().bytes);
        schedule();
    }

    struct Piece
    {
        qint64 due;
        QByteArray bytes;
    };
    QTcpSocket *m_from;
    QTcpSocket *m_to;
    int m_delayMs;
    std::function<void()> m_arrived;
    QElapsedTimer m_clock;
    QTimer m_timer;
    QQueue<Piece> m_pending;
};

} // namespace

struct LatencyRelay::Worker : QThread
{
    QString host;
    quint16 target = 0;
    int delayMs = 0;
    quint16 listening = 0;
    QSemaphore ready;
    // Written on the worker thread and read by clientTurns on the test thread, hence atomic.
    std::atomic<int> turns{0};
    std::atomic<int> opened{0};
    std::atomic<int> closed{0};

    void run() override
    {
        QTcpServer server;
        // listening stays 0 when listen fails; otherwise the system picks the port.
        if (server.listen(QHostAddress::LocalHost))
            listening = server.serverPort();
        QObject::connect(&server, &QTcpServer::newConnection, &server, [&server, this] {
            while (QTcpSocket *client = server.nextPendingConnection()) {
                // A child of client, so it is deleted along with the client.
                auto *upstream = new QTcpSocket(client);
                upstream->setSocketOption(QAbstractSocket::LowDelayOption, 1);
                client->setSocketOption(QAbstractSocket::LowDelayOption, 1);
                ++opened;
                // Whether the client spoke last: its next piece after the server's begins a turn.
                auto clientSpoke = std::make_shared<bool>(false);
                new DelayedPipe(client, upstream, delayMs, [this, clientSpoke] {
                    // A turn is counted only when the flag flips from false to true. The sequence
                    // client, client, server, client gives 2.
                    if (!std::exchange(*clientSpoke, true))
                        ++turns;
                });
                new DelayedPipe(upstream, client, delayMs, [clientSpoke] { *clientSpoke = false; });
                QObject::connect(client, &QTcpSocket::disconnected, client,
                                 [this, client, upstream] {
                                     // The client closing also closes upstream. closed is
                                     // incremented only here, so a connection counts as closed
                                     // once its client side disconnects.
                                     upstream->disconnectFromHost();
                                     client->deleteLater();
                                     ++closed;
                                 });
                QObject::connect(upstream, &QTcpSocket::disconnected, client,
                                 [client] { client->disconnectFromHost(); });
                upstream->connectToHost(host, target);
            }
        });
        // Released whether or not listen succeeded, so the constructor never waits forever.
        ready.release();
        exec();
    }
};

LatencyRelay::LatencyRelay(const QString &host, quint16 port, int delayMs)
    : m_worker(std::make_unique<Worker>())
{
    m_worker->host = host;
    m_worker->target = port;
    m_worker->delayMs = delayMs;
    m_worker->start();
    // Blocks until run has set listening.
    m_worker->ready.acquire();
}

LatencyRelay::~LatencyRelay()
{
    // quit ends exec, and wait joins the thread, so the server and its sockets are torn down on
    // the worker thread before Worker is destroyed.
    m_worker->quit();
    m_worker->wait();
}

quint16 LatencyRelay::port() const
{
    return m_worker->listening;
}

int LatencyRelay::clientTurns(int waitMs) const
{
    QElapsedTimer waited;
    waited.start();
    // Polls every 10 ms. If no connection was ever made, opened and closed are both 0, and turns
    // (0) is returned at once.
    while (m_worker->closed < m_worker->opened) {
        if (waited.elapsed() > waitMs)
            return -1;
        QThread::msleep(10);
    }
    return m_worker->turns;
}

} // namespace testing
