// The format-converting row copies (the RowCopy table).
//
// Notation of the comments: hi(v) = v >> 8 narrows a 16-bit sample to its
// high byte, w(b) = b x 257 widens a byte (255 becomes 65535). A destination
// alpha without a source alpha is opaque. Each kernel is one pass over the
// destination's count of pixels.
#include "RowKernelTables.h"

#include "DefaultPalettes.h"
#include "PackedBits.h"
#include "PaletteCache.h"
#include "RowFunctions.h"

#include <cstring>

namespace
{
// ---- Samples ----------------------------------------------------------------

// Sample layout of the formats 3 to 14: the sample depth in bits and the
// number of samples per pixel (an index counts as one sample).
template <int F> struct Layout
{
    static_assert(F >= PixelFormat::Index8 && F <= PixelFormat::PRgba16);
    static constexpr int bits = F >= PixelFormat::Gray16 ? 16 : 8;
    static constexpr int samples =
        F == PixelFormat::Index8 || F == PixelFormat::Gray8 || F == PixelFormat::Gray16                  ? 1
        : F == PixelFormat::IndexAlpha8 || F == PixelFormat::GrayAlpha8 || F == PixelFormat::GrayAlpha16 ? 2
        : F == PixelFormat::Rgb8 || F == PixelFormat::Rgb16                                              ? 3
                                                                                                         : 4;
    static constexpr int bytes = samples * bits / 8;
    static constexpr uint32_t opaque = bits == 16 ? 65535u : 255u;
};

template <int Bits> uint32_t GetSample(const BYTE* pixel, int k)
{
    if constexpr (Bits == 16)
        return LoadSample16(pixel + 2 * k);
    else
        return pixel[k];
}

template <int Bits> void SetSample(BYTE* pixel, int k, uint32_t v)
{
    if constexpr (Bits == 16)
        StoreSample16(pixel + 2 * k, WORD(v));
    else
        pixel[k] = BYTE(v);
}

// A sample moved from one depth to another: w() to widen, hi() to narrow.
template <int DestBits, int SourceBits> constexpr uint32_t Depth(uint32_t v)
{
    if constexpr (DestBits == SourceBits)
        return v;
    else if constexpr (DestBits == 16)
        return v * 257u;
    else
        return v >> 8;
}

// Walks the pixels of both spans of a descriptor for the formats 3 to 14.
#define FOR_EACH_PIXEL(D, S)                                                                                 \
    BYTE* d = rows->dest.pixels;                                                                             \
    const BYTE* s = rows->source.pixels;                                                                     \
    for (int i = 0; i < rows->dest.count; ++i, d += Layout<D>::bytes, s += Layout<S>::bytes)

} // namespace

// ---- K, copy ----------------------------------------------------------------

// The same-format copy: the row's bytes, or its bits for 1- and 4-bit rows
// (which may start inside a byte).
template <int F> void SameFormatCopyKernel(const CRowOpDef*, CRowDesc* rows)
{
    const int n = rows->dest.count;
    if (n <= 0)
        return;
    if constexpr (F == PixelFormat::Index1)
        CopyBitRun(rows->dest.pixels, rows->dest.x & 7, rows->source.pixels, rows->source.x & 7, n);
    else if constexpr (F == PixelFormat::Index4)
        CopyBitRun(rows->dest.pixels, (rows->dest.x & 1) * 4, rows->source.pixels, (rows->source.x & 1) * 4,
                   n * 4);
    else
        std::memmove(rows->dest.pixels, rows->source.pixels, size_t(n) * Layout<F>::bytes);
}

