// The resource container: the file format of resource modules on this
// platform (the language libraries such as "OB_EN_x64.dll" are such files,
// and a shared object carries one embedded, see WinModule.h).
//
// Layout (all numbers little-endian):
//
//   header, 32 bytes
//     0   8  magic            "ORBRSRC" followed by 0x1A
//     8   4  format version   1
//     12  4  file size        the whole file, in bytes
//     16  4  entry count      N
//     20  4  names offset     32 + 20 * N: the name pool follows the table
//     24  4  names size       bytes of the name pool
//     28  4  checksum         CRC-32 (the common reflected polynomial
//                             0xEDB88320) of the whole file, computed with
//                             these four bytes taken as zero
//   entry table, N entries of 20 bytes, sorted by (type, name, language)
//     0   4  type             key (below)
//     4   4  name             key
//     8   2  language         Windows language identifier (0: neutral)
//     10  2  flags            0
//     12  4  data offset      from the start of the file, a multiple of 8
//     16  4  data size        bytes
//   name pool: zero-terminated names, referenced by the keys
//   data: each resource's bytes at its offset, zero padding between them
//
// A key is either a number (bit 31 clear: an ordinal 1..65535) or a name
// (bit 31 set: the low 31 bits are the offset of the name in the name pool).
// Names are 1 to 255 printable ASCII characters (0x20..0x7E) stored upper
// case, not starting with '#'; they are compared without regard to case, so
// "PNG" and "png" are the same type. Ordinals sort before names, names sort
// bytewise. Types are the predefined numbers (RT_STRING 6, RT_DIALOG 5, ...,
// WinResource.h) or names such as "PNG" and "RAW".
//
// Opening a container checks the whole file before any resource is handed
// out: the magic, version, recorded size and checksum; that the table and the
// name pool lie inside the file and every key is valid; that the entries are
// sorted with no duplicates; that each resource lies inside the data area,
// aligned, without overlapping another; and that the resources with a layout
// of their own (string blocks, dialog templates, version information,
// accelerator tables, toolbars, icon and cursor groups, bitmaps) are well
// formed (ResourceLayouts.h, WinDialogTemplate.h, WinVersion.h). A file that
// fails any check is refused as a whole.
#pragma once

#include "WinResource.h"
#include "WinTypes.h"

#include <compare>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace platform
{
// A resource type or name: an ordinal (1..65535) or an upper-case name.
class CResourceKey
{
  public:
    CResourceKey() = default;
    static CResourceKey FromOrdinal(WORD ordinal);
    // The name upper-cased; check IsValid for the name rules.
    static CResourceKey FromName(std::string_view name);
    // From a Windows resource argument: a MAKEINTRESOURCE value, "#123" (the
    // ordinal 123) or a name. False for null, ordinal 0, a malformed "#..."
    // or a name that breaks the name rules.
    static bool FromArgument(LPCSTR argument, CResourceKey& key);

    bool IsValid() const;
    bool IsOrdinal() const { return m_ordinal != 0; }
    WORD Ordinal() const { return m_ordinal; }
    const std::string& Name() const { return m_name; }
    // "#5" for an ordinal, the name otherwise (for messages).
    std::string ToString() const;

    std::strong_ordering operator<=>(const CResourceKey& other) const;
    bool operator==(const CResourceKey& other) const = default;

  private:
    WORD m_ordinal = 0;
    std::string m_name;
};

// The name rules above (applied to an upper-cased name).
bool IsValidResourceName(std::string_view name);

// One resource of an open container. The data stays valid, and must not be
// written, while the container lives.
struct CResourceEntry
{
    CResourceKey type;
    CResourceKey name;
    LANGID language = 0;
    const BYTE* data = nullptr;
    DWORD size = 0;
};

inline constexpr char kResourceMagic[8] = {'O', 'R', 'B', 'R', 'S', 'R', 'C', 0x1A};
inline constexpr DWORD kResourceFormatVersion = 1;
inline constexpr size_t kResourceHeaderSize = 32;
inline constexpr size_t kResourceEntrySize = 20;
inline constexpr size_t kResourceChecksumOffset = 28;
inline constexpr size_t kResourceDataAlignment = 8;

// CRC-32 (reflected polynomial 0xEDB88320, initial and final value
// 0xFFFFFFFF), continued from `crc` for data given in pieces.
DWORD Crc32(const void* data, size_t size, DWORD crc = 0);

// True when the bytes start with the container magic.
bool HasResourceMagic(const void* data, size_t size);

class CResourceContainer
{
  public:
    // Checks the whole file (see above). Null, with a one-line reason in
    // *error when given, when any check fails.
    static std::shared_ptr<const CResourceContainer> Open(std::vector<BYTE> file,
                                                          std::string* error = nullptr);

    CResourceContainer(const CResourceContainer&) = delete;
    CResourceContainer& operator=(const CResourceContainer&) = delete;

    // Every resource, sorted by type, name and language.
    const std::vector<CResourceEntry>& Entries() const { return m_entries; }
    // The resource of exactly this type, name and language; null when none.
    const CResourceEntry* Find(const CResourceKey& type, const CResourceKey& name, LANGID language) const;
    // Every language of one resource, in language order (empty when none).
    std::span<const CResourceEntry> FindLanguages(const CResourceKey& type, const CResourceKey& name) const;
    bool HasType(const CResourceKey& type) const;
    // True when the entry is one of this container's (a resource handle
    // check).
    bool Owns(const CResourceEntry* entry) const;
    // The whole file as opened.
    const std::vector<BYTE>& File() const { return m_file; }

  private:
    CResourceContainer() = default;
    bool Parse(std::string* error);

    std::vector<BYTE> m_file;
    std::vector<CResourceEntry> m_entries;
};

// Collects resources and writes a container file.
class CResourceContainerBuilder
{
  public:
    // False, with a reason, for an invalid key or a resource already added
    // with the same type, name and language. Payloads are checked by Open.
    bool Add(const CResourceKey& type, const CResourceKey& name, LANGID language, std::vector<BYTE> data,
             std::string* error = nullptr);
    bool Contains(const CResourceKey& type, const CResourceKey& name, LANGID language) const;
    size_t Count() const { return m_resources.size(); }
    // The container file. False (with a reason) only when it would exceed
    // the format's 4 GiB limit.
    bool Build(std::vector<BYTE>& file, std::string* error = nullptr) const;

  private:
    std::map<std::tuple<CResourceKey, CResourceKey, LANGID>, std::vector<BYTE>> m_resources;
};
} // namespace platform
