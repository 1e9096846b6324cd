// A small cache of image rows converted to a working pixel format.
//
// A resampling pass reads several source rows in one format and writes
// destination rows in another; the cache converts each row once while it
// stays in a slot. In read mode a fetched row is converted from the image
// into the slot's buffer; in write-back mode the buffer is converted into
// the image row when it is released. A cache belongs to one thread, is bound
// to one image for one pass, and callers use one x and count per cache.
#pragma once

#include "PixelFormat.h"
#include "RowOp.h"
#include "RowOpDefs.h"

#include <cstdint>

class CBandedImage;

class CRowCache
{
  public:
    // An unbound cache for the target format, in read mode (write-back
    // false) or write-back mode.
    CRowCache(PixelFormat target, bool writeBack);
    // Gives back the image rows still held, frees the slots and unbinds.
    ~CRowCache();
    CRowCache(const CRowCache&) = delete;
    CRowCache& operator=(const CRowCache&) = delete;

    // Binds the conversion between the image's view format and the target
    // format and allocates `slots` slots; a bound cache first lets its old
    // binding go. False, and the cache unbound, when memory runs out, for a
    // null image or a negative slot count.
    bool Bind(CBandedImage* image, int32_t slots);

    // True when the target format differs from the image's view format.
    // Without conversion callers lock the image's rows themselves.
    bool IsConverting() const { return m_converting; }
    // Bytes of one converted row: whole image width, padded to 4 bytes.
    int32_t GetRowSize() const { return m_rowSize; }

    // The converted pixels of row y from column x (the slot's buffer), or
    // null when every slot is in use. A row still held by a slot is not
    // converted again. A failing row lock raises CCoreError.
    BYTE* GetRow(int32_t y, int32_t x, int32_t count);
    // Ends one use of row y; the last use (after the write-back conversion
    // in write-back mode) gives the image row back. The slot keeps its row
    // and buffer for a later GetRow.
    void ReleaseRow(int32_t y);

  private:
    struct Slot
    {
        int32_t y;
        int32_t x;
        int32_t count;
        BYTE* buffer;   // owned; only when converting
        BYTE* imageRow; // the locked image row while in use
        int32_t uses;   // kFree, 0 idle, 1 and more in use
    };
    static constexpr int32_t kFree = -9999;

    void ReleaseBinding();
    Slot* FindRow(int32_t y);
    // Converts between the slot's buffer and its locked image row.
    void Convert(Slot& slot, bool intoImage);

    CBandedImage* m_image = nullptr;
    int32_t m_slotCount = 0;
    int32_t m_rowSize = 0;
    PixelFormat m_target;
    bool m_writeBack;
    bool m_converting = false;
    CRowOpDefRowCopy m_copy;
    CRowOp m_op;
    CRowDesc m_rows;
    Slot* m_slots = nullptr;
};
