// Little-endian byte cursors for the binary resource layouts: a writer that
// appends fields and a reader that never reads past its end (every read
// reports whether the bytes were there).
#pragma once

#include "WinTypes.h"

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace platform
{
class CByteWriter
{
  public:
    void U8(BYTE v) { m_bytes.push_back(v); }
    void U16(WORD v)
    {
        U8(static_cast<BYTE>(v));
        U8(static_cast<BYTE>(v >> 8));
    }
    void U32(DWORD v)
    {
        U16(static_cast<WORD>(v));
        U16(static_cast<WORD>(v >> 16));
    }
    void Bytes(const void* data, size_t size)
    {
        const BYTE* p = static_cast<const BYTE*>(data);
        m_bytes.insert(m_bytes.end(), p, p + size);
    }
    void Text(std::string_view s) { Bytes(s.data(), s.size()); }
    // Zero bytes up to the next multiple of `alignment`.
    void Align(size_t alignment)
    {
        while (m_bytes.size() % alignment)
            U8(0);
    }
    // Overwrites a 32-bit field written earlier.
    void PatchU32(size_t offset, DWORD v)
    {
        for (int i = 0; i < 4; ++i)
            m_bytes[offset + i] = static_cast<BYTE>(v >> (8 * i));
    }
    size_t Size() const { return m_bytes.size(); }
    std::vector<BYTE>& Data() { return m_bytes; }
    std::vector<BYTE> Take() { return std::move(m_bytes); }

  private:
    std::vector<BYTE> m_bytes;
};

class CByteReader
{
  public:
    CByteReader(const void* data, size_t size) : m_data(static_cast<const BYTE*>(data)), m_size(size) {}

    bool U8(BYTE& v) { return Read(&v, 1); }
    bool U16(WORD& v)
    {
        BYTE b[2];
        if (!Read(b, 2))
            return false;
        v = static_cast<WORD>(b[0] | (b[1] << 8));
        return true;
    }
    bool U32(DWORD& v)
    {
        BYTE b[4];
        if (!Read(b, 4))
            return false;
        v = static_cast<DWORD>(b[0]) | (static_cast<DWORD>(b[1]) << 8) | (static_cast<DWORD>(b[2]) << 16) |
            (static_cast<DWORD>(b[3]) << 24);
        return true;
    }
    bool S16(SHORT& v)
    {
        WORD w;
        if (!U16(w))
            return false;
        v = static_cast<SHORT>(w);
        return true;
    }
    bool Read(void* out, size_t n)
    {
        if (n > Remaining())
            return false;
        if (n)
            std::memcpy(out, m_data + m_pos, n);
        m_pos += n;
        return true;
    }
    // A view of the next n bytes, consumed; null when fewer remain.
    const BYTE* Take(size_t n)
    {
        if (n > Remaining())
            return nullptr;
        const BYTE* p = m_data + m_pos;
        m_pos += n;
        return p;
    }
    // Skips to the next multiple of `alignment`; the skipped bytes must be
    // there (a layout that ends exactly at a boundary needs no padding).
    bool Align(size_t alignment)
    {
        const size_t pad = (alignment - m_pos % alignment) % alignment;
        return Take(pad) != nullptr || pad == 0;
    }
    size_t Position() const { return m_pos; }
    size_t Remaining() const { return m_size - m_pos; }
    bool AtEnd() const { return m_pos == m_size; }

  private:
    const BYTE* m_data;
    size_t m_size;
    size_t m_pos = 0;
};

// Sets *error (when given) and answers false, for one-line validation exits.
inline bool Fail(std::string* error, std::string message)
{
    if (error)
        *error = std::move(message);
    return false;
}
} // namespace platform
