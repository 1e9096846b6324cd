// A fake glyph provider for the tests of the text drawing: box glyphs.
#pragma once

#include "BandedImage.h"
#include "GlyphProvider.h"
#include "Path.h"
#include "WinGdi.h"

#include <algorithm>
#include <vector>

namespace vectortest
{
// A font of 6 x 8 box glyphs standing on the baseline, advance (8, 0), in
// the Shift-JIS character set; the outline and the mask cover the same
// pixels. It records what was asked.
class CBoxGlyphs : public VGlyphProvider
{
  public:
    CBoxGlyphs()
    {
        m_box = CPath::Create();
        m_box->MoveTo(CPointD{0, -8}, nullptr);
        m_box->LineTo(CPointD{6, -8}, nullptr);
        m_box->LineTo(CPointD{6, 0}, nullptr);
        m_box->LineTo(CPointD{0, 0}, nullptr);
        m_box->Close(nullptr);
        glyph.values[4] = 8;
        logFont.lfCharSet = SHIFTJIS_CHARSET;
    }
    ~CBoxGlyphs() override { CRefObject::Release(m_box); }
    bool IsBlankGlyph(uint16_t c) override { return c == ' '; }
    bool CanRenderGlyphMasks() override { return true; }
    bool SupportsGlyphMasks() override { return supportsMasks; }
    bool GetGlyph(uint16_t c, const CGlyphRecord** record) override
    {
        chars.push_back(c);
        *record = c == missing ? nullptr : &glyph;
        return c != missing;
    }
    bool GetGlyphOutline(uint16_t c, const CPath** path, int32_t) override
    {
        ++outlines;
        *path = c == ' ' ? nullptr : m_box;
        return !failOutline;
    }
    void GetGlyphMaskSize(int32_t* w, int32_t* h, uint16_t, const CMatrix3&) override
    {
        *w = 6;
        *h = 8;
    }
    bool RenderGlyphMask(uint16_t, CBandedImage* image, CPointD* offset, int32_t bits,
                         const CMatrix3&) override
    {
        maskBits.push_back(bits);
        if (image->Create(6, 8, PixelFormat(bits == 1 ? 1 : 5)).GetCode() != 0)
            return false;
        for (int y = 0; y < 8; ++y)
        {
            CRowLock lock;
            if (image->LockRow(&lock, y).GetCode() != 0)
                return false;
            if (bits == 1)
                lock.Row()[0] = 0xFC; // six set pixels
            else
                std::fill(lock.Row(), lock.Row() + 6, BYTE(255));
        }
        offset->x = 0;
        offset->y = -8;
        return true;
    }
    void GetAdvances(CGlyphAdvance* records, int32_t count, CTextCursor*) override
    {
        for (int32_t i = 0; i < count; ++i)
            records[i].along = 8;
    }
    const LOGFONTA* GetLogFont() override { return &logFont; }
    void SetDeviceScale(double scale) override { deviceScale = scale; }

    std::vector<uint16_t> chars;
    std::vector<int32_t> maskBits;
    int outlines = 0;
    uint16_t missing = 0;
    bool failOutline = false;
    double deviceScale = 0;
    bool supportsMasks = false;

    // The record of every glyph.
    CGlyphRecord glyph;
    LOGFONTA logFont{};

  private:
    CPath* m_box;
};
} // namespace vectortest
