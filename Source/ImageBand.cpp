#include "ImageBand.h"

CImageBand::~CImageBand()
{
    if (m_lock.GetPointer() != nullptr)
        m_lock.Unlock();
    m_row0 = nullptr;
    m_lockCount = 0;
    m_format = PixelFormat::None;
    m_width = m_rows = m_stride = m_paletteCount = 0;
    m_palette = nullptr;
    m_blockOffset = m_blockLength = 0;
    ReleaseBin(&m_bin, nullptr, 0);
}

void CImageBand::Lock()
{
    if (m_lockCount <= 0)
    {
        m_lock.Lock(m_bin, m_blockOffset, m_blockLength, nullptr, 0);
        m_row0 = static_cast<BYTE*>(m_lock.GetPointer());
        // The block holds the rows bottom-up: the top row is the last one in
        // memory.
        if (m_stride < 0 && m_row0 != nullptr)
            m_row0 += int64_t(-m_stride) * (m_rows - 1);
        m_lockCount = 0;
    }
    if (m_row0 != nullptr)
        ++m_lockCount;
}

void CImageBand::Unlock()
{
    if (m_lockCount <= 0)
        return;
    if (--m_lockCount == 0)
    {
        m_lock.Unlock();
        m_row0 = nullptr;
    }
}
