#include "CmdOrbryn.h"

#include <algorithm>
#include <cstring>

#include "FilterContext.h"
#include "PixelFormat.h"

#include <cstdlib>
#include <new>
#include <vector>

namespace
{
// Grid levels per input dimension of both colour tables.
constexpr int32_t kGridLevels = 30;
// The neutral a and b byte.
constexpr int kNeutralAB = 128;

// Registers an integer or float parameter with its limits; the value starts
// at the default.
template <class Parameter, class Value>
void AddRanged(CParameterSet& set, int id, const char* name, Value minimum, Value maximum, Value def)
{
    auto* parameter = new Parameter;
    parameter->Name = name;
    parameter->Minimum = minimum;
    parameter->Maximum = maximum;
    parameter->Default = def;
    parameter->Value = def;
    set.Add(id, name, parameter);
}

void AddBoolean(CParameterSet& set, int id, const char* name, bool def)
{
    auto* parameter = new CBooleanParameter;
    parameter->Name = name;
    parameter->Default = def;
    parameter->Value = def;
    set.Add(id, name, parameter);
}

// A grid of 30 levels on each of the three inputs, spaced evenly in
// lightness over 0..255.
std::unique_ptr<CGridSamples> MakeGrid(const ColorSpaceDesc& desc)
{
    auto grid = std::make_unique<CGridSamples>(kGridLevels, kGridLevels, kGridLevels, 1, 1);
    for (int32_t d = 0; d < 3; ++d)
        grid->BuildLevels(d, desc, 0, 255);
    return grid;
}

int BytesPerPixel(const CBandedImage& image)
{
    return PixelFormat::BitsPerPixel(image.GetViewFormat()) / 8;
}

// Presents a channel of an image for as long as it lives, then the whole
// pixel again.
class CChannelViewScope
{
  public:
    CChannelViewScope(CBandedImage& image, ImageChannel channel, ImageViewAccess access) : m_image(image)
    {
        m_result = image.SetChannelView(channel, access);
    }
    ~CChannelViewScope() { m_image.SetChannelView(CHANNEL_NONE, VIEW_ACCESS_READ_WRITE).GetCode(); }
    CChannelViewScope(const CChannelViewScope&) = delete;
    CChannelViewScope& operator=(const CChannelViewScope&) = delete;

    CCoreResult& Result() { return m_result; }

  private:
    CBandedImage& m_image;
    CCoreResult m_result;
};

// The destination's alpha := the source's alpha.
CCoreResult CopyAlpha(CBandedImage& source, CBandedImage& destination)
{
    CChannelViewScope sourceAlpha(source, CHANNEL_ALPHA, VIEW_ACCESS_READ);
    if (sourceAlpha.Result().Failed())
        return sourceAlpha.Result();
    CChannelViewScope destinationAlpha(destination, CHANNEL_ALPHA, VIEW_ACCESS_WRITE);
    if (destinationAlpha.Result().Failed())
        return destinationAlpha.Result();
    return CBandedImage::CopyPixels(destination, source);
}
} // namespace

void PlaceNeutralLevels(CGridSamples& labGrid)
{
    for (int32_t d = 1; d < 3; ++d)
    {
        const int32_t count = labGrid.GetLevelCount(d);
        if (count < 3)
            continue;
        int32_t nearest = 0;
        for (int32_t j = 1; j < count; ++j)
        {
            if (std::abs(labGrid.GetLevel(d, j) - kNeutralAB) <
                std::abs(labGrid.GetLevel(d, nearest) - kNeutralAB))
                nearest = j;
        }
        // The end levels 0 and 255 stay; any inner level lies strictly
        // between its neighbours, and 128 does too once it is the nearest.
        if (nearest > 0 && nearest < count - 1)
            labGrid.SetLevel(d, nearest, kNeutralAB);
    }
}

CCmdOrbryn::CCmdOrbryn()
{
    m_name = GetName();
    m_parameters.Name = m_name;
    RegisterParameters();
    m_parameters.Load();
    m_colorSpace = SrgbD50ColorSpace();
    m_rgbGrid = MakeGrid(m_colorSpace);
    m_toLab = std::make_unique<CRGBDtoLab8>(m_colorSpace, LMODE_PERCENT);
    m_rgbToLab = std::make_unique<CColorLut8>(3, 3, *m_rgbGrid, m_toLab.get());
    m_labGrid = MakeGrid(m_colorSpace);
    PlaceNeutralLevels(*m_labGrid);
    m_toRgb = std::make_unique<CLabtoRGBD8>(m_colorSpace, LMODE_PERCENT);
    m_labToRgb = std::make_unique<CColorLut8>(3, 3, *m_labGrid, m_toRgb.get());
}

