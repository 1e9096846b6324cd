// The sharpening command: its parameters, its settings for the kernel, and
// Process over the four working-image formats.
#include "BandedTestImage.h"
#include "CmdOrbryn.h"
#include "FakeClock.h"
#include "FilterContext.h"
#include "TestRegistry.h"
#include "TimerSeconds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace
{
const char kName[] = "Orbryn Zent\\2.3";
const PixelFormat kWorkingFormats[] = {PixelFormat::Gray8, PixelFormat::GrayAlpha8, PixelFormat::Rgb8,
                                       PixelFormat::Rgba8};

using Bytes = std::vector<uint8_t>;

// Every pixel byte of the image, row by row.
Bytes AllBytes(const CBandedImage& image)
{
    Bytes bytes;
    const int32_t n = image.GetWidth() * PixelBytes(image);
    for (int32_t y = 0; y < image.GetHeight(); ++y)
    {
        BYTE* row = nullptr;
        EXPECT_EQ(image.GetStorageRow(&row, y).GetCode(), CORE_OK);
        bytes.insert(bytes.end(), row, row + n);
    }
    return bytes;
}

int Hash(int x, int y, int s)
{
    return int((uint32_t(x) * 73856093u ^ uint32_t(y) * 19349663u ^ uint32_t(s) * 83492791u) % 251u);
}

// A textured colour picture: hashed colours with a few larger blocks.
uint8_t Texture(int32_t x, int32_t y, int32_t s)
{
    const int block = ((x / 6 + y / 5) % 3) * 60;
    return uint8_t((Hash(x, y, s) / 3 + block + 40 * s) % 256);
}

// A soft vertical edge between two levels: a ramp over x = 6 to 10.
int RampWeight(int32_t x)
{
    return std::clamp(x - 6, 0, 4);
}
uint8_t Ramp(int32_t x, uint8_t left, uint8_t right)
{
    return uint8_t((left * (4 - RampWeight(x)) + right * RampWeight(x) + 2) / 4);
}
SampleFunction Edge(uint8_t left, uint8_t right)
{
    return [=](int32_t x, int32_t, int32_t) { return Ramp(x, left, right); };
}

void SetInt(CCmdOrbryn& command, int id, int value)
{
    command.m_parameters.FindById(id)->SetInt(value);
}

// Runs Process on a copy of the source; the code goes to `code`.
void RunProcess(CCmdOrbryn& command, CBandedImage& source, CBandedImage& destination, int32_t* code,
                CProgress* progress = nullptr)
{
    PaintCopy(destination, source);
    CJobDesc job;
    job.m_pSource = &source;
    job.m_pDestination = &destination;
    job.m_pProgress = progress;
    *code = command.Process(job);
}

// The kernel run directly, with the command's settings.
void RunKernel(const CCmdOrbryn& command, CBandedImage& source, CBandedImage& destination)
{
    PaintCopy(destination, source);
    CFocusing kernel(command.GetFocusingSettings());
    ASSERT_EQ(kernel.Run(source, destination), CORE_OK);
}

// The forward table's Lab bytes of one BGR pixel.
Bytes ToLab(const CCmdOrbryn& command, uint8_t blue, uint8_t green, uint8_t red)
{
    const uint8_t rgb[3] = {blue, green, red};
    Bytes lab(3);
    command.RgbToLabTable().Apply(rgb, lab.data(), 1, 3, 3);
    return lab;
}

// Each test starts from an empty registry, so the command has its defaults.
class CmdOrbrynTest : public ::testing::Test
{
  protected:
    struct CEmptyRegistry
    {
        CEmptyRegistry() { testsupport::ClearRegistry(); }
    } m_emptyRegistry;
    CCmdOrbryn m_command;
};
} // namespace

