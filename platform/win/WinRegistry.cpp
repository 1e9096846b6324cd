#include "WinRegistry.h"

#include "PlatformRoot.h"
#include "RegistryStore.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using platform::registry::FoldName;
using platform::registry::kMaxKeyDepth;
using platform::registry::kMaxKeyNameLength;
using platform::registry::RegistryKey;
using platform::registry::RegistryValue;

namespace
{
enum HiveId
{
    HiveCurrentUser,
    HiveLocalMachine,
    HiveCount
};

const char* const kHiveNames[HiveCount] = {"HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE"};

// Rights that change a key or its values; a read-only hive refuses them.
const REGSAM kWriteRights =
    KEY_SET_VALUE | KEY_CREATE_SUB_KEY | KEY_CREATE_LINK | DELETE | WRITE_DAC | WRITE_OWNER;

// What identifies one state of a store file, so that a change made by another
// process (or by hand) is noticed and the store read again.
struct FileSignature
{
    int error = ENOENT; // 0 when the file exists
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};

    bool operator==(const FileSignature& o) const
    {
        return error == o.error && device == o.device && inode == o.inode && size == o.size &&
               modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec &&
               changed.tv_sec == o.changed.tv_sec && changed.tv_nsec == o.changed.tv_nsec;
    }
};

FileSignature StatFile(const std::string& path)
{
    FileSignature sig;
    struct stat st;
    if (stat(path.c_str(), &st) != 0)
    {
        sig.error = errno == ENOTDIR ? ENOENT : errno;
        return sig;
    }
    sig.error = 0;
    sig.device = st.st_dev;
    sig.inode = st.st_ino;
    sig.size = st.st_size;
    sig.modified = st.st_mtim;
    sig.changed = st.st_ctim;
    return sig;
}

struct Hive
{
    RegistryKey root;
    std::string loadedPath; // the store that root was read from
    FileSignature signature;
    bool loaded = false;
    bool damaged = false;  // the store cannot be read; it refuses every call
    bool reported = false; // the damage has been reported
};

// What an open handle refers to: a key by its path, so that the handle stays
// valid when the store is read again after another process changed it.
struct OpenKey
{
    HiveId hive = HiveCurrentUser;
    std::vector<std::string> path;
    REGSAM access = 0;
};

class FolderLock;

struct Registry
{
    std::mutex mutex;
    Hive hives[HiveCount];
    std::map<ULONG_PTR, OpenKey> handles;
    ULONG_PTR nextHandle = 0x10000;
    // An open write batch (CRegistryWriteBatch): its depth, the store lock
    // it holds, and the hives changed meanwhile, saved when it ends.
    int batchDepth = 0;
    FolderLock* batchLock = nullptr;
    bool batchDirty[HiveCount] = {};
    // Failures to save already reported on standard error, by kind.
    bool reportedSaveFailure[3] = {};
};

// The process's registry (of the plug-in's module, when the plug-in is
// loaded as one). The command saves its parameters from destructors that
// run during static destruction, so the registry is made before any other
// static object (init_priority 101, the first priority there is) and freed
// after all of them; an unloaded plug-in thus leaves nothing allocated.
// Plain data, valid before and after the lifetime object.
Registry* g_registry = nullptr;

struct CRegistryLifetime
{
    CRegistryLifetime()
    {
        if (!g_registry)
            g_registry = new Registry;
    }
    ~CRegistryLifetime()
    {
        delete g_registry;
        g_registry = nullptr;
    }
};
__attribute__((init_priority(101))) CRegistryLifetime g_registryLifetime;

Registry& TheRegistry()
{
    // Only a call from outside the static objects' lifetime (an exit
    // handler of another module) gets here without one: it gets a fresh
    // registry, which reads the stores again.
    if (!g_registry)
        g_registry = new Registry;
    return *g_registry;
}

// Empty when the platform has no root folder: nothing can be saved then.
std::string RegistryFolder()
{
    const std::string root = platform::PlatformRoot();
    return root.empty() ? std::string() : root + "/registry";
}