CCmdOrbryn::~CCmdOrbryn()
{
    // The worker uses the tables below; it must have ended before they go.
    CancelJob();
    m_labToRgb.reset();
    m_rgbToLab.reset();
    m_labGrid.reset();
    m_rgbGrid.reset();
    m_toRgb.reset();
    m_toLab.reset();
    if (SaveOnDestroy.load() != 0)
        m_parameters.Save();
}

std::string CCmdOrbryn::GetName() const
{
    return "Orbryn Zent\\2.3";
}

void CCmdOrbryn::RegisterParameters()
{
    AddRanged<CIntegerParameter>(m_parameters, PARAM_RADIUS, "Radius", 0, 10, 2);
    AddRanged<CIntegerParameter>(m_parameters, PARAM_EDGE_SHARPNESS, "EdgeSharpness", 0, 100, 30);
    AddRanged<CIntegerParameter>(m_parameters, PARAM_LINE_CONTRAST, "LineContrast", 0, 500, 100);
    AddRanged<CFloatParameter>(m_parameters, PARAM_NOISE_LEVEL, "NoiseLevel", 0.0f, 50.0f, 0.0f);
    AddRanged<CIntegerParameter>(m_parameters, PARAM_NOISE_FACTOR, "NoiseFactor", 0, 300, 100);
    AddBoolean(m_parameters, PARAM_PREVENT_NOISE_AMPLIFICATION, "PreventNoiseAmplification", true);
    AddBoolean(m_parameters, PARAM_REMOVE_JPEG, "RemoveJPEG", false);
}

int CCmdOrbryn::GetInt(int id) const
{
    int value = 0;
    if (const CGenericParameter* parameter = m_parameters.FindById(id))
        parameter->GetInt(value);
    return value;
}

CFocusingSettings CCmdOrbryn::GetFocusingSettings() const
{
    float noiseLevel = 0.0f;
    if (const CGenericParameter* parameter = m_parameters.FindById(PARAM_NOISE_LEVEL))
        parameter->GetFloat(noiseLevel);
    CFocusingSettings settings;
    settings.radius = static_cast<double>(GetInt(PARAM_RADIUS));
    settings.edgeSharpness = GetInt(PARAM_EDGE_SHARPNESS);
    settings.lineContrast = GetInt(PARAM_LINE_CONTRAST);
    // In single precision, as the parameter model keeps it, then widened.
    const float noise = static_cast<float>(GetInt(PARAM_NOISE_FACTOR)) * noiseLevel / 100.0f;
    settings.noise = static_cast<double>(noise);
    settings.preventNoiseAmplification = GetInt(PARAM_PREVENT_NOISE_AMPLIFICATION) != 0 ? 1 : 0;
    return settings;
}

int32_t CCmdOrbryn::Process(CJobDesc& job)
{
    if (!job.m_pSource || !job.m_pDestination)
        return CORE_INVALID;
    CBandedImage& source = *job.m_pSource;
    CBandedImage& destination = *job.m_pDestination;
    int32_t code;
    try
    {
        code = Sharpen(source, destination, job.m_pProgress);
    }
    catch (const CCoreError& error)
    {
        code = error.Code() != 0 ? error.Code() : CORE_INVALID;
    }
    catch (const std::bad_alloc&)
    {
        code = CORE_OUT_OF_MEMORY;
    }
    if (code != CORE_OK)
    {
        // The destination is always a valid result: the unsharpened source.
        destination.CreateCopy(source).GetCode();
        SaveOnDestroy = 0;
    }
    return code;
}

