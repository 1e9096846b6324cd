// The image-level drivers of the row operations: a definition run over
// rectangles of two images, and the converting rectangle copy.
#include "ApplyRowOp.h"

#include "BandedImage.h"
#include "Progress.h"
#include "RowOpDefs.h"

namespace
{
// Gives a locked row back when the scope ends, also when a later lock of
// the same row step raises.
class CRowRelease
{
  public:
    CRowRelease(CBandedImage* image, int y) : m_image(image), m_y(y) {}
    ~CRowRelease()
    {
        if (m_image != nullptr)
            m_image->ReleaseRow(m_y);
    }
    CRowRelease(const CRowRelease&) = delete;
    CRowRelease& operator=(const CRowRelease&) = delete;

  private:
    CBandedImage* m_image;
    int m_y;
};

// The row span of an image from column x for count pixels; a failure is
// raised.
BYTE* LockSpan(CBandedImage* image, int y, int x, int count)
{
    BYTE* row = nullptr;
    LockImageRowSpan(image, nullptr, &row, y, x, count);
    return row;
}

// The row loop of ApplyRowOp and CopyRect over two rectangles of equal size.
// With a progress object each row first reports its index; false when that
// asks to cancel.
bool RunRows(const CRowOpDef& definition, CBandedImage* dest, CBandedImage* source, const RECT& d,
             const RECT& s, CProgress* progress)
{
    const int width = d.right - d.left;
    const int height = d.bottom - d.top;
    CRowDesc rows;
    rows.SetDest(*dest, d.left, d.top);
    rows.dest.count = width;
    if (source != nullptr)
    {
        rows.SetSource(*source, s.left, s.top);
        rows.source.count = width;
    }
    CRowOp op(&definition, rows, KERNEL_PREFERRED);

    for (int j = 0; j < height; ++j)
    {
        if (progress != nullptr && progress->SetDone(j) != 0)
            return false;
        if (width <= 0)
            continue;
        rows.dest.pixels = LockSpan(dest, d.top + j, d.left, width);
        const CRowRelease releaseDest(dest, d.top + j);
        if (source != nullptr)
            rows.source.pixels = LockSpan(source, s.top + j, s.left, width);
        const CRowRelease releaseSourceRow(source, s.top + j);
        op.Run(&rows);
        ++rows.dest.y;
        ++rows.source.y;
    }
    return true;
}

bool SameSize(const RECT& a, const RECT& b)
{
    return a.right - a.left == b.right - b.left && a.bottom - a.top == b.bottom - b.top;
}

RECT WholeImage(const CBandedImage& image)
{
    return RECT{0, 0, image.GetWidth(), image.GetHeight()};
}
} // namespace

bool ApplyRowOp(const CRowOpDef* definition, CBandedImage* dest, CBandedImage* source, const RECT* destRect,
                const RECT* sourceRect, CProgress* progress)
{
    if (definition == nullptr || dest == nullptr)
        return false;
    const RECT d = destRect != nullptr ? *destRect : WholeImage(*dest);
    RECT s = d;
    if (source != nullptr)
    {
        s = sourceRect != nullptr ? *sourceRect : WholeImage(*source);
        if (!SameSize(d, s))
            return false;
    }
    CProgress child(progress);
    child.SetTotalSteps(d.bottom - d.top);
    return RunRows(*definition, dest, source, d, s, &child);
}

bool CBandedImage::CopyRect(const RECT& destRect, CBandedImage* source, const RECT& sourceRect)
{
    if (source == nullptr || !SameSize(destRect, sourceRect))
        return false;
    const CRowOpDefRowCopy copy;
    return RunRows(copy, this, source, destRect, sourceRect, nullptr);
}

bool CBandedImage::CopyFrom(CBandedImage* source)
{
    const RECT whole = WholeImage(*this);
    return CopyRect(whole, source, whole);
}
