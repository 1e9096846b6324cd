// Reads one named section of an ELF file from disk (without loading it), so
// a shared object's embedded resources can be found whether or not its code
// is loaded. Only 64-bit little-endian files are read.
#pragma once

#include "WinTypes.h"

#include <string>
#include <vector>

namespace platform
{
enum class ElfSectionResult
{
    Found,
    Missing,    // a valid ELF file without that section
    NotElf,     // not an ELF file at all
    Malformed,  // an ELF file whose headers do not fit the file
    ReadFailed, // the file could not be read
};

// The section's bytes (for SHT_PROGBITS sections; SHT_NOBITS sections hold
// none and count as missing). Every header field is checked against the
// file's size before it is used.
ElfSectionResult ReadElfSection(const std::string& posixPath, const std::string& sectionName,
                                std::vector<BYTE>& bytes);
bool HasElfMagic(const void* data, size_t size);
} // namespace platform
