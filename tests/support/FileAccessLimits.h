#pragma once
// Limits on file access that make writes and reads fail for real, whoever runs the tests.
#include <QtGlobal>

#ifdef Q_OS_LINUX
#include <csignal>
#include <sys/fsuid.h>
#include <sys/resource.h>
#include <unistd.h>

// Limits the size of files this process may write, for as long as it lives. SIGXFSZ is ignored
// meanwhile, as the program ignores it: a write beyond the limit fails instead of killing.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_saved);
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit l = m_saved;
        l.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &l);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_saved{};
    void (*m_oldHandler)(int) = nullptr;
};

// File permissions are checked as for an ordinary user on this thread while it lives. Root
// passes every permission check; with another file-system user id the kernel takes those
// rights away until the id is set back.
class UnprivilegedFileAccess {
public:
    UnprivilegedFileAccess()
    {
        if (geteuid() != 0)
            return;
        m_savedGroup = setfsgid(65534); // nogroup
        m_saved = setfsuid(65534); // nobody
    }
    ~UnprivilegedFileAccess()
    {
        if (m_saved < 0)
            return;
        setfsuid(uid_t(m_saved));
        setfsgid(gid_t(m_savedGroup));
    }
    UnprivilegedFileAccess(const UnprivilegedFileAccess&) = delete;
    UnprivilegedFileAccess& operator=(const UnprivilegedFileAccess&) = delete;

private:
    int m_saved = -1;
    int m_savedGroup = -1;
};
#endif
