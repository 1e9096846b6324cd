// filterhost end to end with the probe plug-in, which inverts colour planes
// in the ways the host must serve (one call, strips of rows and single
// planes, automatic masking) and records what the host told it: the
// buffers, the record, the descriptor and the data word are checked from
// the outside, as a user of the host would see them.
#include "HostDocument.h"
#include "HostRun.h"
#include "TestImages.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

using namespace e2e;

namespace
{

// Noise of the default sigma: every sample value differs from its
// neighbours'.
CPngImage Picture(const CLayout& layout, UINT width = 29, UINT height = 23)
{
    return MakeImage(layout, Pattern::Noise, width, height);
}

// What the probe's inversion makes of a file sample.
uint32_t Inverted(uint32_t v, int depth)
{
    if (depth == 8)
        return 255 - v;
    return HostToFile16(32768 - FileToHost16(v));
}

// The probe's recorded integer for a key, from filterhost's printout.
int Recorded(const std::string& out, const std::string& key)
{
    for (const std::string& line : Lines(out))
    {
        const size_t at = line.find(key + "): integer ");
        const size_t plain = line.find("  " + key + ": integer ");
        if (at != std::string::npos)
            return std::stoi(line.substr(at + key.size() + 11));
        if (plain != std::string::npos)
            return std::stoi(line.substr(plain + key.size() + 12));
    }
    ADD_FAILURE() << key << " not recorded in:\n" << out;
    return -1;
}

std::string ActionFile(const std::vector<std::string>& lines)
{
    std::string text = "filterhost-action 1\n";
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

// The environment of a test's runs: a display named (the probe opens no
// window, so no server need answer there) and windows not headless, so that
// filterhost takes --dialog; restored afterwards.
class CDisplayNamed
{
  public:
    CDisplayNamed()
    {
        if (const char* d = std::getenv("DISPLAY"))
            m_display = d;
        if (const char* h = std::getenv("ORBRYN_HEADLESS"))
            m_headless = h;
        setenv("DISPLAY", ":99", 1);
        unsetenv("ORBRYN_HEADLESS");
    }
    ~CDisplayNamed()
    {
        Restore("DISPLAY", m_display);
        Restore("ORBRYN_HEADLESS", m_headless);
    }

  private:
    static void Restore(const char* name, const std::optional<std::string>& value)
    {
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    std::optional<std::string> m_display, m_headless;
};

class ProbeHostTest : public HostRunTest
{
  protected:
    std::string Action(const std::string& name, const std::vector<std::string>& lines)
    {
        const std::string path = Path(name);
        const std::string text = ActionFile(lines);
        WriteFileBytes(path, std::vector<BYTE>(text.begin(), text.end()));
        return path;
    }

    // Runs the probe with an action number, expecting success.
    CRunResult Run(int action, std::vector<std::string> args)
    {
        args.insert(args.begin(), {"--action", Action("actn-" + std::to_string(action) + ".txt",
                                                      {"actn integer " + std::to_string(action)})});
        CRunResult r = Probe(args);
        EXPECT_EQ(r.status, 0) << r.err;
        return r;
    }

    // Every colour sample inverted, alpha untouched, in the document's own
    // depth and size.
    void ExpectInverted(const CPngImage& before, const CPngImage& after)
    {
        ASSERT_EQ(after.width, before.width);
        ASSERT_EQ(after.height, before.height);
        ASSERT_EQ(after.color, before.color);
        ASSERT_EQ(after.bitDepth, before.bitDepth);
        ASSERT_EQ(after.alpha, before.alpha);
        const int colours = before.Channels() - (before.alpha ? 1 : 0);
        for (UINT y = 0; y < before.height; ++y)
            for (UINT x = 0; x < before.width; ++x)
                for (int c = 0; c < before.Channels(); ++c)
                {
                    const uint32_t v = Sample(before, x, y, c);
                    const uint32_t expected = c < colours ? Inverted(v, before.bitDepth) : v;
                    ASSERT_EQ(Sample(after, x, y, c), expected) << x << "," << y << " channel " << c;
                }
    }

    CDisplayNamed m_display;
};
} // namespace

TEST_F(ProbeHostTest, WholeDocumentInOneCallInEveryLayout)
{
    for (const CLayout& layout : kLayouts)
    {
        if (layout.rgb && layout.depth == 16)
            continue; // the probe's registration refuses RGB48
        SCOPED_TRACE(layout.name);
        const CPngImage before = Picture(layout);
        const std::string in = Save(std::string(layout.name) + ".png", before);
        const std::string out = Path(std::string(layout.name) + "-out.png");
        const CRunResult r = Run(0, {in, out});
        ExpectInverted(before, Load(out));
        EXPECT_EQ(Recorded(r.err, "cont"), 1);
        EXPECT_EQ(Recorded(r.err, "plns"), before.Channels());
        EXPECT_EQ(Recorded(r.err, "mode"),
                  layout.rgb ? (layout.depth == 16 ? 11 : 3) : (layout.depth == 16 ? 10 : 1));
        EXPECT_TRUE(HasLine(r.err, "Saved " + out));
    }
}

TEST_F(ProbeHostTest, StripsOfRowsAndSinglePlanes)
{
    for (const CLayout& layout : {kLayouts[3], kLayouts[5]})
    {
        SCOPED_TRACE(layout.name);
        const CPngImage before = Picture(layout);
        const std::string in = Save("strips.png", before);
        const CRunResult r = Run(1, {in, Path("strips-out.png")});
        ExpectInverted(before, Load(Path("strips-out.png")));
        // 23 rows in strips of 7: four strips, one call per plane each.
        EXPECT_EQ(Recorded(r.err, "cont"), 4 * before.Channels());
    }
}

TEST_F(ProbeHostTest, AutomaticMaskingMergesThroughTheSelection)
{
    const CPngImage before = Picture(kLayouts[2], 40, 30);
    const CPngImage mask = MakeDiscMask(40, 30, 11.0);
    const std::string in = Save("auto.png", before);
    const CRunResult r = Run(2, {"--mask", Save("mask.png", mask), in, Path("auto-out.png")});
    EXPECT_EQ(Recorded(r.err, "mask"), 1);
    const CPngImage after = Load(Path("auto-out.png"));
    for (UINT y = 0; y < 30; ++y)
        for (UINT x = 0; x < 40; ++x)
            for (int c = 0; c < 3; ++c)
            {
                const int m = mask.pixels[y * 40 + x];
                const int v = int(Sample(before, x, y, c));
                const int d = (255 - 2 * v) * m;
                const int expected = v + (d >= 0 ? (d + 127) / 255 : -((-d + 127) / 255));
                ASSERT_EQ(int(Sample(after, x, y, c)), expected) << x << "," << y << " mask " << m;
            }
}

TEST_F(ProbeHostTest, FloatingSelectionIsTakenWhole)
{
    const CPngImage before = Picture(kLayouts[0]);
    const std::string in = Save("float.png", before);
    const CRunResult r = Run(
        2, {"--floating", "--mask", Save("mask.png", MakeDiscMask(29, 23, 5)), in, Path("float-out.png")});
    EXPECT_EQ(Recorded(r.err, "flot"), 1);
    ExpectInverted(before, Load(Path("float-out.png")));
}

TEST_F(ProbeHostTest, TheOutputBufferIsNeverPrefilled)
{
    // The probe writes only the left half of the output it asked for: the
    // right half shows the host's fill, not the input.
    const CPngImage before = Picture(kLayouts[2], 20, 6);
    const std::string in = Save("lazy.png", before);
    Run(4, {in, Path("lazy-out.png")});
    const CPngImage after = Load(Path("lazy-out.png"));
    for (UINT y = 0; y < 6; ++y)
        for (UINT x = 0; x < 20; ++x)
            for (int c = 0; c < 3; ++c)
                ASSERT_EQ(Sample(after, x, y, c), x < 10 ? 255 - Sample(before, x, y, c) : 0xCDu)
                    << x << "," << y;
}

TEST_F(ProbeHostTest, OneDataWordForTheProcess)
{
    // Finish asked for the current values, then Parameters, Prepare, Start,
    // one Continue and Finish: the probe counts them in its data word.
    const std::string in = Save("count.png", Picture(kLayouts[0]));
    EXPECT_EQ(Recorded(Run(0, {in, Path("count-out.png")}).err, "clls"), 6);
    EXPECT_EQ(Recorded(Run(1, {in, Path("count-out.png")}).err, "clls"), 5 + 4);
}

TEST_F(ProbeHostTest, DialogRequestReachesThePlugIn)
{
    const std::string in = Save("dialog.png", Picture(kLayouts[0]));
    EXPECT_EQ(Recorded(Run(0, {in, Path("o.png")}).err, "dlog"), 0);
    EXPECT_EQ(Recorded(Run(0, {"--dialog", in, Path("o.png")}).err, "dlog"), 1);
}

TEST_F(ProbeHostTest, OptionsOverlayTheActionAndEveryValueIsRecorded)
{
    const std::string action = Action("values.txt", {
                                                        "actn integer 0",
                                                        "keyR integer 3",
                                                        "keyS float 12.75",
                                                        "keyP boolean true",
                                                        "Wdth unitfloat 0x23507876 2.5",
                                                        "Nm__ text \"a \\\"name\\\"\"",
                                                    });
    const std::string in = Save("values.png", Picture(kLayouts[0]));
    const CRunResult r = Probe({"--action", action, "--radius", "5", "--no-prevent-noise", "--record",
                                Path("rec.txt"), in, Path("values-out.png")});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(HasLine(r.err, "keyR: integer 5"));
    EXPECT_TRUE(HasLine(r.err, "keyS: float 12.75"));
    EXPECT_TRUE(HasLine(r.err, "keyP: boolean false"));
    EXPECT_TRUE(HasLine(r.err, "Wdth: unitfloat 0x23507876 2.5"));
    EXPECT_TRUE(HasLine(r.err, "Nm__: text \"a \\\"name\\\"\""));
    EXPECT_TRUE(HasLine(r.err, "Action (actn): integer 0"));

    // The recording replays to the same output and records the same values
    // (apart from the call count, which the process's data word carries on).
    const CRunResult replay = Probe({"--action", Path("rec.txt"), in, Path("replay-out.png")});
    ASSERT_EQ(replay.status, 0) << replay.err;
    EXPECT_EQ(Load(Path("replay-out.png")).pixels, Load(Path("values-out.png")).pixels);
    for (const char* line : {"keyR: integer 5", "keyS: float 12.75", "keyP: boolean false", "Nm__: text"})
        EXPECT_TRUE(HasLine(replay.err, line)) << line;
}

TEST_F(ProbeHostTest, RefusalsAndMisbehaviourEndTheRunWithOneLine)
{
    const std::string in = Save("refuse.png", Picture(kLayouts[0]));
    // A cancel answered while the dialog was asked for is the user's.
    const struct
    {
        int action;
        bool dialog;
        const char* message;
    } cases[] = {
        {3, false, "the plug-in refused the run: Continue answered -128 (cancelled)"},
        {3, true, "cancelled in the plug-in's dialog (Continue answered -128 (cancelled)); nothing is saved"},
        {5, false, "the plug-in asked for input rows 0..24, columns 0..29, outside the 29 x 23 document"},
        {6, false, "the plug-in never finished"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.message);
        const std::string out = Path("refused-" + std::to_string(c.action) + ".png");
        std::vector<std::string> args{"--action", Action("a.txt", {"actn integer " + std::to_string(c.action)})};
        if (c.dialog)
            args.push_back("--dialog");
        args.insert(args.end(), {in, out});
        const CRunResult r = Probe(args);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(Lines(r.err).size(), 1u) << r.err;
        EXPECT_TRUE(HasLine(r.err, c.message)) << r.err;
        EXPECT_FALSE(Exists("refused-" + std::to_string(c.action) + ".png"));
    }
}

TEST_F(ProbeHostTest, DocumentsTheRegistrationExcludes)
{
    CImageSpec rgb16;
    rgb16.rgb = true;
    rgb16.bitDepth = 16;
    const std::string deep = Save("rgb16.png", MakeImage(rgb16));
    const std::vector<BYTE> palette = {0, 0, 0, 255, 255, 255};
    ASSERT_TRUE(WritePalettePng(Path("palette.png"), 2, 2, palette, {0, 1, 1, 0}));
    ASSERT_TRUE(WriteLowDepthGrayPng(Path("bits.png"), 3, 1, 1, {0, 1, 0}));
    const struct
    {
        std::string file;
        const char* message;
    } cases[] = {
        {deep, "Host Probe... does not accept RGB 16-bit documents (its enable rule: in (PSHOP_ImageMode, "
               "GrayScaleMode, RGBMode, Gray16Mode))"},
        {Path("palette.png"), "palette.png is a palette PNG (an indexed colour document); Host Probe... takes "
                              "gray or RGB documents"},
        {Path("bits.png"), "bits.png is a 1-bit PNG (a bitmap document); Host Probe... takes gray or RGB"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.file);
        const CRunResult r = Probe({c.file, Path("never.png")});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(Lines(r.err).size(), 1u) << r.err;
        EXPECT_TRUE(HasLine(r.err, c.message)) << r.err;
        EXPECT_FALSE(Exists("never.png"));
        // The plug-in's code never ran: nothing was recorded.
        EXPECT_EQ(r.out, "");
    }
}

TEST_F(ProbeHostTest, BadFilesAndCommandLines)
{
    const std::string good = Save("good.png", Picture(kLayouts[0]));
    WriteFileBytes(Path("text.png"), {'n', 'o', 't', ' ', 'p', 'n', 'g', '!', '!'});
    const std::vector<BYTE> bytes = ReadFileBytes(good);
    WriteFileBytes(Path("cut.png"), std::vector<BYTE>(bytes.begin(), bytes.begin() + bytes.size() / 2));
    const std::string wrongMask = Save("wrong-mask.png", MakeRectMask(5, 5, 0, 0, 2, 2));
    const std::string colourMask = Save("colour-mask.png", Picture(kLayouts[2]));
    const std::string otherAction = Action("other.txt", {"plugin \"Orbryn 2 Zent...\"", "keyR integer 2"});
    const std::string brokenAction = Action("broken.txt", {"keyR integer"});
    const struct
    {
        std::vector<std::string> args;
        int status;
        std::string message;
    } cases[] = {
        {{Path("missing.png"), Path("o.png")},
         1,
         "missing.png: cannot open the file: No such file or directory"},
        {{Path("text.png"), Path("o.png")}, 1, "text.png: not a PNG file"},
        {{Path("cut.png"), Path("o.png")}, 1, "cut.png: truncated PNG file"},
        {{"--mask", wrongMask, good, Path("o.png")}, 1, "the mask is 5 x 5, the image 29 x 23"},
        {{"--mask", colourMask, good, Path("o.png")}, 1, "a selection mask is a gray PNG without alpha"},
        {{"--action", otherAction, good, Path("o.png")},
         1,
         "was recorded with Orbryn 2 Zent..., not Host Probe..."},
        {{"--action", brokenAction, good, Path("o.png")}, 1, "broken.txt: line 2: 'integer' takes 1 value"},
        {{good, Path("no-folder/o.png")}, 1, "no-folder does not exist"},
        {{"--radius", "two", good, Path("o.png")}, 2, "--radius needs a whole number, not 'two'"},
        {{good}, 2, "an input and an output PNG file are needed"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.message);
        const CRunResult r = Probe(c.args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(Lines(r.err).size(), 1u) << r.err;
        EXPECT_TRUE(HasLine(r.err, "filterhost: ")) << r.err;
        EXPECT_TRUE(HasLine(r.err, c.message)) << r.err;
        EXPECT_FALSE(Exists("o.png"));
    }
}

TEST_F(ProbeHostTest, PlugInsThatCannotBeUsed)
{
    const std::string good = Save("good.png", Picture(kLayouts[0]));
    WriteFileBytes(Path("empty.8bf"), {});
    const struct
    {
        std::string plugin;
        std::string message;
    } cases[] = {
        {Path("none.8bf"), "cannot read " + Path("none.8bf")},
        {Path("empty.8bf"), "cannot read " + Path("empty.8bf")},
        {FILTERHOST_PATH, "has no registration resource (PiPL 16000): it is not a filter plug-in"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.plugin);
        const CRunResult r = Host({"--plugin", c.plugin, good, Path("o.png")});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(Lines(r.err).size(), 1u) << r.err;
        EXPECT_TRUE(HasLine(r.err, c.message)) << r.err;
    }
}

TEST_F(ProbeHostTest, AboutAndHelp)
{
    const CRunResult about = Probe({"--about"});
    EXPECT_EQ(about.status, 0) << about.err;
    EXPECT_EQ(about.out, "Host Probe: a test filter\n");

    const CRunResult help = Host({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(HasLine(help.out, "filterhost [options] INPUT.png OUTPUT.png"));
    EXPECT_TRUE(HasLine(help.out, "--record FILE"));
}

TEST_F(ProbeHostTest, DialogWithoutADisplayIsRefusedBeforeAnythingRuns)
{
    const std::string in = Save("nodisplay.png", Picture(kLayouts[0]));
    struct CCase
    {
        const char* display;
        const char* headless;
        const char* line;
    };
    const CCase cases[] = {
        {nullptr, nullptr, "filterhost: --dialog needs an X11 display: set DISPLAY"},
        {"", nullptr, "filterhost: --dialog needs an X11 display: set DISPLAY"},
        {":99", "1", "filterhost: --dialog needs an X11 display: unset ORBRYN_HEADLESS"},
    };
    for (const CCase& c : cases)
    {
        c.display ? setenv("DISPLAY", c.display, 1) : unsetenv("DISPLAY");
        c.headless ? setenv("ORBRYN_HEADLESS", c.headless, 1) : unsetenv("ORBRYN_HEADLESS");
        const CRunResult run = Probe({"--dialog", in, Path("refused.png")});
        EXPECT_EQ(run.status, 1) << c.line;
        EXPECT_EQ(run.err, std::string(c.line) + "\n");
        EXPECT_EQ(run.out, "");
        EXPECT_FALSE(Exists("refused.png")) << "nothing is written";
    }
}
