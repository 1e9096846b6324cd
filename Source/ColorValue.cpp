#include "ColorValue.h"

#include "ColorModels.h"
#include "PaletteCache.h"
#include "PixelFormat.h"

#include <cstdlib>
#include <cstring>
#include <iterator>

namespace
{
int Wide(BYTE v)
{
    return v * 257;
}

// A palette takes part only with at least one entry.
bool HasPalette(int count, const RGBQUAD* palette)
{
    return palette && count > 0;
}

CCoreResult Invalid()
{
    return CCoreResult::Make(CORE_INVALID);
}

// The 8-bit tolerance T of a tolerance t of 0..200.
int ScaledTolerance(int t)
{
    return t * 255 / 200;
}

bool Within(int self, int other, int tolerance)
{
    return other - tolerance <= self && self <= other + tolerance;
}
} // namespace

CColorValue::CColorValue(BYTE r, BYTE g, BYTE b, BYTE a, int count, const RGBQUAD* palette) : m_test(TestRgb)
{
    CColorValue::Set(r, g, b, a, count, palette);
}

CColorValue CColorValue::FromColorRef(COLORREF color, int count, const RGBQUAD* palette)
{
    return CColorValue(BYTE(color), BYTE(color >> 8), BYTE(color >> 16), 255, count, palette);
}

CColorValue CColorValue::FromColorRef(COLORREF color, const RGBQUAD* palette, int count)
{
    return FromColorRef(color, count, palette);
}

CColorValue::CColorValue(const CColorValue& other) : m_test(TestRgb)
{
    CColorValue::Assign(other);
}

CColorValue& CColorValue::operator=(const CColorValue& other)
{
    Assign(other);
    return *this;
}

CColorValue::~CColorValue() = default;

void CColorValue::GetRgba16(int* r, int* g, int* b, int* a) const
{
    *r = m_r;
    *g = m_g;
    *b = m_b;
    *a = m_a;
}

void CColorValue::GetGray16(int* gray) const
{
    *gray = ((m_r * 77 + m_g * 151 + m_b * 28) >> 8) & 0xFFFF;
}

CCoreResult CColorValue::GetColorRef(COLORREF* out, int count, const RGBQUAD* palette) const
{
    int value = 0;
    CCoreResult result = GetColorRef(&value, count, palette);
    if (result.Succeeded())
        *out = COLORREF(value);
    return result;
}

CCoreResult CColorValue::GetPacked(uint32_t* out, int count, const RGBQUAD* palette) const
{
    int value = 0;
    CCoreResult result = GetPacked(&value, count, palette);
    if (result.Succeeded())
        *out = uint32_t(value);
    return result;
}

// --- Setters ---------------------------------------------------------------

void CColorValue::SetFromRgbTriple(const BYTE* p, int count, const RGBQUAD* palette)
{
    Set(p[2], p[1], p[0], 255, count, palette);
}

void CColorValue::SetFromRgb8Pixel(const BYTE* p, int count, const RGBQUAD* palette)
{
    SetFromRgbTriple(p, count, palette);
}

void CColorValue::SetFromColorRef(COLORREF color, int count, const RGBQUAD* palette)
{
    Set(BYTE(color), BYTE(color >> 8), BYTE(color >> 16), 255, count, palette);
}

void CColorValue::SetRgb(BYTE r, BYTE g, BYTE b, int count, const RGBQUAD* palette)
{
    Set(r, g, b, 255, count, palette);
}

void CColorValue::SetFromRgbQuad(const BYTE* p, int count, const RGBQUAD* palette)
{
    Set(p[2], p[1], p[0], p[3], count, palette);
}

void CColorValue::SetFromPacked(uint32_t color, int count, const RGBQUAD* palette)
{
    Set(BYTE(color), BYTE(color >> 8), BYTE(color >> 16), BYTE(color >> 24), count, palette);
}

void CColorValue::SetFromRgba8Pixel(const BYTE* p, int count, const RGBQUAD* palette)
{
    SetFromRgbQuad(p, count, palette);
}

