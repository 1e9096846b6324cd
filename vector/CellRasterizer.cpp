#include "CellRasterizer.h"

#include "ByteBuffer.h"
#include "RasterizerScratch.h"

#include <algorithm>
#include <new>

namespace
{
// Rounds to the nearest integer, a hair toward zero at the halves: v + 0.49999
// truncated toward zero, or v - 0.49999 for negative v.
int64_t RoundCell(double v)
{
    return v < 0.0 ? static_cast<int64_t>(v - 0.49999) : static_cast<int64_t>(v + 0.49999);
}

// The smallest index j in [lo, hi] for which pred holds, or hi + 1. pred
// must be false up to some index and true from there on. Searches forward in
// growing steps, then halves, so that short runs cost a few evaluations and
// long ones their logarithm.
template <class Pred> int64_t FirstIndex(int64_t lo, int64_t hi, Pred pred)
{
    if (lo > hi)
        return hi + 1;
    if (pred(lo))
        return lo;
    int64_t lastFalse = lo;
    int64_t step = 1;
    for (;;)
    {
        const int64_t probe = std::min(hi, lastFalse + step);
        if (pred(probe))
        {
            int64_t a = lastFalse + 1, b = probe;
            while (a < b)
            {
                const int64_t mid = a + (b - a) / 2;
                if (pred(mid))
                    b = mid;
                else
                    a = mid + 1;
            }
            return a;
        }
        if (probe == hi)
            return hi + 1;
        lastFalse = probe;
        step *= 2;
    }
}

uint32_t Limit255(uint32_t count)
{
    return count > 255 ? 255 : count;
}

// Visits the row's cells in column order: the sorted cells, or the non-zero
// counters of the per-column form.
template <class Visit> void VisitCells(CRasterRow& row, int32_t width, Visit visit)
{
    if (row.IsPerColumn())
    {
        const CCrossingCode* columns = row.Columns();
        const int32_t n = std::min(row.count, width);
        for (int32_t x = 0; x < n; ++x)
            if (!columns[x].IsZero())
                visit(x, columns[x]);
        return;
    }
    if (row.count >= 2 && row.sorted == 0)
        row.Sort();
    for (int32_t i = 0; i < row.count; ++i)
        visit(row.cells[i].column, row.cells[i].code);
}

uint32_t SpanResult(const CRasterRow& row, int32_t written, int32_t maximum)
{
    if (maximum != 0 && written > maximum)
        return 0;
    return row.total.Packed();
}
} // namespace

uint32_t CCrossingCode::Packed() const
{
    return Limit255(up) | (Limit255(down) << 8) | (Limit255(ends) << 16) | (Limit255(starts) << 24);
}

void CRasterRow::Sort()
{
    if (IsPerColumn() || count < 2)
    {
        sorted = 1;
        return;
    }
    auto before = [](const CRasterCell& a, const CRasterCell& b) { return a.column < b.column; };
    auto order = [this](int i, int j)
    {
        if (cells[i].column > cells[j].column)
            std::swap(cells[i], cells[j]);
    };
    if (count == 2)
        order(0, 1);
    else if (count == 4)
    {
        order(0, 1);
        order(2, 3);
        order(0, 2);
        order(1, 3);
        order(1, 2);
    }
    else
        std::sort(cells, cells + count, before);
    // Cells of one column become one.
    int32_t out = 0;
    for (int32_t i = 1; i < count; ++i)
    {
        if (cells[i].column == cells[out].column)
            cells[out].code += cells[i].code;
        else
            cells[++out] = cells[i];
    }
    count = out + 1;
    sorted = 1;
}

uint32_t CRasterRow::NonZeroSpans(CSpan* spans, int32_t* spanCount, int32_t width, int32_t maximum)
{
    int64_t w = leftSum.Winding();
    int64_t q = leftSum.RunBalance();
    bool inside = w != 0 || q != 0;
    int32_t start = 0;
    int32_t n = 0;
    VisitCells(*this, width,
               [&](int32_t x, const CCrossingCode& code)
               {
                   const int64_t dw = code.Winding(), dq = code.RunBalance();
                   const bool before = inside;
                   w += dw;
                   q += dq;
                   inside = w != 0 || q != 0;
                   if (before)
                   {
                       if (!inside)
                           spans[n++] = {start, x};
                   }
                   else if (dw == 0 && dq == 0)
                       spans[n++] = {x, x}; // touched without changing the state
                   else if (inside)
                       start = x;
               });
    if (inside)
        spans[n++] = {start, width};
    *spanCount = n;
    return SpanResult(*this, n, maximum);
}

