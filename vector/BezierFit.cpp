#include "BezierFit.h"

#include <cmath>
#include <memory>
#include <new>

namespace
{
constexpr double kFitTolerance = 1e-8;
// Tangent lengths below this are replaced by a third of the chord; above the
// cap they are limited to it.
constexpr double kMinAlpha = 1e-6;
constexpr double kMaxAlpha = 30.0;
constexpr int kMaxNewtonSteps = 4;
constexpr int kMaxDegree = 19;

CPointD Sub(const CPointD& a, const CPointD& b)
{
    return {a.x - b.x, a.y - b.y};
}
CPointD Add(const CPointD& a, const CPointD& b)
{
    return {a.x + b.x, a.y + b.y};
}
CPointD Mul(const CPointD& a, double k)
{
    return {a.x * k, a.y * k};
}
double Dot(const CPointD& a, const CPointD& b)
{
    return a.x * b.x + a.y * b.y;
}
CPointD Scaled(CPointD v, double length)
{
    return ScaleVector(v, length);
}
CPointD Unit(CPointD v)
{
    return ScaleVector(v, 1.0);
}

bool Emit(VBezierFitSink* sink, const CPointD cubic[4])
{
    return sink->EmitCubic(cubic, 4);
}
} // namespace

CPointD& ScaleVector(CPointD& v, double length)
{
    const double current = VectorLength(v);
    if (current >= kFitTolerance)
        v = Mul(v, length / current);
    return v;
}

CPointD EvaluateBezier(int degree, const CPointD* controls, double t)
{
    if (degree < 0)
        return {};
    if (degree > kMaxDegree)
        degree = kMaxDegree;
    CPointD v[kMaxDegree + 1];
    for (int i = 0; i <= degree; ++i)
        v[i] = controls[i];
    for (int level = 1; level <= degree; ++level)
        for (int j = 0; j <= degree - level; ++j)
            v[j] = {(1.0 - t) * v[j].x + t * v[j + 1].x, (1.0 - t) * v[j].y + t * v[j + 1].y};
    return v[0];
}

double* ChordLengthParameters(const CPointD* d, int first, int last)
{
    const int count = last - first + 1;
    double* u = new (std::nothrow) double[count];
    if (!u)
        return nullptr;
    u[0] = 0.0;
    for (int i = 1; i < count; ++i)
        u[i] = u[i - 1] + VectorLength(Sub(d[first + i], d[first + i - 1]));
    const double total = u[count - 1];
    for (int i = 1; i < count; ++i)
        u[i] /= total;
    return u;
}

void LeastSquaresBezier(CPointD out[4], const CPointD* d, int first, int last, const double* u,
                        const CPointD& t1, const CPointD& t2)
{
    double c00 = 0.0, c01 = 0.0, c11 = 0.0, x0 = 0.0, x1 = 0.0;
    const CPointD& p0 = d[first];
    const CPointD& p3 = d[last];
    for (int i = 0; i <= last - first; ++i)
    {
        const double t = u[i];
        const double s = 1.0 - t;
        const double b0 = s * s * s, b1 = 3.0 * t * s * s, b2 = 3.0 * t * t * s, b3 = t * t * t;
        const CPointD a1 = Scaled(t1, b1);
        const CPointD a2 = Scaled(t2, b2);
        c00 += Dot(a1, a1);
        c01 += Dot(a1, a2);
        c11 += Dot(a2, a2);
        const CPointD r = Sub(d[first + i], Add(Mul(p0, b0 + b1), Mul(p3, b2 + b3)));
        x0 += Dot(a1, r);
        x1 += Dot(a2, r);
    }
    double det = c00 * c11 - c01 * c01;
    if (det == 0.0)
        det = c00 * c11 * 1e-11;
    double alphaL = (x0 * c11 - x1 * c01) / det;
    double alphaR = (c00 * x1 - c01 * x0) / det;
    // Also catches the quotients that are not numbers (a zero determinant
    // that stayed zero).
    if (!(alphaL >= kMinAlpha) || !(alphaR >= kMinAlpha))
        alphaL = alphaR = VectorLength(Sub(p3, p0)) / 3.0;
    else
    {
        if (alphaL > kMaxAlpha)
            alphaL = kMaxAlpha;
        if (alphaR > kMaxAlpha)
            alphaR = kMaxAlpha;
    }
    out[0] = p0;
    out[1] = Add(p0, Scaled(t1, alphaL));
    out[2] = Add(p3, Scaled(t2, alphaR));
    out[3] = p3;
}