std::string StorePath(HiveId id)
{
    const std::string folder = RegistryFolder();
    return folder.empty() ? std::string() : folder + "/" + kHiveNames[id] + ".txt";
}

// The start of the names of a store's temporary files.
std::string TempPrefix(HiveId id)
{
    return std::string(kHiveNames[id]) + ".txt.new-";
}

enum SaveFailure
{
    NoRootFolder,
    ReadOnlyStore,
    CannotWrite,
};

// Tells once per process and kind that the settings are not saved: a
// program that keeps running on them should not be silent about it.
void ReportSaveFailure(SaveFailure kind, const std::string& what)
{
    bool& reported = TheRegistry().reportedSaveFailure[kind];
    if (reported)
        return;
    reported = true;
    std::fprintf(stderr, "registry: %s; the settings are not saved\n", what.c_str());
}

std::string MachineMarkerPath()
{
    return RegistryFolder() + "/HKEY_LOCAL_MACHINE.writable";
}

bool HiveWritable(HiveId id)
{
    return id != HiveLocalMachine || access(MachineMarkerPath().c_str(), F_OK) == 0;
}

bool ReadFile(const std::string& path, std::string& text, std::string& error)
{
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
    {
        error = std::string("cannot be opened: ") + std::strerror(errno);
        return false;
    }
    text.clear();
    char buf[8192];
    for (;;)
    {
        ssize_t n = read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
        {
            error = std::string("cannot be read: ") + std::strerror(errno);
            close(fd);
            return false;
        }
        if (n == 0)
            break;
        text.append(buf, size_t(n));
    }
    close(fd);
    return true;
}

// Brings a hive up to date with its store when the store changed since it was
// last read or written.
Hive& Refresh(HiveId id)
{
    Hive& hive = TheRegistry().hives[id];
    std::string path = StorePath(id);
    // Without a root folder there is no store: the hive lives in memory.
    if (path.empty())
    {
        if (!hive.loaded || !hive.loadedPath.empty())
        {
            hive = Hive();
            hive.loaded = true;
        }
        return hive;
    }
    FileSignature sig = StatFile(path);
    if (hive.loaded && hive.loadedPath == path && hive.signature == sig)
        return hive;

    hive.root = RegistryKey();
    hive.loaded = true;
    hive.loadedPath = path;
    hive.signature = sig;
    hive.damaged = false;
    std::string error, text;
    if (sig.error == ENOENT)
    {
        hive.reported = false;
        return hive;
    }
    if (sig.error != 0)
        error = std::string("cannot be examined: ") + std::strerror(sig.error);
    else if (ReadFile(path, text, error))
        platform::registry::ParseStore(text, hive.root, error);
    if (error.empty())
    {
        hive.reported = false;
        return hive;
    }
    hive.damaged = true;
    hive.root = RegistryKey();
    if (!hive.reported)
    {
        std::fprintf(stderr,
                     "registry: the store %s is damaged (%s); it is kept unchanged, and %s refuses every "
                     "call until the file is repaired or removed\n",
                     path.c_str(), error.c_str(), kHiveNames[id]);
        hive.reported = true;
    }
    return hive;
}

bool WriteAll(int fd, const std::string& text)
{
    size_t done = 0;
    while (done < text.size())
    {
        ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += size_t(n);
    }
    return true;
}

// Removes the temporary files that runs stopped in the middle of a save
// left behind. Called with the store lock held: no save is under way.
void RemoveStaleTemps(HiveId id)
{
    const std::string folder = RegistryFolder();
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return;
    const std::string prefix = TempPrefix(id);
    while (dirent* entry = readdir(dir))
        if (std::strncmp(entry->d_name, prefix.c_str(), prefix.size()) == 0)
            unlinkat(dirfd(dir), entry->d_name, 0);
    closedir(dir);
}

