// Shared division tables of the box blur.
//
// The blur divides its window sums by n x n through a 512-entry table
// indexed by the sum shifted right by floor(log2(n x n)), so no division is
// done per pixel. Sixteen process-wide slots hold the tables; nodes that
// blur with the same divisor share one slot. A node holds its slot from its
// first row until its last row or until it is freed, whichever comes first.
// The slots are not guarded: one filter run at a time.
#pragma once

#include <cstdint>

struct CFilterNode;

enum : int32_t
{
    DIVISION_TABLE_SLOTS = 16,
    DIVISION_TABLE_SIZE = 512,
};

struct DivisionTable
{
    int32_t divisor;
    int32_t shift;
    int32_t useCount;
    uint8_t* table;
};

// Gives the node a slot for the divisor: the slot that holds it already,
// else the next free slot from the rotating cursor on, filled for it. When
// all sixteen slots are in use the node's code becomes 4.
void AcquireDivisionTable(CFilterNode* node, int32_t divisor);
// The node's table and shift; on the node's last row the slot is let go.
void GetDivisionTable(CFilterNode* node, const uint8_t** table, int32_t* shift);
// Lets go of the node's slot, if it holds one.
void ReleaseDivisionTable(CFilterNode* node);

// Slot i, for inspection.
const DivisionTable* DivisionTableSlot(int32_t i);
