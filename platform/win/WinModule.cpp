#include "WinModule.h"

#include "ElfSection.h"
#include "ResourceContainer.h"
#include "ResourceLayouts.h"
#include "Utf8.h"
#include "WinError.h"
#include "WinPath.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <map>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

using platform::CResourceContainer;
using platform::CResourceEntry;
using platform::CResourceKey;

namespace
{
enum class ModuleKind
{
    MainProgram,
    ResourceFile, // a container loaded with LoadLibrary
    SharedObject, // dlopen'ed by this module table
    Adopted,      // a shared object loaded by other means, found by name
    DataFile,     // loaded as a data file, not listed
    BuiltIn,      // a system library that this platform provides itself
};

struct CFileId
{
    dev_t dev = 0;
    ino_t ino = 0;
    bool operator==(const CFileId&) const = default;
};

struct CModule
{
    uintptr_t handle = 0;
    ModuleKind kind = ModuleKind::DataFile;
    std::string path; // absolute POSIX path
    CFileId id;
    void* dl = nullptr;
    int refs = 1;
    std::shared_ptr<const CResourceContainer> resources;
    // A built-in module's exports.
    platform::BuiltInLookup lookup = nullptr;

    // Listed modules are the ones GetModuleHandleA and GetModuleFileNameA
    // know.
    bool Listed() const { return kind != ModuleKind::DataFile; }
    bool Counted() const { return kind != ModuleKind::MainProgram && kind != ModuleKind::Adopted; }
};

// Every module of the process that this platform knows, by handle. Handles
// are multiples of 0x10000 and never reused, so a stale handle is refused
// rather than taken for a newer module.
struct CModuleTable
{
    std::mutex lock;
    std::map<uintptr_t, std::shared_ptr<CModule>> modules;
    uintptr_t nextHandle = 0x10000;
    std::shared_ptr<CModule> main;
    bool mainResourcesRead = false;
    bool hasDllDirectory = false;
    std::string dllDirectory; // POSIX form
    // Containers replaced by SetMainProgramResources stay alive: resource
    // pointers handed out from them remain valid.
    std::vector<std::shared_ptr<const CResourceContainer>> retired;
};

thread_local std::string t_loadError;

std::string ExecutablePath()
{
    char buffer[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string();
}

// The process's module table. It is never destroyed: shared objects unloaded
// at exit may still free libraries from their destructors.
CModuleTable& Modules()
{
    static CModuleTable* table = []
    {
        auto* t = new CModuleTable;
        t->main = std::make_shared<CModule>();
        t->main->handle = t->nextHandle;
        t->nextHandle += 0x10000;
        t->main->kind = ModuleKind::MainProgram;
        t->main->path = ExecutablePath();
        t->modules[t->main->handle] = t->main;
        return t;
    }();
    return *table;
}

bool FileIdOf(const std::string& path, CFileId& id)
{
    struct stat st;
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    id = {st.st_dev, st.st_ino};
    return true;
}

bool EqualsNoCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(),
                      [](char x, char y)
                      {
                          auto up = [](char c)
                          { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; };
                          return up(x) == up(y);
                      });
}

bool HasDirectory(std::string_view path)
{
    return path.find_first_of("/\\") != std::string_view::npos;
}

// The Windows default extension rule: ".dll" is added to a file name
// without one; a trailing '.' is dropped and adds nothing.
std::string WithDefaultExtension(std::string path)
{
    const std::string_view file = platform::PathFileName(path);
    if (!file.empty() && file.back() == '.')
        path.pop_back();
    else if (file.find('.') == std::string_view::npos)
        path += ".dll";
    return path;
}

std::string AbsolutePath(const std::string& path)
{
    char resolved[PATH_MAX];
    return realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}

std::string DirectoryOf(const std::string& path)
{
    const size_t cut = path.rfind('/');
    return cut == std::string::npos ? std::string(".") : path.substr(0, cut == 0 ? 1 : cut);
}

HMODULE ToHandle(const CModule& m)
{
    return reinterpret_cast<HMODULE>(m.handle);
}

// The listed module whose file is this one, or whose file name matches
// (when `byName`); null when none. Called with the table locked.
std::shared_ptr<CModule> FindListed(CModuleTable& table, const std::string& fileName, const CFileId* id)
{
    for (auto& [handle, m] : table.modules)
    {
        if (!m->Listed())
            continue;
        if (id ? m->id == *id : EqualsNoCase(platform::PathFileName(m->path), fileName))
            return m;
    }
    return nullptr;
}

