// filterhost with the real plug-in, on pictures the tests make: what a user
// checks. The document's depth and size come back; pixels outside the
// selection come back identical; edges get sharper; flat noise does not grow
// under the noise guard; the recorded values replay to the same output; the
// scripting values reach the plug-in as its terminology says; documents the
// registration excludes are refused; About shows the version texts.
#include "HostRun.h"
#include "TestImages.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace e2e;

namespace
{

CPngImage Picture(const CLayout& layout, Pattern pattern, UINT width = 96, UINT height = 64)
{
    return MakeImage(layout, pattern, width, height);
}

class OrbrynEndToEndTest : public HostRunTest
{
  protected:
    void SetUp() override
    {
#ifndef ORBRYN_PLUGIN_BUILT
        GTEST_SKIP() << "this tree does not build the plug-in " << PLUGIN_PATH;
#endif
        ASSERT_TRUE(std::filesystem::exists(PLUGIN_PATH)) << PLUGIN_PATH;
        HostRunTest::SetUp();
    }

    // Runs filterhost with the plug-in beside it; expects success.
    CRunResult Sharpen(std::vector<std::string> args)
    {
        CRunResult r = Host(args);
        EXPECT_EQ(r.status, 0) << r.err << r.out;
        return r;
    }
};
} // namespace

TEST_F(OrbrynEndToEndTest, EveryLayoutComesBackInItsDepthAndSizeAndOnlyTheSelectionChanges)
{
    const CPngImage mask = MakeDiscMask(96, 64, 24.0);
    const std::string maskPath = Save("disc.png", mask);
    for (const CLayout& layout : kLayouts)
        for (bool masked : {false, true})
        {
            SCOPED_TRACE(std::string(layout.name) + (masked ? " with a selection" : ""));
            const CPngImage before = Picture(layout, Pattern::Edges);
            const std::string in = Save(std::string(layout.name) + ".png", before);
            const std::string out = Path(std::string(layout.name) + (masked ? "-masked" : "") + "-out.png");
            std::vector<std::string> args{in, out};
            if (masked)
                args.insert(args.begin(), {"--mask", maskPath});
            Sharpen(args);
            const CPngImage after = Load(out);
            ASSERT_EQ(after.width, before.width);
            ASSERT_EQ(after.height, before.height);
            ASSERT_EQ(after.color, before.color);
            ASSERT_EQ(after.bitDepth, before.bitDepth);
            ASSERT_EQ(after.alpha, before.alpha);
            const int channels = before.Channels();
            size_t changed = 0, unselectedChanged = 0;
            for (UINT y = 0; y < before.height; ++y)
                for (UINT x = 0; x < before.width; ++x)
                    for (int c = 0; c < channels; ++c)
                    {
                        const bool differs = Sample(after, x, y, c) != Sample(before, x, y, c);
                        changed += differs;
                        if (masked && mask.pixels[y * before.width + x] == 0)
                            unselectedChanged += differs;
                        if (layout.alpha && c == channels - 1)
                        {
                            ASSERT_FALSE(differs) << "alpha at " << x << "," << y;
                        }
                    }
            EXPECT_GT(changed, 0u) << "nothing was sharpened";
            EXPECT_EQ(unselectedChanged, 0u);
        }
}

TEST_F(OrbrynEndToEndTest, RectangularSelectionLeavesEverythingElseBitForBit)
{
    for (const CLayout& layout : {kLayouts[2], kLayouts[6]})
    {
        SCOPED_TRACE(layout.name);
        const CPngImage before = Picture(layout, Pattern::Edges);
        const std::string in = Save("rect.png", before);
        Sharpen({"--mask", Save("rect-mask.png", MakeRectMask(96, 64, 20, 10, 70, 40)), in,
                 Path("rect-out.png")});
        const CPngImage after = Load(Path("rect-out.png"));
        for (UINT y = 0; y < 64; ++y)
            for (UINT x = 0; x < 96; ++x)
            {
                if (x >= 20 && x < 70 && y >= 10 && y < 40)
                    continue;
                for (int c = 0; c < 3; ++c)
                    ASSERT_EQ(Sample(after, x, y, c), Sample(before, x, y, c)) << x << "," << y;
            }
    }
}

