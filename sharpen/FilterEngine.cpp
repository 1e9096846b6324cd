#include "FilterEngine.h"

#include "DivisionTable.h"
#include "FilterRows.h"
#include "BorderIndex.h"

#include <cstdlib>
#include <cstring>

const FilterErrorEntry FilterErrorTexts[8] = {
    {FILTER_OK, "No errors"},
    {FILTER_ABORTED, "Aborted by user"},
    {FILTER_MEMORY_ERROR, "Memory error"},
    {FILTER_BAD_PARAMETERS, "Bad parameters passed"},
    {FILTER_CONFIGURATION_ERROR, "Filter configuration error"},
    {FILTER_WRONG_PIXEL_FORMAT, "Wrong pixel format"},
    {FILTER_WRONG_IMAGE_SIZE, "Wrong image size"},
    {FILTER_REPRESENTATION_ERROR, "Data representation error"},
};

const char* FilterErrorMessage(int32_t code)
{
    for (const FilterErrorEntry& e : FilterErrorTexts)
        if (e.code == code)
            return e.text;
    return "";
}

const FilterFunctionInfo* FindFilterFunction(FilterRowFunction function)
{
    if (!function)
        return nullptr;
    for (int32_t i = 0; i < FilterFunctionCount; ++i)
        if (FilterFunctionTable[i].function == function)
            return &FilterFunctionTable[i];
    return nullptr;
}

// ---------------------------------------------------------------------------
// Node lists: null-terminated arrays, allocated zero-filled for four entries
// and grown by four whenever an append makes the count a multiple of four,
// so there is always room for the terminator.

int32_t FilterNodeCount(CFilterNode* const* list)
{
    int32_t n = 0;
    while (list && list[n])
        ++n;
    return n;
}

namespace
{
constexpr int32_t kListStep = 4;

CFilterNode** NewNodeList()
{
    return static_cast<CFilterNode**>(calloc(kListStep, sizeof(CFilterNode*)));
}

bool AppendNode(CFilterNode*** list, CFilterNode* node)
{
    int32_t count = FilterNodeCount(*list);
    if ((count + 1) % kListStep == 0)
    {
        size_t capacity = static_cast<size_t>(count + 1 + kListStep);
        void* grown = realloc(*list, capacity * sizeof(CFilterNode*));
        if (!grown)
            return false;
        *list = static_cast<CFilterNode**>(grown);
        for (size_t i = count; i < capacity; ++i)
            (*list)[i] = nullptr;
    }
    (*list)[count] = node;
    return true;
}

// Removes every occurrence of the node.
void RemoveNode(CFilterNode** list, const CFilterNode* node)
{
    if (!list)
        return;
    int32_t to = 0;
    for (int32_t from = 0; list[from]; ++from)
        if (list[from] != node)
            list[to++] = list[from];
    while (list[to])
        list[to++] = nullptr;
}

void ReplaceNode(CFilterNode** list, const CFilterNode* from, CFilterNode* to)
{
    for (int32_t i = 0; list && list[i]; ++i)
        if (list[i] == from)
            list[i] = to;
}

bool HasConsumers(const CFilterNode* n)
{
    return n->consumers && n->consumers[0];
}

void FreeRing(CFilterRing* ring)
{
    if (!ring)
        return;
    free(ring->table);
    free(ring->buffers);
    free(ring);
}

// Frees the node and everything downstream of it. The node first leaves its
// producers' consumer lists; each consumer leaves this node's list and loses
// this node as producer before it is freed, so a node fed by several
// producers is freed exactly once.
void FreeFilterNode(CFilterNode* n)
{
    if (!n)
        return;
    for (int32_t i = 0; n->producers && n->producers[i]; ++i)
        RemoveNode(n->producers[i]->consumers, n);
    while (n->consumers && n->consumers[0])
    {
        CFilterNode* c = n->consumers[0];
        RemoveNode(n->consumers, c);
        RemoveNode(c->producers, n);
        FreeFilterNode(c);
    }
    FreeFilterNode(n->subSource);
    ReleaseDivisionTable(n);
    FreeRing(n->ring);
    free(n->scratch);
    free(n->consumers);
    free(n->producers);
    free(n);
}

// Sets the sink pointer of the node and of every node downstream.
void SetSinkDownstream(CFilterNode* n, CFilterNode* sink)
{
    n->sink = sink;
    for (int32_t i = 0; n->consumers && n->consumers[i]; ++i)
        SetSinkDownstream(n->consumers[i], sink);
}

void SetRootAndSinkDownstream(CFilterNode* n, CFilterNode* root, CFilterNode* sink)
{
    n->root = root;
    n->sink = sink;
    for (int32_t i = 0; n->consumers && n->consumers[i]; ++i)
        SetRootAndSinkDownstream(n->consumers[i], root, sink);
}

// Links the node as a consumer of the producer; false (producer's code 2)
// when the producer's list cannot grow.
bool LinkProducer(CFilterNode* producer, CFilterNode* node)
{
    if (!AppendNode(&producer->consumers, node))
    {
        producer->code = FILTER_MEMORY_ERROR;
        return false;
    }
    node->root = producer->root;
    SetSinkDownstream(producer->root, node);
    if (!AppendNode(&node->producers, producer))
        node->code = FILTER_MEMORY_ERROR;
    return true;
}
} // namespace