// Writes the hive to a new file and renames it over the store. A store
// marked read-only is left as it is.
LSTATUS SaveHive(HiveId id, Hive& hive)
{
    std::string path = StorePath(id);
    if (path.empty())
    {
        ReportSaveFailure(NoRootFolder, "there is no folder for them (no usable home folder, and "
                                        "ORBRYN_PLATFORM_ROOT is not set)");
        return ERROR_REGISTRY_IO_FAILED;
    }
    RemoveStaleTemps(id);
    struct stat st;
    mode_t mode = 0600;
    if (stat(path.c_str(), &st) == 0)
    {
        if ((st.st_mode & 0222) == 0 || access(path.c_str(), W_OK) != 0)
        {
            ReportSaveFailure(ReadOnlyStore, "the store " + path + " is read-only");
            return ERROR_ACCESS_DENIED;
        }
        mode = st.st_mode & 07777;
    }
    std::string text = platform::registry::SerializeStore(hive.root, kHiveNames[id]);
    std::string temp = RegistryFolder() + "/" + TempPrefix(id) + "XXXXXX";
    int fd = mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
    {
        ReportSaveFailure(CannotWrite,
                          "the store " + path + " cannot be written (" + std::strerror(errno) + ")");
        return ERROR_REGISTRY_IO_FAILED;
    }
    bool ok = WriteAll(fd, text) && fchmod(fd, mode) == 0 && fsync(fd) == 0;
    ok = close(fd) == 0 && ok;
    if (!ok || rename(temp.c_str(), path.c_str()) != 0)
    {
        const int error = errno;
        unlink(temp.c_str());
        ReportSaveFailure(CannotWrite,
                          "the store " + path + " cannot be written (" + std::strerror(error) + ")");
        return ERROR_REGISTRY_IO_FAILED;
    }
    hive.loadedPath = path;
    hive.signature = StatFile(path);
    return ERROR_SUCCESS;
}

