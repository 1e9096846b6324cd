// The in-memory tree of one registry hive and its text store.
//
// A store is a text file:
//
//     ORBRYN-REGISTRY 1
//     ; hive HKEY_CURRENT_USER
//     [Software\Vantrel\Orbryn Zent\2.3]
//     "Radius"=dword:00000002
//     "Language"=sz:"1031"
//     @=hex(3):01,02,ff
//
// The first line identifies the format. Lines starting with ';' and empty
// lines are comments. A line "[path]" selects a key (and creates it and its
// parents); the values that follow belong to it. Values written before the
// first key line belong to the hive's root key. A value line is a quoted name
// (or @ for the default value), '=' and the data: "dword:" with eight hex
// digits for a 4-byte REG_DWORD, "sz:" or "expand_sz:" with a quoted string
// for REG_SZ or REG_EXPAND_SZ data that ends with its one terminating zero,
// and "hex(type):" with comma-separated bytes for anything else.
//
// In quoted text a backslash escapes '"', '\' and "xHH" (any byte below 0x20
// and 0x7F are written that way); in key paths '%' and control bytes are
// written as "%HH". Anything else makes the store damaged, and so does a key
// deeper than kMaxKeyDepth levels or a key name longer than
// kMaxKeyNameLength characters (the limits of the registry itself).
#pragma once

#include "WinTypes.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform::registry
{
// A key lies at most this many levels below its hive's root.
constexpr size_t kMaxKeyDepth = 512;
// A key's own name has at most this many characters.
constexpr size_t kMaxKeyNameLength = 255;

// Names compare without regard to ASCII case; this is the folded form that
// keys the maps below.
std::string FoldName(std::string_view name);

struct RegistryValue
{
    std::string Name; // spelling of the first write
    DWORD Type = 0;
    std::vector<BYTE> Data;
};

struct RegistryKey
{
    std::string Name;                                            // spelling given when the key was created
    std::map<std::string, std::unique_ptr<RegistryKey>> SubKeys; // by folded name
    std::map<std::string, RegistryValue> Values;                 // by folded name

    // The direct sub-key of that name, or null.
    RegistryKey* FindSubKey(std::string_view name);
    // The direct sub-key of that name, created when missing.
    RegistryKey& AddSubKey(std::string_view name);
};

// The text of a store holding the tree below root.
std::string SerializeStore(const RegistryKey& root, const char* hiveName);

// Parses a store's text into root (replaced only on success); false with a
// description of the first fault ("line N: ...") otherwise.
bool ParseStore(std::string_view text, RegistryKey& root, std::string& error);
} // namespace platform::registry
