// The controls panel inside a generic main dialog, headless, for the
// panel's tests and its screenshot: the English language library as the
// resource module (the dialogs' templates, pictures, skins and strings), the
// product's sharpening command with a gate that can hold a job, a noisy
// picture, and the product's main dialog.
#pragma once

#include "CmdOrbryn.h"
#include "ControlsDlg.h"
#include "OrbrynMainDlg.h"
#include "ViewTestSupport.h"

#include <condition_variable>
#include <mutex>

class CToolView;

// The language library made the class library's resource module while it
// exists; the widgets' shared state is reset around it.
class CLanguageResources
{
  public:
    CLanguageResources();
    ~CLanguageResources();
    CLanguageResources(const CLanguageResources&) = delete;
    CLanguageResources& operator=(const CLanguageResources&) = delete;

    HMODULE Module() const { return m_module; }

  private:
    HMODULE m_module = nullptr;
    HINSTANCE m_previous = nullptr;
};

// The product's command; while closed, the gate holds every job before it
// starts sharpening.
class CGatedCommand : public CCmdOrbryn
{
  public:
    int32_t Process(CJobDesc& job) override;
    void Close();
    void Open();

  private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_closed = false;
};

// The product's main dialog (its template from the library), which embeds
// the panel.
class CPanelTestDlg : public COrbrynMainDlg
{
  public:
    CToolView* ToolView() const;
};

// A picture of w x h RGB pixels: a gradient with noise, so that sharpening
// changes almost every pixel.
void MakeNoisyPicture(CBandedImage& image, int w, int h, unsigned seed);
// The pixel bytes (blue, green, red) at a point.
struct CBgr
{
    BYTE b, g, r;
    bool operator==(const CBgr& o) const { return b == o.b && g == o.g && r == o.r; }
};
CBgr PixelAt(CBandedImage& image, int x, int y);
// Whether two images hold the same pixels (same size and format).
bool SamePixels(CBandedImage& a, CBandedImage& b);
// The count of pixels in which they differ.
int DifferentPixels(CBandedImage& a, CBandedImage& b, const RECT& inside);
