// The entry point and the selectors, called in this process with fake host
// records: the whole-document request, the mode check, the run without the
// dialog, the scripting values, the language library and start-up failures.
#include "PluginSession.h"

#include "PlatformRoot.h"
#include "WinMemory.h"
#include "WinRegistry.h"

#include "ImagingLibrary.h"

#include <algorithm>
#include <functional>
#include <stdexcept>

namespace
{
const char kProductKey[] = "Software\\Vantrel\\Orbryn Zent\\2.3";

bool RegistryValue(const char* keyName, const char* name, DWORD* value)
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, keyName, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return false;
    DWORD size = sizeof(*value);
    const bool ok =
        RegQueryValueExA(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(value), &size) == ERROR_SUCCESS;
    RegCloseKey(key);
    return ok;
}

void SaveRegistryValue(const char* name, DWORD value)
{
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, kProductKey, 0, nullptr, REG_OPTION_NON_VOLATILE,
                              KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof(value));
    RegCloseKey(key);
}

bool IsEmpty(const Rect& r)
{
    return r.top == 0 && r.left == 0 && r.bottom == 0 && r.right == 0;
}

bool SameRect(const Rect& a, const Rect& b)
{
    return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}

// A picture with edges and texture, so that sharpening changes it.
void FillEdges(HostDocument& doc)
{
    for (int y = 0; y < doc.height; ++y)
        for (int x = 0; x < doc.width; ++x)
            for (int p = 0; p < doc.planes; ++p)
            {
                const unsigned level =
                    ((x / 4 + y / 3) % 2 ? 180u : 70u) + unsigned((x * 7 + y * 3 + p) % 11);
                doc.SetIn(x, y, p, doc.bytesPerSample == 1 ? level : level * 128);
            }
}

int ChangedSamples(const HostDocument& doc)
{
    int changed = 0;
    for (int y = 0; y < doc.height; ++y)
        for (int x = 0; x < doc.width; ++x)
            for (int p = 0; p < doc.planes; ++p)
                changed += doc.In(x, y, p) != doc.Out(x, y, p);
    return changed;
}

const std::vector<FakeDescValue> kAllSeven = {
    DescInteger(kKeyRadius, 3),         DescInteger(kKeyEdgeSharpness, 60),
    DescInteger(kKeyLineContrast, 150), DescBoolean(kKeyPreventNoise, false),
    DescInteger(kKeyNoiseFactor, 120),  DescFloat(kKeyNoiseLevel, 4.5),
    DescBoolean(kKeyRemoveJpeg, false)};
} // namespace

// ---- dispatch -----------------------------------------------------------------

TEST_F(PluginSession, SelectorsOutsideAboutToFinishLeaveTheResultAlone)
{
    HostDocument doc({HOST_MODE_RGB, 3}, 4, 4);
    for (int16_t selector : {int16_t(6), int16_t(-1), int16_t(100)})
        EXPECT_EQ(Call(selector, &doc.record), kUntouched) << selector;
    ENTRYPOINT(HOST_SELECTOR_PARAMETERS, &doc.record, &data, nullptr); // no result word: nothing happens
}

TEST_F(PluginSession, ParametersAndStartAskForTheWholeDocument)
{
    struct
    {
        HostDocumentDesc desc;
        int16_t hiPlane;
    } const cases[] = {
        {{HOST_MODE_GRAYSCALE, 1}, 0},
        {{HOST_MODE_RGB, 3}, 2},
        {{HOST_MODE_RGB, 4, 3, 1, 0}, 3},
        {{HOST_MODE_RGB48, 5, 3, 1, 1}, 4},
    };
    for (const auto& c : cases)
        for (int16_t selector : {HOST_SELECTOR_PARAMETERS, HOST_SELECTOR_START})
        {
            HostDocument doc(c.desc, 13, 7);
            doc.record.inRect = doc.record.outRect = doc.record.maskRect = Rect{1, 2, 3, 4};
            doc.record.inLoPlane = doc.record.outLoPlane = 5;
            doc.record.inHiPlane = doc.record.outHiPlane = 9;
            doc.record.autoMask = 1;
            EXPECT_EQ(Call(selector, &doc.record), noErr);
            const Rect whole{0, 0, 7, 13};
            EXPECT_TRUE(SameRect(doc.record.inRect, whole));
            EXPECT_TRUE(SameRect(doc.record.outRect, whole));
            EXPECT_TRUE(SameRect(doc.record.maskRect, whole));
            EXPECT_EQ(doc.record.inLoPlane, 0);
            EXPECT_EQ(doc.record.outLoPlane, 0);
            EXPECT_EQ(doc.record.inHiPlane, c.hiPlane);
            EXPECT_EQ(doc.record.outHiPlane, c.hiPlane);
            EXPECT_EQ(doc.record.autoMask, 0);
        }
}

