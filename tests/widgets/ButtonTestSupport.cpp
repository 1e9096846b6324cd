#include "ButtonTestSupport.h"

#include "AfxResource.h"
#include "ResourceContainer.h"
#include "ResourceLayouts.h"
#include "Utf8.h"
#include "WinMessage.h"
#include "WinModule.h"
#include "Wnd.h"

#include <gtest/gtest.h>
#include <png.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace widgettest
{
std::vector<BYTE> EncodePng(const CPicture& picture, PixelFn pixel)
{
    CPngImage png;
    png.width = UINT(picture.width);
    png.height = UINT(picture.height);
    png.color = picture.color;
    png.alpha = picture.alpha;
    png.bitDepth = picture.bitDepth;
    EXPECT_TRUE(png.Allocate());
    const int channels = png.Channels();
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
        {
            BYTE rgba[4] = {0, 0, 0, 255};
            pixel(x, y, rgba);
            BYTE samples[4];
            int n = 0;
            if (picture.color == PngColor::Gray)
                samples[n++] = rgba[0];
            else
                for (int c = 0; c < 3; ++c)
                    samples[n++] = rgba[c];
            if (picture.alpha)
                samples[n++] = rgba[3];
            for (int c = 0; c < channels; ++c)
            {
                const size_t at = (size_t(y) * picture.width + x) * channels + c;
                if (picture.bitDepth == 16)
                {
                    const uint16_t v = uint16_t(samples[c] * 257);
                    std::memcpy(png.pixels.data() + at * 2, &v, 2);
                }
                else
                    png.pixels[at] = samples[c];
            }
        }
    char* buffer = nullptr;
    size_t size = 0;
    FILE* stream = open_memstream(&buffer, &size);
    std::string error;
    EXPECT_TRUE(WritePngStream(stream, png, error)) << error;
    std::fclose(stream);
    std::vector<BYTE> bytes(buffer, buffer + size);
    std::free(buffer);
    return bytes;
}

std::vector<BYTE> EncodePalettePng(int width, int height)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(width);
    image.height = png_uint_32(height);
    image.format = PNG_FORMAT_RGBA_COLORMAP;
    image.colormap_entries = 2;
    const BYTE colormap[8] = {255, 0, 0, 255, 0, 0, 255, 64};
    std::vector<BYTE> indices(size_t(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            indices[size_t(y) * width + x] = y < height / 2 ? 0 : 1;
    png_alloc_size_t size = 0;
    EXPECT_TRUE(png_image_write_get_memory_size(image, size, 0, indices.data(), 0, colormap));
    std::vector<BYTE> bytes(size);
    EXPECT_TRUE(png_image_write_to_memory(&image, bytes.data(), &size, 0, indices.data(), 0, colormap));
    bytes.resize(size);
    return bytes;
}

void InstallResources(const std::map<UINT, std::vector<BYTE>>& pngs,
                      const std::map<UINT, std::string>& strings)
{
    using platform::CResourceKey;
    platform::CResourceContainerBuilder builder;
    for (const auto& [id, bytes] : pngs)
        ASSERT_TRUE(
            builder.Add(CResourceKey::FromName("PNG"), CResourceKey::FromOrdinal(WORD(id)), 1033, bytes));
    std::map<WORD, std::array<std::u32string, platform::kStringsPerBlock>> blocks;
    for (const auto& [id, text] : strings)
    {
        std::u32string wide;
        ASSERT_TRUE(platform::DecodeUtf8(text, wide));
        blocks[platform::StringBlockId(id)][id & 15] = wide;
    }
    for (const auto& [block, texts] : blocks)
        ASSERT_TRUE(builder.Add(CResourceKey::FromOrdinal(RESOURCE_STRING), CResourceKey::FromOrdinal(block),
                                1033, platform::BuildStringBlock(texts)));
    std::vector<BYTE> file;
    ASSERT_TRUE(builder.Build(file));
    std::string error;
    ASSERT_TRUE(platform::SetMainProgramResources(file, &error)) << error;
    AfxSetResourceHandle(nullptr);
}

void Pump()
{
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
    {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}
} // namespace widgettest

#include "UxTheme.h"
#include "WinGdi.h"
#include "WinWindow.h"
#include "XPButton.h"

namespace widgettest
{
namespace
{
COLORREF& Background()
{
    static COLORREF colour = CLR_INVALID;
    return colour;
}

LRESULT ParentProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NOTIFY && ParentNotify())
        return ParentNotify()(wParam, reinterpret_cast<NMHDR*>(lParam));
    if (message == WM_COMMAND)
        Commands().push_back(CCommand{LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam)});
    if (message == WM_ERASEBKGND)
    {
        RECT r;
        GetClientRect(hwnd, &r);
        HBRUSH brush =
            CreateSolidBrush(Background() == CLR_INVALID ? GetSysColor(COLOR_BTNFACE) : Background());
        FillRect(reinterpret_cast<HDC>(wParam), &r, brush);
        DeleteObject(brush);
        return 1;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

} // namespace

std::function<LRESULT(WPARAM, NMHDR*)>& ParentNotify()
{
    static std::function<LRESULT(WPARAM, NMHDR*)> handler;
    return handler;
}

void PumpTranslated()
{
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        if (!AfxPreTranslateMessage(&msg))
        {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
}

std::vector<CCommand>& Commands()
{
    static std::vector<CCommand> commands;
    return commands;
}

void SetParentBackground(COLORREF colour)
{
    Background() = colour;
}

HWND CreateParent()
{
    static const bool registered = []
    {
        WNDCLASSA wc{};
        wc.lpfnWndProc = ParentProc;
        wc.lpszClassName = "WidgetTestParent";
        return RegisterClassA(&wc) != 0;
    }();
    EXPECT_TRUE(registered);
    Commands().clear();
    ParentNotify() = nullptr;
    return CreateWindowExA(0, "WidgetTestParent", "parent", WS_POPUP | WS_VISIBLE, 100, 100, 400, 300,
                           nullptr, nullptr, nullptr, nullptr);
}

CFakeTheme::CFakeTheme()
{
    platform::InstallFakeTheme();
    platform::TakeThemeCalls();
    // The buttons load the built-in theme library afresh.
    GetButtonTheme() = CButtonTheme{};
    EnableButtonThemes(true);
}

CFakeTheme::~CFakeTheme()
{
    platform::RemoveFakeTheme();
    GetButtonTheme() = CButtonTheme{};
}

std::vector<CThemeCall> CFakeTheme::Draws()
{
    std::vector<CThemeCall> draws;
    for (const platform::ThemeCall& call : platform::TakeThemeCalls())
        if (call.function == "OpenThemeData")
            last = call.classList;
        else if (call.function == "DrawThemeBackground")
            draws.push_back(CThemeCall{last, call.part, call.state});
    return draws;
}

std::wstring CFakeTheme::last;
} // namespace widgettest

#include "ImagingLibrary.h"

namespace
{
// The blend modes read the imaging core's arithmetic tables, which the
// library start-up builds: the widgets' tests start it as the plug-in does.
class CImagingLibraryEnvironment : public ::testing::Environment
{
  public:
    void SetUp() override { ASSERT_EQ(InitImagingLibrary(), 0); }
    void TearDown() override { ExitImagingLibrary(); }
};
[[maybe_unused]] ::testing::Environment* const kImagingLibrary =
    ::testing::AddGlobalTestEnvironment(new CImagingLibraryEnvironment);
} // namespace
