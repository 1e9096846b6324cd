// The pen with which paths are stroked: join, caps, width, miter limit and
// dash pattern.
//
// A pen owns its dash array: copying a pen copies the array, destroying it
// frees it. The canvas keeps one pen and a copy in every saved state; the
// dash filter and the stroker read it.
#pragma once

#include <cstdint>
#include <memory>

class CMatrix3;
class CRenderSettings;

// Line joins.
enum StrokeLineJoin : int32_t
{
    kLineJoinMiter = 0,
    kLineJoinRound = 1,
    kLineJoinBevel = 2,
};

// One cap: its shape kind and its size along and across the stroke.
struct CStrokeCap
{
    int32_t kind = 0;
    double xSize = 1.0;
    double ySize = 1.0;
};

// The smallest sum of a usable dash pattern.
constexpr double kMinDashPatternSum = 1e-8;

class CStrokePen
{
  public:
    // Cap records: the first and the last end of an open subpath, and the
    // start and end of the pieces that dashing cuts.
    enum CapIndex
    {
        kCapFirst = 0,
        kCapLast = 1,
        kCapDashStart = 2,
        kCapDashEnd = 3,
        kCapCount = 4,
    };

    CStrokePen() = default;
    CStrokePen(const CStrokePen& other);
    CStrokePen& operator=(const CStrokePen& other);
    ~CStrokePen() = default;

    // Replaces the dash pattern: the old array is freed; a null array or a
    // negative count counts as 0; count doubles are copied, then the count
    // and the offset stored. False when the array cannot be allocated: the
    // pen is then left with no array, count 0 and its offset unchanged.
    bool SetDash(const double* dashes, int32_t count, double offset);

    // True when the dash pattern can drive a dash filter: a positive count,
    // every entry finite and not negative, and a sum of at least 1e-8. Other
    // patterns never advance and are drawn undashed.
    bool HasUsableDash() const;

    // True when strokes of this pen are drawn as one-pixel hairlines: the
    // settings allow hairlines at subsample level 1, the pen has no dash
    // array, is at most 1.0 wide, the matrix (null included) neither scales,
    // rotates, shears nor projects or the width is in device space, and all
    // four caps are butt, square or round.
    bool IsHairline(const CRenderSettings* settings, const CMatrix3* matrix) const;

    const double* DashArray() const { return m_dashArray.get(); }

    int32_t m_lineJoin = kLineJoinMiter;
    CStrokeCap m_caps[kCapCount];
    // Stroke width, in user units unless m_deviceSpace is set (pixels).
    double m_width = 1.0;
    bool m_deviceSpace = false;
    double m_miterLimit = 8.0;
    // Alternating on and off lengths; null when the pen has no dashes.
    std::unique_ptr<double[]> m_dashArray;
    int32_t m_dashCount = 0;
    double m_dashOffset = 0.0;

  private:
    // Copies count entries into a new array of the pen's own; false when the
    // array cannot be allocated (the pen then has none, count 0).
    bool CopyDashArray(const double* dashes, int32_t count);
};
