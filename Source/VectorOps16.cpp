#include "VectorOps16.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>

namespace
{
// The integer of a double argument, truncated toward zero. Out-of-range
// values saturate and a value that is not a number gives 0, so that no
// argument leads to an undefined conversion; within range this is the plain
// truncation, and only the low 16 bits are used afterwards.
template <typename Int> Int TruncateArgument(double v)
{
    if (std::isnan(v))
        return 0;
    constexpr double lo = double(std::numeric_limits<Int>::min());
    constexpr double hi = double(std::numeric_limits<Int>::max());
    if (v <= lo)
        return std::numeric_limits<Int>::min();
    if (v >= hi)
        return std::numeric_limits<Int>::max();
    return Int(v);
}

// A tap as an integer weight: rounded half away from zero.
template <typename Int> Int RoundTap(double v)
{
    return TruncateArgument<Int>(v < 0.0 ? v - 0.5 : v + 0.5);
}

// The samples as T (int16_t or uint16_t) and the integer type through which
// double arguments pass.
template <typename T> struct Ops
{
    using Arg = std::conditional_t<std::is_signed_v<T>, int32_t, int64_t>;

    static T* S(WORD* a) { return reinterpret_cast<T*>(a); }
    static const T* S(const WORD* a) { return reinterpret_cast<const T*>(a); }
    static WORD Low16(uint64_t v) { return WORD(v); }

    static void Fill(WORD* a, double v, int32_t count)
    {
        const WORD w = Low16(uint64_t(TruncateArgument<Arg>(v)));
        for (int32_t i = 0; i < count; ++i)
            a[i] = w;
    }

    static void PackToBytes(BYTE* bytes, const WORD* a, int32_t count)
    {
        const T* s = S(a);
        for (int32_t i = 0; i < count; ++i)
        {
            const int v = s[i];
            bytes[i] = BYTE(v < 0 ? 0 : (v > 255 ? 255 : v));
        }
    }

    static void WidenBytes(WORD* a, const BYTE* bytes, int32_t count)
    {
        for (int32_t i = 0; i < count; ++i)
            a[i] = bytes[i];
    }

    static void ClampToZero(WORD* a, const WORD* b, int32_t count)
    {
        const T* s = S(b);
        for (int32_t i = 0; i < count; ++i)
        {
            if constexpr (std::is_signed_v<T>)
                a[i] = s[i] < 0 ? 0 : WORD(s[i]);
            else
                a[i] = s[i];
        }
    }

    static void CopySamples(WORD* a, const WORD* b, int32_t count)
    {
        if (count > 0)
            std::memmove(a, b, size_t(count) * sizeof(WORD));
    }

    static void Add(WORD* a, const WORD* b, int32_t count)
    {
        for (int32_t i = 0; i < count; ++i)
            a[i] = WORD(a[i] + b[i]);
    }

    static void And(WORD* a, const WORD* b, int32_t count)
    {
        for (int32_t i = 0; i < count; ++i)
            a[i] &= b[i];
    }

    static void Subtract(WORD* a, const WORD* b, int32_t count)
    {
        for (int32_t i = 0; i < count; ++i)
            a[i] = WORD(a[i] - b[i]);
    }

    static void AddConstant(WORD* a, double v, int32_t count)
    {
        const WORD w = Low16(uint64_t(TruncateArgument<Arg>(v)));
        if (w == 0)
            return;
        for (int32_t i = 0; i < count; ++i)
            a[i] = WORD(a[i] + w);
    }

    static void Sum(WORD* a, const WORD* b, const WORD* c, int32_t count)
    {
        for (int32_t i = 0; i < count; ++i)
            a[i] = WORD(b[i] + c[i]);
    }

    static void MultiplyAdd(WORD* a, const WORD* b, const WORD* c, int32_t count)
    {
        // The low 16 bits of a product do not depend on the signedness.
        for (int32_t i = 0; i < count; ++i)
            a[i] = WORD(a[i] + uint32_t(b[i]) * uint32_t(c[i]));
    }

    static void AddScaled(WORD* a, const WORD* b, double v, int32_t count)
    {
        const WORD w = Low16(uint64_t(TruncateArgument<Arg>(v)));
        if (w == 0)
            return;
        if (w == 1)
        {
            Add(a, b, count);
            return;
        }
        for (int32_t i = 0; i < count; ++i)
            a[i] = WORD(a[i] + uint32_t(w) * uint32_t(b[i]));
    }

    static void DivideByConstant(WORD* a, double v, int32_t count)
    {
        const T d = T(Low16(uint64_t(TruncateArgument<Arg>(v))));
        // A divisor of 0 has no quotient: the samples stay as they are.
        if (d == 1 || d == 0)
            return;
        T* s = S(a);
        if (d > 0 && (uint32_t(d) & (uint32_t(d) - 1)) == 0)
        {
            int shift = 0;
            while ((1u << shift) != uint32_t(d))
                ++shift;
            // Arithmetic for signed samples (>> on a negative int), logical
            // for unsigned ones.
            for (int32_t i = 0; i < count; ++i)
                s[i] = T(int32_t(s[i]) >> shift);
            return;
        }
        for (int32_t i = 0; i < count; ++i)
            s[i] = T(int32_t(s[i]) / int32_t(d));
    }

    static void MinMax(WORD* minOut, WORD* maxOut, const WORD* a, int32_t count)
    {
        if (count <= 0)
            return;
        const T* s = S(a);
        T lo = s[0];
        T hi = s[0];
        for (int32_t i = 1; i < count; ++i)
        {
            if (s[i] < lo)
                lo = s[i];
            else if (s[i] > hi)
                hi = s[i];
        }
        *minOut = WORD(lo);
        *maxOut = WORD(hi);
    }

    static void Or(WORD* a, const WORD* b, const WORD* c, int32_t count)
    {
        for (int32_t i = 0; i < count; ++i)
            a[i] = WORD(b[i] | c[i]);
    }

    static void ShiftRight(WORD* a, int32_t s, int32_t count)
    {
        const int shift = s & 31;
        if (shift == 0)
            return;
        T* v = S(a);
        for (int32_t i = 0; i < count; ++i)
            v[i] = T(int32_t(v[i]) >> shift);
    }

    static void ShiftLeft(WORD* a, int32_t s, int32_t count)
    {
        const int shift = s & 31;
        for (int32_t i = 0; i < count; ++i)
            a[i] = WORD(uint32_t(a[i]) << shift);
    }

    static void Convolve(WORD* out, int32_t outCount, const WORD* a, int32_t aCount, const double* taps,
                         int32_t tapCount)
    {
        if (int64_t(outCount) != int64_t(aCount) - tapCount + 1 || outCount <= 0)
            return;
        for (int32_t j = 0; j < outCount; ++j)
            out[j] = 0;
        for (int32_t t = 0; t < tapCount; ++t)
        {
            const uint32_t w = uint32_t(uint64_t(RoundTap<Arg>(taps[t])));
            for (int32_t j = 0; j < outCount; ++j)
                out[j] = WORD(out[j] + w * uint32_t(a[t + j]));
        }
    }

    static void FillInt(WORD* a, int32_t value, int32_t count)
    {
        for (int32_t i = 0; i < count; ++i)
            a[i] = WORD(value);
    }

    static void MakeSubTable(CVectorOps16Sub* out, const CVectorOps16* table)
    {
        out->Fill = table->Fill;
        out->PackToBytes = table->PackToBytes;
        out->WidenBytes = table->WidenBytes;
        out->ClampToZero = table->ClampToZero;
        out->CopySamples = table->CopySamples;
        out->Add = table->Add;
        out->Subtract = table->Subtract;
        out->AddConstant = table->AddConstant;
        out->Sum = table->Sum;
        out->MultiplyAdd = table->MultiplyAdd;
        out->AddScaled = table->AddScaled;
        out->DivideByConstant = table->DivideByConstant;
        out->Convolve = table->Convolve;
    }

    static CVectorOps16 Table()
    {
        return CVectorOps16{Fill,        PackToBytes, WidenBytes,       ClampToZero, CopySamples,
                            Add,         And,         Subtract,         AddConstant, Sum,
                            MultiplyAdd, AddScaled,   DivideByConstant, MinMax,      Or,
                            ShiftRight,  ShiftLeft,   Convolve,         FillInt,     MakeSubTable};
    }
};
} // namespace

const CVectorOps16* GetSignedVectorOps16()
{
    static const CVectorOps16 table = Ops<int16_t>::Table();
    return &table;
}

const CVectorOps16* GetUnsignedVectorOps16()
{
    static const CVectorOps16 table = Ops<uint16_t>::Table();
    return &table;
}
