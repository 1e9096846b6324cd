// Codes the stand-in host shares with every plug-in: four-character codes
// and the document modes of the host's interface.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// A four-character code as the host's interface stores it: the first
// character in the most significant byte ("keyR" is 0x6B657952).
constexpr uint32_t FourCharCode(const char (&text)[5])
{
    return uint32_t(uint8_t(text[0])) << 24 | uint32_t(uint8_t(text[1])) << 16 |
           uint32_t(uint8_t(text[2])) << 8 | uint32_t(uint8_t(text[3]));
}

// The code as its four characters when all are printable (a space counts),
// else as 0x followed by eight hexadecimal digits.
std::string FourCharText(uint32_t code);
// The reverse of FourCharText: four printable characters, or 0x and up to
// eight hexadecimal digits.
std::optional<uint32_t> ParseFourCharCode(std::string_view text);

// Document modes (the filter record's imageMode), numbered as the host's
// interface numbers them; the plug-in interface header names the four that
// the plug-in accepts.
enum HostImageMode : int16_t
{
    HostModeBitmap = 0,
    HostModeGrayScale = 1,
    HostModeIndexed = 2,
    HostModeRGB = 3,
    HostModeCMYK = 4,
    HostModeHSL = 5,
    HostModeHSB = 6,
    HostModeMultichannel = 7,
    HostModeDuotone = 8,
    HostModeLab = 9,
    HostModeGray16 = 10,
    HostModeRGB48 = 11,
    HostModeLab48 = 12,
    HostModeCMYK64 = 13,
    HostModeDeepMultichannel = 14,
    HostModeDuotone16 = 15,
};
inline constexpr int kHostModeCount = 16;

// The mode's name in enable rules ("GrayScaleMode", "RGB48Mode", ...).
const char* HostModeRuleName(int mode);
// A mode's name for messages ("grayscale", "RGB 16-bit", ...).
const char* HostModeDisplayName(int mode);
// The mode named in an enable rule; none for an unknown name.
std::optional<int> HostModeFromRuleName(std::string_view name);
// Bits per sample of the mode's buffers (1, 8 or 16).
int HostModeDepth(int mode);
