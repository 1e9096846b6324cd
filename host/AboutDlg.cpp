#include "AboutDlg.h"

#include "PluginApp.h"
#include "PluginInterface.h"
#include "WinVersion.h"

#include <cstdio>
#include <cstring>
#include <vector>

CAboutDlg::CAboutDlg(CWnd* owner)
    : CDialog(IDD_ABOUTBOX, owner), m_product("Vantrel plug-in"), m_legal("Copyright (C) Vantrel"),
      m_trademarks("Vantrel"), m_comments("Host-compatible filter plug-in")
{
}

void CAboutDlg::TakeVersionTexts(const void* versionInfo)
{
    if (!versionInfo)
        return;
    void* data = nullptr;
    UINT length = 0;
    if (!VerQueryValueA(versionInfo, "\\VarFileInfo\\Translation", &data, &length))
        return;
    const UINT entries = length / 4;
    for (UINT i = 0; i < entries; ++i)
    {
        WORD pair[2];
        std::memcpy(pair, static_cast<const BYTE*>(data) + size_t(i) * 4, sizeof(pair));
        auto value = [&](const char* name, CString& text) -> bool
        {
            char path[96];
            std::snprintf(path, sizeof(path), "\\StringFileInfo\\%04x%04x\\%s", pair[0], pair[1], name);
            void* found = nullptr;
            UINT count = 0;
            if (!VerQueryValueA(versionInfo, path, &found, &count) || !found || count == 0)
                return false;
            text = static_cast<const char*>(found);
            return true;
        };
        CString text;
        if (value("Comments", text))
            m_comments = text;
        if (value("LegalTrademarks", text))
            m_trademarks = text;
        if (value("ProductName", text))
            m_product = text;
        if (value("ProductVersion", text))
            m_product += " Version " + text;
        if (value("LegalCopyright", text))
            m_legal = text;
        if (value("CompanyName", text))
            m_legal += text;
    }
}

BOOL CAboutDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetDlgItemText(IDC_ABOUT_PRODUCT, m_product);
    SetDlgItemText(IDC_ABOUT_LEGAL, m_legal);
    SetDlgItemText(IDC_ABOUT_TRADEMARKS, m_trademarks);
    SetDlgItemText(IDC_ABOUT_COMMENTS, m_comments);
    return TRUE;
}

void CAboutDlg::OnLButtonUp(UINT, CPoint)
{
    Default();
    EndDialog(0);
}

BEGIN_MESSAGE_MAP(CAboutDlg, CDialog)
ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

int16_t CPluginApp::OnAbout(FilterRecord*, intptr_t*)
{
    CAboutDlg about;
    // Loaded every time, so that the box shows the language chosen last; the
    // library stays loaded until the next run frees it.
    if (!LoadResourceDll())
        return ioErr;
    const std::string file = GetLanguagesFolder() + m_currentLibrary;
    const DWORD size = GetFileVersionInfoSizeA(file.c_str(), nullptr);
    if (size > 0)
    {
        std::vector<BYTE> info(size);
        if (GetFileVersionInfoA(file.c_str(), 0, size, info.data()))
            about.TakeVersionTexts(info.data());
    }
    about.DoModal();
    return noErr;
}
