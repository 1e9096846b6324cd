// UTF-8 text helpers shared by the resource services and the resource
// compiler. Resource texts are UTF-8 in narrow strings and Unicode scalar
// values in wide strings (WCHAR is 32 bits on this platform).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform
{
// A Unicode scalar value: at most 0x10FFFF and not a surrogate.
inline bool IsScalarValue(char32_t c)
{
    return c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF);
}

// Decodes well-formed UTF-8 (shortest forms only, no surrogates); false on
// anything else, with `out` then unspecified.
bool DecodeUtf8(std::string_view text, std::u32string& out);
bool IsValidUtf8(std::string_view text);

// Appends the UTF-8 form of a scalar value (1 to 4 bytes).
void AppendUtf8(std::string& out, char32_t c);
size_t Utf8Length(char32_t c);

// Conversions between the narrow and the wide text of the window system's
// A and W functions. Whatever is not valid on the way in (a unit that is no
// scalar value, a byte that starts no well-formed character) becomes U+FFFD.
std::string Utf8FromWide(std::u32string_view text);
// A zero-terminated wide text (null: empty); wchar_t is 32 bits here.
std::string Utf8FromWide(const wchar_t* text);
std::u32string WideFromUtf8(std::string_view text);
} // namespace platform
