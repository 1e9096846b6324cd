// Shared material for the window-system tests: dialog templates, a window
// class whose windows record the messages they get, and a main-program
// resource container holding dialogs and strings.
#pragma once

#include "GdiObjects.h"
#include "WinDialogTemplate.h"
#include "WinUser.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace wintest
{
// A control of a template (WS_CHILD and WS_VISIBLE are added).
platform::CDlgItemTemplate Control(const char* className, DWORD id, const char* text, DWORD style, SHORT x,
                                   SHORT y, SHORT cx, SHORT cy);

// "Preset name": static 1000 "Name:", edit 2001, OK (1, the default push
// button) and Cancel (2).
platform::CDlgTemplate NameDialog();

// One message a recording window received.
struct CRecord
{
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// The messages the recording windows received, oldest first.
std::vector<CRecord>& Records();
// The WM_COMMAND notifications among them as (control id, code) pairs.
std::vector<std::pair<int, int>> Commands();
// Registers (once) the recording window class, "RecordingWindow", whose
// windows record their messages and leave the rest to DefWindowProcA.
void RegisterRecorderClass();
// Creates a top-level recording window.
HWND CreateRecorder(DWORD style = WS_POPUP | WS_VISIBLE);

// A resource of any type, as its bytes.
struct CRawResource
{
    WORD type;
    WORD id;
    std::vector<BYTE> bytes;
};

// Installs a main-program resource container with the dialogs and English
// strings given, and any further resources.
void InstallResources(const std::map<WORD, platform::CDlgTemplate>& dialogs,
                      const std::map<UINT, std::string>& strings = {}, const std::vector<CRawResource>& more = {});

// A packed device-independent bitmap, 32 bits a pixel, of pixels given top
// row first as 0xAARRGGBB; as an icon image (twice the height, with an AND
// mask set where alpha is 0) when asIcon.
std::vector<BYTE> PackedBitmap(int width, int height, const std::vector<uint32_t>& pixels, bool asIcon);
// Writes a surface as a 24-bit BMP file (for looking at it).
void WriteBmp(const gdi::CSurface& surface, const std::string& path);
} // namespace wintest
