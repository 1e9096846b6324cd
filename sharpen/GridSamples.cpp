#include "GridSamples.h"

#include "ColorLutError.h"

#include <algorithm>
#include <string>

namespace
{

// A sorted, duplicate-free list of levels filled up to a fixed capacity.
class CLevelList
{
  public:
    explicit CLevelList(size_t capacity) : m_capacity(capacity) { m_levels.reserve(capacity); }

    bool IsFull() const { return m_levels.size() >= m_capacity; }
    size_t Size() const { return m_levels.size(); }
    const std::vector<uint8_t>& Levels() const { return m_levels; }

    // Inserts value at its sorted place unless the list is full or holds it.
    void Insert(int value)
    {
        if (IsFull())
            return;
        const auto byte = static_cast<uint8_t>(value);
        const auto at = std::lower_bound(m_levels.begin(), m_levels.end(), byte);
        if (at != m_levels.end() && *at == byte)
            return;
        m_levels.insert(at, byte);
    }

    // Inserts the floor of the mean of the first neighbouring pair with the
    // largest difference, when that difference is above 1. Answers false when
    // no gap can be split.
    bool SplitLargestGap()
    {
        int widest = 1;
        size_t at = 0;
        for (size_t i = 1; i < m_levels.size(); ++i)
        {
            const int gap = m_levels[i] - m_levels[i - 1];
            if (gap > widest)
            {
                widest = gap;
                at = i;
            }
        }
        if (at == 0)
            return false;
        Insert((m_levels[at - 1] + m_levels[at]) / 2);
        return true;
    }

  private:
    size_t m_capacity;
    std::vector<uint8_t> m_levels;
};

void CheckRange(int32_t value, int32_t low, int32_t high, const char* what)
{
    if (value < low || value > high)
        throw CLutRangeError(std::string(what) + " " + std::to_string(value) + " is outside " +
                             std::to_string(low) + " to " + std::to_string(high));
}

} // namespace

void CheckLutDimension(int32_t dimension)
{
    if (dimension < 0 || dimension >= kLutMaxDimensions)
        throw CLutDimensionError("dimension " + std::to_string(dimension) + " is outside 0 to 4");
}

int32_t VGridSamples::GetLevelCount(int32_t dimension) const
{
    CheckLutDimension(dimension);
    return m_levelCount[dimension];
}

CGridSamples::CGridSamples(int32_t n0, int32_t n1, int32_t n2, int32_t n3, int32_t n4)
{
    CheckRange(n0, 2, 256, "level count");
    CheckRange(n1, 1, 256, "level count");
    CheckRange(n2, 1, 256, "level count");
    CheckRange(n3, 1, 256, "level count");
    CheckRange(n4, 1, 256, "level count");
    if (n1 == 1 || n2 == 1)
        n2 = n3 = n4 = 1;
    else if (n3 == 1)
        n4 = 1;

    const int32_t counts[kLutMaxDimensions] = {n0, n1, n2, n3, n4};
    for (int d = 0; d < kLutMaxDimensions; ++d)
    {
        const int32_t n = counts[d];
        m_levelCount[d] = n;
        m_levels[d].resize(n);
        if (n == 1)
            continue; // a single level is 0
        for (int32_t j = 0; j < n; ++j)
            m_levels[d][j] = static_cast<uint8_t>((j * 255 + (n - 1) / 2) / (n - 1));
    }
}

uint8_t CGridSamples::GetLevel(int32_t dimension, int32_t j) const
{
    CheckLutDimension(dimension);
    CheckRange(j, 0, m_levelCount[dimension] - 1, "level index");
    return m_levels[dimension][j];
}

void CGridSamples::SetLevel(int32_t dimension, int32_t j, uint8_t value)
{
    CheckLutDimension(dimension);
    CheckRange(j, 0, m_levelCount[dimension] - 1, "level index");
    m_levels[dimension][j] = value;
}

void CGridSamples::BuildLevels(int32_t dimension, const ColorSpaceDesc& desc, int32_t low, int32_t high)
{
    CheckLutDimension(dimension);
    CheckRange(low, 0, 255, "low level");
    CheckRange(high, 0, 255, "high level");
    const int32_t count = m_levelCount[dimension];
    if (count < 2)
        return;
    if (high < low)
        std::swap(low, high);

    CLevelList list(static_cast<size_t>(count));
    list.Insert(0);
    list.Insert(255);
    list.Insert(low);
    list.Insert(high);

    // Levels evenly spaced in lightness over low..high.
    const int32_t spaced = count - static_cast<int32_t>(list.Size());
    const double lowUnit = low / 255.0;
    const double span = high / 255.0 - lowUnit;
    for (int32_t i = 1; i <= spaced; ++i)
    {
        const double lightness = static_cast<double>(i) / (spaced + 1);
        list.Insert(UnitToByte(TransferEncode(LStarDecode(lightness), desc) * span + lowUnit));
    }

    // Where spacing gave duplicates, take every value of low..high in turn,
    // then halve the widest gaps.
    for (int32_t j = low + 1; j < high && !list.IsFull(); ++j)
        list.Insert(j);
    while (!list.IsFull() && list.SplitLargestGap())
    {
    }

    m_levels[dimension] = list.Levels();
}