TEST_F(CmdOrbrynTest, RegistersTheSevenParametersWithLimitsAndDefaults)
{
    struct Row
    {
        int id;
        const char* name;
        int kind; // 0 integer, 1 float, 2 boolean
        float minimum, maximum, def;
    };
    const Row rows[] = {
        {0, "Radius", 0, 0, 10, 2},          {1, "EdgeSharpness", 0, 0, 100, 30},
        {2, "LineContrast", 0, 0, 500, 100}, {3, "NoiseLevel", 1, 0.0f, 50.0f, 0.0f},
        {4, "NoiseFactor", 0, 0, 300, 100},  {5, "PreventNoiseAmplification", 2, 0, 0, 1},
        {6, "RemoveJPEG", 2, 0, 0, 0},
    };
    EXPECT_EQ(m_command.GetName(), kName);
    EXPECT_EQ(m_command.m_name, kName);
    EXPECT_EQ(m_command.m_parameters.Name, kName);
    EXPECT_EQ(m_command.m_parameters.Parameters().size(), 7u);
    EXPECT_EQ(m_command.SaveOnDestroy.load(), 0);
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        CGenericParameter* parameter = m_command.m_parameters.FindById(row.id);
        ASSERT_NE(parameter, nullptr);
        EXPECT_EQ(parameter->Name, row.name);
        EXPECT_EQ(m_command.m_parameters.Names().at(row.id), row.name);
        if (row.kind == 0)
        {
            auto* p = dynamic_cast<CIntegerParameter*>(parameter);
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(p->Minimum, int(row.minimum));
            EXPECT_EQ(p->Maximum, int(row.maximum));
            EXPECT_EQ(p->Default, int(row.def));
            EXPECT_EQ(p->Value, int(row.def));
        }
        else if (row.kind == 1)
        {
            auto* p = dynamic_cast<CFloatParameter*>(parameter);
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(p->Minimum, row.minimum);
            EXPECT_EQ(p->Maximum, row.maximum);
            EXPECT_EQ(p->Default, row.def);
            EXPECT_EQ(p->Value, row.def);
        }
        else
        {
            auto* p = dynamic_cast<CBooleanParameter*>(parameter);
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(p->Default, row.def != 0);
            EXPECT_EQ(p->Value, row.def != 0);
        }
    }
    // The integer setters clamp to the registered limits.
    SetInt(m_command, CCmdOrbryn::PARAM_RADIUS, 11);
    SetInt(m_command, CCmdOrbryn::PARAM_LINE_CONTRAST, -4);
    m_command.m_parameters.FindById(CCmdOrbryn::PARAM_NOISE_LEVEL)->SetFloat(60.0f);
    const CFocusingSettings s = m_command.GetFocusingSettings();
    EXPECT_EQ(s.radius, 10.0);
    EXPECT_EQ(s.lineContrast, 0);
    EXPECT_EQ(s.noise, 50.0);
}

TEST(CmdOrbryn, SavesItsParametersOnlyWhenAskedAndLoadsThemBack)
{
    testsupport::ClearRegistry();
    {
        CCmdOrbryn command;
        SetInt(command, CCmdOrbryn::PARAM_RADIUS, 7);
        SetInt(command, CCmdOrbryn::PARAM_REMOVE_JPEG, 1);
    }
    {
        // Not asked to save: the next command sees the defaults.
        CCmdOrbryn command;
        EXPECT_EQ(command.GetFocusingSettings().radius, 2.0);
        SetInt(command, CCmdOrbryn::PARAM_RADIUS, 7);
        SetInt(command, CCmdOrbryn::PARAM_EDGE_SHARPNESS, 55);
        command.m_parameters.FindById(CCmdOrbryn::PARAM_NOISE_LEVEL)->SetFloat(12.5f);
        SetInt(command, CCmdOrbryn::PARAM_PREVENT_NOISE_AMPLIFICATION, 0);
        SetInt(command, CCmdOrbryn::PARAM_REMOVE_JPEG, 1);
        command.SaveOnDestroy = 1;
    }
    CCmdOrbryn command;
    const CFocusingSettings s = command.GetFocusingSettings();
    EXPECT_EQ(s.radius, 7.0);
    EXPECT_EQ(s.edgeSharpness, 55);
    EXPECT_EQ(s.noise, 12.5);
    EXPECT_EQ(s.preventNoiseAmplification, 0);
    int removeJpeg = -1;
    command.m_parameters.FindById(CCmdOrbryn::PARAM_REMOVE_JPEG)->GetInt(removeJpeg);
    EXPECT_EQ(removeJpeg, 1);

    // The values live under the command's key, one 4-byte value each.
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Vantrel\\Orbryn Zent\\2.3", 0, KEY_READ, &key),
              ERROR_SUCCESS);
    DWORD radius = 0, size = sizeof(radius), type = 0;
    EXPECT_EQ(RegQueryValueExA(key, "Radius", nullptr, &type, reinterpret_cast<BYTE*>(&radius), &size),
              ERROR_SUCCESS);
    EXPECT_EQ(radius, 7u);
    EXPECT_EQ(size, 4u);
    RegCloseKey(key);
}

