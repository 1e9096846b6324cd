#include "CapShapes.h"

#include "PathSink.h"
#include "StrokePen.h"

#include <cmath>

namespace
{
// Below this a size factor counts as 1 and a length as zero.
constexpr double kCapTolerance = 1e-8;
constexpr double kSmoothTolerance = 1e-5;

// The record of the pen, or null for an index outside 0 to 3.
const CStrokeCap* CapRecord(const CStrokePen* pen, int recordIndex)
{
    if (!pen || recordIndex < 0 || recordIndex >= CStrokePen::kCapCount)
        return nullptr;
    return &pen->m_caps[recordIndex];
}

bool IsScaled(const CStrokeCap& cap)
{
    return std::fabs(cap.xSize - 1.0) >= kCapTolerance || std::fabs(cap.ySize - 1.0) >= kCapTolerance;
}

bool IsKnownKind(int32_t kind)
{
    return kind >= 0 && kind < kCapKindCount;
}

// The count that BuildCap reports for each kind (square and round: the
// unscaled one; see CapCount).
constexpr int kCapCounts[kCapKindCount] = {2, 3, 3, 4, 6, 5, 8, 18, 8, 4, 12, 8, 4, 14, 4};

int CapCount(const CStrokeCap& cap)
{
    if (IsScaled(cap))
    {
        if (cap.kind == kCapSquare)
            return 5;
        if (cap.kind == kCapRound)
            return 4;
    }
    return kCapCounts[cap.kind];
}

// Number of buffer entries, the first point included, that each kind fills.
int CapEntries(const CStrokeCap& cap)
{
    switch (cap.kind)
    {
    case kCapButt:
        return 2;
    case kCapSquare:
        return IsScaled(cap) ? 6 : 4;
    case kCapRound:
        return IsScaled(cap) ? 5 : 3;
    case kCapTriangle:
    case kCapNarrowTriangle:
    case kCapDiamond:
        return 5;
    case kCapArrow:
        return 7;
    case kCapConcaveArrow:
        return 6;
    case kCapPentagonArrow:
    case kCapRoundedPoint:
    case kCapSweptArrow:
        return 9;
    case kCapOrnateArrow:
        return 18;
    case kCapBarbedArrow:
        return 13;
    case kCapBall:
        return 3;
    case kCapSmoothSweptArrow:
        return 15;
    default:
        return 0;
    }
}

// The local frame of one end.
struct CapFrame
{
    CPointD end;
    CPointD d;
    CPointD e;
    CPointD At(double u, double v) const { return {end.x + u * d.x + v * e.x, end.y + u * d.y + v * e.y}; }
};

// Lines from the second entry to the last.
bool EmitLines(VPathSink* sink, const CPointD* buffer, int from, int to, const CMatrix3* matrix)
{
    for (int i = from; i <= to; ++i)
        if (!sink->LineTo(buffer[i], matrix))
            return false;
    return true;
}

bool EmitCubic(VPathSink* sink, const CPointD& c1, const CPointD& c2, const CPointD& end,
               const CMatrix3* matrix)
{
    return sink->CubicTo(c1, c2, end, matrix);
}
} // namespace

void SmoothCorner(CPointD* a, const CPointD& q, CPointD* b)
{
    *a = {q.x + 0.25 * (a->x - q.x), q.y + 0.25 * (a->y - q.y)};
    *b = {q.x + 0.25 * (b->x - q.x), q.y + 0.25 * (b->y - q.y)};
    const CPointD chord{a->x - b->x, a->y - b->y};
    const double length = VectorLength(chord);
    if (length >= kSmoothTolerance)
    {
        const double ka = VectorLength({a->x - q.x, a->y - q.y}) / length;
        const double kb = VectorLength({b->x - q.x, b->y - q.y}) / length;
        *a = {q.x + ka * chord.x, q.y + ka * chord.y};
        *b = {q.x - kb * chord.x, q.y - kb * chord.y};
    }
    else
    {
        *a = {q.x + chord.x, q.y + chord.y};
        *b = {q.x - chord.x, q.y - chord.y};
    }
    const double i = VectorLength({a->x - q.x, a->y - q.y});
    const double j = VectorLength({b->x - q.x, b->y - q.y});
    const double m = (i + j) / 2.0;
    if (i >= kSmoothTolerance)
        *a = {q.x + (a->x - q.x) * m / i, q.y + (a->y - q.y) * m / i};
    if (j >= kSmoothTolerance)
        *b = {q.x + (b->x - q.x) * m / j, q.y + (b->y - q.y) * m / j};
}

