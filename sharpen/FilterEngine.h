// The scan-line filter engine.
//
// Runs a graph of window filters over an image one output row at a time,
// keeping in memory only the rows that the filters' windows still need. The
// library is plain procedural code: structures on the heap (malloc, calloc,
// realloc, free), free functions, function pointers, and integer result
// codes 0 to 7 instead of exceptions.
//
// A graph starts at a source node that reads the caller's rows; nodes are
// chained to one producer or joined to several, and the node added last is
// the graph's sink. Every node that has consumers keeps its rows in a ring
// buffer that mirrors rows and columns outside the image (MirrorIndex of
// BorderIndex.h, the rule the border-index tables use).
// The first pull prepares the graph and fills it down to the sink's row 0;
// each further pull computes one more row of every node.
#pragma once

#include "BorderIndex.h"
#include "FilterFormat.h"

#include <cstddef>
#include <cstdint>

// Result codes; FilterErrorMessage gives their texts.
enum : int32_t
{
    FILTER_OK = 0,
    FILTER_ABORTED = 1,              // the per-row callback answered 0
    FILTER_MEMORY_ERROR = 2,         // a node, list, ring or scratch block
    FILTER_BAD_PARAMETERS = 3,       // missing builder, unusable format or channel
    FILTER_CONFIGURATION_ERROR = 4,  // builder without sub-graph, tables exhausted
    FILTER_WRONG_PIXEL_FORMAT = 5,   // indexed or otherwise unfilterable pixels
    FILTER_WRONG_IMAGE_SIZE = 6,     // destination and source differ in size
    FILTER_REPRESENTATION_ERROR = 7, // kept for the table; not reported
};

enum : int32_t
{
    FILTER_BORDER_MIRROR = BORDER_MIRROR,
    FILTER_ALL_CHANNELS = 12,
    FILTER_MAX_INPUTS = 16,
};

// The parameter block that a caller passes and that every node copies.
// Callers clear the whole block before filling it.
struct CFilterParams
{
    int32_t kernelSize; // edge of the square window; odd where the filter needs it
    int32_t borderMode; // ring border rule; every ring of a graph mirrors
    int32_t colourMode; // 0: channels as stored
    int32_t channel;    // FilterChannel the node works on; 12 for all
    int32_t format;     // FilterFormat of the source image
    uint8_t shift;      // left shift of AbsoluteRow
    int32_t extra[8];   // filter-specific words that no filter here reads
};

// The image that RunFilter reads or writes: one row pointer per row, row 0
// first.
struct FilterImage
{
    uint8_t** rows;
    int32_t width;
    int32_t height;
    FilterFormat format;
};

struct CFilterNode;

// Computes row node->rowCounter into node->outputRow from the input row
// tables; failures are left as the node's code.
typedef void (*FilterRowFunction)(CFilterNode* node);
// Builds a node's sub-graph (a source made by NewFilterNode without
// function, table or block, then nodes chained or joined from it with the
// node's block) and records its source in node->subSource. Builders and row
// functions share one type; FilterFunctionTable says which is which.
typedef void (*FilterGraphBuilder)(CFilterNode* node);
// Called after each completed destination row with its index; 0 aborts.
typedef int (*FilterProgressCallback)(void* context, int32_t row);

// The row store of a node with consumers: virtual rows -margin to
// height + margin - 1 in `physicalRows` buffers, virtual row v in buffer
// (v + margin) mod physicalRows. Each buffer has `margin` elements on either
// side of the row; rows[v] designates element 0 of row v.
struct CFilterRing
{
    int32_t margin;
    int32_t width;
    int32_t elementSize;
    int32_t height;
    int32_t borderMode;
    int32_t physicalRows;
    uint8_t** table; // height + 2 margin entries, rows -margin first
    uint8_t** rows;  // table + margin
    uint8_t* buffers;
};

