#include "WindowTestSupport.h"

#include "ResourceContainer.h"
#include "ResourceLayouts.h"
#include "Utf8.h"
#include "WinModule.h"
#include "WinWindow.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace wintest
{
platform::CDlgItemTemplate Control(const char* className, DWORD id, const char* text, DWORD style, SHORT x,
                                   SHORT y, SHORT cx, SHORT cy)
{
    return platform::MakeDlgItem(className, id, text, style, x, y, cx, cy);
}

platform::CDlgTemplate NameDialog()
{
    platform::CDlgTemplate dlg;
    dlg.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    dlg.cx = 180;
    dlg.cy = 60;
    dlg.pointSize = 8;
    dlg.typeface = "MS Shell Dlg";
    dlg.caption = "Preset name";
    dlg.items = {
        Control("STATIC", 1000, "Name:", SS_LEFT, 7, 7, 40, 10),
        Control("EDIT", 2001, "", WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 50, 7, 120, 12),
        Control("BUTTON", IDOK, "OK", WS_TABSTOP | BS_DEFPUSHBUTTON, 66, 40, 50, 14),
        Control("BUTTON", IDCANCEL, "Cancel", WS_TABSTOP | BS_PUSHBUTTON, 122, 40, 50, 14),
    };
    return dlg;
}

std::vector<CRecord>& Records()
{
    static std::vector<CRecord> records;
    return records;
}

std::vector<std::pair<int, int>> Commands()
{
    std::vector<std::pair<int, int>> commands;
    for (const CRecord& r : Records())
        if (r.message == WM_COMMAND)
            commands.emplace_back(LOWORD(r.wParam), HIWORD(r.wParam));
    return commands;
}

namespace
{
LRESULT RecordingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    Records().push_back(CRecord{hwnd, message, wParam, lParam});
    return DefWindowProcA(hwnd, message, wParam, lParam);
}
} // namespace

void RegisterRecorderClass()
{
    static const bool registered = []
    {
        WNDCLASSA wc{};
        wc.lpfnWndProc = RecordingProc;
        wc.lpszClassName = "RecordingWindow";
        return RegisterClassA(&wc) != 0;
    }();
    EXPECT_TRUE(registered);
}

HWND CreateRecorder(DWORD style)
{
    RegisterRecorderClass();
    return CreateWindowExA(0, "RecordingWindow", "recorder", style, 100, 100, 400, 300, nullptr, nullptr,
                           nullptr, nullptr);
}

std::vector<BYTE> PackedBitmap(int width, int height, const std::vector<uint32_t>& pixels, bool asIcon)
{
    std::vector<BYTE> out;
    auto put = [&](uint32_t v, int bytes)
    {
        for (int i = 0; i < bytes; ++i)
            out.push_back(static_cast<BYTE>(v >> (8 * i)));
    };
    put(40, 4);
    put(static_cast<uint32_t>(width), 4);
    put(static_cast<uint32_t>(asIcon ? 2 * height : height), 4);
    put(1, 2);
    put(32, 2);
    for (int i = 0; i < 6; ++i)
        put(0, 4);
    for (int y = height - 1; y >= 0; --y) // bottom-up
        for (int x = 0; x < width; ++x)
            put(pixels[static_cast<size_t>(y) * width + x], 4);
    if (asIcon)
    {
        size_t stride = ((static_cast<size_t>(width) + 31) / 32) * 4;
        for (int y = height - 1; y >= 0; --y)
        {
            std::vector<BYTE> row(stride, 0);
            for (int x = 0; x < width; ++x)
                if ((pixels[static_cast<size_t>(y) * width + x] >> 24) == 0)
                    row[x / 8] |= static_cast<BYTE>(0x80 >> (x % 8));
            out.insert(out.end(), row.begin(), row.end());
        }
    }
    return out;
}

void WriteBmp(const gdi::CSurface& s, const std::string& path)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return;
    int rowBytes = (s.width * 3 + 3) & ~3;
    int size = 54 + rowBytes * s.height;
    unsigned char header[54] = {'B', 'M'};
    auto put = [&](int at, int value, int bytes)
    {
        for (int i = 0; i < bytes; ++i)
            header[at + i] = static_cast<unsigned char>(value >> (8 * i));
    };
    put(2, size, 4);
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, s.width, 4);
    put(22, s.height, 4);
    put(26, 1, 2);
    put(28, 24, 2);
    std::fwrite(header, 1, 54, f);
    std::vector<unsigned char> row(static_cast<size_t>(rowBytes));
    for (int y = s.height - 1; y >= 0; --y)
    {
        for (int x = 0; x < s.width; ++x)
            for (int c = 0; c < 3; ++c)
                row[static_cast<size_t>(x * 3 + c)] = s.Pixel(x, y)[c];
        std::fwrite(row.data(), 1, row.size(), f);
    }
    std::fclose(f);
}

void InstallResources(const std::map<WORD, platform::CDlgTemplate>& dialogs,
                      const std::map<UINT, std::string>& strings, const std::vector<CRawResource>& more)
{
    using platform::CResourceKey;
    platform::CResourceContainerBuilder builder;
    for (const auto& [id, dlg] : dialogs)
        ASSERT_TRUE(builder.Add(CResourceKey::FromOrdinal(RESOURCE_DIALOG), CResourceKey::FromOrdinal(id),
                                1033, platform::BuildDialogTemplate(dlg)));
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
    for (const CRawResource& r : more)
        ASSERT_TRUE(builder.Add(CResourceKey::FromOrdinal(r.type), CResourceKey::FromOrdinal(r.id), 1033, r.bytes));
    std::vector<BYTE> file;
    ASSERT_TRUE(builder.Build(file));
    std::string error;
    ASSERT_TRUE(platform::SetMainProgramResources(file, &error)) << error;
}
} // namespace wintest
