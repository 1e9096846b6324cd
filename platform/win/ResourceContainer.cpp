#include "ResourceContainer.h"

#include "ResourceBytes.h"
#include "ResourceLayouts.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>

namespace platform
{
namespace
{
constexpr DWORD kNameKeyBit = 0x80000000u;
constexpr size_t kMaxNameLength = 255;

std::array<DWORD, 256> MakeCrcTable()
{
    std::array<DWORD, 256> table{};
    for (DWORD i = 0; i < 256; ++i)
    {
        DWORD c = i;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[i] = c;
    }
    return table;
}

DWORD ReadU32(const BYTE* p)
{
    return static_cast<DWORD>(p[0]) | (static_cast<DWORD>(p[1]) << 8) | (static_cast<DWORD>(p[2]) << 16) |
           (static_cast<DWORD>(p[3]) << 24);
}

WORD ReadU16(const BYTE* p)
{
    return static_cast<WORD>(p[0] | (p[1] << 8));
}

// The checksum of a container file: its CRC-32 with the checksum field as 0.
DWORD ContainerChecksum(const BYTE* file, size_t size)
{
    static const BYTE zero[4] = {0, 0, 0, 0};
    DWORD crc = Crc32(file, kResourceChecksumOffset);
    crc = Crc32(zero, 4, crc);
    return Crc32(file + kResourceChecksumOffset + 4, size - kResourceChecksumOffset - 4, crc);
}

bool DecodeKey(DWORD raw, const BYTE* pool, size_t poolSize, CResourceKey& key, std::string* error,
               const char* what)
{
    if (!(raw & kNameKeyBit))
    {
        if (raw == 0 || raw > 0xFFFF)
            return Fail(error, std::string("bad ") + what + " ordinal " + std::to_string(raw));
        key = CResourceKey::FromOrdinal(static_cast<WORD>(raw));
        return true;
    }
    const size_t offset = raw & ~kNameKeyBit;
    if (offset >= poolSize)
        return Fail(error, std::string(what) + " name outside the name pool");
    const void* end = std::memchr(pool + offset, 0, poolSize - offset);
    if (!end)
        return Fail(error, std::string(what) + " name not terminated");
    const std::string_view name(reinterpret_cast<const char*>(pool + offset),
                                static_cast<const BYTE*>(end) - (pool + offset));
    key = CResourceKey::FromName(name);
    if (key.Name() != name || !key.IsValid())
        return Fail(error, std::string("bad ") + what + " name");
    return true;
}
} // namespace

// ---- keys --------------------------------------------------------------

CResourceKey CResourceKey::FromOrdinal(WORD ordinal)
{
    CResourceKey key;
    key.m_ordinal = ordinal;
    return key;
}

CResourceKey CResourceKey::FromName(std::string_view name)
{
    CResourceKey key;
    key.m_name.assign(name);
    for (char& c : key.m_name)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return key;
}

bool CResourceKey::FromArgument(LPCSTR argument, CResourceKey& key)
{
    if (IS_INTRESOURCE(argument))
    {
        const WORD ordinal = static_cast<WORD>(reinterpret_cast<ULONG_PTR>(argument));
        if (ordinal == 0)
            return false;
        key = FromOrdinal(ordinal);
        return true;
    }
    const std::string_view text(argument);
    if (!text.empty() && text[0] == '#')
    {
        // "#123": decimal digits only, 1..65535.
        if (text.size() < 2 || text.size() > 6)
            return false;
        DWORD value = 0;
        for (char c : text.substr(1))
        {
            if (c < '0' || c > '9')
                return false;
            value = value * 10 + static_cast<DWORD>(c - '0');
        }
        if (value == 0 || value > 0xFFFF)
            return false;
        key = FromOrdinal(static_cast<WORD>(value));
        return true;
    }
    key = FromName(text);
    return key.IsValid();
}

bool IsValidResourceName(std::string_view name)
{
    if (name.empty() || name.size() > kMaxNameLength || name[0] == '#')
        return false;
    for (char c : name)
        if (c < 0x20 || c > 0x7E || (c >= 'a' && c <= 'z'))
            return false;
    return true;
}

bool CResourceKey::IsValid() const
{
    return m_ordinal != 0 ? m_name.empty() : IsValidResourceName(m_name);
}

std::string CResourceKey::ToString() const
{
    return IsOrdinal() ? "#" + std::to_string(m_ordinal) : m_name;
}

std::strong_ordering CResourceKey::operator<=>(const CResourceKey& other) const
{
    if (IsOrdinal() != other.IsOrdinal())
        return IsOrdinal() ? std::strong_ordering::less : std::strong_ordering::greater;
    if (IsOrdinal())
        return m_ordinal <=> other.m_ordinal;
    return m_name.compare(other.m_name) <=> 0;
}

// ---- checksum ------------------------------------------------------------

DWORD Crc32(const void* data, size_t size, DWORD crc)
{
    static const std::array<DWORD, 256> table = MakeCrcTable();
    const BYTE* p = static_cast<const BYTE*>(data);
    crc = ~crc;
    for (size_t i = 0; i < size; ++i)
        crc = table[(crc ^ p[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

bool HasResourceMagic(const void* data, size_t size)
{
    return size >= sizeof(kResourceMagic) && std::memcmp(data, kResourceMagic, sizeof(kResourceMagic)) == 0;
}

// ---- reading ---------------------------------------------------------------

std::shared_ptr<const CResourceContainer> CResourceContainer::Open(std::vector<BYTE> file, std::string* error)
{
    std::shared_ptr<CResourceContainer> container(new CResourceContainer());
    container->m_file = std::move(file);
    if (!container->Parse(error))
        return nullptr;
    return container;
}

bool CResourceContainer::Parse(std::string* error)
{
    const BYTE* file = m_file.data();
    const size_t size = m_file.size();
    if (size < kResourceHeaderSize)
        return Fail(error, "file too short for a resource container");
    if (!HasResourceMagic(file, size))
        return Fail(error, "not a resource container");
    if (ReadU32(file + 8) != kResourceFormatVersion)
        return Fail(error, "unsupported container version " + std::to_string(ReadU32(file + 8)));
    if (ReadU32(file + 12) != size)
        return Fail(error, "recorded size " + std::to_string(ReadU32(file + 12)) +
                               " differs from the file's " + std::to_string(size) + " bytes");
    if (ReadU32(file + 28) != ContainerChecksum(file, size))
        return Fail(error, "checksum mismatch");

    const size_t count = ReadU32(file + 16);
    const size_t namesOffset = ReadU32(file + 20);
    const size_t namesSize = ReadU32(file + 24);
    if (count > (size - kResourceHeaderSize) / kResourceEntrySize)
        return Fail(error, "entry table runs past the end of the file");
    const size_t tableEnd = kResourceHeaderSize + count * kResourceEntrySize;
    if (namesOffset != tableEnd)
        return Fail(error, "name pool does not follow the entry table");
    if (namesSize > size - namesOffset)
        return Fail(error, "name pool runs past the end of the file");
    const size_t dataStart = namesOffset + namesSize;
    const BYTE* pool = file + namesOffset;

    m_entries.reserve(count);
    for (size_t i = 0; i < count; ++i)
    {
        const BYTE* raw = file + kResourceHeaderSize + i * kResourceEntrySize;
        CResourceEntry entry;
        if (!DecodeKey(ReadU32(raw), pool, namesSize, entry.type, error, "type") ||
            !DecodeKey(ReadU32(raw + 4), pool, namesSize, entry.name, error, "resource"))
            return false;
        entry.language = ReadU16(raw + 8);
        if (ReadU16(raw + 10) != 0)
            return Fail(error, "entry " + std::to_string(i) + " has unknown flags");
        const size_t offset = ReadU32(raw + 12);
        const size_t dataSize = ReadU32(raw + 16);
        if (offset < dataStart || offset > size || dataSize > size - offset)
            return Fail(error, "resource " + entry.type.ToString() + "/" + entry.name.ToString() +
                                   " lies outside the data area");
        if (offset % kResourceDataAlignment)
            return Fail(error, "resource " + entry.type.ToString() + "/" + entry.name.ToString() +
                                   " is not aligned");
        entry.data = file + offset;
        entry.size = static_cast<DWORD>(dataSize);
        if (!m_entries.empty())
        {
            const CResourceEntry& prev = m_entries.back();
            if (std::tie(prev.type, prev.name, prev.language) >=
                std::tie(entry.type, entry.name, entry.language))
                return Fail(error, "entries out of order or duplicated at " + entry.type.ToString() + "/" +
                                       entry.name.ToString());
        }
        m_entries.push_back(std::move(entry));
    }

    // No two resources may share bytes.
    std::vector<const CResourceEntry*> byOffset;
    for (const CResourceEntry& e : m_entries)
        if (e.size)
            byOffset.push_back(&e);
    std::sort(byOffset.begin(), byOffset.end(),
              [](const CResourceEntry* a, const CResourceEntry* b) { return a->data < b->data; });
    for (size_t i = 1; i < byOffset.size(); ++i)
        if (byOffset[i - 1]->data + byOffset[i - 1]->size > byOffset[i]->data)
            return Fail(error, "resources overlap");

    for (const CResourceEntry& e : m_entries)
    {
        std::string why;
        if (!ValidateResourcePayload(*this, e, &why))
            return Fail(error, "resource " + e.type.ToString() + "/" + e.name.ToString() + " language " +
                                   std::to_string(e.language) + ": " + why);
    }
    return true;
}

std::span<const CResourceEntry> CResourceContainer::FindLanguages(const CResourceKey& type,
                                                                  const CResourceKey& name) const
{
    auto lower = std::lower_bound(
        m_entries.begin(), m_entries.end(), std::tie(type, name),
        [](const CResourceEntry& e, const std::tuple<const CResourceKey&, const CResourceKey&>& key)
        { return std::tie(e.type, e.name) < key; });
    auto upper = lower;
    while (upper != m_entries.end() && upper->type == type && upper->name == name)
        ++upper;
    return {lower, upper};
}

const CResourceEntry* CResourceContainer::Find(const CResourceKey& type, const CResourceKey& name,
                                               LANGID language) const
{
    for (const CResourceEntry& e : FindLanguages(type, name))
        if (e.language == language)
            return &e;
    return nullptr;
}

bool CResourceContainer::HasType(const CResourceKey& type) const
{
    auto it = std::lower_bound(m_entries.begin(), m_entries.end(), type,
                               [](const CResourceEntry& e, const CResourceKey& t) { return e.type < t; });
    return it != m_entries.end() && it->type == type;
}

bool CResourceContainer::Owns(const CResourceEntry* entry) const
{
    if (m_entries.empty() || entry < m_entries.data() || entry >= m_entries.data() + m_entries.size())
        return false;
    const auto offset =
        reinterpret_cast<const BYTE*>(entry) - reinterpret_cast<const BYTE*>(m_entries.data());
    return offset % sizeof(CResourceEntry) == 0;
}

// ---- writing -------------------------------------------------------------

bool CResourceContainerBuilder::Add(const CResourceKey& type, const CResourceKey& name, LANGID language,
                                    std::vector<BYTE> data, std::string* error)
{
    if (!type.IsValid())
        return Fail(error, "invalid resource type '" + type.ToString() + "'");
    if (!name.IsValid())
        return Fail(error, "invalid resource name '" + name.ToString() + "'");
    auto [it, added] = m_resources.try_emplace({type, name, language}, std::move(data));
    if (!added)
        return Fail(error, "duplicate resource " + type.ToString() + "/" + name.ToString() + " language " +
                               std::to_string(language));
    return true;
}

bool CResourceContainerBuilder::Contains(const CResourceKey& type, const CResourceKey& name,
                                         LANGID language) const
{
    return m_resources.count({type, name, language}) != 0;
}

bool CResourceContainerBuilder::Build(std::vector<BYTE>& file, std::string* error) const
{
    // Name pool: each distinct name once.
    std::map<std::string, DWORD> nameOffsets;
    std::string pool;
    auto keyValue = [&](const CResourceKey& key) -> DWORD
    {
        if (key.IsOrdinal())
            return key.Ordinal();
        auto [it, added] = nameOffsets.try_emplace(key.Name(), static_cast<DWORD>(pool.size()));
        if (added)
        {
            pool += key.Name();
            pool.push_back('\0');
        }
        return kNameKeyBit | it->second;
    };
    std::vector<std::pair<DWORD, DWORD>> keys;
    for (const auto& [id, data] : m_resources)
        keys.emplace_back(keyValue(std::get<0>(id)), keyValue(std::get<1>(id)));

    CByteWriter out;
    out.Bytes(kResourceMagic, sizeof(kResourceMagic));
    out.U32(kResourceFormatVersion);
    out.U32(0); // file size, patched below
    out.U32(static_cast<DWORD>(m_resources.size()));
    out.U32(static_cast<DWORD>(kResourceHeaderSize + m_resources.size() * kResourceEntrySize));
    out.U32(static_cast<DWORD>(pool.size()));
    out.U32(0); // checksum, patched below

    // Data offsets: after the table and the pool, each block aligned.
    size_t offset = kResourceHeaderSize + m_resources.size() * kResourceEntrySize + pool.size();
    std::vector<size_t> offsets;
    for (const auto& [id, data] : m_resources)
    {
        offset = (offset + kResourceDataAlignment - 1) / kResourceDataAlignment * kResourceDataAlignment;
        offsets.push_back(offset);
        offset += data.size();
    }
    if (offset > std::numeric_limits<DWORD>::max())
        return Fail(error, "resources exceed the container's 4 GiB limit");

    size_t i = 0;
    for (const auto& [id, data] : m_resources)
    {
        out.U32(keys[i].first);
        out.U32(keys[i].second);
        out.U16(std::get<2>(id));
        out.U16(0);
        out.U32(static_cast<DWORD>(offsets[i]));
        out.U32(static_cast<DWORD>(data.size()));
        ++i;
    }
    out.Text(pool);
    for (const auto& [id, data] : m_resources)
    {
        out.Align(kResourceDataAlignment);
        out.Bytes(data.data(), data.size());
    }
    out.PatchU32(12, static_cast<DWORD>(out.Size()));
    out.PatchU32(kResourceChecksumOffset, ContainerChecksum(out.Data().data(), out.Size()));
    file = out.Take();
    return true;
}
} // namespace platform
