// The colour type of the imaging core's interfaces.
//
// A CColorValue holds RGB with alpha as 16-bit samples (every setter stores
// an 8-bit component x 257, so a sample's high byte is the component, and
// every 8-bit read takes the high byte), optionally tied to a palette index.
// It converts into the pixel layout of every format and compares with
// another colour under a tolerance.
//
// Palettes are passed as an entry count and a pointer to RGBQUAD entries
// (blue, green, red, reserved); a null palette, or a count below 1, means
// that no palette takes part. Getters that return a CCoreResult answer 101
// when the colour cannot be expressed (neither a valid RGB value nor a usable
// index) and then leave their outputs untouched.
#pragma once

#include "CoreResult.h"
#include "WinTypes.h"

#include <cstdint>

// How Matches and MatchesWithMode compare two colours under a tolerance
// t of 0..200 (T = t x 255 / 200 on the 8-bit scale).
using ColorToleranceMode = int32_t;
enum : int32_t
{
    COLOR_TOLERANCE_ANY = 0,            // always matches
    COLOR_TOLERANCE_RGB = 1,            // blue, green and red each within T
    COLOR_TOLERANCE_HUE_SATURATION = 2, // hue (wrapped) within t x 120 / 200, saturation within T
    COLOR_TOLERANCE_LUMA = 3,           // 30 R + 59 G + 11 B within t x 255 / 2
    COLOR_TOLERANCE_ALPHA_PRESENT = 4,  // this colour has a non-zero alpha
    COLOR_TOLERANCE_ALPHA = 5,          // alpha within T
    COLOR_TOLERANCE_HUE = 6,            // hue (not wrapped) within T
};

class CColorValue
{
  public:
    // The compare function of one tolerance mode: `self` is the colour whose
    // Matches is called, `other` its argument.
    using ToleranceTest = bool (*)(const CColorValue& self, int t, const CColorValue& other);

    CColorValue(BYTE r, BYTE g, BYTE b, BYTE a, int count = 0, const RGBQUAD* palette = nullptr);
    // Red, green and blue of a COLORREF (0x00BBGGRR), alpha 255. Offered with
    // the palette arguments in either order.
    static CColorValue FromColorRef(COLORREF color, int count = 0, const RGBQUAD* palette = nullptr);
    static CColorValue FromColorRef(COLORREF color, const RGBQUAD* palette, int count);
    // Copies the colour (Assign); the copy's tolerance mode is 1.
    CColorValue(const CColorValue& other);
    // Assign: the colour, not the tolerance test.
    CColorValue& operator=(const CColorValue& other);

    bool IsValid() const { return m_valid != 0; }
    bool HasIndex() const { return m_hasIndex != 0; }

    // The stored 16-bit samples.
    void GetRgba16(int* r, int* g, int* b, int* a) const;
    // (R x 77 + G x 151 + B x 28) >> 8 of the 16-bit samples.
    void GetGray16(int* gray) const;

    // Same-named overloads over the virtual forms, for COLORREF and packed
    // variables.
    CCoreResult GetColorRef(COLORREF* out, int count = 0, const RGBQUAD* palette = nullptr) const;
    CCoreResult GetPacked(uint32_t* out, int count = 0, const RGBQUAD* palette = nullptr) const;

    virtual ~CColorValue();

    // Setters (they cannot fail).
    virtual void SetFromRgbTriple(const BYTE* bgr, int count = 0, const RGBQUAD* palette = nullptr);
    virtual void SetFromRgb8Pixel(const BYTE* bgr, int count = 0, const RGBQUAD* palette = nullptr);
    virtual void SetFromColorRef(COLORREF color, int count = 0, const RGBQUAD* palette = nullptr);
    virtual void SetRgb(BYTE r, BYTE g, BYTE b, int count = 0, const RGBQUAD* palette = nullptr);
    virtual void SetFromRgbQuad(const BYTE* bgra, int count = 0, const RGBQUAD* palette = nullptr);
    virtual void SetFromPacked(uint32_t color, int count = 0, const RGBQUAD* palette = nullptr);
    virtual void SetFromRgba8Pixel(const BYTE* bgra, int count = 0, const RGBQUAD* palette = nullptr);
    // The central setter: with a palette the colour snaps to its nearest
    // entry and remembers that entry's index.
    virtual void Set(BYTE r, BYTE g, BYTE b, BYTE a, int count = 0, const RGBQUAD* palette = nullptr);
    virtual void SetIndex(int index, int count = 0, const RGBQUAD* palette = nullptr);
    // The colour of a palette index; without a palette, or for an index
    // outside it, the colour becomes invalid (the index is still kept).
    virtual void SetIndexAlpha(int index, BYTE alpha, int count = 0, const RGBQUAD* palette = nullptr);
    virtual void SetFromGray8Pixel(const BYTE* gray);
    virtual void SetGray(BYTE gray);
    virtual void SetFromGrayAlpha8Pixel(const BYTE* grayAlpha);
    virtual void SetFromGrayAlphaBytes(const BYTE* grayAlpha);
    virtual void SetGrayAlpha(BYTE gray, BYTE alpha);
    virtual void SetAlpha(BYTE alpha);
    virtual void Assign(const CColorValue& other);

