#include "PanelTestSupport.h"

#include "AfxResource.h"
#include "DialogIds.h"
#include "EZSkin.h"
#include "SCheckBoxCtrl.h"
#include "SGraphCtrl.h"
#include "SSliderCtrl.h"
#include "ToolView.h"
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

CToolView* CPanelTestDlg::ToolView() const
{
    return dynamic_cast<CToolView*>(GetView());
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
