// A reading position in a text of the vector graphics layer: 8-bit text in
// a Windows code page (single- or double-byte) or UTF-16, zero-terminated.
//
// The record is filled by its user: kind and text, current = text, length
// -1 and code page 0 (text drawing then takes the code page from the font)
// or one set with SetCodePage. Characters are 16-bit: a UTF-16 unit, a
// byte, or for a double-byte code page (lead byte << 8) | trail byte.
#pragma once

#include <cstdint>

enum : int32_t
{
    // 8-bit text in a code page; any other kind is UTF-16.
    TEXT_KIND_CODE_PAGE = 1,
};

class CTextCursor
{
  public:
    // The next character, moving past it; 0 at the terminating zero, where
    // the position stays. A lead byte right before the zero comes alone:
    // reading never passes the terminator.
    int32_t NextChar();
    // The length in characters, counted once and stored.
    int32_t Length();
    // Stores the code page and answers the previous one; for 8-bit text the
    // single-byte flag is set when the code page has no lead bytes (or is
    // unknown).
    uint32_t SetCodePage(uint32_t codePage);
    // Back to the start of the text.
    void Rewind() { current = text; }

    int32_t kind = TEXT_KIND_CODE_PAGE;
    const void* text = nullptr;
    const void* current = nullptr;
    int32_t length = -1;
    uint32_t codePage = 0;
    uint8_t singleByte = 0;
};

// The code page of a font's character set: the double-byte and the national
// ANSI code pages, 1 (CP_OEMCP) for the OEM set and 0 (CP_ACP) for any other.
uint32_t CharsetToCodePage(int32_t charset);
