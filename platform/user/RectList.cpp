#include "RectList.h"

#include <algorithm>

namespace platform::ws
{
namespace
{
bool Empty(const RECT& r)
{
    return r.right <= r.left || r.bottom <= r.top;
}
} // namespace

void SubtractRect(const RECT& from, const RECT& cut, CRectList& out)
{
    if (Empty(from))
        return;
    RECT inside{std::max(from.left, cut.left), std::max(from.top, cut.top), std::min(from.right, cut.right),
                std::min(from.bottom, cut.bottom)};
    if (Empty(inside))
    {
        out.push_back(from);
        return;
    }
    // Bands above and below the cut, then the pieces left and right of it.
    if (from.top < inside.top)
        out.push_back(RECT{from.left, from.top, from.right, inside.top});
    if (inside.bottom < from.bottom)
        out.push_back(RECT{from.left, inside.bottom, from.right, from.bottom});
    if (from.left < inside.left)
        out.push_back(RECT{from.left, inside.top, inside.left, inside.bottom});
    if (inside.right < from.right)
        out.push_back(RECT{inside.right, inside.top, from.right, inside.bottom});
}

void Subtract(CRectList& list, const RECT& cut)
{
    if (Empty(cut))
        return;
    CRectList out;
    out.reserve(list.size() + 4);
    for (const RECT& r : list)
        SubtractRect(r, cut, out);
    list.swap(out);
}

void Add(CRectList& list, const RECT& rect)
{
    if (Empty(rect))
        return;
    CRectList pieces{rect};
    for (const RECT& r : list)
    {
        Subtract(pieces, r);
        if (pieces.empty())
            return;
    }
    list.insert(list.end(), pieces.begin(), pieces.end());
}

void Intersect(CRectList& list, const RECT& bounds)
{
    CRectList out;
    for (const RECT& r : list)
    {
        RECT inside{std::max(r.left, bounds.left), std::max(r.top, bounds.top), std::min(r.right, bounds.right),
                    std::min(r.bottom, bounds.bottom)};
        if (!Empty(inside))
            out.push_back(inside);
    }
    list.swap(out);
}

CRectList Intersection(const CRectList& a, const CRectList& b)
{
    CRectList out;
    for (const RECT& r : b)
    {
        CRectList part = a;
        Intersect(part, r);
        out.insert(out.end(), part.begin(), part.end());
    }
    return out;
}

RECT Bounds(const CRectList& list)
{
    RECT bounds{0, 0, 0, 0};
    bool first = true;
    for (const RECT& r : list)
    {
        if (first)
            bounds = r;
        else
            bounds = RECT{std::min(bounds.left, r.left), std::min(bounds.top, r.top),
                          std::max(bounds.right, r.right), std::max(bounds.bottom, r.bottom)};
        first = false;
    }
    return bounds;
}

void Offset(CRectList& list, int dx, int dy)
{
    for (RECT& r : list)
        r = RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}
} // namespace platform::ws