template void SameFormatCopyKernel<PixelFormat::Index1>(const CRowOpDef*, CRowDesc*);
template void SameFormatCopyKernel<PixelFormat::Index4>(const CRowOpDef*, CRowDesc*);
template void SameFormatCopyKernel<PixelFormat::Index8>(const CRowOpDef*, CRowDesc*);
template void SameFormatCopyKernel<PixelFormat::IndexAlpha8>(const CRowOpDef*, CRowDesc*);
template void SameFormatCopyKernel<PixelFormat::Gray8>(const CRowOpDef*, CRowDesc*);
template void SameFormatCopyKernel<PixelFormat::GrayAlpha8>(const CRowOpDef*, CRowDesc*);
template void SameFormatCopyKernel<PixelFormat::Rgb8>(const CRowOpDef*, CRowDesc*);
template void SameFormatCopyKernel<PixelFormat::Rgba8>(const CRowOpDef*, CRowDesc*);
template void SameFormatCopyKernel<PixelFormat::PRgba8>(const CRowOpDef*, CRowDesc*);
template void SameFormatCopyKernel<PixelFormat::Gray16>(const CRowOpDef*, CRowDesc*);
template void SameFormatCopyKernel<PixelFormat::GrayAlpha16>(const CRowOpDef*, CRowDesc*);
template void SameFormatCopyKernel<PixelFormat::Rgb16>(const CRowOpDef*, CRowDesc*);
template void SameFormatCopyKernel<PixelFormat::Rgba16>(const CRowOpDef*, CRowDesc*);
template void SameFormatCopyKernel<PixelFormat::PRgba16>(const CRowOpDef*, CRowDesc*);

