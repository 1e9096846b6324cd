// The controls panel in a main dialog, headless, on a test clock: what a
// slider drag, a check box and OK do to the preview jobs and to the picture
// the dialog closes with; the stored brush size; the help page.
#include "DialogIds.h"
#include "FakeClock.h"
#include "ImagingLibrary.h"
#include "NoiseMeasurement.h"
#include "PaintBrush.h"
#include "PanelTestSupport.h"
#include "PluginApp.h"
#include "SCheckBoxCtrl.h"
#include "SSliderCtrl.h"
#include "TempFolder.h"
#include "TestRegistry.h"
#include "ToolView.h"
#include "UiDriver.h"
#include "WinInput.h"
#include "WinMessage.h"
#include "WinPath.h"
#include "WinToolTip.h"
#include "WinShell.h"
#include "WinWindow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

using platform::CModalSession;
using platform::CUiDriver;

namespace
{
// One filter run's dialog: the command outlives the dialog, the panel goes
// first (as the filter run builds and drops them).
struct CRun
{
    CGatedCommand command;
    CPanelTestDlg dialog;
    CControlsDlg panel;
};

class ControlsDlgTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        testsupport::ClearRegistry();
        ASSERT_EQ(InitImagingLibrary(), 0);
    }
    void TearDown() override { ExitImagingLibrary(); }

    // Builds a run over a noisy picture of w x h; Show runs the dialog with
    // the script.
    std::unique_ptr<CRun> Build(int w, int h)
    {
        auto run = std::make_unique<CRun>();
        MakeNoisyPicture(host.image, w, h, 7);
        EXPECT_TRUE(host.before.CreateCopy(host.image).Succeeded());
        run->dialog.SetDefaultSize(640, 600);
        run->dialog.m_bZoomAtLeast100 = TRUE;
        run->dialog.m_pImageHost = &host;
        run->dialog.m_pCommand = &run->command;
        run->dialog.m_pPanel = &run->panel;
        return run;
    }

    // Runs the dialog with the script; the script must have run to its end.
    void Show(CRun& run, std::function<void(CModalSession&)> script, INT_PTR expected)
    {
        bool ran = false;
        driver.OnNextModal(
            [&](CModalSession& s)
            {
                script(s);
                ran = true;
            });
        EXPECT_EQ(run.dialog.DoModal(), expected);
        EXPECT_TRUE(ran) << "the script did not run to its end";
    }

    // Runs until the worker has ended and its last message was handled.
    static void WaitForJob(CModalSession& s, CGenericCommand& command)
    {
        for (int i = 0; i < 200 && command.IsWorkerRunning(); ++i)
            s.WaitForPosted(50);
        s.RunUntilIdle();
    }

    // The first preview: 200 ms after the panel appeared.
    static void SettleFirstPreview(CModalSession& s, CRun& run)
    {
        s.RunUntilIdle();
        s.Advance(0.25);
        s.RunUntilIdle();
        WaitForJob(s, run.command);
        ASSERT_GE(run.command.m_nJobNumber, 1u);
        ASSERT_TRUE(s.IsEnabled(IDOK));
    }

    // What the command makes of the unchanged picture with its current
    // values, on this thread.
    void ProcessedWith(const CParameterSet& values, CBandedImage& result)
    {
        CCmdOrbryn reference;
        for (const auto& [id, parameter] : values.Parameters())
            reference.m_parameters.Assign(id, parameter);
        CBandedImage source;
        ASSERT_TRUE(source.CreateCopy(host.before).Succeeded());
        ASSERT_TRUE(result.CreateCopy(source).Succeeded());
        CJobDesc job;
        job.m_pSource = &source;
        job.m_pDestination = &result;
        ASSERT_EQ(reference.Process(job), 0);
    }

    static int Int(const CParameterSet& set, int id)
    {
        int value = -1;
        set.FindById(id)->GetInt(value);
        return value;
    }

    CFakeClock clock;
    CUiDriver driver{[this](double seconds) { clock.Advance(seconds); }};
    CLanguageResources resources;
    CTestImageHost host;
};

bool SameRect(const RECT& a, const RECT& b)
{
    return EqualRect(&a, &b) != FALSE;
}

