// The tooltip control of the stand-in common controls ("tooltips_class32").
//
// A tooltip holds tools: a rectangle of a window (or the whole of a child
// window, TTF_IDISHWND) with a text: its own, a string resource
// (MAKEINTRESOURCE id with the tool's instance), or LPSTR_TEXTCALLBACK, for
// which the tool's window is asked with WM_NOTIFY TTN_NEEDTEXTA (idFrom the
// tool's id) when the tip is about to show. The owner relays its mouse
// messages (TTM_RELAYEVENT); when the pointer rests on a tool for the
// initial delay (timers, so the test clock drives it) the tip is shown as a
// top-most pop-up window below the pointer (TTN_SHOW), and it goes away
// (TTN_POP) when the pointer leaves the tool, a button is pressed, after the
// auto-pop delay or on TTM_POP.
#pragma once

#include "WinUser.h"

#define TOOLTIPS_CLASSA "tooltips_class32"

#define TTS_ALWAYSTIP 0x01
#define TTS_NOPREFIX 0x02

#define TTF_IDISHWND 0x0001
#define TTF_CENTERTIP 0x0002
#define TTF_SUBCLASS 0x0010
#define TTF_TRANSPARENT 0x0100

#define TTDT_AUTOMATIC 0
#define TTDT_RESHOW 1
#define TTDT_AUTOPOP 2
#define TTDT_INITIAL 3

#define TTM_ACTIVATE (WM_USER + 1)
#define TTM_SETDELAYTIME (WM_USER + 3)
#define TTM_ADDTOOLA (WM_USER + 4)
#define TTM_DELTOOLA (WM_USER + 5)
#define TTM_RELAYEVENT (WM_USER + 7)
#define TTM_GETTEXTA (WM_USER + 11)
#define TTM_UPDATETIPTEXTA (WM_USER + 12)
#define TTM_GETTOOLCOUNT (WM_USER + 13)
#define TTM_GETDELAYTIME (WM_USER + 21)
#define TTM_SETMAXTIPWIDTH (WM_USER + 24)
#define TTM_POP (WM_USER + 28)

#define TTN_FIRST (0U - 520U)
#define TTN_NEEDTEXTA (TTN_FIRST - 0)
#define TTN_SHOW (TTN_FIRST - 1)
#define TTN_POP (TTN_FIRST - 2)
#define TTN_NEEDTEXTW (TTN_FIRST - 10)
#define TTN_GETDISPINFOA TTN_NEEDTEXTA

#define LPSTR_TEXTCALLBACKA (reinterpret_cast<LPSTR>(static_cast<intptr_t>(-1)))

struct TOOLINFOA
{
    UINT cbSize;
    UINT uFlags;
    HWND hwnd;
    UINT_PTR uId;
    RECT rect;
    HINSTANCE hinst;
    LPSTR lpszText;
    LPARAM lParam;
};
typedef TOOLINFOA* LPTOOLINFOA;

struct NMTTDISPINFOA
{
    NMHDR hdr;
    LPSTR lpszText;
    char szText[80];
    HINSTANCE hinst;
    UINT uFlags;
    LPARAM lParam;
};
typedef NMTTDISPINFOA TOOLTIPTEXTA;
typedef NMTTDISPINFOA* LPNMTTDISPINFOA;

// The wide form of the notification, for handlers that answer
// TTN_NEEDTEXTW (WCHAR is the platform's 32-bit unit).
struct NMTTDISPINFOW
{
    NMHDR hdr;
    LPWSTR lpszText;
    WCHAR szText[80];
    HINSTANCE hinst;
    UINT uFlags;
    LPARAM lParam;
};
typedef NMTTDISPINFOW TOOLTIPTEXTW;

namespace platform::ws
{
void RegisterToolTipClass();
}
