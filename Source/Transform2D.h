// A projective transform with a cached classification.
//
// CTransform2D pairs a CMatrix3 with its kind (the CMatrix3::Classify bits),
// so that mapping can skip the work for the identity (kind 0) and for pure
// translations. A kind of kUnclassified means the matrix has not been
// classified yet; whatever reads such a kind classifies the matrix first and
// stores the result in that object, even in an operand that is otherwise only
// read. Such an object must therefore not be read from two threads at once.
//
// Unlike the CMatrix3 functions, Translate and Scale here compose on the
// right: the new step is applied before the transform (this = this x step).
#pragma once

#include "Matrix3.h"

#include <cstdint>

class CTransform2D
{
  public:
    static constexpr uint32_t kUnclassified = 0xffff;

    // The identity, kind 0.
    CTransform2D() = default;
    // A transform over the matrix, not yet classified.
    explicit CTransform2D(const CMatrix3& matrix) : m_matrix(matrix), m_kind(kUnclassified) {}

    // Copies the matrix and the kind; an unclassified other is classified
    // first and the kind stored in both.
    void Assign(const CTransform2D& other);
    // this = this x other.
    void Concat(const CTransform2D& other);
    // this = this x T(tx, ty).
    void Translate(double tx, double ty);
    // this = this x S(sx, sy).
    void Scale(double sx, double sy);

    // Maps the points in place. Pure translations add in double precision;
    // any other non-identity kind divides by w and rounds w and the results to
    // single precision.
    void MapPoints(CPointD* points, int count) const;
    // Replaces the rectangle by the bounding box of its four mapped corners;
    // nothing for the identity.
    void MapRect(CRectD* rect) const;

    const CMatrix3& Matrix() const { return m_matrix; }
    // The kind, classifying the matrix first when it is unclassified.
    uint32_t GetKind() const;
    // The cached kind as it stands, kUnclassified included.
    uint32_t CachedKind() const { return m_kind; }

  private:
    CMatrix3 m_matrix;
    // Cache of CMatrix3::Classify(&m_matrix), or kUnclassified.
    mutable uint32_t m_kind = 0;
};