void CColorValue::Set(BYTE r, BYTE g, BYTE b, BYTE a, int count, const RGBQUAD* palette)
{
    m_hasIndex = HasPalette(count, palette);
    if (m_hasIndex)
    {
        m_index = FindNearestPaletteIndex(r, g, b, palette, count);
        const RGBQUAD& e = palette[m_index];
        m_r = Wide(e.rgbRed);
        m_g = Wide(e.rgbGreen);
        m_b = Wide(e.rgbBlue);
    }
    else
    {
        m_r = Wide(r);
        m_g = Wide(g);
        m_b = Wide(b);
    }
    m_valid = 1;
    m_a = Wide(a);
}

void CColorValue::SetIndex(int index, int count, const RGBQUAD* palette)
{
    SetIndexAlpha(index, 255, count, palette);
}

void CColorValue::SetIndexAlpha(int index, BYTE alpha, int count, const RGBQUAD* palette)
{
    m_index = index;
    m_hasIndex = 1;
    m_valid = HasPalette(count, palette) && index >= 0 && index < count;
    if (m_valid)
    {
        const RGBQUAD& e = palette[index];
        m_r = Wide(e.rgbRed);
        m_g = Wide(e.rgbGreen);
        m_b = Wide(e.rgbBlue);
    }
    m_a = Wide(alpha);
}

void CColorValue::SetFromGray8Pixel(const BYTE* p)
{
    Set(p[0], p[0], p[0], 255);
}

void CColorValue::SetGray(BYTE v)
{
    Set(v, v, v, 255);
}

void CColorValue::SetFromGrayAlpha8Pixel(const BYTE* p)
{
    Set(p[0], p[0], p[0], p[1]);
}

void CColorValue::SetFromGrayAlphaBytes(const BYTE* p)
{
    SetFromGrayAlpha8Pixel(p);
}

void CColorValue::SetGrayAlpha(BYTE v, BYTE alpha)
{
    Set(v, v, v, alpha);
}

void CColorValue::SetAlpha(BYTE alpha)
{
    m_a = Wide(alpha);
}

void CColorValue::Assign(const CColorValue& other)
{
    m_valid = other.m_valid;
    m_r = other.m_r;
    m_g = other.m_g;
    m_b = other.m_b;
    m_a = other.m_a;
    m_hasIndex = other.m_hasIndex;
    m_index = other.m_index;
}

// --- RGB getters -----------------------------------------------------------

int CColorValue::Component8(int which, int count, const RGBQUAD* palette) const
{
    BYTE rgba[4];
    if (GetRgba8(&rgba[0], &rgba[1], &rgba[2], &rgba[3], count, palette).Failed())
        return -1;
    return rgba[which];
}

int CColorValue::GetRed(int count, const RGBQUAD* palette) const
{
    return Component8(0, count, palette);
}

int CColorValue::GetGreen(int count, const RGBQUAD* palette) const
{
    return Component8(1, count, palette);
}

int CColorValue::GetBlue(int count, const RGBQUAD* palette) const
{
    return Component8(2, count, palette);
}

int CColorValue::GetAlpha(int count, const RGBQUAD* palette) const
{
    return Component8(3, count, palette);
}

CCoreResult CColorValue::GetRgb8Pixel(BYTE* p, int count, const RGBQUAD* palette) const
{
    BYTE bgra[4];
    CCoreResult result = GetRgba8Pixel(bgra, count, palette);
    if (result.Succeeded())
        std::memcpy(p, bgra, 3);
    return result;
}

CCoreResult CColorValue::GetColorRef(int* out, int count, const RGBQUAD* palette) const
{
    BYTE r, g, b, a;
    CCoreResult result = GetRgba8(&r, &g, &b, &a, count, palette);
    if (result.Succeeded())
        *out = r + g * 256 + b * 65536;
    return result;
}

CCoreResult CColorValue::GetRgb8(BYTE* r, BYTE* g, BYTE* b, int count, const RGBQUAD* palette) const
{
    BYTE a;
    return GetRgba8(r, g, b, &a, count, palette);
}

CCoreResult CColorValue::GetRgb(int* r, int* g, int* b, int count, const RGBQUAD* palette) const
{
    int a;
    return GetRgba(r, g, b, &a, count, palette);
}

CCoreResult CColorValue::GetPacked(int* out, int count, const RGBQUAD* palette) const
{
    BYTE r, g, b, a;
    CCoreResult result = GetRgba8(&r, &g, &b, &a, count, palette);
    if (result.Succeeded())
        *out = int32_t(PackColor(r, g, b, a));
    return result;
}

