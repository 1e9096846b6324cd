// Reads little-endian fields from a block of bytes, as the host's resources
// and its descriptors store them. A read past the end gives 0 (or nothing)
// and marks the reader failed; callers check Ok() once after a run of reads.
#pragma once

#include "WinTypes.h"

#include <cstdint>
#include <string>
#include <vector>

class CByteReader
{
  public:
    CByteReader(const BYTE* data, size_t size) : m_data(data), m_size(size) {}

    bool Ok() const { return m_ok; }
    bool AtEnd() const { return m_ok && m_pos == m_size; }

    uint8_t U8() { return uint8_t(Number(1)); }
    int16_t I16() { return int16_t(uint16_t(Number(2))); }
    uint32_t U32() { return uint32_t(Number(4)); }
    int32_t I32() { return int32_t(U32()); }

    // The next `count` bytes; null past the end.
    const BYTE* Take(size_t count)
    {
        if (!Need(count))
            return nullptr;
        const BYTE* p = m_data + m_pos;
        m_pos += count;
        return p;
    }

    // A string of one length byte and its characters.
    std::string PascalString()
    {
        const size_t length = U8();
        const BYTE* p = Take(length);
        return p ? std::string(reinterpret_cast<const char*>(p), length) : std::string();
    }

    // Bytes preceded by their 32-bit count.
    std::vector<BYTE> CountedBytes()
    {
        const uint32_t count = U32();
        const BYTE* p = Take(count);
        return p ? std::vector<BYTE>(p, p + count) : std::vector<BYTE>();
    }

  private:
    bool Need(size_t count)
    {
        if (m_ok && count > m_size - m_pos)
            m_ok = false;
        return m_ok;
    }

    uint64_t Number(size_t bytes)
    {
        const BYTE* p = Take(bytes);
        uint64_t value = 0;
        for (size_t i = 0; p && i < bytes; ++i)
            value |= uint64_t(p[i]) << (8 * i);
        return value;
    }

    const BYTE* m_data;
    size_t m_size;
    size_t m_pos = 0;
    bool m_ok = true;
};
