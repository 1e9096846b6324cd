#include "PackedBits.h"

#include <cstring>

namespace
{
// Sets (value 0xFF) or clears (value 0) a run of bits: the partial first
// byte bit by bit, whole bytes at once, the partial last byte with one mask.
void WriteBitRun(BYTE* buffer, int32_t firstBit, int32_t bufferSize, int32_t count, BYTE value)
{
    if (buffer == nullptr || count <= 0 || firstBit < 0)
        return;
    if (int64_t(bufferSize) < (int64_t(firstBit) + count + 7) / 8)
        return;

    BYTE* p = buffer + (firstBit >> 3);
    int bit = firstBit & 7;
    for (; bit != 0 && bit < 8 && count > 0; ++bit, --count)
    {
        const BYTE mask = BYTE(0x80 >> bit);
        *p = BYTE((*p & ~mask) | (value & mask));
    }
    if (bit == 8)
        ++p;
    const int32_t whole = count >> 3;
    std::memset(p, value, size_t(whole));
    p += whole;
    count &= 7;
    if (count > 0)
    {
        const BYTE mask = BYTE(0xFF00 >> count);
        *p = BYTE((*p & ~mask) | (value & mask));
    }
}
} // namespace

void ClearBitRun(BYTE* buffer, int32_t firstBit, int32_t bufferSize, int32_t count)
{
    WriteBitRun(buffer, firstBit, bufferSize, count, 0x00);
}

void SetBitRun(BYTE* buffer, int32_t firstBit, int32_t bufferSize, int32_t count)
{
    WriteBitRun(buffer, firstBit, bufferSize, count, 0xFF);
}

void CopyBitRun(BYTE* dest, int32_t destBit, const BYTE* source, int32_t sourceBit, int32_t count)
{
    if (dest == nullptr || source == nullptr || count <= 0 || destBit < 0 || sourceBit < 0)
        return;
    BYTE* d = dest + (destBit >> 3);
    const BYTE* s = source + (sourceBit >> 3);
    const int dOff = destBit & 7;
    const int sOff = sourceBit & 7;

    if (dOff == 0 && sOff == 0)
    {
        const int32_t whole = count >> 3;
        std::memmove(d, s, size_t(whole));
        d += whole;
        s += whole;
        count &= 7;
    }
    else
    {
        // A source byte at a time: assembled from two source bytes when the
        // source is not byte-aligned, split over two destination bytes when
        // the destination is not. The last 1 to 8 bits go one by one.
        while (count > 8)
        {
            const BYTE b = sOff == 0 ? s[0] : BYTE((s[0] << sOff) | (s[1] >> (8 - sOff)));
            if (dOff == 0)
                d[0] = b;
            else
            {
                const BYTE keep = BYTE(0xFF00 >> dOff); // the bits before the run
                d[0] = BYTE((d[0] & keep) | (b >> dOff));
                d[1] = BYTE((d[1] & ~keep) | (b << (8 - dOff)));
            }
            ++d;
            ++s;
            count -= 8;
        }
    }
    for (int i = 0; i < count; ++i)
        PutPackedIndex1(d, dOff + i, GetPackedIndex1(s, sOff + i));
}

void FillNibbles(int32_t value, BYTE* first, int32_t firstIndex, int32_t count)
{
    if (first == nullptr || count <= 0)
        return;
    const int v = value & 0x0F;
    BYTE* p = first;
    if (firstIndex & 1)
    {
        *p = BYTE((*p & 0xF0) | v);
        ++p;
        --count;
    }
    const int32_t whole = count >> 1;
    std::memset(p, v * 17, size_t(whole));
    p += whole;
    if (count & 1)
        *p = BYTE((*p & 0x0F) | (v << 4));
}
