// The known languages, and the language resource libraries: found beside
// the plug-in, chosen by the saved language, loaded as the class library's
// resource module.
#include "PluginApp.h"

#include "AfxResource.h"
#include "PluginFolder.h"
#include "UiDriver.h"
#include "WinModule.h"
#include "WinRegistry.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>

namespace
{
// The application base with the product's strings, as the product's
// application sets them.
using CTestApp = pluginfolder::CProductTestApp;

const char kProductKey[] = "Software\\Vantrel\\Orbryn Zent\\2.3";

void SaveLanguage(DWORD type, const void* data, DWORD size)
{
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, kProductKey, 0, nullptr, REG_OPTION_NON_VOLATILE,
                              KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExA(key, "Language", 0, type, static_cast<const BYTE*>(data), size), ERROR_SUCCESS);
    RegCloseKey(key);
}

bool ReadLanguage(DWORD* type, DWORD* value)
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kProductKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return false;
    DWORD size = sizeof(*value);
    const bool ok = RegQueryValueExA(key, "Language", nullptr, type, reinterpret_cast<BYTE*>(value), &size) ==
                    ERROR_SUCCESS;
    RegCloseKey(key);
    return ok;
}

class LanguageLibraries : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        folder = pluginfolder::MakeFolder();
        app.SetModulePath(pluginfolder::ModulePath(folder));
    }

    std::string folder;
    CTestApp app;
    platform::CUiDriver driver;
};
} // namespace

TEST(KnownLanguages, AreTheProductsTableOfOneHundredSixtyFive)
{
    CTestApp app;
    const LanguageTable& t = app.GetLanguages();
    ASSERT_EQ(t.Count, 165);
    EXPECT_EQ(t.Entries[0].LanguageId, 0);
    EXPECT_EQ(t.Entries[0].EnglishName, "");
    struct
    {
        int entry;
        WORD id;
        const char* name;
    } const expected[] = {
        {1, 0x0436, "Afrikaans"},
        {13, 0x4001, "Arabic (Qatat)"},
        {19, 0x042B, "Arnenian"},
        {31, 0x7C04, "Chinese (Traditional)"},
        {32, 0x0004, "Chinese (Simplified)"},
        {34, 0x0405, "Czhech"},
        {52, 0x0409, "English (United States)"},
        {59, 0x040C, "Franch (France)"},
        {64, 0x0407, "German (Germany)"},
        {84, 0x083E, "Malay"},
        {85, 0x043E, "Malay"},
        {131, 0x042A, "Vietnamese"},
        {132, 0x0036, "Africaans"},
        {164, 0x0020, "Urdu"},
    };
    for (const auto& e : expected)
    {
        EXPECT_EQ(t.Entries[e.entry].LanguageId, e.id) << e.entry;
        EXPECT_EQ(t.Entries[e.entry].EnglishName, e.name) << e.entry;
    }
    EXPECT_EQ(t.Entries[165].EnglishName, "") << "the slots after the table stay empty";
}

TEST(KnownLanguages, NamesAreFoundByIdentifierWithEntryZeroForUnknownOnes)
{
    CTestApp app;
    EXPECT_EQ(app.GetLanguageName(0x0407), "German (Germany)");
    EXPECT_EQ(app.GetLanguageName(0x0009), "English");
    EXPECT_EQ(app.GetLanguageName(0x1234), "");
    EXPECT_EQ(app.FindLocalizedLanguageName(0x0407), L"") << "no library loaded yet";
}

TEST(KnownLanguages, LocalizedNamesComeFromTheirOwnStrings)
{
    EXPECT_EQ(LocalizedLanguageNameId(0), 183u);
    EXPECT_EQ(LocalizedLanguageNameId(127), 310u);
    EXPECT_EQ(LocalizedLanguageNameId(128), 318u);
    EXPECT_EQ(LocalizedLanguageNameId(164), 354u);
    WCHAR field[kLocalizedNameLength];
    const std::wstring longName(100, L'x');
    SetLocalizedName(field, longName.c_str());
    EXPECT_EQ(std::wstring(field), std::wstring(63, L'x'));
}

