#include "ColorLut8.h"

#include "ColorLutError.h"

#include <cstring>

namespace
{

void CheckChannelCount(int32_t count, const char* what)
{
    if (count < 1 || count > kLutMaxDimensions)
        throw CLutDimensionError(std::string(what) + " count " + std::to_string(count) +
                                 " is outside 1 to 5");
}

} // namespace

VColorLut8::VColorLut8(int32_t inputCount, int32_t outputCount)
{
    CheckChannelCount(inputCount, "input");
    CheckChannelCount(outputCount, "output");
    m_inputCount = inputCount;
    m_outputCount = outputCount;
}

void VColorLut8::SetName(const char* name)
{
    m_name = name ? std::string(name).substr(0, kMaxName) : std::string();
}

int32_t VColorLut8::GetGridSize(int32_t dimension) const
{
    CheckLutDimension(dimension);
    return m_gridSize[dimension];
}

CColorLut8::CColorLut8(int32_t inputCount, int32_t outputCount, const CGridSamples& grid,
                       const VUserFunctor8* functor)
    : VColorLut8(inputCount, outputCount), m_functor(functor)
{
    Fill(grid);
}

void CColorLut8::Fill(const CGridSamples& grid)
{
    if (!m_functor)
        throw CLutFunctorError("a colour lookup table cannot be filled without a functor");

    const int k = m_inputCount;
    const size_t outCount = static_cast<size_t>(m_outputCount);
    int32_t gridSize[kLutMaxDimensions];
    for (int d = 0; d < kLutMaxDimensions; ++d)
        gridSize[d] = grid.GetLevelCount(d);

    // The functor always gets room for a full tuple, whatever this table's
    // counts are; unused input bytes are 0.
    uint8_t in[kLutMaxDimensions] = {};
    uint8_t out[kLutMaxDimensions] = {};

    if (k == 1)
    {
        std::vector<uint8_t> table(256 * outCount);
        for (int v = 0; v < 256; ++v)
        {
            in[0] = static_cast<uint8_t>(v);
            (*m_functor)(in, out);
            std::memcpy(&table[v * outCount], out, outCount);
        }
        std::memcpy(m_gridSize, gridSize, sizeof(m_gridSize));
        m_table.swap(table);
        return;
    }

    // Cells and fractions of every input value, per input dimension.
    uint8_t cell[kLutMaxDimensions][256] = {};
    uint16_t fraction[kLutMaxDimensions][256] = {};
    std::vector<uint8_t> levels[kLutMaxDimensions];
    for (int d = 0; d < k; ++d)
    {
        const int32_t n = gridSize[d];
        if (n < 2 || n > 256)
            throw CLutRangeError("input dimension " + std::to_string(d) + " has " + std::to_string(n) +
                                 " levels; a table needs 2 to 256");
        levels[d].resize(n);
        for (int32_t j = 0; j < n; ++j)
            levels[d][j] = grid.GetLevel(d, j);
        const std::vector<uint8_t>& level = levels[d];
        bool rising = level.front() == 0 && level.back() == 255;
        for (int32_t j = 1; rising && j < n; ++j)
            rising = level[j - 1] < level[j];
        if (!rising)
            throw CLutRangeError("the levels of input dimension " + std::to_string(d) +
                                 " do not rise strictly from 0 to 255");

        int32_t j = 0;
        for (int v = 0; v < 255; ++v)
        {
            while (v >= level[j + 1])
                ++j;
            cell[d][v] = static_cast<uint8_t>(j);
            fraction[d][v] = static_cast<uint16_t>(((v - level[j]) * 256) / (level[j + 1] - level[j]));
        }
        cell[d][255] = static_cast<uint8_t>(n - 2);
        fraction[d][255] = 256;
    }

    // Corner offsets from the strides of the input dimensions.
    ptrdiff_t stride[kLutMaxDimensions];
    size_t points = 1;
    for (int d = 0; d < kLutMaxDimensions; ++d)
    {
        stride[d] = static_cast<ptrdiff_t>(points);
        points *= static_cast<size_t>(gridSize[d]);
    }
    ptrdiff_t cornerOffset[kMaxCorners + 1] = {};
    for (int corner = 1; corner < (1 << k); ++corner)
        for (int d = 0; d < k; ++d)
            if (corner & (1 << d))
                cornerOffset[corner] += stride[d] * static_cast<ptrdiff_t>(outCount);

    // Every grid point, dimension 0 innermost. Dimensions beyond the inputs
    // (a grid with more dimensions than the table has inputs) repeat the
    // first slice; Apply never reaches them.
    std::vector<uint8_t> table(points * outCount);
    int32_t index[kLutMaxDimensions] = {};
    for (size_t p = 0; p < points; ++p)
    {
        for (int d = 0; d < kLutMaxDimensions; ++d)
            in[d] = d < k ? levels[d][index[d]] : 0;
        (*m_functor)(in, out);
        std::memcpy(&table[p * outCount], out, outCount);
        for (int d = 0; d < kLutMaxDimensions && ++index[d] == gridSize[d]; ++d)
            index[d] = 0;
    }

    std::memcpy(m_gridSize, gridSize, sizeof(m_gridSize));
    std::memcpy(m_cornerOffset, cornerOffset, sizeof(m_cornerOffset));
    std::memcpy(m_cell, cell, sizeof(m_cell));
    std::memcpy(m_fraction, fraction, sizeof(m_fraction));
    m_table.swap(table);
}

void CColorLut8::Apply(const uint8_t* input, uint8_t* output, ptrdiff_t count, ptrdiff_t inputStride,
                       ptrdiff_t outputStride) const
{
    if (inputStride == 0)
        inputStride = m_inputCount;
    if (outputStride == 0)
        outputStride = m_outputCount;
    if (m_inputCount == 3 && m_outputCount == 3)
    {
        Apply3(input, output, count, inputStride, outputStride);
        return;
    }
    for (ptrdiff_t i = 0; i < count; ++i)
        ApplyOne(input + i * inputStride, output + i * outputStride);
}

