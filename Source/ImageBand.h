// One band of a banded image: up to 128 rows held in one memory block.
//
// The band keeps its block locked through a scoped range lock while its lock
// count is above 0. Rows run bottom-up inside the block: the band's first
// (top) row lies at the block start + |stride| x (rows - 1), its last row at
// the block start, and the stride is negative.
#pragma once

#include "Bin.h"
#include "LockAccessorEx.h"
#include "PixelFormat.h"
#include "WinTypes.h"

#include <cstdint>

// The address of a band: column (always 0) and row (the band index, storage
// row / 128).
struct BandKey
{
    int32_t column = 0;
    int32_t row = 0;
};

class CImageBand
{
  public:
    CImageBand() noexcept = default;
    // Unlocks the block when it is still locked and releases the bin.
    ~CImageBand();
    CImageBand(const CImageBand&) = delete;
    CImageBand& operator=(const CImageBand&) = delete;

    // Adds one lock. The first lock locks the block and sets the row-0
    // pointer; a lock that yields no address adds nothing. A failing block
    // lock throws CCoreError (102, or 110 for a bin without a block).
    void Lock();
    // Drops one lock; the unlock that takes the count from 1 to 0 unlocks
    // the block and clears the row-0 pointer.
    void Unlock();

    PixelFormat Format() const noexcept { return m_format; }
    int32_t Width() const noexcept { return m_width; }
    int32_t Rows() const noexcept { return m_rows; }
    // The band's first (top) row while it is locked, null otherwise.
    BYTE* Row0() const noexcept { return m_row0; }
    int32_t Stride() const noexcept { return m_stride; }
    int32_t PaletteCount() const noexcept { return m_paletteCount; }
    const RGBQUAD* Palette() const noexcept { return m_palette; }
    uint64_t BlockOffset() const noexcept { return m_blockOffset; }
    uint64_t BlockLength() const noexcept { return m_blockLength; }
    int32_t LockCount() const noexcept { return m_lockCount; }
    IBin* Bin() const noexcept { return m_bin; }

  private:
    friend class CBandedImage;

    IBin* m_bin = nullptr;
    CLockAccessorEx m_lock;
    PixelFormat m_format;
    int32_t m_width = 0;
    int32_t m_rows = 0;
    BYTE* m_row0 = nullptr;
    int32_t m_stride = 0;
    int32_t m_paletteCount = 0;
    const RGBQUAD* m_palette = nullptr;
    uint64_t m_blockOffset = 0;
    uint64_t m_blockLength = 0;
    int32_t m_lockCount = 0;
};
