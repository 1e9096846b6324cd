// The path along which text runs lay their characters.
//
// A text path is an outside object: the canvas holds it (counted) and the
// text runs and the curve refit filter ask it for points by distance along
// the path. The layer contains no implementation; its callers supply one.
#pragma once

#include "Geometry.h"
#include "RefObject.h"

class VTextPath : public CRefObject
{
  public:
    // An operation the layer never calls.
    virtual void Reserved() {}
    // Moves to the point at this distance from the path's start.
    virtual void SeekDistance(double distance) = 0;
    // The point at the current distance, through the out-parameter; answers
    // its address.
    virtual CPointD* GetPoint(CPointD* point) = 0;
    // The unit normal at the current distance, through the out-parameter;
    // answers its address.
    virtual CPointD* GetNormal(CPointD* normal) = 0;
};
