#include "PixelBlock.h"

#include "PixelSource.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace
{
// The widest pixel (four float samples).
constexpr int kMaxPixelBytes = 16;
const BYTE kZeroPixel[kMaxPixelBytes] = {};

bool IsEmptyRect(const RECT& r)
{
    return r.right <= r.left || r.bottom <= r.top;
}

RECT Intersect(const RECT& a, const RECT& b)
{
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
           std::min(a.bottom, b.bottom)};
    if (IsEmptyRect(r))
        r = RECT{0, 0, 0, 0};
    return r;
}

bool SameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// The non-negative remainder of a by a positive b.
int64_t FloorMod(int64_t a, int64_t b)
{
    const int64_t m = a % b;
    return m < 0 ? m + b : m;
}

// One stretch of consecutive block positions along an axis whose source
// positions under the mirror rule are consecutive too: `count` positions
// starting at source position `first`, in ascending order, or in descending
// order from first + count - 1 down to `first` when `reversed`.
struct MirrorRun
{
    int64_t first;
    int64_t count;
    bool reversed;
};

// The run that starts at source position s (any integer) under the mirror
// rule with period 2 x size, at most `limit` positions long.
MirrorRun MirrorRunAt(int64_t s, int64_t size, int64_t limit)
{
    const int64_t m = FloorMod(s, 2 * size);
    if (m < size)
        return MirrorRun{m, std::min(size - m, limit), false};
    // Reflected half: the source positions fall from 2 x size - 1 - m to 0.
    const int64_t top = 2 * size - 1 - m;
    const int64_t count = std::min(top + 1, limit);
    return MirrorRun{top - count + 1, count, true};
}

// The edge-extending copy of one call: the block, the source and the shift
// (dx, dy) that takes source coordinates to block coordinates.
class CEdgeCopy
{
  public:
    CEdgeCopy(CPixelBlock& block, VPixelSource* source, int64_t dx, int64_t dy, const BYTE* fill)
        : m_block(block), m_source(source), m_dx(dx), m_dy(dy), m_fill(fill != nullptr ? fill : kZeroPixel),
          m_width(source->GetWidth()), m_height(source->GetHeight()), m_bpp(block.BytesPerPixel())
    {
    }

    // Copies a rectangle that lies inside the source (source coordinates)
    // to its place in the block, shifted by (ox, oy), tile by tile.
    void CopyInside(const RECT& inside, int64_t ox, int64_t oy)
    {
        TileRange range;
        m_source->GetTileRange(inside, &range);
        for (int32_t ty = range.first.y; ty < range.end.y; ++ty)
            for (int32_t tx = range.first.x; tx < range.end.x; ++tx)
            {
                const TileKey key{tx, ty};
                RECT tileRect;
                m_source->GetTileRect(key, &tileRect);
                const RECT part = Intersect(tileRect, inside);
                if (IsEmptyRect(part))
                    continue;
                const int x = int(part.left + ox), y = int(part.top + oy);
                CPixelBlock tile;
                m_source->LockTile(key, &tile);
                if (tile.data != nullptr)
                {
                    const RECT local{part.left - tileRect.left, part.top - tileRect.top,
                                     part.right - tileRect.left, part.bottom - tileRect.top};
                    m_block.CopyRect(tile, local, x, y);
                    m_source->UnlockTile(key);
                }
                else
                    m_block.FillRect(RECT{x, y, x + (part.right - part.left), y + (part.bottom - part.top)},
                                     m_fill);
            }
    }

    // Produces one part of the target (block coordinates) that lies outside
    // the source by the edge mode. `column` and `row` (0, 1, 2) say where
    // the part lies: before, across or after the source on each axis.
    void ProduceOutside(const RECT& part, int column, int row, EdgeExtendMode mode)
    {
        switch (mode)
        {
        case EDGE_WRAP:
            ProducePeriodic(part, m_width, m_height, &CEdgeCopy::WrapCell);
            break;
        case EDGE_REPLICATE:
            Replicate(part, column, row);
            break;
        case EDGE_FILL:
            m_block.FillRect(part, m_fill);
            break;
        case EDGE_MIRROR:
            ProducePeriodic(part, 2 * int64_t(m_width), 2 * int64_t(m_height), &CEdgeCopy::MirrorCell);
            break;
        default:
            break;
        }
    }