CSSliderCtrl* SliderOf(CControlsDlg& panel, UINT id)
{
    return dynamic_cast<CSSliderCtrl*>(panel.GetGroup(id).FindMember(id));
}

// The screen point of the slider's thumb, moved by dx pixels.
POINT ThumbPoint(CModalSession& s, CSSliderCtrl* slider, int dx)
{
    const RECT thumb = slider->ThumbRect();
    const POINT client{LONG(slider->ValueToPixel(slider->GetValue())) + dx, (thumb.top + thumb.bottom) / 2};
    return s.ScreenPoint(slider->m_hWnd, client);
}

// A click on the thumb where it is: the slider takes the focus, the value
// stays.
void PressThumb(CModalSession& s, CSSliderCtrl* slider)
{
    const POINT thumb = ThumbPoint(s, slider, 0);
    s.PostPointerMove(thumb);
    s.PostButton(thumb, true);
    s.PostButton(thumb, false);
    s.RunUntilIdle();
}
} // namespace

TEST_F(ControlsDlgTest, OpensWithTheCommandsValuesTheMeasuredNoiseAndTheToolsHint)
{
    auto run = Build(200, 150);
    run->command.m_parameters.FindById(CCmdOrbryn::PARAM_LINE_CONTRAST)->SetInt(250);
    run->command.m_parameters.FindById(CCmdOrbryn::PARAM_REMOVE_JPEG)->SetInt(1);
    Show(
        *run,
        [&](CModalSession& s)
        {
            s.RunUntilIdle();
            const CParameterSet& set = run->command.m_parameters;
            EXPECT_EQ(s.Text(IDC_RADIUS_EDIT), std::to_string(Int(set, CCmdOrbryn::PARAM_RADIUS)));
            EXPECT_EQ(s.Text(IDC_EDGE_SHARPNESS_EDIT),
                      std::to_string(Int(set, CCmdOrbryn::PARAM_EDGE_SHARPNESS)));
            EXPECT_EQ(s.Text(IDC_LINE_CONTRAST_EDIT), "250");
            EXPECT_EQ(s.Text(IDC_NOISE_FACTOR_EDIT),
                      std::to_string(Int(set, CCmdOrbryn::PARAM_NOISE_FACTOR)));
            EXPECT_EQ(SliderOf(run->panel, IDC_LINE_CONTRAST_SLIDER)->GetMaximum(), 500.0);
            auto* removeJpeg = dynamic_cast<CSCheckBoxCtrl*>(CWnd::FromHandle(s.Item(IDC_REMOVE_JPEG)));
            auto* preventNoise = dynamic_cast<CSCheckBoxCtrl*>(CWnd::FromHandle(s.Item(IDC_PREVENT_NOISE)));
            ASSERT_TRUE(removeJpeg && preventNoise);
            EXPECT_TRUE(removeJpeg->GetCheck());
            EXPECT_TRUE(preventNoise->GetCheck());
            // The noise region: the preview's size inside the picture, its
            // level measured there and given to the command.
            const RECT region = run->panel.GetNoiseRegion();
            RECT preview;
            GetClientRect(s.Item(IDC_NOISE_PREVIEW), &preview);
            EXPECT_EQ(region.right - region.left, preview.right);
            EXPECT_EQ(region.bottom - region.top, preview.bottom);
            float level = -1;
            set.FindById(CCmdOrbryn::PARAM_NOISE_LEVEL)->GetFloat(level);
            EXPECT_EQ(level, MeasureNoiseLevel(&host.image, region).deviation);
            EXPECT_GT(level, 0.0f);
            EXPECT_TRUE(run->panel.GetPreview().GetPreviewImage().HasStorage());
            // The hand tool's hint below the view, the brush controls off.
            EXPECT_EQ(s.Text(IDC_TOOL_HINT), "Hand: drag to move the picture.");
            EXPECT_FALSE(s.IsEnabled(IDC_BRUSH_OPACITY_SLIDER));
            EXPECT_FALSE(s.IsEnabled(IDC_BRUSH_MODE_RESULT));
            // A control's tooltip is the string of its id.
            CWnd tipWindow; // stands in for the tooltip that asks
            tipWindow.CreateEx(0, nullptr, "tip", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr);
            NMTTDISPINFOA tip{};
            tip.hdr.hwndFrom = tipWindow.m_hWnd;
            tip.hdr.idFrom = IDC_RADIUS_SLIDER;
            tip.hdr.code = TTN_NEEDTEXTA;
            run->panel.SendMessage(WM_NOTIFY, tip.hdr.idFrom, reinterpret_cast<LPARAM>(&tip));
            EXPECT_STREQ(tip.szText, "The size of the details that are sharpened, in pixels");
            // The panel gave the main dialog's preset buttons their tips.
            EXPECT_EQ(run->dialog.GetSavePresetButton().m_toolTipId, IDS_TIP_SAVE_PRESET);
            EXPECT_EQ(run->dialog.GetDeletePresetButton().m_toolTipId, IDS_TIP_DELETE_PRESET);
            // The first preview starts 200 ms after the panel appeared.
            EXPECT_EQ(run->command.m_nJobNumber, 0u);
            EXPECT_NE(run->panel.m_nChangeTimer, 0u);
            s.Advance(0.25);
            s.RunUntilIdle();
            EXPECT_GE(run->command.m_nJobNumber, 1u);
            WaitForJob(s, run->command);
            s.PostClick(IDCANCEL);
            s.RunUntilIdle();
        },
        IDCANCEL);
}

