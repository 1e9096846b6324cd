// The About selector: the box with the four lines of the loaded language
// library's version information (or the built-in lines), closed by a click;
// -36 without a language library.
#include "AboutDlg.h"
#include "PluginApp.h"

#include "PluginFolder.h"
#include "PluginInterface.h"
#include "UiDriver.h"
#include "WinVersion.h"

#include <gtest/gtest.h>

namespace
{
using CTestApp = pluginfolder::CProductTestApp;

struct CShownAbout
{
    std::string caption;
    std::string lines[4];
};

class AboutBox : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        folder = pluginfolder::MakeFolder();
        app.SetModulePath(pluginfolder::ModulePath(folder));
    }

    // Queues a user who reads the box and clicks into it.
    void ExpectBox(CShownAbout* shown, bool* endedByClick)
    {
        driver.OnNextModal(
            [shown, endedByClick](platform::CModalSession& session)
            {
                session.RunUntilIdle();
                shown->caption = session.Caption();
                for (int i = 0; i < 4; ++i)
                    shown->lines[i] = session.Text(IDC_ABOUT_PRODUCT + i);
                session.PostClickAt(session.Dialog(), POINT{2, 2});
                session.RunUntilIdle();
                *endedByClick = !session.IsRunning();
            });
    }

    std::string folder;
    CTestApp app;
    platform::CUiDriver driver;
};
} // namespace

TEST_F(AboutBox, ShowsTheFourLinesOfTheVersionInformation)
{
    pluginfolder::CopyEnglishLibrary(folder);
    CShownAbout shown;
    bool closed = false;
    ExpectBox(&shown, &closed);
    int16_t result = 99;
    app.Dispatch(HOST_SELECTOR_ABOUT, nullptr, nullptr, &result);
    EXPECT_EQ(result, noErr);
    EXPECT_EQ(shown.caption, "About Orbryn Zent");
    EXPECT_EQ(shown.lines[0], "Orbryn Zent Version 2.3");
    EXPECT_EQ(shown.lines[1], "Copyright \u00a9 2013 Vantrel");
    EXPECT_EQ(shown.lines[2], "Orbryn and Orbryn Zent are trademarks of Vantrel.");
    EXPECT_EQ(shown.lines[3], "Local multi-scale sharpening with noise control.");
    EXPECT_TRUE(closed) << "a click anywhere closes the box";
    EXPECT_EQ(driver.AbandonedLoops(), 0);
    EXPECT_TRUE(app.GetResourceModule()) << "the library stays loaded after the box";
}

TEST_F(AboutBox, TwoCallsLoadTheLibraryAgainAndShowTheSameLines)
{
    pluginfolder::CopyEnglishLibrary(folder);
    CShownAbout first, second;
    bool closed1 = false, closed2 = false;
    ExpectBox(&first, &closed1);
    ExpectBox(&second, &closed2);
    EXPECT_EQ(app.OnAbout(nullptr, nullptr), noErr);
    EXPECT_EQ(app.OnAbout(nullptr, nullptr), noErr);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(first.lines[i], second.lines[i]);
    EXPECT_EQ(first.lines[0], "Orbryn Zent Version 2.3");
}

TEST_F(AboutBox, ALibraryWithoutVersionInformationShowsTheBuiltInLines)
{
    // The default library found by name, holding only the box's template.
    pluginfolder::WriteLibrary(folder, "OB_EN_x64.dll",
                               "language 1033\n"
                               "dialog 3347 {\n"
                               "  rect 0 0 230 96\n"
                               "  style DS_MODALFRAME | WS_POPUP | WS_CAPTION\n"
                               "  caption \"About\"\n"
                               "  control \"STATIC\" id 1058 rect 10 10 210 10\n"
                               "  control \"STATIC\" id 1059 rect 10 26 210 10\n"
                               "  control \"STATIC\" id 1060 rect 10 42 210 18\n"
                               "  control \"STATIC\" id 1061 rect 10 66 210 18\n"
                               "}\n");
    CShownAbout shown;
    bool closed = false;
    ExpectBox(&shown, &closed);
    EXPECT_EQ(app.OnAbout(nullptr, nullptr), noErr);
    EXPECT_EQ(shown.lines[0], "Vantrel plug-in");
    EXPECT_EQ(shown.lines[1], "Copyright (C) Vantrel");
    EXPECT_EQ(shown.lines[2], "Vantrel");
    EXPECT_EQ(shown.lines[3], "Host-compatible filter plug-in");
}

TEST_F(AboutBox, NoLanguageLibraryAnswersAnInputOutputErrorWithoutABox)
{
    EXPECT_EQ(app.OnAbout(nullptr, nullptr), ioErr);
    EXPECT_EQ(driver.PendingScripts(), 0u);
    ASSERT_EQ(driver.MessageBoxes().size(), 1u) << "only the loader's message";
    EXPECT_EQ(driver.MessageBoxes()[0].text,
              "Can'n load resource DLL from 'Languages' folder.\n Please reinstall program.");
}

TEST(AboutTexts, LaterTranslationsOverrideEarlierOnesAndVersionsAppend)
{
    platform::CVersionInfoSource source;
    source.stringTables.push_back({"040904b0",
                                   {{"ProductName", "X"},
                                    {"ProductVersion", "2.3"},
                                    {"LegalCopyright", "(c) "},
                                    {"CompanyName", "Maker"},
                                    {"Comments", "first"}}});
    source.stringTables.push_back({"040704b0", {{"Comments", "second"}, {"LegalTrademarks", "TM"}}});
    source.translations = {0x04B00409, 0x04B00407};
    const std::vector<BYTE> info = platform::BuildVersionInfo(source);
    CAboutDlg about;
    about.TakeVersionTexts(info.data());
    EXPECT_EQ(std::string(about.m_product), "X Version 2.3");
    EXPECT_EQ(std::string(about.m_legal), "(c) Maker");
    EXPECT_EQ(std::string(about.m_trademarks), "TM");
    EXPECT_EQ(std::string(about.m_comments), "second");
}