namespace
{
// The tetrahedron of a cube cell, by the order of the three fractions:
// indexed by (f0 >= f1) | (f1 >= f2) << 1 | (f0 >= f2) << 2, the corner
// reached after the first and the second step up (as corner bits) and which
// fractions are the largest, middle and smallest. The two indices that no
// three numbers give (3 and 4) repeat a neighbour; among equal fractions
// any order gives the same result, as a corner between them weighs 0.
struct CTetrahedron
{
    uint8_t first, second;
    uint8_t largest, middle, smallest;
};

constexpr CTetrahedron kTetrahedra[8] = {
    {4, 6, 2, 1, 0}, // f2 > f1 > f0
    {4, 5, 2, 0, 1}, // f2 > f0 >= f1
    {2, 6, 1, 2, 0}, // f1 >= f2 > f0
    {1, 3, 0, 1, 2}, // no three numbers: as 7
    {2, 3, 1, 0, 2}, // no three numbers: as 6
    {1, 5, 0, 2, 1}, // f0 >= f2 > f1
    {2, 3, 1, 0, 2}, // f1 > f0 >= f2
    {1, 3, 0, 1, 2}, // f0 >= f1 >= f2
};
} // namespace

void CColorLut8::Apply3(const uint8_t* input, uint8_t* output, ptrdiff_t count, ptrdiff_t inputStride,
                        ptrdiff_t outputStride) const
{
    // ApplyOne unrolled for three dimensions and without branches: the
    // cell's base entry, the tetrahedron that the fractions' order picks,
    // and the four corner weights.
    const uint8_t* table = m_table.data();
    const size_t n0 = static_cast<size_t>(m_gridSize[0]);
    const size_t n1 = static_cast<size_t>(m_gridSize[1]);
    const ptrdiff_t* offset = m_cornerOffset;
    for (ptrdiff_t i = 0; i < count; ++i)
    {
        const uint8_t* in = input + i * inputStride;
        const uint8_t v0 = in[0], v1 = in[1], v2 = in[2];
        const int f[3] = {m_fraction[0][v0], m_fraction[1][v1], m_fraction[2][v2]};
        const uint8_t* base = table + (m_cell[0][v0] + n0 * (m_cell[1][v1] + n1 * m_cell[2][v2])) * 3;
        const CTetrahedron& t = kTetrahedra[(f[0] >= f[1]) | (f[1] >= f[2]) << 1 | (f[0] >= f[2]) << 2];
        const int fa = f[t.largest], fb = f[t.middle], fc = f[t.smallest];
        const int w0 = 256 - fa, w1 = fa - fb, w2 = fb - fc, w3 = fc;
        const uint8_t* p1 = base + offset[t.first];
        const uint8_t* p2 = base + offset[t.second];
        const uint8_t* p3 = base + offset[7];
        const int r0 = (128 + w0 * base[0] + w1 * p1[0] + w2 * p2[0] + w3 * p3[0]) >> 8;
        const int r1 = (128 + w0 * base[1] + w1 * p1[1] + w2 * p2[1] + w3 * p3[1]) >> 8;
        const int r2 = (128 + w0 * base[2] + w1 * p1[2] + w2 * p2[2] + w3 * p3[2]) >> 8;
        uint8_t* out = output + i * outputStride;
        out[0] = static_cast<uint8_t>(r0);
        out[1] = static_cast<uint8_t>(r1);
        out[2] = static_cast<uint8_t>(r2);
    }
}

void CColorLut8::ApplyOne(const uint8_t* input, uint8_t* output) const
{
    const int k = m_inputCount;
    const int outCount = m_outputCount;
    if (k == 1)
    {
        std::memmove(output, &m_table[static_cast<size_t>(input[0]) * outCount], outCount);
        return;
    }

    // Base entry of the cell, and the dimensions in order of decreasing
    // fraction (insertion sort; equal fractions give a corner weight 0, so
    // their order does not matter).
    size_t base = 0;
    int order[kLutMaxDimensions];
    int fraction[kLutMaxDimensions];
    for (int d = k - 1; d >= 0; --d)
    {
        const uint8_t v = input[d];
        base = base * static_cast<size_t>(m_gridSize[d]) + m_cell[d][v];
        const int f = m_fraction[d][v];
        int at = k - 1 - d;
        for (; at > 0 && fraction[at - 1] < f; --at)
        {
            fraction[at] = fraction[at - 1];
            order[at] = order[at - 1];
        }
        fraction[at] = f;
        order[at] = d;
    }

    // Corner i of the path is the base moved up in the first i dimensions of
    // the order; its weight is the drop of the fraction at that step.
    const uint8_t* corner[kLutMaxDimensions + 1];
    int weight[kLutMaxDimensions + 1];
    const uint8_t* entry = &m_table[base * outCount];
    int reached = 0;
    int previous = 256;
    for (int i = 0; i < k; ++i)
    {
        corner[i] = entry + m_cornerOffset[reached];
        weight[i] = previous - fraction[i];
        previous = fraction[i];
        reached |= 1 << order[i];
    }
    corner[k] = entry + m_cornerOffset[reached];
    weight[k] = previous;

    uint8_t result[kLutMaxDimensions];
    for (int c = 0; c < outCount; ++c)
    {
        int sum = 128;
        for (int i = 0; i <= k; ++i)
            sum += weight[i] * corner[i][c];
        result[c] = static_cast<uint8_t>(sum >> 8);
    }
    std::memcpy(output, result, outCount);
}
