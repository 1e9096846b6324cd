#include "PanelTestSupport.h"

#include "AfxResource.h"
#include "DialogIds.h"
#include "EZSkin.h"
#include "SCheckBoxCtrl.h"
#include "SGraphCtrl.h"
#include "SSliderCtrl.h"
#include "ToolView.h"
#include "WinDialogTemplate.h"
#include "WinModule.h"
#include "WinWindow.h"

#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <string>

namespace
{
void ResetWidgets()
{
    ResetSkinManager();
    ResetSliderSurfaces();
    ResetCheckBoxSurfaces();
    ResetGraphState();
}

platform::CDlgItemTemplate Control(const char* className, DWORD id, DWORD style, SHORT x, SHORT y, SHORT cx,
                                   SHORT cy, const char* text = "")
{
    return platform::MakeDlgItem(className, id, text, style, x, y, cx, cy);
}

// Room for the panel (150 x 380 dialog units) right of a view.
platform::CDlgTemplate MainTemplate()
{
    platform::CDlgTemplate dlg;
    dlg.style = WS_POPUP | WS_CAPTION | WS_THICKFRAME | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    dlg.pointSize = 8;
    dlg.typeface = "MS Shell Dlg";
    dlg.cx = 420;
    dlg.cy = 440;
    dlg.caption = "Orbryn Zent";
    dlg.items.push_back(Control("STATIC", IDC_VIEW, 0, 4, 4, 258, 412));
    dlg.items.push_back(Control("STATIC", IDC_ZOOM_TEXT, 0, 4, 424, 30, 8));
    dlg.items.push_back(Control("STATIC", IDC_PROGRESS, 0, 40, 424, 80, 8));
    dlg.items.push_back(Control("STATIC", IDC_TOOL_HINT, 0, 126, 424, 136, 8));
    dlg.items.push_back(Control("BUTTON", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 268, 4, 46, 14, "OK"));
    dlg.items.push_back(Control("BUTTON", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 318, 4, 46, 14, "Cancel"));
    dlg.items.push_back(
        Control("BUTTON", ID_PLUGIN_HELP, BS_PUSHBUTTON | WS_TABSTOP, 368, 4, 46, 14, "Help"));
    dlg.items.push_back(Control("STATIC", IDC_PRESETS_AREA, 0, 268, 24, 148, 8, "Presets"));
    dlg.items.push_back(Control("COMBOBOX", IDC_PRESETS, CBS_DROPDOWNLIST | WS_TABSTOP, 268, 34, 108, 12));
    dlg.items.push_back(Control("BUTTON", IDC_SAVE_PRESET, BS_OWNERDRAW | WS_TABSTOP, 380, 33, 16, 14));
    dlg.items.push_back(Control("BUTTON", IDC_DELETE_PRESET, BS_OWNERDRAW | WS_TABSTOP, 398, 33, 16, 14));
    dlg.items.push_back(Control("STATIC", IDC_RIGHT_EDGE, 0, 268, 50, 148, 2));
    dlg.items.push_back(Control("STATIC", IDC_PANEL, 0, 266, 54, 150, 362));
    dlg.items.push_back(Control("BUTTON", IDC_PREFERENCES, BS_OWNERDRAW | WS_TABSTOP, 268, 422, 16, 14));
    return dlg;
}
} // namespace

CLanguageResources::CLanguageResources()
{
    const std::string path = std::string(ORBRYN_LANGUAGES_DIR) + "/OB_EN_x64.dll";
    m_module = LoadLibraryA(path.c_str());
    EXPECT_TRUE(m_module) << platform::GetLastLoadErrorText();
    m_previous = AfxGetResourceHandle();
    AfxSetResourceHandle(m_module);
    ResetWidgets();
}

CLanguageResources::~CLanguageResources()
{
    // The skins point into the library's resources: they go first.
    ResetWidgets();
    AfxSetResourceHandle(m_previous);
    if (m_module)
        FreeLibrary(m_module);
}

int32_t CGatedCommand::Process(CJobDesc& job)
{
    {
        // A cancelled job is let go at once.
        std::unique_lock<std::mutex> lock(m_mutex);
        while (m_closed && !m_abort)
            m_changed.wait_for(lock, std::chrono::milliseconds(5));
    }
    return CCmdOrbryn::Process(job);
}

void CGatedCommand::Close()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_closed = true;
}

void CGatedCommand::Open()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_closed = false;
    }
    m_changed.notify_all();
}

CPanelTestDlg::CPanelTestDlg() : CPluginMainDlg(0, 0, RUNTIME_CLASS(CToolView), 0)
{
    InitModalIndirect(MainTemplate());
}

CToolView* CPanelTestDlg::ToolView() const
{
    return dynamic_cast<CToolView*>(GetView());
}

BOOL CPanelTestDlg::OnInitDialog()
{
    const BOOL result = CPluginMainDlg::OnInitDialog();
    if (!result || !m_pPanel || m_pPanel->m_hWnd)
        return result;
    m_pPanel->m_pOwner = this;
    if (!m_pPanel->Create(m_pPanel->GetTemplateId(), this))
        return result;
    if (CWnd* placeholder = GetDlgItem(IDC_PANEL))
    {
        RECT r;
        placeholder->GetWindowRect(&r);
        ScreenToClient(&r);
        placeholder->DestroyWindow();
        m_pPanel->SetDlgCtrlID(IDC_PANEL);
        m_pPanel->SetWindowPos(nullptr, r.left, r.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    }
    m_pPanel->ShowWindow(SW_SHOW);
    return result;
}

void MakeNoisyPicture(CBandedImage& image, int w, int h, unsigned seed)
{
    ASSERT_TRUE(image.CreateRgb8(w, h).Succeeded());
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> noise(-40, 40);
    for (int y = 0; y < h; ++y)
    {
        BYTE* row = image.GetRowPointer(y, 0, w);
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 3; ++c)
            {
                const int base = (x * 255) / std::max(1, w - 1) / (c + 1) + ((x / 16 + y / 16) % 2) * 60;
                row[x * 3 + c] = BYTE(std::clamp(base + noise(random), 0, 255));
            }
        image.ReleaseRow(y);
    }
}

CBgr PixelAt(CBandedImage& image, int x, int y)
{
    BYTE* p = image.GetRowPointer(y, x, 1);
    const CBgr pixel{p[0], p[1], p[2]};
    image.ReleaseRow(y);
    return pixel;
}

int DifferentPixels(CBandedImage& a, CBandedImage& b, const RECT& inside)
{
    int count = 0;
    for (int y = inside.top; y < inside.bottom; ++y)
        for (int x = inside.left; x < inside.right; ++x)
            if (!(PixelAt(a, x, y) == PixelAt(b, x, y)))
                ++count;
    return count;
}

bool SamePixels(CBandedImage& a, CBandedImage& b)
{
    if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight())
        return false;
    return DifferentPixels(a, b, RECT{0, 0, a.GetWidth(), a.GetHeight()}) == 0;
}