void ReadMainResources(CModuleTable& table)
{
    if (table.mainResourcesRead)
        return;
    table.mainResourcesRead = true;
    std::vector<BYTE> bytes;
    if (platform::ReadElfSection(table.main->path, platform::kResourceSectionName, bytes) ==
        platform::ElfSectionResult::Found)
        table.main->resources = CResourceContainer::Open(std::move(bytes));
}

// The module a handle names (null: the main program); null when unknown.
std::shared_ptr<CModule> Resolve(HMODULE module)
{
    CModuleTable& table = Modules();
    std::lock_guard<std::mutex> hold(table.lock);
    if (!module)
    {
        ReadMainResources(table);
        return table.main;
    }
    auto it = table.modules.find(reinterpret_cast<uintptr_t>(module));
    if (it == table.modules.end())
        return nullptr;
    if (it->second->kind == ModuleKind::MainProgram)
        ReadMainResources(table);
    return it->second;
}

// The resources embedded in a shared object's file. False when the file is
// not a readable ELF file or its section is not a valid container; true
// with null resources when it has none.
bool ReadEmbeddedResources(const std::string& path, std::shared_ptr<const CResourceContainer>& resources,
                           std::string& why)
{
    std::vector<BYTE> bytes;
    switch (platform::ReadElfSection(path, platform::kResourceSectionName, bytes))
    {
    case platform::ElfSectionResult::Missing:
        resources = nullptr;
        return true;
    case platform::ElfSectionResult::Found:
        break;
    default:
        why = "cannot read the ELF sections of " + path;
        return false;
    }
    // The linker may pad the section; the container records its own size.
    if (bytes.size() >= 16)
    {
        DWORD recorded;
        std::memcpy(&recorded, bytes.data() + 12, 4);
        if (recorded <= bytes.size() &&
            std::all_of(bytes.begin() + recorded, bytes.end(), [](BYTE b) { return b == 0; }))
            bytes.resize(recorded);
    }
    resources = CResourceContainer::Open(std::move(bytes), &why);
    if (!resources)
        why = "embedded resources of " + path + ": " + why;
    return resources != nullptr;
}

bool ReadWholeFile(const std::string& path, std::vector<BYTE>& bytes)
{
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    bytes.clear();
    BYTE chunk[65536];
    ssize_t got;
    while ((got = read(fd, chunk, sizeof(chunk))) > 0)
        bytes.insert(bytes.end(), chunk, chunk + got);
    close(fd);
    return got == 0;
}

HMODULE FailLoad(DWORD code, std::string why)
{
    t_loadError = std::move(why);
    SetLastError(code);
    return nullptr;
}

// Finds the file that a load names; empty when there is none.
std::string LocateLibrary(CModuleTable& table, const std::string& name)
{
    if (HasDirectory(name))
    {
        CFileId id;
        return FileIdOf(name, id) ? AbsolutePath(name) : std::string();
    }
    std::vector<std::string> folders{DirectoryOf(table.main->path)};
    {
        std::lock_guard<std::mutex> hold(table.lock);
        if (table.hasDllDirectory)
        {
            if (!table.dllDirectory.empty())
                folders.push_back(table.dllDirectory);
        }
        else
            folders.push_back(".");
    }
    for (const std::string& folder : folders)
    {
        const std::string candidate = folder + "/" + name;
        CFileId id;
        if (FileIdOf(candidate, id))
            return AbsolutePath(candidate);
    }
    return {};
}

// Adds a module to the table, or, when another load of the same file won the
// race meanwhile, counts that one instead (and gives back what was loaded).
HMODULE AddModule(std::shared_ptr<CModule> loaded)
{
    CModuleTable& table = Modules();
    void* spare = nullptr;
    HMODULE result;
    {
        std::lock_guard<std::mutex> hold(table.lock);
        std::shared_ptr<CModule> existing;
        if (loaded->kind != ModuleKind::DataFile)
            existing = FindListed(table, {}, &loaded->id);
        if (existing && existing->kind == ModuleKind::Adopted && loaded->kind == ModuleKind::SharedObject)
        {
            // The object named itself (from its start-up code, say) before
            // this load finished: the handle it saw becomes the counted one.
            existing->kind = ModuleKind::SharedObject;
            existing->dl = loaded->dl;
            existing->refs = 1;
            result = ToHandle(*existing);
        }
        else if (existing && existing->Counted())
        {
            ++existing->refs;
            spare = loaded->dl;
            result = ToHandle(*existing);
        }
        else
        {
            loaded->handle = table.nextHandle;
            table.nextHandle += 0x10000;
            table.modules[loaded->handle] = loaded;
            result = ToHandle(*loaded);
        }
    }
    if (spare)
        dlclose(spare);
    return result;
}

