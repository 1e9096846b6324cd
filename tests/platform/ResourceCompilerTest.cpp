#include "ResourceCompiler.h"
#include "ResourceLayouts.h"
#include "ResourceSamples.h"
#include "WinModule.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace platform;
using rescompile::CResourceCompiler;
using samples::Id;

namespace
{
void Put16(std::vector<BYTE>& b, WORD v)
{
    b.push_back(static_cast<BYTE>(v));
    b.push_back(static_cast<BYTE>(v >> 8));
}

void Put32(std::vector<BYTE>& b, DWORD v)
{
    Put16(b, static_cast<WORD>(v));
    Put16(b, static_cast<WORD>(v >> 16));
}

// An .ico or .cur file with the given images (each w x h, its bytes).
std::vector<BYTE> IconFile(WORD kind,
                           const std::vector<std::tuple<BYTE, WORD, WORD, std::vector<BYTE>>>& images)
{
    std::vector<BYTE> file;
    Put16(file, 0);
    Put16(file, kind);
    Put16(file, static_cast<WORD>(images.size()));
    DWORD offset = static_cast<DWORD>(6 + 16 * images.size());
    for (const auto& [size, a, b, bytes] : images)
    {
        file.push_back(size);
        file.push_back(size);
        file.push_back(0);
        file.push_back(0);
        Put16(file, a);
        Put16(file, b);
        Put32(file, static_cast<DWORD>(bytes.size()));
        Put32(file, offset);
        offset += static_cast<DWORD>(bytes.size());
    }
    for (const auto& image : images)
        file.insert(file.end(), std::get<3>(image).begin(), std::get<3>(image).end());
    return file;
}

std::vector<BYTE> BitmapFile()
{
    std::vector<BYTE> file = {'B', 'M'};
    const std::vector<BYTE> dib = samples::PackedBitmap();
    Put32(file, static_cast<DWORD>(14 + dib.size()));
    Put32(file, 0);
    Put32(file, 14 + 40);
    file.insert(file.end(), dib.begin(), dib.end());
    return file;
}

const std::vector<BYTE> kBlob = {9, 8, 7, 6, 5};

class CompilerTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        m_folder = samples::ScratchFolder();
        samples::WriteFile(m_folder + "/icon.ico",
                           IconFile(kIconGroupKind, {{16, 1, 32, std::vector<BYTE>(10, 'a')},
                                                     {32, 1, 32, std::vector<BYTE>(20, 'b')}}));
        samples::WriteFile(m_folder + "/zoom.cur",
                           IconFile(kCursorGroupKind, {{32, 7, 9, std::vector<BYTE>(12, 'c')}}));
        samples::WriteFile(m_folder + "/tool.bmp", BitmapFile());
        samples::WriteFile(m_folder + "/logo.png", samples::PngBytes());
        samples::WriteFile(m_folder + "/slider.raw", samples::RawPixels());
        samples::WriteFile(m_folder + "/blob.bin", kBlob);
    }

    // Compiles script text in the scratch folder; the container, or null
    // with the errors in m_errors.
    std::shared_ptr<const CResourceContainer> Compile(const std::string& script)
    {
        CResourceCompiler compiler;
        std::vector<BYTE> file;
        m_errors.clear();
        if (!compiler.CompileText(script, "test.rsrc", m_folder) || !compiler.Finish(file))
        {
            for (const std::string& e : compiler.Errors())
                m_errors += e + "\n";
            return nullptr;
        }
        m_file = file;
        std::string why;
        auto c = CResourceContainer::Open(std::move(file), &why);
        EXPECT_TRUE(c) << why;
        return c;
    }

    std::string m_folder;
    std::string m_errors;
    std::vector<BYTE> m_file;
};

const char kEveryKind[] = R"(# every kind of resource
define IDD_ABOUT 3347
define IDC_PRODUCT 1058
language 1033
strings {
    1 "Hello"   // a comment
    2 "Tab\tand \u00e9 \U0001F600"
    170 "Preferences"
    172 - 1 "minus"
}
version {
    fileversion 2, 3, 0, 1
    productversion 2 3 0 0
    filetype VFT_DLL
    stringfileinfo "040904b0" { "ProductName" "Orbryn Zent" "ProductVersion" "2.3" }
    translation 1033 1200
}
dialog IDD_ABOUT {
    rect 0 0 200 80
    style WS_POPUP | WS_CAPTION | DS_SETFONT
    caption "About"
    font 8 "MS Shell Dlg" weight 400 italic charset 1
    control "STATIC" id IDC_PRODUCT rect 10 10 180 10 text "Vantrel plug-in"
    control "STATIC" id IDC_PRODUCT + 4 rect 10 30 32 32 textid 128
            style WS_CHILD | WS_VISIBLE | SS_ICON exstyle WS_EX_STATICEDGE helpid 5 data "blob.bin"
}
dialog "named" { rect -5 -6 7 8 menu "MAIN" class 77 }
accelerators 3405 {
    "z" 32773 virtkey control
    VK_ADD 32775 virtkey
    "?" 100
}
toolbar 128 "tool.bmp" size 16 15 { 32776 separator 32777 32778 }
icon 128 "icon.ico"
cursor 3009 "zoom.cur"
png 150 "logo.png"
raw 729 "slider.raw" size 15 15
rcdata 7 "blob.bin"
resource "HTML" "HELP" "blob.bin"
resource 23 5 "blob.bin"
language 1031
strings { 170 "Einstellungen" }
)";
} // namespace