// One filter of a graph. The graph's source owns every node downstream.
struct CFilterNode
{
    CFilterParams params;
    uint8_t* outputRow;
    // Slot j reads producer j: a table of row pointers indexed by row
    // number, negative for rows above the image.
    uint8_t** inputRows[FILTER_MAX_INPUTS];
    int32_t expectedInputs;
    int32_t boundInputs;
    int32_t width;  // in elements
    int32_t height; // in rows
    FilterRowFunction function;
    int32_t delay; // rows above the window that the function reads
    FilterProgressCallback progress;
    void* progressContext;
    CFilterNode* subSource;  // a builder's sub-graph until preparation
    CFilterNode** consumers; // null-terminated
    CFilterNode** producers; // null-terminated
    void* scratch;
    CFilterRing* ring;
    int32_t rowCounter;
    int32_t depth;       // rows computed ahead of the sink; 0 until prepared
    int32_t marginPlus1; // 1 + the ring's margin
    int32_t extraRows;   // ring rows beyond the consumers' windows
    int32_t elementSize; // bytes per element
    int32_t code;
    size_t bytes; // bytes allocated for the node's ring and scratch
    CFilterNode* root;
    CFilterNode* sink;
    int32_t divisionSlot; // division table held by the node, -1 when none
};

// A library function's fixed numbers.
struct FilterFunctionInfo
{
    FilterRowFunction function;
    int32_t isBuilder;
    int32_t delay;
    int32_t kernelSize;  // override; 0 takes the block's
    int32_t oddKernel;   // 1: an even kernel size is rounded up by one
    int32_t elementSize; // override; 0 keeps the default
};

extern const FilterFunctionInfo FilterFunctionTable[];
extern const int32_t FilterFunctionCount;
// The entry of a function, or null: unknown functions are row functions
// without delay or overrides.
const FilterFunctionInfo* FindFilterFunction(FilterRowFunction function);

// The library's named filters. Nothing reads it to run filters, and the
// kernel ranges are not enforced; functions of filters that are not built
// here are null.
struct FilterRegistryEntry
{
    int32_t id;
    FilterRowFunction function;
    const char* name;
    int32_t smallestKernel;
    int32_t largestKernel;
};

extern const FilterRegistryEntry FilterRegistry[];
extern const int32_t FilterRegistryCount;

struct FilterErrorEntry
{
    int32_t code;
    char text[128];
};

extern const FilterErrorEntry FilterErrorTexts[8];
// The text of a result code; "" for a code that is not in the table.
const char* FilterErrorMessage(int32_t code);

// A node of the given width and height. Without a block: kernel size 1,
// mirror borders, colour mode 0, all channels. An input row table fills
// slot 0 and counts as bound. A builder is run here, on the node with its
// final kernel size. Null when the allocation fails.
CFilterNode* NewFilterNode(FilterRowFunction function, int32_t width, int32_t height, uint8_t** inputRows,
                           const CFilterParams* params);
// A new node fed by the producer; null on failure (the producer's code
// tells why).
CFilterNode* ChainFilterNode(CFilterNode* producer, FilterRowFunction function, const CFilterParams* params);
// A new node fed by n producers (1 to 16); input slot j reads producer j.
CFilterNode* JoinFilterNodes(CFilterNode* const* producers, FilterRowFunction function, int32_t n,
                             const CFilterParams* params);
void SetFilterProgress(CFilterNode* node, FilterProgressCallback callback, void* context);
void SetFilterOutputRow(CFilterNode* node, uint8_t* row);

// Prepares and fills on the first call; 1 when one more sink row is
// complete, 0 when the sink is done or a code is set.
int32_t PullFilterRow(CFilterNode* source);
// The first node with a non-zero code, or null.
CFilterNode* FindFilterError(CFilterNode* node);
// Frees the source and every node downstream of it.
void FreeFilterGraph(CFilterNode* source);

// Steps of a run, exposed for the filters and tests.
void PrepareFilterGraph(CFilterNode* source);
void ComputeFilterRow(CFilterNode* node);
void FillRingBorders(CFilterRing* ring, int32_t row);
void EnsureFilterInputs(CFilterNode* node);
int32_t ReportFilterProgress(CFilterNode* node);

// Filters `source` into `destination` (same size) through the graph that
// `builder` makes, per channel for colour formats; the callback gets each
// completed destination row in order. Returns a result code 0 to 7.
int32_t RunFilter(const FilterImage* destination, const FilterImage* source, const CFilterParams* params,
                  FilterGraphBuilder builder, FilterProgressCallback callback, void* context);

// Row r of input j.
inline uint8_t* FilterInputRow(const CFilterNode* node, int32_t j, int32_t row)
{
    return node->inputRows[j][row];
}

// The number of nodes in a null-terminated node list.
int32_t FilterNodeCount(CFilterNode* const* list);