// The resource of a module by keys, in the lookup's language order.
const CResourceEntry* SelectLanguage(const CResourceContainer& resources, const CResourceKey& type,
                                     const CResourceKey& name, WORD language, DWORD& error)
{
    if (!resources.HasType(type))
    {
        error = ERROR_RESOURCE_TYPE_NOT_FOUND;
        return nullptr;
    }
    const auto languages = resources.FindLanguages(type, name);
    if (languages.empty())
    {
        error = ERROR_RESOURCE_NAME_NOT_FOUND;
        return nullptr;
    }
    auto pick = [&](std::initializer_list<WORD> order) -> const CResourceEntry*
    {
        for (WORD want : order)
            for (const CResourceEntry& e : languages)
                if (e.language == want)
                    return &e;
        return nullptr;
    };
    const CResourceEntry* found;
    if (language == MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL))
    {
        found =
            pick({0x0000, MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), LANG_ENGLISH,
                  MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), MAKELANGID(LANG_NEUTRAL, SUBLANG_SYS_DEFAULT)});
        if (!found)
            found = &languages.front();
    }
    else
        found = pick({language, static_cast<WORD>(PRIMARYLANGID(language)), 0x0000});
    if (!found)
        error = ERROR_RESOURCE_LANG_NOT_FOUND;
    return found;
}

// The resources of a module for a lookup; null (with the error set) when the
// handle is unknown or the module has none.
std::shared_ptr<const CResourceContainer> ResourcesOf(HMODULE module)
{
    std::shared_ptr<CModule> m = Resolve(module);
    if (!m)
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    std::shared_ptr<const CResourceContainer> resources;
    {
        std::lock_guard<std::mutex> hold(Modules().lock);
        resources = m->resources;
    }
    if (!resources)
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
    return resources;
}

const CResourceEntry* FindEntry(HMODULE module, LPCSTR type, LPCSTR name, WORD language)
{
    CResourceKey typeKey, nameKey;
    if (!type || !name)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (!CResourceKey::FromArgument(type, typeKey))
    {
        SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
        return nullptr;
    }
    if (!CResourceKey::FromArgument(name, nameKey))
    {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    std::shared_ptr<const CResourceContainer> resources = ResourcesOf(module);
    if (!resources)
        return nullptr;
    DWORD error = ERROR_SUCCESS;
    const CResourceEntry* entry = SelectLanguage(*resources, typeKey, nameKey, language, error);
    if (!entry)
        SetLastError(error);
    return entry;
}

// The entry behind a resource handle of this module; null when the handle
// is not one of the module's.
const CResourceEntry* EntryOf(HMODULE module, HRSRC resource)
{
    std::shared_ptr<const CResourceContainer> resources = ResourcesOf(module);
    if (!resources)
        return nullptr;
    const auto* entry = reinterpret_cast<const CResourceEntry*>(resource);
    if (!resource || !resources->Owns(entry))
    {
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return nullptr;
    }
    return entry;
}

// The string `id` of a module: its units and length; false when missing.
bool FindString(HINSTANCE instance, UINT id, const WCHAR*& text, size_t& length)
{
    const CResourceEntry* block =
        FindEntry(instance, RT_STRING, MAKEINTRESOURCEA(platform::StringBlockId(id)), 0);
    if (!block)
        return false;
    if (!platform::FindBlockString(block->data, block->size, id & 15, text, length) || length == 0)
    {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return false;
    }
    return true;
}

std::shared_ptr<CModule> AdoptLoadedObject(CModuleTable& table, const std::string& name, bool byPath)
{
    struct CSearch
    {
        std::string name;
        bool byPath;
        CFileId id;
        std::string found;
    } search{name, byPath, {}, {}};
    if (byPath && !FileIdOf(name, search.id))
        return nullptr;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) -> int
        {
            auto* s = static_cast<CSearch*>(data);
            if (!info->dlpi_name || !*info->dlpi_name)
                return 0;
            CFileId id;
            const bool match = s->byPath ? FileIdOf(info->dlpi_name, id) && id == s->id
                                         : EqualsNoCase(platform::PathFileName(info->dlpi_name), s->name);
            if (match)
                s->found = info->dlpi_name;
            return match ? 1 : 0;
        },
        &search);
    if (search.found.empty())
        return nullptr;
    auto m = std::make_shared<CModule>();
    m->kind = ModuleKind::Adopted;
    m->path = AbsolutePath(search.found);
    if (!FileIdOf(m->path, m->id))
        return nullptr;
    std::string why;
    if (!ReadEmbeddedResources(m->path, m->resources, why))
        m->resources = nullptr;
    std::lock_guard<std::mutex> hold(table.lock);
    if (auto existing = FindListed(table, {}, &m->id))
        return existing;
    m->handle = table.nextHandle;
    table.nextHandle += 0x10000;
    table.modules[m->handle] = m;
    return m;
}
} // namespace

