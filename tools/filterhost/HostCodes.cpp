#include "HostCodes.h"

#include <charconv>
#include <cstdio>

namespace
{
struct CModeName
{
    const char* rule;
    const char* display;
    int depth;
};

// Indexed by mode number.
constexpr CModeName kModes[kHostModeCount] = {
    {"BitmapMode", "bitmap", 1},
    {"GrayScaleMode", "grayscale", 8},
    {"IndexedMode", "indexed colour", 8},
    {"RGBMode", "RGB", 8},
    {"CMYKMode", "CMYK", 8},
    {"HSLMode", "HSL", 8},
    {"HSBMode", "HSB", 8},
    {"MultichannelMode", "multichannel", 8},
    {"DuotoneMode", "duotone", 8},
    {"LabMode", "Lab", 8},
    {"Gray16Mode", "grayscale 16-bit", 16},
    {"RGB48Mode", "RGB 16-bit", 16},
    {"Lab48Mode", "Lab 16-bit", 16},
    {"CMYK64Mode", "CMYK 16-bit", 16},
    {"DeepMultichannelMode", "multichannel 16-bit", 16},
    {"Duotone16Mode", "duotone 16-bit", 16},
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

std::optional<uint32_t> ParseFourCharCode(std::string_view text)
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

const char* HostModeRuleName(int mode)
{
    return mode >= 0 && mode < kHostModeCount ? kModes[mode].rule : "UnknownMode";
}

const char* HostModeDisplayName(int mode)
{
    return mode >= 0 && mode < kHostModeCount ? kModes[mode].display : "unknown";
}

std::optional<int> HostModeFromRuleName(std::string_view name)
{
    for (int mode = 0; mode < kHostModeCount; ++mode)
        if (name == kModes[mode].rule)
            return mode;
    return std::nullopt;
}

int HostModeDepth(int mode)
{
    return mode >= 0 && mode < kHostModeCount ? kModes[mode].depth : 8;
}