TEST_F(ControlsDlgTest, ATwoSecondSliderDragRestartsOnce200msAfterTheLastMove)
{
    auto run = Build(200, 150);
    Show(
        *run,
        [&](CModalSession& s)
        {
            SettleFirstPreview(s, *run);
            const uint32_t jobs = run->command.m_nJobNumber;
            CSSliderCtrl* slider = SliderOf(run->panel, IDC_EDGE_SHARPNESS_SLIDER);
            ASSERT_NE(slider, nullptr);
            const int before = Int(run->command.m_parameters, CCmdOrbryn::PARAM_EDGE_SHARPNESS);
            const POINT start = ThumbPoint(s, slider, 0);
            s.PostPointerMove(start);
            s.PostButton(start, true);
            s.RunUntilIdle();
            // Twenty moves, one every 100 ms over two seconds, each by more
            // than one step: no restart while the thumb moves.
            const int step = int(std::ceil(slider->ValueToPixel(1) - slider->ValueToPixel(0))) + 1;
            for (int i = 1; i <= 20; ++i)
            {
                s.Advance(0.1);
                s.RunUntilIdle();
                const double was = slider->GetValue();
                s.PostPointerMove(POINT{start.x + step * i, start.y});
                s.RunUntilIdle();
                EXPECT_GT(slider->GetValue(), was) << "move " << i;
                EXPECT_EQ(run->command.m_nJobNumber, jobs) << "move " << i;
            }
            s.PostButton(POINT{start.x + step * 20, start.y}, false);
            s.RunUntilIdle();
            const int dragged = int(slider->GetValue());
            EXPECT_GT(dragged, before + 20);
            EXPECT_EQ(Int(run->command.m_parameters, CCmdOrbryn::PARAM_EDGE_SHARPNESS), before);
            s.Advance(0.19);
            s.RunUntilIdle();
            EXPECT_EQ(run->command.m_nJobNumber, jobs);
            // 200 ms after the last move: one restart with the dragged value.
            s.Advance(0.02);
            s.RunUntilIdle();
            EXPECT_EQ(run->command.m_nJobNumber, jobs + 1);
            EXPECT_EQ(Int(run->command.m_parameters, CCmdOrbryn::PARAM_EDGE_SHARPNESS), dragged);
            EXPECT_FALSE(s.IsEnabled(IDOK));
            WaitForJob(s, run->command);
            EXPECT_TRUE(s.IsEnabled(IDOK));
            s.Advance(1.0);
            s.RunUntilIdle();
            EXPECT_EQ(run->command.m_nJobNumber, jobs + 1);
            s.PostClick(IDCANCEL);
            s.RunUntilIdle();
        },
        IDCANCEL);
}