TEST_F(PluginSession, AMissingRecordIsRefusedInsteadOfFollowed)
{
    for (int16_t selector = HOST_SELECTOR_PARAMETERS; selector <= HOST_SELECTOR_FINISH; ++selector)
        EXPECT_EQ(Call(selector, nullptr), paramErr) << selector;
}

TEST_F(PluginSession, PrepareAndFinishAnswerZeroEvenWithoutGlobals)
{
    HostDocument doc({HOST_MODE_RGB, 3}, 4, 4);
    Script(doc, kAllSeven);
    int16_t result = kUntouched;
    ENTRYPOINT(HOST_SELECTOR_PREPARE, &doc.record, nullptr, &result);
    EXPECT_EQ(result, noErr);
    EXPECT_EQ(Int("Radius"), 2) << "without globals nothing is read";
    ENTRYPOINT(HOST_SELECTOR_FINISH, &doc.record, nullptr, &result);
    EXPECT_EQ(result, noErr);
}

// ---- the mode check ------------------------------------------------------------

TEST_F(PluginSession, UnsupportedModesShowTheMessageAndCancel)
{
    for (int16_t mode : {HOST_MODE_BITMAP, HOST_MODE_INDEXED, HOST_MODE_CMYK, HOST_MODE_LAB, HOST_MODE_LAB48,
                         HOST_MODE_CMYK64, HOST_MODE_MULTICHANNEL})
    {
        HostDocument doc({HOST_MODE_RGB, 3}, 4, 4);
        doc.record.imageMode = mode;
        const Rect before = doc.record.inRect;
        const size_t boxes = driver.MessageBoxes().size();
        EXPECT_EQ(Call(HOST_SELECTOR_CONTINUE, &doc.record), userCanceledErr) << mode;
        ASSERT_EQ(driver.MessageBoxes().size(), boxes + 1) << mode;
        const platform::CMessageBoxRecord& box = driver.MessageBoxes().back();
        EXPECT_EQ(box.caption, "Image has a non-supported format !");
        EXPECT_EQ(box.text,
                  "Image has a non-supported format.\nProgram requires RGB and GreyScale image with or "
                  "without transparency (8 or 16 bit\\chanel).");
        EXPECT_EQ(box.owner, nullptr);
        EXPECT_EQ(box.type & MB_TYPEMASK, UINT(MB_OK));
        EXPECT_TRUE(SameRect(doc.record.inRect, before)) << "the rectangles are left as they were";
        EXPECT_EQ(doc.out.front(), HostDocument::kOutputFill) << "nothing is written";
    }
}

// ---- the run without the dialog -----------------------------------------------