uint32_t CRasterRow::EvenOddSpans(CSpan* spans, int32_t* spanCount, int32_t width, int32_t maximum)
{
    int64_t v = leftSum.Winding();
    int32_t start = 0;
    int32_t n = 0;
    VisitCells(*this, width,
               [&](int32_t x, const CCrossingCode& code)
               {
                   const bool before = (v & 1) != 0;
                   v += code.Winding();
                   const bool after = (v & 1) != 0;
                   if (before && !after)
                       spans[n++] = {start, x};
                   else if (!before && after)
                       start = x;
               });
    if ((v & 1) != 0)
        spans[n++] = {start, width};
    *spanCount = n;
    return SpanResult(*this, n, maximum);
}

uint32_t CRasterRow::HairlineSpans(CSpan* spans, int32_t* spanCount, int32_t width, int32_t maximum)
{
    int64_t q = leftSum.RunBalance();
    int32_t start = 0;
    int32_t n = 0;
    VisitCells(*this, width,
               [&](int32_t x, const CCrossingCode& code)
               {
                   const bool before = q != 0;
                   const int64_t dq = code.RunBalance();
                   q += dq;
                   if (before)
                   {
                       if (q == 0)
                           spans[n++] = {start, x};
                   }
                   else if (dq == 0)
                   {
                       if (code.up != 0 || code.down != 0)
                           spans[n++] = {x, x};
                   }
                   else if (q != 0)
                       start = x;
               });
    if (q != 0)
        spans[n++] = {start, width};
    *spanCount = n;
    return SpanResult(*this, n, maximum);
}

bool CCellRasterizer::AllocRasterRows(int32_t count, bool useScratch)
{
    m_scratch = nullptr;
    if (useScratch && count < kRasterScratchRows)
        m_scratch = AcquireRasterizerScratch();
    if (m_scratch != nullptr)
        m_rowBlock = static_cast<CRasterRow*>(m_scratch);
    else
        m_rowBlock =
            reinterpret_cast<CRasterRow*>(AllocBuffer(static_cast<size_t>(count) * sizeof(CRasterRow)));
    return m_rowBlock != nullptr;
}

bool CCellRasterizer::Init(int32_t width, int32_t height, bool useScratch)
{
    if (m_rowBlock != nullptr)
        Free();
    if (width < 0 || height < 0)
        return false;
    if (!AllocRasterRows(height + 1, useScratch))
        return false;
    m_width = width;
    m_height = height;
    for (int32_t i = 0; i <= height; ++i)
    {
        CRasterRow* row = new (m_rowBlock + i) CRasterRow;
        row->cells = row->inlineCells;
        row->sorted = 0;
        row->count = 0;
        row->heapArray = nullptr;
    }
    m_rows = m_rowBlock + 1;
    m_perColumnAllowed = int64_t{width} * height < kPerColumnGridLimit ? 1 : 0;
    return true;
}

void CCellRasterizer::Free()
{
    if (m_rowBlock != nullptr)
    {
        if (m_extraStorage != 0)
            for (int32_t y = -1; y < m_height; ++y)
            {
                CRasterRow& row = m_rows[y];
                if (row.heapArray != nullptr)
                {
                    DeleteArray(row.heapArray);
                    row.heapArray = nullptr;
                    row.cells = row.inlineCells;
                }
            }
        if (m_scratch != nullptr)
            ReleaseRasterizerScratch(m_scratch);
        else
            DeleteArray(m_rowBlock);
    }
    m_rowBlock = nullptr;
    m_scratch = nullptr;
    m_rows = nullptr;
    m_width = m_height = 0;
    m_currentX = m_currentY = m_startX = m_startY = 0;
    m_lastRow = m_lastDirection = 0;
    m_extraStorage = 0;
    m_perColumnAllowed = 1;
}

void CCellRasterizer::MoveTo(int32_t x, int32_t y)
{
    m_currentX = m_startX = x;
    m_currentY = m_startY = y;
    m_lastRow = y;
    m_lastDirection = 0;
}

