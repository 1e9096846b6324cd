// Row operations over rectangles of images.
#pragma once

#include "RowOp.h"
#include "WinTypes.h"

class CBandedImage;
class CProgress;

// Runs the definition over a rectangle of the destination image and an
// equally sized rectangle of the source image (null: an operation without a
// source row, such as a fill), row by row from the top, bound once with
// request 2. A null rectangle means the whole image. Progress runs in a child
// of the given object (a root without callbacks when it is null) with one
// step per row; a cancel stops before the next row. False for a missing
// definition or destination, for rectangles of different sizes (nothing
// changes) and for a cancel; a row outside its image raises (CCoreError).
bool ApplyRowOp(const CRowOpDef* definition, CBandedImage* dest, CBandedImage* source, const RECT* destRect,
                const RECT* sourceRect, CProgress* progress);
