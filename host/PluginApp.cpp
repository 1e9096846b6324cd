#include "PluginApp.h"

#include "ImagingLibrary.h"
#include "PluginInterface.h"
#include "WinCommonControls.h"
#include "WinModule.h"

#include <cstring>

CPluginApp::CPluginApp(LPCSTR appName) : CWinApp(appName)
{
    InitLanguageTable();
}

CPluginApp::~CPluginApp() = default;

CPluginApp* GetPluginApp()
{
    return dynamic_cast<CPluginApp*>(AfxGetApp());
}

void CPluginApp::Dispatch(int16_t selector, FilterRecord* record, intptr_t* data, int16_t* result)
{
    int16_t answer = 0;
    switch (selector)
    {
    case HOST_SELECTOR_ABOUT:
        answer = OnAbout(record, data);
        break;
    case HOST_SELECTOR_PARAMETERS:
        answer = OnParameters(record, data);
        break;
    case HOST_SELECTOR_PREPARE:
        answer = OnPrepare(record, data);
        break;
    case HOST_SELECTOR_START:
        answer = OnStart(record, data);
        break;
    case HOST_SELECTOR_CONTINUE:
        answer = OnContinue(record, data);
        break;
    case HOST_SELECTOR_FINISH:
        answer = OnFinish(record, data);
        break;
    default:
        return;
    }
    *result = answer;
}

void CPluginApp::RequestWholeImage(FilterRecord* record)
{
    const Rect whole{0, 0, record->imageSize.v, record->imageSize.h};
    record->inRect = record->outRect = record->maskRect = whole;
    record->inLoPlane = record->outLoPlane = 0;
    record->inHiPlane = record->outHiPlane = int16_t(record->planes - 1);
    // The plug-in merges through the selection itself.
    record->autoMask = 0;
}

int16_t CPluginApp::OnParameters(FilterRecord* record, intptr_t*)
{
    RequestWholeImage(record);
    return noErr;
}

int16_t CPluginApp::OnPrepare(FilterRecord*, intptr_t*)
{
    return noErr;
}

int16_t CPluginApp::OnStart(FilterRecord* record, intptr_t*)
{
    RequestWholeImage(record);
    return noErr;
}

int16_t CPluginApp::OnContinue(FilterRecord* record, intptr_t*)
{
    if (!CheckImageMode(record, record->platformData))
        return userCanceledErr;
    m_imageHolder.SetFilterRecord(record);
    m_imageHolder.ReadHostImage();
    // An image that could not be had for want of memory is the host's
    // out-of-memory case, not a cancel.
    if (!IsReadyToRun())
        return m_imageHolder.ReadRanOutOfMemory() ? memFullErr : userCanceledErr;
    m_runFailure = 0;
    if (!Run())
        return m_runFailure ? m_runFailure : userCanceledErr;
    // A write-back that failed leaves the output unfinished: the host must
    // not keep it, so the failure is answered instead of success.
    if (!m_imageHolder.WriteHostImage())
        return m_imageHolder.WriteRanOutOfMemory() || m_imageHolder.ReadRanOutOfMemory() ? memFullErr
                                                                                         : userCanceledErr;
    const Rect empty{0, 0, 0, 0};
    record->inRect = record->outRect = record->maskRect = empty;
    record->autoMask = 0;
    return noErr;
}

int16_t CPluginApp::OnFinish(FilterRecord*, intptr_t*)
{
    return noErr;
}

bool CPluginApp::CheckImageMode(FilterRecord* record, void*)
{
    return record->imageMode == HOST_MODE_GRAYSCALE || record->imageMode == HOST_MODE_RGB;
}

bool CPluginApp::IsReadyToRun()
{
    if (!IsImageCreated(m_imageHolder.GetImage()))
        return false;
    if (m_imageHolder.IsMasked() && !IsImageCreated(m_imageHolder.GetMask()))
        return false;
    return !IsRectEmpty(&m_imageHolder.GetWorkingRect());
}

bool CPluginApp::Run()
{
    return true;
}

BOOL CPluginApp::InitInstance()
{
    InitImagingLibrary(nullptr);
    InitCommonControls();
    return CWinApp::InitInstance();
}

int CPluginApp::ExitInstance()
{
    ExitImagingLibrary();
    return CWinApp::ExitInstance();
}

void CPluginApp::InitLanguageTable()
{
    for (int i = 0; i < kKnownLanguageCount; ++i)
    {
        CLanguageEntry& entry = m_languages.Entries[i];
        entry.LanguageId = kKnownLanguages[i].LanguageId;
        entry.EnglishName = kKnownLanguages[i].EnglishName;
        entry.LocalizedName[0] = 0;
    }
    m_languages.Count = kKnownLanguageCount;
}

std::string CPluginApp::GetLanguageName(WORD languageId) const
{
    if (m_languages.Count <= 0)
        return std::string();
    for (int i = 0; i < m_languages.Count; ++i)
        if (m_languages.Entries[i].LanguageId == languageId)
            return m_languages.Entries[i].EnglishName;
    return m_languages.Entries[0].EnglishName;
}

std::wstring CPluginApp::FindLocalizedLanguageName(WORD languageId) const
{
    if (m_languages.Count <= 0)
        return std::wstring();
    for (int i = 0; i < m_languages.Count; ++i)
        if (m_languages.Entries[i].LanguageId == languageId)
            return m_languages.Entries[i].LocalizedName;
    return m_languages.Entries[0].LocalizedName;
}

std::string CPluginApp::GetModulePath() const
{
    if (!m_modulePath.empty())
        return m_modulePath;
    HMODULE self = GetModuleHandleA((m_pszExeName + ".8bf").c_str());
    if (!self)
        return std::string();
    char path[4096];
    const DWORD length = GetModuleFileNameA(self, path, sizeof(path));
    return length > 0 && length < sizeof(path) ? std::string(path, length) : std::string();
}

void CPluginApp::SetModulePath(const std::string& path)
{
    m_modulePath = path;
}
