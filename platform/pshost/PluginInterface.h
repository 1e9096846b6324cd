// The host's filter plug-in interface: the entry point that a filter
// exports, the selectors the host calls it with, the result codes it
// answers, and the four-character codes of the host's resources and
// scripting.
//
// A call: the host loads the filter's module, finds the exported entry point
// that the filter's registration resource names (PiPL.h), and calls it with
// a selector, its filter record (FilterRecord.h), the address of one
// pointer-sized word that it keeps for the filter between calls (0 before
// the first call; the filter stores a handle there) and the address of a
// 16-bit result. The selectors of one filter run come in this order:
// Parameters (only when the host has no parameters from an earlier run),
// Prepare, Start, Continue (again and again until the filter empties the
// record's rectangles), Finish. About comes on its own.
#pragma once

#include "DescriptorSuite.h"
#include "FilterRecord.h"
#include "HandleSuite.h"

#include <cstdint>

// The host's error type: 0 success, negative codes for errors.
typedef int16_t OSErr;

// Selectors.
enum : int16_t
{
    HOST_SELECTOR_ABOUT = 0,
    HOST_SELECTOR_PARAMETERS = 1,
    HOST_SELECTOR_PREPARE = 2,
    HOST_SELECTOR_START = 3,
    HOST_SELECTOR_CONTINUE = 4,
    HOST_SELECTOR_FINISH = 5,
};

// Result codes.
constexpr OSErr noErr = 0;
constexpr OSErr ioErr = -36;                 // input/output error
constexpr OSErr paramErr = -50;              // a parameter the callee cannot use
constexpr OSErr memFullErr = -108;           // out of memory
constexpr OSErr nilHandleErr = -109;         // a null handle given to the handle suite
constexpr OSErr userCanceledErr = -128;      // the user (or the filter for the user) cancelled
constexpr OSErr errMissingParameter = -1715; // a descriptor key asked for is absent

// The filter's exported entry point.
typedef void (*FilterEntryProc)(int16_t selector, FilterRecord* record, intptr_t* data, int16_t* result);

// A four-character code as the host's 32-bit value: the first character in
// the most significant byte ("8BIM" is 0x3842494D).
constexpr uint32_t FourCC(const char (&code)[5])
{
    return uint32_t(uint8_t(code[0])) << 24 | uint32_t(uint8_t(code[1])) << 16 |
           uint32_t(uint8_t(code[2])) << 8 | uint32_t(uint8_t(code[3]));
}
