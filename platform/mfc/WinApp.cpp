#include "WinApp.h"

#include "AfxGlobals.h"

namespace
{
CWinApp*& CurrentApp()
{
    static CWinApp* app = nullptr;
    return app;
}
} // namespace

CWinApp::CWinApp(LPCSTR appName)
{
    if (appName)
        m_pszAppName = appName;
    CurrentApp() = this;
    AfxGetModuleState()->m_lpszCurrentAppName = m_pszAppName.empty() ? nullptr : m_pszAppName.c_str();
}

CWinApp::~CWinApp()
{
    if (CurrentApp() != this)
        return;
    CurrentApp() = nullptr;
    AfxGetModuleState()->m_lpszCurrentAppName = nullptr;
}

BOOL CWinApp::InitInstance()
{
    return TRUE;
}

int CWinApp::ExitInstance()
{
    return 0;
}

void CWinApp::SetRegistryKey(LPCSTR key)
{
    m_pszRegistryKey = key ? key : "";
    m_pszProfileName = m_pszAppName;
}

CWinApp* AfxGetApp()
{
    return CurrentApp();
}
