// A host of the three images a view shows, and a borderless top-level
// window with an image view of a class in it, painted headless.
#pragma once

#include "BandedImage.h"
#include "ImageView.h"
#include "ImageViewHost.h"
#include "Wnd.h"

#include <gtest/gtest.h>

#include <memory>

class CTestImageHost : public VImageViewHost
{
  public:
    CBandedImage* GetImage() override { return &image; }
    CBandedImage* GetMask() override { return &mask; }
    CBandedImage* GetBefore() override { return &before; }

    CBandedImage image, mask, before;
};

// Counts the zoom changes a view reports.
class CZoomRecorder : public VImageViewEvent
{
  public:
    void OnZoomChanged(double zoom) override
    {
        ++calls;
        last = zoom;
    }
    int calls = 0;
    double last = 0;
};

class CViewWindow
{
  public:
    // The view (of the class) fills a WS_POPUP window of the client size.
    CViewWindow(CRuntimeClass* viewClass, VImageViewHost* host, int width, int height,
                VImageViewEvent* listener = nullptr);
    ~CViewWindow();
    CViewWindow(const CViewWindow&) = delete;
    CViewWindow& operator=(const CViewWindow&) = delete;

    CImageView* View() const { return m_view; }
    CWnd& Frame() { return m_frame; }
    // Paints what waits and reads the pixel of the view's client area.
    COLORREF Pixel(int x, int y);
    // Saves what the window shows as a PNG test artefact.
    bool Save(const std::string& name);

  private:
    CWnd m_frame;
    CImageView* m_view = nullptr;
};

// Fills an RGB8 or RGBA8 image with one colour (blue, green, red, alpha).
void FillPixels(CBandedImage& image, BYTE b, BYTE g, BYTE r, BYTE a = 255);
void PutPixel(CBandedImage& image, int x, int y, BYTE b, BYTE g, BYTE r, BYTE a = 255);
