#include "WidgetTestSupport.h"

#include "AfxResource.h"
#include "EZSkin.h"
#include "SCheckBoxCtrl.h"
#include "SGraphCtrl.h"
#include "SSliderCtrl.h"
#include "WinModule.h"

#include <string>

void ResetWidgetState()
{
    ResetSkinManager();
    ResetSliderSurfaces();
    ResetCheckBoxSurfaces();
    ResetGraphState();
}

CSkinnedResources::CSkinnedResources()
{
    const std::string path = std::string(ORBRYN_LANGUAGES_DIR) + "/OB_EN_x64.dll";
    m_module = LoadLibraryA(path.c_str());
    EXPECT_TRUE(m_module) << platform::GetLastLoadErrorText();
    m_previous = AfxGetResourceHandle();
    AfxSetResourceHandle(m_module);
    ResetWidgetState();
}

CSkinnedResources::~CSkinnedResources()
{
    // The components point into the library's resources: they go first.
    ResetWidgetState();
    AfxSetResourceHandle(m_previous);
    if (m_module)
        FreeLibrary(m_module);
}

platform::CDlgItemTemplate TemplateControl(const char* className, DWORD id, const char* text, DWORD style)
{
    platform::CDlgItemTemplate item;
    item.className = className;
    item.id = id;
    item.text.text = text;
    item.style = WS_CHILD | WS_VISIBLE | style;
    item.cx = 20;
    item.cy = 10;
    return item;
}
