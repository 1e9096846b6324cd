#include "OutputFile.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace
{
std::string SystemText(int error)
{
    return std::strerror(error);
}

std::string FolderOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string RealPath(const std::string& path)
{
    char buffer[PATH_MAX];
    return realpath(path.c_str(), buffer) ? std::string(buffer) : std::string();
}

// Temporary files of this process that are not committed yet, removed when
// a signal stops the process. Plain arrays: the handler may only unlink.
constexpr int kTempSlots = 8;
char g_tempPaths[kTempSlots][PATH_MAX];
std::atomic<bool> g_tempUsed[kTempSlots];

void RemoveTempsAndStop(int signal)
{
    for (int i = 0; i < kTempSlots; ++i)
        if (g_tempUsed[i].load())
            unlink(g_tempPaths[i]);
    ::signal(signal, SIG_DFL);
    raise(signal);
}

void InstallSignalCleanup()
{
    static const bool installed = []
    {
        for (int s : {SIGINT, SIGTERM, SIGHUP, SIGPIPE})
        {
            struct sigaction action
            {
            };
            action.sa_handler = RemoveTempsAndStop;
            sigemptyset(&action.sa_mask);
            sigaction(s, &action, nullptr);
        }
        return true;
    }();
    (void)installed;
}

int RegisterTemp(const std::string& path)
{
    if (path.size() >= PATH_MAX)
        return -1;
    InstallSignalCleanup();
    for (int i = 0; i < kTempSlots; ++i)
        if (!g_tempUsed[i].load())
        {
            std::memcpy(g_tempPaths[i], path.c_str(), path.size() + 1);
            g_tempUsed[i].store(true);
            return i;
        }
    return -1;
}

void UnregisterTemp(const std::string& path)
{
    for (int i = 0; i < kTempSlots; ++i)
        if (g_tempUsed[i].load() && path == g_tempPaths[i])
            g_tempUsed[i].store(false);
}

mode_t CurrentUmask()
{
    const mode_t mask = umask(022);
    umask(mask);
    return mask;
}

// Where a path finally leads once the symbolic links of its last component
// are followed.
struct CResolved
{
    std::string path;
    bool exists = false;
    // A link inside /proc (/dev/stdout leads to /proc/self/fd/1) names an
    // open file rather than a path: it can only be written through.
    bool openFile = false;
    struct stat st
    {
    };
};

bool InProc(const std::string& path)
{
    const std::string folder = RealPath(FolderOf(path));
    return folder == "/proc" || folder.rfind("/proc/", 0) == 0;
}

bool Resolve(const std::string& path, CResolved& out, std::string& error)
{
    std::string p = path;
    for (int hops = 0; hops < 40; ++hops)
    {
        struct stat st;
        if (lstat(p.c_str(), &st) != 0)
        {
            if (errno == ENOENT)
            {
                out.path = p;
                return true;
            }
            error = p + ": " + SystemText(errno);
            return false;
        }
        if (!S_ISLNK(st.st_mode))
        {
            out.path = p;
            out.exists = true;
            out.st = st;
            return true;
        }
        if (InProc(p))
        {
            if (stat(path.c_str(), &out.st) != 0)
            {
                error = path + ": " + SystemText(errno);
                return false;
            }
            out.path = path;
            out.exists = true;
            out.openFile = true;
            return true;
        }
        char link[PATH_MAX];
        const ssize_t n = readlink(p.c_str(), link, sizeof link - 1);
        if (n < 0)
        {
            error = p + ": " + SystemText(errno);
            return false;
        }
        const std::string target(link, size_t(n));
        p = !target.empty() && target[0] == '/' ? target : FolderOf(p) + "/" + target;
    }
    error = path + ": " + SystemText(ELOOP);
    return false;
}
} // namespace

COutputFile::~COutputFile()
{
    Discard();
}