TEST(CmdOrbryn, BuildsTheKernelSettingsFromTheParameters)
{
    struct Row
    {
        int radius, edge, line;
        float level;
        int factor, prevent;
        double noise;
    };
    const Row rows[] = {
        {0, 30, 100, 0.0f, 100, 1, 0.0},                     // Radius 0 is handed over as 0.0
        {2, 30, 100, 12.5f, 100, 1, 12.5},                   // 12.5 x 100 / 100
        {4, 0, 500, 12.5f, 0, 0, 0.0},                       // no noise factor, no noise
        {10, 100, 0, 50.0f, 300, 1, 150.0},                  // the upper limits
        {1, 5, 7, 0.3f, 7, 1, double(7.0f * 0.3f / 100.0f)}, // single precision
    };
    CCmdOrbryn command;
    for (const Row& row : rows)
    {
        SetInt(command, CCmdOrbryn::PARAM_RADIUS, row.radius);
        SetInt(command, CCmdOrbryn::PARAM_EDGE_SHARPNESS, row.edge);
        SetInt(command, CCmdOrbryn::PARAM_LINE_CONTRAST, row.line);
        command.m_parameters.FindById(CCmdOrbryn::PARAM_NOISE_LEVEL)->SetFloat(row.level);
        SetInt(command, CCmdOrbryn::PARAM_NOISE_FACTOR, row.factor);
        SetInt(command, CCmdOrbryn::PARAM_PREVENT_NOISE_AMPLIFICATION, row.prevent);
        const CFocusingSettings s = command.GetFocusingSettings();
        EXPECT_EQ(s.radius, double(row.radius));
        EXPECT_EQ(s.edgeSharpness, row.edge);
        EXPECT_EQ(s.lineContrast, row.line);
        EXPECT_EQ(s.noise, row.noise);
        EXPECT_EQ(s.preventNoiseAmplification, row.prevent);
    }
    EXPECT_NE(double(7.0f * 0.3f / 100.0f), 7.0 * double(0.3f) / 100.0);
}

TEST_F(CmdOrbrynTest, GrayImagesGoToTheKernelAsTheyAre)
{
    CBandedImage source, destination, expected;
    Paint(source, 40, 30, PixelFormat::Gray8, Texture);
    int32_t code = -1;
    RunProcess(m_command, source, destination, &code);
    ASSERT_EQ(code, CORE_OK);
    RunKernel(m_command, source, expected);
    EXPECT_EQ(AllBytes(destination), AllBytes(expected));
    EXPECT_NE(AllBytes(destination), AllBytes(source));
}