bool CCellRasterizer::AddCell(int32_t column, int32_t rowIndex, const CCrossingCode& code)
{
    CRasterRow* row = Row(rowIndex);
    if (code.IsZero() || row == nullptr)
        return true;
    row->total += code;
    if (column < 0)
    {
        row->leftSum += code;
        return true;
    }
    if (column >= m_width)
    {
        row->rightSum += code;
        return true;
    }
    if (row->IsPerColumn())
    {
        row->Columns()[column] += code;
        return true;
    }
    if (row->count < CRasterRow::kInlineCells)
    {
        row->cells[row->count++] = {column, code};
        row->sorted = 0;
        return true;
    }
    if (m_perColumnAllowed != 0)
    {
        auto* columns = reinterpret_cast<CCrossingCode*>(
            AllocBuffer(static_cast<size_t>(m_width) * sizeof(CCrossingCode)));
        if (columns == nullptr)
            return false;
        for (int32_t x = 0; x < m_width; ++x)
            new (columns + x) CCrossingCode;
        for (int32_t i = 0; i < row->count; ++i)
            columns[row->cells[i].column] += row->cells[i].code;
        if (row->heapArray != nullptr)
            DeleteArray(row->heapArray);
        row->heapArray = columns;
        row->cells = row->inlineCells;
        row->count = m_width;
        row->sorted = 1;
        m_extraStorage = 1;
        columns[column] += code;
        return true;
    }
    if (row->heapArray == nullptr || row->count % CRasterRow::kInlineCells == 0)
    {
        const size_t capacity = static_cast<size_t>(row->count) + CRasterRow::kInlineCells;
        auto* list = reinterpret_cast<CRasterCell*>(AllocBuffer(capacity * sizeof(CRasterCell)));
        if (list == nullptr)
            return false;
        std::copy(row->cells, row->cells + row->count, list);
        if (row->heapArray != nullptr)
            DeleteArray(row->heapArray);
        row->heapArray = list;
        row->cells = list;
        m_extraStorage = 1;
    }
    row->cells[row->count++] = {column, code};
    row->sorted = 0;
    return true;
}

bool CCellRasterizer::AddRun(int32_t a, int32_t b, int32_t row, const CCrossingCode& code)
{
    AddCell(std::min(a, b), row, code + kRunStart);
    AddCell(std::max(a, b), row, kRunEnd);
    return true;
}

bool CCellRasterizer::CloseRow(int32_t column, int32_t rowIndex)
{
    const CRasterRow* row = Row(rowIndex);
    if (row == nullptr)
        return true;
    const int64_t b = int64_t{row->total.up} - int64_t{row->total.down};
    const int64_t a = int64_t{row->total.ends} - int64_t{row->total.starts};
    CCrossingCode balance;
    if (b < 0)
        balance.up = static_cast<uint32_t>(-b);
    else
        balance.down = static_cast<uint32_t>(b);
    if (a < 0)
        balance.ends = static_cast<uint32_t>(-a);
    else
        balance.starts = static_cast<uint32_t>(a);
    if (balance.IsZero())
        return true;
    return AddCell(column, rowIndex, balance);
}

CCrossingCode CCellRasterizer::RowCode(int64_t r) const
{
    if (r == m_lastRow)
        return {};
    return r < m_lastRow ? kUpCrossing : kDownCrossing;
}

bool CCellRasterizer::SteepLine(int32_t x0, int32_t y0, int64_t dx, int64_t dy, const CCrossingCode& turn)
{
    const int64_t e = dy < 0 ? -1 : 1;
    const int64_t steps = dy < 0 ? -dy : dy;
    const double slope = static_cast<double>(dx) / static_cast<double>(steps);
    // Only the rows -1 to height - 1 keep anything; the others are skipped.
    // Every row after the first is entered from its neighbour, so its
    // crossing is the line's own direction.
    int64_t first = 0, last = steps - 1;
    if (e > 0)
    {
        first = std::max<int64_t>(first, -1 - int64_t{y0});
        last = std::min<int64_t>(last, int64_t{m_height} - 1 - y0);
    }
    else
    {
        first = std::max<int64_t>(first, int64_t{y0} - (int64_t{m_height} - 1));
        last = std::min<int64_t>(last, int64_t{y0} + 1);
    }
    const CCrossingCode entered = e < 0 ? kUpCrossing : kDownCrossing;
    for (int64_t i = first; i <= last; ++i)
    {
        const int64_t y = y0 + i * e;
        const int64_t x = RoundCell(static_cast<double>(x0) + static_cast<double>(i) * slope);
        const CCrossingCode code = i == 0 ? RowCode(y) + turn : entered;
        if (!AddCell(static_cast<int32_t>(x), static_cast<int32_t>(y), code))
        {
            if (i > 0)
                m_lastRow = static_cast<int32_t>(y - e);
            return false;
        }
    }
    m_lastRow = static_cast<int32_t>(y0 + (steps - 1) * e);
    return true;
}