void BuildCap(CPointD out[kCapBufferSize], int* n, double h, const CStrokePen* pen, int recordIndex,
              const CPointD* points, int vertex, int count)
{
    const CStrokeCap* cap = CapRecord(pen, recordIndex);
    if (!cap || !IsKnownKind(cap->kind) || !points || count < 2)
        return;
    CapFrame f;
    CPointD from;
    if (vertex == 0)
    {
        f.end = points[0];
        from = points[1];
    }
    else if (vertex == count - 1)
    {
        f.end = points[count - 1];
        from = points[count - 2];
    }
    else
        return;

    // The two edge points come from the segment's normal, the rest from the
    // outward angle.
    CPointD normal;
    SegmentNormal(&normal, h, from, f.end);
    const CPointD first{f.end.x - normal.x, f.end.y - normal.y};
    const CPointD last{f.end.x + normal.x, f.end.y + normal.y};
    const double angle = std::atan2(f.end.y - from.y, f.end.x - from.x);
    f.d = {std::cos(angle), std::sin(angle)};
    f.e = {-f.d.y, f.d.x};

    const double w = 2.0 * h;
    const double ws = w * cap->xSize; // W sx
    const double wt = w * cap->ySize; // W sy
    const bool scaled = IsScaled(*cap);
    int k = 0;
    out[k++] = first;
    auto put = [&](double u, double v) { out[k++] = f.At(u, v); };
    switch (cap->kind)
    {
    case kCapButt:
        break;
    case kCapSquare:
        if (!scaled)
        {
            put(h, -h);
            put(h, h);
        }
        else
        {
            const double hs = h * cap->xSize, ht = h * cap->ySize;
            put(0.0, -ht);
            put(hs, -ht);
            put(hs, ht);
            put(0.0, ht);
        }
        break;
    case kCapRound:
        if (!scaled)
            out[k++] = {h, h};
        else
        {
            const double ht = h * cap->ySize;
            put(0.0, -ht);
            out[k++] = {ht, ht};
            put(0.0, ht);
        }
        break;
    case kCapTriangle:
        put(0.0, -wt);
        put(ws, 0.0);
        put(0.0, wt);
        break;
    case kCapArrow:
        put(-0.25 * ws, -0.75 * wt);
        put(-0.25 * ws, -wt);
        put(ws, 0.0);
        put(-0.25 * ws, wt);
        put(-0.25 * ws, 0.75 * wt);
        break;
    case kCapConcaveArrow:
        put(0.0, -0.75 * wt);
        put(0.5 * ws, 0.0);
        put(ws, 0.0);
        put(0.0, 0.75 * wt);
        break;
    case kCapPentagonArrow:
        put(0.0, -0.75 * wt);
        put(0.25 * ws, -0.75 * wt);
        put(0.25 * ws, -0.75 * wt);
        put(ws, 0.0);
        put(0.25 * ws, 0.75 * wt);
        put(0.25 * ws, 0.75 * wt);
        put(0.0, 0.75 * wt);
        break;
    case kCapOrnateArrow:
        out[k++] = first;
        put(0.0, -0.25 * wt);
        put(ws, -0.75 * wt);
        put(0.75 * ws, -1.25 * wt);
        put(0.25 * ws, -1.5 * wt);
        put(1.25 * ws, -1.5 * wt);
        put(1.5 * ws, -0.75 * wt);
        put(0.75 * ws, -0.25 * wt);
        put(2.75 * ws, 0.0);
        put(1.5 * ws, 0.75 * wt);
        put(0.75 * ws, 0.25 * wt);
        put(1.25 * ws, 1.5 * wt);
        put(0.25 * ws, 1.5 * wt);
        put(0.75 * ws, 1.25 * wt);
        put(ws, 0.75 * wt);
        put(0.0, 0.25 * wt);
        break;
    case kCapRoundedPoint:
        put(0.0, -0.25 * wt);
        put(0.25 * ws, -0.5 * wt);
        put(0.75 * ws, -0.5 * wt);
        put(ws, 0.0);
        put(0.75 * ws, 0.5 * wt);
        put(0.25 * ws, 0.5 * wt);
        put(0.0, 0.25 * wt);
        break;
    case kCapNarrowTriangle:
        put(0.0, -0.375 * wt);
        put(ws, 0.0);
        put(0.0, 0.375 * wt);
        break;
    case kCapBarbedArrow:
        put(0.0, -wt);
        put(0.25 * ws, -wt);
        put(0.25 * ws, -0.25 * wt);
        put(ws, -0.75 * wt);
        put(0.75 * ws, -0.25 * wt);
        put(1.5 * ws, 0.0);
        put(0.75 * ws, 0.25 * wt);
        put(ws, 0.75 * wt);
        put(0.25 * ws, 0.25 * wt);
        put(0.25 * ws, wt);
        put(0.0, wt);
        break;
    case kCapSweptArrow:
    case kCapSmoothSweptArrow:
        put(0.0, -0.25 * wt);
        put(0.75 * ws, -0.75 * wt);
        put(0.5 * ws, -0.25 * wt);
        put(1.25 * ws, 0.0);
        put(0.5 * ws, 0.25 * wt);
        put(0.75 * ws, 0.75 * wt);
        put(0.0, 0.25 * wt);
        break;
    case kCapBall:
        out[k++] = {0.5 * ws, 0.5 * ws};
        break;
    case kCapDiamond:
        put(0.5 * ws, -wt);
        put(ws, 0.0);
        put(0.5 * ws, wt);
        break;
    default:
        break;
    }
    out[k++] = last;
    if (cap->kind == kCapSmoothSweptArrow)
    {
        // out[1..8] are p1..p8; the controls c9..c14 follow.
        const CPointD* p = out;
        CPointD c[6] = {p[1], p[3], p[3], p[5], p[5], p[7]};
        SmoothCorner(&c[0], p[2], &c[1]);
        SmoothCorner(&c[2], p[4], &c[3]);
        SmoothCorner(&c[4], p[6], &c[5]);
        for (const CPointD& control : c)
            out[k++] = control;
    }
    *n = CapCount(*cap);
}