TEST_F(ControlsDlgTest, ASliderMovedAndPutBackWithin200msRestartsNothing)
{
    auto run = Build(200, 150);
    Show(
        *run,
        [&](CModalSession& s)
        {
            SettleFirstPreview(s, *run);
            const uint32_t jobs = run->command.m_nJobNumber;
            CSSliderCtrl* slider = SliderOf(run->panel, IDC_LINE_CONTRAST_SLIDER);
            ASSERT_NE(slider, nullptr);
            const double before = slider->GetValue();
            PressThumb(s, slider); // the focus

            ASSERT_EQ(slider->GetValue(), before);
            s.PostKey(VK_RIGHT);
            s.RunUntilIdle();
            EXPECT_EQ(slider->GetValue(), before + 1);
            s.Advance(0.1);
            s.PostKey(VK_LEFT);
            s.RunUntilIdle();
            ASSERT_EQ(slider->GetValue(), before);
            EXPECT_NE(run->panel.m_nChangeTimer, 0u);
            s.Advance(0.25);
            s.RunUntilIdle();
            // The timer fired and found the values equal to the parameters.
            EXPECT_EQ(run->panel.m_nChangeTimer, 0u);
            EXPECT_EQ(run->command.m_nJobNumber, jobs);
            EXPECT_TRUE(s.IsEnabled(IDOK));
            s.PostClick(IDCANCEL);
            s.RunUntilIdle();
        },
        IDCANCEL);
}

TEST_F(ControlsDlgTest, PreventNoiseAmplificationRestartsAtOnceAndSwitchesTheNoiseControls)
{
    auto run = Build(200, 150);
    Show(
        *run,
        [&](CModalSession& s)
        {
            SettleFirstPreview(s, *run);
            const UINT noiseControls[] = {
                IDC_NOISE_FACTOR_SLIDER, IDC_NOISE_FACTOR_EDIT, IDC_NOISE_FACTOR_TEXT, IDC_NOISE_PREVIEW_TEXT,
                IDC_NOISE_PREVIEW,       IDC_NAVIGATOR,         IDC_NOISE_REGION_TEXT};
            for (UINT id : noiseControls)
                EXPECT_TRUE(s.IsEnabled(int(id))) << id; // on by default

            for (int on : {0, 1})
            {
                SCOPED_TRACE(on);
                const uint32_t jobs = run->command.m_nJobNumber;
                ASSERT_TRUE(s.PostClick(IDC_PREVENT_NOISE));
                s.RunUntilIdle();
                // No time passed: the restart is immediate.
                EXPECT_EQ(run->command.m_nJobNumber, jobs + 1);
                EXPECT_EQ(Int(run->command.m_parameters, CCmdOrbryn::PARAM_PREVENT_NOISE_AMPLIFICATION), on);
                for (UINT id : noiseControls)
                    EXPECT_EQ(s.IsEnabled(int(id)), on == 1) << id;
                WaitForJob(s, run->command);
            }
            s.PostClick(IDCANCEL);
            s.RunUntilIdle();
        },
        IDCANCEL);
}

TEST_F(ControlsDlgTest, OkBeforeTheFirstPreviewRunsAWholeImageJobAndClosesWhenItIsDone)
{
    auto run = Build(200, 150);
    run->command.Close();
    Show(
        *run,
        [&](CModalSession& s)
        {
            s.RunUntilIdle();
            ASSERT_EQ(run->command.m_nJobNumber, 0u);
            ASSERT_TRUE(s.PostClick(IDOK));
            s.RunUntilIdle();
            // The final job runs over the whole picture; OK waits for it.
            EXPECT_TRUE(s.IsRunning());
            EXPECT_EQ(run->command.m_nJobNumber, 1u);
            EXPECT_TRUE(run->command.m_busy);
            EXPECT_TRUE(IsRectEmpty(&run->command.m_previewRect));
            EXPECT_TRUE(SameRect(run->command.m_jobRect, RECT{0, 0, 200, 150}));
            EXPECT_FALSE(s.IsEnabled(IDOK));
            EXPECT_TRUE(run->dialog.IsCloseWhenDone());
            // Time passes; the panel's first-preview timer has nothing to add.
            s.Advance(0.5);
            s.RunUntilIdle();
            EXPECT_TRUE(s.IsRunning());
            EXPECT_EQ(run->command.m_nJobNumber, 1u);
            run->command.Open();
            WaitForJob(s, run->command);
            EXPECT_FALSE(s.IsRunning());
        },
        IDOK);
    CBandedImage expected;
    ProcessedWith(run->command.m_parameters, expected);
    EXPECT_TRUE(SamePixels(host.image, expected));
    EXPECT_FALSE(SamePixels(host.image, host.before));
}