// Holds an exclusive lock on the registry folder while a change is read,
// made and saved, so that two processes never lose each other's changes.
class FolderLock
{
  public:
    explicit FolderLock(const std::string& folder)
        : m_fd(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    {
        if (m_fd >= 0 && flock(m_fd, LOCK_EX) != 0)
        {
            close(m_fd);
            m_fd = -1;
        }
    }
    ~FolderLock()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    bool Held() const { return m_fd >= 0; }

  private:
    int m_fd;
};

RegistryKey* Walk(RegistryKey& root, const std::vector<std::string>& path)
{
    RegistryKey* key = &root;
    for (const std::string& name : path)
        if (!(key = key->FindSubKey(name)))
            return nullptr;
    return key;
}

// Runs one change on the up-to-date hive and saves it. change answers
// ERROR_SUCCESS when it changed the tree; any other answer saves nothing.
// A failed save reads the store again, so memory never runs ahead of it.
// Inside a write batch the store lock is the batch's and the save waits
// for the batch's end.
template <class Change> LSTATUS ChangeHive(HiveId id, Change&& change)
{
    Registry& registry = TheRegistry();
    if (registry.batchLock)
    {
        Hive& hive = Refresh(id);
        if (hive.damaged)
            return ERROR_REGISTRY_CORRUPT;
        LSTATUS rc = change(hive.root);
        if (rc == ERROR_SUCCESS)
            registry.batchDirty[id] = true;
        return rc;
    }
    std::string folder = RegistryFolder();
    if (folder.empty())
    {
        Hive& hive = Refresh(id);
        LSTATUS rc = change(hive.root);
        return rc == ERROR_SUCCESS ? SaveHive(id, hive) : rc;
    }
    if (!platform::MakeDirectories(folder))
    {
        ReportSaveFailure(CannotWrite, "the folder " + folder + " cannot be created");
        return ERROR_REGISTRY_IO_FAILED;
    }
    FolderLock lock(folder);
    if (!lock.Held())
        return ERROR_REGISTRY_IO_FAILED;
    Hive& hive = Refresh(id);
    if (hive.damaged)
        return ERROR_REGISTRY_CORRUPT;
    LSTATUS rc = change(hive.root);
    if (rc != ERROR_SUCCESS)
        return rc;
    rc = SaveHive(id, hive);
    if (rc != ERROR_SUCCESS)
    {
        hive.loaded = false;
        Refresh(id);
    }
    return rc;
}

bool IsPredefined(HKEY key)
{
    return key == HKEY_CURRENT_USER || key == HKEY_LOCAL_MACHINE;
}

LSTATUS Resolve(HKEY key, OpenKey& out)
{
    if (IsPredefined(key))
    {
        out = OpenKey{key == HKEY_CURRENT_USER ? HiveCurrentUser : HiveLocalMachine, {}, KEY_ALL_ACCESS};
        return ERROR_SUCCESS;
    }
    auto& handles = TheRegistry().handles;
    auto it = handles.find(reinterpret_cast<ULONG_PTR>(key));
    if (it == handles.end())
        return ERROR_INVALID_HANDLE;
    out = it->second;
    return ERROR_SUCCESS;
}

// Splits a backslash-separated sub-key path; null and "" are the key itself.
LSTATUS SplitPath(LPCSTR subKey, std::vector<std::string>& parts)
{
    parts.clear();
    if (!subKey || !*subKey)
        return ERROR_SUCCESS;
    std::string_view path(subKey);
    size_t start = 0;
    for (;;)
    {
        size_t end = path.find('\\', start);
        std::string_view name = path.substr(start, end == std::string_view::npos ? end : end - start);
        if (name.empty())
            return ERROR_BAD_PATHNAME;
        parts.emplace_back(name);
        if (end == std::string_view::npos)
            return ERROR_SUCCESS;
        start = end + 1;
    }
}

// The rights a new handle gets, or ERROR_ACCESS_DENIED.
LSTATUS GrantAccess(HiveId id, REGSAM desired, REGSAM& granted)
{
    granted = desired & ~REGSAM(KEY_WOW64_RES);
    bool writable = HiveWritable(id);
    if (granted & MAXIMUM_ALLOWED)
        granted = (granted & ~REGSAM(MAXIMUM_ALLOWED)) | (writable ? KEY_ALL_ACCESS : KEY_READ);
    if ((granted & kWriteRights) && !writable)
        return ERROR_ACCESS_DENIED;
    return ERROR_SUCCESS;
}

HKEY NewHandle(const OpenKey& key)
{
    Registry& reg = TheRegistry();
    ULONG_PTR id = reg.nextHandle;
    reg.nextHandle += 8;
    reg.handles.emplace(id, key);
    return reinterpret_cast<HKEY>(id);
}

// The key below parent at the sub-key path parts (not yet given any rights).
OpenKey ChildOf(const OpenKey& parent, const std::vector<std::string>& parts)
{
    OpenKey child{parent.hive, parent.path, 0};
    for (const std::string& name : parts)
        child.path.push_back(FoldName(name));
    return child;
}

// Resolves a handle for a value call: the handle must allow `needed`, and
// for a change its hive must be writable.
LSTATUS OpenForValue(HKEY hKey, REGSAM needed, OpenKey& open)
{
    LSTATUS rc = Resolve(hKey, open);
    if (rc != ERROR_SUCCESS)
        return rc;
    if (!(open.access & needed))
        return ERROR_ACCESS_DENIED;
    if ((needed & kWriteRights) && !HiveWritable(open.hive))
        return ERROR_ACCESS_DENIED;
    return ERROR_SUCCESS;
}

// First steps of opening or creating a key: the parent handle and the split
// sub-key path.
LSTATUS ResolveSubKey(HKEY hKey, LPCSTR subKey, OpenKey& parent, std::vector<std::string>& parts)
{
    LSTATUS rc = Resolve(hKey, parent);
    return rc != ERROR_SUCCESS ? rc : SplitPath(subKey, parts);
}

// Gives the key below parent its rights and checks it against the
// up-to-date hive; exists tells whether the key is there already.
LSTATUS PrepareChild(const OpenKey& parent, const std::vector<std::string>& parts, REGSAM desired,
                     OpenKey& child, bool& exists)
{
    child = ChildOf(parent, parts);
    LSTATUS rc = GrantAccess(child.hive, desired, child.access);
    if (rc != ERROR_SUCCESS)
        return rc;
    Hive& hive = Refresh(parent.hive);
    if (hive.damaged)
        return ERROR_REGISTRY_CORRUPT;
    if (!Walk(hive.root, parent.path))
        return ERROR_KEY_DELETED;
    exists = Walk(hive.root, child.path) != nullptr;
    return ERROR_SUCCESS;
}
} // namespace