    // Single 8-bit components, or -1 when the colour cannot be expressed.
    virtual int GetRed(int count = 0, const RGBQUAD* palette = nullptr) const;
    virtual int GetGreen(int count = 0, const RGBQUAD* palette = nullptr) const;
    virtual int GetBlue(int count = 0, const RGBQUAD* palette = nullptr) const;
    virtual int GetAlpha(int count = 0, const RGBQUAD* palette = nullptr) const;

    // Blue, green, red at p[0], p[1], p[2].
    virtual CCoreResult GetRgb8Pixel(BYTE* p, int count = 0, const RGBQUAD* palette = nullptr) const;
    // red + green x 256 + blue x 65536.
    virtual CCoreResult GetColorRef(int* out, int count = 0, const RGBQUAD* palette = nullptr) const;
    virtual CCoreResult GetRgb8(BYTE* r, BYTE* g, BYTE* b, int count = 0,
                                const RGBQUAD* palette = nullptr) const;
    virtual CCoreResult GetRgb(int* r, int* g, int* b, int count = 0, const RGBQUAD* palette = nullptr) const;
    // 0xAABBGGRR.
    virtual CCoreResult GetPacked(int* out, int count = 0, const RGBQUAD* palette = nullptr) const;
    // Blue, green, red, alpha at p[0] to p[3].
    virtual CCoreResult GetRgba8Pixel(BYTE* p, int count = 0, const RGBQUAD* palette = nullptr) const;
    // The central RGB getter: with a palette, a valid colour snaps to its
    // nearest entry, an index-only colour gives its entry.
    virtual CCoreResult GetRgba8(BYTE* r, BYTE* g, BYTE* b, BYTE* a, int count = 0,
                                 const RGBQUAD* palette = nullptr) const;
    virtual CCoreResult GetRgba(int* r, int* g, int* b, int* a, int count = 0,
                                const RGBQUAD* palette = nullptr) const;
    virtual CCoreResult GetIndex8(BYTE* index, int count = 0, const RGBQUAD* palette = nullptr) const;
    virtual CCoreResult GetIndex(int* index, int count = 0, const RGBQUAD* palette = nullptr) const;
    virtual CCoreResult GetIndexAlpha8(BYTE* index, BYTE* alpha, int count = 0,
                                       const RGBQUAD* palette = nullptr) const;
    // The central index getter: the stored index while it still names this
    // colour in the palette, else the nearest entry.
    virtual CCoreResult GetIndexAlpha(int* index, int* alpha, int count = 0,
                                      const RGBQUAD* palette = nullptr) const;
    virtual CCoreResult GetGray8(BYTE* gray) const;
    virtual CCoreResult GetGray(int* gray) const;
    // Gray at p[0], alpha at p[1].
    virtual CCoreResult GetGrayAlpha8Pixel(BYTE* p) const;
    // The central gray getter: (r x 77 + g x 151 + b x 28) >> 8 of the bytes.
    virtual CCoreResult GetGrayAlpha8(BYTE* gray, BYTE* alpha) const;
    virtual CCoreResult GetGrayAlpha(int* gray, int* alpha) const;

    // Compares under the given mode, looking at the valid flags first.
    virtual bool MatchesWithMode(ColorToleranceMode mode, int t, const CColorValue& other) const;
    // Stores the test of modes 0..6 for Matches; other values are ignored.
    virtual void SetToleranceMode(ColorToleranceMode mode);
    // The shortcuts of the given mode (without the valid flags), then the
    // stored test.
    virtual bool Matches(ColorToleranceMode mode, int t, const CColorValue& other) const;

  private:
    BYTE R8() const { return BYTE(m_r >> 8); }
    BYTE G8() const { return BYTE(m_g >> 8); }
    BYTE B8() const { return BYTE(m_b >> 8); }
    BYTE A8() const { return BYTE(m_a >> 8); }
    // Red, green, blue or alpha (0..3) of GetRgba8, or -1 when it fails.
    int Component8(int which, int count, const RGBQUAD* palette) const;
    // Hue (256-step circle) and saturation of the 8-bit colour.
    void HueSaturation8(BYTE* hue, BYTE* saturation) const;
    // Steps shared by both compare forms: the tolerance shortcut, and the
    // alpha shortcut (1 match, 0 no match, -1 go on to the mode's test).
    static bool AlwaysMatches(ColorToleranceMode mode, int t);
    int MatchByAlpha(ColorToleranceMode mode, const CColorValue& other) const;

    static bool TestAny(const CColorValue& self, int t, const CColorValue& other);
    static bool TestRgb(const CColorValue& self, int t, const CColorValue& other);
    static bool TestHueSaturation(const CColorValue& self, int t, const CColorValue& other);
    static bool TestLuma(const CColorValue& self, int t, const CColorValue& other);
    static bool TestAlphaPresent(const CColorValue& self, int t, const CColorValue& other);
    static bool TestAlpha(const CColorValue& self, int t, const CColorValue& other);
    static bool TestHue(const CColorValue& self, int t, const CColorValue& other);
    static ToleranceTest TestOf(ColorToleranceMode mode);

    BYTE m_valid = 0;
    BYTE m_hasIndex = 0;
    int32_t m_r = 0;
    int32_t m_g = 0;
    int32_t m_b = 0;
    int32_t m_a = 0;
    int32_t m_index = 0;
    ToleranceTest m_test;
};
