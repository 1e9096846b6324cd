// Presets through their dialogs: the preset-name dialog of the English
// language library run by the test driver, saving, listing, reloading and
// deleting presets in the presets folder.
#include "AfxGlobals.h"
#include "CommandParameterSet.h"
#include "PlatformRoot.h"
#include "Presets.h"
#include "SavePresetDlg.h"
#include "StdControls.h"
#include "UiDriver.h"
#include "WinModule.h"
#include "WinPath.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

using namespace testsets;
using platform::CModalSession;
namespace fs = std::filesystem;

namespace
{
std::string PresetFolderPath()
{
    return platform::PlatformRoot() + "/AppData/Roaming/Vantrel/Orbryn Zent/2.3/Presets";
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The names in a folder.
std::set<std::string> Names(const std::string& folder)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// Every path below a folder (relative, folders marked with a trailing '/'),
// with the content of each file.
std::set<std::string> Tree(const std::string& folder)
{
    std::set<std::string> entries;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(folder, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
    {
        const std::string relative = fs::relative(it->path(), folder).string();
        entries.insert(it->is_directory() ? relative + "/" : relative + "=" + ReadFile(it->path().string()));
    }
    return entries;
}

// The user of the next preset-name dialog: types a name and presses OK.
platform::CUiDriver::Script TypeAndPressOk(const std::string& name)
{
    return [name](CModalSession& s)
    {
        s.RunUntilIdle();
        EXPECT_TRUE(s.PostText(name));
        EXPECT_TRUE(s.PostClick(IDOK));
        s.RunUntilIdle();
        EXPECT_FALSE(s.IsRunning());
    };
}

class PresetDialogTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        fs::remove_all(platform::PlatformRoot() + "/AppData");
        fs::remove_all(platform::PlatformRoot() + "/RecycleBin");
        m_library = LoadLibraryA((std::string(ORBRYN_LANGUAGES_DIR) + "/OB_EN_x64.dll").c_str());
        ASSERT_TRUE(m_library) << platform::GetLastLoadErrorText();
        m_previousResources = AfxGetResourceHandle();
        AfxSetResourceHandle(m_library);
        GetCurrentPreset().SetName("");
        GetCurrentPreset().SetPath("");
        ASSERT_TRUE(m_host.CreateEx(0, nullptr, "Presets", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr));
        ASSERT_TRUE(
            m_combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, CRect(10, 10, 210, 200), &m_host, 1050));
    }

    void TearDown() override
    {
        m_host.DestroyWindow();
        AfxSetResourceHandle(m_previousResources);
        if (m_library)
            FreeLibrary(m_library);
    }

    // The preset list after ListPresets, and its selection.
    std::vector<std::string> List(int* selection = nullptr)
    {
        GetCurrentPreset().ListPresets(m_combo);
        std::vector<std::string> entries;
        for (int i = 0; i < m_combo.GetCount(); ++i)
        {
            CString text;
            m_combo.GetLBText(i, text);
            entries.push_back(text.Str());
        }
        if (selection)
            *selection = m_combo.GetCurSel();
        return entries;
    }

    // The set's preset text as the file holds it: CRLF line ends.
    static std::string FileText(const CParameterSet& set)
    {
        std::string text;
        for (char c : Text(set))
            text += c == '\n' ? std::string("\r\n") : std::string(1, c);
        return text;
    }

    static CParameterSet ChangedSet()
    {
        CParameterSet set = CommandSet();
        set.FindById(0)->SetInt(4);
        set.FindById(3)->SetFloat(7.25f);
        set.FindById(6)->SetBool(true);
        return set;
    }

    static std::string LoadedString(UINT id)
    {
        CString text;
        text.LoadString(id);
        return text.Str();
    }

    platform::CUiDriver m_driver;
    HMODULE m_library = nullptr;
    HINSTANCE m_previousResources = nullptr;
    CWnd m_host;
    CComboBox m_combo;
};

