// Regions as lists of rectangles that do not overlap: the update regions
// and visible parts of windows. Empty rectangles are never kept.
#pragma once

#include "WinTypes.h"

#include <vector>

namespace platform::ws
{
typedef std::vector<RECT> CRectList;

// The parts of a rectangle outside another (up to four).
void SubtractRect(const RECT& from, const RECT& cut, CRectList& out);
// Removes a rectangle from a list.
void Subtract(CRectList& list, const RECT& cut);
// Adds a rectangle, keeping the rectangles apart.
void Add(CRectList& list, const RECT& rect);
// Keeps only what lies inside a rectangle.
void Intersect(CRectList& list, const RECT& bounds);
// The parts of a list inside another list.
CRectList Intersection(const CRectList& a, const CRectList& b);
// The smallest rectangle around the list (empty for an empty list).
RECT Bounds(const CRectList& list);
void Offset(CRectList& list, int dx, int dy);
} // namespace platform::ws