TEST_F(PluginSession, RunWithoutDialogSharpensWritesBackAndEndsTheContinueLoop)
{
    for (const HostDocumentDesc desc :
         {HostDocumentDesc{HOST_MODE_GRAYSCALE, 1}, HostDocumentDesc{HOST_MODE_RGB, 3},
          HostDocumentDesc{HOST_MODE_RGB48, 4, 3, 1, 0}})
    {
        HostDocument doc(desc, 24, 18);
        FillEdges(doc);
        Script(doc, kAllSeven);
        ASSERT_EQ(RunFilter(doc), noErr) << desc.mode;
        EXPECT_TRUE(IsEmpty(doc.record.inRect));
        EXPECT_TRUE(IsEmpty(doc.record.outRect));
        EXPECT_TRUE(IsEmpty(doc.record.maskRect));
        EXPECT_EQ(doc.record.autoMask, 0);
        EXPECT_GT(ChangedSamples(doc), 0) << "the edges were sharpened";
        EXPECT_EQ(std::count(doc.out.begin(), doc.out.end(), HostDocument::kOutputFill) <
                      std::ptrdiff_t(doc.out.size() / 4),
                  true)
            << "the whole output was written";
        EXPECT_EQ(App().ShowDialog, 0);
        EXPECT_TRUE(driver.MessageBoxes().empty());
    }
}

TEST_F(PluginSession, PixelsOutsideTheSelectionComeBackUnchanged)
{
    HostDocument doc({HOST_MODE_RGB, 3}, 30, 20);
    FillEdges(doc);
    doc.SelectRect(8, 5, 20, 15);
    Script(doc, kAllSeven);
    ASSERT_EQ(RunFilter(doc), noErr);
    int changedInside = 0;
    for (int y = 0; y < doc.height; ++y)
        for (int x = 0; x < doc.width; ++x)
            for (int p = 0; p < 3; ++p)
            {
                const bool inside = x >= 8 && x < 20 && y >= 5 && y < 15;
                if (!inside)
                    ASSERT_EQ(doc.Out(x, y, p), doc.In(x, y, p)) << x << "," << y;
                else
                    changedInside += doc.Out(x, y, p) != doc.In(x, y, p);
            }
    EXPECT_GT(changedInside, 0);
}

TEST_F(PluginSession, AnEmptySelectionIsRefusedWithoutAMessage)
{
    HostDocument doc({HOST_MODE_GRAYSCALE, 1}, 10, 10);
    FillEdges(doc);
    doc.Select(); // a mask with no selected pixel
    Script(doc, kAllSeven);
    EXPECT_EQ(RunFilter(doc), userCanceledErr);
    EXPECT_TRUE(driver.MessageBoxes().empty());
    EXPECT_EQ(doc.out.front(), HostDocument::kOutputFill);
}

TEST_F(PluginSession, TheDialogRoadWithoutAConfirmedDialogCancelsAndWritesNothing)
{
    // Asked for the dialog; the user cancels it, so the run is refused.
    HostDocument doc({HOST_MODE_RGB, 3}, 12, 12);
    FillEdges(doc);
    Script(doc, kAllSeven);
    host.descriptorParameters.playInfo = HOST_DIALOG_DISPLAY;
    driver.OnNextModal(
        [](platform::CModalSession& s)
        {
            s.RunUntilIdle();
            s.PostClick(IDCANCEL);
            s.RunUntilIdle();
        });
    EXPECT_EQ(RunFilter(doc), userCanceledErr);
    EXPECT_EQ(driver.PendingScripts(), 0u);
    EXPECT_EQ(App().ShowDialog, 1);
    EXPECT_EQ(ChangedSamples(doc), doc.width * doc.height * 3) << "the output is left as the host gave it";
    EXPECT_EQ(App().GetResourceModule(), nullptr) << "the run frees its language library";
}

TEST_F(PluginSession, BothRoadsSaveTheDialogsOwnSettings)
{
    for (bool dialog : {false, true})
    {
        HostDocument doc({HOST_MODE_GRAYSCALE, 1}, 8, 8);
        FillEdges(doc);
        Script(doc, kAllSeven);
        host.descriptorParameters.playInfo = dialog ? HOST_DIALOG_DISPLAY : HOST_DIALOG_DONT_DISPLAY;
        RunFilter(doc);
        DWORD brush = 0, width = 0;
        // Shown, the dialog and its panel name their sets after the command
        // (the product's key); never shown, their sets have no name and are
        // saved under the registry root of the sets.
        const char* key = dialog ? kProductKey : "Software\\Vantrel";
        EXPECT_TRUE(RegistryValue(key, "BrushSize", &brush)) << dialog;
        EXPECT_EQ(brush, 50u);
        EXPECT_TRUE(RegistryValue(key, "DialogWidth", &width)) << dialog;
        EXPECT_EQ(width, dialog ? 1024u : 800u);
    }
}

