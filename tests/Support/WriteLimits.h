#pragma once

#include <csignal>

#include <sys/fsuid.h>
#include <sys/resource.h>
#include <unistd.h>

// While it lives, no file of the process can grow past `bytes`: a write
// beyond fails with EFBIG, as under `ulimit -f`. SIGXFSZ is ignored
// meanwhile, as the application ignores it.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &m_previous);
        rlimit limit = m_previous;
        limit.rlim_cur = bytes;
        m_applied = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_previous);
        std::signal(SIGXFSZ, m_handler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    bool applied() const { return m_applied; }

private:
    rlimit m_previous{};
    void (*m_handler)(int) = SIG_DFL;
    bool m_applied = false;
};

// While it lives, the calling thread meets the file system as the user
// nobody: root ignores file modes, this thread then no longer does. For any
// other user it changes nothing, as modes already hold for it. Only this
// thread: work the test hands to another thread runs as before.
class UnprivilegedFileAccess {
public:
    static constexpr uid_t nobody = 65534;

    UnprivilegedFileAccess()
    {
        if (::geteuid() != 0)
            return;
        ::setfsgid(nobody);
        ::setfsuid(nobody);
        m_switched = true;
    }
    ~UnprivilegedFileAccess()
    {
        if (!m_switched)
            return;
        ::setfsuid(0);
        ::setfsgid(0);
    }
    UnprivilegedFileAccess(const UnprivilegedFileAccess&) = delete;
    UnprivilegedFileAccess& operator=(const UnprivilegedFileAccess&) = delete;

    // Whether the file system now sees an unprivileged user.
    static bool inEffect()
    {
        // An invalid id changes nothing and gives the current one.
        return ::setfsuid(uid_t(-1)) != 0;
    }

private:
    bool m_switched = false;
};