TEST_F(OrbrynEndToEndTest, EdgesGetSharper)
{
    for (const CLayout& layout : {kLayouts[0], kLayouts[2], kLayouts[4], kLayouts[7]})
    {
        SCOPED_TRACE(layout.name);
        const CPngImage before = Picture(layout, Pattern::Edges, 128, 64);
        const std::string in = Save("edges.png", before);
        Sharpen({"--radius", "3", "--edge-sharpness", "60", in, Path("edges-out.png")});
        const CPngImage after = Load(Path("edges-out.png"));
        for (int c = 0; c < (layout.rgb ? 3 : 1); ++c)
        {
            const double was = MeanAbsLaplacian(before, c), is = MeanAbsLaplacian(after, c);
            EXPECT_GT(is, was * 1.2) << "channel " << c << ": " << was << " -> " << is;
        }
    }
}

TEST_F(OrbrynEndToEndTest, FlatNoiseDoesNotGrowUnderTheNoiseGuard)
{
    // Gray noise of sigma 4 about mid-gray. With the guard on and a noise
    // level above every deviation the noise makes, no sample's detail is
    // amplified and the flat picture keeps its noise; with the guard off
    // the same settings amplify it.
    for (int depth : {8, 16})
    {
        SCOPED_TRACE(depth);
        CImageSpec spec;
        spec.width = 96;
        spec.height = 96;
        spec.bitDepth = depth;
        spec.pattern = Pattern::Noise;
        spec.noiseSigma = 4.0;
        const CPngImage before = MakeImage(spec);
        const std::string in = Save("noise.png", before);
        const std::vector<std::string> settings{"--radius",        "2",   "--edge-sharpness", "0",
                                                "--line-contrast", "100", "--noise-level",    "30",
                                                "--noise-factor",  "100"};
        std::vector<std::string> guarded = settings, unguarded = settings;
        guarded.insert(guarded.end(), {"--prevent-noise", in, Path("guarded.png")});
        unguarded.insert(unguarded.end(), {"--no-prevent-noise", in, Path("unguarded.png")});
        Sharpen(guarded);
        Sharpen(unguarded);
        const double was = StandardDeviation(before, 0);
        const double guardedSigma = StandardDeviation(Load(Path("guarded.png")), 0);
        const double unguardedSigma = StandardDeviation(Load(Path("unguarded.png")), 0);
        EXPECT_LE(guardedSigma, was * 1.05) << was << " -> " << guardedSigma;
        EXPECT_GT(unguardedSigma, was * 1.3) << was << " -> " << unguardedSigma;
    }
}

TEST_F(OrbrynEndToEndTest, RecordedValuesReplayToTheSameOutput)
{
    const CPngImage before = Picture(kLayouts[3], Pattern::Edges);
    const std::string in = Save("replay.png", before);
    Sharpen({"--radius", "4", "--edge-sharpness", "70", "--line-contrast", "150", "--record",
             Path("step.action"), in, Path("first.png")});
    // Other settings in between change the plug-in's saved values.
    Sharpen({"--radius", "1", "--edge-sharpness", "5", in, Path("other.png")});
    EXPECT_NE(Load(Path("other.png")).pixels, Load(Path("first.png")).pixels);
    const CRunResult replay = Sharpen({"--action", Path("step.action"), in, Path("replayed.png")});
    EXPECT_EQ(Load(Path("replayed.png")).pixels, Load(Path("first.png")).pixels);
    EXPECT_TRUE(HasLine(replay.err, "Radius (keyR): integer 4"));
    EXPECT_TRUE(HasLine(replay.err, "Edge Sharpness (keyE): integer 70"));
}

TEST_F(OrbrynEndToEndTest, ARadiusAloneChangesOnlyTheRadius)
{
    const std::string in = Save("radius.png", Picture(kLayouts[0], Pattern::Gradient));
    const CRunResult r = Sharpen({"--radius", "5", in, Path("radius-out.png")});
    // The other six keep the plug-in's defaults, all seven are recorded.
    for (const char* line :
         {"Radius (keyR): integer 5", "Edge Sharpness (keyE): integer 30",
          "Line contrast (keyL): integer 100", "Prevent noise amplification (keyP): boolean true",
          "Noise factor (keyN): integer 100", "Sigma (keyS): float 0", "keyJ: boolean false"})
        EXPECT_TRUE(HasLine(r.err, line)) << line << " in\n" << r.err;
}

