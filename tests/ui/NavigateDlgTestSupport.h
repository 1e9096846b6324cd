// What the navigator and preview tests share: the English library as the
// resource module, a picture, the pointer's resting place, the test driver,
// and a navigator that records its first client size and its paints.
#pragma once

#include "ImagingLibrary.h"
#include "NavigateDlg.h"
#include "UiDriver.h"

#include <gtest/gtest.h>

#include <functional>

// Prints rectangles in failure messages and compares them.
bool operator==(const RECT& a, const RECT& b);
void PrintTo(const RECT& r, std::ostream* os);

class CRecordingNavigator : public CNavigateDlg
{
  public:
    BOOL OnInitDialog() override;
    SIZE initialClient{};
    int paints = 0;

  protected:
    LRESULT OnPaintCounted(WPARAM, LPARAM);
    DECLARE_MESSAGE_MAP()
};

class NavigatorTest : public ::testing::Test
{
  protected:
    void SetUp() override;
    void TearDown() override;

    // w x h RGB8: the left half blue, the right half red, with a soft
    // vertical gradient in green, or flat (no noise anywhere).
    void MakePicture(int w, int h, bool gradient = true);
    // MakePicture, then the navigator takes it and the region.
    void Prepare(CNavigateDlg& navigator, int w, int h, const RECT& region);
    // Where the pointer rests when a popup opens.
    static POINT Pointer() { return POINT{600, 400}; }
    // The navigator's dialog loop runs until idle; the drag loop inside it
    // takes the script.
    void Drive(std::function<void(platform::CModalSession&)> drag);
    // Drive with a drag of the pointer by (dx, dy) and a release there.
    void DragBy(int dx, int dy);
    // Drops the scripts that no loop took.
    void ResetDriver();
    // A pixel of a window's client area as its top-level surface shows it.
    static COLORREF ClientPixel(HWND window, int x, int y);

    HMODULE library = nullptr;
    HINSTANCE previousResources = nullptr;
    platform::CUiDriver driver;
    CBandedImage image;
};