TEST_F(CmdOrbrynTest, GrayWithAlphaSharpensTheGrayAndKeepsTheAlpha)
{
    CBandedImage source, destination, gray, expected;
    Paint(source, 40, 30, PixelFormat::GrayAlpha8, Texture);
    Paint(gray, 40, 30, PixelFormat::Gray8, Texture);
    int32_t code = -1;
    RunProcess(m_command, source, destination, &code);
    ASSERT_EQ(code, CORE_OK);
    RunKernel(m_command, gray, expected);
    EXPECT_EQ(Plane(destination, 0), Plane(expected, 0));
    EXPECT_EQ(Plane(destination, 1), Plane(source, 1));
    EXPECT_EQ(destination.GetChannelView(), CHANNEL_NONE);
    EXPECT_EQ(source.GetChannelView(), CHANNEL_NONE);
}

TEST_F(CmdOrbrynTest, RadiusZeroLeavesEveryFormatBitForBit)
{
    SetInt(m_command, CCmdOrbryn::PARAM_RADIUS, 0);
    for (PixelFormat format : kWorkingFormats)
    {
        SCOPED_TRACE(int(format));
        CBandedImage source, destination;
        Paint(source, 33, 21, format, Texture);
        int32_t code = -1;
        RunProcess(m_command, source, destination, &code);
        ASSERT_EQ(code, CORE_OK);
        EXPECT_EQ(AllBytes(destination), AllBytes(source));
    }
}

TEST_F(CmdOrbrynTest, ColourIsSharpenedOnTheLightnessOfLab)
{
    // Grays through the forward table: the lightness plane the kernel gets.
    CBandedImage source, destination, lightness, sharpened;
    Paint(source, 16, 12, PixelFormat::Rgb8, Edge(60, 190));
    Paint(lightness, 16, 12, PixelFormat::Gray8,
          [&](int32_t x, int32_t y, int32_t)
          {
              const uint8_t v = StoredSample(source, x, y, 0);
              return ToLab(m_command, v, v, v)[0];
          });
    RunKernel(m_command, lightness, sharpened);

    int32_t code = -1;
    RunProcess(m_command, source, destination, &code);
    ASSERT_EQ(code, CORE_OK);
    bool changed = false;
    for (int32_t y = 0; y < 12; ++y)
    {
        for (int32_t x = 0; x < 16; ++x)
        {
            const uint8_t b = StoredSample(destination, x, y, 0);
            const uint8_t g = StoredSample(destination, x, y, 1);
            const uint8_t r = StoredSample(destination, x, y, 2);
            // Neutral stays neutral.
            EXPECT_EQ(b, g) << x << "," << y;
            EXPECT_EQ(g, r) << x << "," << y;
            const int expectedL = StoredSample(sharpened, x, y);
            const int originalL = StoredSample(lightness, x, y);
            if (expectedL == originalL)
                EXPECT_EQ(b, StoredSample(source, x, y, 0));
            else
            {
                changed = true;
                EXPECT_NEAR(ToLab(m_command, b, g, r)[0], expectedL, 2) << x << "," << y;
            }
        }
    }
    EXPECT_TRUE(changed);
}

TEST_F(CmdOrbrynTest, AnEdgeOfEqualLightnessIsLeftAlone)
{
    // Two clearly different colours with the same lightness byte: sharpening
    // the lightness finds no edge, while sharpening each RGB channel would.
    Bytes first, second;
    for (int r = 40; r < 256 && second.empty(); r += 8)
    {
        first = {60, 60, uint8_t(r)};
        const uint8_t l = ToLab(m_command, 60, 60, uint8_t(r))[0];
        for (int g = 0; g < 256; ++g)
        {
            if (std::abs(g - r) > 60 && ToLab(m_command, 60, uint8_t(g), 60)[0] == l)
            {
                second = {60, uint8_t(g), 60};
                break;
            }
        }
    }
    ASSERT_FALSE(second.empty());
    CBandedImage source, destination;
    Paint(source, 16, 10, PixelFormat::Rgb8,
          [&](int32_t x, int32_t, int32_t s) { return x < 8 ? first[s] : second[s]; });
    int32_t code = -1;
    RunProcess(m_command, source, destination, &code);
    ASSERT_EQ(code, CORE_OK);
    EXPECT_EQ(AllBytes(destination), AllBytes(source));
}

