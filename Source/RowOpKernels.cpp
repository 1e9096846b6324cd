// The row kernels other than format conversion and blending: gathers
// through an index map, channel extraction and writing, colour fills and the
// mask kernel.
#include "RowKernelTables.h"

#include "ImagingLibrary.h"
#include "PackedBits.h"
#include "RowFunctions.h"
#include "RowOpDefs.h"

#include <cstring>

namespace
{
WORD* Samples16(BYTE* p)
{
    return reinterpret_cast<WORD*>(p);
}

// ---- Gather ------------------------------------------------------------------

// Destination pixel i becomes source pixel map[i], counted from the first
// pixel of the source span's pointer.
template <int Bytes> void GatherKernel(const CRowOpDef* definition, CRowDesc* rows)
{
    const int32_t* map = static_cast<const CRowOpDefRowCopyIndexed*>(definition)->GetMap();
    if (map == nullptr)
        return;
    BYTE* d = rows->dest.pixels;
    const BYTE* s = rows->source.pixels;
    for (int32_t i = 0; i < rows->dest.count; ++i, d += Bytes)
        std::memcpy(d, s + size_t(map[i]) * Bytes, Bytes);
}

// The packed forms: the destination starts at its span's bit or nibble
// position, source pixel j is pixel j of the packed source row.
template <int Bits> void GatherPackedKernel(const CRowOpDef* definition, CRowDesc* rows)
{
    const int32_t* map = static_cast<const CRowOpDefRowCopyIndexed*>(definition)->GetMap();
    if (map == nullptr)
        return;
    const int32_t first = Bits == 1 ? (rows->dest.x & 7) : (rows->dest.x & 1);
    for (int32_t i = 0; i < rows->dest.count; ++i)
    {
        if constexpr (Bits == 1)
            PutPackedIndex1(rows->dest.pixels, first + i, GetPackedIndex1(rows->source.pixels, map[i]));
        else
            PutPackedIndex4(rows->dest.pixels, first + i, GetPackedIndex4(rows->source.pixels, map[i]));
    }
}

// ---- Channel get ----------------------------------------------------------------

const CRowOpDefChannelGet& ChannelGetOf(const CRowOpDef* definition)
{
    return *static_cast<const CRowOpDefChannelGet*>(definition);
}

const CRowOpDefChannelSet& ChannelSetOf(const CRowOpDef* definition)
{
    return *static_cast<const CRowOpDefChannelSet*>(definition);
}

void CopyGray8(const CRowOpDef*, CRowDesc* rows)
{
    StridedCopy8(rows->dest.pixels, 1, rows->source.pixels, 1, rows->dest.count);
}

void CopyGray16(const CRowOpDef*, CRowDesc* rows)
{
    StridedCopy16(Samples16(rows->dest.pixels), 1, Samples16(rows->source.pixels), 1, rows->dest.count);
}

// One byte of each pixel of an 8-bit source of S samples per pixel; channel 3
// of a source without alpha reads as opaque.
template <int S, int Samples> void GetChannel8(const CRowOpDef* definition, CRowDesc* rows)
{
    const ImageChannel channel = ChannelGetOf(definition).GetChannel();
    if (channel == CHANNEL_ALPHA && !PixelFormat::HasAlpha(S))
        return FillBytes(rows->dest.pixels, 255, rows->dest.count);
    const int position = PixelFormat::ChannelPosition(S, channel);
    StridedCopy8(rows->dest.pixels, 1, rows->source.pixels + position, Samples, rows->dest.count);
}

// Premultiplied RGBA8: alpha, or raw samples, as stored; colours
// un-premultiplied through the shared table.
void GetChannelPremultiplied8(const CRowOpDef* definition, CRowDesc* rows)
{
    const CRowOpDefChannelGet& get = ChannelGetOf(definition);
    const int position = PixelFormat::ChannelPosition(PixelFormat::PRgba8, get.GetChannel());
    if (get.GetChannel() == CHANNEL_ALPHA || get.IsRaw())
        return StridedCopy8(rows->dest.pixels, 1, rows->source.pixels + position, 4, rows->dest.count);
    const BYTE* table = GetUnpremultiplyTable();
    const BYTE* s = rows->source.pixels;
    for (int32_t i = 0; i < rows->dest.count; ++i, s += 4)
        rows->dest.pixels[i] = table[s[3] * 256 + s[position]];
}

template <int S> void GetChannel16(const CRowOpDef* definition, CRowDesc* rows)
{
    const ImageChannel channel = ChannelGetOf(definition).GetChannel();
    if (channel == CHANNEL_ALPHA && !PixelFormat::HasAlpha(S))
    {
        for (int32_t i = 0; i < rows->dest.count; ++i)
            StoreSample16(rows->dest.pixels + 2 * i, 65535);
        return;
    }
    const int position = PixelFormat::ChannelPosition(S, channel);
    StridedCopy16(Samples16(rows->dest.pixels), 1, Samples16(rows->source.pixels) + position,
                  PixelFormat::ChannelCount(S), rows->dest.count);
}

// ---- Channel set ------------------------------------------------------------------

// The gray source goes to one byte of each pixel of a destination of
// `Samples` bytes per pixel, at the channel's position in `Layout`; channel 3
// of a destination without alpha takes nothing.
template <int D, int Layout, int Samples> void SetChannel8(const CRowOpDef* definition, CRowDesc* rows)
{
    const ImageChannel channel = ChannelSetOf(definition).GetChannel();
    if (channel == CHANNEL_ALPHA && !PixelFormat::HasAlpha(D))
        return;
    const int position = PixelFormat::ChannelPosition(Layout, channel);
    StridedCopy8(rows->dest.pixels + position, Samples, rows->source.pixels, 1, rows->dest.count);
}

// Premultiplied RGBA8: alpha, or raw samples, are stored as they are; a
// colour is written into the un-premultiplied row, which is then
// premultiplied again.
void SetChannelPremultiplied8(const CRowOpDef* definition, CRowDesc* rows)
{
    const CRowOpDefChannelSet& set = ChannelSetOf(definition);
    const int position = PixelFormat::ChannelPosition(PixelFormat::Rgba8, set.GetChannel());
    const bool direct = set.GetChannel() == CHANNEL_ALPHA || set.IsRaw();
    if (!direct)
        UnpremultiplyBGRARow(rows);
    StridedCopy8(rows->dest.pixels + position, 4, rows->source.pixels, 1, rows->dest.count);
    if (!direct)
        PremultiplyBGRARow(rows);
}

template <int D, int Layout> void SetChannel16(const CRowOpDef* definition, CRowDesc* rows)
{
    const ImageChannel channel = ChannelSetOf(definition).GetChannel();
    if (channel == CHANNEL_ALPHA && !PixelFormat::HasAlpha(D))
        return;
    const int position = PixelFormat::ChannelPosition(Layout, channel);
    StridedCopy16(Samples16(rows->dest.pixels) + position, PixelFormat::ChannelCount(D),
                  Samples16(rows->source.pixels), 1, rows->dest.count);
}

// ---- Fills --------------------------------------------------------------------------

const CRowOpDefRowFill& FillOf(const CRowOpDef* definition)
{
    return *static_cast<const CRowOpDefRowFill*>(definition);
}

// The index an indexed row receives: the definition's own, or the entry of
// the row's palette nearest to the colour.
int32_t FillIndex(const CRowOpDef* definition, const CRowSpan& span)
{
    int32_t count = 0;
    const RGBQUAD* palette = SpanPalette(span, &count);
    return FillOf(definition).ResolvePaletteIndex(palette, count);
}

BYTE FillGray(const CRowOpDef* definition)
{
    const uint32_t c = FillOf(definition).GetColor();
    return GrayFromRgb8(PackedRed(c), PackedGreen(c), PackedBlue(c));
}

void FillIndex1(const CRowOpDef* definition, CRowDesc* rows)
{
    const int32_t first = rows->dest.x & 7;
    const int32_t n = rows->dest.count;
    const int32_t size = (first + n + 7) / 8;
    if (FillIndex(definition, rows->dest) == 0)
        ClearBitRun(rows->dest.pixels, first, size, n);
    else
        SetBitRun(rows->dest.pixels, first, size, n);
}

void FillIndex4(const CRowOpDef* definition, CRowDesc* rows)
{
    FillNibbles(FillIndex(definition, rows->dest) & 0x0F, rows->dest.pixels, rows->dest.x & 1,
                rows->dest.count);
}

void FillIndex8(const CRowOpDef* definition, CRowDesc* rows)
{
    FillBytes(rows->dest.pixels, BYTE(FillIndex(definition, rows->dest)), rows->dest.count);
}

void FillIndexAlpha8(const CRowOpDef* definition, CRowDesc* rows)
{
    const int32_t index = FillIndex(definition, rows->dest);
    const uint32_t a = PackedAlpha(FillOf(definition).GetColor());
    FillUInt16(Samples16(rows->dest.pixels), WORD(BYTE(index) | a << 8), rows->dest.count);
}

void FillGray8(const CRowOpDef* definition, CRowDesc* rows)
{
    FillBytes(rows->dest.pixels, FillGray(definition), rows->dest.count);
}

void FillGrayAlpha8(const CRowOpDef* definition, CRowDesc* rows)
{
    const uint32_t a = PackedAlpha(FillOf(definition).GetColor());
    FillUInt16(Samples16(rows->dest.pixels), WORD(FillGray(definition) | a << 8), rows->dest.count);
}

void FillRgb8(const CRowOpDef* definition, CRowDesc* rows)
{
    FillBGR24(rows->dest.pixels, FillOf(definition).GetColor(), rows->dest.count);
}

// The alternative RGB8 fill: the same bytes, written byte by byte.
void FillRgb8Alternative(const CRowOpDef* definition, CRowDesc* rows)
{
    const uint32_t c = FillOf(definition).GetColor();
    BYTE* p = rows->dest.pixels;
    for (int32_t i = 0; i < rows->dest.count; ++i)
    {
        *p++ = PackedBlue(c);
        *p++ = PackedGreen(c);
        *p++ = PackedRed(c);
    }
}

void FillRgba8(const CRowOpDef* definition, CRowDesc* rows)
{
    FillBGRA32(rows->dest.pixels, FillOf(definition).GetColor(), rows->dest.count);
}

void FillPremultipliedRgba8(const CRowOpDef* definition, CRowDesc* rows)
{
    FillPremultipliedBGRA32(rows->dest.pixels, FillOf(definition).GetColor(), rows->dest.count);
}

void FillGray16(const CRowOpDef* definition, CRowDesc* rows)
{
    FillUInt16(Samples16(rows->dest.pixels), WORD(FillGray(definition) * 257), rows->dest.count);
}

// Repeats the widened samples of one 16-bit pixel over the row.
void FillWidePixel(BYTE* p, const WORD* samples, int sampleCount, int32_t count)
{
    BYTE pixel[8];
    for (int k = 0; k < sampleCount; ++k)
        StoreSample16(pixel + 2 * k, samples[k]);
    const size_t size = size_t(sampleCount) * 2;
    for (int32_t i = 0; i < count; ++i, p += size)
        std::memcpy(p, pixel, size);
}

void FillGrayAlpha16(const CRowOpDef* definition, CRowDesc* rows)
{
    const WORD samples[2] = {WORD(FillGray(definition) * 257),
                             WORD(PackedAlpha(FillOf(definition).GetColor()) * 257)};
    FillWidePixel(rows->dest.pixels, samples, 2, rows->dest.count);
}

template <int SampleCount> void FillColor16(const CRowOpDef* definition, CRowDesc* rows)
{
    const uint32_t c = FillOf(definition).GetColor();
    const WORD samples[4] = {WORD(PackedBlue(c) * 257), WORD(PackedGreen(c) * 257), WORD(PackedRed(c) * 257),
                             WORD(PackedAlpha(c) * 257)};
    FillWidePixel(rows->dest.pixels, samples, SampleCount, rows->dest.count);
}

// ---- The tables -------------------------------------------------------------------------

using namespace KernelFormats;

const CKernelEntry kRowCopyIndexedKernels[] = {
    {F1, F1, 0, 0, &GatherPackedKernel<1>}, {F2, F2, 0, 0, &GatherPackedKernel<4>},
    {F3, F3, 0, 0, &GatherKernel<1>},       {F4, F4, 0, 0, &GatherKernel<2>},
    {F5, F5, 0, 0, &GatherKernel<1>},       {F6, F6, 0, 0, &GatherKernel<2>},
    {F7, F7, 0, 0, &GatherKernel<3>},       {F8, F8, 0, 0, &GatherKernel<4>},
    {F9, F9, 0, 0, &GatherKernel<4>},       {F10, F10, 0, 0, &GatherKernel<2>},
    {F11, F11, 0, 0, &GatherKernel<4>},     {F12, F12, 0, 0, &GatherKernel<6>},
    {F13, F13, 0, 0, &GatherKernel<8>},     {F14, F14, 0, 0, &GatherKernel<8>},
    {F15, F15, 0, 0, &GatherKernel<4>},     {0, 0, 0, 0, nullptr},
};

const CKernelEntry kChannelGetKernels[] = {
    {F5, F5, 0, 0, &CopyGray8},
    {F5, F6, 0, 0, &GetChannel8<F6, 2>},
    // The index + alpha pixel has the gray + alpha layout: index byte, alpha.
    {F5, F4, 0, 0, &GetChannel8<F6, 2>},
    {F5, F7, 0, 0, &GetChannel8<F7, 3>},
    {F5, F8, 0, 0, &GetChannel8<F8, 4>},
    {F5, F9, 0, 0, &GetChannelPremultiplied8},
    {F10, F10, 0, 0, &GetChannel16<F10>},
    {F10, F11, 0, 0, &GetChannel16<F11>},
    {F10, F12, 0, 0, &GetChannel16<F12>},
    {F10, F13, 0, 0, &GetChannel16<F13>},
    {0, 0, 0, 0, nullptr},
};

const CKernelEntry kChannelSetKernels[] = {
    {F5, F5, 0, 0, &CopyGray8},
    {F6, F5, 0, 0, &SetChannel8<F6, F6, 2>},
    {F4, F5, 0, 0, &SetChannel8<F4, F6, 2>},
    {F7, F5, 0, 0, &SetChannel8<F7, F7, 3>},
    {F8, F5, 0, 0, &SetChannel8<F8, F8, 4>},
    {F9, F5, 0, 0, &SetChannelPremultiplied8},
    {F10, F10, 0, 0, &CopyGray16},
    {F11, F10, 0, 0, &SetChannel16<F11, F6>},
    {F12, F10, 0, 0, &SetChannel16<F12, F7>},
    {F13, F10, 0, 0, &SetChannel16<F13, F8>},
    {0, 0, 0, 0, nullptr},
};

const CKernelEntry kRowFillKernels[] = {
    {F1, 0, 0, 0, &FillIndex1},
    {F2, 0, 0, 0, &FillIndex4},
    {F3, 0, 0, 0, &FillIndex8},
    {F4, 0, 0, 0, &FillIndexAlpha8},
    {F5, 0, 0, 0, &FillGray8},
    {F6, 0, 0, 0, &FillGrayAlpha8},
    {F7, 0, 0, 0, &FillRgb8},
    {F8, 0, 0, 0, &FillRgba8},
    {F9, 0, 0, 0, &FillPremultipliedRgba8},
    {F10, 0, 0, 0, &FillGray16},
    {F11, 0, 0, 0, &FillGrayAlpha16},
    {F12, 0, 0, 0, &FillColor16<3>},
    {F13, 0, 0, 0, &FillColor16<4>},
    {F7, 0, 1, 0, &FillRgb8Alternative},
    {0, 0, 0, 0, nullptr},
};

// ---- Mask -----------------------------------------------------------------------------

// Where the mask kernel finds its one sample per pixel of a span: the alpha
// sample, or the first one without alpha; the step is the pixel's size in
// samples. Only whole-byte formats of 8- or 16-bit samples (3 to 14) can be
// masked.
struct MaskSamples
{
    bool valid = false;
    bool wide = false; // 16-bit samples
    int position = 0;
    int step = 0;
};

MaskSamples MaskSamplesOf(PixelFormat format)
{
    MaskSamples m;
    if (format < PixelFormat::Index8 || format > PixelFormat::PRgba16)
        return m;
    m.valid = true;
    m.wide = PixelFormat::Is16Bit(format);
    m.position = PixelFormat::HasAlpha(format) ? PixelFormat::ChannelPosition(format, CHANNEL_ALPHA) : 0;
    m.step = PixelFormat::BitsPerPixel(format) / (m.wide ? 16 : 8);
    return m;
}

uint32_t ReadMaskSample(const BYTE* p, const MaskSamples& m, int32_t i)
{
    const int32_t k = i * m.step + m.position;
    return m.wide ? LoadSample16(p + 2 * k) : p[k];
}
} // namespace

