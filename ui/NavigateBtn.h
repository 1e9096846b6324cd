// CNavigateBtn: the controls panel's navigator button, an image button
// whose press opens the navigator popup through its parent; and the road
// from that popup to the panel's noise region, level and preview.
#pragma once

#include "TCButton.h"

class CBandedImage;
class CPreviewWnd;

// The button's picture ("PNG").
constexpr UINT IDP_NAVIGATOR = 150;

// What the button's parent offers: a press on the button runs
// OpenNavigator (the controls panel moves its noise region with it).
class INavigatorHost
{
  public:
    virtual ~INavigatorHost() = default;
    virtual void OpenNavigator() = 0;
};

class CNavigateBtn : public CTCButton
{
  public:
    CNavigateBtn();
    ~CNavigateBtn() override;

  protected:
    // When the parent is an INavigatorHost it runs OpenNavigator; the
    // button's own press handling does not run.
    void OnLButtonDown(UINT flags, CPoint point);

    DECLARE_MESSAGE_MAP()
};

// The navigator road of OpenNavigator: shows the navigator popup (no
// parent) over the image from `region`. Any answer but IDOK changes nothing
// and answers false. On IDOK `region` takes the navigator's region, the
// noise level is measured there, the preview shows the region (invalidated
// without erase), and when the level differs from `noiseLevel` (a NaN on
// either side counts as different) `noiseLevel` takes it and the answer is
// true: the caller then starts its change timer.
bool RunNavigator(CBandedImage* image, RECT& region, CPreviewWnd& preview, float& noiseLevel);
