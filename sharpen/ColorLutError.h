// Errors of the colour lookup tables and their grid samples.
//
// Misuse is reported by throwing one of three kinds, all derived from
// CColorLutError so that a caller can catch them together:
//   CLutRangeError      a value out of range (a level count, a level index,
//                       a level list that does not run strictly from 0 to 255);
//   CLutDimensionError  a dimension index above 4, or an input or output
//                       count outside 1 to 5;
//   CLutFunctorError    a table filled without a functor.
#pragma once

#include <stdexcept>

class CColorLutError : public std::runtime_error
{
  public:
    using std::runtime_error::runtime_error;
};

class CLutRangeError : public CColorLutError
{
  public:
    using CColorLutError::CColorLutError;
};

class CLutDimensionError : public CColorLutError
{
  public:
    using CColorLutError::CColorLutError;
};

class CLutFunctorError : public CColorLutError
{
  public:
    using CColorLutError::CColorLutError;
};
