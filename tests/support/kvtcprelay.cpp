/*
 * Stands between a client and a local server and can stop passing bytes while the connections stay
 * up. The constructor opens a listening socket on a free port and starts run(), which does all the
 * socket work from then on; the test's thread only sets the freeze time and the stop flag, both
 * atomic. Each accepted client is paired with a new connection to the target, and the two live and
 * end together.
 */
#include "kvtcprelay.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <vector>

#include <QtGlobal>

namespace {
// The steady clock does not jump when the system time is set, so a freeze keeps its length.
long long nowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

sockaddr_in loopback(int port)
{
    sockaddr_in addr {};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(quint16(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return addr;
}

// Both descriptors are open and owned by run(), which closes them together.
struct Pair {
    int client;
    int server;
};
} // namespace

KVTcpRelay::KVTcpRelay(int targetPort)
    : m_targetPort(targetPort)
{
    m_listenFd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr = loopback(0);
    socklen_t len = sizeof(addr);
    // Port 0 lets the system pick a free port, and getsockname() then reads which one it was. On
    // failure no thread is started and port() stays 0.
    if (m_listenFd < 0 || bind(m_listenFd, reinterpret_cast<sockaddr *>(&addr), sizeof(addr)) != 0
        || listen(m_listenFd, 16) != 0
        || getsockname(m_listenFd, reinterpret_cast<sockaddr *>(&addr), &len) != 0) {
        if (m_listenFd >= 0)
            close(m_listenFd);
        m_listenFd = -1;
        return;
    }
    m_port = ntohs(addr.sin_port);
    m_thread = std::thread([this] { run(); });
}

KVTcpRelay::~KVTcpRelay()
{
    // The flag comes first, then the join; the listening socket is closed last because the thread
    // polls it until it ends.
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    if (m_listenFd >= 0)
        close(m_listenFd);
}

// A later call replaces the earlier end time, so it can also shorten a freeze.
void KVTcpRelay::freeze(int thawAfterMs) { m_frozenUntilMs = nowMs() + thawAfterMs; }

bool KVTcpRelay::isFrozen() const { return nowMs() < m_frozenUntilMs; }

void KVTcpRelay::run()
{
    std::vector<Pair> pairs;
    char buffer[65536];
    while (!m_stop) {
        // Read once for the whole round: a freeze that starts during the round takes effect in the
        // next one.
        const bool frozen = isFrozen();
        std::vector<pollfd> fds;
        fds.push_back({ m_listenFd, POLLIN, 0 });
        // Frozen pairs are left out of the poll. Their bytes wait in the socket buffers and are
        // passed on after the thaw, and poll() does not return at once again and again for data
        // nobody reads.
        if (!frozen) {
            for (const Pair &p : pairs) {
                fds.push_back({ p.client, POLLIN, 0 });
                fds.push_back({ p.server, POLLIN, 0 });
            }
        }
        // The 50 ms limit lets an idle loop notice the stop flag or the end of a freeze.
        if (poll(fds.data(), nfds_t(fds.size()), 50) <= 0)
            continue;
        if (fds[0].revents & POLLIN) {
            const int client = accept(m_listenFd, nullptr, nullptr);
            if (client >= 0) {
                const int server = socket(AF_INET, SOCK_STREAM, 0);
                sockaddr_in target = loopback(m_targetPort);
                if (server >= 0 && connect(server, reinterpret_cast<sockaddr *>(&target), sizeof(target)) == 0) {
                    pairs.push_back({ client, server });
                } else {
                    // Without a connection to the target the client is closed at once, so it sees
                    // an ended connection and not silence.
                    close(client);
                    if (server >= 0)
                        close(server);
                }
            }
        }
        if (frozen)
            continue;
        std::vector<Pair> open;
        for (size_t i = 0; i < pairs.size(); ++i) {
            bool alive = true;
            for (int side = 0; side < 2 && alive; ++side) {
                const pollfd &f = fds[1 + 2 * i + size_t(side)];
                // Hang-up and error are read as well, since the read is what reports the end: it
                // returns 0 or -1.
                if (!(f.revents & (POLLIN | POLLHUP | POLLERR)))
                    continue;
                const int from = side == 0 ? pairs[i].client : pairs[i].server;
                const int to = side == 0 ? pairs[i].server : pairs[i].client;
                const ssize_t n = read(from, buffer, sizeof(buffer));
                // End of data or a failure on one side ends the whole pair, so the other side sees
                // the close too.
                if (n <= 0 || write(to, buffer, size_t(n)) != n)
                    alive = false;
            }
            if (alive) {
                open.push_back(pairs[i]);
            } else {
                close(pairs[i].client);
                close(pairs[i].server);
            }
        }
        pairs.swap(open);
    }
    // Reached only after the stop flag; clients still connected are cut off here.
    for (const Pair &p : pairs) {
        close(p.client);
        close(p.server);
    }
}