  private:
    using CellProducer = void (CEdgeCopy::*)(const RECT& cell);

    // Wrap and mirror repeat with a period on each axis: the part's first
    // cell (at most one period on each axis) is produced from the source,
    // and the rest of the part copies what is already written, doubling the
    // produced stretch at every step.
    void ProducePeriodic(const RECT& part, int64_t periodX, int64_t periodY, CellProducer produce)
    {
        const int64_t w = part.right - part.left, h = part.bottom - part.top;
        const int cw = int(std::min(w, periodX)), ch = int(std::min(h, periodY));
        (this->*produce)(RECT{part.left, part.top, part.left + cw, part.top + ch});
        for (int64_t done = cw; done < w;)
        {
            const int n = int(std::min(done, w - done));
            m_block.CopyRect(m_block, RECT{part.left, part.top, part.left + n, part.top + ch},
                             int(part.left + done), part.top);
            done += n;
        }
        for (int64_t done = ch; done < h;)
        {
            const int n = int(std::min(done, h - done));
            m_block.CopyRect(m_block, RECT{part.left, part.top, part.right, part.top + n}, part.left,
                             int(part.top + done));
            done += n;
        }
    }

    // A cell of at most one source size on each axis under the wrap rule:
    // its source position brought into the source by a non-negative
    // remainder; the cell then spans at most two stretches on each axis.
    void WrapCell(const RECT& cell)
    {
        const int64_t cw = cell.right - cell.left, ch = cell.bottom - cell.top;
        for (int64_t v = 0; v < ch;)
        {
            const int64_t sy = FloorMod(cell.top + v - m_dy, m_height);
            const int64_t rows = std::min(ch - v, m_height - sy);
            for (int64_t u = 0; u < cw;)
            {
                const int64_t sx = FloorMod(cell.left + u - m_dx, m_width);
                const int64_t columns = std::min(cw - u, m_width - sx);
                const RECT inside{LONG(sx), LONG(sy), LONG(sx + columns), LONG(sy + rows)};
                CopyInside(inside, cell.left + u - sx, cell.top + v - sy);
                u += columns;
            }
            v += rows;
        }
    }

    // A cell of at most two source sizes on each axis under the mirror rule:
    // runs of consecutive source rows and columns are copied, and the runs
    // that the reflection reverses are put into reflected order afterwards.
    void MirrorCell(const RECT& cell)
    {
        const int64_t cw = cell.right - cell.left, ch = cell.bottom - cell.top;
        for (int64_t v = 0; v < ch;)
        {
            const MirrorRun rowRun = MirrorRunAt(cell.top + v - m_dy, m_height, ch - v);
            for (int64_t u = 0; u < cw;)
            {
                const MirrorRun columnRun = MirrorRunAt(cell.left + u - m_dx, m_width, cw - u);
                const RECT inside{LONG(columnRun.first), LONG(rowRun.first),
                                  LONG(columnRun.first + columnRun.count), LONG(rowRun.first + rowRun.count)};
                const int64_t x = cell.left + u, y = cell.top + v;
                CopyInside(inside, x - columnRun.first, y - rowRun.first);
                Reorder(int(x), int(y), int(columnRun.count), int(rowRun.count), columnRun.reversed,
                        rowRun.reversed);
                u += columnRun.count;
            }
            v += rowRun.count;
        }
    }

    // Reverses the rows and/or the pixels of the rectangle at (x, y).
    void Reorder(int x, int y, int columns, int rows, bool reverseColumns, bool reverseRows)
    {
        const size_t bytes = size_t(columns) * m_bpp;
        if (reverseRows)
        {
            for (int i = 0, j = rows - 1; i < j; ++i, --j)
            {
                BYTE* a = m_block.PixelAddress(x, y + i);
                BYTE* b = m_block.PixelAddress(x, y + j);
                if (reverseColumns)
                    SwapRowsReversed(a, b, columns, m_bpp);
                else
                    SwapRows(a, b, bytes);
            }
            if (reverseColumns && rows % 2 == 1)
                ReversePixels(m_block.PixelAddress(x, y + rows / 2), columns, m_bpp);
        }
        else if (reverseColumns)
        {
            for (int i = 0; i < rows; ++i)
                ReversePixels(m_block.PixelAddress(x, y + i), columns, m_bpp);
        }
    }

