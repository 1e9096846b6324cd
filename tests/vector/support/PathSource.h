// A counted segment source over one polygon path for the vector tests: the
// path and its iterator, released together.
#pragma once

#include "Path.h"
#include "PathIterator.h"
#include "RefObject.h"

#include <vector>

namespace vectortest
{
struct PathSource
{
    explicit PathSource(const std::vector<CPointD>& points, bool close)
    {
        path = CPath::Create();
        path->MoveTo(points[0], nullptr);
        for (size_t i = 1; i < points.size(); ++i)
            path->LineTo(points[i], nullptr);
        if (close)
            path->Close(nullptr);
        iterator = CPathIterator::Create(path);
    }
    ~PathSource()
    {
        CRefObject::Release(iterator);
        CRefObject::Release(path);
    }
    PathSource(const PathSource&) = delete;
    PathSource& operator=(const PathSource&) = delete;
    CPath* path;
    CPathIterator* iterator;
};
} // namespace vectortest
