// The interfaces between the image view and its dialog: the view's zoom
// (VImageViewAction) and the dialog's listener for zoom changes
// (VImageViewEvent).
#pragma once

#include "WinTypes.h"

class VImageViewEvent
{
  public:
    // The view's zoom factor changed (1.0 = 100 %).
    virtual void OnZoomChanged(double zoom) = 0;

  protected:
    ~VImageViewEvent() = default;
};

class VImageViewAction
{
  public:
    virtual void Reserved() {}
    // Sets the zoom; a fixed point other than (-1, -1) names the client
    // point whose image point comes to the centre of the view.
    virtual void SetZoom(double zoom, POINT* fixedPoint) = 0;
    virtual double GetZoom() = 0;

  protected:
    ~VImageViewAction() = default;
};
