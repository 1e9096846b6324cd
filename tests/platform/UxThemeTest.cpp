#include "UxTheme.h"
#include "WinError.h"
#include "WinModule.h"

#include "GdiTestSurface.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
typedef HTHEME (*OpenThemeDataProc)(HWND, LPCWSTR);
typedef HRESULT (*CloseThemeDataProc)(HTHEME);
typedef HRESULT (*DrawThemeBackgroundProc)(HTHEME, HDC, int, int, const RECT*, const RECT*);

// The three entry points the button faces fetch by name.
struct CThemeEntries
{
    HMODULE module = nullptr;
    OpenThemeDataProc open = nullptr;
    CloseThemeDataProc close = nullptr;
    DrawThemeBackgroundProc draw = nullptr;

    CThemeEntries()
    {
        module = LoadLibraryA("UxTheme.dll");
        if (module == nullptr)
            return;
        open = reinterpret_cast<OpenThemeDataProc>(GetProcAddress(module, "OpenThemeData"));
        close = reinterpret_cast<CloseThemeDataProc>(GetProcAddress(module, "CloseThemeData"));
        draw = reinterpret_cast<DrawThemeBackgroundProc>(GetProcAddress(module, "DrawThemeBackground"));
    }
    ~CThemeEntries()
    {
        if (module != nullptr)
            FreeLibrary(module);
    }
};

TEST(UxThemeTest, LoadsAsABuiltInModuleWhoseThemesAreNull)
{
    CThemeEntries entries;
    ASSERT_NE(entries.module, nullptr);
    ASSERT_NE(entries.open, nullptr);
    ASSERT_NE(entries.close, nullptr);
    ASSERT_NE(entries.draw, nullptr);
    EXPECT_EQ(GetProcAddress(entries.module, "NoSuchExport"), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_PROC_NOT_FOUND));
    // Any case, counted: a second load is the same module.
    HMODULE again = LoadLibraryA("uxtheme");
    EXPECT_EQ(again, entries.module);
    FreeLibrary(again);
    EXPECT_EQ(GetModuleHandleA("UXTHEME.DLL"), entries.module);
    // No visual style: the classic faces are drawn.
    EXPECT_EQ(entries.open(nullptr, L"BUTTON"), nullptr);
    EXPECT_FALSE(IsThemeActive());
    const RECT r{0, 0, 4, 4};
    EXPECT_EQ(entries.draw(reinterpret_cast<HTHEME>(0x1234), nullptr, 1, 1, &r, nullptr), E_HANDLE);
    // A path never names the built-in module.
    EXPECT_EQ(LoadLibraryA("/nonexistent/UxTheme.dll"), nullptr);
}

TEST(UxThemeTest, FakeThemeRecordsItsCallsAndPaintsFaces)
{
    platform::InstallFakeTheme(RGB(10, 20, 30));
    CThemeEntries entries;
    ASSERT_NE(entries.open, nullptr);
    CGdiTestSurface surface(10, 10, 255);
    int window;
    HWND hwnd = reinterpret_cast<HWND>(&window);
    HTHEME button = entries.open(hwnd, L"BUTTON");
    ASSERT_NE(button, nullptr);
    HTHEME combo = entries.open(nullptr, L"COMBOBOX");
    EXPECT_NE(combo, button);
    const RECT face{1, 1, 5, 5}, clip{0, 0, 3, 3};
    EXPECT_EQ(entries.draw(button, surface.dc, 1, 3, &face, nullptr), S_OK);
    EXPECT_EQ(entries.draw(combo, surface.dc, 1, 2, &face, &clip), S_OK);
    SIZE size{0, 0};
    EXPECT_EQ(GetThemePartSize(button, surface.dc, 1, 1, nullptr, TS_TRUE, &size), S_OK);
    EXPECT_EQ(size.cx, 16);
    EXPECT_EQ(DrawThemeText(button, surface.dc, 1, 1, L"OK", 2, DT_CENTER, 0, &face), S_OK);
    EXPECT_TRUE(IsThemeActive());
    EXPECT_EQ(entries.close(button), S_OK);
    EXPECT_EQ(entries.close(button), E_HANDLE);
    EXPECT_EQ(entries.close(combo), S_OK);
    EXPECT_EQ(surface.Bgr(4, 4), (std::vector<BYTE>{30, 20, 10}));
    EXPECT_EQ(surface.Bgr(5, 5), (std::vector<BYTE>{255, 255, 255}));

    const std::vector<platform::ThemeCall> calls = platform::TakeThemeCalls();
    std::vector<std::string> names;
    for (const platform::ThemeCall& c : calls)
        names.push_back(c.function);
    EXPECT_EQ(names, (std::vector<std::string>{"OpenThemeData", "OpenThemeData", "DrawThemeBackground",
                                               "DrawThemeBackground", "GetThemePartSize", "DrawThemeText",
                                               "IsThemeActive", "CloseThemeData", "CloseThemeData"}));
    ASSERT_EQ(calls.size(), 9u);
    EXPECT_EQ(calls[0].classList, L"BUTTON");
    EXPECT_EQ(calls[0].window, hwnd);
    EXPECT_EQ(calls[0].theme, button);
    EXPECT_EQ(calls[2].theme, button);
    EXPECT_EQ(calls[2].dc, surface.dc);
    EXPECT_EQ(calls[2].part, 1);
    EXPECT_EQ(calls[2].state, 3);
    EXPECT_EQ(calls[2].rect.right, 5);
    EXPECT_FALSE(calls[2].hasClip);
    EXPECT_TRUE(calls[3].hasClip);
    EXPECT_EQ(calls[3].clip.right, 3);
    EXPECT_EQ(calls[5].text, L"OK");
    EXPECT_TRUE(platform::TakeThemeCalls().empty());

    platform::RemoveFakeTheme();
    EXPECT_EQ(entries.open(nullptr, L"BUTTON"), nullptr);
}
} // namespace
