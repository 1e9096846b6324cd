// The main dialog's view preferences, preset list and preferences command:
// placement from the work area, placement saved whatever the dialog's
// result, the preferences' pages and their effect on the view, and presets
// chosen from the list ("Default", a good file, a file that cannot be read).
#include "DialogIds.h"
#include "GenericCommand.h"
#include "GenericParameter.h"
#include "ImagingLibrary.h"
#include "PluginChildDlg.h"
#include "PrefLanguageDlg.h"
#include "PrefSelectionDlg.h"
#include "PrefTransparencyDlg.h"
#include "PreferencePageTable.h"
#include "PreferencesTestSupport.h"
#include "Presets.h"
#include "TestRegistry.h"
#include "ToolView.h"
#include "ViewTestSupport.h"
#include "WinDialogTemplate.h"
#include "WinMessage.h"
#include "WinPath.h"
#include "WinSystemParameters.h"
#include "WinWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

using platform::CModalSession;
using platform::CUiDriver;

namespace
{
platform::CDlgItemTemplate Control(const char* className, DWORD id, DWORD style, SHORT x, SHORT y, SHORT cx,
                                   SHORT cy)
{
    return platform::MakeDlgItem(className, id, "", style, x, y, cx, cy);
}

// The main dialog's controls, with the preset list and its buttons.
platform::CDlgTemplate PresetsTemplate()
{
    platform::CDlgTemplate dlg;
    dlg.style = WS_POPUP | WS_CAPTION | WS_THICKFRAME | DS_MODALFRAME;
    dlg.cx = 400;
    dlg.cy = 260;
    dlg.caption = "Main";
    dlg.items.push_back(Control("STATIC", IDC_VIEW, 0, 4, 4, 280, 220));
    dlg.items.push_back(Control("STATIC", IDC_ZOOM_TEXT, 0, 4, 230, 30, 8));
    dlg.items.push_back(Control("STATIC", IDC_PROGRESS, 0, 40, 230, 80, 8));
    dlg.items.push_back(Control("STATIC", IDC_TOOL_HINT, 0, 130, 230, 150, 8));
    dlg.items.push_back(Control("BUTTON", IDOK, BS_DEFPUSHBUTTON, 290, 4, 50, 14));
    dlg.items.push_back(Control("BUTTON", IDCANCEL, 0, 345, 4, 50, 14));
    dlg.items.push_back(Control("STATIC", IDC_PRESETS_AREA, 0, 290, 40, 105, 20));
    dlg.items.push_back(Control("COMBOBOX", IDC_PRESETS, CBS_DROPDOWNLIST | WS_VSCROLL, 292, 42, 60, 12));
    dlg.items.push_back(Control("BUTTON", IDC_SAVE_PRESET, 0, 355, 42, 18, 12));
    dlg.items.push_back(Control("BUTTON", IDC_DELETE_PRESET, 0, 376, 42, 18, 12));
    dlg.items.push_back(Control("BUTTON", IDC_PREFERENCES, 0, 290, 230, 40, 14));
    return dlg;
}

// Counts the preview restarts instead of starting jobs.
class CPresetsMainDlg : public CPluginMainDlg
{
  public:
    // Without a dialog toolbar: the test template has no toolbar resource.
    CPresetsMainDlg() : CPluginMainDlg(0, 0, RUNTIME_CLASS(CToolView), 0)
    {
        m_bToolbarWanted = FALSE;
        InitModalIndirect(PresetsTemplate());
    }
    int RestartPreview(BOOL delayed) override
    {
        restarts.push_back(delayed);
        return 0;
    }
    std::vector<BOOL> restarts;
};

// The product's command name: the key of every set of the dialog.
class CNamedCommand : public CGenericCommand
{
  public:
    std::string GetName() const override { return "Orbryn Zent\\2.3"; }
};

// A panel that is never shown: it counts its updates and names the pages.
class CTestPanel : public CPluginChildDlg
{
  public:
    UINT GetTemplateId() const override { return 0; }
    void UpdateFromParameters() override { ++updates; }
    const int* GetPreferencePageIds() override { return ids; }
    ExtraPreferencePages* GetExtraPreferencePages() override { return extra.count ? &extra : nullptr; }
    const int* ids = nullptr;
    ExtraPreferencePages extra;
    int updates = 0;
};

class MainDlgPresetsTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        testsupport::ClearRegistry();
        ASSERT_EQ(InitImagingLibrary(), 0);
        command.m_name = "Orbryn Zent\\2.3";
        radius = new CIntegerParameter;
        radius->Name = "Radius";
        radius->Minimum = 0;
        radius->Maximum = 500;
        radius->Default = 10;
        radius->SetInt(10);
        command.m_parameters.Add(0, "Radius", radius);
        fixed = new CIntegerParameter;
        fixed->Name = "Fixed";
        fixed->Minimum = 0;
        fixed->Maximum = 100;
        fixed->Default = 1;
        fixed->SetInt(1);
        fixed->Flags = 0; // left out of presets and of the flagged reset
        command.m_parameters.Add(1, "Fixed", fixed);
        command.m_parameters.Name = command.m_name;
        folder = GetPresetFolder();
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(platform::ToPosixPath(folder), ec))
            std::filesystem::remove(entry.path(), ec);
        GetCurrentPreset().SetName("");
        GetCurrentPreset().SetPath("");
    }
    void TearDown() override
    {
        platform::SetWorkArea(nullptr);
        ExitImagingLibrary();
    }

    void Configure(CPluginMainDlg& dlg)
    {
        ASSERT_TRUE(host.image.CreateRgb8(300, 200).Succeeded());
        ASSERT_TRUE(host.before.CreateCopy(host.image).Succeeded());
        dlg.SetDefaultSize(1024, 768);
        dlg.m_pImageHost = &host;
        dlg.m_pCommand = &command;
    }
    // A preset file holding Radius.
    void WritePreset(const std::string& name, int radiusValue)
    {
        std::ofstream(platform::ToPosixPath(folder + name + ".preset"), std::ios::binary)
            << command.m_name << "\r\n\tRadius : " << radiusValue << "\r\n";
    }
    static int Value(const CGenericParameter* p)
    {
        int v = 0;
        p->GetInt(v);
        return v;
    }
    // The preset list's rows.
    static std::vector<std::string> Rows(HWND combo)
    {
        std::vector<std::string> rows;
        const int n = int(SendMessageA(combo, CB_GETCOUNT, 0, 0));
        for (int i = 0; i < n; ++i)
        {
            char text[256] = {};
            SendMessageA(combo, CB_GETLBTEXT, WPARAM(i), LPARAM(text));
            rows.push_back(text);
        }
        return rows;
    }

    CEnglishResources resources;
    CTestImageHost host;
    CNamedCommand command;
    CIntegerParameter* radius = nullptr;
    CIntegerParameter* fixed = nullptr;
    std::string folder;
    CUiDriver driver;
};
} // namespace

