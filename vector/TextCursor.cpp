#include "TextCursor.h"

#include "WinCodePage.h"
#include "WinGdi.h"

namespace
{
bool IsCodePageText(const CTextCursor& cursor)
{
    return cursor.kind == TEXT_KIND_CODE_PAGE;
}
} // namespace

int32_t CTextCursor::NextChar()
{
    if (current == nullptr)
        return 0;
    if (!IsCodePageText(*this))
    {
        const uint16_t* unit = static_cast<const uint16_t*>(current);
        if (*unit == 0)
            return 0;
        current = unit + 1;
        return *unit;
    }
    const uint8_t* byte = static_cast<const uint8_t*>(current);
    if (*byte == 0)
        return 0;
    if (!singleByte && byte[1] != 0 && IsDBCSLeadByteEx(codePage, byte[0]))
    {
        current = byte + 2;
        return (int32_t(byte[0]) << 8) | byte[1];
    }
    current = byte + 1;
    return *byte;
}

int32_t CTextCursor::Length()
{
    if (length >= 0)
        return length;
    int32_t n = 0;
    if (text == nullptr)
    {
    }
    else if (!IsCodePageText(*this))
    {
        for (const uint16_t* unit = static_cast<const uint16_t*>(text); *unit != 0; ++unit)
            ++n;
    }
    else if (singleByte)
    {
        for (const uint8_t* byte = static_cast<const uint8_t*>(text); *byte != 0; ++byte)
            ++n;
    }
    else
    {
        const void* kept = current;
        current = text;
        while (NextChar() != 0)
            ++n;
        current = kept;
    }
    length = n;
    return length;
}

uint32_t CTextCursor::SetCodePage(uint32_t cp)
{
    const uint32_t previous = codePage;
    codePage = cp;
    singleByte = 0;
    if (IsCodePageText(*this))
    {
        CPINFO info{};
        bool single = true;
        if (GetCPInfo(cp, &info))
        {
            for (BYTE lead : info.LeadByte)
                single = single && lead == 0;
        }
        singleByte = single ? 1 : 0;
    }
    return previous;
}

uint32_t CharsetToCodePage(int32_t charset)
{
    switch (charset)
    {
    case SHIFTJIS_CHARSET:
        return 932;
    case HANGUL_CHARSET:
        return 949;
    case JOHAB_CHARSET:
        return 1361;
    case GB2312_CHARSET:
        return 936;
    case CHINESEBIG5_CHARSET:
        return 950;
    case GREEK_CHARSET:
        return 1253;
    case TURKISH_CHARSET:
        return 1254;
    case HEBREW_CHARSET:
        return 1255;
    case ARABIC_CHARSET:
        return 1256;
    case BALTIC_CHARSET:
        return 1257;
    case RUSSIAN_CHARSET:
        return 1251;
    case THAI_CHARSET:
        return 874;
    case EASTEUROPE_CHARSET:
        return 1250;
    case OEM_CHARSET:
        return CP_OEMCP;
    default:
        return CP_ACP;
    }
}