// ---------------------------------------------------------------------------
// Building

CFilterNode* NewFilterNode(FilterRowFunction function, int32_t width, int32_t height, uint8_t** inputRows,
                           const CFilterParams* params)
{
    CFilterNode* n = static_cast<CFilterNode*>(calloc(1, sizeof(CFilterNode)));
    if (!n)
        return nullptr;
    n->consumers = NewNodeList();
    n->producers = NewNodeList();
    if (!n->consumers || !n->producers)
    {
        free(n->consumers);
        free(n->producers);
        free(n);
        return nullptr;
    }
    n->width = width;
    n->height = height;
    n->expectedInputs = 1;
    if (inputRows)
    {
        n->inputRows[0] = inputRows;
        n->boundInputs = 1;
    }
    if (params)
    {
        n->params = *params;
    }
    else
    {
        n->params.kernelSize = 1;
        n->params.borderMode = FILTER_BORDER_MIRROR;
        n->params.colourMode = 0;
        n->params.channel = FILTER_ALL_CHANNELS;
    }
    n->function = function;
    n->elementSize = 1;
    n->root = n;
    n->sink = n;
    n->divisionSlot = -1;

    const FilterFunctionInfo* info = FindFilterFunction(function);
    if (!info)
        return n;
    n->delay = info->delay;
    if (info->elementSize)
        n->elementSize = info->elementSize;
    if (info->kernelSize)
        n->params.kernelSize = info->kernelSize;
    if (info->oddKernel)
        n->params.kernelSize = (n->params.kernelSize & ~1) + 1;
    if (info->isBuilder)
    {
        n->function = nullptr;
        function(n);
        CFilterNode* sub = n->subSource;
        if (!sub)
        {
            n->code = FILTER_CONFIGURATION_ERROR;
        }
        else
        {
            n->params.kernelSize = sub->params.kernelSize;
            n->delay = sub->delay;
            n->elementSize = sub->sink->elementSize;
        }
    }
    return n;
}

CFilterNode* ChainFilterNode(CFilterNode* producer, FilterRowFunction function, const CFilterParams* params)
{
    CFilterNode* n = NewFilterNode(function, producer->width, producer->height, nullptr, params);
    if (!n)
    {
        producer->code = FILTER_MEMORY_ERROR;
        return nullptr;
    }
    n->params.borderMode = producer->params.borderMode;
    if (!LinkProducer(producer, n))
    {
        FreeFilterNode(n);
        return nullptr;
    }
    return n;
}