// ---- loading -------------------------------------------------------------

HMODULE LoadLibraryExA(LPCSTR fileName, HANDLE file, DWORD flags)
{
    constexpr DWORD dataFlags =
        LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_DATAFILE_EXCLUSIVE | LOAD_LIBRARY_AS_IMAGE_RESOURCE;
    constexpr DWORD accepted = dataFlags | DONT_RESOLVE_DLL_REFERENCES | LOAD_WITH_ALTERED_SEARCH_PATH |
                               LOAD_IGNORE_CODE_AUTHZ_LEVEL;
    t_loadError.clear();
    if (!fileName || !*fileName || file || (flags & ~accepted))
        return FailLoad(ERROR_INVALID_PARAMETER, "invalid arguments");
    const bool asData = (flags & dataFlags) != 0;
    CModuleTable& table = Modules();
    const std::string name = WithDefaultExtension(platform::ToPosixPath(fileName));

    // The system libraries this platform provides itself, by bare name.
    if (!HasDirectory(name))
    {
        const auto& builtIns = platform::BuiltInModules();
        for (size_t i = 0; i < builtIns.size(); ++i)
        {
            if (!EqualsNoCase(builtIns[i].fileName, name))
                continue;
            std::lock_guard<std::mutex> hold(table.lock);
            if (auto m = FindListed(table, name, nullptr); m && m->kind == ModuleKind::BuiltIn)
            {
                ++m->refs;
                return ToHandle(*m);
            }
            auto m = std::make_shared<CModule>();
            m->kind = ModuleKind::BuiltIn;
            m->path = std::string("/builtin/") + builtIns[i].fileName;
            m->id = CFileId{0, ino_t(i + 1)};
            m->lookup = builtIns[i].lookup;
            m->handle = table.nextHandle;
            table.nextHandle += 0x10000;
            table.modules.emplace(m->handle, m);
            return ToHandle(*m);
        }
    }

    // A bare name that a loaded module already has is that module.
    if (!HasDirectory(name) && !asData)
    {
        std::lock_guard<std::mutex> hold(table.lock);
        if (auto m = FindListed(table, name, nullptr); m && m->Counted())
        {
            ++m->refs;
            return ToHandle(*m);
        }
    }
    const std::string path = LocateLibrary(table, name);
    CFileId id;
    if (path.empty() || !FileIdOf(path, id))
        return FailLoad(ERROR_MOD_NOT_FOUND, "cannot find " + std::string(fileName));
    {
        std::lock_guard<std::mutex> hold(table.lock);
        if (auto m = FindListed(table, {}, &id); m && m->Counted())
        {
            ++m->refs;
            return ToHandle(*m);
        }
    }

    auto m = std::make_shared<CModule>();
    m->path = path;
    m->id = id;
    BYTE head[8] = {};
    {
        const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        const ssize_t got = fd >= 0 ? read(fd, head, sizeof(head)) : -1;
        if (fd >= 0)
            close(fd);
        if (got < 0)
            return FailLoad(ERROR_ACCESS_DENIED, "cannot read " + path);
    }
    std::string why;
    if (platform::HasResourceMagic(head, sizeof(head)))
    {
        std::vector<BYTE> bytes;
        if (!ReadWholeFile(path, bytes))
            return FailLoad(ERROR_ACCESS_DENIED, "cannot read " + path);
        m->resources = CResourceContainer::Open(std::move(bytes), &why);
        if (!m->resources)
            return FailLoad(ERROR_BAD_EXE_FORMAT, path + ": " + why);
        m->kind = asData ? ModuleKind::DataFile : ModuleKind::ResourceFile;
    }
    else if (platform::HasElfMagic(head, sizeof(head)))
    {
        // The resources are checked before any code of the object runs.
        if (!ReadEmbeddedResources(path, m->resources, why))
            return FailLoad(ERROR_BAD_EXE_FORMAT, why);
        if (asData)
            m->kind = ModuleKind::DataFile;
        else
        {
            m->dl = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
            if (!m->dl)
            {
                const char* message = dlerror();
                return FailLoad(ERROR_BAD_EXE_FORMAT, message ? message : "cannot load " + path);
            }
            m->kind = ModuleKind::SharedObject;
        }
    }
    else
        return FailLoad(ERROR_BAD_EXE_FORMAT, path + " is neither a resource container nor a shared object");
    return AddModule(std::move(m));
}

