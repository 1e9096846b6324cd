#include "HostCodes.h"

#include <charconv>
#include <cstdio>

namespace
{
struct CModeName
{
    const char* display;
    int depth;
};

// Indexed by mode number (HOST_MODE_...).
constexpr CModeName kModes[kHostModeCount] = {
    {"bitmap", 1},
    {"grayscale", 8},
    {"indexed colour", 8},
    {"RGB", 8},
    {"CMYK", 8},
    {"HSL", 8},
    {"HSB", 8},
    {"multichannel", 8},
    {"duotone", 8},
    {"Lab", 8},
    {"grayscale 16-bit", 16},
    {"RGB 16-bit", 16},
    {"Lab 16-bit", 16},
    {"CMYK 16-bit", 16},
    {"multichannel 16-bit", 16},
    {"duotone 16-bit", 16},
};

bool Printable(uint8_t c)
{
    return c >= 0x20 && c <= 0x7E;
}
} // namespace

std::string FourCharText(uint32_t code)
{
    std::string text;
    for (int shift = 24; shift >= 0; shift -= 8)
    {
        const uint8_t c = uint8_t(code >> shift);
        if (!Printable(c))
        {
            char hex[11];
            std::snprintf(hex, sizeof hex, "0x%08X", code);
            return hex;
        }
        text += char(c);
    }
    return text;
}

std::optional<uint32_t> ParseFourCC(std::string_view text)
{
    if (text.size() > 2 && text.size() <= 10 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
    {
        uint32_t value = 0;
        const char* end = text.data() + text.size();
        auto [ptr, ec] = std::from_chars(text.data() + 2, end, value, 16);
        if (ec == std::errc() && ptr == end)
            return value;
        return std::nullopt;
    }
    if (text.size() != 4)
        return std::nullopt;
    uint32_t code = 0;
    for (char c : text)
    {
        if (!Printable(uint8_t(c)))
            return std::nullopt;
        code = code << 8 | uint8_t(c);
    }
    return code;
}

const char* HostModeDisplayName(int mode)
{
    return mode >= 0 && mode < kHostModeCount ? kModes[mode].display : "unknown";
}

int HostModeDepth(int mode)
{
    return mode >= 0 && mode < kHostModeCount ? kModes[mode].depth : 8;
}

std::string PrintableText(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size())
    {
        const uint8_t c = uint8_t(text[i]);
        // The length of a well-formed UTF-8 sequence starting here, 0 if none.
        size_t length = c < 0x80                   ? 1
                        : (c >= 0xC2 && c <= 0xDF) ? 2
                        : (c >= 0xE0 && c <= 0xEF) ? 3
                        : (c >= 0xF0 && c <= 0xF4) ? 4
                                                   : 0;
        for (size_t k = 1; k < length; ++k)
            if (i + k >= text.size() || (uint8_t(text[i + k]) & 0xC0) != 0x80)
                length = 0;
        if (length == 1 && (Printable(c) || c == '\t'))
            out += char(c);
        else if (length > 1)
            out.append(text.substr(i, length));
        else
        {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
            length = 1;
        }
        i += length;
    }
    return out;
}
