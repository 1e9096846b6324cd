// The registration resource of a filter plug-in (type "PiPL", id 16000): the
// list of properties through which a host learns, without running any of
// the plug-in's code, what the plug-in is, what its menu entry is called,
// which entry point to call and which documents it accepts.
//
// Layout (little-endian; a four-character code is stored as its 32-bit
// value, so its characters appear in reverse order):
//   int16 reserved (1), int32 version (0), int32 property count,
//   then each property: vendor code, key, int32 id (0), int32 data length,
//   the data, and zero bytes up to a multiple of 4 (the length counts them
//   when the writer below pads).
//
// Properties that hosts read:
//   'kind' the plug-in kind ('8BFM' for a filter)
//   'name' the menu entry, a length-prefixed string
//   'catg' the menu category, a length-prefixed string
//   'vers' the interface version (major in the high 16 bits)
//   '8664' the entry point's name for 64-bit code, zero-terminated
//   'mode' the supported-mode bit set: mode m is bit (7 - m % 8) of byte m / 8
//   'enbl' the enable rule, a zero-terminated expression (EvaluateEnableRule)
//   'hstm' the scripting terminology reference, 'ms32' the maximum image
//   size, 'flly' and 'fici' what the host does with the buffers
#pragma once

#include "WinTypes.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

constexpr uint32_t kPiPLVendor = 0x3842494D;          // '8BIM'
constexpr uint32_t kPiPLKindFilter = 0x3842464D;      // '8BFM'
constexpr uint32_t kPiPLKeyKind = 0x6B696E64;         // 'kind'
constexpr uint32_t kPiPLKeyName = 0x6E616D65;         // 'name'
constexpr uint32_t kPiPLKeyCategory = 0x63617467;     // 'catg'
constexpr uint32_t kPiPLKeyVersion = 0x76657273;      // 'vers'
constexpr uint32_t kPiPLKeyEntryPoint64 = 0x38363634; // '8664'
constexpr uint32_t kPiPLKeyModes = 0x6D6F6465;        // 'mode'
constexpr uint32_t kPiPLKeyTerminology = 0x6873746D;  // 'hstm'
constexpr uint32_t kPiPLKeyEnableRule = 0x656E626C;   // 'enbl'
constexpr uint32_t kPiPLKeyMaxSize = 0x6D733332;      // 'ms32'
constexpr uint32_t kPiPLKeyFilterFill = 0x666C6C79;   // 'flly'
constexpr uint32_t kPiPLKeyFilterCases = 0x66696369;  // 'fici'

// The resource's type name and id.
inline constexpr char kPiPLResourceType[] = "PiPL";
constexpr WORD kPiPLResourceId = 16000;

struct CPiPLProperty
{
    uint32_t vendor = kPiPLVendor;
    uint32_t key = 0;
    int32_t id = 0;
    std::vector<BYTE> data; // as stored, padding included
};

// The resource's bytes: each property's data padded with zero bytes to a
// multiple of 4 and its length field the padded length.
std::vector<BYTE> BuildPiPL(const std::vector<CPiPLProperty>& properties);

// Reads a registration resource. False, with a reason, for anything that
// does not follow the layout (a short header or property, a negative or
// overlong length, bytes left over).
bool ParsePiPL(const BYTE* data, size_t size, std::vector<CPiPLProperty>* properties,
               std::string* error = nullptr);

// The first property with the key (and the vendor '8BIM'), or null.
const CPiPLProperty* FindPiPLProperty(const std::vector<CPiPLProperty>& properties, uint32_t key);

// The data as a length-prefixed string, cut to the data it has.
std::string PiPLPascalString(const CPiPLProperty& property);
// The data as a zero-terminated string (all of the data when it holds no
// zero byte).
std::string PiPLCString(const CPiPLProperty& property);
// The little-endian 32-bit value at a byte offset of the data (0 when the
// data is too short).
uint32_t PiPLValue32(const CPiPLProperty& property, size_t offset = 0);
// Whether a 'mode' property sets the bit of a document mode.
bool PiPLSupportsMode(const CPiPLProperty& modes, int mode);

// A document mode by the name that enable rules use ("GrayScaleMode" is 1,
// "RGB48Mode" 11); -1 for an unknown name.
int HostModeFromName(std::string_view name);

// Evaluates an enable rule for a document mode: 1 when it enables the
// plug-in, 0 when it does not, -1 when the rule cannot be read. Rules are
// built from
//   in (PSHOP_ImageMode, M1, M2, ...)   the mode is one of the listed ones
//   PSHOP_ImageMode == M, PSHOP_ImageMode != M
//   true, false, !, &&, || and parentheses
// where M is a mode name (HostModeFromName); blanks are ignored.
int EvaluateEnableRule(std::string_view rule, int imageMode);