CFilterNode* JoinFilterNodes(CFilterNode* const* producers, FilterRowFunction function, int32_t n,
                             const CFilterParams* params)
{
    if (!producers || !producers[0])
        return nullptr;
    if (n < 1 || n > FILTER_MAX_INPUTS)
    {
        producers[0]->code = FILTER_BAD_PARAMETERS;
        return nullptr;
    }
    CFilterNode* first = producers[0];
    CFilterNode* node = NewFilterNode(function, first->width, first->height, nullptr, params);
    if (!node)
    {
        first->code = FILTER_MEMORY_ERROR;
        return nullptr;
    }
    node->params.borderMode = first->params.borderMode;
    node->expectedInputs = n;
    if (node->subSource)
        node->subSource->expectedInputs = n;
    for (int32_t j = 0; j < n; ++j)
    {
        if (!LinkProducer(producers[j], node))
        {
            FreeFilterNode(node);
            return nullptr;
        }
    }
    return node;
}

void SetFilterProgress(CFilterNode* node, FilterProgressCallback callback, void* context)
{
    node->root->progress = callback;
    node->root->progressContext = context;
}

void SetFilterOutputRow(CFilterNode* node, uint8_t* row)
{
    node->sink->outputRow = row;
}

void FreeFilterGraph(CFilterNode* source)
{
    FreeFilterNode(source);
}

// ---------------------------------------------------------------------------
// Preparation

