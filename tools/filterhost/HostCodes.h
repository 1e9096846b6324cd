// Codes the stand-in host shows and reads as text: four-character codes
// and the names of the document modes.
#pragma once

#include "PluginInterface.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The code as its four characters when all are printable (a space counts),
// else as 0x followed by eight hexadecimal digits.
std::string FourCharText(uint32_t code);
// The reverse of FourCharText: four printable characters, or 0x and up to
// eight hexadecimal digits.
std::optional<uint32_t> ParseFourCC(std::string_view text);

// Text for a message line: control bytes, DEL and bytes that are not UTF-8
// become \xHH, so that bytes from a file cannot disturb the terminal.
std::string PrintableText(std::string_view text);

// A document mode's name for messages ("grayscale", "RGB 16-bit", ...).
const char* HostModeDisplayName(int mode);
// Bits per sample of the mode's buffers (1, 8 or 16).
int HostModeDepth(int mode);
