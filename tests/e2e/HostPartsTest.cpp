// The stand-in host's own rules: enable rules, registration and
// terminology resources, the 16-bit mapping, selection masks and the
// command line.
#include "CommandLine.h"
#include "HostCodes.h"
#include "HostDocument.h"
#include "PlugInResources.h"
#include "TestImages.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
constexpr char kOrbrynRule[] = "in (PSHOP_ImageMode, GrayScaleMode, RGBMode,Gray16Mode,RGB48Mode)";

// Little-endian builder for registration and terminology resources.
struct CBytes
{
    std::vector<BYTE> b;
    CBytes& U16(uint16_t v)
    {
        b.push_back(BYTE(v));
        b.push_back(BYTE(v >> 8));
        return *this;
    }
    CBytes& U32(uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            b.push_back(BYTE(v >> (8 * i)));
        return *this;
    }
    CBytes& Raw(std::initializer_list<BYTE> bytes)
    {
        b.insert(b.end(), bytes);
        return *this;
    }
    CBytes& Text(const std::string& s, bool terminate)
    {
        b.insert(b.end(), s.begin(), s.end());
        if (terminate)
            b.push_back(0);
        return *this;
    }
    CBytes& Pascal(const std::string& s)
    {
        b.push_back(BYTE(s.size()));
        return Text(s, false);
    }
};

std::vector<BYTE> PascalData(const std::string& s)
{
    CBytes d;
    d.Pascal(s);
    return d.b;
}

std::vector<BYTE> CStringData(const std::string& s, size_t length)
{
    CBytes d;
    d.Text(s, true);
    d.b.resize(length, 0);
    return d.b;
}

// The plug-in's registration as the host expects to find it.
std::vector<BYTE> OrbrynPiPL()
{
    CBytes hstm;
    hstm.U32(0).U32(FourCC("sdK1")).U32(FourCC("sdK1")).U16(16000).Raw({0});
    hstm.b.resize(20, 0);
    CBytes ms32;
    ms32.U32(2000000).U32(2000000);
    auto property = [](uint32_t key, std::vector<BYTE> data)
    {
        CPiPLProperty p;
        p.key = key;
        p.data = std::move(data);
        return p;
    };
    return BuildPiPL({
        property(kPiPLKeyKind, {'M', 'F', 'B', '8'}),
        property(kPiPLKeyName, PascalData("Orbryn 2 Zent...")),
        property(kPiPLKeyCategory, PascalData("Vantrel")),
        property(kPiPLKeyVersion, {0x00, 0x00, 0x04, 0x00}),
        property(kPiPLKeyEntryPoint64, CStringData("ENTRYPOINT", 12)),
        property(kPiPLKeyModes, {0x5F, 0xC0, 0x00, 0x00}),
        property(kPiPLKeyTerminology, hstm.b),
        property(kPiPLKeyEnableRule, CStringData(kOrbrynRule, 68)),
        property(kPiPLKeyMaxSize, ms32.b),
        property(kPiPLKeyFilterFill, {0x80, 0, 0, 0}),
        property(kPiPLKeyFilterCases, std::vector<BYTE>(28, 1)),
    });
}
} // namespace

TEST(PlugInResources, RegistrationFields)
{
    const std::vector<BYTE> pipl = OrbrynPiPL();
    CPlugInProperties p;
    std::string error;
    ASSERT_TRUE(ParsePlugInProperties(pipl.data(), pipl.size(), p, error)) << error;
    EXPECT_EQ(p.kind, FourCC("8BFM"));
    EXPECT_EQ(p.name, "Orbryn 2 Zent...");
    EXPECT_EQ(p.category, "Vantrel");
    EXPECT_EQ(p.version, 0x00040000u);
    EXPECT_EQ(p.entryPoint, "ENTRYPOINT");
    EXPECT_TRUE(p.haveEnableRule);
    EXPECT_EQ(p.enableRule, kOrbrynRule);
    EXPECT_TRUE(p.ModeFlagSet(HOST_MODE_GRAYSCALE));
    EXPECT_TRUE(p.ModeFlagSet(HOST_MODE_LAB));
    EXPECT_FALSE(p.ModeFlagSet(HOST_MODE_BITMAP));
    EXPECT_FALSE(p.ModeFlagSet(HOST_MODE_INDEXED));
    EXPECT_FALSE(p.ModeFlagSet(HOST_MODE_GRAY16));
    EXPECT_TRUE(p.haveMaxSize);
    EXPECT_EQ(p.maxRows, 2000000);
    EXPECT_EQ(p.maxColumns, 2000000);
    EXPECT_TRUE(p.haveTerminology);
    EXPECT_EQ(p.terminologyClass, FourCC("sdK1"));
    EXPECT_EQ(p.terminologyId, 16000);
}

