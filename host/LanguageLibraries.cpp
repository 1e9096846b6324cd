// The language resource libraries: finding them beside the plug-in, reading
// the language each one declares, choosing the saved language's library
// (English by default) and making it the class library's resource module.
//
// Libraries are found and loaded by their full paths: the host's current
// directory and library search path stay as the host set them. They are
// loaded as data files: they hold resources only, and no code from that
// folder ever runs.
#include "PluginApp.h"

#include "AfxGlobals.h"
#include "AfxResource.h"
#include "WinDirectory.h"
#include "WinModule.h"
#include "WinRegistry.h"
#include "WinVersion.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
// The message when no language library can be loaded.
constexpr char kNoLanguageLibrary[] =
    "Can'n load resource DLL from 'Languages' folder.\n Please reinstall program.";

// The first language of a library's "\VarFileInfo\Translation", or false
// when the file has no version information or no translation.
bool ReadLibraryLanguage(const std::string& path, WORD* language)
{
    const DWORD size = GetFileVersionInfoSizeA(path.c_str(), nullptr);
    if (size == 0)
        return false;
    std::vector<BYTE> info(size);
    if (!GetFileVersionInfoA(path.c_str(), 0, size, info.data()))
        return false;
    void* translation = nullptr;
    UINT length = 0;
    if (!VerQueryValueA(info.data(), "\\VarFileInfo\\Translation", &translation, &length) || length < 4)
        return false;
    WORD first;
    std::memcpy(&first, translation, sizeof(first));
    *language = first;
    return true;
}

HMODULE LoadLanguageLibrary(const std::string& folder, const std::string& fileName)
{
    if (folder.empty())
        return nullptr;
    return LoadLibraryExA((folder + fileName).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
}

// Opens each level of a path below a key for all access, as the language
// choice is read, rewritten and deleted there.
HKEY OpenForAllAccess(HKEY root, std::initializer_list<const char*> levels)
{
    HKEY key = root;
    for (const char* level : levels)
    {
        HKEY next = nullptr;
        const LSTATUS status = RegOpenKeyExA(key, level, 0, KEY_ALL_ACCESS, &next);
        if (key != root)
            RegCloseKey(key);
        if (status != ERROR_SUCCESS)
            return nullptr;
        key = next;
    }
    return key;
}
} // namespace

std::string CPluginApp::GetLanguagesFolder() const
{
    const std::string path = GetModulePath();
    const size_t slash = path.rfind('\\');
    if (slash == std::string::npos)
        return std::string();
    const std::string folder = path.substr(0, slash) + "\\Languages_x64\\";
    CreateDirectoryA(folder.c_str(), nullptr);
    return folder;
}

int CPluginApp::EnumerateResourceDlls()
{
    const std::string folder = GetLanguagesFolder();
    int count = 0;
    if (!folder.empty())
    {
        WIN32_FIND_DATAA found;
        HANDLE search = FindFirstFileA((folder + "*.dll").c_str(), &found);
        if (search != INVALID_HANDLE_VALUE)
        {
            do
            {
                if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                    continue;
                // A file without version information (or without a language
                // in it) is not a language library: skipped.
                WORD language = 0;
                if (!ReadLibraryLanguage(folder + found.cFileName, &language))
                    continue;
                CResourceDllEntry& entry = m_resourceDlls.Entries[count];
                entry.LanguageId = language;
                entry.LanguageName = GetLanguageName(language);
                entry.FileName = found.cFileName;
                entry.LocalizedName[0] = 0;
                ++count;
            } while (count < kLanguageTableSize && FindNextFileA(search, &found));
            FindClose(search);
        }
    }
    m_resourceDlls.Count = int16_t(count);
    return count;
}

WORD CPluginApp::ReadSavedLanguage() const
{
    HKEY key =
        OpenForAllAccess(HKEY_CURRENT_USER, {"Software\\Vantrel", m_productKey.c_str(), m_version.c_str()});
    if (!key)
        return 0;
    WORD chosen = 0;
    BYTE data[65] = {};
    DWORD type = REG_NONE;
    DWORD size = 64;
    if (RegQueryValueExA(key, "Language", nullptr, &type, data, &size) == ERROR_SUCCESS)
    {
        if (type == REG_DWORD && size == 4)
        {
            DWORD value;
            std::memcpy(&value, data, sizeof(value));
            chosen = WORD(value);
        }
        else if (type == REG_SZ)
        {
            // The stored text need not end in a zero; the buffer has room
            // for one after the largest value read.
            data[size] = 0;
            const DWORD value = DWORD(std::atoi(reinterpret_cast<const char*>(data)));
            RegDeleteValueA(key, "Language");
            RegSetValueExA(key, "Language", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                           sizeof(value));
            chosen = WORD(value);
        }
    }
    RegCloseKey(key);
    return chosen;
}

bool CPluginApp::LoadResourceDll()
{
    SetRegistryKey(m_productKey.c_str());
    EnumerateResourceDlls();
    const WORD saved = ReadSavedLanguage();

    std::string chosen;
    for (int i = 0; i < m_resourceDlls.Count; ++i)
        if (m_resourceDlls.Entries[i].LanguageId == saved)
            chosen = m_resourceDlls.Entries[i].FileName;
    if (chosen.empty())
        chosen = m_defaultLibrary;

    const std::string folder = GetLanguagesFolder();
    std::string loadedName = chosen;
    HMODULE library = LoadLanguageLibrary(folder, chosen);
    if (!library && chosen != m_defaultLibrary)
    {
        loadedName = m_defaultLibrary;
        library = LoadLanguageLibrary(folder, m_defaultLibrary);
    }
    if (!library)
    {
        AfxMessageBox(kNoLanguageLibrary, MB_OK);
        return false;
    }
    // A library loaded before (an About box leaves its own loaded) gives way
    // to the new one.
    FreeResourceDll();
    m_resourceModule = library;
    AfxSetResourceHandle(library);
    LoadLocalizedLanguageNames();
    m_currentLibrary = loadedName;
    return true;
}

void CPluginApp::LoadLocalizedLanguageNames()
{
    for (int i = 0; i < kKnownLanguageCount && i < m_languages.Count; ++i)
    {
        WCHAR text[kLocalizedNameLength] = {};
        LoadStringW(m_resourceModule, LocalizedLanguageNameId(i), text, kLocalizedNameLength);
        SetLocalizedName(m_languages.Entries[i].LocalizedName, text);
    }
}

void CPluginApp::UpdateFoundLanguageNames()
{
    for (int i = 0; i < m_resourceDlls.Count; ++i)
    {
        CResourceDllEntry& entry = m_resourceDlls.Entries[i];
        SetLocalizedName(entry.LocalizedName, FindLocalizedLanguageName(entry.LanguageId).c_str());
    }
}

void CPluginApp::FreeResourceDll()
{
    if (!m_resourceModule)
        return;
    if (AfxGetResourceHandle() == m_resourceModule)
        AfxSetResourceHandle(nullptr);
    FreeLibrary(m_resourceModule);
    m_resourceModule = nullptr;
}