namespace
{
// ---- D, E, N, W: drop or add alpha, narrow or widen ----------------------------

// Sample k of the destination is sample k of the source in the destination's
// depth; samples the source lacks (its alpha) are opaque, samples the
// destination lacks are dropped.
template <int D, int S> void SampleMapKernel(const CRowOpDef*, CRowDesc* rows)
{
    using DL = Layout<D>;
    using SL = Layout<S>;
    FOR_EACH_PIXEL(D, S)
    {
        for (int k = 0; k < DL::samples; ++k)
        {
            const uint32_t v =
                k < SL::samples ? Depth<DL::bits, SL::bits>(GetSample<SL::bits>(s, k)) : DL::opaque;
            SetSample<DL::bits>(d, k, v);
        }
    }
}

// ---- G, gray from colour --------------------------------------------------------

template <int D, int S> void GrayKernel(const CRowOpDef*, CRowDesc* rows)
{
    using DL = Layout<D>;
    using SL = Layout<S>;
    FOR_EACH_PIXEL(D, S)
    {
        const uint32_t b = GetSample<SL::bits>(s, 0);
        const uint32_t g = GetSample<SL::bits>(s, 1);
        const uint32_t r = GetSample<SL::bits>(s, 2);
        const uint32_t sum = 77 * r + 151 * g + 28 * b;
        uint32_t gray;
        if constexpr (SL::bits == 8)
            gray = Depth<DL::bits, 8>(sum >> 8);
        else
            gray = DL::bits == 8 ? sum >> 16 : sum >> 8;
        SetSample<DL::bits>(d, 0, gray);
        if constexpr (DL::samples == 2)
            SetSample<DL::bits>(d, 1, Depth<DL::bits, SL::bits>(GetSample<SL::bits>(s, 3)));
    }
}

// ---- R, replicate gray into colour ----------------------------------------------

template <int D, int S> void ReplicateKernel(const CRowOpDef*, CRowDesc* rows)
{
    using DL = Layout<D>;
    using SL = Layout<S>;
    FOR_EACH_PIXEL(D, S)
    {
        const uint32_t g = Depth<DL::bits, SL::bits>(GetSample<SL::bits>(s, 0));
        for (int k = 0; k < 3; ++k)
            SetSample<DL::bits>(d, k, g);
        if constexpr (DL::samples == 4)
            SetSample<DL::bits>(
                d, 3, SL::samples == 2 ? Depth<DL::bits, SL::bits>(GetSample<SL::bits>(s, 1)) : DL::opaque);
    }
}

// ---- P, palette expansion ---------------------------------------------------------

// Reads the indices of a 1-, 4- or 8-bit indexed span (and the alpha of the
// index + alpha format), most significant bit or high nibble first.
template <int S> class CIndexReader
{
  public:
    explicit CIndexReader(const CRowSpan& span) : m_p(span.pixels)
    {
        if constexpr (S == PixelFormat::Index1)
            m_shift = 7 - (span.x & 7);
        else if constexpr (S == PixelFormat::Index4)
            m_shift = (span.x & 1) ? 0 : 4;
    }

    // The next index; `alpha` receives the pixel's alpha (255 without one).
    int Next(uint32_t& alpha)
    {
        alpha = 255;
        int index;
        if constexpr (S == PixelFormat::Index1 || S == PixelFormat::Index4)
        {
            constexpr int bits = S == PixelFormat::Index1 ? 1 : 4;
            index = (*m_p >> m_shift) & ((1 << bits) - 1);
            m_shift -= bits;
            if (m_shift < 0)
            {
                m_shift = 8 - bits;
                ++m_p;
            }
        }
        else if constexpr (S == PixelFormat::Index8)
            index = *m_p++;
        else
        {
            index = m_p[0];
            alpha = m_p[1];
            m_p += 2;
        }
        return index;
    }

  private:
    const BYTE* m_p;
    int m_shift = 0;
};

template <int D, int S> void PaletteKernel(const CRowOpDef*, CRowDesc* rows)
{
    using DL = Layout<D>;
    int32_t count = 0;
    const RGBQUAD* palette = SpanPalette(rows->source, &count);
    CIndexReader<S> reader(rows->source);
    BYTE* d = rows->dest.pixels;
    for (int i = 0; i < rows->dest.count; ++i, d += DL::bytes)
    {
        uint32_t alpha;
        const RGBQUAD& e = palette[reader.Next(alpha)];
        SetSample<DL::bits>(d, 0, Depth<DL::bits, 8>(e.rgbBlue));
        SetSample<DL::bits>(d, 1, Depth<DL::bits, 8>(e.rgbGreen));
        SetSample<DL::bits>(d, 2, Depth<DL::bits, 8>(e.rgbRed));
        if constexpr (DL::samples == 4)
            SetSample<DL::bits>(d, 3, Depth<DL::bits, 8>(alpha));
    }
}

// ---- Q, quantise to a palette index ------------------------------------------------

// Writes indices into a 1-, 4- or 8-bit indexed span (and the alpha of the
// index + alpha format). Sub-byte indices are masked to their width, so a
// wider index never reaches the neighbouring pixels, and the bits of the
// destination bytes outside the row keep their values.
template <int D> class CIndexWriter
{
  public:
    explicit CIndexWriter(const CRowSpan& span) : m_p(span.pixels)
    {
        if constexpr (D == PixelFormat::Index1)
            m_shift = 7 - (span.x & 7);
        else if constexpr (D == PixelFormat::Index4)
            m_shift = (span.x & 1) ? 0 : 4;
    }

    void Put(int index, uint32_t alpha)
    {
        if constexpr (D == PixelFormat::Index1 || D == PixelFormat::Index4)
        {
            constexpr int bits = D == PixelFormat::Index1 ? 1 : 4;
            constexpr int mask = (1 << bits) - 1;
            *m_p = BYTE((*m_p & ~(mask << m_shift)) | ((index & mask) << m_shift));
            m_shift -= bits;
            if (m_shift < 0)
            {
                m_shift = 8 - bits;
                ++m_p;
            }
        }
        else if constexpr (D == PixelFormat::Index8)
            *m_p++ = BYTE(index);
        else
        {
            m_p[0] = BYTE(index);
            m_p[1] = BYTE(alpha);
            m_p += 2;
        }
    }

  private:
    BYTE* m_p;
    int m_shift = 0;
};

template <int D, int S> void QuantiseKernel(const CRowOpDef*, CRowDesc* rows)
{
    using SL = Layout<S>;
    int32_t count = 0;
    const RGBQUAD* palette = SpanPalette(rows->dest, &count);
    CIndexWriter<D> writer(rows->dest);
    // Runs of one colour look the palette up once.
    int32_t previousKey = -1;
    int index = 0;
    const BYTE* s = rows->source.pixels;
    for (int i = 0; i < rows->dest.count; ++i, s += SL::bytes)
    {
        const int b = int(Depth<8, SL::bits>(GetSample<SL::bits>(s, 0)));
        const int g = int(Depth<8, SL::bits>(GetSample<SL::bits>(s, 1)));
        const int r = int(Depth<8, SL::bits>(GetSample<SL::bits>(s, 2)));
        const int32_t key = (b << 16) | (g << 8) | r;
        if (key != previousKey)
        {
            index = LookupPaletteIndex(r, g, b, palette, count);
            previousKey = key;
        }
        uint32_t alpha = 255;
        if constexpr (D == PixelFormat::IndexAlpha8)
            alpha = Depth<8, SL::bits>(GetSample<SL::bits>(s, 3));
        writer.Put(index, alpha);
    }
}

// ---- M8, M16, U8, U16: premultiply and unpremultiply -----------------------------

// Premultiplied RGBA8 from RGBA8 or RGBA16 (narrowed first).
template <int S> void Premultiply8Kernel(const CRowOpDef*, CRowDesc* rows)
{
    using SL = Layout<S>;
    FOR_EACH_PIXEL(PixelFormat::PRgba8, S)
    {
        const int a = int(Depth<8, SL::bits>(GetSample<SL::bits>(s, 3)));
        for (int k = 0; k < 3; ++k)
        {
            const int c = int(Depth<8, SL::bits>(GetSample<SL::bits>(s, k)));
            d[k] = a == 255 ? BYTE(c) : a == 0 ? BYTE(0) : PremultiplySample8(c, a);
        }
        d[3] = BYTE(a);
    }
}

// Premultiplied RGBA16 from RGBA8 (widened first) or RGBA16.
template <int S> void Premultiply16Kernel(const CRowOpDef*, CRowDesc* rows)
{
    using SL = Layout<S>;
    FOR_EACH_PIXEL(PixelFormat::PRgba16, S)
    {
        const uint32_t a = Depth<16, SL::bits>(GetSample<SL::bits>(s, 3));
        for (int k = 0; k < 3; ++k)
        {
            const uint32_t c = Depth<16, SL::bits>(GetSample<SL::bits>(s, k));
            SetSample<16>(d, k, a == 65535 ? c : a == 0 ? 0 : PremultiplySample16(c, a));
        }
        SetSample<16>(d, 3, a);
    }
}

// RGBA8 or RGBA16 from premultiplied RGBA8; the 16-bit destination works on
// the widened samples.
template <int D> void Unpremultiply8Kernel(const CRowOpDef*, CRowDesc* rows)
{
    using DL = Layout<D>;
    FOR_EACH_PIXEL(D, PixelFormat::PRgba8)
    {
        const int a = s[3];
        for (int k = 0; k < 3; ++k)
        {
            uint32_t v;
            if (a == 255)
                v = Depth<DL::bits, 8>(s[k]);
            else if (a == 0)
                v = 0;
            else if constexpr (DL::bits == 8)
                v = UnpremultiplySample8(s[k], a);
            else
                v = UnpremultiplySample16(s[k] * 257u, a * 257u);
            SetSample<DL::bits>(d, k, v);
        }
        SetSample<DL::bits>(d, 3, Depth<DL::bits, 8>(a));
    }
}

// RGBA16 or RGBA8 (the high bytes) from premultiplied RGBA16.
template <int D> void Unpremultiply16Kernel(const CRowOpDef*, CRowDesc* rows)
{
    using DL = Layout<D>;
    FOR_EACH_PIXEL(D, PixelFormat::PRgba16)
    {
        const uint32_t a = GetSample<16>(s, 3);
        for (int k = 0; k < 3; ++k)
        {
            const uint32_t c = GetSample<16>(s, k);
            const uint32_t v = a == 65535 ? c : a == 0 ? 0 : UnpremultiplySample16(c, a);
            SetSample<DL::bits>(d, k, Depth<DL::bits, 16>(v));
        }
        SetSample<DL::bits>(d, 3, Depth<DL::bits, 16>(a));
    }
}

#undef FOR_EACH_PIXEL

// ---- The table -----------------------------------------------------------------------

using namespace KernelFormats;

#define K(D)                                                                                                 \
    {                                                                                                        \
        D, D, 0, 0, &SameFormatCopyKernel<D>                                                                 \
    }
#define MAP(D, S)                                                                                            \
    {                                                                                                        \
        D, S, 0, 0, &SampleMapKernel<D, S>                                                                   \
    }
#define GRAY(D, S)                                                                                           \
    {                                                                                                        \
        D, S, 0, 0, &GrayKernel<D, S>                                                                        \
    }
#define REP(D, S)                                                                                            \
    {                                                                                                        \
        D, S, 0, 0, &ReplicateKernel<D, S>                                                                   \
    }
#define PAL(D, S)                                                                                            \
    {                                                                                                        \
        D, S, 0, 0, &PaletteKernel<D, S>                                                                     \
    }
#define QUANT(D, S)                                                                                          \
    {                                                                                                        \
        D, S, 0, 0, &QuantiseKernel<D, S>                                                                    \
    }

const CKernelEntry kRowCopyKernels[] = {
    // 1-bit indexed
    K(F1),
    QUANT(F1, F7),
    QUANT(F1, F8),
    QUANT(F1, F12),
    QUANT(F1, F13),
    // 4-bit indexed
    K(F2),
    QUANT(F2, F7),
    QUANT(F2, F8),
    QUANT(F2, F12),
    QUANT(F2, F13),
    // 8-bit indexed
    K(F3),
    MAP(F3, F4),
    QUANT(F3, F7),
    QUANT(F3, F8),
    QUANT(F3, F12),
    QUANT(F3, F13),
    // index + alpha
    MAP(F4, F3),
    K(F4),
    QUANT(F4, F8),
    QUANT(F4, F13),
    // gray8
    K(F5),
    MAP(F5, F6),
    MAP(F5, F10),
    GRAY(F5, F7),
    GRAY(F5, F8),
    GRAY(F5, F12),
    GRAY(F5, F13),
    // gray8 + alpha
    MAP(F6, F5),
    K(F6),
    MAP(F6, F11),
    GRAY(F6, F8),
    GRAY(F6, F13),
    // RGB8
    PAL(F7, F1),
    PAL(F7, F2),
    PAL(F7, F3),
    REP(F7, F5),
    REP(F7, F10),
    K(F7),
    MAP(F7, F8),
    MAP(F7, F12),
    MAP(F7, F13),
    // RGBA8
    PAL(F8, F1),
    PAL(F8, F2),
    PAL(F8, F3),
    PAL(F8, F4),
    REP(F8, F5),
    REP(F8, F6),
    REP(F8, F10),
    REP(F8, F11),
    MAP(F8, F7),
    K(F8),
    {F8, F9, 0, 0, &Unpremultiply8Kernel<F8>},
    MAP(F8, F12),
    MAP(F8, F13),
    {F8, F14, 0, 0, &Unpremultiply16Kernel<F8>},
    // premultiplied RGBA8
    {F9, F8, 0, 0, &Premultiply8Kernel<F8>},
    K(F9),
    {F9, F13, 0, 0, &Premultiply8Kernel<F13>},
    // gray16
    MAP(F10, F5),
    GRAY(F10, F7),
    GRAY(F10, F8),
    GRAY(F10, F12),
    GRAY(F10, F13),
    K(F10),
    MAP(F10, F11),
    // gray16 + alpha
    MAP(F11, F6),
    GRAY(F11, F8),
    GRAY(F11, F13),
    MAP(F11, F10),
    K(F11),
    // RGB16
    PAL(F12, F1),
    PAL(F12, F2),
    PAL(F12, F3),
    REP(F12, F5),
    REP(F12, F10),
    MAP(F12, F7),
    MAP(F12, F8),
    K(F12),
    MAP(F12, F13),
    // RGBA16
    PAL(F13, F1),
    PAL(F13, F2),
    PAL(F13, F3),
    PAL(F13, F4),
    REP(F13, F5),
    REP(F13, F6),
    REP(F13, F10),
    REP(F13, F11),
    MAP(F13, F7),
    MAP(F13, F8),
    {F13, F9, 0, 0, &Unpremultiply8Kernel<F13>},
    MAP(F13, F12),
    K(F13),
    {F13, F14, 0, 0, &Unpremultiply16Kernel<F13>},
    // premultiplied RGBA16
    {F14, F8, 0, 0, &Premultiply16Kernel<F8>},
    {F14, F13, 0, 0, &Premultiply16Kernel<F13>},
    K(F14),
    {0, 0, 0, 0, nullptr},
};

#undef K
#undef MAP
#undef GRAY
#undef REP
#undef PAL
#undef QUANT
} // namespace

const CKernelEntry* RowCopyKernelTable()
{
    return kRowCopyKernels;
}

const RGBQUAD* SpanPalette(const CRowSpan& span, int32_t* count)
{
    if (span.palette != nullptr)
    {
        *count = span.paletteCount;
        return span.palette;
    }
    switch (span.format)
    {
    case PixelFormat::Index1:
        *count = 2;
        return MonochromePalette;
    case PixelFormat::Index4:
        *count = 16;
        return SixteenColorPalette;
    case PixelFormat::Index8:
    case PixelFormat::IndexAlpha8:
        *count = 256;
        return ColorCubePalette;
    default:
        *count = 0;
        return nullptr;
    }
}