// ---- scripting -----------------------------------------------------------------

TEST_F(PluginSession, ADescriptorWithOnlyRadiusChangesOnlyRadius)
{
    const int before[] = {Int("EdgeSharpness"), Int("LineContrast"), Int("NoiseFactor")};
    HostDocument doc({HOST_MODE_RGB, 3}, 4, 4);
    Script(doc, {DescInteger(kKeyRadius, 5)});
    EXPECT_EQ(Call(HOST_SELECTOR_PREPARE, &doc.record), noErr);
    EXPECT_EQ(Int("Radius"), 5);
    EXPECT_EQ(Int("EdgeSharpness"), before[0]);
    EXPECT_EQ(Int("LineContrast"), before[1]);
    EXPECT_EQ(Int("NoiseFactor"), before[2]);
    DWORD saved = 0;
    ASSERT_TRUE(RegistryValue(kProductKey, "Radius", &saved));
    EXPECT_EQ(saved, 5u);
    ASSERT_TRUE(RegistryValue(kProductKey, "EdgeSharpness", &saved));
    EXPECT_EQ(int(saved), before[0]);
}

TEST_F(PluginSession, RadiusZeroInTheDescriptorAppliesNothing)
{
    HostDocument doc({HOST_MODE_RGB, 3}, 4, 4);
    Script(doc, {DescInteger(kKeyRadius, 0), DescInteger(kKeyEdgeSharpness, 77)});
    EXPECT_EQ(Call(HOST_SELECTOR_PREPARE, &doc.record), noErr);
    EXPECT_EQ(GetScriptedValues().Radius, 0);
    EXPECT_EQ(GetScriptedValues().EdgeSharpness, 77) << "the record keeps what was read";
    EXPECT_EQ(Int("Radius"), 2);
    EXPECT_EQ(Int("EdgeSharpness"), 30);
    DWORD saved = 0;
    EXPECT_FALSE(RegistryValue(kProductKey, "EdgeSharpness", &saved)) << "nothing is saved";
}

TEST_F(PluginSession, ScriptedValuesAreClampedByTheirParameters)
{
    HostDocument doc({HOST_MODE_RGB, 3}, 4, 4);
    Script(doc,
           {DescInteger(kKeyRadius, 50), DescInteger(kKeyLineContrast, -3), DescFloat(kKeyNoiseLevel, 80.0)});
    Call(HOST_SELECTOR_PREPARE, &doc.record);
    EXPECT_EQ(Int("Radius"), 10);
    EXPECT_EQ(Int("LineContrast"), 0);
    float noise = -1;
    Parameters().FindByName("NoiseLevel")->GetFloat(noise);
    EXPECT_EQ(noise, 50.0f);
}

TEST_F(PluginSession, FinishRecordsTheSavedParameters)
{
    HostDocument doc({HOST_MODE_RGB, 3}, 4, 4);
    Script(doc, {});
    SaveRegistryValue("Radius", 7);
    EXPECT_EQ(Call(HOST_SELECTOR_FINISH, &doc.record), noErr);
    const std::vector<FakeDescValue> recorded = host.Values(host.descriptorParameters.descriptor);
    ASSERT_EQ(recorded.size(), 7u);
    EXPECT_EQ(recorded[0].key, kKeyRadius);
    EXPECT_EQ(recorded[0].integer, 7);
    EXPECT_EQ(recorded[1].integer, 30);
    EXPECT_EQ(recorded[2].integer, 100);
    EXPECT_TRUE(recorded[3].boolean);
    EXPECT_EQ(recorded[4].integer, 100);
    EXPECT_EQ(recorded[5].number, 0.0);
    EXPECT_EQ(recorded[6].key, kKeyRemoveJpeg);
    EXPECT_FALSE(recorded[6].boolean);
    EXPECT_EQ(host.descriptorParameters.recordInfo, HOST_DIALOG_DONT_DISPLAY);
}