CCoreResult CColorValue::GetRgba8Pixel(BYTE* p, int count, const RGBQUAD* palette) const
{
    BYTE r, g, b, a;
    CCoreResult result = GetRgba8(&r, &g, &b, &a, count, palette);
    if (result.Succeeded())
    {
        p[0] = b;
        p[1] = g;
        p[2] = r;
        p[3] = a;
    }
    return result;
}

CCoreResult CColorValue::GetRgba8(BYTE* r, BYTE* g, BYTE* b, BYTE* a, int count, const RGBQUAD* palette) const
{
    if (HasPalette(count, palette))
    {
        int entry;
        if (m_valid)
            entry = FindNearestPaletteIndex(R8(), G8(), B8(), palette, count);
        else if (m_hasIndex && m_index >= 0 && m_index < count)
            entry = m_index;
        else
            return Invalid();
        *r = palette[entry].rgbRed;
        *g = palette[entry].rgbGreen;
        *b = palette[entry].rgbBlue;
    }
    else
    {
        if (!m_valid)
            return Invalid();
        *r = R8();
        *g = G8();
        *b = B8();
    }
    *a = A8();
    return CCoreResult();
}

CCoreResult CColorValue::GetRgba(int* r, int* g, int* b, int* a, int count, const RGBQUAD* palette) const
{
    BYTE r8, g8, b8, a8;
    CCoreResult result = GetRgba8(&r8, &g8, &b8, &a8, count, palette);
    if (result.Succeeded())
    {
        *r = r8;
        *g = g8;
        *b = b8;
        *a = a8;
    }
    return result;
}

// --- Index getters ---------------------------------------------------------

CCoreResult CColorValue::GetIndex8(BYTE* index, int count, const RGBQUAD* palette) const
{
    int i, a;
    CCoreResult result = GetIndexAlpha(&i, &a, count, palette);
    if (result.Succeeded())
        *index = BYTE(i);
    return result;
}

CCoreResult CColorValue::GetIndex(int* index, int count, const RGBQUAD* palette) const
{
    int a;
    return GetIndexAlpha(index, &a, count, palette);
}

CCoreResult CColorValue::GetIndexAlpha8(BYTE* index, BYTE* alpha, int count, const RGBQUAD* palette) const
{
    int i, a;
    CCoreResult result = GetIndexAlpha(&i, &a, count, palette);
    if (result.Succeeded())
    {
        *index = BYTE(i);
        *alpha = BYTE(a);
    }
    return result;
}

CCoreResult CColorValue::GetIndexAlpha(int* index, int* alpha, int count, const RGBQUAD* palette) const
{
    if (!HasPalette(count, palette) || !m_valid)
    {
        if (!m_hasIndex)
            return Invalid();
        *index = m_index;
    }
    else
    {
        // The stored index stands while its entry is still this colour.
        const bool keep = m_hasIndex && m_index >= 0 && m_index < count && palette[m_index].rgbRed == R8() &&
                          palette[m_index].rgbGreen == G8() && palette[m_index].rgbBlue == B8();
        *index = keep ? m_index : FindNearestPaletteIndex(R8(), G8(), B8(), palette, count);
    }
    *alpha = A8();
    return CCoreResult();
}

// --- Gray getters ----------------------------------------------------------

CCoreResult CColorValue::GetGray8(BYTE* gray) const
{
    BYTE a;
    return GetGrayAlpha8(gray, &a);
}

CCoreResult CColorValue::GetGray(int* gray) const
{
    int a;
    return GetGrayAlpha(gray, &a);
}

CCoreResult CColorValue::GetGrayAlpha8Pixel(BYTE* p) const
{
    return GetGrayAlpha8(&p[0], &p[1]);
}

CCoreResult CColorValue::GetGrayAlpha8(BYTE* gray, BYTE* alpha) const
{
    if (!m_valid)
        return Invalid();
    *gray = BYTE((R8() * 77 + G8() * 151 + B8() * 28) >> 8);
    *alpha = A8();
    return CCoreResult();
}

CCoreResult CColorValue::GetGrayAlpha(int* gray, int* alpha) const
{
    BYTE g8, a8;
    CCoreResult result = GetGrayAlpha8(&g8, &a8);
    if (result.Succeeded())
    {
        *gray = g8;
        *alpha = a8;
    }
    return result;
}

// --- Tolerance tests -------------------------------------------------------

