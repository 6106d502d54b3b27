#pragma once

#include <atomic>
#include <thread>

/**
 * A TCP relay on the loopback address that passes bytes to a target port in both directions,
 * in a thread of its own, until it is frozen: then it keeps every connection open and accepts
 * new ones, but passes no byte, as a network that stops answering without a reset. A freeze
 * ends by itself after thawAfterMs, so that a program that waits for ever still comes back.
 */
class KVTcpRelay
{
public:
    explicit KVTcpRelay(int targetPort);
    ~KVTcpRelay();

    /** The port to connect to; 0 when the relay could not listen. */
    int port() const { return m_port; }
    void freeze(int thawAfterMs);
    void thaw() { m_frozenUntilMs = 0; }
    bool isFrozen() const;

private:
    KVTcpRelay(const KVTcpRelay &) = delete;
    KVTcpRelay &operator=(const KVTcpRelay &) = delete;
    void run();

    int m_targetPort;
    int m_listenFd = -1;
    int m_port = 0;
    std::atomic<long long> m_frozenUntilMs { 0 };
    std::atomic<bool> m_stop { false };
    std::thread m_thread;
};