TEST_F(MainDlgPresetsTest, FirstRunIsCentredInTheWorkArea)
{
    const RECT area{0, 0, 1920, 1040};
    ASSERT_TRUE(platform::SetWorkArea(&area));
    CPresetsMainDlg dlg;
    Configure(dlg);
    const CParameterSet& p = dlg.GetViewPreferences();
    EXPECT_EQ(Value(p.FindById(VP_DIALOG_PLACEMENT_LEFT)), 448);
    EXPECT_EQ(Value(p.FindById(VP_DIALOG_PLACEMENT_TOP)), 136);
    EXPECT_EQ(Value(p.FindById(VP_DIALOG_WIDTH)), 1024);
    EXPECT_EQ(Value(p.FindById(VP_DIALOG_HEIGHT)), 768);
    driver.OnNextModal(
        [&](CModalSession& s)
        {
            s.RunUntilIdle();
            RECT r{};
            ::GetWindowRect(s.Dialog(), &r);
            EXPECT_EQ(r.left, 448);
            EXPECT_EQ(r.top, 136);
            EXPECT_EQ(r.right - r.left, 1024);
            EXPECT_EQ(r.bottom - r.top, 768);
            s.PostClick(IDCANCEL);
            s.RunUntilIdle();
        });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

TEST_F(MainDlgPresetsTest, ADefaultSizeWiderThanTheWorkAreaStartsAtItsLeftEdge)
{
    const RECT area{0, 0, 800, 600};
    ASSERT_TRUE(platform::SetWorkArea(&area));
    CPresetsMainDlg dlg;
    Configure(dlg);
    const CParameterSet& p = dlg.GetViewPreferences();
    EXPECT_EQ(Value(p.FindById(VP_DIALOG_PLACEMENT_LEFT)), 0);
    EXPECT_EQ(Value(p.FindById(VP_DIALOG_WIDTH)), 800);
    EXPECT_EQ(Value(p.FindById(VP_DIALOG_HEIGHT)), 600);
    driver.OnNextModal(
        [&](CModalSession& s)
        {
            s.RunUntilIdle();
            RECT r{};
            ::GetWindowRect(s.Dialog(), &r);
            // The minimum size still raises the window to the default size.
            EXPECT_EQ(r.right - r.left, 1024);
            EXPECT_EQ(r.bottom - r.top, 768);
            s.PostClick(IDCANCEL);
            s.RunUntilIdle();
        });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

TEST_F(MainDlgPresetsTest, ACancelledDialogStillSavesItsPlacementAndMattes)
{
    struct
    {
        int left, top, storedLeft, storedTop;
    } moves[] = {{200, 100, 200, 100}, {-50, 30, 0, 30}};
    for (const auto& m : moves)
    {
        {
            CPresetsMainDlg dlg;
            Configure(dlg);
            driver.OnNextModal(
                [&](CModalSession& s)
                {
                    s.RunUntilIdle();
                    ::SetWindowPos(s.Dialog(), nullptr, m.left, m.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
                    dlg.GetViewPreferences().FindById(VP_CHECKER_MATTE_2)->SetColor(0x404040);
                    s.PostClick(IDCANCEL);
                    EXPECT_FALSE(s.RunUntilIdle());
                });
            EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        }
        EXPECT_EQ(ProductValue("DialogPlacementLeft"), m.storedLeft) << m.left;
        EXPECT_EQ(ProductValue("DialogPlacementTop"), m.storedTop) << m.left;
        EXPECT_EQ(ProductValue("CheckerMatte2"), 0x404040);
    }
    // The next dialog opens where the last one was left.
    CPresetsMainDlg again;
    Configure(again);
    driver.OnNextModal(
        [&](CModalSession& s)
        {
            s.RunUntilIdle();
            RECT r{};
            ::GetWindowRect(s.Dialog(), &r);
            EXPECT_EQ(r.left, 0);
            EXPECT_EQ(r.top, 30);
            s.PostClick(IDCANCEL);
            s.RunUntilIdle();
        });
    again.DoModal();
}

TEST_F(MainDlgPresetsTest, CreatePreferencePageKnowsTheTableAndTheLibraries)
{
    CPresetsMainDlg dlg;
    {
        CTestLanguageApp app; // no language library
        for (UINT id : {3352u, 3354u})
        {
            std::unique_ptr<CDialog> page(dlg.CreatePreferencePage(id));
            ASSERT_NE(page, nullptr) << id;
            EXPECT_EQ(dynamic_cast<CPreferencesChildDlg*>(page.get())->GetTemplateId(), id);
        }
        EXPECT_EQ(dlg.CreatePreferencePage(3360), nullptr);
        EXPECT_EQ(dlg.CreatePreferencePage(3349), nullptr);
        EXPECT_EQ(dlg.CreatePreferencePage(0), nullptr);
    }
    CTestLanguageApp app{{{1033, "English"}}};
    std::unique_ptr<CDialog> language(dlg.CreatePreferencePage(3360));
    EXPECT_NE(dynamic_cast<CPrefLanguageDlg*>(language.get()), nullptr);
}

TEST_F(MainDlgPresetsTest, ThePreferencesShowTheTablesPagesOrThePanelsChoice)
{
    static const int selectionFirst[] = {3354, 9999, 3352, 3360, 0};
    static const int onlyTransparency[] = {3352, 0, 3354};
    struct
    {
        const char* name;
        bool library;
        const int* ids;
        std::vector<std::string> captions;
    } cases[] = {
        {"all pages", true, nullptr, {"Transparency", "Selection", "Change language"}},
        {"no language library", false, nullptr, {"Transparency", "Selection"}},
        // Only the first three ids count, and unknown ones are skipped.
        {"the panel's order", true, selectionFirst, {"Selection", "Transparency"}},
        {"a list ends at 0", true, onlyTransparency, {"Transparency"}},
    };
    for (const auto& c : cases)
    {
        std::vector<std::pair<WORD, std::string>> libraries;
        if (c.library)
            libraries.push_back({1033, "English"});
        CTestLanguageApp app(libraries);
        CPresetsMainDlg dlg;
        CTestPanel panel;
        panel.ids = c.ids;
        dlg.m_pPanel = &panel;
        driver.OnNextModal(
            [&](CModalSession& s)
            {
                s.RunUntilIdle();
                CPreferencesDlg* prefs = PreferencesOf(s);
                ASSERT_NE(prefs, nullptr);
                std::vector<std::string> captions;
                for (int i = 0; i < prefs->GetPageCount(); ++i)
                    captions.push_back(prefs->GetCaption(i).Str());
                EXPECT_EQ(captions, c.captions) << c.name;
                EXPECT_EQ(prefs->GetPageList().GetCount(), int(c.captions.size())) << c.name;
                s.PostClick(IDCANCEL);
                EXPECT_FALSE(s.RunUntilIdle());
            });
        dlg.OnPreferences();
        EXPECT_EQ(driver.PendingScripts(), 0u) << c.name;
    }
}

TEST_F(MainDlgPresetsTest, ExtraPagesOfThePanelFollowTheTablesPages)
{
    CTestLanguageApp app;
    CPresetsMainDlg dlg;
    CTestPanel panel;
    static const int none[] = {0};
    panel.ids = none;
    panel.extra.titles = {CString("Extra"), CString("Not a page")};
    panel.extra.pages[0] = new CPrefSelectionDlg; // passes to the preferences
    CDialog notAPage;                             // stays the panel's
    panel.extra.pages[1] = &notAPage;
    panel.extra.count = 2;
    dlg.m_pPanel = &panel;
    driver.OnNextModal(
        [&](CModalSession& s)
        {
            s.RunUntilIdle();
            CPreferencesDlg* prefs = PreferencesOf(s);
            ASSERT_NE(prefs, nullptr);
            ASSERT_EQ(prefs->GetPageCount(), 1);
            EXPECT_EQ(prefs->GetCaption(0).Str(), "Extra");
            EXPECT_STREQ(prefs->GetPageList().DisplayText(0), L"Extra");
            s.PostClick(IDCANCEL);
            s.RunUntilIdle();
        });
    dlg.OnPreferences();
}

TEST_F(MainDlgPresetsTest, OkInThePreferencesReachesTheView)
{
    CTestLanguageApp app;
    CPresetsMainDlg dlg;
    Configure(dlg);
    driver.OnNextModal(
        [&](CModalSession& s)
        {
            s.RunUntilIdle();
            auto* view = dynamic_cast<CImageView*>(dlg.GetView());
            ASSERT_NE(view, nullptr);
            EXPECT_EQ(view->GetCheckerColor2(), COLORREF(0xC3CDD0));
            driver.OnNextModal(
                [&](CModalSession& p)
                {
                    p.RunUntilIdle();
                    EXPECT_TRUE(p.PostChoose(IDC_PREF_MATTE_PRESETS, 2)); // "Dark Grey"
                    EXPECT_TRUE(p.PostClick(IDOK));
                    EXPECT_FALSE(p.RunUntilIdle());
                });
            ASSERT_TRUE(s.PostClick(IDC_PREFERENCES));
            s.RunUntilIdle();
            EXPECT_EQ(view->GetCheckerColor1(), COLORREF(0x808080));
            EXPECT_EQ(view->GetCheckerColor2(), COLORREF(0x404040));
            // Cancel in the preferences changes nothing.
            driver.OnNextModal(
                [&](CModalSession& p)
                {
                    p.RunUntilIdle();
                    EXPECT_TRUE(p.PostChoose(IDC_PREF_MATTE_PRESETS, 0));
                    EXPECT_TRUE(p.PostClick(IDCANCEL));
                    EXPECT_FALSE(p.RunUntilIdle());
                });
            ASSERT_TRUE(s.PostClick(IDC_PREFERENCES));
            s.RunUntilIdle();
            EXPECT_EQ(view->GetCheckerColor1(), COLORREF(0x808080));
            s.PostClick(IDCANCEL);
            s.RunUntilIdle();
        });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(driver.PendingScripts(), 0u);
}

TEST_F(MainDlgPresetsTest, DefaultResetsTheFlaggedValuesAndRestartsAtOnce)
{
    WritePreset("Portrait", 40);
    GetCurrentPreset().SetName("Portrait.preset");
    GetCurrentPreset().SetPath(folder + "Portrait.preset");
    CPresetsMainDlg dlg;
    Configure(dlg);
    CTestPanel panel;
    driver.OnNextModal(
        [&](CModalSession& s)
        {
            s.RunUntilIdle();
            dlg.m_pPanel = &panel;
            EXPECT_EQ(Rows(s.Item(IDC_PRESETS)), (std::vector<std::string>{"Default", "Portrait"}));
            EXPECT_EQ(s.Selection(IDC_PRESETS), 1);
            radius->SetInt(77);
            fixed->SetInt(55);
            ASSERT_TRUE(s.PostChoose(IDC_PRESETS, 0));
            s.RunUntilIdle();
            EXPECT_EQ(Value(radius), 10);
            EXPECT_EQ(Value(fixed), 55); // not flagged: kept
            EXPECT_EQ(GetCurrentPreset().GetName(), "");
            EXPECT_EQ(GetCurrentPreset().GetPath(), "");
            EXPECT_EQ(dlg.restarts, (std::vector<BOOL>{FALSE}));
            EXPECT_EQ(panel.updates, 1);
            dlg.m_pPanel = nullptr;
            s.PostClick(IDCANCEL);
            s.RunUntilIdle();
        });
    dlg.DoModal();
}

TEST_F(MainDlgPresetsTest, APresetThatCannotBeReadChangesNoValue)
{
    WritePreset("Good", 40);
    WritePreset("Damaged", 90);
    WritePreset("Removed", 91);
    CPresetsMainDlg dlg;
    Configure(dlg);
    CTestPanel panel;
    driver.OnNextModal(
        [&](CModalSession& s)
        {
            s.RunUntilIdle();
            dlg.m_pPanel = &panel;
            std::vector<std::string> rows = Rows(s.Item(IDC_PRESETS));
            ASSERT_EQ(rows.size(), 4u);
            auto row = [&](const std::string& name)
            { return int(std::find(rows.begin(), rows.end(), name) - rows.begin()); };
            radius->SetInt(77);
            fixed->SetInt(55);
            // After the list was filled, one file was removed; later another
            // became a folder: neither can be read any more.
            const std::string posix = platform::ToPosixPath(folder);
            int boxes = 0;
            for (const char* name : {"Removed", "Damaged"})
            {
                if (std::string(name) == "Removed")
                    std::filesystem::remove(posix + "Removed.preset");
                else
                {
                    std::filesystem::remove(posix + "Damaged.preset");
                    std::filesystem::create_directory(posix + "Damaged.preset");
                }
                rows = Rows(s.Item(IDC_PRESETS));
                ASSERT_LT(row(name), int(rows.size())) << name;
                ASSERT_TRUE(s.PostChoose(IDC_PRESETS, row(name)));
                s.RunUntilIdle();
                ASSERT_EQ(driver.MessageBoxes().size(), size_t(++boxes)) << name;
                EXPECT_EQ(driver.MessageBoxes().back().text, EnglishString(177));
                EXPECT_EQ(driver.MessageBoxes().back().type & 0xF, UINT(MB_OK));
                EXPECT_EQ(Value(radius), 77) << name;
                EXPECT_EQ(Value(fixed), 55) << name;
                // The list was filled again, without the preset that is gone
                // and with the current preset ("Default": none) not selected.
                EXPECT_EQ(s.Selection(IDC_PRESETS), -1) << name;
                EXPECT_EQ(GetCurrentPreset().GetName(), "") << name;
            }
            EXPECT_EQ(Rows(s.Item(IDC_PRESETS)), (std::vector<std::string>{"Default", "Good"}));
            EXPECT_TRUE(dlg.restarts.empty());
            EXPECT_EQ(panel.updates, 0);
            rows = Rows(s.Item(IDC_PRESETS));

            // A good preset replaces the flagged values and becomes current.
            ASSERT_TRUE(s.PostChoose(IDC_PRESETS, row("Good")));
            s.RunUntilIdle();
            EXPECT_EQ(Value(radius), 40);
            EXPECT_EQ(Value(fixed), 55);
            EXPECT_EQ(GetCurrentPreset().GetName(), "Good.preset");
            EXPECT_EQ(GetCurrentPreset().GetPath(), folder + "Good.preset");
            EXPECT_EQ(dlg.restarts, (std::vector<BOOL>{FALSE}));
            EXPECT_EQ(panel.updates, 1);
            // The parameter objects stay the ones the panel knows.
            EXPECT_EQ(command.m_parameters.FindById(0), radius);
            dlg.m_pPanel = nullptr;
            s.PostClick(IDCANCEL);
            s.RunUntilIdle();
        });
    dlg.DoModal();
}

TEST_F(MainDlgPresetsTest, SaveAndDeleteFillTheListAgain)
{
    CPresetsMainDlg dlg;
    Configure(dlg);
    driver.OnNextModal(
        [&](CModalSession& s)
        {
            s.RunUntilIdle();
            EXPECT_EQ(Rows(s.Item(IDC_PRESETS)), (std::vector<std::string>{"Default"}));
            radius->SetInt(33);
            driver.OnNextModal(
                [](CModalSession& n)
                {
                    n.RunUntilIdle();
                    ::SetWindowTextA(n.Item(2001), "Landscape");
                    n.PostClick(IDOK);
                    EXPECT_FALSE(n.RunUntilIdle());
                });
            ASSERT_TRUE(s.PostClick(IDC_SAVE_PRESET));
            s.RunUntilIdle();
            EXPECT_EQ(Rows(s.Item(IDC_PRESETS)), (std::vector<std::string>{"Default", "Landscape"}));
            EXPECT_EQ(s.Selection(IDC_PRESETS), 1);
            EXPECT_TRUE(std::filesystem::exists(platform::ToPosixPath(folder + "Landscape.preset")));
            ASSERT_TRUE(s.PostClick(IDC_DELETE_PRESET));
            s.RunUntilIdle();
            EXPECT_EQ(Rows(s.Item(IDC_PRESETS)), (std::vector<std::string>{"Default"}));
            EXPECT_FALSE(std::filesystem::exists(platform::ToPosixPath(folder + "Landscape.preset")));
            s.PostClick(IDCANCEL);
            s.RunUntilIdle();
        });
    dlg.DoModal();
    EXPECT_EQ(driver.PendingScripts(), 0u);
}

TEST_F(MainDlgPresetsTest, EscapeCancelsAndEnterIsOk)
{
    for (UINT key : {UINT(VK_ESCAPE), UINT(VK_RETURN)})
    {
        CPresetsMainDlg dlg;
        Configure(dlg);
        driver.OnNextModal(
            [&](CModalSession& s)
            {
                s.RunUntilIdle();
                s.PostKey(key);
                EXPECT_FALSE(s.RunUntilIdle()) << key << " focus " << ::GetDlgCtrlID(::GetFocus());
            });
        EXPECT_EQ(dlg.DoModal(), key == VK_ESCAPE ? IDCANCEL : IDOK);
    }
}