void CColorValue::HueSaturation8(BYTE* hue, BYTE* saturation) const
{
    BYTE lightness;
    RgbToHsl8(R8(), G8(), B8(), hue, saturation, &lightness);
}

bool CColorValue::TestAny(const CColorValue&, int, const CColorValue&)
{
    return true;
}

bool CColorValue::TestRgb(const CColorValue& self, int t, const CColorValue& other)
{
    const int T = ScaledTolerance(t);
    return Within(self.B8(), other.B8(), T) && Within(self.G8(), other.G8(), T) &&
           Within(self.R8(), other.R8(), T);
}

bool CColorValue::TestHueSaturation(const CColorValue& self, int t, const CColorValue& other)
{
    BYTE hueSelf, satSelf, hueOther, satOther;
    self.HueSaturation8(&hueSelf, &satSelf);
    other.HueSaturation8(&hueOther, &satOther);
    // The hue circle wraps: bring the difference into -128..128.
    int dh = hueOther - hueSelf;
    if (dh > 128)
        dh -= 256;
    else if (dh < -128)
        dh += 256;
    return std::abs(dh) <= t * 120 / 200 && Within(satSelf, satOther, ScaledTolerance(t));
}

bool CColorValue::TestLuma(const CColorValue& self, int t, const CColorValue& other)
{
    const int ySelf = 30 * self.R8() + 59 * self.G8() + 11 * self.B8();
    const int yOther = 30 * other.R8() + 59 * other.G8() + 11 * other.B8();
    return Within(ySelf, yOther, t * 255 / 2);
}

bool CColorValue::TestAlphaPresent(const CColorValue& self, int, const CColorValue&)
{
    return self.m_a > 0;
}

bool CColorValue::TestAlpha(const CColorValue& self, int t, const CColorValue& other)
{
    return Within(self.A8(), other.A8(), ScaledTolerance(t));
}

bool CColorValue::TestHue(const CColorValue& self, int t, const CColorValue& other)
{
    BYTE hueSelf, satSelf, hueOther, satOther;
    self.HueSaturation8(&hueSelf, &satSelf);
    other.HueSaturation8(&hueOther, &satOther);
    return Within(hueSelf, hueOther, ScaledTolerance(t)); // no wrapping of the hue circle
}

CColorValue::ToleranceTest CColorValue::TestOf(ColorToleranceMode mode)
{
    static constexpr ToleranceTest kTests[] = {
        TestAny, TestRgb, TestHueSaturation, TestLuma, TestAlphaPresent, TestAlpha, TestHue};
    return mode >= 0 && mode < int(std::size(kTests)) ? kTests[mode] : nullptr;
}

bool CColorValue::AlwaysMatches(ColorToleranceMode mode, int t)
{
    // Full tolerance matches anything, except for the alpha-present test.
    return (t >= 200 && mode != COLOR_TOLERANCE_ALPHA_PRESENT) || mode == COLOR_TOLERANCE_ANY;
}

int CColorValue::MatchByAlpha(ColorToleranceMode mode, const CColorValue& other) const
{
    // Two transparent colours are alike whatever their colour; a transparent
    // and an opaque one differ unless alpha itself is compared.
    const bool selfClear = A8() == 0, otherClear = other.A8() == 0;
    if (selfClear && otherClear)
        return 1;
    if (mode != COLOR_TOLERANCE_ALPHA && (selfClear || otherClear))
        return 0;
    return -1;
}

bool CColorValue::MatchesWithMode(ColorToleranceMode mode, int t, const CColorValue& other) const
{
    if (AlwaysMatches(mode, t))
        return true;
    if (!m_valid || !other.m_valid)
        return false;
    if (const int decided = MatchByAlpha(mode, other); decided >= 0)
        return decided != 0;
    const ToleranceTest test = TestOf(mode);
    return test && test(*this, t, other);
}

void CColorValue::SetToleranceMode(ColorToleranceMode mode)
{
    if (const ToleranceTest test = TestOf(mode))
        m_test = test;
}

bool CColorValue::Matches(ColorToleranceMode mode, int t, const CColorValue& other) const
{
    if (AlwaysMatches(mode, t))
        return true;
    if (const int decided = MatchByAlpha(mode, other); decided >= 0)
        return decided != 0;
    return m_test(*this, t, other);
}