bool CCellRasterizer::ShallowLine(int32_t x0, int32_t y0, int32_t x1, int64_t dx, int64_t dy,
                                  const CCrossingCode& turn)
{
    const int64_t steps = dx < 0 ? -dx : dx;
    const int64_t s = dx < 0 ? -1 : 1;
    const double slope = static_cast<double>(dy) / static_cast<double>(steps);
    const int64_t top = -1, bottom = int64_t{m_height} - 1;
    auto rowAt = [&](int64_t i)
    { return RoundCell(static_cast<double>(y0) + static_cast<double>(i) * slope); };
    auto columnAt = [&](int64_t i) { return x0 + i * s; };
    auto stored = [&](int64_t r) { return r >= top && r <= bottom; };

    // The row of column i is monotonic in i, so the columns where the row
    // changes are searched for rather than visited one by one, and stretches
    // outside the stored rows are passed over whole. Column 0 lies in row y0.
    int64_t y = y0;
    int64_t runStart = x0;
    CCrossingCode pending = turn; // the turn goes with the first run
    int64_t i = 1;
    while (i <= steps)
    {
        if (!stored(y))
        {
            // Runs in rows that are not stored leave nothing; only where the
            // line comes back matters, or, when it never does, how it ends.
            const bool towardRows = (y < top) == (slope > 0.0);
            int64_t back = steps + 1;
            if (towardRows)
                back = FirstIndex(
                    i, steps, [&](int64_t j) { return slope > 0.0 ? rowAt(j) >= top : rowAt(j) <= bottom; });
            if (back <= steps)
            {
                m_lastRow = static_cast<int32_t>(back > i ? rowAt(back - 1) : y);
                pending = {};
                runStart = columnAt(back);
                y = rowAt(back);
                i = back + 1;
                continue;
            }
            const int64_t yEnd = rowAt(steps);
            if (yEnd != y)
            {
                const int64_t change = FirstIndex(i, steps, [&](int64_t j) { return rowAt(j) == yEnd; });
                m_lastRow = static_cast<int32_t>(change > i ? rowAt(change - 1) : y);
                pending = {};
                runStart = columnAt(change);
                y = yEnd;
            }
            break;
        }
        const int64_t change = FirstIndex(i, steps, [&](int64_t j) { return rowAt(j) != y; });
        if (change > steps)
            break;
        AddRun(static_cast<int32_t>(runStart), static_cast<int32_t>(columnAt(change) - s),
               static_cast<int32_t>(y), RowCode(y) + pending);
        pending = {};
        m_lastRow = static_cast<int32_t>(y);
        runStart = columnAt(change);
        y = rowAt(change);
        i = change + 1;
    }
    if (x1 != runStart)
    {
        AddRun(static_cast<int32_t>(runStart), x1, static_cast<int32_t>(y), RowCode(y));
        m_lastRow = static_cast<int32_t>(y);
    }
    return true;
}

bool CCellRasterizer::LineTo(int32_t x1, int32_t y1)
{
    const int32_t x0 = m_currentX, y0 = m_currentY;
    const int64_t dy = int64_t{y1} - y0, dx = int64_t{x1} - x0;
    const int32_t e = dy == 0 ? 0 : (dy < 0 ? -1 : 1);
    const CCrossingCode kind = dy < 0 ? kUpCrossing : kDownCrossing;
    const bool closes = x1 == m_startX && y1 == m_startY;
    const CCrossingCode turn = e != 0 && e != m_lastDirection ? kind : CCrossingCode{};

    if (dy == 0)
    {
        if (dx == 0)
            return closes ? CloseRow(m_startX, m_startY) : true;
        AddRun(x0, x1, y0, RowCode(y0));
        m_lastRow = y0;
        m_currentX = x1;
        m_currentY = y1;
        return closes ? CloseRow(m_startX, m_startY) : true;
    }
    const int64_t ady = dy < 0 ? -dy : dy, adx = dx < 0 ? -dx : dx;
    if (ady >= adx)
    {
        if (!SteepLine(x0, y0, dx, dy, turn))
            return false;
    }
    else
        ShallowLine(x0, y0, x1, dx, dy, turn);
    m_currentX = x1;
    m_currentY = y1;
    m_lastDirection = e;
    return closes ? CloseRow(m_startX, m_startY) : true;
}
