#include "WinDialogTemplate.h"

#include "ResourceBytes.h"
#include "Utf8.h"

namespace platform
{
namespace
{
constexpr BYTE kSignature[4] = {'O', 'D', 'L', 'G'};
constexpr WORD kVersion = 1;
constexpr WORD kOrdinalMark = 0xFFFF;

bool CheckText(const std::string& text, const char* what, std::string* error)
{
    if (text.size() > kDlgMaxFieldLength)
        return Fail(error, std::string(what) + " is too long");
    if (text.find('\0') != std::string::npos || !IsValidUtf8(text))
        return Fail(error, std::string(what) + " is not valid UTF-8 text");
    return true;
}

void WriteText(CByteWriter& out, const std::string& text)
{
    out.U16(static_cast<WORD>(text.size()));
    out.Text(text);
    out.U8(0);
}

void WriteField(CByteWriter& out, const CDlgNameOrId& field)
{
    if (field.IsOrdinal())
    {
        out.U16(kOrdinalMark);
        out.U16(field.ordinal);
    }
    else
        WriteText(out, field.text);
}

bool ReadField(CByteReader& in, CDlgNameOrId& field, bool allowOrdinal, const char* what, std::string* error)
{
    WORD n;
    if (!in.U16(n))
        return Fail(error, std::string(what) + " truncated");
    field = CDlgNameOrId{};
    if (n == kOrdinalMark)
    {
        if (!allowOrdinal)
            return Fail(error, std::string(what) + " must be a name");
        if (!in.U16(field.ordinal))
            return Fail(error, std::string(what) + " truncated");
        if (field.ordinal == 0)
            return Fail(error, std::string(what) + " has ordinal 0");
        return true;
    }
    const BYTE* bytes = in.Take(size_t{n} + 1);
    if (!bytes)
        return Fail(error, std::string(what) + " truncated");
    if (bytes[n] != 0)
        return Fail(error, std::string(what) + " not terminated");
    field.text.assign(reinterpret_cast<const char*>(bytes), n);
    return CheckText(field.text, what, error);
}

bool ReadName(CByteReader& in, std::string& text, const char* what, std::string* error)
{
    CDlgNameOrId field;
    if (!ReadField(in, field, false, what, error))
        return false;
    text = std::move(field.text);
    return true;
}

bool ReadPadding(CByteReader& in, std::string* error)
{
    const size_t pad = (4 - in.Position() % 4) % 4;
    const BYTE* bytes = in.Take(pad);
    if (pad && !bytes)
        return Fail(error, "template padding truncated");
    for (size_t i = 0; i < pad; ++i)
        if (bytes[i] != 0)
            return Fail(error, "template padding not zero");
    return true;
}

bool ReadRect(CByteReader& in, SHORT& x, SHORT& y, SHORT& cx, SHORT& cy)
{
    return in.S16(x) && in.S16(y) && in.S16(cx) && in.S16(cy);
}
} // namespace

bool CheckDialogTemplate(const CDlgTemplate& dlg, std::string* error)
{
    if (dlg.items.size() > kDlgMaxItems)
        return Fail(error, "too many controls");
    if (!CheckText(dlg.menu.text, "menu", error) || !CheckText(dlg.windowClass.text, "window class", error) ||
        !CheckText(dlg.caption, "caption", error) || !CheckText(dlg.typeface, "typeface", error))
        return false;
    if (dlg.italic > 1)
        return Fail(error, "italic must be 0 or 1");
    if (dlg.pointSize == 0 && !dlg.typeface.empty())
        return Fail(error, "a typeface needs a point size");
    for (const CDlgItemTemplate& item : dlg.items)
    {
        if (item.className.empty())
            return Fail(error, "control " + std::to_string(item.id) + " has no class");
        if (!CheckText(item.className, "control class", error) ||
            !CheckText(item.text.text, "control text", error))
            return false;
        if (item.creationData.size() > kDlgMaxCreationData)
            return Fail(error, "control " + std::to_string(item.id) + " creation data too long");
    }
    return true;
}

std::vector<BYTE> BuildDialogTemplate(const CDlgTemplate& dlg)
{
    CByteWriter out;
    out.Bytes(kSignature, 4);
    out.U16(kVersion);
    out.U16(static_cast<WORD>(dlg.items.size()));
    out.U32(dlg.style);
    out.U32(dlg.exStyle);
    out.U32(dlg.helpId);
    for (SHORT v : {dlg.x, dlg.y, dlg.cx, dlg.cy})
        out.U16(static_cast<WORD>(v));
    out.U16(dlg.pointSize);
    out.U16(dlg.weight);
    out.U8(dlg.italic);
    out.U8(dlg.charset);
    WriteField(out, dlg.menu);
    WriteField(out, dlg.windowClass);
    WriteText(out, dlg.caption);
    WriteText(out, dlg.typeface);
    out.Align(4);
    for (const CDlgItemTemplate& item : dlg.items)
    {
        out.U32(item.style);
        out.U32(item.exStyle);
        out.U32(item.helpId);
        out.U32(item.id);
        for (SHORT v : {item.x, item.y, item.cx, item.cy})
            out.U16(static_cast<WORD>(v));
        WriteText(out, item.className);
        WriteField(out, item.text);
        out.U16(static_cast<WORD>(item.creationData.size()));
        out.Bytes(item.creationData.data(), item.creationData.size());
        out.Align(4);
    }
    return out.Take();
}

bool ParseDialogTemplate(const void* data, size_t size, CDlgTemplate& dlg, std::string* error)
{
    dlg = CDlgTemplate{};
    CByteReader in(data, size);
    BYTE signature[4];
    WORD version, count;
    if (!in.Read(signature, 4) || signature[0] != kSignature[0] || signature[1] != kSignature[1] ||
        signature[2] != kSignature[2] || signature[3] != kSignature[3])
        return Fail(error, "not a dialog template");
    if (!in.U16(version) || version != kVersion)
        return Fail(error, "unknown dialog template version");
    if (!in.U16(count) || !in.U32(dlg.style) || !in.U32(dlg.exStyle) || !in.U32(dlg.helpId) ||
        !ReadRect(in, dlg.x, dlg.y, dlg.cx, dlg.cy) || !in.U16(dlg.pointSize) || !in.U16(dlg.weight) ||
        !in.U8(dlg.italic) || !in.U8(dlg.charset))
        return Fail(error, "dialog header truncated");
    if (dlg.italic > 1)
        return Fail(error, "italic must be 0 or 1");
    if (!ReadField(in, dlg.menu, true, "menu", error) ||
        !ReadField(in, dlg.windowClass, true, "window class", error) ||
        !ReadName(in, dlg.caption, "caption", error) || !ReadName(in, dlg.typeface, "typeface", error) ||
        !ReadPadding(in, error))
        return false;
    if (dlg.pointSize == 0 && !dlg.typeface.empty())
        return Fail(error, "a typeface needs a point size");
    // Each control takes at least 40 bytes, so a count the bytes cannot hold
    // is refused before anything is reserved.
    if (count > in.Remaining() / 40)
        return Fail(error, "control count exceeds the template");
    dlg.items.resize(count);
    for (CDlgItemTemplate& item : dlg.items)
    {
        WORD dataSize;
        if (!in.U32(item.style) || !in.U32(item.exStyle) || !in.U32(item.helpId) || !in.U32(item.id) ||
            !ReadRect(in, item.x, item.y, item.cx, item.cy))
            return Fail(error, "control header truncated");
        if (!ReadName(in, item.className, "control class", error) ||
            !ReadField(in, item.text, true, "control text", error))
            return false;
        if (item.className.empty())
            return Fail(error, "control " + std::to_string(item.id) + " has no class");
        const BYTE* bytes = nullptr;
        if (!in.U16(dataSize) || (dataSize && !(bytes = in.Take(dataSize))))
            return Fail(error, "control creation data truncated");
        item.creationData.assign(bytes, bytes + dataSize);
        if (!ReadPadding(in, error))
            return false;
    }
    if (!in.AtEnd())
        return Fail(error, "dialog template has trailing bytes");
    return true;
}
} // namespace platform