TEST_F(CmdOrbrynTest, ColourEdgesKeepTheirHue)
{
    // A dark red against a light blue: a and b stay near the source's.
    const uint8_t dark[3] = {30, 20, 140};
    const uint8_t light[3] = {220, 170, 120};
    CBandedImage source, destination;
    Paint(source, 16, 10, PixelFormat::Rgb8,
          [&](int32_t x, int32_t, int32_t s) { return Ramp(x, dark[s], light[s]); });
    int32_t code = -1;
    RunProcess(m_command, source, destination, &code);
    ASSERT_EQ(code, CORE_OK);
    EXPECT_NE(AllBytes(destination), AllBytes(source));
    for (int32_t x = 0; x < 16; ++x)
    {
        const Bytes before = ToLab(m_command, StoredSample(source, x, 5, 0), StoredSample(source, x, 5, 1),
                                   StoredSample(source, x, 5, 2));
        const Bytes after = ToLab(m_command, StoredSample(destination, x, 5, 0),
                                  StoredSample(destination, x, 5, 1), StoredSample(destination, x, 5, 2));
        EXPECT_NEAR(after[1], before[1], 4) << x;
        EXPECT_NEAR(after[2], before[2], 4) << x;
    }
}

TEST_F(CmdOrbrynTest, SaturatedColoursKeepTheirHueAtTheGamutEdge)
{
    // Saturated greens with no red or blue lie on the gamut's edge, where a
    // round trip through the two tables is off by tens of levels. A sharpened
    // pixel moves only by the lightness change: its a and b stay near the
    // source's, and pixels the kernel left alone stay bit for bit.
    const uint8_t dark[3] = {0, 120, 0};
    const uint8_t light[3] = {0, 230, 0};
    CBandedImage source, destination;
    Paint(source, 16, 10, PixelFormat::Rgb8,
          [&](int32_t x, int32_t, int32_t s) { return Ramp(x, dark[s], light[s]); });
    int32_t code = -1;
    RunProcess(m_command, source, destination, &code);
    ASSERT_EQ(code, CORE_OK);
    EXPECT_NE(AllBytes(destination), AllBytes(source));
    for (int32_t y = 0; y < 10; ++y)
        for (int32_t x = 0; x < 16; ++x)
        {
            const Bytes before = ToLab(m_command, StoredSample(source, x, y, 0), StoredSample(source, x, y, 1),
                                       StoredSample(source, x, y, 2));
            const Bytes after = ToLab(m_command, StoredSample(destination, x, y, 0),
                                      StoredSample(destination, x, y, 1), StoredSample(destination, x, y, 2));
            EXPECT_NEAR(after[1], before[1], 4) << x << "," << y;
            EXPECT_NEAR(after[2], before[2], 4) << x << "," << y;
            if (after[0] == before[0])
            {
                for (int32_t c = 0; c < 3; ++c)
                    EXPECT_EQ(StoredSample(destination, x, y, c), StoredSample(source, x, y, c)) << x << "," << y;
            }
        }
}

TEST_F(CmdOrbrynTest, RgbaKeepsItsAlphaAndSharpensLikeRgb)
{
    CBandedImage rgba, rgb, rgbaResult, rgbResult;
    Paint(rgba, 37, 19, PixelFormat::Rgba8, Texture);
    Paint(rgb, 37, 19, PixelFormat::Rgb8, Texture);
    int32_t code = -1;
    RunProcess(m_command, rgba, rgbaResult, &code);
    ASSERT_EQ(code, CORE_OK);
    RunProcess(m_command, rgb, rgbResult, &code);
    ASSERT_EQ(code, CORE_OK);
    EXPECT_EQ(Plane(rgbaResult, 3), Plane(rgba, 3));
    for (int s = 0; s < 3; ++s)
        EXPECT_EQ(Plane(rgbaResult, s), Plane(rgbResult, s)) << s;
    EXPECT_NE(Plane(rgbResult, 1), Plane(rgb, 1));
    EXPECT_EQ(rgbaResult.GetChannelView(), CHANNEL_NONE);
    EXPECT_EQ(rgba.GetChannelView(), CHANNEL_NONE);
}