double MaxFitError(const CPointD* d, int first, int last, const CPointD cubic[4], const double* u, int* split)
{
    *split = (last - first + 1) / 2;
    double maxDistance = 0.0;
    for (int i = first + 1; i < last; ++i)
    {
        const CPointD v = Sub(EvaluateBezier(3, cubic, u[i - first]), d[i]);
        const double distance = Dot(v, v);
        if (distance >= maxDistance)
        {
            maxDistance = distance;
            *split = i;
        }
    }
    return maxDistance;
}

double* ReparameterizeNewton(const CPointD* d, int first, int last, const double* u, const CPointD cubic[4])
{
    const int count = last - first + 1;
    double* out = new (std::nothrow) double[count];
    if (!out)
        return nullptr;
    CPointD q1[3];
    CPointD q2[2];
    for (int k = 0; k < 3; ++k)
        q1[k] = Mul(Sub(cubic[k + 1], cubic[k]), 3.0);
    for (int k = 0; k < 2; ++k)
        q2[k] = Mul(Sub(q1[k + 1], q1[k]), 2.0);
    for (int i = first; i <= last; ++i)
    {
        const double t = u[i - first];
        const CPointD q = EvaluateBezier(3, cubic, t);
        const CPointD q1t = EvaluateBezier(2, q1, t);
        const CPointD q2t = EvaluateBezier(1, q2, t);
        const CPointD diff = Sub(q, d[i]);
        const double numerator = Dot(diff, q1t);
        const double denominator = Dot(q1t, q1t) + Dot(diff, q2t);
        out[i - first] = denominator == 0.0 ? t : t - numerator / denominator;
    }
    return out;
}

bool FitCubicSegment(VBezierFitSink* sink, const CPointD* d, int first, int last, const CPointD& t1,
                     const CPointD& t2, double tolerance)
{
    if (last - first == 1)
    {
        const double third = VectorLength(Sub(d[last], d[first])) / 3.0;
        const CPointD cubic[4] = {d[first], Add(d[first], Scaled(t1, third)), Add(d[last], Scaled(t2, third)),
                                  d[last]};
        return Emit(sink, cubic);
    }

    std::unique_ptr<double[]> u(ChordLengthParameters(d, first, last));
    if (!u)
        return false;
    CPointD cubic[4];
    LeastSquaresBezier(cubic, d, first, last, u.get(), t1, t2);
    int split = 0;
    double error = MaxFitError(d, first, last, cubic, u.get(), &split);
    if (error < tolerance)
        return Emit(sink, cubic);

    if (error < tolerance * tolerance)
    {
        for (int step = 0; step < kMaxNewtonSteps; ++step)
        {
            std::unique_ptr<double[]> better(ReparameterizeNewton(d, first, last, u.get(), cubic));
            if (!better)
                return false;
            LeastSquaresBezier(cubic, d, first, last, better.get(), t1, t2);
            error = MaxFitError(d, first, last, cubic, better.get(), &split);
            if (error < tolerance)
                return Emit(sink, cubic);
            u = std::move(better);
        }
    }

    // Errors that are not numbers leave the split unchosen: split in the
    // middle, so that both halves stay inside the run.
    if (split <= first || split >= last)
        split = first + (last - first) / 2;
    CPointD centre = Mul(Add(Sub(d[split - 1], d[split]), Sub(d[split], d[split + 1])), 0.5);
    ScaleVector(centre, 1.0);
    if (!FitCubicSegment(sink, d, first, split, t1, centre, tolerance))
        return false;
    return FitCubicSegment(sink, d, split, last, Mul(centre, -1.0), t2, tolerance);
}

bool FitBezierCurve(VBezierFitSink* sink, const CPointD* points, int count, double tolerance)
{
    if (!sink || !points || count < 1)
        return true;
    std::unique_ptr<CPointD[]> copy(new (std::nothrow) CPointD[count]);
    if (!copy)
        return false;
    int m = 0;
    for (int i = 0; i < count; ++i)
    {
        if (m > 0 && std::fabs(points[i].x - copy[m - 1].x) < kFitTolerance &&
            std::fabs(points[i].y - copy[m - 1].y) < kFitTolerance)
            continue;
        copy[m++] = points[i];
    }
    // One point has no chord and no tangents: nothing to fit.
    if (m < 2)
        return true;
    const CPointD t1 = Unit(Sub(copy[1], copy[0]));
    const CPointD t2 = Unit(Sub(copy[m - 2], copy[m - 1]));
    return FitCubicSegment(sink, copy.get(), 0, m - 1, t1, t2, tolerance);
}