TEST_F(LanguageLibraries, TheFolderBesideThePlugInIsCreatedWhenMissing)
{
    const std::string languages = app.GetLanguagesFolder();
    EXPECT_EQ(languages, platform::ToWindowsPath(pluginfolder::LanguagesFolder(folder)) + "\\");
    EXPECT_TRUE(std::filesystem::is_directory(pluginfolder::LanguagesFolder(folder)));

    CTestApp unknown;
    EXPECT_EQ(unknown.GetLanguagesFolder(), "") << "no plug-in file, no folder";
}

TEST_F(LanguageLibraries, EnglishIsTheDefaultAndBecomesTheResourceModule)
{
    pluginfolder::CopyEnglishLibrary(folder);
    ASSERT_TRUE(app.LoadResourceDll());
    ASSERT_TRUE(app.GetResourceModule());
    EXPECT_EQ(AfxGetResourceHandle(), app.GetResourceModule());
    EXPECT_EQ(app.GetCurrentLibraryName(), "OB_EN_x64.dll");
    EXPECT_EQ(app.m_pszRegistryKey, "Orbryn Zent");

    const ResourceDllTable& found = app.GetResourceDlls();
    ASSERT_EQ(found.Count, 1);
    EXPECT_EQ(found.Entries[0].LanguageId, 1033);
    EXPECT_EQ(found.Entries[0].LanguageName, "English (United States)");
    EXPECT_EQ(found.Entries[0].FileName, "OB_EN_x64.dll");

    EXPECT_EQ(app.FindLocalizedLanguageName(0x0407), L"German (Germany)");
    app.UpdateFoundLanguageNames();
    EXPECT_EQ(std::wstring(found.Entries[0].LocalizedName), L"English (United States)");
    EXPECT_TRUE(driver.MessageBoxes().empty());

    app.FreeResourceDll();
    EXPECT_EQ(app.GetResourceModule(), nullptr);
    EXPECT_EQ(AfxGetResourceHandle(), nullptr);
}

TEST_F(LanguageLibraries, TheSavedLanguageChoosesItsLibrary)
{
    pluginfolder::CopyEnglishLibrary(folder);
    pluginfolder::WriteLibrary(folder, "OB_DE_x64.dll", pluginfolder::LanguageScript(1031, "Orbryn Zent DE"));
    const DWORD german = 1031;
    SaveLanguage(REG_DWORD, &german, sizeof(german));
    ASSERT_TRUE(app.LoadResourceDll());
    EXPECT_EQ(app.GetCurrentLibraryName(), "OB_DE_x64.dll");
    EXPECT_EQ(app.GetResourceDlls().Count, 2);
    EXPECT_EQ(app.FindLocalizedLanguageName(0x0407), L"Deutsch");
}

TEST_F(LanguageLibraries, ASavedLanguageAsTextIsTakenAndRewrittenAsANumber)
{
    pluginfolder::CopyEnglishLibrary(folder);
    pluginfolder::WriteLibrary(folder, "OB_DE_x64.dll", pluginfolder::LanguageScript(1031, "Orbryn Zent DE"));
    for (const std::string& text : {std::string("1031", 5), std::string("1031")})
    {
        SaveLanguage(REG_SZ, text.data(), DWORD(text.size()));
        ASSERT_TRUE(app.LoadResourceDll());
        EXPECT_EQ(app.GetCurrentLibraryName(), "OB_DE_x64.dll") << text.size();
        DWORD type = 0, value = 0;
        ASSERT_TRUE(ReadLanguage(&type, &value));
        EXPECT_EQ(type, DWORD(REG_DWORD));
        EXPECT_EQ(value, 1031u);
    }
}

TEST_F(LanguageLibraries, ASavedLanguageWithoutLibraryFallsBackToEnglish)
{
    pluginfolder::CopyEnglishLibrary(folder);
    const DWORD french = 1036;
    SaveLanguage(REG_DWORD, &french, sizeof(french));
    ASSERT_TRUE(app.LoadResourceDll());
    EXPECT_EQ(app.GetCurrentLibraryName(), "OB_EN_x64.dll");
    EXPECT_TRUE(driver.MessageBoxes().empty());
}