bool EmitCap(VPathSink* sink, const CPointD buffer[kCapBufferSize], int n, const CStrokePen* pen,
             int recordIndex, bool lineFirst, const CMatrix3* matrix)
{
    if (n == 0 || !sink)
        return true;
    if (!(lineFirst ? sink->LineTo(buffer[0], matrix) : sink->MoveTo(buffer[0], matrix)))
        return false;
    const CStrokeCap* cap = CapRecord(pen, recordIndex);
    if (n <= 1 || !cap || !IsKnownKind(cap->kind))
        return true;
    const CPointD* p = buffer;
    const int last = CapEntries(*cap) - 1;
    switch (cap->kind)
    {
    case kCapRound:
        if (!IsScaled(*cap))
            return sink->ArcTo(p[1], 0.0, 0, 1, p[2], matrix);
        return sink->LineTo(p[1], matrix) && sink->ArcTo(p[2], 0.0, 1, 1, p[3], matrix) &&
               sink->LineTo(p[4], matrix);
    case kCapBall:
        return sink->ArcTo(p[1], 0.0, 1, 1, p[2], matrix);
    case kCapConcaveArrow:
        return sink->LineTo(p[1], matrix) && EmitCubic(sink, p[1], p[2], p[3], matrix) &&
               EmitCubic(sink, p[3], p[2], p[4], matrix) && sink->LineTo(p[5], matrix);
    case kCapOrnateArrow:
        return EmitLines(sink, p, 1, 2, matrix) && EmitCubic(sink, p[3], p[4], p[5], matrix) &&
               EmitCubic(sink, p[6], p[7], p[8], matrix) && EmitCubic(sink, p[7], p[9], p[9], matrix) &&
               EmitCubic(sink, p[9], p[10], p[11], matrix) && EmitCubic(sink, p[10], p[12], p[13], matrix) &&
               EmitCubic(sink, p[14], p[15], p[16], matrix) && sink->LineTo(p[17], matrix);
    case kCapRoundedPoint:
        return sink->LineTo(p[1], matrix) && EmitCubic(sink, p[2], p[3], p[4], matrix) &&
               EmitCubic(sink, p[5], p[6], p[7], matrix) && sink->LineTo(p[8], matrix);
    case kCapBarbedArrow:
        return sink->LineTo(p[1], matrix) && EmitCubic(sink, p[2], p[3], p[3], matrix) &&
               EmitLines(sink, p, 4, 9, matrix) && EmitCubic(sink, p[9], p[10], p[11], matrix) &&
               sink->LineTo(p[12], matrix);
    case kCapSmoothSweptArrow:
    {
        const CPointD* c = p + 9; // c9..c14
        return sink->LineTo(p[1], matrix) && EmitCubic(sink, p[1], c[0], p[2], matrix) &&
               EmitCubic(sink, c[1], p[3], p[3], matrix) && EmitCubic(sink, p[3], c[2], p[4], matrix) &&
               EmitCubic(sink, c[3], p[5], p[5], matrix) && EmitCubic(sink, p[5], c[4], p[6], matrix) &&
               EmitCubic(sink, c[5], p[7], p[7], matrix) && sink->LineTo(p[8], matrix);
    }
    default:
        return EmitLines(sink, p, 1, last, matrix);
    }
}