TEST_F(PluginSession, WhatFinishRecordedPlaysBackTheSameRun)
{
    HostDocument first({HOST_MODE_RGB, 3}, 20, 16);
    FillEdges(first);
    Script(first, kAllSeven);
    ASSERT_EQ(RunFilter(first), noErr);
    const std::vector<FakeDescValue> recorded = host.Values(host.descriptorParameters.descriptor);

    // Another process's parameters: the recorded step alone decides.
    Parameters().FindByName("Radius")->SetInt(9);
    Parameters().FindByName("EdgeSharpness")->SetInt(5);
    HostDocument second({HOST_MODE_RGB, 3}, 20, 16);
    FillEdges(second);
    Script(second, recorded);
    ASSERT_EQ(RunFilter(second), noErr);
    EXPECT_EQ(second.out, first.out);
}

TEST_F(PluginSession, PrepareWithoutDescriptorSuitesAsksForTheDialog)
{
    HostDocument doc({HOST_MODE_RGB, 3}, 4, 4);
    Script(doc, kAllSeven);
    Call(HOST_SELECTOR_PREPARE, &doc.record);
    EXPECT_EQ(App().ShowDialog, 0);
    doc.record.descriptorParameters = nullptr;
    EXPECT_EQ(Call(HOST_SELECTOR_PREPARE, &doc.record), noErr);
    EXPECT_EQ(App().ShowDialog, 1);
    EXPECT_EQ(Int("Radius"), 3) << "the record's values are applied again";
}

TEST_F(PluginSession, AHostWithoutHandleSuiteGetsLocalHandles)
{
    HostDocument doc({HOST_MODE_RGB, 3}, 4, 4);
    Script(doc, {DescInteger(kKeyRadius, 4)});
    doc.record.handleProcs = nullptr;
    EXPECT_EQ(Call(HOST_SELECTOR_PREPARE, &doc.record), noErr);
    EXPECT_NE(data, 0);
    EXPECT_EQ(Int("Radius"), 4);
    EXPECT_EQ(Call(HOST_SELECTOR_FINISH, &doc.record), noErr);
    EXPECT_EQ(host.Values(host.descriptorParameters.descriptor).size(), 7u);
    EXPECT_EQ(host.unknownDisposes, 0);
    DisposeLocalHandle(reinterpret_cast<HostHandle>(data));
}

TEST_F(PluginSession, UnloadingSavesTheParametersOnlyWhenARunAskedForIt)
{
    // Loaded without a selector: the parameters were read once; a value
    // saved meanwhile by someone else survives the unload.
    SaveRegistryValue("Radius", 7);
    PluginModuleUnload();
    DWORD radius = 0;
    ASSERT_TRUE(RegistryValue(kProductKey, "Radius", &radius));
    EXPECT_EQ(radius, 7u) << "an unload without a confirmed run saves nothing";

    // Loaded again it reads that value; a confirmed dialog run (its OK sets
    // the command's save flag) makes the unload save the parameters.
    ASSERT_TRUE(PluginModuleLoad(CreateOrbrynApp, pluginfolder::ModulePath(folder)));
    EXPECT_EQ(Int("Radius"), 7);
    Parameters().FindByName("Radius")->SetInt(3);
    App().GetCommand()->SaveOnDestroy = 1;
    PluginModuleUnload();
    ASSERT_TRUE(RegistryValue(kProductKey, "Radius", &radius));
    EXPECT_EQ(radius, 3u);
    ASSERT_TRUE(PluginModuleLoad(CreateOrbrynApp, pluginfolder::ModulePath(folder)));
}

