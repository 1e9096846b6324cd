// The preferences dialog headless, built from the English library's
// templates: its pages, what each page shows and writes, and that nothing
// is written unless the dialog closes with OK.
#include "ColorDialog.h"
#include "EditNum.h"
#include "GenericParameter.h"
#include "PrefLanguageDlg.h"
#include "PrefSelectionDlg.h"
#include "PrefTransparencyDlg.h"
#include "PreferencesTestSupport.h"
#include "TestRegistry.h"
#include "ToolView.h"
#include "WinMessage.h"
#include "WinWindow.h"

#include <gtest/gtest.h>

using platform::CModalSession;
using platform::CUiDriver;

namespace
{
COLORREF ColorOf(const CParameterSet& set, int id)
{
    COLORREF c = 0;
    set.FindById(id)->GetColor(c);
    return c;
}

int IntOf(const CParameterSet& set, int id)
{
    int v = 0;
    set.FindById(id)->GetInt(v);
    return v;
}

class PreferencesTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        testsupport::ClearRegistry();
        prefs().Name = "Orbryn Zent\\2.3";
    }

    CParameterSet& prefs() { return main.GetViewPreferences(); }

    // A preferences dialog over the view preferences with the three pages.
    void AddAllPages(CPreferencesDlg& dlg)
    {
        dlg.AddPage("Transparency", new CPrefTransparencyDlg);
        dlg.AddPage("Selection", new CPrefSelectionDlg);
        dlg.AddPage("Change language", new CPrefLanguageDlg);
        dlg.SetPreferenceSet(&prefs());
    }

    CEnglishResources resources;
    CTestLanguageApp app{{{1033, "English"}, {1031, "German"}}};
    CPluginMainDlg main{0, 0, RUNTIME_CLASS(CToolView), 0};
    CUiDriver driver;
};
} // namespace

