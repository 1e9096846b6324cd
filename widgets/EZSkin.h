// The skin manager and the skin components of the skinned controls.
//
// IEZSkinComponent holds the image pointers and metrics of one control
// class's skin; CEZSkin, the one process-wide manager (GetSkinManager),
// creates each component on first use by its class name and loads it. The
// built-in skin takes its images from "RAW" resources of the class library's
// current resource module (the language library while the dialog runs);
// named skins would load through an IEZSkinIni reader, of which the system
// installs none.
#pragma once

#include "AfxString.h"
#include "DynCreate.h"

#include <map>
#include <string>

class IEZSkinIni : public CObject
{
    DECLARE_DYNCREATE(IEZSkinIni)

  public:
    IEZSkinIni() = default;
    virtual BOOL ReadInteger(LPCSTR section, LPCSTR key, CString& value);
    virtual BOOL ReadString(LPCSTR section, LPCSTR key, CString& value);
    virtual BOOL ReadColor(LPCSTR section, LPCSTR key, CString& value);
    virtual BOOL ReadRect(LPCSTR section, LPCSTR key, CString& value);
    virtual BOOL Open(LPCSTR path);
};

class IEZSkinComponent : public CObject
{
  public:
    // Load from a named skin; every concrete component loads its default.
    virtual BOOL LoadFromIni(IEZSkinIni* ini, BOOL all);
    // Loads the built-in images and metrics; TRUE when every image was found.
    virtual BOOL LoadDefault();
    // Clears the holds-images flag.
    virtual void Unload();
    virtual BOOL IsLoaded() const;
    virtual BOOL HasImages() const;

  protected:
    IEZSkinComponent() = default;
};

// A "RAW" image of the current resource module: width x height pixels of
// red, green, blue, alpha, rows top first. Null when the resource is missing
// or holds fewer bytes than that size needs.
const DWORD* LoadRawImage(UINT id, int width, int height);

class CEZSkin : public CObject
{
  public:
    CEZSkin() = default;
    ~CEZSkin() override;
    CEZSkin(const CEZSkin&) = delete;
    CEZSkin& operator=(const CEZSkin&) = delete;

    // Creates the reader by class name and keeps it, deleting the one it
    // replaces.
    virtual void SetIniReader(LPCSTR className);
    // The component of a registered name, created and loaded when needed;
    // null for a name never registered or a class that cannot be created.
    virtual IEZSkinComponent* GetComponent(LPCSTR className);
    virtual void UseBuiltInSkin();
    virtual BOOL LoadSkin(LPCSTR name);
    virtual void RegisterComponent(LPCSTR className);
    // Deletes every component; the names stay registered.
    virtual void UnloadAll();

    BOOL IsBuiltIn() const { return m_builtIn; }
    const CString& LoadedSkinName() const { return m_loadedSkin; }
    const CString& DisplayName() const { return m_displayName; }
    const CString& Author() const { return m_author; }
    const CString& Comments() const { return m_comments; }
    void SetSkinFolder(LPCSTR folder) { m_skinFolder = folder; }
    BOOL IsRegistered(LPCSTR className) const { return m_components.count(className) != 0; }

  private:
    std::map<std::string, IEZSkinComponent*> m_components;
    IEZSkinIni* m_ini = nullptr;
    CString m_displayName = "Default";
    CString m_author;
    CString m_comments;
    CString m_skinFolder;
    CString m_loadedSkin;
    BOOL m_builtIn = TRUE;
};

// The one skin manager, created on the first call.
CEZSkin* GetSkinManager();
// Tests: destroys the manager (and its components), so that the next
// GetSkinManager starts afresh.
void ResetSkinManager();
