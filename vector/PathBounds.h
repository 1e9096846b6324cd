// The bounding box of a segment source's points.
#pragma once

#include "Geometry.h"
#include "Matrix3.h"

class VSegmentSource;

// Replays the source (curves flattened at the default flatness, open subpaths
// closed when asked) and writes the box of its points mapped through the
// matrix; an empty stream writes an all-zero box. True only when the replay
// succeeded and the box is at least 1e-8 wide and high; the box is written in
// any case.
bool GetPathBounds(CRectD* out, VSegmentSource* source, const CMatrix3* matrix, bool closeOpenSubpaths);