TEST_F(CmdOrbrynTest, RemoveJpegCleansTheImageBeforeSharpening)
{
    SetInt(m_command, CCmdOrbryn::PARAM_REMOVE_JPEG, 1);
    for (PixelFormat format : kWorkingFormats)
    {
        SCOPED_TRACE(int(format));
        CBandedImage source, cleaned;
        Paint(source, 30, 20, format, Texture);
        PaintCopy(cleaned, source);
        {
            CFilterContext context(&cleaned, &source, nullptr);
            ASSERT_EQ(context.RunRemoveJpeg(), CORE_OK);
        }
        ASSERT_NE(AllBytes(cleaned), AllBytes(source));

        // With Radius 0 the kernel changes nothing: the result is the pass's.
        SetInt(m_command, CCmdOrbryn::PARAM_RADIUS, 0);
        CBandedImage destination;
        int32_t code = -1;
        RunProcess(m_command, source, destination, &code);
        ASSERT_EQ(code, CORE_OK);
        EXPECT_EQ(AllBytes(destination), AllBytes(cleaned));

        // Sharpening then works on the cleaned image: the same result as
        // sharpening the cleaned image without the pass.
        SetInt(m_command, CCmdOrbryn::PARAM_RADIUS, 2);
        RunProcess(m_command, source, destination, &code);
        ASSERT_EQ(code, CORE_OK);
        SetInt(m_command, CCmdOrbryn::PARAM_REMOVE_JPEG, 0);
        CBandedImage direct;
        RunProcess(m_command, cleaned, direct, &code);
        ASSERT_EQ(code, CORE_OK);
        SetInt(m_command, CCmdOrbryn::PARAM_REMOVE_JPEG, 1);
        EXPECT_EQ(AllBytes(destination), AllBytes(direct));
        EXPECT_NE(AllBytes(destination), AllBytes(cleaned));
    }
}

namespace
{
int AlwaysCancel(CProgress*)
{
    return 1;
}
} // namespace

TEST(CmdOrbryn, ACancelLeavesTheSourceAndAnswers100)
{
    // Callbacks are due at once under a clock that stands a second after its
    // origin; the poll then cancels the first step it sees.
    testsupport::ClearRegistry();
    TimerSeconds(nullptr);
    CFakeClock clock;
    clock.Advance(1.0);
    for (int removeJpeg : {1, 0})
    {
        SCOPED_TRACE(removeJpeg);
        CCmdOrbryn command;
        SetInt(command, CCmdOrbryn::PARAM_REMOVE_JPEG, removeJpeg);
        command.SaveOnDestroy = 1;
        CBandedImage source, destination;
        Paint(source, 30, 20, PixelFormat::Rgba8, Texture);
        CProgress progress;
        progress.SetCancelPoll(&AlwaysCancel);
        int32_t code = -1;
        RunProcess(command, source, destination, &code, &progress);
        EXPECT_EQ(code, CORE_CANCELLED);
        EXPECT_EQ(AllBytes(destination), AllBytes(source));
        EXPECT_EQ(destination.GetFormat(), PixelFormat::Rgba8);
        EXPECT_EQ(destination.GetChannelView(), CHANNEL_NONE);
        EXPECT_EQ(command.SaveOnDestroy.load(), 0);
        SetInt(command, CCmdOrbryn::PARAM_RADIUS, 9);
    }
    // Neither command saved its parameters after the failure.
    CCmdOrbryn command;
    EXPECT_EQ(command.GetFocusingSettings().radius, 2.0);
}

