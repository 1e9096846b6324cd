// The tool palette: each of its six image buttons selects its tool in the
// view and leaves itself alone checked.
#include "DialogIds.h"
#include "ImagingLibrary.h"
#include "LanguageLibrary.h"
#include "ToolPalette.h"
#include "ToolView.h"
#include "ViewTestSupport.h"
#include "WinDialogTemplate.h"
#include "WinMessage.h"

#include <gtest/gtest.h>

namespace
{
platform::CDlgTemplate PaletteTemplate()
{
    platform::CDlgTemplate dlg;
    dlg.style = WS_POPUP | WS_CAPTION | WS_VISIBLE;
    dlg.cx = 60;
    dlg.cy = 40;
    dlg.caption = "Tools";
    SHORT x = 2;
    for (const CToolPalette::CButtonTool& b : CToolPalette::kButtonTools)
    {
        dlg.items.push_back(platform::MakeDlgItem("BUTTON", b.control, "", BS_PUSHBUTTON, x, 2, 9, 9));
        x = SHORT(x + 10);
    }
    return dlg;
}
} // namespace

TEST(ToolPalette, EachButtonSelectsItsToolAndIsTheOneChecked)
{
    ASSERT_EQ(InitImagingLibrary(), 0);
    {
        CLanguageLibrary library;
        CTestImageHost host;
        ASSERT_TRUE(host.before.CreateRgb8(20, 20).Succeeded());
        ASSERT_TRUE(host.image.CreateCopy(host.before).Succeeded());
        CViewWindow window(RUNTIME_CLASS(CToolView), &host, 40, 40);
        CToolPalette palette;
        ASSERT_TRUE(palette.CreateIndirect(PaletteTemplate(), nullptr));
        // The class library's initialisation bound the six buttons.
        for (int i = 0; i < CToolPalette::kButtons; ++i)
            ASSERT_NE(palette.Button(i).m_hWnd, nullptr) << i;
        palette.m_pView = window.View();
        for (int pressed = CToolPalette::kButtons - 1; pressed >= 0; --pressed)
        {
            const CToolPalette::CButtonTool& b = CToolPalette::kButtonTools[pressed];
            palette.SendMessage(WM_COMMAND, MAKEWPARAM(b.control, BN_CLICKED),
                                reinterpret_cast<LPARAM>(palette.Button(pressed).m_hWnd));
            EXPECT_EQ(window.View()->GetTool(), int(b.command)) << b.control;
            for (int i = 0; i < CToolPalette::kButtons; ++i)
                EXPECT_EQ(palette.Button(i).m_toggled, i == pressed ? 1 : 0) << "pressed " << b.control;
        }
        // Without a view (the palette of a dialog with a view is never given
        // one) a button only moves the checks.
        palette.m_pView = nullptr;
        palette.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PALETTE_6, BN_CLICKED),
                            reinterpret_cast<LPARAM>(palette.Button(5).m_hWnd));
        EXPECT_EQ(window.View()->GetTool(), int(ID_TOOL_ZOOM));
        EXPECT_EQ(palette.Button(5).m_toggled, 1);
        EXPECT_EQ(palette.Button(0).m_toggled, 0);
        palette.DestroyWindow();
    }
    ExitImagingLibrary();
}
