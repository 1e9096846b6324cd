// Dialog templates (RT_DIALOG): the layout that the resource compiler writes
// and that dialog creation reads back. All numbers little-endian.
//
//   DWORD signature   "ODLG" (bytes 'O' 'D' 'L' 'G')
//   WORD  version     1
//   WORD  control count
//   DWORD style, DWORD extended style, DWORD help id
//   SHORT x, y, cx, cy            (dialog units)
//   WORD  font point size         (0: no font; the typeface is then empty)
//   WORD  font weight, BYTE italic (0 or 1), BYTE character set
//   field menu                    (name or ordinal; the empty name: no menu)
//   field window class            (name or ordinal; empty: the dialog class)
//   field caption, field typeface (names)
//   padding to a multiple of 4 (from the template's start)
//   then, per control:
//     DWORD style, DWORD extended style, DWORD help id, DWORD id
//     SHORT x, y, cx, cy
//     field class                 (a name, not empty: "BUTTON", "STATIC", ...)
//     field text                  (name or ordinal: an ordinal names an image
//                                  resource, as for icon statics)
//     WORD  creation data size, then that many bytes
//     padding to a multiple of 4
//   nothing after the last control's padding.
//
// A field is WORD n followed by n bytes of UTF-8 text and one zero byte
// (n < 0xFFFF, no zero byte inside the text), or the WORD 0xFFFF followed by
// a WORD ordinal (1..65535).
#pragma once

#include "WinTypes.h"
#include "WinUser.h"

#include <string>
#include <vector>

namespace platform
{
// A template field: a text, or an ordinal when `ordinal` is not 0.
struct CDlgNameOrId
{
    WORD ordinal = 0;
    std::string text;
    bool IsOrdinal() const { return ordinal != 0; }
    bool operator==(const CDlgNameOrId&) const = default;
};

struct CDlgItemTemplate
{
    DWORD style = 0;
    DWORD exStyle = 0;
    DWORD helpId = 0;
    DWORD id = 0;
    SHORT x = 0, y = 0, cx = 0, cy = 0;
    std::string className;
    CDlgNameOrId text;
    std::vector<BYTE> creationData;
    bool operator==(const CDlgItemTemplate&) const = default;
};

struct CDlgTemplate
{
    DWORD style = 0;
    DWORD exStyle = 0;
    DWORD helpId = 0;
    SHORT x = 0, y = 0, cx = 0, cy = 0;
    WORD pointSize = 0;
    WORD weight = 0;
    BYTE italic = 0;
    BYTE charset = 0;
    CDlgNameOrId menu;
    CDlgNameOrId windowClass;
    std::string caption;
    std::string typeface;
    std::vector<CDlgItemTemplate> items;
    bool operator==(const CDlgTemplate&) const = default;
};

// A visible child control of a template built in memory: its class, id,
// text, style (WS_CHILD | WS_VISIBLE added) and rectangle in dialog units.
inline CDlgItemTemplate MakeDlgItem(const char* className, DWORD id, const std::string& text, DWORD style,
                                    SHORT x, SHORT y, SHORT cx, SHORT cy)
{
    CDlgItemTemplate item;
    item.className = className;
    item.id = id;
    item.text.text = text;
    item.style = WS_CHILD | WS_VISIBLE | style;
    item.x = x;
    item.y = y;
    item.cx = cx;
    item.cy = cy;
    return item;
}

inline constexpr size_t kDlgMaxFieldLength = 0xFFFE;
inline constexpr size_t kDlgMaxItems = 0xFFFF;
inline constexpr size_t kDlgMaxCreationData = 0xFFFF;

// Checks what the layout cannot hold (field lengths, zero bytes or invalid
// UTF-8 in texts, an empty control class, too many controls); false with a
// reason. BuildDialogTemplate expects a template that passes.
bool CheckDialogTemplate(const CDlgTemplate& dlg, std::string* error = nullptr);
std::vector<BYTE> BuildDialogTemplate(const CDlgTemplate& dlg);
// Reads a template, checking every field against the bytes given.
bool ParseDialogTemplate(const void* data, size_t size, CDlgTemplate& dlg, std::string* error = nullptr);
} // namespace platform
