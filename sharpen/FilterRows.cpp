#include "FilterRows.h"

#include "DivisionTable.h"

#include <cstdlib>
#include <cstring>

const FilterFunctionInfo FilterFunctionTable[] = {
    // function, builder, delay, kernel, odd, element size
    {InterpolarRow, 0, 1, 0, 1, 1},
    {BlurRow, 0, 1, 0, 1, 1},
    {CopyRow, 0, 0, 1, 0, 0},
    {DifferenceRow, 0, 0, 1, 0, 4},
    {SplitChannelRow, 0, 0, 1, 0, 1},
    {MergeChannelsRow, 0, 0, 1, 0, 0},
    {AbsoluteRow, 0, 0, 1, 0, 1},
    {AverageRow, 0, 0, 1, 0, 1},
    {BuildNoiseEstimates, 1, 0, 0, 1, 0},
    {BuildRemoveJpegArtefacts, 1, 0, 5, 0, 0},
};
const int32_t FilterFunctionCount = sizeof FilterFunctionTable / sizeof FilterFunctionTable[0];

const FilterRegistryEntry FilterRegistry[] = {
    {0, nullptr, "Multichannel", 5, 5},
    {1, InterpolarRow, "Interpolar", 3, 37},
    {2, BlurRow, "Blur", 3, 101},
    {3, nullptr, "Median", 3, 33},
    {4, CopyRow, "Copy", 1, 1},
    {5, BuildNoiseEstimates, "Noise estimates", 3, 55},
    {6, BuildRemoveJpegArtefacts, "Remove JPEG artefacts", 5, 5},
    {7, nullptr, "Std. deviation", 3, 15},
    {8, nullptr, "Motion blur", 3, 55},
    {9, nullptr, "Motion blur sparse", 3, 55},
    {10, nullptr, "Salt'n'pepper", 3, 25},
};
const int32_t FilterRegistryCount = sizeof FilterRegistry / sizeof FilterRegistry[0];

namespace
{
// Allocates the node's zero-filled scratch block at its first row; false
// (code 2) when that fails.
bool AllocateScratch(CFilterNode* node, size_t bytes)
{
    node->scratch = calloc(bytes, 1);
    if (!node->scratch)
    {
        node->code = FILTER_MEMORY_ERROR;
        return false;
    }
    node->bytes += bytes;
    return true;
}

// The largest window edge: the blur's divisor n x n must fit the division
// slots' 32 bits.
constexpr int32_t kLargestWindow = 46339;

// The common start of a window filter's row: nothing is computed once the
// node has a code; at the first row the kernel is checked and the scratch
// block of `scratchWords` 64-bit words is allocated.
bool WindowRowReady(CFilterNode* node, size_t scratchWords)
{
    if (node->code)
        return false;
    if (node->rowCounter != 0)
        return true;
    if (node->params.kernelSize < 1 || node->params.kernelSize > kLargestWindow)
    {
        node->code = FILTER_BAD_PARAMETERS;
        return false;
    }
    return AllocateScratch(node, scratchWords * sizeof(int64_t));
}

} // namespace

void BlurRow(CFilterNode* node)
{
    const int32_t n = node->params.kernelSize;
    const int32_t e = n >> 1;
    const int32_t w = node->width;
    const int32_t r = node->rowCounter;
    if (!WindowRowReady(node, static_cast<size_t>(w) + n + 1))
        return;
    if (r == 0)
    {
        AcquireDivisionTable(node, n * n);
        if (node->code)
            return;
    }
    // The node's division table and shift, taken at every row; nothing of
    // a row is kept outside its graph, so graphs may run side by side.
    const uint8_t* table = nullptr;
    int32_t shift = 0;
    GetDivisionTable(node, &table, &shift);

    // Column sums for the image columns -e .. w - 1 + e, at index column + e.
    // Window sums reach 255 n^2 and are kept in 64 bits, so even the widest
    // windows stay inside the table.
    int64_t* col = static_cast<int64_t*>(node->scratch);
    uint8_t* out = node->outputRow;
    const int32_t columns = w + n - 1;
    if (r == 0)
    {
        for (int32_t k = 0; k < columns; ++k)
        {
            int64_t sum = 0;
            for (int32_t y = -e; y <= e; ++y)
                sum += FilterInputRow(node, 0, y)[k - e];
            col[k] = sum;
        }
        int64_t s = 0;
        for (int32_t k = 0; k < n; ++k)
            s += col[k];
        out[0] = table[s >> shift];
        for (int32_t x = 1; x < w; ++x)
        {
            s += col[x + n - 1] - col[x - 1];
            out[x] = table[s >> shift];
        }
        return;
    }
    // The row r + e enters the window and row r - e - 1 (the delay row)
    // leaves it; each column is brought up to date just before it enters the
    // window sum.
    const uint8_t* enter = FilterInputRow(node, 0, r + e) - e;
    const uint8_t* leave = FilterInputRow(node, 0, r - e - 1) - e;
    int64_t s = 0;
    for (int32_t k = 0; k < n; ++k)
    {
        col[k] += enter[k] - leave[k];
        s += col[k];
    }
    out[0] = table[s >> shift];
    for (int32_t x = 1; x < w; ++x)
    {
        const int32_t k = x + n - 1;
        col[k] += enter[k] - leave[k];
        s += col[k] - col[x - 1];
        out[x] = table[s >> shift];
    }
}