HMODULE LoadLibraryA(LPCSTR fileName)
{
    return LoadLibraryExA(fileName, nullptr, 0);
}

BOOL FreeLibrary(HMODULE module)
{
    CModuleTable& table = Modules();
    void* unload = nullptr;
    {
        std::lock_guard<std::mutex> hold(table.lock);
        auto it = module ? table.modules.find(reinterpret_cast<uintptr_t>(module)) : table.modules.end();
        if (it == table.modules.end())
        {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
        CModule& m = *it->second;
        if (!m.Counted())
            return TRUE;
        if (--m.refs > 0)
            return TRUE;
        unload = m.dl;
        table.modules.erase(it);
    }
    // Outside the lock: the object's destructors may free libraries too.
    if (unload)
        dlclose(unload);
    return TRUE;
}

HMODULE GetModuleHandleA(LPCSTR moduleName)
{
    CModuleTable& table = Modules();
    if (!moduleName)
        return ToHandle(*table.main);
    const std::string name = WithDefaultExtension(platform::ToPosixPath(moduleName));
    const bool byPath = HasDirectory(name);
    CFileId id;
    if (byPath && !FileIdOf(name, id))
    {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    {
        std::lock_guard<std::mutex> hold(table.lock);
        if (auto m = FindListed(table, name, byPath ? &id : nullptr))
            return ToHandle(*m);
    }
    if (auto m = AdoptLoadedObject(table, name, byPath))
        return ToHandle(*m);
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
}

DWORD GetModuleFileNameA(HMODULE module, LPSTR fileName, DWORD size)
{
    std::shared_ptr<CModule> m = Resolve(module);
    if (!m || !m->Listed())
    {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return 0;
    }
    if (!fileName || size == 0)
    {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    const std::string path = platform::ToWindowsPath(m->path);
    if (path.size() < size)
    {
        std::memcpy(fileName, path.c_str(), path.size() + 1);
        return static_cast<DWORD>(path.size());
    }
    std::memcpy(fileName, path.data(), size - 1);
    fileName[size - 1] = '\0';
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return size;
}

FARPROC GetProcAddress(HMODULE module, LPCSTR procName)
{
    std::shared_ptr<CModule> m = Resolve(module);
    if (!m)
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    if (!procName || IS_INTRESOURCE(procName))
    {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    void* symbol = nullptr;
    switch (m->kind)
    {
    case ModuleKind::MainProgram:
        if (void* self = dlopen(nullptr, RTLD_NOW))
        {
            symbol = dlsym(self, procName);
            dlclose(self);
        }
        break;
    case ModuleKind::SharedObject:
        symbol = dlsym(m->dl, procName);
        break;
    case ModuleKind::BuiltIn:
        if (FARPROC proc = m->lookup(procName))
            return proc;
        break;
    case ModuleKind::Adopted:
        // Not held open here: looked up and let go, so the owner's unload
        // still unloads it.
        if (void* dl = dlopen(m->path.c_str(), RTLD_NOW | RTLD_NOLOAD))
        {
            symbol = dlsym(dl, procName);
            dlclose(dl);
        }
        break;
    default:
        break;
    }
    if (!symbol)
        SetLastError(ERROR_PROC_NOT_FOUND);
    return reinterpret_cast<FARPROC>(symbol);
}

BOOL SetDllDirectoryA(LPCSTR pathName)
{
    CModuleTable& table = Modules();
    std::lock_guard<std::mutex> hold(table.lock);
    table.hasDllDirectory = pathName != nullptr;
    table.dllDirectory = pathName ? platform::ToPosixPath(pathName) : std::string();
    while (table.dllDirectory.size() > 1 && table.dllDirectory.back() == '/')
        table.dllDirectory.pop_back();
    return TRUE;
}

DWORD GetDllDirectoryA(DWORD bufferLength, LPSTR buffer)
{
    CModuleTable& table = Modules();
    std::string directory;
    {
        std::lock_guard<std::mutex> hold(table.lock);
        directory = platform::ToWindowsPath(table.dllDirectory);
    }
    if (!buffer || directory.size() >= bufferLength)
    {
        if (buffer && bufferLength)
            buffer[0] = '\0';
        return static_cast<DWORD>(directory.size() + 1);
    }
    std::memcpy(buffer, directory.c_str(), directory.size() + 1);
    return static_cast<DWORD>(directory.size());
}

// ---- resources -------------------------------------------------------------

HRSRC FindResourceExA(HMODULE module, LPCSTR type, LPCSTR name, WORD language)
{
    return reinterpret_cast<HRSRC>(const_cast<CResourceEntry*>(FindEntry(module, type, name, language)));
}

HRSRC FindResourceA(HMODULE module, LPCSTR name, LPCSTR type)
{
    return FindResourceExA(module, type, name, MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL));
}

HGLOBAL LoadResource(HMODULE module, HRSRC resource)
{
    const CResourceEntry* entry = EntryOf(module, resource);
    return entry ? const_cast<BYTE*>(entry->data) : nullptr;
}

LPVOID LockResource(HGLOBAL data)
{
    return data;
}

DWORD SizeofResource(HMODULE module, HRSRC resource)
{
    const CResourceEntry* entry = EntryOf(module, resource);
    return entry ? entry->size : 0;
}

BOOL FreeResource(HGLOBAL)
{
    return FALSE;
}

int LoadStringW(HINSTANCE instance, UINT id, LPWSTR buffer, int bufferMax)
{
    if (!buffer || bufferMax < 0)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const WCHAR* text = nullptr;
    size_t length = 0;
    const bool found = FindString(instance, id, text, length);
    if (bufferMax == 0)
    {
        if (!found)
            return 0;
        std::memcpy(buffer, &text, sizeof(text));
        return static_cast<int>(length);
    }
    const size_t copied = found ? std::min(length, static_cast<size_t>(bufferMax - 1)) : 0;
    if (copied)
        std::memcpy(buffer, text, copied * sizeof(WCHAR));
    buffer[copied] = L'\0';
    return static_cast<int>(copied);
}

int LoadStringA(HINSTANCE instance, UINT id, LPSTR buffer, int bufferMax)
{
    if (!buffer || bufferMax <= 0)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const WCHAR* text = nullptr;
    size_t length = 0;
    std::string narrow;
    if (FindString(instance, id, text, length))
    {
        const size_t room = static_cast<size_t>(bufferMax - 1);
        for (size_t i = 0; i < length; ++i)
        {
            WCHAR unit;
            std::memcpy(&unit, text + i, sizeof(unit));
            const char32_t c = static_cast<char32_t>(unit);
            if (narrow.size() + platform::Utf8Length(c) > room)
                break;
            platform::AppendUtf8(narrow, c);
        }
    }
    std::memcpy(buffer, narrow.c_str(), narrow.size() + 1);
    return static_cast<int>(narrow.size());
}

namespace platform
{
bool SetMainProgramResources(std::vector<BYTE> container, std::string* error)
{
    // An empty container removes the installed resources.
    std::shared_ptr<const CResourceContainer> resources;
    if (!container.empty() && !(resources = CResourceContainer::Open(std::move(container), error)))
        return false;
    CModuleTable& table = Modules();
    std::lock_guard<std::mutex> hold(table.lock);
    if (table.main->resources)
        table.retired.push_back(table.main->resources);
    table.main->resources = std::move(resources);
    table.mainResourcesRead = true;
    return true;
}

std::string GetLastLoadErrorText()
{
    return t_loadError;
}
} // namespace platform