using Entries = std::vector<std::string>;
} // namespace

TEST_F(PresetDialogTest, NameDialogRunsModallyAndEndsWithOk)
{
    m_driver.OnNextModal(
        [](CModalSession& s)
        {
            s.RunUntilIdle();
            EXPECT_EQ(s.Caption(), "Save Preset");
            EXPECT_EQ(s.Text(CSavePresetDlg::IDC_PRESET_NAME), "");
            EXPECT_TRUE(s.PostText("Portrait"));
            s.RunUntilIdle();
            EXPECT_EQ(s.Text(CSavePresetDlg::IDC_PRESET_NAME), "Portrait");
            EXPECT_TRUE(s.PostClick(IDOK));
            s.RunUntilIdle();
            EXPECT_FALSE(s.IsRunning());
        });
    CSavePresetDlg dialog;
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.m_Name.Str(), "Portrait.preset");

    m_driver.OnNextModal(
        [](CModalSession& s)
        {
            s.RunUntilIdle();
            s.PostText("Unwanted");
            EXPECT_TRUE(s.PostClick(IDCANCEL));
            s.RunUntilIdle();
        });
    CSavePresetDlg cancelled;
    EXPECT_EQ(cancelled.DoModal(), IDCANCEL);
    EXPECT_EQ(m_driver.AbandonedLoops(), 0);
    EXPECT_TRUE(m_driver.MessageBoxes().empty());
}

TEST_F(PresetDialogTest, PortraitIsSavedListedReloadedAndDeleted)
{
    const CParameterSet saved = ChangedSet();
    m_driver.OnNextModal(TypeAndPressOk("Portrait"));
    ASSERT_EQ(GetCurrentPreset().SaveAs(saved), 0);
    const std::string file = PresetFolderPath() + "/Portrait.preset";
    EXPECT_EQ(ReadFile(file), FileText(saved));
    EXPECT_EQ(GetCurrentPreset().GetName(), "Portrait.preset");
    EXPECT_EQ(GetCurrentPreset().GetPath(), GetPresetFolder() + "Portrait.preset");

    int selection = -1;
    EXPECT_EQ(List(&selection), (Entries{"Default", "Portrait"}));
    EXPECT_EQ(selection, 1) << "the saved preset is selected";

    CParameterSet loaded = CommandSet();
    EXPECT_EQ(GetCurrentPreset().Load(GetCurrentPreset().GetPath(), loaded), 0);
    EXPECT_EQ(Text(loaded), Text(saved));
    EXPECT_EQ(ReadFile(file), FileText(saved)) << "loading leaves the file as it was";

    // The shell asks before deleting; the user's Yes deletes the file.
    m_driver.AnswerNextMessageBox(IDYES);
    EXPECT_EQ(GetCurrentPreset().Delete(false), 1);
    EXPECT_FALSE(fs::exists(file));
    EXPECT_FALSE(fs::exists(platform::PlatformRoot() + "/RecycleBin"));
    ASSERT_EQ(m_driver.MessageBoxes().size(), 1u);
    EXPECT_EQ(m_driver.MessageBoxes()[0].type & 0xFu, static_cast<UINT>(MB_YESNO));
    EXPECT_EQ(GetCurrentPreset().GetName(), "");
    EXPECT_EQ(GetCurrentPreset().GetPath(), "");
    EXPECT_EQ(List(&selection), (Entries{"Default"}));
    EXPECT_EQ(selection, -1);
}