TEST_F(PluginSession, ASecondRunLoadsTheNewlyChosenLanguage)
{
    pluginfolder::WriteLibrary(folder, "OB_DE_x64.dll", pluginfolder::LanguageScript(1031, "Orbryn Zent DE"));
    const std::vector<std::string> expected = {"OB_EN_x64.dll", "OB_DE_x64.dll"};
    for (size_t run = 0; run < expected.size(); ++run)
    {
        if (run == 1)
            SaveRegistryValue("Language", 1031); // what the preferences page writes
        HostDocument doc({HOST_MODE_RGB, 3}, 12, 10);
        FillEdges(doc);
        Script(doc, kAllSeven);
        EXPECT_EQ(RunFilter(doc), noErr) << run;
        EXPECT_EQ(App().GetCurrentLibraryName(), expected[run]) << run;
        EXPECT_EQ(App().GetResourceModule(), nullptr) << "each run frees its library";
        EXPECT_GT(ChangedSamples(doc), 0) << run;
    }
}

// ---- the language library --------------------------------------------------------

class PluginWithoutLanguages : public PluginSession
{
  protected:
    bool WithEnglishLibrary() const override { return false; }
};

TEST_F(PluginWithoutLanguages, AboutAnswersInputOutputErrorAndContinueCancels)
{
    const char* message = "Can'n load resource DLL from 'Languages' folder.\n Please reinstall program.";
    EXPECT_EQ(Call(HOST_SELECTOR_ABOUT, nullptr), ioErr);
    ASSERT_EQ(driver.MessageBoxes().size(), 1u);
    EXPECT_EQ(driver.MessageBoxes()[0].text, message);
    EXPECT_EQ(driver.MessageBoxes()[0].caption, "Orbryn2Zent");

    HostDocument doc({HOST_MODE_GRAYSCALE, 1}, 8, 8);
    FillEdges(doc);
    Script(doc, kAllSeven);
    EXPECT_EQ(RunFilter(doc), userCanceledErr);
    ASSERT_EQ(driver.MessageBoxes().size(), 2u);
    EXPECT_EQ(driver.MessageBoxes()[1].text, message);
    EXPECT_EQ(doc.out.front(), HostDocument::kOutputFill);
}

TEST_F(PluginSession, AboutShowsTheLibrarysVersionLines)
{
    std::string lines[4];
    driver.OnNextModal(
        [&lines](platform::CModalSession& session)
        {
            session.RunUntilIdle();
            for (int i = 0; i < 4; ++i)
                lines[i] = session.Text(1058 + i);
            session.PostClickAt(session.Dialog(), POINT{1, 1});
            session.RunUntilIdle();
        });
    EXPECT_EQ(Call(HOST_SELECTOR_ABOUT, nullptr), noErr);
    EXPECT_EQ(lines[0], "Orbryn Zent Version 2.3");
    EXPECT_EQ(lines[1], "Copyright \u00a9 2013 Vantrel");
    EXPECT_EQ(lines[2], "Orbryn and Orbryn Zent are trademarks of Vantrel.");
    EXPECT_EQ(lines[3], "Local multi-scale sharpening with noise control.");
    EXPECT_EQ(driver.AbandonedLoops(), 0);
}

// ---- start-up failures and exceptions --------------------------------------------

namespace
{
enum class Failure
{
    None,
    Refuse,     // InitInstance answers FALSE
    OutOfMemory // InitInstance throws std::bad_alloc
};
Failure g_startupFailure = Failure::None;

class CFailingApp : public COrbrynApp
{
  public:
    BOOL InitInstance() override
    {
        COrbrynApp::InitInstance();
        if (g_startupFailure == Failure::OutOfMemory)
            throw std::bad_alloc();
        return g_startupFailure == Failure::None;
    }
};

// Throws from Parameters what the test asks for.
std::function<void()> g_throwInParameters;

class CThrowingApp : public COrbrynApp
{
  public:
    int16_t OnParameters(FilterRecord* record, intptr_t* data) override
    {
        if (g_throwInParameters)
            g_throwInParameters();
        return COrbrynApp::OnParameters(record, data);
    }
};

CPluginApp* CreateFailingApp()
{
    return new CFailingApp;
}
CPluginApp* CreateThrowingApp()
{
    return new CThrowingApp;
}

class PluginFailures : public ::testing::Test
{
  protected:
    void TearDown() override
    {
        PluginModuleUnload();
        g_startupFailure = Failure::None;
    }
};
} // namespace