TEST(MattePresets, BothColoursMustMatch)
{
    struct
    {
        COLORREF c1, c2;
        int preset;
    } cases[] = {
        {0xC0C0C0, 0x808080, 1}, {0xFFFFFF, 0x808080, -1}, {0xFFFFFF, 0xC0C0C0, 0},
        {0x808080, 0x404040, 2}, {0xFFFFFF, 0xC3CDD0, -1}, {0xC0C0C0, 0xFFFFFF, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FindMattePreset(c.c1, c.c2), c.preset) << std::hex << c.c1 << " " << c.c2;
}

TEST(SelectionOpacity, PercentAndAlphaRoundToTheNearest)
{
    struct
    {
        int percent, alpha;
    } cases[] = {{0, 0}, {100, 255}, {50, 128}, {1, 3}, {99, 252}};
    for (const auto& c : cases)
        EXPECT_EQ(PercentToAlpha(c.percent), c.alpha) << c.percent;
    EXPECT_EQ(AlphaToPercent(0x80), 50);
    EXPECT_EQ(AlphaToPercent(255), 100);
    EXPECT_EQ(AlphaToPercent(0), 0);
    EXPECT_EQ(PercentToAlpha(150), 255);
    EXPECT_EQ(PercentToAlpha(-5), 0);
}

TEST_F(PreferencesTest, PagesAreListedByTheirShownNamesAndTheListSwitchesThem)
{
    CPreferencesDlg dlg;
    AddAllPages(dlg);
    driver.OnNextModal(
        [&](CModalSession& s)
        {
            ASSERT_TRUE(s.RunUntilIdle());
            CPreferencesDlg* shown = PreferencesOf(s);
            ASSERT_EQ(shown, &dlg);
            CUNIListBox& list = dlg.GetPageList();
            ASSERT_EQ(list.GetCount(), 3);
            EXPECT_STREQ(list.DisplayText(0), L"Transparency");
            EXPECT_STREQ(list.DisplayText(1), L"Selection");
            EXPECT_STREQ(list.DisplayText(2), L"Change language");
            EXPECT_EQ(s.Selection(IDC_PREF_PAGE_LIST), 0);
            EXPECT_TRUE(dlg.GetPage(0)->IsWindowVisible());
            EXPECT_FALSE(dlg.GetPage(1)->IsWindowVisible());
            EXPECT_FALSE(dlg.GetPage(2)->IsWindowVisible());
            // Each page sits at the placeholder.
            RECT holder{}, page{};
            ::GetWindowRect(::GetDlgItem(s.Dialog(), IDC_PREF_PAGE_HOLDER), &holder);
            ::GetWindowRect(dlg.GetPage(1)->m_hWnd, &page);
            EXPECT_EQ(page.left, holder.left);
            EXPECT_EQ(page.top, holder.top);

            ASSERT_TRUE(s.PostChoose(IDC_PREF_PAGE_LIST, 1));
            ASSERT_TRUE(s.RunUntilIdle());
            EXPECT_EQ(dlg.GetCurrentPage(), 1);
            EXPECT_FALSE(dlg.GetPage(0)->IsWindowVisible());
            EXPECT_TRUE(dlg.GetPage(1)->IsWindowVisible());
            EXPECT_EQ(s.Selection(IDC_PREF_PAGE_LIST), 1);
            EXPECT_EQ(::GetFocus(), list.m_hWnd);
            ASSERT_TRUE(s.PostChoose(IDC_PREF_PAGE_LIST, 2));
            ASSERT_TRUE(s.RunUntilIdle());
            EXPECT_EQ(dlg.GetCurrentPage(), 2);
            EXPECT_TRUE(dlg.GetPage(2)->IsWindowVisible());
            EXPECT_TRUE(s.PostKey(VK_ESCAPE));
            EXPECT_FALSE(s.RunUntilIdle());
        });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

TEST_F(PreferencesTest, NullPagesAndPagesBeyondThirtyTwoAreNotTaken)
{
    CPreferencesDlg dlg;
    dlg.AddPage("None", nullptr);
    EXPECT_EQ(dlg.GetPageCount(), 0);
    for (int i = 0; i < kMaxPreferencePages; ++i)
        dlg.AddPage("Selection", new CPrefSelectionDlg);
    EXPECT_EQ(dlg.GetPageCount(), 32);
    CPrefSelectionDlg extra;
    dlg.AddPage("Selection", &extra); // not taken: the dialog never deletes it
    EXPECT_EQ(dlg.GetPageCount(), 32);
    EXPECT_EQ(dlg.GetPage(32), nullptr);
}

TEST_F(PreferencesTest, TransparencyShowsTheStoredColoursAndItsDefaultSelectsNoPreset)
{
    prefs().FindById(VP_CHECKER_MATTE_1)->SetColor(0xC0C0C0);
    prefs().FindById(VP_CHECKER_MATTE_2)->SetColor(0x808080);
    prefs().FindById(VP_CHECKER_SIZE)->SetInt(8);
    CPreferencesDlg dlg;
    AddAllPages(dlg);
    driver.OnNextModal(
        [&](CModalSession& s)
        {
            ASSERT_TRUE(s.RunUntilIdle());
            auto* page = PageOf<CPrefTransparencyDlg>(s, 0);
            ASSERT_NE(page, nullptr);
            ASSERT_EQ(page->GetPresets().GetCount(), 3);
            EXPECT_STREQ(page->GetPresets().DisplayText(0), L"Light Grey");
            EXPECT_STREQ(page->GetPresets().DisplayText(2), L"Dark Grey");
            EXPECT_EQ(s.Selection(IDC_PREF_MATTE_PRESETS), 1); // "Medium Grey"
            EXPECT_EQ(page->GetCellSizeEdit().GetInt(), 8);
            // The cell size field keeps to 4 .. 32.
            EXPECT_EQ(page->GetCellSizeEdit().m_min, 4);
            EXPECT_EQ(page->GetCellSizeEdit().m_max, 32);

            ASSERT_TRUE(ClickPageControl(s, page, IDC_PREF_DEFAULT));
            ASSERT_TRUE(s.RunUntilIdle());
            EXPECT_EQ(page->GetColor1(), COLORREF(0xFFFFFF));
            EXPECT_EQ(page->GetColor2(), COLORREF(0xC3CDD0));
            EXPECT_EQ(page->GetCellSizeEdit().GetInt(), 16);
            EXPECT_EQ(s.Selection(IDC_PREF_MATTE_PRESETS), -1);

            // A preset's colours replace the page's.
            ASSERT_TRUE(s.PostChoose(IDC_PREF_MATTE_PRESETS, 2));
            ASSERT_TRUE(s.RunUntilIdle());
            EXPECT_EQ(page->GetColor1(), COLORREF(0x808080));
            EXPECT_EQ(page->GetColor2(), COLORREF(0x404040));
            EXPECT_TRUE(s.PostKey(VK_RETURN));
            EXPECT_FALSE(s.RunUntilIdle());
        });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(ColorOf(prefs(), VP_CHECKER_MATTE_1), COLORREF(0x808080));
    EXPECT_EQ(ColorOf(prefs(), VP_CHECKER_MATTE_2), COLORREF(0x404040));
    EXPECT_EQ(IntOf(prefs(), VP_CHECKER_SIZE), 16);
    // OK saved the set.
    EXPECT_EQ(ProductValue("CheckerMatte1"), 0x808080);
    EXPECT_EQ(ProductValue("CheckerMatte2"), 0x404040);
    EXPECT_EQ(ProductValue("CheckerSize"), 16);
}

TEST_F(PreferencesTest, ASwatchTakesTheColourDialogsChoiceOnOkOnly)
{
    CPreferencesDlg dlg;
    AddAllPages(dlg);
    driver.OnNextModal(
        [&](CModalSession& s)
        {
            ASSERT_TRUE(s.RunUntilIdle());
            auto* page = PageOf<CPrefTransparencyDlg>(s, 0);
            ASSERT_NE(page, nullptr);
            const POINT inSwatch2{page->m_swatch2.left + 3, page->m_swatch2.top + 3};
            const POINT inSwatch1{page->m_swatch1.left + 3, page->m_swatch1.top + 3};
            // Cancel in the colour dialog changes nothing.
            driver.OnNextModal(
                [](CModalSession& c)
                {
                    c.RunUntilIdle();
                    c.PostClick(IDCANCEL);
                    EXPECT_FALSE(c.RunUntilIdle());
                });
            ASSERT_TRUE(s.PostClickAt(page->m_hWnd, inSwatch2));
            ASSERT_TRUE(s.RunUntilIdle());
            EXPECT_EQ(page->GetColor2(), COLORREF(0xC3CDD0));
            // OK with 192, 192, 192 for the first colour and 128s for the
            // second makes "Medium Grey".
            for (int grey : {192, 128})
            {
                driver.OnNextModal(
                    [grey](CModalSession& c)
                    {
                        c.RunUntilIdle();
                        for (int id : {COLOR_RED, COLOR_GREEN, COLOR_BLUE})
                        {
                            ::SetWindowTextA(c.Item(id), std::to_string(grey).c_str());
                            ::SendMessageA(c.Dialog(), WM_COMMAND, MAKEWPARAM(id, EN_CHANGE),
                                           LPARAM(c.Item(id)));
                        }
                        c.PostClick(IDOK);
                        EXPECT_FALSE(c.RunUntilIdle());
                    });
                ASSERT_TRUE(s.PostClickAt(page->m_hWnd, grey == 192 ? inSwatch1 : inSwatch2));
                ASSERT_TRUE(s.RunUntilIdle());
            }
            EXPECT_EQ(page->GetColor1(), COLORREF(0xC0C0C0));
            EXPECT_EQ(page->GetColor2(), COLORREF(0x808080));
            EXPECT_EQ(s.Selection(IDC_PREF_MATTE_PRESETS), 1);
            // The keys reach the preferences again once the colour dialog is gone.
            EXPECT_TRUE(s.PostKey(VK_ESCAPE));
            EXPECT_FALSE(s.RunUntilIdle());
        });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(driver.PendingScripts(), 0u);
}

TEST_F(PreferencesTest, TheSelectionPagesDefaultStoresHalfOpaqueRed)
{
    prefs().FindById(VP_SELECTION_MATTE)->SetColor(0x2000FF00);
    CPreferencesDlg dlg;
    AddAllPages(dlg);
    driver.OnNextModal(
        [&](CModalSession& s)
        {
            ASSERT_TRUE(s.RunUntilIdle());
            auto* page = PageOf<CPrefSelectionDlg>(s, 1);
            ASSERT_NE(page, nullptr);
            // 0x20 is 12.5 %, shown as 13; the colour keeps no alpha.
            EXPECT_EQ(page->GetOpacityEdit().GetInt(), 13);
            EXPECT_EQ(page->GetMatteColor(), COLORREF(0x00FF00));
            ASSERT_TRUE(s.PostChoose(IDC_PREF_PAGE_LIST, 1));
            ASSERT_TRUE(s.RunUntilIdle());
            ASSERT_TRUE(ClickPageControl(s, page, IDC_PREF_DEFAULT));
            ASSERT_TRUE(s.RunUntilIdle());
            EXPECT_EQ(page->GetMatteColor(), COLORREF(0x0000FF));
            EXPECT_EQ(page->GetOpacityEdit().GetInt(), 50);
            // The preview mixes the matte over the grey background.
            EXPECT_EQ(page->PreviewColor(50), COLORREF(0x6464E3));
            EXPECT_EQ(page->PreviewColor(0), COLORREF(0xC8C8C8));
            EXPECT_EQ(page->PreviewColor(100), COLORREF(0x0000FF));
            EXPECT_TRUE(s.PostClick(IDOK));
            EXPECT_FALSE(s.RunUntilIdle());
        });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(ColorOf(prefs(), VP_SELECTION_MATTE), COLORREF(0x800000FF));
    EXPECT_EQ(ProductValue("SelectionMatte"), 0x800000FF);
}

TEST_F(PreferencesTest, OpacityExtremesStoreTheirAlpha)
{
    for (int percent : {100, 0})
    {
        CPreferencesDlg dlg;
        AddAllPages(dlg);
        driver.OnNextModal(
            [&](CModalSession& s)
            {
                ASSERT_TRUE(s.RunUntilIdle());
                auto* page = PageOf<CPrefSelectionDlg>(s, 1);
                ASSERT_NE(page, nullptr);
                page->GetOpacityEdit().SetValue(percent, TRUE, TRUE);
                EXPECT_TRUE(s.PostKey(VK_RETURN));
                EXPECT_FALSE(s.RunUntilIdle());
            });
        EXPECT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(ColorOf(prefs(), VP_SELECTION_MATTE) >> 24, percent ? 255u : 0u) << percent;
    }
}

TEST_F(PreferencesTest, TheSameLanguageShowsNoMessageAnotherShowsOneAndIsWritten)
{
    // The key exists, as after any earlier run.
    ASSERT_EQ(prefs().Save(), 0);
    for (int row : {0, 1})
    {
        CPreferencesDlg dlg;
        AddAllPages(dlg);
        driver.OnNextModal(
            [&](CModalSession& s)
            {
                ASSERT_TRUE(s.RunUntilIdle());
                auto* page = PageOf<CPrefLanguageDlg>(s, 2);
                ASSERT_NE(page, nullptr);
                ASSERT_EQ(page->GetLanguages().GetCount(), 2);
                EXPECT_STREQ(page->GetLanguages().DisplayText(1), L"German");
                EXPECT_EQ(s.Selection(IDC_PREF_LANGUAGES), 0); // the saved 1033
                ASSERT_TRUE(s.PostChoose(IDC_PREF_PAGE_LIST, 2));
                ASSERT_TRUE(s.RunUntilIdle());
                if (row)
                {
                    ASSERT_TRUE(s.PostChoose(IDC_PREF_LANGUAGES, row));
                    ASSERT_TRUE(s.RunUntilIdle());
                }
                EXPECT_TRUE(s.PostClick(IDOK));
                EXPECT_FALSE(s.RunUntilIdle());
            });
        EXPECT_EQ(dlg.DoModal(), IDOK);
        if (!row)
        {
            EXPECT_TRUE(driver.MessageBoxes().empty());
            EXPECT_EQ(ProductValue("Language"), 1033);
            EXPECT_EQ(IntOf(prefs(), VP_LANGUAGE), 1033);
        }
        else
        {
            ASSERT_EQ(driver.MessageBoxes().size(), 1u);
            EXPECT_EQ(driver.MessageBoxes()[0].text, EnglishString(IDS_LANGUAGE_CHANGED));
            EXPECT_EQ(driver.MessageBoxes()[0].caption, EnglishString(IDS_PREFERENCES_CAPTION));
            EXPECT_EQ(driver.MessageBoxes()[0].type & 0xF, UINT(MB_OK));
            EXPECT_EQ(ProductValue("Language"), 1031);
            EXPECT_EQ(IntOf(prefs(), VP_LANGUAGE), 1031);
        }
    }
}

TEST_F(PreferencesTest, ASavedLanguageWithoutItsLibrarySelectsTheFirst)
{
    prefs().FindById(VP_LANGUAGE)->SetInt(1036);
    CPreferencesDlg dlg;
    AddAllPages(dlg);
    driver.OnNextModal(
        [&](CModalSession& s)
        {
            ASSERT_TRUE(s.RunUntilIdle());
            EXPECT_EQ(s.Selection(IDC_PREF_LANGUAGES), 0);
            EXPECT_TRUE(s.PostKey(VK_RETURN));
            EXPECT_FALSE(s.RunUntilIdle());
        });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    // 1033 differs from the saved 1036: the message, and 1033 is stored.
    EXPECT_EQ(driver.MessageBoxes().size(), 1u);
    EXPECT_EQ(IntOf(prefs(), VP_LANGUAGE), 1033);
}

TEST_F(PreferencesTest, CancelLeavesTheRegistryAndEveryPreference)
{
    ASSERT_EQ(prefs().Save(), 0);
    const std::string before = CurrentUserStore();
    ASSERT_FALSE(before.empty());
    const CParameterSet snapshot = prefs().Clone();
    for (UINT cancel : {UINT(VK_ESCAPE), UINT(IDCANCEL)})
    {
        CPreferencesDlg dlg;
        AddAllPages(dlg);
        driver.OnNextModal(
            [&](CModalSession& s)
            {
                ASSERT_TRUE(s.RunUntilIdle());
                ASSERT_TRUE(s.PostChoose(IDC_PREF_MATTE_PRESETS, 2));
                ASSERT_TRUE(s.PostChoose(IDC_PREF_PAGE_LIST, 1));
                ASSERT_TRUE(s.RunUntilIdle());
                PageOf<CPrefSelectionDlg>(s, 1)->GetOpacityEdit().SetValue(90, TRUE, TRUE);
                ASSERT_TRUE(s.PostChoose(IDC_PREF_PAGE_LIST, 2));
                ASSERT_TRUE(s.RunUntilIdle());
                ASSERT_TRUE(s.PostChoose(IDC_PREF_LANGUAGES, 1));
                ASSERT_TRUE(s.RunUntilIdle());
                if (cancel == VK_ESCAPE)
                    EXPECT_TRUE(s.PostKey(VK_ESCAPE));
                else
                    EXPECT_TRUE(s.PostClick(IDCANCEL));
                EXPECT_FALSE(s.RunUntilIdle());
            });
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    }
    EXPECT_EQ(CurrentUserStore(), before);
    EXPECT_TRUE(driver.MessageBoxes().empty());
    for (const auto& [id, parameter] : snapshot.Parameters())
        EXPECT_TRUE(parameter->Equals(*prefs().FindById(id))) << snapshot.Names().at(id);
}

TEST_F(PreferencesTest, APageWithoutItsWindowWritesNothing)
{
    // A page that could not be made (no window) still gets Apply on OK: it
    // holds no choice of the user's and leaves the set, and the registry, alone.
    prefs().FindById(VP_CHECKER_MATTE_1)->SetColor(0x808080);
    prefs().FindById(VP_SELECTION_MATTE)->SetColor(0x20FF0000);
    CPrefTransparencyDlg transparency;
    CPrefSelectionDlg selection;
    CPrefLanguageDlg language;
    for (CPreferencesChildDlg* page :
         {static_cast<CPreferencesChildDlg*>(&transparency), static_cast<CPreferencesChildDlg*>(&selection),
          static_cast<CPreferencesChildDlg*>(&language)})
    {
        page->m_pPreferences = &prefs();
        page->Apply();
    }
    EXPECT_EQ(ColorOf(prefs(), VP_CHECKER_MATTE_1), COLORREF(0x808080));
    EXPECT_EQ(ColorOf(prefs(), VP_SELECTION_MATTE), COLORREF(0x20FF0000));
    EXPECT_EQ(ProductValue("CheckerMatte1"), -1);
    EXPECT_TRUE(driver.MessageBoxes().empty());
}
