#include "ResourceSamples.h"

#include "PlatformRoot.h"
#include "ResourceLayouts.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <stdexcept>

using namespace platform;

namespace samples
{
std::string ScratchFolder()
{
    static std::atomic<int> counter{0};
    const std::string folder = PlatformRoot() + "/scratch-" + std::to_string(++counter);
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

void WriteFile(const std::string& path, const std::vector<BYTE>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

void WriteFile(const std::string& path, const std::string& text)
{
    WriteFile(path, std::vector<BYTE>(text.begin(), text.end()));
}

std::vector<BYTE> ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<BYTE>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::wstring BlockString(const CResourceEntry* block, unsigned index)
{
    if (!block)
        return L"<no block>";
    const WCHAR* text;
    size_t length;
    if (!FindBlockString(block->data, block->size, index, text, length))
        return L"<malformed>";
    return std::wstring(text, length);
}

CDlgTemplate AboutDialog()
{
    CDlgTemplate dlg;
    dlg.style = 0x80C80040;
    dlg.x = 0;
    dlg.y = 0;
    dlg.cx = 200;
    dlg.cy = 80;
    dlg.pointSize = 8;
    dlg.typeface = "MS Shell Dlg";
    dlg.caption = "About";
    CDlgItemTemplate product;
    product.className = "STATIC";
    product.id = 1058;
    product.style = 0x50000000;
    product.x = 10;
    product.y = 10;
    product.cx = 180;
    product.cy = 10;
    product.text.text = "Vantrel plug-in";
    CDlgItemTemplate icon = product;
    icon.id = 1062;
    icon.style = 0x50000003;
    icon.text = CDlgNameOrId{128, ""};
    icon.creationData = {1, 2, 3};
    dlg.items = {product, icon};
    return dlg;
}

CVersionInfoSource SampleVersion()
{
    CVersionInfoSource v;
    v.fixed.dwFileVersionMS = 0x00020003;
    v.fixed.dwProductVersionMS = 0x00020003;
    v.fixed.dwFileFlagsMask = 0x3F;
    v.fixed.dwFileOS = 0x40004;
    v.fixed.dwFileType = 2;
    v.stringTables.push_back({"040904b0",
                              {{"ProductName", "Orbryn Zent"},
                               {"ProductVersion", "2.3"},
                               {"CompanyName", "Vantrel"},
                               {"Comments", ""}}});
    v.translations = {1033 | (1200u << 16)};
    return v;
}

std::vector<BYTE> RawPixels()
{
    std::vector<BYTE> pixels(15 * 15 * 4);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<BYTE>(i * 7);
    return pixels;
}

std::vector<BYTE> PngBytes()
{
    return {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 0, 'I', 'E', 'N', 'D'};
}

std::vector<BYTE> PackedBitmap()
{
    // A 2 x 1, 32-bit bitmap: its 40-byte info header and two pixels.
    std::vector<BYTE> dib(48, 0);
    dib[0] = 40;
    dib[4] = 2;
    dib[8] = 1;
    dib[12] = 1;
    dib[14] = 32;
    return dib;
}

namespace
{
std::vector<BYTE> Text(const std::string& s)
{
    return std::vector<BYTE>(s.begin(), s.end());
}

std::vector<BYTE> Block(std::initializer_list<std::pair<int, std::u32string>> strings)
{
    std::array<std::u32string, kStringsPerBlock> block;
    for (const auto& [index, text] : strings)
        block[index] = text;
    return BuildStringBlock(block);
}
} // namespace

std::vector<BYTE> SampleContainer()
{
    CResourceContainerBuilder b;
    auto add = [&](const CResourceKey& type, const CResourceKey& name, LANGID lang, std::vector<BYTE> data)
    {
        std::string why;
        if (!b.Add(type, name, lang, std::move(data), &why))
            throw std::runtime_error(why);
    };
    add(Id(RESOURCE_STRING), Id(1), 1033, Block({{1, U"Hello"}, {2, U"Grüße €"}, {15, U"😀 wide"}}));
    add(Id(RESOURCE_STRING), Id(11), 1033, Block({{10, U"Preferences"}}));
    add(Id(RESOURCE_STRING), Id(11), 1031, Block({{10, U"Einstellungen"}}));
    add(Id(RESOURCE_DIALOG), Id(3347), 1033, BuildDialogTemplate(AboutDialog()));
    add(Id(RESOURCE_VERSION), Id(1), 1033, BuildVersionInfo(SampleVersion()));
    add(Id(RESOURCE_ACCELERATOR), Id(3405), 1033,
        BuildAcceleratorTable({{FVIRTKEY | FCONTROL, 'Z', 32773}, {FVIRTKEY, 0x6B, 32775}}));
    add(Id(RESOURCE_TOOLBAR), Id(128), 1033, BuildToolBarResource({16, 15, {32776, 0, 32777, 32778}}));
    add(Id(RESOURCE_BITMAP), Id(128), 1033, PackedBitmap());
    const std::vector<BYTE> image = PngBytes();
    add(Id(RESOURCE_ICON), Id(1), 1033, image);
    add(Id(RESOURCE_GROUP_ICON), Id(128), 1033,
        BuildIconGroup({kIconGroupKind, {{32, 32, 0, 1, 32, static_cast<DWORD>(image.size()), 1}}}));
    add(Id(RESOURCE_CURSOR), Id(1), 1033, image);
    add(Id(RESOURCE_GROUP_CURSOR), Id(3009), 1033,
        BuildIconGroup({kCursorGroupKind, {{32, 32, 0, 7, 9, static_cast<DWORD>(image.size()), 1}}}));
    add(kPng, Id(150), 1033, PngBytes());
    add(kPng, CResourceKey::FromName("logo"), 1033, PngBytes());
    add(kRaw, Id(729), 1033, RawPixels());
    add(kRaw, Id(730), 1031, RawPixels());
    add(Id(RESOURCE_RCDATA), Id(7), 0, Text("neutral"));
    add(Id(RESOURCE_RCDATA), Id(7), 1031, Text("de"));
    add(Id(RESOURCE_RCDATA), Id(7), 1033, Text("en"));
    add(Id(RESOURCE_RCDATA), Id(8), 1031, Text("de"));
    add(Id(RESOURCE_RCDATA), Id(8), 3079, Text("at"));
    std::vector<BYTE> file;
    b.Build(file);
    return file;
}
} // namespace samples