TEST_F(CompilerTest, CompilesEveryKind)
{
    auto c = Compile(kEveryKind);
    ASSERT_TRUE(c) << m_errors;

    const CResourceEntry* about = c->Find(Id(RESOURCE_DIALOG), Id(3347), 1033);
    ASSERT_TRUE(about);
    CDlgTemplate dlg;
    ASSERT_TRUE(ParseDialogTemplate(about->data, about->size, dlg));
    EXPECT_EQ(dlg.style, 0x80000000u | 0x00C00000u | 0x40u);
    EXPECT_EQ(dlg.caption, "About");
    EXPECT_EQ(dlg.typeface, "MS Shell Dlg");
    EXPECT_EQ(dlg.pointSize, 8);
    EXPECT_EQ(dlg.weight, 400);
    EXPECT_EQ(dlg.italic, 1);
    EXPECT_EQ(dlg.charset, 1);
    EXPECT_EQ(dlg.cx, 200);
    ASSERT_EQ(dlg.items.size(), 2u);
    EXPECT_EQ(dlg.items[0].className, "STATIC");
    EXPECT_EQ(dlg.items[0].id, 1058u);
    EXPECT_EQ(dlg.items[0].style, 0x50000000u) << "a control without a style is a visible child";
    EXPECT_EQ(dlg.items[0].text.text, "Vantrel plug-in");
    EXPECT_EQ(dlg.items[1].id, 1062u);
    EXPECT_EQ(dlg.items[1].text.ordinal, 128);
    EXPECT_EQ(dlg.items[1].style, 0x50000003u);
    EXPECT_EQ(dlg.items[1].exStyle, 0x20000u);
    EXPECT_EQ(dlg.items[1].helpId, 5u);
    EXPECT_EQ(dlg.items[1].creationData, kBlob);

    const CResourceEntry* named = c->Find(Id(RESOURCE_DIALOG), CResourceKey::FromName("NAMED"), 1033);
    ASSERT_TRUE(named);
    ASSERT_TRUE(ParseDialogTemplate(named->data, named->size, dlg));
    EXPECT_EQ(dlg.x, -5);
    EXPECT_EQ(dlg.y, -6);
    EXPECT_EQ(dlg.cx, 7);
    EXPECT_EQ(dlg.menu.text, "MAIN");
    EXPECT_EQ(dlg.windowClass.ordinal, 77);

    const CResourceEntry* accel = c->Find(Id(RESOURCE_ACCELERATOR), Id(3405), 1033);
    std::vector<CAcceleratorEntry> keys;
    ASSERT_TRUE(accel && ParseAcceleratorTable(accel->data, accel->size, keys));
    EXPECT_EQ(keys, (std::vector<CAcceleratorEntry>{
                        {FVIRTKEY | FCONTROL, 'Z', 32773}, {FVIRTKEY, 0x6B, 32775}, {0, '?', 100}}));

    const CResourceEntry* toolbar = c->Find(Id(RESOURCE_TOOLBAR), Id(128), 1033);
    CToolBarResource tb;
    ASSERT_TRUE(toolbar && ParseToolBarResource(toolbar->data, toolbar->size, tb));
    EXPECT_EQ(tb, (CToolBarResource{16, 15, {32776, 0, 32777, 32778}}));
    const CResourceEntry* bitmap = c->Find(Id(RESOURCE_BITMAP), Id(128), 1033);
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(std::vector<BYTE>(bitmap->data, bitmap->data + bitmap->size), samples::PackedBitmap());

    const CResourceEntry* icons = c->Find(Id(RESOURCE_GROUP_ICON), Id(128), 1033);
    CIconGroup group;
    ASSERT_TRUE(icons && ParseIconGroup(icons->data, icons->size, group));
    ASSERT_EQ(group.entries.size(), 2u);
    EXPECT_EQ(group.entries[1].width, 32);
    EXPECT_EQ(group.entries[1].bytesInRes, 20u);
    const CResourceEntry* second = c->Find(Id(RESOURCE_ICON), Id(group.entries[1].id), 1033);
    ASSERT_TRUE(second);
    EXPECT_EQ(std::vector<BYTE>(second->data, second->data + second->size), std::vector<BYTE>(20, 'b'));
    const CResourceEntry* cursors = c->Find(Id(RESOURCE_GROUP_CURSOR), Id(3009), 1033);
    ASSERT_TRUE(cursors && ParseIconGroup(cursors->data, cursors->size, group));
    EXPECT_EQ(group.kind, kCursorGroupKind);
    EXPECT_EQ(group.entries.at(0).planesOrHotX, 7);
    EXPECT_EQ(group.entries.at(0).bitCountOrHotY, 9);
    // The cursor's image resource is its hot spot, then the file's image.
    EXPECT_EQ(group.entries.at(0).bytesInRes, 4u + 12u);
    const CResourceEntry* cursorImage = c->Find(Id(RESOURCE_CURSOR), Id(group.entries.at(0).id), 1033);
    ASSERT_TRUE(cursorImage);
    std::vector<BYTE> expected = {7, 0, 9, 0};
    expected.insert(expected.end(), 12, 'c');
    EXPECT_EQ(std::vector<BYTE>(cursorImage->data, cursorImage->data + cursorImage->size), expected);

    EXPECT_TRUE(c->Find(samples::kPng, Id(150), 1033));
    EXPECT_EQ(c->Find(samples::kRaw, Id(729), 1033)->size, 15u * 15 * 4);
    EXPECT_EQ(c->Find(Id(RESOURCE_RCDATA), Id(7), 1033)->size, kBlob.size());
    EXPECT_TRUE(c->Find(CResourceKey::FromName("HTML"), CResourceKey::FromName("HELP"), 1033));
    EXPECT_TRUE(c->Find(Id(23), Id(5), 1033));
    EXPECT_TRUE(c->Find(Id(RESOURCE_STRING), Id(11), 1031));

    // Through the module services, as the system reads them.
    const std::string path = m_folder + "/every.dll";
    samples::WriteFile(path, m_file);
    HMODULE module = LoadLibraryA(path.c_str());
    ASSERT_TRUE(module);
    wchar_t wide[64];
    EXPECT_EQ(LoadStringW(module, 2, wide, 64), 11);
    EXPECT_EQ(std::wstring(wide), L"Tab\tand é 😀");
    char text[64];
    EXPECT_EQ(LoadStringA(module, 170, text, sizeof(text)), 11);
    EXPECT_STREQ(text, "Preferences");
    EXPECT_EQ(LoadStringA(module, 171, text, sizeof(text)), 5);
    DWORD size = GetFileVersionInfoSizeA(path.c_str(), nullptr);
    std::vector<BYTE> block(size);
    ASSERT_TRUE(GetFileVersionInfoA(path.c_str(), 0, size, block.data()));
    LPVOID value;
    UINT length;
    ASSERT_TRUE(VerQueryValueA(block.data(), "\\", &value, &length));
    EXPECT_EQ(static_cast<const VS_FIXEDFILEINFO*>(value)->dwFileVersionLS, 1u);
    ASSERT_TRUE(VerQueryValueA(block.data(), "\\StringFileInfo\\040904b0\\ProductName", &value, &length));
    EXPECT_STREQ(static_cast<const char*>(value), "Orbryn Zent");
    EXPECT_TRUE(FreeLibrary(module));
}