TEST(PlugInResources, MalformedRegistrationIsRefused)
{
    const std::vector<BYTE> pipl = OrbrynPiPL();
    for (size_t cut : {size_t(0), size_t(5), size_t(40), pipl.size() - 1})
    {
        SCOPED_TRACE(cut);
        CPlugInProperties p;
        std::string error;
        EXPECT_FALSE(ParsePlugInProperties(pipl.data(), cut, p, error));
        EXPECT_FALSE(error.empty());
    }
}

TEST(PlugInResources, TerminologyNamesTheKeys)
{
    CBytes a;
    a.U16(1).Raw({1, 0}).U16(0).U16(0).U16(1);
    a.Pascal("Vantrel").Pascal("Vantrel Orbryn").U32(FourCC("sdK1")).U16(1).U16(1).U16(1);
    a.Pascal("Vantrel Orbryn 2 Zent").Pascal("Orbryn 2 Zent").U32(FourCC("sdK1")).U32(FourCC("sdK1"));
    a.U32(FourCC("null")).Pascal("").U16(0).U32(FourCC("#ImR")).Pascal("").U16(0xB000).U16(2);
    a.Pascal("Radius").U32(FourCC("keyR")).U32(FourCC("long")).Pascal("Radius").U16(0);
    a.Pascal("Sigma").U32(FourCC("keyS")).U32(FourCC("doub")).Pascal("Sigma").U16(0);
    a.U16(0).U16(0).U16(0);
    CTerminology t;
    std::string error;
    ASSERT_TRUE(ParseTerminology(a.b.data(), a.b.size(), FourCC("sdK1"), FourCC("sdK1"), t, error)) << error;
    EXPECT_EQ(t.eventName, "Vantrel Orbryn 2 Zent");
    EXPECT_EQ(t.NameOf(FourCC("keyR")), "Radius");
    EXPECT_EQ(t.NameOf(FourCC("keyS")), "Sigma");
    EXPECT_EQ(t.NameOf(FourCC("keyJ")), "");
    EXPECT_FALSE(ParseTerminology(a.b.data(), a.b.size(), FourCC("abcd"), FourCC("sdK1"), t, error));
    EXPECT_FALSE(ParseTerminology(a.b.data(), 30, FourCC("sdK1"), FourCC("sdK1"), t, error));
}

TEST(PlugInResources, FileWithoutRegistration)
{
    CPlugInProperties p;
    std::string error;
    EXPECT_FALSE(ReadPlugInResources("/nonexistent/Plugin.8bf", p, nullptr, error));
    EXPECT_NE(error.find("/nonexistent/Plugin.8bf"), std::string::npos);
    // The host program itself is a valid ELF file without a registration.
    EXPECT_FALSE(ReadPlugInResources(FILTERHOST_PATH, p, nullptr, error));
    EXPECT_NE(error.find("not a filter plug-in"), std::string::npos) << error;
}

TEST(FourCharCodes, TextAndBack)
{
    EXPECT_EQ(FourCC("keyR"), 0x6B657952u);
    EXPECT_EQ(FourCharText(0x6B657952u), "keyR");
    EXPECT_EQ(FourCharText(0x00000001u), "0x00000001");
    EXPECT_EQ(ParseFourCC("obj "), 0x6F626A20u);
    EXPECT_EQ(ParseFourCC("0x6b657952"), 0x6B657952u);
    EXPECT_FALSE(ParseFourCC("key"));
    EXPECT_FALSE(ParseFourCC("0xZZ"));
}