TEST_F(PresetDialogTest, NamesThatArePathsWriteNothingAnywhere)
{
    GetPresetFolder();
    GetCurrentPreset().SetName("Keep.preset");
    GetCurrentPreset().SetPath(GetPresetFolder() + "Keep.preset");
    const std::string root = platform::PlatformRoot();
    const std::set<std::string> rootBefore = Tree(root);
    const std::set<std::string> cwdBefore = Names(fs::current_path().string());
    for (const char* name : {"..\\x", "a/b", "../x", "..\\..\\..\\y.preset", "C:x", "..", "...", "a*b",
                             "what?", "\"q\"", "a<b>", "a|b", "\\abs"})
    {
        m_driver.OnNextModal(TypeAndPressOk(name));
        CParameterSet set = CommandSet();
        EXPECT_EQ(GetCurrentPreset().SaveAs(set), -2) << name;
        EXPECT_EQ(Tree(root), rootBefore) << name;
        EXPECT_EQ(Names(fs::current_path().string()), cwdBefore) << name;
    }
    EXPECT_TRUE(m_driver.MessageBoxes().empty()) << "nothing outside the folder was probed";
    EXPECT_EQ(GetCurrentPreset().GetName(), "Keep.preset");
}

TEST_F(PresetDialogTest, AnExistingPresetIsOverwrittenOnlyAfterYes)
{
    fs::create_directories(PresetFolderPath());
    const std::string file = PresetFolderPath() + "/Portrait.preset";
    std::ofstream(file, std::ios::binary) << "old";
    const CParameterSet set = ChangedSet();

    // No keeps the dialog open; the user then picks another name.
    m_driver.AnswerNextMessageBox(IDNO);
    m_driver.OnNextModal(
        [](CModalSession& s)
        {
            s.RunUntilIdle();
            s.PostText("Portrait");
            EXPECT_TRUE(s.PostClick(IDOK));
            s.RunUntilIdle();
            EXPECT_TRUE(s.IsRunning()) << "No keeps the dialog open";
            // A click in the edit gives it the focus (and the caret at the end).
            EXPECT_TRUE(s.PostClick(CSavePresetDlg::IDC_PRESET_NAME));
            s.RunUntilIdle();
            EXPECT_TRUE(s.PostText(" 2"));
            s.RunUntilIdle();
            EXPECT_EQ(s.Text(CSavePresetDlg::IDC_PRESET_NAME), "Portrait 2");
            EXPECT_TRUE(s.PostClick(IDOK));
            s.RunUntilIdle();
            EXPECT_FALSE(s.IsRunning());
        });
    EXPECT_EQ(GetCurrentPreset().SaveAs(set), 0);
    ASSERT_EQ(m_driver.MessageBoxes().size(), 1u);
    EXPECT_EQ(m_driver.MessageBoxes()[0].text, LoadedString(CSavePresetDlg::IDS_OVERWRITE_PRESET));
    EXPECT_EQ(m_driver.MessageBoxes()[0].type & 0xFu, static_cast<UINT>(MB_YESNO));
    EXPECT_EQ(ReadFile(file), "old");
    EXPECT_EQ(ReadFile(PresetFolderPath() + "/Portrait 2.preset"), FileText(set));
    EXPECT_EQ(GetCurrentPreset().GetName(), "Portrait 2.preset");

    // Yes replaces the file.
    m_driver.AnswerNextMessageBox(IDYES);
    m_driver.OnNextModal(TypeAndPressOk("Portrait.preset"));
    EXPECT_EQ(GetCurrentPreset().SaveAs(set), 0);
    EXPECT_EQ(m_driver.MessageBoxes().size(), 2u);
    EXPECT_EQ(ReadFile(file), FileText(set));
    EXPECT_EQ(GetCurrentPreset().GetName(), "Portrait.preset");
}

TEST_F(PresetDialogTest, CancelSavesNothing)
{
    m_driver.OnNextModal(
        [](CModalSession& s)
        {
            s.RunUntilIdle();
            s.PostText("Portrait");
            s.PostClose();
            s.RunUntilIdle();
        });
    EXPECT_EQ(GetCurrentPreset().SaveAs(CommandSet()), -1);
    EXPECT_EQ(ListPresetNames(GetPresetFolder()), Entries{});
    EXPECT_EQ(GetCurrentPreset().GetName(), "");
}

