#include "DivisionTable.h"

#include "FilterEngine.h"

#include <cstring>

namespace
{
// The sixteen tables lie in one static block, table i at offset 512 i.
uint8_t g_tableBlock[DIVISION_TABLE_SLOTS * DIVISION_TABLE_SIZE];
// The slots, the rotating cursor of the next slot to fill, and whether the
// slots were set up in this process.
DivisionTable g_slots[DIVISION_TABLE_SLOTS];
int32_t g_cursor = 0;
bool g_initialised = false;

void InitialiseSlots()
{
    memset(g_tableBlock, 0, sizeof g_tableBlock);
    for (int32_t i = 0; i < DIVISION_TABLE_SLOTS; ++i)
        g_slots[i] = {0, 0, 0, g_tableBlock + i * DIVISION_TABLE_SIZE};
    g_cursor = 0;
    g_initialised = true;
}

// T[i] = i x 2^s / d rounded up from 0.1 on, with s = floor(log2 d), so
// that T[(n x n x v) >> s] = v for every constant window of value v.
void FillSlot(DivisionTable& slot, int32_t divisor)
{
    int32_t shift = 0;
    while ((int64_t{1} << (shift + 1)) <= divisor)
        ++shift;
    const double scale = static_cast<double>(int64_t{1} << shift);
    for (int32_t i = 0; i < DIVISION_TABLE_SIZE; ++i)
    {
        double v = static_cast<double>(i) * scale / divisor + 0.9;
        int64_t t = static_cast<int64_t>(v);
        slot.table[i] = static_cast<uint8_t>(t < 0 ? 0 : (t > 255 ? 255 : t));
    }
    slot.divisor = divisor;
    slot.shift = shift;
    slot.useCount = 1;
}
} // namespace

void AcquireDivisionTable(CFilterNode* node, int32_t divisor)
{
    if (!g_initialised)
        InitialiseSlots();
    for (int32_t i = 0; i < DIVISION_TABLE_SLOTS; ++i)
    {
        if (g_slots[i].divisor == divisor)
        {
            ++g_slots[i].useCount;
            node->divisionSlot = i;
            return;
        }
    }
    for (int32_t tries = 0; tries < DIVISION_TABLE_SLOTS; ++tries)
    {
        if (g_slots[g_cursor].useCount == 0)
        {
            FillSlot(g_slots[g_cursor], divisor);
            node->divisionSlot = g_cursor;
            return;
        }
        g_cursor = (g_cursor + 1) % DIVISION_TABLE_SLOTS;
    }
    node->code = FILTER_CONFIGURATION_ERROR;
}

void GetDivisionTable(CFilterNode* node, const uint8_t** table, int32_t* shift)
{
    const DivisionTable& slot = g_slots[node->divisionSlot];
    *table = slot.table;
    *shift = slot.shift;
    if (node->rowCounter == node->height - 1)
        ReleaseDivisionTable(node);
}

void ReleaseDivisionTable(CFilterNode* node)
{
    if (node->divisionSlot < 0)
        return;
    DivisionTable& slot = g_slots[node->divisionSlot];
    if (slot.useCount > 0)
        --slot.useCount;
    node->divisionSlot = -1;
}

const DivisionTable* DivisionTableSlot(int32_t i)
{
    if (i < 0 || i >= DIVISION_TABLE_SLOTS)
        return nullptr;
    if (!g_initialised)
        InitialiseSlots();
    return &g_slots[i];
}