// The plug-in reads a radius below 1 as "no values scripted" and would drop
// every other value given: the host refuses it as a bad command line.
TEST_F(OrbrynEndToEndTest, RadiusBelowOneIsRefused)
{
    const std::string in = Save("zero.png", Picture(kLayouts[0], Pattern::Gradient));
    for (const char* radius : {"0", "-3"})
    {
        const CRunResult r = Host({"--radius", radius, "--edge-sharpness", "77", in, Path("zero-out.png")});
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(Lines(r.err).size(), 1u) << r.err;
        EXPECT_TRUE(HasLine(r.err, "the radius is at least 1")) << r.err;
        EXPECT_FALSE(Exists("zero-out.png"));
    }
}

TEST_F(OrbrynEndToEndTest, DocumentsOfOtherModesAreRefused)
{
    ASSERT_TRUE(WritePalettePng(Path("palette.png"), 2, 2, {0, 0, 0, 255, 255, 255}, {0, 1, 1, 0}));
    ASSERT_TRUE(WriteLowDepthGrayPng(Path("bits.png"), 3, 1, 1, {0, 1, 0}));
    for (const char* file : {"palette.png", "bits.png"})
    {
        SCOPED_TRACE(file);
        const CRunResult r = Host({Path(file), Path("never.png")});
        EXPECT_NE(r.status, 0);
        EXPECT_EQ(Lines(r.err).size(), 1u) << r.err;
        EXPECT_TRUE(HasLine(r.err, "Orbryn 2 Zent... takes gray or RGB documents")) << r.err;
        EXPECT_FALSE(Exists("never.png"));
    }
}

TEST_F(OrbrynEndToEndTest, AboutShowsTheFourVersionLines)
{
    const CRunResult r = Host({"--about"});
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string shown = r.out + r.err;
    for (const char* line : {"Orbryn Zent Version 2.3", "Copyright \u00a9 2013 Vantrel",
                             "Orbryn and Orbryn Zent are trademarks of Vantrel.",
                             "Local multi-scale sharpening with noise control."})
        EXPECT_TRUE(HasLine(shown, line)) << line << " in\n" << shown;
}

TEST_F(OrbrynEndToEndTest, ARefusedRunUnloadsThePlugInWithoutLeaks)
{
    // Without its language library the plug-in refuses Continue, and the
    // host frees it, which unmaps it. Under the sanitizers anything the
    // plug-in kept would be reported as leaked and end the host with an abort.
    const std::string lonely = Path("alone/Orbryn2Zent.8bf");
    std::filesystem::create_directories(Path("alone"));
    std::filesystem::copy_file(PLUGIN_PATH, lonely);
    const std::string in = Save("unloaded.png", Picture(kLayouts[0], Pattern::Edges));
    const CRunResult r = Host({"--plugin", lonely, in, Path("unloaded-out.png")});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_TRUE(HasLine(r.err, "the plug-in refused the run: Continue answered -128 (cancelled)")) << r.err;
    EXPECT_EQ(r.err.find("LeakSanitizer"), std::string::npos) << r.err;
    EXPECT_FALSE(Exists("unloaded-out.png"));
}

TEST_F(OrbrynEndToEndTest, WithoutItsLanguageLibraryAboutAndTheRunFail)
{
    // The plug-in alone in a folder, without Languages_x64 beside it.
    const std::string lonely = Path("lonely/Orbryn2Zent.8bf");
    std::filesystem::create_directories(Path("lonely"));
    std::filesystem::copy_file(PLUGIN_PATH, lonely);
    const std::string in = Save("lonely.png", Picture(kLayouts[0], Pattern::Edges));
    const struct
    {
        std::vector<std::string> args;
        const char* refusal;
    } cases[] = {
        {{"--plugin", lonely, "--about"},
         "the plug-in could not show its About box: About answered -36 (input/output error)"},
        {{"--plugin", lonely, in, Path("lonely-out.png")},
         "the plug-in refused the run: Continue answered -128 (cancelled)"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.refusal);
        const CRunResult r = Host(c.args);
        EXPECT_EQ(r.status, 1);
        EXPECT_TRUE(HasLine(r.err, "Can'n load resource DLL from 'Languages' folder.")) << r.err;
        EXPECT_TRUE(HasLine(r.err, "Please reinstall program.")) << r.err;
        EXPECT_TRUE(HasLine(r.err, c.refusal)) << r.err;
    }
    EXPECT_FALSE(Exists("lonely-out.png"));
}
