#include "Utf8.h"

namespace platform
{
bool DecodeUtf8(std::string_view text, std::u32string& out)
{
    out.clear();
    size_t i = 0;
    while (i < text.size())
    {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        size_t extra;
        char32_t c;
        if (lead < 0x80)
        {
            out.push_back(lead);
            ++i;
            continue;
        }
        if (lead >= 0xC2 && lead <= 0xDF)
        {
            extra = 1;
            c = lead & 0x1F;
        }
        else if (lead >= 0xE0 && lead <= 0xEF)
        {
            extra = 2;
            c = lead & 0x0F;
        }
        else if (lead >= 0xF0 && lead <= 0xF4)
        {
            extra = 3;
            c = lead & 0x07;
        }
        else
            return false;
        if (text.size() - i <= extra)
            return false;
        for (size_t k = 1; k <= extra; ++k)
        {
            const unsigned char next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            c = (c << 6) | (next & 0x3F);
        }
        // Overlong forms decode to a value that a shorter form would hold.
        if (Utf8Length(c) != extra + 1 || !IsScalarValue(c))
            return false;
        out.push_back(c);
        i += extra + 1;
    }
    return true;
}

bool IsValidUtf8(std::string_view text)
{
    std::u32string decoded;
    return DecodeUtf8(text, decoded);
}

size_t Utf8Length(char32_t c)
{
    return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
}

void AppendUtf8(std::string& out, char32_t c)
{
    switch (Utf8Length(c))
    {
    case 1:
        out.push_back(static_cast<char>(c));
        break;
    case 2:
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        break;
    case 3:
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        break;
    default:
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        break;
    }
}

std::string Utf8FromWide(std::u32string_view text)
{
    std::string out;
    for (char32_t c : text)
        AppendUtf8(out, IsScalarValue(c) ? c : U'\uFFFD');
    return out;
}

std::string Utf8FromWide(const wchar_t* text)
{
    std::u32string units;
    for (const wchar_t* c = text; c && *c; ++c)
        units.push_back(static_cast<char32_t>(*c));
    return Utf8FromWide(units);
}

std::u32string WideFromUtf8(std::string_view text)
{
    std::u32string out, one;
    size_t i = 0;
    while (i < text.size())
    {
        // The longest well-formed character at i, else one replaced byte.
        size_t n = 4;
        while (n > 0 && (i + n > text.size() || !DecodeUtf8(text.substr(i, n), one) || one.size() != 1))
            --n;
        if (n == 0)
        {
            out.push_back(U'\uFFFD');
            ++i;
        }
        else
        {
            out.push_back(one[0]);
            i += n;
        }
    }
    return out;
}
} // namespace platform