    // Every pixel takes the source pixel at the clamped position: corners
    // the corner pixel, parts above and below the first or last source row,
    // parts left and right the first or last source column.
    void Replicate(const RECT& part, int column, int row)
    {
        const int edgeX = column == 0 ? 0 : m_width - 1;
        const int edgeY = row == 0 ? 0 : m_height - 1;
        if (column != 1 && row != 1)
        {
            BYTE pixel[kMaxPixelBytes];
            if (!ReadSourcePixel(m_source, edgeX, edgeY, m_bpp, pixel))
                std::memcpy(pixel, m_fill, size_t(m_bpp));
            m_block.FillRect(part, pixel);
        }
        else if (column == 1)
        {
            // The edge row over the part's columns, then row after row.
            m_block.CopyFromTileSource(RECT{part.left, part.top, part.right, part.top + 1}, m_source,
                                       int(part.left - m_dx), edgeY, EDGE_FILL, kZeroPixel);
            for (int y = part.top + 1; y < part.bottom; ++y)
                m_block.CopyRect(m_block, RECT{part.left, y - 1, part.right, y}, part.left, y);
        }
        else
        {
            // The edge column over the part's rows, then across every row.
            m_block.CopyFromTileSource(RECT{part.left, part.top, part.left + 1, part.bottom}, m_source, edgeX,
                                       int(part.top - m_dy), EDGE_FILL, kZeroPixel);
            for (int y = part.top; y < part.bottom; ++y)
                m_block.FillRect(RECT{part.left + 1, y, part.right, y + 1},
                                 m_block.PixelAddress(part.left, y));
        }
    }

    CPixelBlock& m_block;
    VPixelSource* m_source;
    int64_t m_dx, m_dy;
    const BYTE* m_fill;
    int32_t m_width, m_height;
    int m_bpp;
};
} // namespace

void CPixelBlock::CopyFromTileSource(const RECT& target, VPixelSource* source, int sx, int sy,
                                     EdgeExtendMode mode, const BYTE* fill)
{
    const int bpp = BytesPerPixel();
    if (data == nullptr || bpp == 0 || source == nullptr)
        return;
    if (IsEmptyRect(target) || target.left < 0 || target.top < 0 || target.right > width ||
        target.bottom > height)
        return;
    if (PixelFormat::BitsPerPixel(source->GetPixelFormat()) != PixelFormat::BitsPerPixel(format))
        return;
    const int64_t w = target.right - target.left, h = target.bottom - target.top;
    if (sx + w > INT_MAX || sy + h > INT_MAX)
        return;

    const RECT area{sx, sy, LONG(sx + w), LONG(sy + h)};
    const int64_t dx = int64_t(target.left) - sx, dy = int64_t(target.top) - sy;
    const LONG sourceWidth = source->GetWidth(), sourceHeight = source->GetHeight();
    CEdgeCopy copy(*this, source, dx, dy, fill);
    if (sourceWidth <= 0 || sourceHeight <= 0)
    {
        // No source pixel to wrap, replicate or mirror.
        FillRect(target, fill != nullptr ? fill : kZeroPixel);
        return;
    }

    const RECT bounds{0, 0, sourceWidth, sourceHeight};
    const RECT inside = Intersect(area, bounds);
    if (!IsEmptyRect(inside))
        copy.CopyInside(inside, dx, dy);
    if (SameRect(area, inside))
        return;

    // The 3 x 3 split of the area by the source bounds, column by column.
    const LONG xs[4] = {area.left, std::clamp(bounds.left, area.left, area.right),
                        std::clamp(bounds.right, area.left, area.right), area.right};
    const LONG ys[4] = {area.top, std::clamp(bounds.top, area.top, area.bottom),
                        std::clamp(bounds.bottom, area.top, area.bottom), area.bottom};
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 3; ++row)
        {
            if (column == 1 && row == 1)
                continue;
            const RECT part{LONG(xs[column] + dx), LONG(ys[row] + dy), LONG(xs[column + 1] + dx),
                            LONG(ys[row + 1] + dy)};
            if (!IsEmptyRect(part))
                copy.ProduceOutside(part, column, row, mode);
        }
}

