// Functor interface on tuples of 8-bit channel values.
//
// A colour lookup table (ColorLut8.h) is filled by calling such a functor once
// per grid point; the functor maps one input tuple to one output tuple. The
// table decides how many bytes each side has (1 to 5); the functor reads and
// writes exactly the bytes of its own conversion.
#pragma once

#include <cstdint>

class VUserFunctor8
{
  public:
    virtual ~VUserFunctor8() = default;
    virtual void operator()(const uint8_t* input, uint8_t* output) const = 0;
};
