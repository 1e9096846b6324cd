// The host's scripting descriptors: the keyed, typed values that a plug-in
// records in Finish and reads back in Prepare when an action plays.
//
// The host keeps a descriptor inside one of its handles as bytes that only
// it reads (Serialize/Deserialize below); plug-ins reach the values only
// through the host's read and write procedures. Action files hold the same
// values as text, one per line:
//   <key> <kind> <value...>
// for example
//   keyR integer 5
//   keyS float 12.75
//   keyP boolean true
// with keys and type codes as four characters (or 0x and hexadecimal
// digits), texts in double quotes (\" and \\ escaped), floats with every
// digit they need to read back exactly, and byte payloads (aliases,
// references, nested objects) in hexadecimal.
#pragma once

#include "DescriptorSuite.h"
#include "WinTypes.h"

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

// Value types of the host's descriptors, as four-character codes (the
// plug-in interface names the ones plug-ins commonly read).
namespace desctype
{
inline constexpr uint32_t Integer = kDescTypeInteger;
inline constexpr uint32_t Float = kDescTypeFloat;
inline constexpr uint32_t UnitFloat = 0x556E7446; // 'UntF'
inline constexpr uint32_t Boolean = kDescTypeBoolean;
inline constexpr uint32_t Text = 0x54455854;         // 'TEXT'
inline constexpr uint32_t Alias = 0x616C6973;        // 'alis'
inline constexpr uint32_t Enumerated = 0x656E756D;   // 'enum'
inline constexpr uint32_t Class = 0x74797065;        // 'type'
inline constexpr uint32_t Reference = 0x6F626A20;    // 'obj '
inline constexpr uint32_t Object = 0x4F626A63;       // 'Objc'
inline constexpr uint32_t GlobalClass = 0x476C6243;  // 'GlbC'
inline constexpr uint32_t GlobalObject = 0x476C624F; // 'GlbO'
} // namespace desctype

enum class DescKind
{
    Integer,    // integer
    Float,      // number
    UnitFloat,  // unit, number
    Boolean,    // integer 0 or 1
    Text,       // bytes (the characters, no terminator)
    Alias,      // bytes
    Enumerated, // unit = the enumeration type, code = the value
    Class,      // code
    Reference,  // bytes
    Object,     // code = the object's class, bytes = a serialized descriptor
};

struct CDescItem
{
    uint32_t key = 0;
    DescKind kind = DescKind::Integer;
    int32_t integer = 0;
    double number = 0.0;
    uint32_t unit = 0; // unit of a unit float, type of an enumeration
    uint32_t code = 0; // value of an enumeration, a class, an object's class
    std::vector<BYTE> bytes;

    // The descriptor type code that the host reports for the item.
    uint32_t TypeCode() const;
    // The value as action-file text (without the key).
    std::string ValueText() const;

    static CDescItem MakeInteger(uint32_t key, int32_t value);
    static CDescItem MakeFloat(uint32_t key, double value);
    static CDescItem MakeBoolean(uint32_t key, bool value);
};

class CDescriptor
{
  public:
    const std::vector<CDescItem>& Items() const { return m_items; }
    bool Empty() const { return m_items.empty(); }
    // Adds the item, or replaces the value of an item with the same key in
    // its place (a key occurs once).
    void Set(const CDescItem& item);
    const CDescItem* Find(uint32_t key) const;
    // Every item of `other` set over this descriptor's.
    void Overlay(const CDescriptor& other);

    std::vector<BYTE> Serialize() const;
    // False for bytes that are not a descriptor this host wrote.
    static bool Deserialize(const BYTE* data, size_t size, CDescriptor& descriptor);

    // Action-file text: a header line, the plug-in's name, one line per item.
    std::string ToActionText(const std::string& plugInName) const;
    // Parses action-file text. False with "line N: reason" in `error`.
    static bool FromActionText(const std::string& text, CDescriptor& descriptor, std::string& plugInName,
                               std::string& error);

  private:
    std::vector<CDescItem> m_items;
};

// The largest action file read; a longer file is refused unread.
inline constexpr size_t kMaxActionFileBytes = 64 * 1024;

// Reads and writes action files ("-": standard input or output); a file
// is replaced as COutputFile does. False with a one-line reason.
bool LoadActionFile(const std::string& path, CDescriptor& descriptor, std::string& plugInName,
                    std::string& error);
// The action text of the descriptor on an open stream; false when it cannot
// be written.
bool WriteActionStream(FILE* stream, const CDescriptor& descriptor, const std::string& plugInName);
bool SaveActionFile(const std::string& path, const CDescriptor& descriptor, const std::string& plugInName,
                    std::string& error);