void CPixelBlock::FillRect(const RECT& rect, const BYTE* pixel)
{
    const int bpp = BytesPerPixel();
    if (data == nullptr || bpp == 0 || IsEmptyRect(rect) || rect.left < 0 || rect.top < 0 ||
        rect.right > width || rect.bottom > height)
        return;
    const size_t rowBytes = size_t(rect.right - rect.left) * bpp;
    BYTE* first = PixelAddress(rect.left, rect.top);
    std::memmove(first, pixel, size_t(bpp));
    for (size_t done = size_t(bpp); done < rowBytes;)
    {
        const size_t n = std::min(done, rowBytes - done);
        std::memcpy(first + done, first, n);
        done += n;
    }
    for (int y = rect.top + 1; y < rect.bottom; ++y)
        std::memcpy(PixelAddress(rect.left, y), first, rowBytes);
}

bool CPixelBlock::CopyRect(const CPixelBlock& source, const RECT& rect, int x, int y)
{
    const int bpp = BytesPerPixel();
    if (data == nullptr || source.data == nullptr || bpp == 0 || IsEmptyRect(rect))
        return false;
    if (rect.left < 0 || rect.top < 0 || rect.right > source.width || rect.bottom > source.height)
        return false;
    const int64_t w = rect.right - rect.left, h = rect.bottom - rect.top;
    if (x < 0 || y < 0 || x + w > width || y + h > height)
        return false;
    const size_t rowBytes = size_t(w) * bpp;
    for (int64_t i = 0; i < h; ++i)
    {
        const BYTE* from = source.data + (rect.top + i) * source.stride + int64_t(rect.left) * bpp;
        std::memmove(PixelAddress(x, int(y + i)), from, rowBytes);
    }
    return true;
}

bool ReadSourcePixel(VPixelSource* source, int x, int y, int bytesPerPixel, BYTE* pixel)
{
    TileKey key;
    source->GetTileOfPoint(POINT{x, y}, &key);
    CPixelBlock tile;
    source->LockTile(key, &tile);
    if (tile.data == nullptr)
        return false;
    RECT tileRect;
    source->GetTileRect(key, &tileRect);
    const int lx = x - tileRect.left, ly = y - tileRect.top;
    const bool inside = lx >= 0 && ly >= 0 && lx < tile.width && ly < tile.height;
    if (inside)
        std::memcpy(pixel, tile.data + int64_t(ly) * tile.stride + int64_t(lx) * bytesPerPixel,
                    size_t(bytesPerPixel));
    source->UnlockTile(key);
    return inside;
}

void SwapRows(BYTE* a, BYTE* b, size_t bytes)
{
    std::swap_ranges(a, a + bytes, b);
}

void ReversePixels(BYTE* row, int count, int bytesPerPixel)
{
    for (int i = 0, j = count - 1; i < j; ++i, --j)
        std::swap_ranges(row + size_t(i) * bytesPerPixel, row + size_t(i + 1) * bytesPerPixel,
                         row + size_t(j) * bytesPerPixel);
}

void SwapRowsReversed(BYTE* a, BYTE* b, int count, int bytesPerPixel)
{
    for (int i = 0; i < count; ++i)
        std::swap_ranges(a + size_t(i) * bytesPerPixel, a + size_t(i + 1) * bytesPerPixel,
                         b + size_t(count - 1 - i) * bytesPerPixel);
}

int64_t CopyByteBlock(const CByteBlock& destination, const CByteBlock& source, POINT destinationPosition,
                      POINT sourcePosition, SIZE size)
{
    if (size.cx <= 0 || size.cy <= 0)
        return 0;
    BYTE* to =
        destination.pixels + int64_t(destinationPosition.y) * destination.stride + destinationPosition.x;
    const BYTE* from = source.pixels + int64_t(sourcePosition.y) * source.stride + sourcePosition.x;
    for (LONG i = 0; i < size.cy; ++i)
    {
        std::memmove(to, from, size_t(size.cx));
        to += destination.stride;
        from += source.stride;
    }
    return int64_t(size.cx) * size.cy;
}
