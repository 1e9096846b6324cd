#include "EZSkin.h"

#include "AfxResource.h"
#include "WinDirectory.h"
#include "WinModule.h"

#include <memory>

IMPLEMENT_DYNCREATE(IEZSkinIni)

BOOL IEZSkinIni::ReadInteger(LPCSTR, LPCSTR, CString&)
{
    return FALSE;
}
BOOL IEZSkinIni::ReadString(LPCSTR, LPCSTR, CString&)
{
    return FALSE;
}
BOOL IEZSkinIni::ReadColor(LPCSTR, LPCSTR, CString&)
{
    return FALSE;
}
BOOL IEZSkinIni::ReadRect(LPCSTR, LPCSTR, CString&)
{
    return FALSE;
}
BOOL IEZSkinIni::Open(LPCSTR)
{
    return FALSE;
}

BOOL IEZSkinComponent::LoadFromIni(IEZSkinIni*, BOOL)
{
    return FALSE;
}
BOOL IEZSkinComponent::LoadDefault()
{
    return FALSE;
}
void IEZSkinComponent::Unload() {}
BOOL IEZSkinComponent::IsLoaded() const
{
    return FALSE;
}
BOOL IEZSkinComponent::HasImages() const
{
    return TRUE;
}

const DWORD* LoadRawImage(UINT id, int width, int height)
{
    HMODULE module = AfxGetResourceHandle();
    HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(id), "RAW");
    if (!found)
        return nullptr;
    // Data shorter than the image would be read past its end: such a
    // resource counts as missing.
    if (SizeofResource(module, found) < static_cast<DWORD>(width) * static_cast<DWORD>(height) * 4)
        return nullptr;
    return static_cast<const DWORD*>(LockResource(LoadResource(module, found)));
}

CEZSkin::~CEZSkin()
{
    UnloadAll();
    m_components.clear();
    delete m_ini;
}

void CEZSkin::SetIniReader(LPCSTR className)
{
    CObject* created = AfxCreateObject(className);
    IEZSkinIni* reader = dynamic_cast<IEZSkinIni*>(created);
    if (created && !reader)
        delete created;
    delete m_ini;
    m_ini = reader;
}

IEZSkinComponent* CEZSkin::GetComponent(LPCSTR className)
{
    if (!className)
        return nullptr;
    auto entry = m_components.find(className);
    if (entry == m_components.end())
        return nullptr;
    if (!entry->second)
    {
        CObject* created = AfxCreateObject(className);
        entry->second = dynamic_cast<IEZSkinComponent*>(created);
        if (created && !entry->second)
            delete created;
        if (!entry->second)
            return nullptr;
    }
    IEZSkinComponent* component = entry->second;
    if (m_builtIn)
    {
        if (!component->IsLoaded())
        {
            component->Unload();
            component->LoadDefault();
        }
    }
    else if (!component->IsLoaded())
        component->LoadFromIni(m_ini, TRUE);
    return component;
}

void CEZSkin::UseBuiltInSkin()
{
    m_loadedSkin.Empty();
    m_builtIn = TRUE;
}

BOOL CEZSkin::LoadSkin(LPCSTR name)
{
    if (!name)
        return FALSE;
    if (!m_loadedSkin.IsEmpty() && m_loadedSkin.CompareNoCase(name) == 0)
        return TRUE;
    UnloadAll();
    if (!m_ini)
        return FALSE;
    const CString path = m_skinFolder + "\\" + name;
    WIN32_FIND_DATAA data;
    HANDLE search = FindFirstFileA(path, &data);
    if (search == INVALID_HANDLE_VALUE)
        return FALSE;
    FindClose(search);
    if (!m_ini->Open(path))
        return FALSE;
    m_builtIn = FALSE;
    m_loadedSkin = name;
    m_ini->ReadString("SKIN", "Name", m_displayName);
    m_ini->ReadString("SKIN", "Author", m_author);
    m_ini->ReadString("SKIN", "Comments", m_comments);
    return TRUE;
}

void CEZSkin::RegisterComponent(LPCSTR className)
{
    if (className)
        m_components.emplace(className, nullptr);
}

void CEZSkin::UnloadAll()
{
    for (auto& entry : m_components)
    {
        delete entry.second;
        entry.second = nullptr;
    }
}

namespace
{
// The process's one skin manager: built on first use, destroyed when the
// program (or library) unloads.
std::unique_ptr<CEZSkin>& SkinManagerHolder()
{
    static std::unique_ptr<CEZSkin> manager;
    return manager;
}
} // namespace

CEZSkin* GetSkinManager()
{
    std::unique_ptr<CEZSkin>& manager = SkinManagerHolder();
    if (!manager)
        manager = std::make_unique<CEZSkin>();
    return manager.get();
}

void ResetSkinManager()
{
    SkinManagerHolder().reset();
}
