// The bridge between the host's pixel buffers and the imaging core.
//
// Continue hands the holder the host's filter record; the holder reads the
// selection's bounding rectangle (the whole requested area without a
// selection) into an 8-bit working image, the selection mask cut to the same
// rectangle and an unchanged copy, and after the run writes the working
// image back into the host's output buffer in the document's own depth and
// channel order.
//
// Accepted documents (imageMode, planes -> working format):
//   grayscale / Gray16, 1 plane                      -> gray8
//   grayscale / Gray16, 2+ planes, a layer of 1 colour plane with a
//     transparency plane or a layer mask             -> gray8 with alpha
//   RGB / RGB48, 3 planes                            -> RGB8
//   RGB / RGB48, 4+ planes, a layer of 3 colour planes with a transparency
//     plane or a layer mask                          -> RGBA8
// Planes beyond the working format's channels are neither read nor written.
#pragma once

#include "BandedImage.h"
#include "FilterRecord.h"
#include "ImageViewHost.h"
#include "WinTypes.h"

#include <cstdint>

// A host 16-bit sample (0..32768) as a byte: floor(v / 128), with 32768 and
// anything above it giving 255.
constexpr BYTE SixteenToEight(uint16_t v)
{
    return v >= 32768 ? BYTE(255) : BYTE(v >> 7);
}

// A byte widened to the host's 16-bit range: v * 32768 / 255 rounded to the
// nearest integer (0 -> 0, 1 -> 129, 128 -> 16448, 255 -> 32768).
// SixteenToEight(EightToSixteen(v)) == v for every byte.
constexpr uint16_t EightToSixteen(BYTE v)
{
    return uint16_t((uint32_t(v) * 32896 + 128) >> 8);
}

// The rectangle, in image coordinates, that encloses every pixel whose gray
// value differs from `background`; the image is scanned as gray8 whatever
// its format (the image itself is not changed). Empty (0, 0, 0, 0) for an
// image without pixels or without such a pixel.
RECT SelectionBounds(const CBandedImage& image, BYTE background);

class CImageHolder : public VImageViewHost
{
  public:
    CImageHolder() = default;
    CImageHolder(const CImageHolder&) = delete;
    CImageHolder& operator=(const CImageHolder&) = delete;
    ~CImageHolder() override = default;

    // The record that the next read and write use (Continue sets it).
    void SetFilterRecord(FilterRecord* record) noexcept { m_record = record; }
    FilterRecord* GetFilterRecord() const noexcept { return m_record; }

    // Reads the current record's input into the three images. False, with
    // empty images, without a record, for a document it does not accept, or
    // for a record whose rectangles, strides or buffers would take it
    // outside the host's buffers. Images that cannot be allocated are left
    // without pixels (the answer is still true).
    bool ReadHostImage();

    // Writes the working image into the current record's output buffer:
    // the whole output rectangle first takes the input, then the working
    // rectangle takes the working image. 8-bit samples are stored as they
    // are. A 16-bit sample changes by exactly what the filter changed: it
    // becomes clamp(input + EightToSixteen(result) - EightToSixteen(before),
    // 0, 32768), and a sample whose result equals its unchanged copy keeps
    // the input's value bit for bit. False, with the output untouched, for
    // a record the read would refuse or images that do not fit it.
    bool WriteHostImage();
    // True when the last WriteHostImage failed for want of memory.
    bool WriteRanOutOfMemory() const noexcept { return m_writeOutOfMemory; }
    // True when the last ReadHostImage could not have an image, or a row of
    // one, for want of memory (the images it left are incomplete).
    bool ReadRanOutOfMemory() const noexcept { return m_readOutOfMemory; }

    // True when the working image was read with a selection mask that
    // limits the work (never for a floating selection).
    bool IsMasked() const noexcept { return m_masked; }
    // The working rectangle in the coordinates of the input rectangle.
    const RECT& GetWorkingRect() const noexcept { return m_workRect; }

    CBandedImage* GetImage() override { return &m_image; }
    CBandedImage* GetMask() override { return &m_mask; }
    CBandedImage* GetBefore() override { return &m_before; }

  private:
    // Empties the three images, the mask flag and the working rectangle.
    void Clear();
    bool Read();
    // True for a code of 0; notes an out-of-memory code for
    // ReadRanOutOfMemory.
    bool Succeeded(int32_t code);

    CBandedImage m_image;
    FilterRecord* m_record = nullptr;
    CBandedImage m_mask;
    bool m_masked = false;
    CBandedImage m_before;
    RECT m_workRect{0, 0, 0, 0};
    bool m_writeOutOfMemory = false;
    bool m_readOutOfMemory = false;
};