namespace
{
// A path below HKEY_CLASSES_ROOT as a path below a hive's classes.
std::string ClassesPath(LPCSTR subKey)
{
    std::string path = "Software\\Classes";
    if (subKey && *subKey)
        path += std::string("\\") + subKey;
    return path;
}
} // namespace

LSTATUS RegOpenKeyExA(HKEY hKey, LPCSTR lpSubKey, DWORD ulOptions, REGSAM samDesired, PHKEY phkResult)
{
    if (hKey == HKEY_CLASSES_ROOT)
    {
        std::string path = ClassesPath(lpSubKey);
        LSTATUS rc = RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), ulOptions, samDesired, phkResult);
        if (rc == ERROR_FILE_NOT_FOUND)
            rc = RegOpenKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), ulOptions, samDesired, phkResult);
        return rc;
    }
    if (!phkResult)
        return ERROR_INVALID_PARAMETER;
    *phkResult = nullptr;
    std::lock_guard<std::mutex> guard(TheRegistry().mutex);
    OpenKey parent, child;
    std::vector<std::string> parts;
    LSTATUS rc = ResolveSubKey(hKey, lpSubKey, parent, parts);
    if (rc != ERROR_SUCCESS)
        return rc;
    if (parts.empty() && IsPredefined(hKey))
    {
        *phkResult = hKey;
        return ERROR_SUCCESS;
    }
    bool exists = false;
    if ((rc = PrepareChild(parent, parts, samDesired, child, exists)) != ERROR_SUCCESS)
        return rc;
    if (!exists)
        return ERROR_FILE_NOT_FOUND;
    *phkResult = NewHandle(child);
    return ERROR_SUCCESS;
}

LSTATUS RegCreateKeyExA(HKEY hKey, LPCSTR lpSubKey, DWORD /*Reserved*/, LPSTR /*lpClass*/, DWORD dwOptions,
                        REGSAM samDesired, const SECURITY_ATTRIBUTES* /*lpSecurityAttributes*/,
                        PHKEY phkResult, LPDWORD lpdwDisposition)
{
    if (hKey == HKEY_CLASSES_ROOT && lpSubKey)
        return RegCreateKeyExA(HKEY_CURRENT_USER, ClassesPath(lpSubKey).c_str(), 0, nullptr, dwOptions, samDesired,
                               nullptr, phkResult, lpdwDisposition);
    if (!phkResult || !lpSubKey || dwOptions != REG_OPTION_NON_VOLATILE)
        return ERROR_INVALID_PARAMETER;
    *phkResult = nullptr;
    std::lock_guard<std::mutex> guard(TheRegistry().mutex);
    OpenKey parent, child;
    std::vector<std::string> parts;
    bool exists = false;
    LSTATUS rc = ResolveSubKey(hKey, lpSubKey, parent, parts);
    if (rc == ERROR_SUCCESS)
        rc = PrepareChild(parent, parts, samDesired, child, exists);
    if (rc != ERROR_SUCCESS)
        return rc;
    DWORD disposition = REG_OPENED_EXISTING_KEY;
    if (!exists)
    {
        // A key the store could not hold again is not created.
        if (child.path.size() > kMaxKeyDepth)
            return ERROR_INVALID_PARAMETER;
        for (const std::string& name : parts)
            if (name.size() > kMaxKeyNameLength)
                return ERROR_INVALID_PARAMETER;
        // Creating keys needs the right on the parent handle and a writable hive.
        if (!(parent.access & KEY_CREATE_SUB_KEY) || !HiveWritable(parent.hive))
            return ERROR_ACCESS_DENIED;
        rc = ChangeHive(parent.hive,
                        [&](RegistryKey& root) -> LSTATUS
                        {
                            RegistryKey* key = Walk(root, parent.path);
                            if (!key)
                                return ERROR_KEY_DELETED;
                            for (const std::string& name : parts)
                            {
                                if (!key->FindSubKey(name))
                                    disposition = REG_CREATED_NEW_KEY;
                                key = &key->AddSubKey(name);
                            }
                            return disposition == REG_CREATED_NEW_KEY ? ERROR_SUCCESS : ERROR_ALREADY_EXISTS;
                        });
        if (rc == ERROR_ALREADY_EXISTS)
            rc = ERROR_SUCCESS; // another process created it meanwhile
        if (rc != ERROR_SUCCESS)
            return rc;
    }
    *phkResult = NewHandle(child);
    if (lpdwDisposition)
        *lpdwDisposition = disposition;
    return ERROR_SUCCESS;
}

