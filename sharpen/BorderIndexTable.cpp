#include "BorderIndexTable.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace
{
std::vector<CBorderTableBlock*>& Cache()
{
    static std::vector<CBorderTableBlock*> cache;
    return cache;
}

constexpr int64_t kSpan = 2 * CBorderIndexTable::kMargin;

void Fill(CBorderTableBlock& block)
{
    const int32_t n = block.length;
    const int32_t c = block.channelCount;
    const int64_t count = n + kSpan;
    block.entries.resize(static_cast<size_t>(count * c));
    BorderEntry* first = block.entries.data();
    for (int64_t j = 0; j < count; ++j)
    {
        const int32_t i = static_cast<int32_t>(j - CBorderIndexTable::kMargin);
        first[j] = static_cast<BorderEntry>(static_cast<int64_t>(MirrorIndex(i, n)) * c);
    }
    for (int32_t k = 1; k < c; ++k)
    {
        const BorderEntry* previous = first + (k - 1) * count;
        BorderEntry* table = first + k * count;
        for (int64_t j = 0; j < count; ++j)
            table[j] = previous[j] + 1;
    }
}
} // namespace

const BorderEntry* CBorderTableBlock::Table(int32_t k) const
{
    return entries.data() + static_cast<int64_t>(k) * (length + kSpan) + CBorderIndexTable::kMargin;
}

const std::vector<CBorderTableBlock*>& BorderTableCache()
{
    return Cache();
}

CBorderIndexTable::CBorderIndexTable(int32_t length, int32_t channelCount, int32_t rule)
{
    Acquire(length, channelCount, rule);
}

CBorderIndexTable::CBorderIndexTable(const CBorderIndexTable& other)
{
    *this = other;
}

CBorderIndexTable& CBorderIndexTable::operator=(const CBorderIndexTable& other)
{
    if (this == &other)
        return *this;
    if (other.m_block)
    {
        Acquire(other.m_length, other.m_channelCount, other.m_rule);
    }
    else
    {
        Release();
        m_length = other.m_length;
        m_channelCount = other.m_channelCount;
        m_rule = other.m_rule;
    }
    return *this;
}

CBorderIndexTable::~CBorderIndexTable()
{
    Release();
}

void CBorderIndexTable::Acquire(int32_t length, int32_t channelCount, int32_t rule)
{
    if (length < 1 || channelCount < 1 || channelCount > kMaxChannels)
        throw std::invalid_argument("border-index table: length or channel count out of range");
    if (rule != BORDER_MIRROR)
        throw std::invalid_argument("border-index table: unknown border rule");
    // The largest entry is (length - 1) x channelCount + channelCount - 1, and
    // the table itself must be addressable with 32-bit lengths.
    if (static_cast<int64_t>(length) * channelCount - 1 > std::numeric_limits<BorderEntry>::max() ||
        length > std::numeric_limits<int32_t>::max() - kSpan)
        throw std::invalid_argument("border-index table: dimension too large");

    Release();
    m_length = length;
    m_channelCount = channelCount;
    m_rule = rule;

    std::vector<CBorderTableBlock*>& cache = Cache();
    auto match =
        std::find_if(cache.begin(), cache.end(),
                     [&](const CBorderTableBlock* b)
                     { return b->length == length && b->channelCount == channelCount && b->rule == rule; });
    if (match != cache.end())
    {
        m_block = *match;
        ++m_block->refCount;
    }
    else
    {
        auto* block = new CBorderTableBlock;
        block->length = length;
        block->channelCount = channelCount;
        block->rule = rule;
        block->refCount = 1;
        try
        {
            Fill(*block);
            cache.push_back(block);
        }
        catch (...)
        {
            delete block;
            throw;
        }
        m_block = block;
    }
    for (int32_t k = 0; k < channelCount; ++k)
        m_tables[k] = m_block->Table(k);
}

void CBorderIndexTable::Release()
{
    if (!m_block)
        return;
    if (--m_block->refCount == 0)
    {
        std::vector<CBorderTableBlock*>& cache = Cache();
        cache.erase(std::remove(cache.begin(), cache.end(), m_block), cache.end());
        delete m_block;
    }
    m_block = nullptr;
    std::fill(std::begin(m_tables), std::end(m_tables), nullptr);
}
