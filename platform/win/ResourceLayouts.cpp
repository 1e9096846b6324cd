#include "ResourceLayouts.h"

#include "ResourceBytes.h"
#include "Utf8.h"
#include "WinDialogTemplate.h"
#include "WinVersion.h"

static_assert(sizeof(WCHAR) == 4, "string blocks hold 32-bit WCHAR units");

namespace platform
{
// ---- string blocks -------------------------------------------------------

std::vector<BYTE> BuildStringBlock(const std::array<std::u32string, kStringsPerBlock>& strings)
{
    CByteWriter out;
    for (const std::u32string& s : strings)
    {
        out.U32(static_cast<DWORD>(s.size()));
        for (char32_t c : s)
            out.U32(static_cast<DWORD>(c));
    }
    return out.Take();
}

bool ValidateStringBlock(const BYTE* data, size_t size, std::string* error)
{
    CByteReader in(data, size);
    for (unsigned i = 0; i < kStringsPerBlock; ++i)
    {
        DWORD length;
        if (!in.U32(length))
            return Fail(error, "string block ends inside string " + std::to_string(i));
        if (length > in.Remaining() / 4)
            return Fail(error, "string " + std::to_string(i) + " runs past the block");
        for (DWORD k = 0; k < length; ++k)
        {
            DWORD unit = 0;
            in.U32(unit);
            if (unit == 0 || !IsScalarValue(unit))
                return Fail(error, "string " + std::to_string(i) + " holds an invalid character");
        }
    }
    if (!in.AtEnd())
        return Fail(error, "string block has trailing bytes");
    return true;
}

bool FindBlockString(const BYTE* data, size_t size, unsigned index, const WCHAR*& text, size_t& length)
{
    CByteReader in(data, size);
    for (unsigned i = 0; i < kStringsPerBlock; ++i)
    {
        DWORD n;
        if (!in.U32(n) || n > in.Remaining() / 4)
            return false;
        const BYTE* units = in.Take(n * size_t{4});
        if (i == index)
        {
            text = reinterpret_cast<const WCHAR*>(units);
            length = n;
            return true;
        }
    }
    return false;
}

// ---- accelerator tables ----------------------------------------------------

std::vector<BYTE> BuildAcceleratorTable(const std::vector<CAcceleratorEntry>& entries)
{
    CByteWriter out;
    for (size_t i = 0; i < entries.size(); ++i)
    {
        const WORD end = i + 1 == entries.size() ? kAcceleratorEndFlag : 0;
        out.U16(static_cast<WORD>(entries[i].flags | end));
        out.U16(entries[i].key);
        out.U16(entries[i].command);
        out.U16(0);
    }
    return out.Take();
}

bool ParseAcceleratorTable(const BYTE* data, size_t size, std::vector<CAcceleratorEntry>& entries,
                           std::string* error)
{
    constexpr WORD known = FVIRTKEY | FNOINVERT | FSHIFT | FCONTROL | FALT;
    entries.clear();
    if (size == 0 || size % 8)
        return Fail(error, "accelerator table size is not a whole number of records");
    CByteReader in(data, size);
    while (!in.AtEnd())
    {
        CAcceleratorEntry e;
        WORD pad = 0;
        in.U16(e.flags);
        in.U16(e.key);
        in.U16(e.command);
        in.U16(pad);
        const bool last = in.AtEnd();
        if (pad != 0 || (e.flags & ~(known | kAcceleratorEndFlag)))
            return Fail(error, "accelerator record has unknown bits");
        if (((e.flags & kAcceleratorEndFlag) != 0) != last)
            return Fail(error, "accelerator end mark misplaced");
        e.flags &= known;
        entries.push_back(e);
    }
    return true;
}

// ---- toolbars ----------------------------------------------------------------

std::vector<BYTE> BuildToolBarResource(const CToolBarResource& toolbar)
{
    CByteWriter out;
    out.U16(1);
    out.U16(toolbar.width);
    out.U16(toolbar.height);
    out.U16(static_cast<WORD>(toolbar.items.size()));
    for (WORD id : toolbar.items)
        out.U16(id);
    return out.Take();
}

bool ParseToolBarResource(const BYTE* data, size_t size, CToolBarResource& toolbar, std::string* error)
{
    CByteReader in(data, size);
    WORD version, count;
    if (!in.U16(version) || !in.U16(toolbar.width) || !in.U16(toolbar.height) || !in.U16(count))
        return Fail(error, "toolbar header truncated");
    if (version != 1)
        return Fail(error, "unknown toolbar version " + std::to_string(version));
    if (toolbar.width == 0 || toolbar.height == 0)
        return Fail(error, "toolbar button size is empty");
    if (in.Remaining() != size_t{count} * 2)
        return Fail(error, "toolbar item count does not match its size");
    toolbar.items.resize(count);
    for (WORD& id : toolbar.items)
        in.U16(id);
    return true;
}

// ---- icon and cursor groups ------------------------------------------------

std::vector<BYTE> BuildIconGroup(const CIconGroup& group)
{
    CByteWriter out;
    out.U16(0);
    out.U16(group.kind);
    out.U16(static_cast<WORD>(group.entries.size()));
    for (const CIconGroupEntry& e : group.entries)
    {
        out.U8(e.width);
        out.U8(e.height);
        out.U8(e.colorCount);
        out.U8(0);
        out.U16(e.planesOrHotX);
        out.U16(e.bitCountOrHotY);
        out.U32(e.bytesInRes);
        out.U16(e.id);
    }
    return out.Take();
}

bool ParseIconGroup(const BYTE* data, size_t size, CIconGroup& group, std::string* error)
{
    CByteReader in(data, size);
    WORD reserved, count;
    if (!in.U16(reserved) || !in.U16(group.kind) || !in.U16(count))
        return Fail(error, "group header truncated");
    if (reserved != 0 || (group.kind != kIconGroupKind && group.kind != kCursorGroupKind))
        return Fail(error, "not an icon or cursor group");
    if (count == 0)
        return Fail(error, "group holds no image");
    if (in.Remaining() != size_t{count} * 14)
        return Fail(error, "group image count does not match its size");
    group.entries.resize(count);
    for (CIconGroupEntry& e : group.entries)
    {
        BYTE zero = 0;
        in.U8(e.width);
        in.U8(e.height);
        in.U8(e.colorCount);
        in.U8(zero);
        in.U16(e.planesOrHotX);
        in.U16(e.bitCountOrHotY);
        in.U32(e.bytesInRes);
        in.U16(e.id);
        if (zero != 0 || e.id == 0)
            return Fail(error, "group image record malformed");
    }
    return true;
}

// ---- bitmaps ---------------------------------------------------------------

bool ValidatePackedBitmap(const BYTE* data, size_t size, std::string* error)
{
    CByteReader in(data, size);
    DWORD headerSize;
    if (!in.U32(headerSize))
        return Fail(error, "bitmap truncated");
    if (headerSize < 12 || headerSize > size)
        return Fail(error, "bitmap header size " + std::to_string(headerSize) + " invalid");
    return true;
}

// ---- container checks --------------------------------------------------------

namespace
{
bool ValidateGroup(const CResourceContainer& container, const CResourceEntry& entry, WORD kind,
                   WORD imageType, std::string* error)
{
    CIconGroup group;
    if (!ParseIconGroup(entry.data, entry.size, group, error))
        return false;
    if (group.kind != kind)
        return Fail(error, "group kind does not match its type");
    for (const CIconGroupEntry& e : group.entries)
    {
        const CResourceEntry* image = container.Find(CResourceKey::FromOrdinal(imageType),
                                                     CResourceKey::FromOrdinal(e.id), entry.language);
        if (!image)
            return Fail(error, "group refers to missing image " + std::to_string(e.id));
        if (image->size != e.bytesInRes)
            return Fail(error, "group records the wrong size for image " + std::to_string(e.id));
    }
    return true;
}
} // namespace

bool ValidateResourcePayload(const CResourceContainer& container, const CResourceEntry& entry,
                             std::string* error)
{
    if (!entry.type.IsOrdinal())
        return true;
    switch (entry.type.Ordinal())
    {
    case RESOURCE_STRING:
        return ValidateStringBlock(entry.data, entry.size, error);
    case RESOURCE_DIALOG:
    {
        CDlgTemplate dlg;
        return ParseDialogTemplate(entry.data, entry.size, dlg, error);
    }
    case RESOURCE_VERSION:
        return ValidateVersionInfo(entry.data, entry.size, error);
    case RESOURCE_ACCELERATOR:
    {
        std::vector<CAcceleratorEntry> entries;
        return ParseAcceleratorTable(entry.data, entry.size, entries, error);
    }
    case RESOURCE_TOOLBAR:
    {
        CToolBarResource toolbar;
        return ParseToolBarResource(entry.data, entry.size, toolbar, error);
    }
    case RESOURCE_GROUP_ICON:
        return ValidateGroup(container, entry, kIconGroupKind, RESOURCE_ICON, error);
    case RESOURCE_GROUP_CURSOR:
        return ValidateGroup(container, entry, kCursorGroupKind, RESOURCE_CURSOR, error);
    case RESOURCE_BITMAP:
        return ValidatePackedBitmap(entry.data, entry.size, error);
    default:
        return true;
    }
}
} // namespace platform