TEST_F(CmdOrbrynTest, AnImageTheKernelRefusesComesBackUnchanged)
{
    CBandedImage source, destination;
    Paint(source, 20, 10, PixelFormat::Gray16, Texture);
    int32_t code = -1;
    RunProcess(m_command, source, destination, &code);
    EXPECT_EQ(code, CORE_INVALID);
    EXPECT_EQ(AllBytes(destination), AllBytes(source));

    // A destination of another size than the source.
    CBandedImage gray, small;
    Paint(gray, 20, 10, PixelFormat::Gray8, Texture);
    Paint(small, 10, 10, PixelFormat::Gray8, Texture);
    CJobDesc job;
    job.m_pSource = &gray;
    job.m_pDestination = &small;
    EXPECT_EQ(m_command.Process(job), CORE_INVALID);
    EXPECT_EQ(AllBytes(small), AllBytes(gray));

    job.m_pDestination = nullptr;
    EXPECT_EQ(m_command.Process(job), CORE_INVALID);
}

TEST_F(CmdOrbrynTest, NeutralsRoundTripThroughBothTables)
{
    const CColorLut8& forward = m_command.RgbToLabTable();
    const CColorLut8& inverse = m_command.LabToRgbTable();
    for (int v = 0; v < 256; ++v)
    {
        const uint8_t gray[3] = {uint8_t(v), uint8_t(v), uint8_t(v)};
        uint8_t lab[3], back[3];
        forward.Apply(gray, lab, 1, 3, 3);
        EXPECT_EQ(lab[1], 128) << v;
        EXPECT_EQ(lab[2], 128) << v;
        inverse.Apply(lab, back, 1, 3, 3);
        EXPECT_EQ(back[0], back[1]) << v;
        EXPECT_EQ(back[1], back[2]) << v;
        EXPECT_NEAR(back[0], v, 2) << v;
        // Every neutral Lab colour is a neutral RGB colour.
        const uint8_t neutral[3] = {uint8_t(v), 128, 128};
        inverse.Apply(neutral, back, 1, 3, 3);
        EXPECT_EQ(back[0], back[1]) << v;
        EXPECT_EQ(back[1], back[2]) << v;
    }
    const uint8_t black[3] = {0, 128, 128}, white[3] = {255, 128, 128};
    uint8_t out[3];
    inverse.Apply(black, out, 1, 3, 3);
    EXPECT_EQ(Bytes(out, out + 3), Bytes({0, 0, 0}));
    inverse.Apply(white, out, 1, 3, 3);
    EXPECT_EQ(Bytes(out, out + 3), Bytes({255, 255, 255}));
}

TEST(CmdOrbryn, TheNeutralLevelReplacesTheNearestLevelOfAAndB)
{
    CGridSamples grid(30, 30, 30, 1, 1);
    const ColorSpaceDesc desc = SrgbD50ColorSpace();
    for (int d = 0; d < 3; ++d)
        grid.BuildLevels(d, desc, 0, 255);
    const std::vector<int> lightness = {0,   12,  21,  28,  35,  42,  49,  57,  65,  73,
                                        81,  89,  97,  106, 115, 123, 132, 141, 150, 159,
                                        168, 178, 187, 197, 206, 216, 226, 236, 246, 255};
    PlaceNeutralLevels(grid);
    for (int d = 0; d < 3; ++d)
    {
        std::vector<int> levels;
        for (int j = 0; j < 30; ++j)
            levels.push_back(grid.GetLevel(d, j));
        std::vector<int> expected = lightness;
        if (d > 0)
            expected[16] = 128; // 132 lies nearer to 128 than 123
        EXPECT_EQ(levels, expected) << d;
    }
    // Grids with too few levels keep theirs.
    CGridSamples coarse(2, 2, 2, 1, 1);
    PlaceNeutralLevels(coarse);
    EXPECT_EQ(coarse.GetLevel(1, 0), 0);
    EXPECT_EQ(coarse.GetLevel(1, 1), 255);
}
