// The English language library as the host frame and the presets use it:
// the About box and preset-name templates, the preset strings, the localized
// language names and the version texts the About box shows.
#include "WinDialogTemplate.h"
#include "WinModule.h"
#include "WinVersion.h"

#include <gtest/gtest.h>

#include <string>

using namespace platform;

namespace
{
class EnglishLibrary : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        const std::string path = std::string(ORBRYN_LANGUAGES_DIR) + "/OB_EN_x64.dll";
        m_module = LoadLibraryA(path.c_str());
        ASSERT_TRUE(m_module) << GetLastLoadErrorText();
    }
    void TearDown() override
    {
        if (m_module)
            FreeLibrary(m_module);
    }

    CDlgTemplate Dialog(WORD id)
    {
        CDlgTemplate dlg;
        HRSRC found = FindResourceExA(m_module, RT_DIALOG, MAKEINTRESOURCEA(id), 1033);
        EXPECT_TRUE(found) << "dialog " << id;
        if (!found)
            return dlg;
        const void* data = LockResource(LoadResource(m_module, found));
        std::string why;
        EXPECT_TRUE(ParseDialogTemplate(data, SizeofResource(m_module, found), dlg, &why)) << why;
        return dlg;
    }

    std::string String(UINT id)
    {
        char text[1024];
        LoadStringA(m_module, id, text, sizeof(text));
        return text;
    }

    static const CDlgItemTemplate* Item(const CDlgTemplate& dlg, DWORD id)
    {
        for (const CDlgItemTemplate& item : dlg.items)
            if (item.id == id)
                return &item;
        return nullptr;
    }

    HMODULE m_module = nullptr;
};
} // namespace

TEST_F(EnglishLibrary, AboutBoxHasItsFourTextLinesAndOK)
{
    const CDlgTemplate about = Dialog(3347);
    ASSERT_EQ(about.items.size(), 5u);
    const CDlgItemTemplate* ok = Item(about, 1);
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->className, "BUTTON");
    EXPECT_EQ(ok->style & 0xFu, 1u) << "OK is the default button";
    for (DWORD id = 1058; id <= 1061; ++id)
    {
        const CDlgItemTemplate* line = Item(about, id);
        ASSERT_TRUE(line) << id;
        EXPECT_EQ(line->className, "STATIC");
        // Clicks must reach the box, which closes on any click: no SS_NOTIFY.
        EXPECT_EQ(line->style & 0x100u, 0u) << id;
    }
}

TEST_F(EnglishLibrary, PresetNameDialogHasTheNameEditAndBothButtons)
{
    const CDlgTemplate dlg = Dialog(3357);
    const CDlgItemTemplate* edit = Item(dlg, 2001);
    ASSERT_TRUE(edit);
    EXPECT_EQ(edit->className, "EDIT");
    const CDlgItemTemplate* ok = Item(dlg, 1);
    const CDlgItemTemplate* cancel = Item(dlg, 2);
    ASSERT_TRUE(ok && cancel);
    EXPECT_EQ(ok->className, "BUTTON");
    EXPECT_EQ(ok->style & 0xFu, 1u) << "OK is the default button";
    EXPECT_EQ(cancel->className, "BUTTON");
    EXPECT_FALSE(dlg.caption.empty());
}

TEST_F(EnglishLibrary, PresetStringsExist)
{
    EXPECT_FALSE(String(177).empty());
    const std::string question = String(32802);
    EXPECT_NE(question.find('?'), std::string::npos) << question;
}

TEST_F(EnglishLibrary, EveryLanguageEntryHasItsLocalizedName)
{
    // Entry i is string 183 + i up to entry 127, then 190 + i (318 to 354),
    // leaving 311 to 317 to the preference pages.
    for (int entry = 0; entry <= 164; ++entry)
    {
        const UINT id = entry <= 127 ? 183 + entry : 190 + entry;
        const std::string name = String(id);
        EXPECT_FALSE(name.empty()) << "entry " << entry << ", string " << id;
    }
    EXPECT_EQ(String(183), "(Default)");
    EXPECT_EQ(String(183 + 52), "English (United States)");
    EXPECT_EQ(String(190 + 164), "Urdu");
    // The strings between are the preference pages' own, and none follows.
    EXPECT_EQ(String(311), "Transparency");
    EXPECT_EQ(String(317), "Light Grey");
    EXPECT_EQ(String(355), "");
}

TEST_F(EnglishLibrary, VersionTextsMakeTheAboutLines)
{
    const std::string path = std::string(ORBRYN_LANGUAGES_DIR) + "/OB_EN_x64.dll";
    std::vector<BYTE> block(GetFileVersionInfoSizeA(path.c_str(), nullptr));
    ASSERT_FALSE(block.empty());
    ASSERT_TRUE(GetFileVersionInfoA(path.c_str(), 0, static_cast<DWORD>(block.size()), block.data()));
    auto text = [&](const char* name)
    {
        LPVOID value = nullptr;
        UINT length = 0;
        const std::string query = std::string("\\StringFileInfo\\040904b0\\") + name;
        return VerQueryValueA(block.data(), query.c_str(), &value, &length)
                   ? std::string(static_cast<char*>(value))
                   : std::string("<missing>");
    };
    EXPECT_EQ(text("ProductName") + " Version " + text("ProductVersion"), "Orbryn Zent Version 2.3");
    EXPECT_EQ(text("LegalCopyright") + text("CompanyName"), "Copyright \u00a9 2013 Vantrel");
    for (const char* name : {"LegalTrademarks", "Comments"})
        EXPECT_NE(text(name), "<missing>") << name;
}
