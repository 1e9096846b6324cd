// A row operation ready to run for one fixed pair of formats.
#pragma once

#include "RowOp.h"

class CBandedImage;

// Owns a clone of the definition, so that it may outlive the definition it
// was made from, and a descriptor whose pixels and count are set per row.
class CRowOpRunner
{
  public:
    // The destination half takes the destination image's current view
    // format and palette (gray8 views the built-in gray ramp of 256
    // entries), the source half likewise from the source image, or format 0
    // without one; every other span field is 0. Binds with request 2.
    CRowOpRunner(const CRowOpDef& definition, const CBandedImage* dest, const CBandedImage* source);
    // The same for two formats, without images and palettes.
    CRowOpRunner(const CRowOpDef& definition, PixelFormat dest, PixelFormat source);
    // Resets the op and deletes the clone.
    ~CRowOpRunner();
    CRowOpRunner(const CRowOpRunner&) = delete;
    CRowOpRunner& operator=(const CRowOpRunner&) = delete;

    // Runs one row of count pixels.
    void RunRow(int32_t count, void* dest, const void* source);

    bool IsBound() const { return m_op.IsBound(); }
    const CRowOp& GetOp() const { return m_op; }
    // The descriptor, for callers that need to place the spans (x, y).
    CRowDesc& GetRows() { return m_rows; }

  private:
    void BindClone(const CRowOpDef& definition);

    CRowDesc m_rows;
    CRowOp m_op;
    CRowOpDef* m_clone = nullptr;
};