bool COutputFile::Open(const std::string& path, std::string& error)
{
    Discard();
    m_path = path;
    if (path == "-")
    {
        const int fd = dup(STDOUT_FILENO);
        m_stream = fd >= 0 ? fdopen(fd, "wb") : nullptr;
        if (!m_stream)
        {
            error = "cannot write to standard output: " + SystemText(errno);
            if (fd >= 0)
                close(fd);
            return false;
        }
        m_kind = Kind::StandardOutput;
        m_target = path;
        return true;
    }

    CResolved resolved;
    if (!Resolve(path, resolved, error))
        return false;
    m_target = resolved.path;
    if (resolved.exists && S_ISDIR(resolved.st.st_mode))
    {
        error = path + " is a folder";
        return false;
    }
    if (resolved.openFile || (resolved.exists && !S_ISREG(resolved.st.st_mode)))
    {
        // Written through, never replaced: a device or FIFO stays what it is.
        const int flags = O_WRONLY | O_NOCTTY | O_CLOEXEC | (S_ISREG(resolved.st.st_mode) ? O_TRUNC : 0);
        const int fd = open(resolved.path.c_str(), flags);
        m_stream = fd >= 0 ? fdopen(fd, "wb") : nullptr;
        if (!m_stream)
        {
            error = "cannot write " + path + ": " + SystemText(errno);
            if (fd >= 0)
                close(fd);
            return false;
        }
        m_kind = Kind::Direct;
        return true;
    }

    const std::string folder = FolderOf(m_target);
    if (resolved.exists)
    {
        // A file without any write permission is read-only for everyone,
        // also for a user whom the system would let write it anyway.
        if ((resolved.st.st_mode & 0222) == 0 || access(m_target.c_str(), W_OK) != 0)
        {
            error = path + ": " + SystemText(EACCES);
            return false;
        }
        m_mode = resolved.st.st_mode & 07777;
        m_keepOwner = true;
        m_uid = resolved.st.st_uid;
        m_gid = resolved.st.st_gid;
    }
    else
    {
        struct stat st;
        if (stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        {
            error = "cannot create " + path + ": the folder " + folder +
                    (stat(folder.c_str(), &st) != 0 ? " does not exist" : " is not a folder");
            return false;
        }
        m_mode = 0666 & ~CurrentUmask();
    }
    std::string pattern = folder + "/." + NameOf(m_target) + ".XXXXXX";
    const int fd = mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0)
    {
        error = "cannot write " + path + ": " + SystemText(errno) + " (creating a temporary file in " +
                folder + ")";
        return false;
    }
    m_temp = pattern;
    RegisterTemp(m_temp);
    m_stream = fdopen(fd, "wb");
    if (!m_stream)
    {
        error = "cannot write " + path + ": " + SystemText(errno);
        close(fd);
        Discard();
        return false;
    }
    m_kind = Kind::Replace;
    return true;
}

bool COutputFile::Commit(std::string& error)
{
    if (!m_stream)
    {
        error = "cannot write " + m_path + ": it is not open";
        return false;
    }
    int failure = 0;
    if (std::fflush(m_stream) != 0 || std::ferror(m_stream))
        failure = errno ? errno : EIO;
    const int fd = fileno(m_stream);
    if (!failure && m_kind == Kind::Replace)
    {
        if (fsync(fd) != 0)
            failure = errno;
        else if (fchmod(fd, mode_t(m_mode)) != 0)
            failure = errno;
        // The owner is kept where the user may give the file away (root);
        // otherwise the replaced file is the user's own.
        if (!failure && m_keepOwner && (geteuid() == 0))
            (void)!fchown(fd, uid_t(m_uid), gid_t(m_gid));
    }
    if (std::fclose(m_stream) != 0 && !failure)
        failure = errno ? errno : EIO;
    m_stream = nullptr;
    if (!failure && m_kind == Kind::Replace && std::rename(m_temp.c_str(), m_target.c_str()) != 0)
        failure = errno;
    if (failure)
    {
        error = "cannot write " + m_path + ": " + SystemText(failure);
        Discard();
        return false;
    }
    if (m_kind == Kind::Replace)
    {
        UnregisterTemp(m_temp);
        m_temp.clear();
        // The rename itself reaches the disk with the folder.
        const int folder = open(FolderOf(m_target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (folder >= 0)
        {
            fsync(folder);
            close(folder);
        }
    }
    m_kind = Kind::None;
    return true;
}

void COutputFile::Discard()
{
    if (m_stream)
        std::fclose(m_stream);
    m_stream = nullptr;
    if (!m_temp.empty())
    {
        unlink(m_temp.c_str());
        UnregisterTemp(m_temp);
        m_temp.clear();
    }
    m_kind = Kind::None;
}

std::string FileIdentity(const std::string& path)
{
    if (path == "-")
        return "-";
    CResolved resolved;
    std::string error;
    struct stat st;
    if (!Resolve(path, resolved, error) || !resolved.exists)
    {
        const std::string target = resolved.path.empty() ? path : resolved.path;
        const std::string folder = RealPath(FolderOf(target));
        return folder.empty() ? target : folder + "/" + NameOf(target);
    }
    if (stat(path.c_str(), &st) != 0)
        st = resolved.st;
    return "file " + std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino);
}

bool HasPngSuffix(const std::string& path)
{
    if (path.size() < 4)
        return false;
    std::string suffix = path.substr(path.size() - 4);
    for (char& c : suffix)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return suffix == ".png";
}