LSTATUS RegQueryValueExA(HKEY hKey, LPCSTR lpValueName, LPDWORD lpReserved, LPDWORD lpType, LPBYTE lpData,
                         LPDWORD lpcbData)
{
    if (lpReserved || (lpData && !lpcbData))
        return ERROR_INVALID_PARAMETER;
    std::lock_guard<std::mutex> guard(TheRegistry().mutex);
    OpenKey open;
    LSTATUS rc = OpenForValue(hKey, KEY_QUERY_VALUE, open);
    if (rc != ERROR_SUCCESS)
        return rc;
    Hive& hive = Refresh(open.hive);
    if (hive.damaged)
        return ERROR_REGISTRY_CORRUPT;
    RegistryKey* key = Walk(hive.root, open.path);
    if (!key)
        return ERROR_KEY_DELETED;
    auto it = key->Values.find(FoldName(lpValueName ? lpValueName : ""));
    if (it == key->Values.end())
        return ERROR_FILE_NOT_FOUND;
    const RegistryValue& value = it->second;
    if (lpType)
        *lpType = value.Type;
    DWORD size = DWORD(value.Data.size());
    if (lpData)
    {
        if (*lpcbData < size)
        {
            *lpcbData = size;
            return ERROR_MORE_DATA;
        }
        if (size)
            std::memcpy(lpData, value.Data.data(), size);
    }
    if (lpcbData)
        *lpcbData = size;
    return ERROR_SUCCESS;
}

LSTATUS RegQueryValueA(HKEY hKey, LPCSTR lpSubKey, LPSTR value, PLONG size)
{
    if (!size || (value && *size <= 0))
        return ERROR_INVALID_PARAMETER;
    HKEY key = nullptr;
    LSTATUS rc = RegOpenKeyExA(hKey, lpSubKey, 0, KEY_QUERY_VALUE, &key);
    if (rc != ERROR_SUCCESS)
        return rc;
    DWORD type = 0;
    DWORD bytes = value ? static_cast<DWORD>(*size) : 0;
    rc = RegQueryValueExA(key, "", nullptr, &type, reinterpret_cast<LPBYTE>(value), value ? &bytes : &bytes);
    if (key != hKey)
        RegCloseKey(key);
    if (rc == ERROR_FILE_NOT_FOUND)
    {
        // No default value: an empty text.
        if (value)
            value[0] = '\0';
        *size = 1;
        return ERROR_SUCCESS;
    }
    if (rc == ERROR_SUCCESS && type != REG_SZ && type != REG_EXPAND_SZ)
        return ERROR_INVALID_DATA;
    *size = static_cast<LONG>(bytes);
    return rc;
}