int32_t CCmdOrbryn::Sharpen(CBandedImage& source, CBandedImage& destination, CProgress* parent)
{
    if (m_useStorageRows && CanSharpenRows(source, destination))
        return SharpenRows(source, destination, parent);
    const CFocusingSettings settings = GetFocusingSettings();
    const bool removeJpeg = GetInt(PARAM_REMOVE_JPEG) != 0;

    CBandedImage work;
    // The JPEG-cleaned copy of the source; the unsharpened colours of a
    // cleaned image.
    CBandedImage cleaned;
    CProgress progress(parent);
    CFocusing focusing(settings);

    if (removeJpeg)
    {
        progress.SetPartCount(2);
        CCoreResult result = cleaned.CreateCopy(source);
        if (result.Failed())
            return result.GetCode();
        int32_t code;
        {
            CFilterContext context(&cleaned, &source, &progress);
            code = context.RunRemoveJpeg();
        }
        if (code != CORE_OK)
            return code;
        result = work.CreateCopy(cleaned);
        if (result.Failed())
            return result.GetCode();
    }
    else
    {
        CCoreResult result = work.CreateCopy(source);
        if (result.Failed())
            return result.GetCode();
    }
    CBandedImage& original = removeJpeg ? cleaned : source;

    const PixelFormat format = source.GetViewFormat();
    CCoreResult result;
    switch (format)
    {
    case PixelFormat::GrayAlpha8:
        result = work.SetChannelView(CHANNEL_GRAY, VIEW_ACCESS_READ);
        if (result.Succeeded())
            result = destination.SetChannelView(CHANNEL_GRAY, VIEW_ACCESS_READ_WRITE);
        break;
    case PixelFormat::Rgba8:
        result = work.SetChannelView(CHANNEL_RGB, VIEW_ACCESS_READ_WRITE);
        if (result.Succeeded())
            result = destination.SetChannelView(CHANNEL_RGB, VIEW_ACCESS_READ_WRITE);
        [[fallthrough]];
    case PixelFormat::Rgb8:
        if (result.Succeeded())
            result = ConvertToLab(work);
        // Byte 0 of a Lab pixel is its lightness.
        if (result.Succeeded())
            result = work.SetChannelView(CHANNEL_BLUE, VIEW_ACCESS_READ);
        if (result.Succeeded())
            result = destination.SetChannelView(CHANNEL_BLUE, VIEW_ACCESS_READ_WRITE);
        break;
    default:
        break;
    }
    if (result.Failed())
        return result.GetCode();

    focusing.SetProgress(&progress);
    const int32_t code = focusing.Run(work, destination);
    if (code != CORE_OK)
        return code;

    switch (format)
    {
    case PixelFormat::GrayAlpha8:
        result = destination.SetChannelView(CHANNEL_NONE, VIEW_ACCESS_READ_WRITE);
        if (result.Succeeded())
            result = CopyAlpha(source, destination);
        break;
    case PixelFormat::Rgb8:
    case PixelFormat::Rgba8:
    {
        const ImageChannel whole = format == PixelFormat::Rgba8 ? CHANNEL_RGB : CHANNEL_NONE;
        result = work.SetChannelView(whole, VIEW_ACCESS_READ);
        if (result.Succeeded())
            result = destination.SetChannelView(whole, VIEW_ACCESS_READ_WRITE);
        if (result.Succeeded())
            result = ConvertFromLab(work, destination, original);
        CCoreResult removed = destination.SetChannelView(CHANNEL_NONE, VIEW_ACCESS_READ_WRITE);
        if (result.Succeeded())
            result = removed;
        if (result.Succeeded() && format == PixelFormat::Rgba8)
            result = CopyAlpha(source, destination);
        break;
    }
    default:
        break;
    }
    return result.GetCode();
}

CCoreResult CCmdOrbryn::ConvertToLab(CBandedImage& work)
{
    const int width = work.GetWidth();
    for (int y = 0; y < work.GetHeight(); ++y)
    {
        CRowLock row;
        CCoreResult result = work.LockRow(&row, y);
        if (result.Failed())
            return result;
        m_rgbToLab->Apply(row.Row(), row.Row(), width, 3, 3);
    }
    return {};
}

CCoreResult CCmdOrbryn::ConvertFromLab(CBandedImage& work, CBandedImage& destination, CBandedImage& original)
{
    const int width = work.GetWidth();
    const int originalStride = BytesPerPixel(original);
    if (original.GetWidth() != width || original.GetHeight() != work.GetHeight() || originalStride < 3)
        return CCoreResult::Make(CORE_INVALID);
    // The two tables do not invert each other exactly (near the gamut's edge
    // a round trip can be off by tens of levels), so the pixel does not take
    // the inverse table's colour: it keeps its own and moves by the change
    // that the new lightness makes through the inverse table. A pixel whose
    // lightness stayed therefore keeps its colour bit for bit.
    std::vector<uint8_t> labBefore(static_cast<size_t>(width) * 3);
    std::vector<uint8_t> rgbBefore(static_cast<size_t>(width) * 3);
    for (int y = 0; y < work.GetHeight(); ++y)
    {
        CRowLock workRow, destinationRow, originalRow;
        CCoreResult result = work.LockRow(&workRow, y);
        if (result.Succeeded())
            result = destination.LockRow(&destinationRow, y);
        if (result.Succeeded())
            result = original.LockRow(&originalRow, y);
        if (result.Failed())
            return result;
        BYTE* lab = workRow.Row();
        BYTE* rgb = destinationRow.Row();
        std::memcpy(labBefore.data(), lab, labBefore.size());
        m_labToRgb->Apply(labBefore.data(), rgbBefore.data(), width, 3, 3);
        // The sharpened lightness replaces the lightness of the forward
        // table; a and b stay.
        for (int x = 0; x < width; ++x)
            lab[3 * x] = rgb[3 * x];
        m_labToRgb->Apply(lab, rgb, width, 3, 3);
        const BYTE* before = originalRow.Row();
        for (int x = 0; x < width; ++x)
        {
            for (int c = 0; c < 3; ++c)
            {
                const int moved = int(before[originalStride * x + c]) + int(rgb[3 * x + c]) -
                                  int(rgbBefore[3 * x + c]);
                rgb[3 * x + c] = BYTE(std::clamp(moved, 0, 255));
            }
        }
    }
    return {};
}
