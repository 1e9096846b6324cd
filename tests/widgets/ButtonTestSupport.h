// Shared material for the button, field and list tests: PNG pictures made in memory, a
// main-program resource container holding them with strings, and the
// message pump.
#pragma once

#include "PngImage.h"
#include "WinUser.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace widgettest
{
// A picture of width x height: RGB or gray, optionally with alpha, each pixel
// given by the function as (red, green, blue, alpha) (gray takes red).
struct CPicture
{
    int width = 4;
    int height = 4;
    PngColor color = PngColor::Rgb;
    bool alpha = false;
    int bitDepth = 8;
};
typedef void (*PixelFn)(int x, int y, BYTE rgba[4]);
// Encodes the picture as PNG bytes.
std::vector<BYTE> EncodePng(const CPicture& picture, PixelFn pixel);
// A palette PNG (two entries: red opaque, blue at alpha 64) whose top half
// uses entry 0 and bottom half entry 1.
std::vector<BYTE> EncodePalettePng(int width, int height);

// Installs a main-program resource container with the "PNG" resources and
// English strings given; the class library's resource module is the main
// program.
void InstallResources(const std::map<UINT, std::vector<BYTE>>& pngs,
                      const std::map<UINT, std::string>& strings = {});

// Takes and dispatches every queued message.
void Pump();
} // namespace widgettest

namespace widgettest
{
// A top-level window at screen (100, 100), 400 x 300, without a frame, whose
// WM_COMMAND notifications are recorded; it erases its background in
// COLOR_BTNFACE unless a background colour is set.
HWND CreateParent();
struct CCommand
{
    int id;
    int code;
    HWND from;
};
std::vector<CCommand>& Commands();
// The parent's WM_NOTIFY answer, when set (0 otherwise).
std::function<LRESULT(WPARAM, NMHDR*)>& ParentNotify();
// Pumps like the class library's loop: each message is offered to
// AfxPreTranslateMessage (tooltip relays) before it is dispatched.
void PumpTranslated();
// The parent's background: filled with this colour on WM_ERASEBKGND.
void SetParentBackground(COLORREF colour);
// Screen point of the parent's client point.
inline POINT At(int x, int y)
{
    return POINT{100 + x, 100 + y};
}

// The platform's fake theme for the buttons while it lives: it answers a
// theme for every class and records each call; Draws takes the
// DrawThemeBackground calls made since the last look (class, part, state).
// The classic faces come back when it goes.
struct CThemeCall
{
    std::wstring className;
    int part;
    int state;
};
class CFakeTheme
{
  public:
    CFakeTheme();
    ~CFakeTheme();
    std::vector<CThemeCall> Draws();

  private:
    static std::wstring last;
};
} // namespace widgettest