TEST(SixteenBitMapping, RoundsBothWaysAndCoversTheRanges)
{
    EXPECT_EQ(FileToHost16(0), 0);
    EXPECT_EQ(FileToHost16(65535), 32768);
    EXPECT_EQ(FileToHost16(1), 1); // 0.5 rounds up
    EXPECT_EQ(FileToHost16(32768), 16384);
    EXPECT_EQ(HostToFile16(0), 0);
    EXPECT_EQ(HostToFile16(32768), 65535);
    EXPECT_EQ(HostToFile16(40000), 65535);
    for (uint32_t h = 0; h <= 32768; ++h)
        ASSERT_EQ(FileToHost16(HostToFile16(h)), h) << h;
    for (uint32_t v = 0; v <= 65535; ++v)
    {
        const int back = HostToFile16(FileToHost16(v));
        ASSERT_LE(std::abs(back - int(v)), 1) << v;
    }
}

TEST(SixteenBitMapping, UnchangedSamplesKeepTheFileValue)
{
    e2e::CImageSpec spec;
    spec.width = 300;
    spec.height = 2;
    spec.bitDepth = 16;
    spec.pattern = e2e::Pattern::Noise;
    spec.noiseSigma = 60;
    CPngImage png = e2e::MakeImage(spec);
    // Odd values that the host range cannot hold exactly.
    for (UINT x = 0; x < 300; ++x)
        e2e::SetSample(png, x, 0, 0, 2 * x + 1);
    const std::vector<BYTE> original = png.pixels;
    CHostDocument document;
    OpenDocument(png, document);
    EXPECT_EQ(document.mode, HOST_MODE_GRAY16);
    uint16_t changed = 1234;
    std::memcpy(document.Row(1), &changed, 2);
    SaveDocument(document, png);
    // The one changed sample is mapped back; every other keeps its odd
    // file value, which the host range alone would have rounded away.
    EXPECT_EQ(e2e::Sample(png, 0, 1, 0), HostToFile16(1234));
    std::vector<BYTE> expected = original;
    const uint16_t mapped = HostToFile16(1234);
    std::memcpy(expected.data() + 2 * 300, &mapped, 2);
    EXPECT_EQ(png.pixels, expected);
}

TEST(SelectionMask, DepthsAndRefusals)
{
    CPngImage mask16;
    mask16.width = 3;
    mask16.height = 1;
    mask16.bitDepth = 16;
    mask16.Allocate();
    e2e::SetSample(mask16, 0, 0, 0, 0);
    e2e::SetSample(mask16, 1, 0, 0, 32896);
    e2e::SetSample(mask16, 2, 0, 0, 65535);
    std::vector<BYTE> selection;
    std::string error;
    ASSERT_TRUE(MaskFromPng(mask16, 3, 1, selection, error)) << error;
    EXPECT_EQ(selection, (std::vector<BYTE>{0, 128, 255}));

    CPngImage bits;
    bits.width = 2;
    bits.height = 1;
    bits.bitDepth = 1;
    bits.pixels = {1, 0};
    ASSERT_TRUE(MaskFromPng(bits, 2, 1, selection, error)) << error;
    EXPECT_EQ(selection, (std::vector<BYTE>{255, 0}));

    EXPECT_FALSE(MaskFromPng(mask16, 4, 1, selection, error));
    EXPECT_NE(error.find("3 x 1"), std::string::npos) << error;
    CPngImage rgb = mask16;
    rgb.color = PngColor::Rgb;
    EXPECT_FALSE(MaskFromPng(rgb, 3, 1, selection, error));
    CPngImage alpha = mask16;
    alpha.alpha = true;
    EXPECT_FALSE(MaskFromPng(alpha, 3, 1, selection, error));
}

namespace
{
bool Parse(std::vector<std::string> args, CHostOptions& options, std::string& error)
{
    return ParseCommandLine(args, options, error);
}
} // namespace