namespace
{
// Replaces a builder node B by its sub-graph (source S, last node T): B
// keeps its producers and becomes the sub-graph's source in S's place; T
// takes over B's former consumers and output row.
void ExpandBuilder(CFilterNode* b)
{
    while (CFilterNode* s = b->subSource)
    {
        CFilterNode* t = s->sink;
        b->subSource = s->subSource;
        s->subSource = nullptr;
        b->params = s->params;
        b->function = s->function;
        b->delay = s->delay;
        if (s->code)
            b->code = s->code;

        CFilterNode* root = b->root;
        CFilterNode* sink = root->sink;
        if (t != s)
        {
            CFilterNode** formerConsumers = b->consumers;
            b->consumers = s->consumers;
            for (int32_t i = 0; b->consumers[i]; ++i)
                ReplaceNode(b->consumers[i]->producers, s, b);
            s->consumers = t->consumers; // empty: T was the sub-graph's sink
            t->consumers = formerConsumers;
            for (int32_t i = 0; t->consumers[i]; ++i)
                ReplaceNode(t->consumers[i]->producers, b, t);
            t->outputRow = b->outputRow;
            if (!HasConsumers(t))
                sink = t;
        }
        SetRootAndSinkDownstream(root, root, sink);
        FreeFilterNode(s);
    }
}

void ExpandBuilders(CFilterNode* n)
{
    ExpandBuilder(n);
    for (int32_t i = 0; n->consumers[i]; ++i)
        ExpandBuilders(n->consumers[i]);
}

void PropagateDepth(CFilterNode* n)
{
    for (int32_t i = 0; n->producers[i]; ++i)
    {
        CFilterNode* p = n->producers[i];
        int32_t d = (n->params.kernelSize >> 1) + n->depth;
        if (d > p->depth)
        {
            p->depth = d;
            PropagateDepth(p);
        }
    }
}

// The ring margin (M - 1) and extra rows that the node's consumers need.
void ComputeMargins(CFilterNode* n)
{
    int32_t m = 1;
    for (int32_t i = 0; n->consumers[i]; ++i)
    {
        int32_t need = (n->consumers[i]->params.kernelSize >> 1) + 1;
        if (need > m)
            m = need;
    }
    int32_t extra = 0;
    for (int32_t i = 0; n->consumers[i]; ++i)
    {
        const CFilterNode* c = n->consumers[i];
        int32_t x = c->delay + (c->params.kernelSize >> 1) - c->depth - 2 * m + n->depth + 2;
        if (x > extra)
            extra = x;
    }
    n->marginPlus1 = m;
    n->extraRows = extra;
    for (int32_t i = 0; n->consumers[i]; ++i)
        ComputeMargins(n->consumers[i]);
}

CFilterRing* NewRing(int32_t margin, int32_t width, int32_t elementSize, int32_t height, int32_t extraRows,
                     int32_t borderMode, size_t* bytes)
{
    int64_t virtualRows = static_cast<int64_t>(height) + 2 * static_cast<int64_t>(margin);
    int64_t physical = static_cast<int64_t>(extraRows) + 2 * static_cast<int64_t>(margin) + 1;
    if (physical > virtualRows)
        physical = virtualRows;
    int64_t stride = (static_cast<int64_t>(width) + 2 * static_cast<int64_t>(margin)) * elementSize;
    if (virtualRows <= 0 || physical <= 0 || stride <= 0 || virtualRows > INT32_MAX)
        return nullptr;
    size_t bufferBytes;
    if (__builtin_mul_overflow(static_cast<size_t>(stride), static_cast<size_t>(physical), &bufferBytes))
        return nullptr;

    CFilterRing* ring = static_cast<CFilterRing*>(calloc(1, sizeof(CFilterRing)));
    if (!ring)
        return nullptr;
    ring->margin = margin;
    ring->width = width;
    ring->elementSize = elementSize;
    ring->height = height;
    ring->borderMode = borderMode;
    ring->physicalRows = static_cast<int32_t>(physical);
    ring->table = static_cast<uint8_t**>(calloc(static_cast<size_t>(virtualRows), sizeof(uint8_t*)));
    ring->buffers = static_cast<uint8_t*>(calloc(bufferBytes, 1));
    if (!ring->table || !ring->buffers)
    {
        FreeRing(ring);
        return nullptr;
    }
    for (int64_t v = 0; v < virtualRows; ++v)
        ring->table[v] = ring->buffers + (v % physical) * stride + static_cast<int64_t>(margin) * elementSize;
    ring->rows = ring->table + margin;
    *bytes += bufferBytes + static_cast<size_t>(virtualRows) * sizeof(uint8_t*) + sizeof(CFilterRing);
    return ring;
}

// The input slot of consumer c that the producer p binds: the first unbound
// slot at p's position in c's producer list, else the next free slot.
int32_t InputSlotFor(const CFilterNode* c, const CFilterNode* p)
{
    for (int32_t j = 0; j < FILTER_MAX_INPUTS && c->producers[j]; ++j)
        if (c->producers[j] == p && !c->inputRows[j])
            return j;
    for (int32_t j = 0; j < FILTER_MAX_INPUTS; ++j)
        if (!c->inputRows[j])
            return j;
    return -1;
}

// Gives the node its rows (a ring, or its own input when it merely passes
// rows on), binds them into its consumers and prepares every consumer whose
// inputs are all bound. False when a ring cannot be allocated.
bool PrepareNode(CFilterNode* n)
{
    if (!HasConsumers(n))
        return true;
    uint8_t** rows = n->inputRows[0];
    // A node that merely passes rows on hands its consumers its producer's
    // rows. When those lie in a ring sized for this node's own window while
    // a consumer still reads rows behind the current one (a delay row), the
    // node keeps a ring of its own.
    const bool passesShortRing = n->extraRows > 0 && n->producers[0] && n->producers[0]->ring;
    if (n->function || n->marginPlus1 > 1 || passesShortRing)
    {
        if (!n->ring)
        {
            n->ring = NewRing(n->marginPlus1 - 1, n->width, n->elementSize, n->height, n->extraRows,
                              n->params.borderMode, &n->bytes);
            if (!n->ring)
            {
                n->code = FILTER_MEMORY_ERROR;
                return false;
            }
        }
        rows = n->ring->rows;
    }
    for (int32_t i = 0; n->consumers[i]; ++i)
    {
        CFilterNode* c = n->consumers[i];
        int32_t slot = InputSlotFor(c, n);
        if (slot < 0)
        {
            c->code = FILTER_CONFIGURATION_ERROR;
            return false;
        }
        c->inputRows[slot] = rows;
        if (++c->boundInputs == c->expectedInputs && !PrepareNode(c))
            return false;
    }
    return true;
}

void MarkUnexpanded(CFilterNode* n)
{
    if (n->subSource)
        n->code = FILTER_CONFIGURATION_ERROR;
    for (int32_t i = 0; n->consumers[i]; ++i)
        MarkUnexpanded(n->consumers[i]);
}
} // namespace