void RowMaskKernel(const CRowOpDef* definition, CRowDesc* rows)
{
    const MaskSamples dm = MaskSamplesOf(rows->dest.format);
    const MaskSamples mm = MaskSamplesOf(rows->source.format);
    if (!dm.valid || !mm.valid)
        return;
    const CRowOpDefRowMask& mask = *static_cast<const CRowOpDefRowMask*>(definition);
    const uint32_t opacity = uint32_t(mask.GetOpacity());
    const uint32_t full = mm.wide ? 65535u : 255u;

    for (int32_t i = 0; i < rows->dest.count; ++i)
    {
        uint32_t m = ReadMaskSample(rows->source.pixels, mm, i);
        if (mask.IsInverted())
            m = full - m;
        if (opacity != 255)
        {
            const uint32_t u = m * opacity + 128;
            m = ((u >> 8) + u) >> 8;
        }
        const int32_t k = i * dm.step + dm.position;
        const uint32_t d = ReadMaskSample(rows->dest.pixels, dm, i);
        uint32_t r;
        if (mm.wide)
        {
            const uint32_t t = d * m + 32768u;
            r = ((t >> 16) + t) >> 16;
        }
        else
        {
            const uint32_t t = d * m + 128u;
            r = ((t >> 8) + t) >> 8;
        }
        if (dm.wide)
            StoreSample16(rows->dest.pixels + 2 * k, WORD(r));
        else
            rows->dest.pixels[k] = BYTE(r);
    }
}

const CKernelEntry* RowCopyIndexedKernelTable()
{
    return kRowCopyIndexedKernels;
}

const CKernelEntry* ChannelGetKernelTable()
{
    return kChannelGetKernels;
}

const CKernelEntry* ChannelSetKernelTable()
{
    return kChannelSetKernels;
}

const CKernelEntry* RowFillKernelTable()
{
    return kRowFillKernels;
}