TEST_F(PluginFailures, APluginThatFailedToStartAnswersEverySelectorWithAnError)
{
    struct
    {
        Failure failure;
        int16_t answer;
    } const cases[] = {{Failure::Refuse, userCanceledErr}, {Failure::OutOfMemory, memFullErr}};
    for (const auto& c : cases)
    {
        g_startupFailure = c.failure;
        const std::string folder = pluginfolder::MakeFolder();
        pluginfolder::CopyEnglishLibrary(folder);
        EXPECT_FALSE(PluginModuleLoad(CreateFailingApp, pluginfolder::ModulePath(folder)));
        EXPECT_EQ(PluginModuleApp(), nullptr);
        EXPECT_EQ(PluginModuleStartupFailure(), c.answer);
        EXPECT_EQ(GetDiv255Table(), nullptr) << "the failed start-up was undone";

        HostDocument doc({HOST_MODE_RGB, 3}, 4, 4);
        intptr_t data = 0;
        for (int16_t selector = HOST_SELECTOR_ABOUT; selector <= HOST_SELECTOR_FINISH; ++selector)
        {
            int16_t result = 1;
            ENTRYPOINT(selector, &doc.record, &data, &result);
            EXPECT_EQ(result, c.answer) << selector;
        }
        EXPECT_EQ(data, 0);
        int16_t result = 1;
        ENTRYPOINT(6, &doc.record, &data, &result);
        EXPECT_EQ(result, 1) << "unknown selectors stay unanswered";
    }
}

TEST_F(PluginFailures, NothingThrownInsideCrossesTheEntryPoint)
{
    const std::string folder = pluginfolder::MakeFolder();
    ASSERT_TRUE(PluginModuleLoad(CreateThrowingApp, pluginfolder::ModulePath(folder)));
    struct
    {
        const char* what;
        std::function<void()> raise;
        int16_t answer;
    } const cases[] = {
        {"bad_alloc", [] { throw std::bad_alloc(); }, memFullErr},
        {"core out of memory", [] { throw CCoreError(CORE_OUT_OF_MEMORY); }, memFullErr},
        {"core invalid", [] { throw CCoreError(CORE_INVALID); }, userCanceledErr},
        {"runtime_error", [] { throw std::runtime_error("broken"); }, userCanceledErr},
        {"an int", [] { throw 42; }, userCanceledErr},
    };
    HostDocument doc({HOST_MODE_RGB, 3}, 4, 4);
    intptr_t data = 0;
    for (const auto& c : cases)
    {
        g_throwInParameters = c.raise;
        int16_t result = 1;
        ENTRYPOINT(HOST_SELECTOR_PARAMETERS, &doc.record, &data, &result);
        EXPECT_EQ(result, c.answer) << c.what;
    }
    g_throwInParameters = nullptr;
    int16_t result = 1;
    ENTRYPOINT(HOST_SELECTOR_PARAMETERS, &doc.record, &data, &result);
    EXPECT_EQ(result, noErr) << "the plug-in goes on working";
}

TEST_F(PluginFailures, ARunThatNamesItsFailureIsAnsweredWithThatCode)
{
    // The plug-in base with a run that ran out of memory.
    class CShortOfMemory : public CPluginApp
    {
      public:
        bool Run() override
        {
            SetRunFailure(memFullErr);
            return false;
        }
    };
    CShortOfMemory app;
    HostDocument doc({HOST_MODE_GRAYSCALE, 1}, 6, 6);
    doc.FillPattern();
    EXPECT_EQ(app.OnContinue(&doc.record, nullptr), memFullErr);
    EXPECT_EQ(doc.out.front(), HostDocument::kOutputFill) << "nothing is written";
    EXPECT_EQ(doc.record.inRect.right, 6) << "the rectangles stay";
}

