// The class library's application object, as a plug-in (a regular library
// of the class library) uses it: the one application of the module, its
// names, its registry key, and the start-up and shutdown operations that
// the module's loading and unloading call.
//
// There is no message loop here: a plug-in runs inside its host's, and its
// modal dialogs run their own.
#pragma once

#include "WinTypes.h"

#include <string>

class CWinApp
{
  public:
    // Becomes the module's application (AfxGetApp) until it is destroyed;
    // its name captions the class library's message boxes.
    explicit CWinApp(LPCSTR appName = nullptr);
    virtual ~CWinApp();
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;

    // Start-up, when the module is loaded: FALSE makes the start-up fail.
    virtual BOOL InitInstance();
    // Shutdown, when the module is unloaded; answers the exit code (0).
    virtual int ExitInstance();

    // The registry key below HKEY_CURRENT_USER "Software" under which the
    // application keeps its settings; the profile name becomes the
    // application's name.
    void SetRegistryKey(LPCSTR key);

    // The application's name, fixed at construction.
    std::string m_pszAppName;
    // The module's file name without folder and extension.
    std::string m_pszExeName;
    // Set by SetRegistryKey; empty before.
    std::string m_pszRegistryKey;
    std::string m_pszProfileName;
    // The module the application lives in.
    HINSTANCE m_hInstance = nullptr;
};

// The module's application, or null while none exists.
CWinApp* AfxGetApp();
