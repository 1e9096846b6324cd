// Approximates a run of points by a chain of cubic Bezier curves.
//
// The fit follows the classic least-squares fitting of digitized curves:
// chord-length parameters, a least-squares solve for the lengths of the two
// end tangents, Newton-Raphson re-parameterisation, and a recursive split at
// the worst point. Tolerances are squared distances: 0.01 keeps every point
// within 0.1 of its curve. Nothing survives a call; each attempt allocates
// its parameter array.
#pragma once

#include "Geometry.h"

// The receiver of the fitted cubics, in chain order.
class VBezierFitSink
{
  public:
    // The four control points of one cubic (count is 4); false stops the fit.
    virtual bool EmitCubic(const CPointD* controls, int count) = 0;

  protected:
    ~VBezierFitSink() = default;
};

// Fits count points. Consecutive points closer than 1e-8 in both coordinates
// count once; a run that keeps fewer than two points delivers nothing and
// answers true. False when the sink refused a cubic (those delivered before
// stay delivered) or memory was short.
bool FitBezierCurve(VBezierFitSink* sink, const CPointD* points, int count, double tolerance);

// ---- The steps of the fit, over points[first..last] ----

// Fits the points between the unit tangents t1 (out of the first point) and
// t2 (out of the last point, backwards), splitting where the fit fails.
bool FitCubicSegment(VBezierFitSink* sink, const CPointD* points, int first, int last, const CPointD& t1,
                     const CPointD& t2, double tolerance);
// last - first + 1 parameters from 0 to 1 by chord length; null when memory is
// short. The caller deletes the array with delete[].
double* ChordLengthParameters(const CPointD* points, int first, int last);
// The cubic with the given end tangents whose tangent lengths fit the points
// best at the parameters, written to out[4].
void LeastSquaresBezier(CPointD out[4], const CPointD* points, int first, int last, const double* parameters,
                        const CPointD& t1, const CPointD& t2);
// The Bezier curve of the degree (at most 19) at t, by de Casteljau.
CPointD EvaluateBezier(int degree, const CPointD* controls, double t);
// The largest squared distance of an inner point from its place on the
// cubic; *split receives the point (ties go to the later one).
double MaxFitError(const CPointD* points, int first, int last, const CPointD cubic[4],
                   const double* parameters, int* split);
// Parameters improved by one Newton-Raphson step each; null when memory is
// short. The caller deletes the array with delete[].
double* ReparameterizeNewton(const CPointD* points, int first, int last, const double* parameters,
                             const CPointD cubic[4]);
// The vector scaled to the length; one shorter than 1e-8 stays unchanged.
CPointD& ScaleVector(CPointD& v, double length);