TEST_F(CompilerTest, ReportsErrorsWithTheirLine)
{
    struct Case
    {
        std::string script;
        std::string error;
    };
    const Case cases[] = {
        {"strings {\n 5 \"a\"\n 5 \"b\" }", "test.rsrc:3: string 5 is defined twice"},
        {"language 1033\nstrings { 5 \"a\" }\nlanguage 1031\nstrings { 5 \"b\" }\nbogus",
         "test.rsrc:5: unknown statement 'bogus'"},
        {"strings { 70000 \"x\" }", ":1: string id 70000 is out of range 0..65535"},
        {"strings { 1 \"\" }", ":1: string 1 is empty"},
        {"strings { 1 \"open }", ":1: string not closed"},
        {"strings { 1 \"\\q\" }", ":1: unknown escape \\q"},
        {"strings { 1 \"\\uD800\" }", ":1: escape names no character"},
        {"strings { NOT_DEFINED \"x\" }", "unknown name 'NOT_DEFINED'"},
        {"strings { 12ab \"x\" }", "malformed number"},
        {"# comment\n\n  png 1 \"missing.png\"", "test.rsrc:3: cannot read"},
        {"png 1 \"blob.bin\"", "is not a PNG file"},
        {"raw 1 \"slider.raw\" size 16 15", "holds 900 bytes, not 960"},
        {"icon 1 \"zoom.cur\"", "is not an icon file"},
        {"cursor 1 \"blob.bin\"", "is not a cursor file"},
        {"bitmap 1 \"blob.bin\"", "is not a bitmap file"},
        {"png 1 \"logo.png\"\npng 1 \"logo.png\"", "test.rsrc:2: duplicate resource PNG/#1"},
        {"png \"#1\" \"logo.png\"", "must be 1 to 255 printable ASCII characters"},
        {"png 0 \"logo.png\"", "image id 0 is out of range"},
        {"dialog 1 { control \"BUTTON\" rect 0 0 1 1 }", "a control needs an id and a rect"},
        {"dialog 1 { control \"\" id 1 rect 0 0 1 1 }", "control 1 has no class"},
        {"dialog 1 { rect 0 0 40000 1 }", "width 40000 is out of range"},
        {"dialog 1 { colour 3 }", "unknown dialog field 'colour'"},
        {"accelerators 1 { \"a\" 1 shift }", "shift, control and alt need virtkey"},
        {"accelerators 1 { \"ab\" 1 }", "an accelerator key is one character"},
        {"accelerators 1 { }", "needs at least one key"},
        {"version { stringfileinfo \"0409\" { \"A\" \"b\" } }", "is not eight hex digits"},
        {"version { fileversion 1 2 3 }", "expected a number but found '}'"},
        {"version { colour 1 }", "unknown version field 'colour'"},
        {"toolbar 1 \"tool.bmp\" { 1 }", "expected 'size WIDTH HEIGHT'"},
        {"define WS_CHILD 1", "'WS_CHILD' is a built-in constant"},
        {"strings { 1 \"x\" } @", ":1: unexpected character '@'"},
    };
    for (const Case& c : cases)
    {
        EXPECT_FALSE(Compile(c.script)) << c.script;
        EXPECT_NE(m_errors.find(c.error), std::string::npos) << c.script << "\n  gave: " << m_errors;
    }
}

