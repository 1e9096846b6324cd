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