void InterpolarRow(CFilterNode* node)
{
    const int32_t g = node->params.kernelSize;
    const int32_t e = g >> 1;
    const int32_t w = node->width;
    const int32_t r = node->rowCounter;
    if (!WindowRowReady(node, 3 * static_cast<size_t>(g) + 3 * (static_cast<size_t>(g) + w - 1) + 5))
        return;
    // The fit's constants, from the node's own kernel size.
    const int64_t fitMinus2 = g - 2;
    const int64_t fitPlus2 = g + 2;
    const int64_t gg = static_cast<int64_t>(g) * g;

    // Per column (image column k - e at index k): the window's vertical
    // sums of I, q I and q^2 I, q the row position 0 .. G - 1 from the top.
    const int32_t columns = w + g - 1;
    int64_t* v0 = static_cast<int64_t*>(node->scratch);
    int64_t* v1 = v0 + columns;
    int64_t* v2 = v1 + columns;
    if (r == 0)
    {
        for (int32_t k = 0; k < columns; ++k)
        {
            int64_t s0 = 0, s1 = 0, s2 = 0;
            for (int32_t q = 0; q < g; ++q)
            {
                int64_t i = FilterInputRow(node, 0, q - e)[k - e];
                s0 += i;
                s1 += q * i;
                s2 += static_cast<int64_t>(q) * q * i;
            }
            v0[k] = s0;
            v1[k] = s1;
            v2[k] = s2;
        }
    }
    else
    {
        // The window moves down one row: the delay row r - e - 1 leaves at
        // position 0 and row r + e enters at position G - 1.
        const uint8_t* enter = FilterInputRow(node, 0, r + e) - e;
        const uint8_t* leave = FilterInputRow(node, 0, r - e - 1) - e;
        for (int32_t k = 0; k < columns; ++k)
        {
            int64_t in = enter[k];
            v0[k] += in - leave[k];
            v1[k] += g * in - v0[k];
            v2[k] += gg * in - 2 * v1[k] - v0[k];
        }
    }

    // The five window moments over columns x .. x + G - 1 (position p), moved
    // right one column at a time in the same way.
    int64_t s0 = 0, sx = 0, sy = 0, sxx = 0, syy = 0;
    for (int32_t p = 0; p < g; ++p)
    {
        s0 += v0[p];
        sx += p * v0[p];
        sxx += static_cast<int64_t>(p) * p * v0[p];
        sy += v1[p];
        syy += v2[p];
    }
    uint8_t* out = node->outputRow;
    for (int32_t x = 0;; ++x)
    {
        int64_t t1 = (sx + sy - sxx - syy) / fitMinus2;
        int64_t t2 = 15 * (sx + sy + s0 + t1) / fitPlus2;
        int64_t v = (t2 - 4 * s0) / gg;
        out[x] = static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v));
        if (x + 1 == w)
            break;
        int64_t in = v0[x + g];
        s0 += in - v0[x];
        sx += g * in - s0;
        sxx += gg * in - 2 * sx - s0;
        sy += v1[x + g] - v1[x];
        syy += v2[x + g] - v2[x];
    }
}

void CopyRow(CFilterNode* node)
{
    memcpy(node->outputRow, FilterInputRow(node, 0, node->rowCounter),
           static_cast<size_t>(node->width) * node->elementSize);
}

void DifferenceRow(CFilterNode* node)
{
    const uint8_t* a = FilterInputRow(node, 0, node->rowCounter);
    const uint8_t* b = FilterInputRow(node, 1, node->rowCounter);
    int32_t* out = reinterpret_cast<int32_t*>(node->outputRow);
    for (int32_t x = 0; x < node->width; ++x)
        out[x] = static_cast<int32_t>(a[x]) - static_cast<int32_t>(b[x]);
}

