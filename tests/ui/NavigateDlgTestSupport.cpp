#include "NavigateDlgTestSupport.h"

#include "AfxResource.h"
#include "WinInput.h"
#include "WinModule.h"
#include "WinPaint.h"
#include "WinWindow.h"

#include <ostream>
#include <string>

bool operator==(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

void PrintTo(const RECT& r, std::ostream* os)
{
    *os << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}

BEGIN_MESSAGE_MAP(CRecordingNavigator, CNavigateDlg)
ON_MESSAGE(WM_PAINT, OnPaintCounted)
END_MESSAGE_MAP()

BOOL CRecordingNavigator::OnInitDialog()
{
    RECT r;
    GetClientRect(&r);
    initialClient = SIZE{r.right - r.left, r.bottom - r.top};
    return CNavigateDlg::OnInitDialog();
}

LRESULT CRecordingNavigator::OnPaintCounted(WPARAM wParam, LPARAM lParam)
{
    ++paints;
    return OnPaint(wParam, lParam);
}

void NavigatorTest::SetUp()
{
    ASSERT_EQ(InitImagingLibrary(), 0);
    const std::string path = std::string(ORBRYN_LANGUAGES_DIR) + "/OB_EN_x64.dll";
    library = LoadLibraryA(path.c_str());
    ASSERT_TRUE(library) << platform::GetLastLoadErrorText();
    previousResources = AfxGetResourceHandle();
    AfxSetResourceHandle(library);
    SetCursorPos(Pointer().x, Pointer().y);
}

void NavigatorTest::TearDown()
{
    ResetDriver();
    AfxSetResourceHandle(previousResources);
    if (library)
        FreeLibrary(library);
    image.Destroy();
    ExitImagingLibrary();
}

void NavigatorTest::MakePicture(int w, int h, bool gradient)
{
    ASSERT_TRUE(image.CreateRgb8(w, h).Succeeded());
    for (int y = 0; y < h; ++y)
    {
        BYTE* row = image.GetRowPointer(y, 0, w);
        for (int x = 0; x < w; ++x)
        {
            const bool right = x >= w / 2;
            row[x * 3 + 0] = right ? 20 : 230;
            row[x * 3 + 1] = BYTE(gradient ? 20 + 40 * y / h : 90);
            row[x * 3 + 2] = right ? 230 : 20;
        }
        image.ReleaseRow(y);
    }
}

void NavigatorTest::Drive(std::function<void(platform::CModalSession&)> drag)
{
    // Every popup opens with the pointer at rest in one place, no button
    // held.
    platform::SetKeyDown(VK_LBUTTON, false);
    platform::SetKeyDown(VK_RBUTTON, false);
    SetCursorPos(Pointer().x, Pointer().y);
    driver.OnNextModal([](platform::CModalSession& s) { s.RunUntilIdle(); });
    driver.OnNextModal(std::move(drag));
}

void NavigatorTest::Prepare(CNavigateDlg& navigator, int w, int h, const RECT& region)
{
    MakePicture(w, h);
    navigator.SetImage(&image);
    navigator.SetRegion(region);
}

void NavigatorTest::DragBy(int dx, int dy)
{
    Drive(
        [dx, dy](platform::CModalSession& s)
        {
            const POINT to{Pointer().x + dx, Pointer().y + dy};
            s.PostPointerMove(to);
            s.PostButton(to, false);
            s.RunUntilIdle();
        });
}

void NavigatorTest::ResetDriver()
{
    platform::CUiDriver::Script script;
    while (driver.TakeScript(&script))
    {
    }
}

COLORREF NavigatorTest::ClientPixel(HWND window, int x, int y)
{
    HWND top = window;
    while (GetWindowLongA(top, GWL_STYLE) & WS_CHILD)
        top = GetParent(top);
    RECT wr;
    GetWindowRect(top, &wr);
    POINT p{x, y};
    ClientToScreen(window, &p);
    COLORREF c = 0xFFFFFFFF;
    platform::ReadSurfacePixel(top, p.x - wr.left, p.y - wr.top, &c);
    return c;
}