TEST_F(LanguageLibraries, OfTwoLibrariesOfOneLanguageTheLastFoundIsChosen)
{
    pluginfolder::CopyEnglishLibrary(folder);
    pluginfolder::WriteLibrary(folder, "OB_DE_x64.dll", pluginfolder::LanguageScript(1031, "first"));
    pluginfolder::WriteLibrary(folder, "OB_DX_x64.dll", pluginfolder::LanguageScript(1031, "second"));
    const DWORD german = 1031;
    SaveLanguage(REG_DWORD, &german, sizeof(german));
    ASSERT_TRUE(app.LoadResourceDll());
    EXPECT_EQ(app.GetCurrentLibraryName(), "OB_DX_x64.dll");
}

TEST_F(LanguageLibraries, FilesWithoutVersionInformationAreSkipped)
{
    std::filesystem::create_directories(pluginfolder::LanguagesFolder(folder));
    std::ofstream(pluginfolder::LanguagesFolder(folder) + "/AAA.dll") << "not a library";
    pluginfolder::WriteLibrary(folder, "OB_AA_x64.dll", "strings { 183 \"no version\" }\n");
    pluginfolder::CopyEnglishLibrary(folder);
    std::filesystem::create_directories(pluginfolder::LanguagesFolder(folder) + "/folder.dll");
    EXPECT_EQ(app.EnumerateResourceDlls(), 1);
    EXPECT_EQ(app.GetResourceDlls().Entries[0].FileName, "OB_EN_x64.dll");
}

TEST_F(LanguageLibraries, NoLoadableLibraryShowsTheMessageAndFails)
{
    EXPECT_FALSE(app.LoadResourceDll());
    EXPECT_EQ(app.GetResourceModule(), nullptr);
    ASSERT_EQ(driver.MessageBoxes().size(), 1u);
    const platform::CMessageBoxRecord& box = driver.MessageBoxes()[0];
    EXPECT_EQ(box.text, "Can'n load resource DLL from 'Languages' folder.\n Please reinstall program.");
    EXPECT_EQ(box.type & MB_TYPEMASK, UINT(MB_OK));
    EXPECT_EQ(box.owner, nullptr);
}

TEST_F(LanguageLibraries, TheHostsCurrentFolderAndLibrarySearchStayAsTheyWere)
{
    pluginfolder::CopyEnglishLibrary(folder);
    char before[4096], after[4096];
    ASSERT_TRUE(getcwd(before, sizeof(before)));
    char dllBefore[4096] = {}, dllAfter[4096] = {};
    const DWORD dllLengthBefore = GetDllDirectoryA(sizeof(dllBefore), dllBefore);
    ASSERT_TRUE(app.LoadResourceDll());
    ASSERT_TRUE(getcwd(after, sizeof(after)));
    EXPECT_STREQ(before, after);
    EXPECT_EQ(GetDllDirectoryA(sizeof(dllAfter), dllAfter), dllLengthBefore);
    EXPECT_STREQ(dllBefore, dllAfter);
}

TEST_F(LanguageLibraries, LoadingAgainReplacesTheLibraryLoadedBefore)
{
    pluginfolder::CopyEnglishLibrary(folder);
    pluginfolder::WriteLibrary(folder, "OB_DE_x64.dll", pluginfolder::LanguageScript(1031, "Orbryn Zent DE"));
    ASSERT_TRUE(app.LoadResourceDll());
    const HINSTANCE english = app.GetResourceModule();
    const DWORD german = 1031;
    SaveLanguage(REG_DWORD, &german, sizeof(german));
    ASSERT_TRUE(app.LoadResourceDll());
    EXPECT_NE(app.GetResourceModule(), english);
    EXPECT_EQ(AfxGetResourceHandle(), app.GetResourceModule());
    char text[8];
    EXPECT_EQ(LoadStringA(english, 247, text, sizeof(text)), 0) << "the English library was freed";
}
