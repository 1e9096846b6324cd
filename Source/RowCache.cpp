#include "RowCache.h"

#include "BandedImage.h"
#include "ByteBuffer.h"

#include <new>

CRowCache::CRowCache(PixelFormat target, bool writeBack) : m_target(target), m_writeBack(writeBack) {}

CRowCache::~CRowCache()
{
    ReleaseBinding();
}

void CRowCache::ReleaseBinding()
{
    if (m_slots != nullptr)
    {
        for (int32_t i = 0; i < m_slotCount; ++i)
        {
            Slot& slot = m_slots[i];
            if (slot.uses > 0 && m_image != nullptr)
                m_image->ReleaseRow(slot.y);
            DeleteArray(slot.buffer);
        }
        delete[] m_slots;
        m_slots = nullptr;
    }
    m_op.Reset();
    m_rows = CRowDesc();
    m_image = nullptr;
    m_slotCount = 0;
    m_rowSize = 0;
    m_converting = false;
}

bool CRowCache::Bind(CBandedImage* image, int32_t slots)
{
    ReleaseBinding();
    if (image == nullptr || slots < 0)
        return false;

    const PixelFormat imageFormat = image->GetViewFormat();
    m_converting = m_target != imageFormat;
    if (m_converting)
    {
        // The image side carries the image's palette (the gray ramp for
        // gray views); the working rows have none.
        CRowSpan& imageSide = m_writeBack ? m_rows.dest : m_rows.source;
        CRowSpan& workSide = m_writeBack ? m_rows.source : m_rows.dest;
        imageSide.format = imageFormat;
        imageSide.paletteCount = image->GetPaletteCount();
        imageSide.palette = image->GetPalette();
        workSide.format = m_target;
        m_op.Bind(&m_copy, m_rows, KERNEL_PREFERRED);
    }

    m_rowSize = int32_t((int64_t(image->GetWidth()) * PixelFormat::BitsPerPixel(m_target) + 31) / 32 * 4);
    m_slots = new (std::nothrow) Slot[size_t(slots)];
    if (m_slots == nullptr)
    {
        ReleaseBinding();
        return false;
    }
    m_image = image;
    for (int32_t i = 0; i < slots; ++i)
        m_slots[i] = Slot{0, 0, 0, nullptr, nullptr, kFree};
    m_slotCount = slots;
    if (m_converting)
    {
        for (int32_t i = 0; i < slots; ++i)
        {
            m_slots[i].buffer = AllocBuffer(size_t(m_rowSize > 0 ? m_rowSize : 1));
            if (m_slots[i].buffer == nullptr)
            {
                ReleaseBinding();
                return false;
            }
        }
    }
    return true;
}

CRowCache::Slot* CRowCache::FindRow(int32_t y)
{
    for (int32_t i = 0; i < m_slotCount; ++i)
        if (m_slots[i].uses != kFree && m_slots[i].y == y)
            return &m_slots[i];
    return nullptr;
}

void CRowCache::Convert(Slot& slot, bool intoImage)
{
    CRowSpan& imageSide = intoImage ? m_rows.dest : m_rows.source;
    CRowSpan& workSide = intoImage ? m_rows.source : m_rows.dest;
    // The locked image row starts at the pixel's byte (bit position 0).
    imageSide.pixels = slot.imageRow;
    imageSide.x = 0;
    imageSide.y = slot.y;
    workSide.pixels = slot.buffer;
    workSide.x = 0;
    workSide.y = slot.y;
    m_rows.dest.count = slot.count;
    m_rows.source.count = slot.count;
    m_op.Run(&m_rows);
}

BYTE* CRowCache::GetRow(int32_t y, int32_t x, int32_t count)
{
    if (m_image == nullptr)
        return nullptr;
    if (Slot* held = FindRow(y))
    {
        if (held->uses == 0)
        {
            // Idle: the pixels are still converted; only the lock is renewed.
            BYTE* row = nullptr;
            m_image->LockRowSpan(&row, y, held->x, held->count);
            held->imageRow = row;
        }
        ++held->uses;
        return held->buffer != nullptr ? held->buffer : held->imageRow;
    }

    Slot* slot = nullptr;
    for (int32_t i = 0; i < m_slotCount && slot == nullptr; ++i)
        if (m_slots[i].uses == kFree)
            slot = &m_slots[i];
    for (int32_t i = 0; i < m_slotCount && slot == nullptr; ++i)
        if (m_slots[i].uses == 0)
            slot = &m_slots[i];
    if (slot == nullptr)
        return nullptr;

    // An unread failure of the lock raises here, before the slot changes.
    BYTE* row = nullptr;
    m_image->LockRowSpan(&row, y, x, count);
    *slot = Slot{y, x, count, slot->buffer, row, 1};
    if (m_converting && !m_writeBack)
        Convert(*slot, false);
    return slot->buffer != nullptr ? slot->buffer : slot->imageRow;
}

void CRowCache::ReleaseRow(int32_t y)
{
    Slot* slot = FindRow(y);
    if (slot == nullptr || slot->uses <= 0)
        return;
    if (m_converting && m_writeBack)
        Convert(*slot, true);
    if (--slot->uses == 0)
    {
        slot->imageRow = nullptr;
        m_image->ReleaseRow(y);
    }
}
