#pragma once

// A loopback relay that holds every packet a while in each direction: a distant server (a
// branch reaching the shop through a VPN) stood in for by one on this machine. It also counts
// the client's turns to speak, each a round trip of a protocol that waits for its answers.

#include <QString>

#include <memory>

namespace testing {

class LatencyRelay
{
public:
    // Listens on 127.0.0.1 (a free port) and forwards to host:port, holding each piece of data
    // delayMs before passing it on, in both directions. Runs in a thread of its own.
    LatencyRelay(const QString &host, quint16 port, int delayMs);
    ~LatencyRelay();

    // 0 when the relay could not listen.
    quint16 port() const;

    // The times a client spoke after the server had (or first), over every connection so far,
    // once every connection that was made has closed: -1 when one is still open after
    // waitMs.
    int clientTurns(int waitMs = 5000) const;

private:
    struct Worker;
    std::unique_ptr<Worker> m_worker;
};

} // namespace testing