void AbsoluteRow(CFilterNode* node)
{
    const int32_t* in = reinterpret_cast<const int32_t*>(FilterInputRow(node, 0, node->rowCounter));
    const uint32_t shift = node->params.shift & 31u;
    uint8_t* out = node->outputRow;
    for (int32_t x = 0; x < node->width; ++x)
    {
        uint32_t magnitude = in[x] < 0 ? 0u - static_cast<uint32_t>(in[x]) : static_cast<uint32_t>(in[x]);
        out[x] = static_cast<uint8_t>(magnitude << shift);
    }
}

void AverageRow(CFilterNode* node)
{
    const uint8_t* a = FilterInputRow(node, 0, node->rowCounter);
    const uint8_t* b = FilterInputRow(node, 1, node->rowCounter);
    uint8_t* out = node->outputRow;
    for (int32_t x = 0; x < node->width; ++x)
        out[x] = static_cast<uint8_t>((a[x] + b[x]) >> 1);
}

void SplitChannelRow(CFilterNode* node)
{
    const FilterFormat format = node->params.format;
    const FilterChannel channel = node->params.channel;
    node->code = FILTER_BAD_PARAMETERS;
    if (FilterFormatIsIndexed(format))
    {
        node->code = FILTER_WRONG_PIXEL_FORMAT;
        return;
    }
    const int32_t bits = FilterFormatBits(format);
    if (bits == 0 || bits % 8 != 0 || FilterFormatIs16Bit(format) ||
        FilterChannelRepresentation(format, channel) != FILTER_REP_SAMPLE)
        return;
    const int32_t pixelBytes = bits / 8;
    const int32_t offset = FilterChannelOffset(format, channel);
    const uint8_t* in = FilterInputRow(node, 0, node->rowCounter) + offset;
    uint8_t* out = node->outputRow;
    for (int32_t x = 0; x < node->width; ++x)
        out[x] = in[static_cast<size_t>(x) * pixelBytes];
    node->code = FILTER_OK;
}

void MergeChannelsRow(CFilterNode* node)
{
    const FilterFormat format = node->params.format;
    node->code = FILTER_BAD_PARAMETERS;
    if (FilterFormatIsIndexed(format) || (FilterFormatIsGray(format) && !FilterFormatHasAlpha(format)))
    {
        node->code = FILTER_WRONG_PIXEL_FORMAT;
        return;
    }
    if (!((format >= 5 && format <= 10) || format == 12 || format == 13))
        return;
    const int32_t pixelBytes = FilterFormatBits(format) / 8;
    const int32_t inputs = FilterNodeCount(node->producers);
    for (int32_t j = 0; j < inputs; ++j)
        if (FilterChannelRepresentation(format, node->producers[j]->params.channel) != FILTER_REP_SAMPLE)
            return;
    for (int32_t j = 0; j < inputs; ++j)
    {
        const int32_t offset = FilterChannelOffset(format, node->producers[j]->params.channel);
        const uint8_t* in = FilterInputRow(node, j, node->rowCounter);
        uint8_t* out = node->outputRow + offset;
        for (int32_t x = 0; x < node->width; ++x)
            out[static_cast<size_t>(x) * pixelBytes] = in[x];
    }
    node->code = FILTER_OK;
}

namespace
{
// The source of a builder's sub-graph, recorded in the node; null when it
// cannot be allocated (the node then has no sub-graph).
CFilterNode* NewSubGraphSource(CFilterNode* node)
{
    node->subSource = NewFilterNode(nullptr, node->width, node->height, nullptr, nullptr);
    return node->subSource;
}
} // namespace

void BuildNoiseEstimates(CFilterNode* node)
{
    CFilterNode* a = NewSubGraphSource(node);
    if (!a)
        return;
    CFilterNode* b = ChainFilterNode(a, BlurRow, &node->params);
    if (!b)
        return;
    CFilterNode* const pair[2] = {a, b};
    CFilterNode* d = JoinFilterNodes(pair, DifferenceRow, 2, &node->params);
    if (!d)
        return;
    CFilterNode* abs = ChainFilterNode(d, AbsoluteRow, &node->params);
    if (!abs)
        return;
    ChainFilterNode(abs, BlurRow, &node->params);
}

void BuildRemoveJpegArtefacts(CFilterNode* node)
{
    CFilterNode* a = NewSubGraphSource(node);
    if (!a)
        return;
    CFilterNode* fit = ChainFilterNode(a, InterpolarRow, &node->params);
    if (!fit)
        return;
    CFilterNode* const pair[2] = {a, fit};
    JoinFilterNodes(pair, AverageRow, 2, &node->params);
}