void PrepareFilterGraph(CFilterNode* source)
{
    ExpandBuilders(source);
    CFilterNode* sink = source->sink;
    if (sink->depth < 1)
        sink->depth = 1;
    PropagateDepth(sink);
    ComputeMargins(source);
    if (PrepareNode(source))
        MarkUnexpanded(source);
}

// ---------------------------------------------------------------------------
// Computing

void FillRingBorders(CFilterRing* ring, int32_t r)
{
    const int32_t m = ring->margin;
    const int32_t w = ring->width;
    const int32_t h = ring->height;
    const size_t s = static_cast<size_t>(ring->elementSize);
    const size_t stride = (static_cast<size_t>(w) + 2 * static_cast<size_t>(m)) * s;
    uint8_t** rows = ring->rows;
    if (r < h)
    {
        uint8_t* row = rows[r];
        for (int32_t x = 1; x <= m; ++x)
        {
            memcpy(row - x * s, row + MirrorIndex(-x, w) * s, s);
            memcpy(row + (w - 1 + x) * s, row + MirrorIndex(w - 1 + x, w) * s, s);
        }
    }
    if (r <= m)
    {
        for (int32_t v = -m; v < 0; ++v)
            if (MirrorIndex(v, h) == r)
                memcpy(rows[v] - m * s, rows[r] - m * s, stride);
    }
    if (r >= h)
        memcpy(rows[r] - m * s, rows[MirrorIndex(r, h)] - m * s, stride);
}

void ComputeFilterRow(CFilterNode* n)
{
    if (n->function || n->marginPlus1 > 1 || n->ring)
    {
        int32_t r = n->rowCounter;
        if (r < n->height + n->marginPlus1 - 1)
        {
            if (n->ring)
                n->outputRow = n->ring->rows[r];
            if (r < n->height)
                (n->function ? n->function : CopyRow)(n);
            if (n->ring)
                FillRingBorders(n->ring, r);
        }
    }
    ++n->rowCounter;
}

void EnsureFilterInputs(CFilterNode* n)
{
    const int32_t reach = n->params.kernelSize >> 1;
    for (int32_t i = 0; n->producers[i]; ++i)
    {
        CFilterNode* p = n->producers[i];
        while (reach + n->rowCounter >= p->rowCounter)
            EnsureFilterInputs(p);
    }
    ComputeFilterRow(n);
}

int32_t ReportFilterProgress(CFilterNode* n)
{
    const CFilterNode* root = n->root;
    if (!root->progress)
        return 1;
    if (root->progress(root->progressContext, n->rowCounter - 1) == 0)
    {
        n->code = FILTER_ABORTED;
        return 0;
    }
    return 1;
}

int32_t PullFilterRow(CFilterNode* n)
{
    if (n->code)
        return 0;
    if (!HasConsumers(n) && n->rowCounter >= n->height)
        return 0;
    if (n->depth == 0)
    {
        PrepareFilterGraph(n);
        if (FindFilterError(n) || n->code)
            return 0;
    }
    if (n->rowCounter == 0)
    {
        EnsureFilterInputs(n->sink);
        return ReportFilterProgress(n->sink);
    }
    for (int32_t i = 0; n->producers[i]; ++i)
    {
        const CFilterNode* p = n->producers[i];
        if (n->rowCounter - n->depth >= p->rowCounter - p->depth)
            return 1;
    }
    ComputeFilterRow(n);
    if (!HasConsumers(n))
        return ReportFilterProgress(n);
    for (int32_t i = 0; n->consumers[i]; ++i)
        if (!PullFilterRow(n->consumers[i]))
            return 0;
    return 1;
}

