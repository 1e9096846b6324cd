// CPreviewWnd: the controls panel's small preview of the region in which
// the noise level is measured. It shows that region of the job source image
// at its own size, centred on the button face when the image is smaller
// than the window, and faded (opacity 100 of 255) while it is disabled.
//
// The preview image is made on the first ShowRegion, in the size and pixel
// format of that call, and keeps them: later calls resample into it. A
// failing image operation leaves the previous pixels.
#pragma once

#include "BandedImage.h"
#include "StdControls.h"

class CPreviewWnd : public CStatic
{
  public:
    CPreviewWnd();
    ~CPreviewWnd() override;

    // Resamples the region of the image (clipped to it) into the preview
    // image, whose size is the client area fitted inside the image.
    void ShowRegion(CBandedImage* image, const RECT& region);

    const CBandedImage& GetPreviewImage() const { return m_previewImage; }

  protected:
    // Adds WS_BORDER before the window is subclassed.
    void PreSubclassWindow() override;
    LRESULT OnPaint(WPARAM, LPARAM);

    DECLARE_MESSAGE_MAP()

  private:
    CBandedImage m_previewImage;
};
