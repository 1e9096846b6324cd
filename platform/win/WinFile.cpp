#include "WinFile.h"

#include "WinError.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace platform
{
CDescriptorObject::~CDescriptorObject()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool CDescriptorObject::Close()
{
    int fd = m_fd;
    m_fd = -1;
    if (fd >= 0 && ::close(fd) != 0)
    {
        SetLastErrorFromErrno();
        return false;
    }
    return true;
}
} // namespace platform

DWORD GetTempPathA(DWORD bufferLength, LPSTR buffer)
{
    std::string path;
    if (const char* dir = std::getenv("TMPDIR"); dir && *dir)
        path = dir;
    else
        path = "/tmp";
    if (path.back() != '/')
        path += '/';
    if (!buffer || bufferLength < path.size() + 1)
        return static_cast<DWORD>(path.size() + 1);
    std::memcpy(buffer, path.c_str(), path.size() + 1);
    return static_cast<DWORD>(path.size());
}

namespace
{
// The next candidate for a temporary file's number: 1 to 0xFFFF, starting
// from a point that differs between processes.
UINT NextTempNumber()
{
    static std::atomic<unsigned> counter{static_cast<unsigned>(
        (std::chrono::steady_clock::now().time_since_epoch().count() ^ (getpid() << 4)) & 0xFFFF)};
    for (;;)
    {
        UINT n = counter.fetch_add(1) & 0xFFFF;
        if (n != 0)
            return n;
    }
}

// Writes "<folder><prefix><number>.TMP" into `out`; false when it does not
// fit MAX_PATH characters.
bool BuildTempName(const std::string& folder, const char* prefix, UINT number, char* out)
{
    char tail[16];
    std::snprintf(tail, sizeof tail, "%X.TMP", number);
    std::string name = folder + prefix + tail;
    if (name.size() + 1 > MAX_PATH)
        return false;
    std::memcpy(out, name.c_str(), name.size() + 1);
    return true;
}
} // namespace

UINT GetTempFileNameA(LPCSTR pathName, LPCSTR prefixString, UINT unique, LPSTR tempFileName)
{
    if (!pathName || !tempFileName || !*pathName)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::string folder(pathName);
    if (folder.back() != '/')
        folder += '/';
    const char* prefix = prefixString ? prefixString : "";
    if (unique != 0)
    {
        unique &= 0xFFFF;
        if (unique == 0)
            unique = 1;
        if (!BuildTempName(folder, prefix, unique, tempFileName))
        {
            SetLastError(ERROR_BUFFER_OVERFLOW);
            return 0;
        }
        return unique;
    }
    for (int attempt = 0; attempt < 0xFFFF; ++attempt)
    {
        UINT n = NextTempNumber();
        char name[MAX_PATH];
        if (!BuildTempName(folder, prefix, n, name))
        {
            SetLastError(ERROR_BUFFER_OVERFLOW);
            return 0;
        }
        // Exclusive creation, never through a link: the file is ours alone.
        int fd = ::open(name, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0)
        {
            ::close(fd);
            std::memcpy(tempFileName, name, std::strlen(name) + 1);
            return n;
        }
        if (errno == EEXIST)
            continue;
        if (errno == ENOENT || errno == ENOTDIR)
            SetLastError(ERROR_DIRECTORY);
        else
            platform::SetLastErrorFromErrno();
        return 0;
    }
    SetLastError(ERROR_FILE_EXISTS);
    return 0;
}

HANDLE CreateFileA(LPCSTR fileName, DWORD desiredAccess, DWORD /*shareMode*/,
                   LPSECURITY_ATTRIBUTES /*securityAttributes*/, DWORD creationDisposition,
                   DWORD /*flagsAndAttributes*/, HANDLE /*templateFile*/)
{
    if (!fileName || !*fileName)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    bool readable = (desiredAccess & GENERIC_READ) != 0;
    bool writable = (desiredAccess & GENERIC_WRITE) != 0;
    int flags = (writable ? (readable ? O_RDWR : O_WRONLY) : O_RDONLY) | O_CLOEXEC;
    const mode_t mode = 0666;
    bool existed = false;
    int fd = -1;
    switch (creationDisposition)
    {
    case CREATE_NEW:
        fd = ::open(fileName, flags | O_CREAT | O_EXCL, mode);
        break;
    case OPEN_EXISTING:
        fd = ::open(fileName, flags);
        existed = true;
        break;
    case TRUNCATE_EXISTING:
        if (!writable)
        {
            SetLastError(ERROR_INVALID_PARAMETER);
            return INVALID_HANDLE_VALUE;
        }
        fd = ::open(fileName, flags | O_TRUNC);
        existed = true;
        break;
    case OPEN_ALWAYS:
    case CREATE_ALWAYS:
        // Open first, create when missing, so that the caller learns whether
        // the file was there; a file appearing in between is opened.
        for (int attempt = 0; attempt < 8 && fd < 0; ++attempt)
        {
            fd = ::open(fileName, flags | (creationDisposition == CREATE_ALWAYS ? O_TRUNC : 0));
            if (fd >= 0)
            {
                existed = true;
                break;
            }
            if (errno != ENOENT)
                break;
            fd = ::open(fileName, flags | O_CREAT | O_EXCL, mode);
            if (fd < 0 && errno != EEXIST)
                break;
        }
        break;
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    if (fd < 0)
    {
        platform::SetLastErrorFromErrno();
        return INVALID_HANDLE_VALUE;
    }
    struct stat st;
    if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode))
    {
        ::close(fd);
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    std::shared_ptr<platform::CFileObject> file;
    try
    {
        file = std::make_shared<platform::CFileObject>(fd, readable, writable);
    }
    catch (const std::bad_alloc&)
    {
        ::close(fd);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return INVALID_HANDLE_VALUE;
    }
    HANDLE handle = platform::RegisterKernelObject(file);
    if (!handle)
        return INVALID_HANDLE_VALUE; // the object closes its descriptor
    bool reportExisting =
        existed && (creationDisposition == OPEN_ALWAYS || creationDisposition == CREATE_ALWAYS);
    SetLastError(reportExisting ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return handle;
}

BOOL DeleteFileA(LPCSTR fileName)
{
    if (!fileName || !*fileName)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    struct stat st;
    if (lstat(fileName, &st) == 0 && S_ISDIR(st.st_mode))
    {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    if (::unlink(fileName) != 0)
    {
        platform::SetLastErrorFromErrno();
        return FALSE;
    }
    return TRUE;
}