CFilterNode* FindFilterError(CFilterNode* n)
{
    if (!n)
        return nullptr;
    if (n->code)
        return n;
    if (CFilterNode* hit = FindFilterError(n->subSource))
        return hit;
    for (int32_t i = 0; n->consumers && n->consumers[i]; ++i)
        if (CFilterNode* hit = FindFilterError(n->consumers[i]))
            return hit;
    return nullptr;
}

// ---------------------------------------------------------------------------
// Running

namespace
{
// Builds the pipeline for the source's format below S; failures are left as
// codes on the nodes.
void BuildPipeline(CFilterNode* s, FilterFormat format, CFilterParams block, FilterGraphBuilder builder)
{
    switch (format)
    {
    case 11:
        ChainFilterNode(s, builder, &block);
        return;
    case 12:
    case 13:
    case 21:
    case 22:
    {
        block.channel = FILTER_CHANNEL_GRAY;
        CFilterNode* split = ChainFilterNode(s, SplitChannelRow, &block);
        CFilterNode* filtered = split ? ChainFilterNode(split, builder, &block) : nullptr;
        block.colourMode = 0;
        if (filtered)
            ChainFilterNode(filtered, MergeChannelsRow, &block);
        return;
    }
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
    case 8:
    case 9:
    case 10:
    case 14:
    case 15:
    case 16:
    case 17:
    case 18:
    case 19:
    {
        CFilterNode* branches[3];
        for (int32_t i = 0; i < 3; ++i)
        {
            block.channel = i;
            CFilterNode* split = ChainFilterNode(s, SplitChannelRow, &block);
            branches[i] = split ? ChainFilterNode(split, builder, &block) : nullptr;
            if (!branches[i])
                return;
        }
        JoinFilterNodes(branches, MergeChannelsRow, 3, &block);
        return;
    }
    default:
        // Format 20 (16-bit gray) is refused with the others here: the row
        // filters read 8-bit samples, and running them over its rows as they
        // are would filter half of every row's bytes and report success.
        s->code = FILTER_BAD_PARAMETERS;
        return;
    }
}
} // namespace

int32_t RunFilter(const FilterImage* destination, const FilterImage* source, const CFilterParams* params,
                  FilterGraphBuilder builder, FilterProgressCallback callback, void* context)
{
    if (!destination || !source || !params || !source->rows || !destination->rows)
        return FILTER_BAD_PARAMETERS;
    if (FilterFormatIsIndexed(source->format))
        return FILTER_WRONG_PIXEL_FORMAT;
    if (!builder)
        return FILTER_BAD_PARAMETERS;
    if (source->width < 1 || source->height < 1 || destination->width != source->width ||
        destination->height != source->height)
        return FILTER_WRONG_IMAGE_SIZE;
    if (params->kernelSize < 1 || params->format != source->format)
        return FILTER_BAD_PARAMETERS;

    CFilterNode* s = NewFilterNode(nullptr, source->width, source->height, source->rows, nullptr);
    if (!s)
        return FILTER_MEMORY_ERROR;
    BuildPipeline(s, source->format, *params, builder);

    SetFilterProgress(s, callback, context);
    int32_t row = 0;
    SetFilterOutputRow(s, destination->rows[0]);
    while (PullFilterRow(s) == 1 && ++row < destination->height)
        SetFilterOutputRow(s, destination->rows[row]);

    CFilterNode* failed = FindFilterError(s);
    int32_t result = failed ? failed->code : FILTER_OK;
    FreeFilterGraph(s);
    return result;
}