TEST_F(ControlsDlgTest, Ok100msAfterAChangeClosesWithTheNewValues)
{
    auto run = Build(200, 150);
    int changed = 0;
    Show(
        *run,
        [&](CModalSession& s)
        {
            SettleFirstPreview(s, *run);
            // The first preview covered the whole picture: OK now would close.
            EXPECT_TRUE(SameRect(run->command.m_completedRect, RECT{0, 0, 200, 150}));
            const uint32_t jobs = run->command.m_nJobNumber;
            CSSliderCtrl* slider = SliderOf(run->panel, IDC_RADIUS_SLIDER);
            ASSERT_NE(slider, nullptr);
            PressThumb(s, slider); // the focus
            s.PostKey(VK_RIGHT);
            s.PostKey(VK_RIGHT);
            s.RunUntilIdle();
            changed = int(slider->GetValue());
            ASSERT_NE(changed, Int(run->command.m_parameters, CCmdOrbryn::PARAM_RADIUS));
            s.Advance(0.1);
            s.RunUntilIdle();
            ASSERT_TRUE(s.PostClick(IDOK));
            s.RunUntilIdle();
            // Not closed with the old values: the change went into the
            // parameters and a whole-image job runs with it.
            EXPECT_EQ(Int(run->command.m_parameters, CCmdOrbryn::PARAM_RADIUS), changed);
            EXPECT_EQ(run->panel.m_nChangeTimer, 0u);
            EXPECT_EQ(run->command.m_nJobNumber, jobs + 1);
            WaitForJob(s, run->command);
            EXPECT_FALSE(s.IsRunning());
        },
        IDOK);
    EXPECT_EQ(Int(run->command.m_parameters, CCmdOrbryn::PARAM_RADIUS), changed);
    CBandedImage expected;
    ProcessedWith(run->command.m_parameters, expected);
    EXPECT_TRUE(SamePixels(host.image, expected));
}

TEST_F(ControlsDlgTest, OkAfterAZoomOutDuringAPreviewStillRunsTheWholeImageJob)
{
    // Larger than the view at 100 %: the first preview covers what shows.
    auto run = Build(1200, 900);
    run->command.Close();
    Show(
        *run,
        [&](CModalSession& s)
        {
            s.RunUntilIdle();
            s.Advance(0.25);
            s.RunUntilIdle();
            ASSERT_TRUE(run->command.m_busy);
            const RECT shown = run->command.m_jobRect;
            ASSERT_LT(shown.right - shown.left, 1200);
            // Zoomed out while the preview is held: the view's next paint
            // moves the preview rectangle onto the whole picture.
            CToolView* view = run->dialog.ToolView();
            POINT none{-1, -1};
            view->SetZoom(0.25, &none);
            s.RunUntilIdle();
            EXPECT_TRUE(SameRect(run->command.m_previewRect, RECT{0, 0, 1200, 900}));
            run->command.Open();
            WaitForJob(s, run->command);
            // The finished job covered what it covered, not the new view.
            EXPECT_TRUE(SameRect(run->command.m_completedRect, shown));
            const uint32_t jobs = run->command.m_nJobNumber;
            ASSERT_TRUE(s.PostClick(IDOK));
            s.RunUntilIdle();
            EXPECT_EQ(run->command.m_nJobNumber, jobs + 1);
            EXPECT_TRUE(SameRect(run->command.m_jobRect, RECT{0, 0, 1200, 900}));
            WaitForJob(s, run->command);
            EXPECT_FALSE(s.IsRunning());
        },
        IDOK);
    // Sharpened everywhere, not only where the first preview was.
    CBandedImage expected;
    ProcessedWith(run->command.m_parameters, expected);
    EXPECT_EQ(DifferentPixels(host.image, expected, RECT{0, 0, 1200, 900}), 0);
}

