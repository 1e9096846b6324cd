// Border-index tables: precomputed index maps that fold out-of-range rows and
// columns back into a plane, so that window loops never test coordinates.
//
// A table covers the indices -256 .. length + 255 of one dimension; entry i
// of channel k is MirrorIndex(i, length) x channelCount + k, the offset of
// that channel at the mapped position. Entries are 32-bit, so dimensions of
// any size that fits the plane index correctly.
//
// Tables depend only on (length, channel count, rule) and are shared through
// a process-wide cache of reference-counted blocks: every handle with the same
// key points at the same block, and the last release frees it. The cache is
// plain data without a lock; it is used from one thread at a time.
#pragma once

#include "BorderIndex.h"

#include <cstdint>
#include <vector>

using BorderEntry = uint32_t;

// One shared table block: the key, the count of handles and the tables of
// every channel one after the other.
struct CBorderTableBlock
{
    int32_t length = 0;
    int32_t channelCount = 0;
    int32_t rule = BORDER_MIRROR;
    int32_t refCount = 0;
    std::vector<BorderEntry> entries; // channelCount x (length + 2 x margin)

    // The entry of index 0 of channel k's table (negative indices lie before it).
    const BorderEntry* Table(int32_t k) const;
};

class CBorderIndexTable
{
  public:
    // How far a table reaches beyond each edge of its dimension.
    static constexpr int32_t kMargin = 256;
    static constexpr int32_t kMaxChannels = 4;

    // A handle without a block: rule mirror, length 0, channel count 0.
    CBorderIndexTable() = default;
    // Acquires the tables of the key (see Acquire).
    CBorderIndexTable(int32_t length, int32_t channelCount, int32_t rule = BORDER_MIRROR);
    // Copies take the other handle's key and share its block.
    CBorderIndexTable(const CBorderIndexTable& other);
    CBorderIndexTable& operator=(const CBorderIndexTable& other);
    ~CBorderIndexTable();

    // Drops any block held, sets the key and shares the cached block of that
    // key, building and caching it when there is none. Throws
    // std::invalid_argument for a length below 1, a channel count outside
    // 1..4, a rule other than mirror, or a dimension too large to index.
    void Acquire(int32_t length, int32_t channelCount, int32_t rule = BORDER_MIRROR);
    // Drops this handle's share; the last share frees the block and removes
    // it from the cache. Harmless on a handle without a block.
    void Release();

    // Entry 0 of channel k's table; valid indices run from -256 to
    // length + 255. Null without a block.
    const BorderEntry* Table(int32_t k = 0) const { return m_tables[k]; }

    int32_t Length() const { return m_length; }
    int32_t ChannelCount() const { return m_channelCount; }
    int32_t Rule() const { return m_rule; }
    const CBorderTableBlock* Block() const { return m_block; }

  private:
    int32_t m_length = 0;
    int32_t m_channelCount = 0;
    int32_t m_rule = BORDER_MIRROR;
    CBorderTableBlock* m_block = nullptr;
    const BorderEntry* m_tables[kMaxChannels] = {};
};

// Every live table block, in the order of creation.
const std::vector<CBorderTableBlock*>& BorderTableCache();