TEST_F(CompilerTest, CompilesAFolderInNameOrder)
{
    const std::string scripts = m_folder + "/scripts";
    std::filesystem::create_directories(scripts);
    samples::WriteFile(m_folder + "/shared.png", samples::PngBytes());
    samples::WriteFile(scripts + "/b.rsrc",
                       "define ID_LATER ID_FIRST + 1\nstrings { ID_LATER \"second\" }\n");
    samples::WriteFile(scripts + "/a.rsrc",
                       "define ID_FIRST 20\nstrings { ID_FIRST \"first\" }\npng 1 \"../shared.png\"\n");
    samples::WriteFile(scripts + "/notes.txt", "not a script");
    CResourceCompiler compiler;
    ASSERT_TRUE(compiler.CompileDirectory(scripts));
    std::vector<BYTE> file;
    ASSERT_TRUE(compiler.Finish(file));
    EXPECT_EQ(compiler.Dependencies().size(), 3u);
    auto c = CResourceContainer::Open(file);
    ASSERT_TRUE(c);
    // Both strings share block 2 (ids 16..31).
    const CResourceEntry* block = c->Find(Id(RESOURCE_STRING), Id(2), 0);
    EXPECT_EQ(samples::BlockString(block, 4), L"first");
    EXPECT_EQ(samples::BlockString(block, 5), L"second");

    // A string defined in two files is one too many.
    samples::WriteFile(scripts + "/c.rsrc", "strings { 21 \"again\" }\n");
    CResourceCompiler twice;
    EXPECT_FALSE(twice.CompileDirectory(scripts));
    ASSERT_EQ(twice.Errors().size(), 1u);
    EXPECT_NE(twice.Errors()[0].find("c.rsrc:1: string 21 is defined twice"), std::string::npos);
    std::vector<BYTE> none;
    EXPECT_FALSE(twice.Finish(none));

    CResourceCompiler empty;
    EXPECT_FALSE(empty.CompileDirectory(m_folder));
}

TEST(LanguageLibrary, TheEnglishLibraryIsBuiltWithItsStrings)
{
    const std::string path = std::string(ORBRYN_LANGUAGES_DIR) + "/OB_EN_x64.dll";
    HMODULE module = LoadLibraryA(path.c_str());
    ASSERT_TRUE(module) << GetLastLoadErrorText();
    char text[64];
    EXPECT_EQ(LoadStringA(module, 170, text, sizeof(text)), 11);
    EXPECT_STREQ(text, "Preferences");
    EXPECT_TRUE(FindResourceExA(module, RT_VERSION, MAKEINTRESOURCEA(1), 1033));
    EXPECT_TRUE(FreeLibrary(module));
}