TEST_F(ControlsDlgTest, AStoredBrushSizeOf120ShowsAndPaints)
{
    {
        // What an earlier run left: size 120, full hardness and opacity.
        CGatedCommand command;
        CControlsDlg earlier;
        CParameterSet& settings = earlier.GetBrushSettings();
        settings.Name = command.GetName();
        settings.FindById(BRUSH_SIZE)->SetInt(120);
        settings.FindById(BRUSH_HARDNESS)->SetInt(100);
        settings.FindById(BRUSH_OPACITY)->SetInt(100);
    }
    auto run = Build(300, 240);
    Show(
        *run,
        [&](CModalSession& s)
        {
            SettleFirstPreview(s, *run);
            EXPECT_EQ(run->panel.GetGroup(IDC_BRUSH_SIZE_SLIDER).GetNumeric()->GetValue(), 120.0);
            EXPECT_EQ(SliderOf(run->panel, IDC_BRUSH_SIZE_SLIDER)->GetValue(), 120.0);
            EXPECT_EQ(s.Text(IDC_BRUSH_SIZE_EDIT), "120");
            ASSERT_NE(run->panel.m_pBrush, nullptr);
            // The brush of size 120, its edge made odd.
            EXPECT_EQ(run->panel.m_pBrush->GetSize(), 121);
            // The brush controls follow the tool.
            EXPECT_FALSE(s.IsEnabled(IDC_BRUSH_SIZE_SLIDER));
            CToolView* view = run->dialog.ToolView();
            view->SetTool(ID_TOOL_MASKBRUSH);
            s.RunUntilIdle();
            EXPECT_TRUE(s.IsEnabled(IDC_BRUSH_SIZE_SLIDER));
            EXPECT_TRUE(s.IsEnabled(IDC_RESET_MASK));
            EXPECT_EQ(run->panel.m_nBrushMode, 0);
            ASSERT_TRUE(SamePixels(host.image, run->command.m_destination));
            // One dab at the picture's centre paints the original back
            // inside the brush's reach (radius 60) and nowhere beyond it.
            POINT centre{150, 120};
            ASSERT_TRUE(view->ImageToClient(centre));
            const POINT screen = s.ScreenPoint(view->m_hWnd, centre);
            s.PostPointerMove(screen);
            s.PostButton(screen, true);
            s.PostButton(screen, false);
            s.RunUntilIdle();
            for (const POINT p : {POINT{150, 120}, POINT{150 + 45, 120}, POINT{150, 120 - 45}})
            {
                EXPECT_TRUE(PixelAt(host.image, p.x, p.y) == PixelAt(host.before, p.x, p.y))
                    << p.x << "," << p.y;
                EXPECT_FALSE(PixelAt(run->command.m_destination, p.x, p.y) == PixelAt(host.before, p.x, p.y));
            }
            for (const POINT p : {POINT{150 + 70, 120}, POINT{150, 120 + 70}, POINT{20, 20}})
                EXPECT_TRUE(PixelAt(host.image, p.x, p.y) == PixelAt(run->command.m_destination, p.x, p.y))
                    << p.x << "," << p.y;
            s.PostClick(IDCANCEL);
            s.RunUntilIdle();
        },
        IDCANCEL);
}

TEST_F(ControlsDlgTest, TheRadiusNeverGoesBelowOneInThePanel)
{
    auto run = Build(200, 150);
    run->command.m_parameters.FindById(CCmdOrbryn::PARAM_RADIUS)->SetInt(0);
    Show(
        *run,
        [&](CModalSession& s)
        {
            SettleFirstPreview(s, *run);
            CSSliderCtrl* slider = SliderOf(run->panel, IDC_RADIUS_SLIDER);
            EXPECT_EQ(slider->GetValue(), 1.0);
            EXPECT_EQ(s.Text(IDC_RADIUS_EDIT), "1");
            PressThumb(s, slider);
            s.PostKey(VK_LEFT);
            s.RunUntilIdle();
            EXPECT_EQ(slider->GetValue(), 1.0);
            s.PostClick(IDCANCEL);
            s.RunUntilIdle();
        },
        IDCANCEL);
}

