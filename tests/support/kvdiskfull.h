#pragma once

#include <csignal>
#include <sys/resource.h>

/**
 * A disk that fills up while it lives: every write of this process beyond limitBytes into a
 * file fails (EFBIG), as on a full disk. Other processes and files already larger are not
 * touched; the signal that would end the process is ignored meanwhile.
 */
class KVDiskFull
{
public:
    explicit KVDiskFull(rlim_t limitBytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_old);
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_old;
        limit.rlim_cur = limitBytes;
        m_active = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~KVDiskFull()
    {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    bool isActive() const { return m_active; }

private:
    KVDiskFull(const KVDiskFull &) = delete;
    KVDiskFull &operator=(const KVDiskFull &) = delete;
    rlimit m_old {};
    void (*m_oldHandler)(int) = nullptr;
    bool m_active = false;
};