TEST_F(PluginFailures, AFailedWriteBackIsNotAnsweredAsSuccess)
{
    // A run that leaves a working image the write-back cannot take.
    class CShrinkingRun : public CPluginApp
    {
      public:
        bool Run() override
        {
            m_imageHolder.GetImage()->Destroy();
            return true;
        }
    };
    CShrinkingRun app;
    HostDocument doc({HOST_MODE_GRAYSCALE, 1}, 6, 6);
    doc.FillPattern();
    EXPECT_EQ(app.OnContinue(&doc.record, nullptr), userCanceledErr);
    EXPECT_EQ(doc.record.inRect.right, 6) << "the rectangles stay";
    EXPECT_FALSE(app.GetImageHolder().WriteRanOutOfMemory());
}

TEST_F(PluginFailures, AnImageThatCannotBeAllocatedAnswersOutOfMemory)
{
    CPluginApp app;
    for (bool masked : {false, true})
    {
        HostDocument doc({HOST_MODE_GRAYSCALE, 1}, 6, 6);
        doc.FillPattern();
        if (masked)
            doc.SelectRect(1, 1, 5, 5);
        // Every image's storage is virtual memory here.
        platform::FailNextCalls(platform::MemoryCall::VirtualAlloc, 1);
        EXPECT_EQ(app.OnContinue(&doc.record, nullptr), memFullErr) << masked;
        platform::FailNextCalls(platform::MemoryCall::VirtualAlloc, 0);
        EXPECT_TRUE(app.GetImageHolder().ReadRanOutOfMemory());
        EXPECT_EQ(doc.out.front(), HostDocument::kOutputFill) << "nothing is written";
        // With memory back, the same document runs.
        EXPECT_EQ(app.OnContinue(&doc.record, nullptr), noErr) << masked;
        EXPECT_FALSE(app.GetImageHolder().ReadRanOutOfMemory());
    }
}

namespace
{
// A command whose sharpening fails with the code the test sets.
int32_t g_processFailure = 0;

class CFailingCommand : public CCmdOrbryn
{
  public:
    int32_t Process(CJobDesc& job) override
    {
        const int32_t code = CCmdOrbryn::Process(job);
        return g_processFailure ? g_processFailure : code;
    }
};

class CAppWithFailingCommand : public COrbrynApp
{
  protected:
    std::unique_ptr<CCmdOrbryn> CreateCommand() override { return std::make_unique<CFailingCommand>(); }
};

CPluginApp* CreateAppWithFailingCommand()
{
    return new CAppWithFailingCommand;
}
} // namespace

TEST_F(PluginFailures, AFailedSharpeningWithoutTheDialogIsReportedAndWritesNothing)
{
    const std::string folder = pluginfolder::MakeFolder();
    pluginfolder::CopyEnglishLibrary(folder);
    ASSERT_TRUE(PluginModuleLoad(CreateAppWithFailingCommand, pluginfolder::ModulePath(folder)));
    struct
    {
        int32_t failure;
        int16_t answer;
    } const cases[] = {{CORE_OUT_OF_MEMORY, memFullErr}, {CORE_INVALID, userCanceledErr}, {0, noErr}};
    for (const auto& c : cases)
    {
        g_processFailure = c.failure;
        FakeHostSuites host;
        HostDocument doc({HOST_MODE_RGB, 3}, 10, 8);
        doc.FillPattern();
        host.Attach(doc.record);
        intptr_t data = 0;
        int16_t result = 1;
        for (int16_t selector : {HOST_SELECTOR_PARAMETERS, HOST_SELECTOR_PREPARE, HOST_SELECTOR_START})
            ENTRYPOINT(selector, &doc.record, &data, &result);
        ENTRYPOINT(HOST_SELECTOR_CONTINUE, &doc.record, &data, &result);
        EXPECT_EQ(result, c.answer) << c.failure;
        EXPECT_EQ(doc.out.front() == HostDocument::kOutputFill, c.failure != 0) << c.failure;
    }
    g_processFailure = 0;
}