// ---- the help page ------------------------------------------------------------

struct HelpCase
{
    const char* name;
    std::string plugin, library, command;
};

class HelpPageCommandTest : public ::testing::TestWithParam<HelpCase>
{
};

TEST_P(HelpPageCommandTest, IsThePluginFolderHelpTheCodeAndThePageInQuotes)
{
    EXPECT_EQ(HelpPageCommand(GetParam().plugin, GetParam().library), GetParam().command);
}

INSTANTIATE_TEST_SUITE_P(
    Libraries, HelpPageCommandTest,
    ::testing::Values(
        HelpCase{"DefaultLibrary", "\\opt\\Plug ins\\Orbryn2Zent.8bf", "OB_EN_x64.dll",
                 "\"\\opt\\Plug ins\\Help\\EN\\orbryn.html\""},
        HelpCase{"NoLibraryRecorded", "\\opt\\p\\Orbryn2Zent.8bf", "", "\"\\opt\\p\\Help\\EN\\orbryn.html\""},
        HelpCase{"AnotherLanguage", "\\p\\Orbryn2Zent.8bf", "OB_DE_x64.dll",
                 "\"\\p\\Help\\DE\\orbryn.html\""},
        HelpCase{"ALongerName", "\\p\\Orbryn2Zent.8bf", "MyOB_FR_x64.dll", "\"\\p\\Help\\FR\\orbryn.html\""},
        HelpCase{"ExactlyTen", "\\p\\Orbryn2Zent.8bf", "IT_x64.dll", "\"\\p\\Help\\IT\\orbryn.html\""},
        HelpCase{"ShortNameTakenWhole", "\\p\\Orbryn2Zent.8bf", "NL.dll", "\"\\p\\Help\\NL\\orbryn.html\""},
        HelpCase{"OneCharacter", "\\p\\Orbryn2Zent.8bf", "X", "\"\\p\\Help\\X\\orbryn.html\""},
        HelpCase{"NoFolder", "Orbryn2Zent.8bf", "OB_EN_x64.dll", "\"Help\\EN\\orbryn.html\""}),
    [](const ::testing::TestParamInfo<HelpCase>& info) { return std::string(info.param.name); });

namespace
{
std::vector<std::vector<std::string>>& Launched()
{
    static std::vector<std::vector<std::string>> launched;
    return launched;
}

bool RecordLaunch(const std::vector<std::string>& arguments)
{
    Launched().push_back(arguments);
    return true;
}

// The plug-in application as the filter run leaves it: its file and the
// library it loaded.
class CHelpTestApp : public CPluginApp
{
  public:
    void SetLibrary(const std::string& name) { m_currentLibrary = name; }
};
} // namespace

TEST_F(ControlsDlgTest, HelpOpensThePageOfTheLoadedLanguageBesideThePlugin)
{
    Launched().clear();
    platform::ProgramLauncher previous = platform::SetProgramLauncher(RecordLaunch);
    const std::string folder = testsupport::UseFreshTempFolder() + "/Plug ins";
    std::filesystem::create_directories(folder + "/Help/EN");
    std::ofstream(folder + "/Help/EN/orbryn.html") << "<html></html>";
    CHelpTestApp app;
    app.SetModulePath(platform::ToWindowsPath(folder + "/Orbryn2Zent.8bf"));
    app.SetLibrary("OB_EN_x64.dll");
    CControlsDlg panel;
    EXPECT_TRUE(panel.OnHelp());
    ASSERT_EQ(Launched().size(), 1u);
    const std::vector<std::string> expected = {
        "xdg-open", std::filesystem::canonical(folder + "/Help/EN/orbryn.html").string()};
    EXPECT_EQ(Launched()[0], expected);
    // Another language without its page: nothing opens, and nothing is said.
    app.SetLibrary("OB_DE_x64.dll");
    EXPECT_TRUE(panel.OnHelp());
    EXPECT_EQ(Launched().size(), 1u);
    platform::SetProgramLauncher(previous);
}
