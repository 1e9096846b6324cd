#include "MainDlgTestSupport.h"

#include "AfxResource.h"
#include "DialogIds.h"
#include "WinModule.h"

BEGIN_MESSAGE_MAP(CFramePanel, CControlsDlg)
ON_MESSAGE(WM_TOOL_CHANGED, OnIgnored)
ON_MESSAGE(WM_VIEW_CHANGED, OnIgnored)
ON_MESSAGE(WM_TIMER, OnIgnored)
END_MESSAGE_MAP()

CEnglishResources::CEnglishResources()
{
    const std::string path = std::string(ORBRYN_LANGUAGES_DIR) + "/OB_EN_x64.dll";
    m_library = LoadLibraryA(path.c_str());
    if (!m_library)
    {
        m_why = platform::GetLastLoadErrorText();
        return;
    }
    m_previous = AfxGetResourceHandle();
    AfxSetResourceHandle(m_library);
}

CEnglishResources::~CEnglishResources()
{
    if (!m_library)
        return;
    AfxSetResourceHandle(m_previous);
    FreeLibrary(m_library);
}