TEST_F(PresetDialogTest, WithoutApplicationDataThereIsNoPresetFolder)
{
    const std::string root = platform::PlatformRoot();
    std::ofstream(root + "/plain-file") << "x";
    setenv("ORBRYN_PLATFORM_ROOT", (root + "/plain-file/below").c_str(), 1);
    const std::set<std::string> cwdBefore = Names(fs::current_path().string());
    m_driver.OnNextModal(TypeAndPressOk("Portrait"));
    const int saved = GetCurrentPreset().SaveAs(CommandSet());
    const Entries entries = List();
    setenv("ORBRYN_PLATFORM_ROOT", root.c_str(), 1);
    EXPECT_EQ(saved, -2);
    EXPECT_EQ(entries, Entries{"Default"});
    EXPECT_EQ(Names(fs::current_path().string()), cwdBefore);
    EXPECT_EQ(GetCurrentPreset().GetName(), "");
}

TEST_F(PresetDialogTest, ListShowsPresetFilesAndReselectsTheCurrentOne)
{
    fs::create_directories(PresetFolderPath() + "/x.preset");
    for (const char* name : {"beta.PRESET", "notes.txt", "Alpha.preset", "Portrait.PRESET.preset"})
        std::ofstream(PresetFolderPath() + "/" + name) << "";
    int selection = 0;
    EXPECT_EQ(List(&selection), (Entries{"Default", "Alpha", "beta", "Portrait.PRESET"}));
    EXPECT_EQ(selection, -1);

    // The combo box finds the entry without regard to case.
    GetCurrentPreset().SetName("BETA.preset");
    List(&selection);
    EXPECT_EQ(selection, 2);
    GetCurrentPreset().SetName("Portrait.PRESET.preset");
    List(&selection);
    EXPECT_EQ(selection, 3);
    GetCurrentPreset().SetName("Gone.preset");
    List(&selection);
    EXPECT_EQ(selection, -1);
}

TEST_F(PresetDialogTest, DeletingNeedsACurrentPresetAndTheUsersYes)
{
    // No current preset: nothing to do, nothing asked.
    EXPECT_EQ(GetCurrentPreset().Delete(false), 0);
    EXPECT_TRUE(m_driver.MessageBoxes().empty());

    fs::create_directories(PresetFolderPath());
    const std::string file = PresetFolderPath() + "/Mine.preset";
    std::ofstream(file) << "kept";
    GetCurrentPreset().SetName("Mine.preset");
    GetCurrentPreset().SetPath(GetPresetFolder() + "Mine.preset");

    // The user declines the shell's question.
    m_driver.AnswerNextMessageBox(IDNO);
    EXPECT_EQ(GetCurrentPreset().Delete(false), 0);
    EXPECT_TRUE(fs::exists(file));
    EXPECT_EQ(GetCurrentPreset().GetName(), "Mine.preset");

    // Into the recycle bin with undo allowed.
    EXPECT_EQ(GetCurrentPreset().Delete(true), 1);
    EXPECT_FALSE(fs::exists(file));
    EXPECT_FALSE(Tree(platform::PlatformRoot() + "/RecycleBin").empty());
}

TEST_F(PresetDialogTest, AFailedDeletionSaysSoAndKeepsTheCurrentPreset)
{
    GetCurrentPreset().SetName("Gone.preset");
    GetCurrentPreset().SetPath(GetPresetFolder() + "Gone.preset");
    EXPECT_EQ(GetCurrentPreset().Delete(false), 0);
    ASSERT_FALSE(m_driver.MessageBoxes().empty());
    EXPECT_EQ(m_driver.MessageBoxes().back().text, "Can't delete preset");
    EXPECT_EQ(m_driver.MessageBoxes().back().type & 0xFu, static_cast<UINT>(MB_OK));
    EXPECT_EQ(GetCurrentPreset().GetName(), "Gone.preset");
    EXPECT_EQ(GetCurrentPreset().GetPath(), GetPresetFolder() + "Gone.preset");
}
