#include "WinDirectory.h"

#include "WinError.h"
#include "WinHandle.h"
#include "WinPath.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace
{
char UpperAscii(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool HasWildcards(std::string_view text)
{
    return text.find_first_of("*?") != std::string_view::npos;
}

// The folder and name parts of a path in POSIX form; the folder is "." for
// a bare name and keeps its trailing '/' otherwise ("/" for the root).
struct CPathParts
{
    std::string folder;
    std::string name;
};

CPathParts SplitPath(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return CPathParts{std::string(1, '.'), path};
    return CPathParts{path.substr(0, slash + 1), path.substr(slash + 1)};
}

FILETIME ToFileTime(const struct timespec& t)
{
    // Seconds from 1601-01-01 to 1970-01-01.
    constexpr long long kEpochOffset = 11644473600LL;
    const long long ticks = (static_cast<long long>(t.tv_sec) + kEpochOffset) * 10000000LL + t.tv_nsec / 100;
    const unsigned long long u = ticks < 0 ? 0 : static_cast<unsigned long long>(ticks);
    return FILETIME{static_cast<DWORD>(u & 0xFFFFFFFFu), static_cast<DWORD>(u >> 32)};
}

// One entry of a search, with its status read when the search started.
struct CFoundEntry
{
    std::string name;
    struct stat status;
};

bool LessByFileSystemOrder(const CFoundEntry& a, const CFoundEntry& b)
{
    const size_t n = std::min(a.name.size(), b.name.size());
    for (size_t i = 0; i < n; ++i)
    {
        const char ua = UpperAscii(a.name[i]), ub = UpperAscii(b.name[i]);
        if (ua != ub)
            return static_cast<unsigned char>(ua) < static_cast<unsigned char>(ub);
    }
    if (a.name.size() != b.name.size())
        return a.name.size() < b.name.size();
    return a.name < b.name;
}

void Fill(const CFoundEntry& entry, WIN32_FIND_DATAA& data)
{
    std::memset(&data, 0, sizeof data);
    DWORD attributes = 0;
    if (S_ISDIR(entry.status.st_mode))
        attributes |= FILE_ATTRIBUTE_DIRECTORY;
    if ((entry.status.st_mode & S_IWUSR) == 0)
        attributes |= FILE_ATTRIBUTE_READONLY;
    data.dwFileAttributes = attributes ? attributes : FILE_ATTRIBUTE_NORMAL;
    data.ftCreationTime = ToFileTime(entry.status.st_ctim);
    data.ftLastAccessTime = ToFileTime(entry.status.st_atim);
    data.ftLastWriteTime = ToFileTime(entry.status.st_mtim);
    if (!S_ISDIR(entry.status.st_mode))
    {
        const unsigned long long size = static_cast<unsigned long long>(entry.status.st_size);
        data.nFileSizeHigh = static_cast<DWORD>(size >> 32);
        data.nFileSizeLow = static_cast<DWORD>(size & 0xFFFFFFFFu);
    }
    std::memcpy(data.cFileName, entry.name.c_str(), entry.name.size() + 1);
}

// A search in progress: the matching entries, taken when it started.
class CFindObject : public platform::CKernelObject
{
  public:
    explicit CFindObject(std::vector<CFoundEntry> entries) : m_entries(std::move(entries)) {}
    bool Close() override { return true; }

    // The next entry, or null after the last.
    const CFoundEntry* Next() { return m_next < m_entries.size() ? &m_entries[m_next++] : nullptr; }

  private:
    std::vector<CFoundEntry> m_entries;
    size_t m_next = 0;
};

// Whether a name can be listed: it fits the name field and can be written
// as a Windows name.
bool IsListable(const std::string& name)
{
    return name.size() < MAX_PATH && name.find('\\') == std::string::npos;
}

// Collects the entries of the folder that match the name pattern; false,
// with the last error set, when the folder cannot be read.
bool CollectMatches(const std::string& folder, const std::string& pattern, std::vector<CFoundEntry>& out)
{
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
    {
        SetLastError(errno == ENOENT || errno == ENOTDIR ? ERROR_PATH_NOT_FOUND
                                                         : platform::ErrorFromErrno(errno));
        return false;
    }
    std::unique_ptr<DIR, int (*)(DIR*)> closer(dir, ::closedir);
    const std::string prefix = folder.back() == '/' ? folder : folder + "/";
    while (const dirent* e = ::readdir(dir))
    {
        CFoundEntry entry{e->d_name, {}};
        if (!IsListable(entry.name) || !platform::MatchFileNamePattern(pattern, entry.name))
            continue;
        // An entry removed since the folder was read is left out.
        if (::stat((prefix + entry.name).c_str(), &entry.status) != 0)
            continue;
        out.push_back(std::move(entry));
    }
    std::sort(out.begin(), out.end(), LessByFileSystemOrder);
    return true;
}
} // namespace

namespace platform
{
bool MatchFileNamePattern(std::string_view pattern, std::string_view name)
{
    if (pattern == "*.*")
        pattern = "*";
    // Greedy matching with backtracking to the last '*'.
    size_t p = 0, n = 0, starP = std::string_view::npos, starN = 0;
    while (n < name.size())
    {
        if (p < pattern.size() && pattern[p] == '*')
        {
            starP = p++;
            starN = n;
        }
        else if (p < pattern.size() && (pattern[p] == '?' || UpperAscii(pattern[p]) == UpperAscii(name[n])))
        {
            ++p;
            ++n;
        }
        else if (starP != std::string_view::npos)
        {
            p = starP + 1;
            n = ++starN;
        }
        else
            return false;
    }
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}
} // namespace platform

BOOL CreateDirectoryA(LPCSTR pathName, LPSECURITY_ATTRIBUTES /*securityAttributes*/)
{
    if (!pathName || !*pathName)
    {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    std::string path = platform::ToPosixPath(pathName);
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    if (::mkdir(path.c_str(), 0777) != 0)
    {
        SetLastError(errno == EEXIST   ? ERROR_ALREADY_EXISTS
                     : errno == ENOENT ? ERROR_PATH_NOT_FOUND
                                       : platform::ErrorFromErrno(errno));
        return FALSE;
    }
    return TRUE;
}

HANDLE FindFirstFileA(LPCSTR fileName, LPWIN32_FIND_DATAA data)
{
    if (!fileName || !data)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    const auto [folder, name] = SplitPath(platform::ToPosixPath(fileName));
    if (name.empty() || HasWildcards(folder))
    {
        SetLastError(name.empty() ? ERROR_FILE_NOT_FOUND : ERROR_INVALID_NAME);
        return INVALID_HANDLE_VALUE;
    }
    std::vector<CFoundEntry> entries;
    if (HasWildcards(name))
    {
        if (!CollectMatches(folder, name, entries))
            return INVALID_HANDLE_VALUE;
    }
    else
    {
        CFoundEntry entry{name, {}};
        const std::string path = folder == "." ? name : folder + name;
        if (!IsListable(name) || ::stat(path.c_str(), &entry.status) != 0)
        {
            struct stat st;
            const bool folderExists = ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
            SetLastError(folderExists ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND);
            return INVALID_HANDLE_VALUE;
        }
        entries.push_back(std::move(entry));
    }
    if (entries.empty())
    {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    std::shared_ptr<CFindObject> search;
    try
    {
        search = std::make_shared<CFindObject>(std::move(entries));
    }
    catch (const std::bad_alloc&)
    {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return INVALID_HANDLE_VALUE;
    }
    HANDLE handle = platform::RegisterKernelObject(search);
    if (!handle)
        return INVALID_HANDLE_VALUE;
    Fill(*search->Next(), *data);
    SetLastError(ERROR_SUCCESS);
    return handle;
}

BOOL FindNextFileA(HANDLE findFile, LPWIN32_FIND_DATAA data)
{
    std::shared_ptr<CFindObject> search = platform::FindKernelObjectAs<CFindObject>(findFile);
    if (!search)
        return FALSE;
    if (!data)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const CFoundEntry* entry = search->Next();
    if (!entry)
    {
        SetLastError(ERROR_NO_MORE_FILES);
        return FALSE;
    }
    Fill(*entry, *data);
    return TRUE;
}

BOOL FindClose(HANDLE findFile)
{
    if (!platform::FindKernelObjectAs<CFindObject>(findFile))
        return FALSE;
    return CloseHandle(findFile);
}