TEST(CommandLine, ScriptingOptionsBecomeDescriptorItems)
{
    CHostOptions o;
    std::string error;
    ASSERT_TRUE(
        Parse({"--radius", "5", "--edge-sharpness=40", "--line-contrast", "-3", "--noise-level", "12.75",
               "--noise-factor", "+80", "--no-prevent-noise", "--remove-jpeg", "in.png", "out.png"},
              o, error))
        << error;
    ASSERT_EQ(o.values.Items().size(), 7u);
    EXPECT_EQ(o.values.Find(FourCC("keyR"))->integer, 5);
    EXPECT_EQ(o.values.Find(FourCC("keyE"))->integer, 40);
    EXPECT_EQ(o.values.Find(FourCC("keyL"))->integer, -3);
    EXPECT_EQ(o.values.Find(FourCC("keyS"))->kind, DescKind::Float);
    EXPECT_EQ(o.values.Find(FourCC("keyS"))->number, 12.75);
    EXPECT_EQ(o.values.Find(FourCC("keyN"))->integer, 80);
    EXPECT_EQ(o.values.Find(FourCC("keyP"))->kind, DescKind::Boolean);
    EXPECT_EQ(o.values.Find(FourCC("keyP"))->integer, 0);
    EXPECT_EQ(o.values.Find(FourCC("keyJ"))->integer, 1);
    EXPECT_EQ(o.input, "in.png");
    EXPECT_EQ(o.output, "out.png");
    EXPECT_FALSE(o.dialog);
}

TEST(CommandLine, HostOptions)
{
    CHostOptions o;
    std::string error;
    ASSERT_TRUE(Parse({"--plugin", "p.8bf", "--mask", "m.png", "--floating", "--dialog", "--action", "a.txt",
                       "--record=r.txt", "--", "-in.png", "out.png"},
                      o, error))
        << error;
    EXPECT_EQ(o.plugin, "p.8bf");
    EXPECT_EQ(o.mask, "m.png");
    EXPECT_TRUE(o.floating);
    EXPECT_TRUE(o.dialog);
    EXPECT_EQ(o.action, "a.txt");
    EXPECT_EQ(o.record, "r.txt");
    EXPECT_EQ(o.input, "-in.png");
    EXPECT_TRUE(o.values.Empty());

    ASSERT_TRUE(Parse({"--plugin", "p.8bf", "--about"}, o, error)) << error;
    EXPECT_TRUE(o.about);
    ASSERT_TRUE(Parse({"--help"}, o, error));
    EXPECT_TRUE(o.help);
}

TEST(CommandLine, Refusals)
{
    const struct
    {
        std::vector<std::string> args;
        const char* reason;
    } cases[] = {
        {{"in.png"}, "an input and an output"},
        {{"a.png", "b.png", "c.png"}, "too many file names"},
        {{"--radius", "x", "a.png", "b.png"}, "whole number"},
        {{"--radius", "2.5", "a.png", "b.png"}, "whole number"},
        {{"--radius", "99999999999", "a.png", "b.png"}, "whole number"},
        {{"--noise-level", "nan", "a.png", "b.png"}, "needs a number"},
        {{"a.png", "b.png", "--radius"}, "needs a value"},
        {{"--prevent-noise", "--no-prevent-noise", "a.png", "b.png"}, "already given"},
        {{"--radius", "1", "--radius", "2", "a.png", "b.png"}, "already given"},
        {{"--prevent-noise=1", "a.png", "b.png"}, "takes no value"},
        {{"--sharpen", "a.png", "b.png"}, "unknown option --sharpen"},
        {{"--mask", "", "a.png", "b.png"}, "needs a file name"},
        {{"--about", "a.png"}, "--about takes no other option"},
        {{"--about", "--radius", "3"}, "--about takes no other option"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.reason);
        CHostOptions o;
        std::string error;
        EXPECT_FALSE(Parse(c.args, o, error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

TEST(CommandLine, HelpDocumentsEveryOption)
{
    const std::string usage = UsageText("/settings/store.txt");
    for (const char* option :
         {"--plugin", "--mask", "--floating", "--radius", "--edge-sharpness", "--line-contrast",
          "--noise-level", "--noise-factor", "--prevent-noise", "--no-prevent-noise", "--remove-jpeg",
          "--no-remove-jpeg", "--dialog", "--action", "--record", "--about", "--help"})
        EXPECT_NE(usage.find(option), std::string::npos) << option;
}