LSTATUS RegSetValueExA(HKEY hKey, LPCSTR lpValueName, DWORD /*Reserved*/, DWORD dwType, const BYTE* lpData,
                       DWORD cbData)
{
    if (!lpData && cbData)
        return ERROR_INVALID_PARAMETER;
    std::lock_guard<std::mutex> guard(TheRegistry().mutex);
    OpenKey open;
    LSTATUS rc = OpenForValue(hKey, KEY_SET_VALUE, open);
    if (rc != ERROR_SUCCESS)
        return rc;
    std::string name = lpValueName ? lpValueName : "";
    return ChangeHive(open.hive,
                      [&](RegistryKey& root) -> LSTATUS
                      {
                          RegistryKey* key = Walk(root, open.path);
                          if (!key)
                              return ERROR_KEY_DELETED;
                          auto [it, added] = key->Values.try_emplace(FoldName(name));
                          if (added)
                              it->second.Name = name;
                          it->second.Type = dwType;
                          it->second.Data.assign(lpData, lpData + cbData);
                          return ERROR_SUCCESS;
                      });
}

LSTATUS RegDeleteValueA(HKEY hKey, LPCSTR lpValueName)
{
    std::lock_guard<std::mutex> guard(TheRegistry().mutex);
    OpenKey open;
    LSTATUS rc = OpenForValue(hKey, KEY_SET_VALUE, open);
    if (rc != ERROR_SUCCESS)
        return rc;
    std::string folded = FoldName(lpValueName ? lpValueName : "");
    return ChangeHive(open.hive,
                      [&](RegistryKey& root) -> LSTATUS
                      {
                          RegistryKey* key = Walk(root, open.path);
                          if (!key)
                              return ERROR_KEY_DELETED;
                          return key->Values.erase(folded) ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
                      });
}

LSTATUS RegCloseKey(HKEY hKey)
{
    if (IsPredefined(hKey))
        return ERROR_SUCCESS;
    std::lock_guard<std::mutex> guard(TheRegistry().mutex);
    return TheRegistry().handles.erase(reinterpret_cast<ULONG_PTR>(hKey)) ? ERROR_SUCCESS
                                                                          : ERROR_INVALID_HANDLE;
}

namespace platform
{
CRegistryWriteBatch::CRegistryWriteBatch()
{
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> guard(registry.mutex);
    if (registry.batchDepth++ > 0)
        return;
    const std::string folder = RegistryFolder();
    if (folder.empty() || !MakeDirectories(folder))
        return; // each change then fails and reports as it would alone
    auto* lock = new FolderLock(folder);
    if (lock->Held())
        registry.batchLock = lock;
    else
        delete lock;
}

CRegistryWriteBatch::~CRegistryWriteBatch()
{
    Commit();
}

LSTATUS CRegistryWriteBatch::Commit()
{
    if (m_done)
        return ERROR_SUCCESS;
    m_done = true;
    LSTATUS result = ERROR_SUCCESS;
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> guard(registry.mutex);
    if (--registry.batchDepth > 0)
        return result;
    for (int id = 0; id < HiveCount; ++id)
    {
        if (!registry.batchDirty[id])
            continue;
        registry.batchDirty[id] = false;
        Hive& hive = registry.hives[id];
        if (SaveHive(HiveId(id), hive) != ERROR_SUCCESS)
        {
            if (result == ERROR_SUCCESS)
                result = ERROR_REGISTRY_IO_FAILED;
            hive.loaded = false;
            Refresh(HiveId(id));
        }
    }
    delete registry.batchLock;
    registry.batchLock = nullptr;
    return result;
}

std::string RegistryStorePath(HKEY hive)
{
    if (hive == HKEY_CURRENT_USER)
        return StorePath(HiveCurrentUser);
    if (hive == HKEY_LOCAL_MACHINE)
        return StorePath(HiveLocalMachine);
    return std::string();
}

bool SetMachineRegistryWritable(bool writable)
{
    std::lock_guard<std::mutex> guard(TheRegistry().mutex);
    std::string marker = MachineMarkerPath();
    if (!writable)
        return unlink(marker.c_str()) == 0 || errno == ENOENT;
    if (!MakeDirectories(RegistryFolder()))
        return false;
    int fd = open(marker.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    close(fd);
    return true;
}
} // namespace platform
