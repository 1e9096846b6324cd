#include "PlugInResources.h"

#include "HostCodes.h"
#include "WinModule.h"

#include <cstring>

namespace
{
// Reads little-endian fields from a resource, remembering the first overrun.
class CResourceReader
{
  public:
    CResourceReader(const BYTE* data, size_t size) : m_data(data), m_size(size) {}

    bool Ok() const { return m_ok; }
    size_t Position() const { return m_pos; }
    size_t Remaining() const { return m_ok ? m_size - m_pos : 0; }

    uint32_t U32() { return uint32_t(Number(4)); }
    int32_t I32() { return int32_t(uint32_t(Number(4))); }
    int16_t I16() { return int16_t(uint16_t(Number(2))); }
    uint8_t U8() { return uint8_t(Number(1)); }

    // A string of one length byte and its characters.
    std::string PascalString()
    {
        const size_t length = U8();
        if (!Need(length))
            return std::string();
        std::string s(reinterpret_cast<const char*>(m_data + m_pos), length);
        m_pos += length;
        return s;
    }

    const BYTE* Take(size_t count)
    {
        if (!Need(count))
            return nullptr;
        const BYTE* p = m_data + m_pos;
        m_pos += count;
        return p;
    }

  private:
    bool Need(size_t count)
    {
        if (m_ok && count > m_size - m_pos)
            m_ok = false;
        return m_ok;
    }

    uint64_t Number(size_t bytes)
    {
        if (!Need(bytes))
            return 0;
        uint64_t value = 0;
        for (size_t i = 0; i < bytes; ++i)
            value |= uint64_t(m_data[m_pos + i]) << (8 * i);
        m_pos += bytes;
        return value;
    }

    const BYTE* m_data;
    size_t m_size;
    size_t m_pos = 0;
    bool m_ok = true;
};

// A zero-terminated string inside a property's data (the data's end when
// no terminator is found).
std::string CString(const BYTE* data, size_t size)
{
    const void* zero = std::memchr(data, 0, size);
    const size_t length = zero ? size_t(static_cast<const BYTE*>(zero) - data) : size;
    return std::string(reinterpret_cast<const char*>(data), length);
}

std::string PascalStringIn(const BYTE* data, size_t size)
{
    if (size == 0 || size_t(data[0]) + 1 > size)
        return CString(data, 0);
    return std::string(reinterpret_cast<const char*>(data + 1), data[0]);
}

uint32_t LittleEndian32(const BYTE* data)
{
    return uint32_t(data[0]) | uint32_t(data[1]) << 8 | uint32_t(data[2]) << 16 | uint32_t(data[3]) << 24;
}

bool TakeProperty(uint32_t key, const BYTE* data, size_t length, CPlugInProperties& p, std::string& error)
{
    auto need = [&](size_t bytes)
    {
        if (length >= bytes)
            return true;
        error = "property '" + FourCharText(key) + "' is too short";
        return false;
    };
    if (key == FourCharCode("kind"))
    {
        if (!need(4))
            return false;
        p.kind = LittleEndian32(data);
    }
    else if (key == FourCharCode("name"))
        p.name = PascalStringIn(data, length);
    else if (key == FourCharCode("catg"))
        p.category = PascalStringIn(data, length);
    else if (key == FourCharCode("vers"))
    {
        if (!need(4))
            return false;
        p.version = LittleEndian32(data);
    }
    else if (key == FourCharCode("8664"))
        p.entryPoint = CString(data, length);
    else if (key == FourCharCode("mode"))
    {
        // The bit set is stored most significant bit first.
        if (!need(2))
            return false;
        p.haveModes = true;
        p.modes = uint16_t(data[0] << 8 | data[1]);
    }
    else if (key == FourCharCode("enbl"))
    {
        p.haveEnableRule = true;
        p.enableRule = CString(data, length);
    }
    else if (key == FourCharCode("ms32"))
    {
        if (!need(8))
            return false;
        p.haveMaxSize = true;
        p.maxRows = int32_t(LittleEndian32(data));
        p.maxColumns = int32_t(LittleEndian32(data + 4));
    }
    else if (key == FourCharCode("hstm"))
    {
        if (!need(14))
            return false;
        p.haveTerminology = true;
        p.terminologyClass = LittleEndian32(data + 4);
        p.terminologyEvent = LittleEndian32(data + 8);
        p.terminologyId = int16_t(data[12] | data[13] << 8);
    }
    // Other properties (filter cases, fill flags, ...) do not concern this
    // host.
    return true;
}

// Reads one resource of the module; false with a reason when it is missing.
bool ResourceBytes(HMODULE module, WORD id, LPCSTR type, const BYTE*& data, size_t& size)
{
    HRSRC found = FindResourceA(module, MAKEINTRESOURCE(id), type);
    HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
    data = loaded ? static_cast<const BYTE*>(LockResource(loaded)) : nullptr;
    size = data ? SizeofResource(module, found) : 0;
    return data != nullptr;
}

void SkipClass(CResourceReader& r)
{
    r.PascalString();
    r.U32();
    r.PascalString();
    for (int n = r.I16(); n > 0 && r.Ok(); --n)
    {
        r.PascalString();
        r.U32();
        r.U32();
        r.PascalString();
        r.I16();
    }
    for (int n = r.I16(); n > 0 && r.Ok(); --n)
    {
        r.U32();
        for (int forms = r.I16(); forms > 0 && r.Ok(); --forms)
            r.U32();
    }
}
} // namespace

std::string CTerminology::NameOf(uint32_t key) const
{
    for (const CTermParameter& p : parameters)
        if (p.key == key)
            return p.name;
    return std::string();
}

bool ParsePlugInProperties(const BYTE* data, size_t size, CPlugInProperties& properties, std::string& error)
{
    properties = CPlugInProperties();
    CResourceReader r(data, size);
    r.I16(); // reserved
    const int32_t version = r.I32();
    const int32_t count = r.I32();
    if (!r.Ok())
    {
        error = "the registration resource is too short";
        return false;
    }
    if (version != 0)
    {
        error = "the registration resource has version " + std::to_string(version) + ", not 0";
        return false;
    }
    for (int32_t i = 0; i < count; ++i)
    {
        r.U32(); // vendor
        const uint32_t key = r.U32();
        r.I32(); // property id
        const int32_t length = r.I32();
        const size_t padded = (size_t(uint32_t(length)) + 3) & ~size_t(3);
        const BYTE* bytes = length >= 0 ? r.Take(padded) : nullptr;
        if (!bytes)
        {
            error = "property " + std::to_string(i + 1) + " of the registration resource overruns it";
            return false;
        }
        if (!TakeProperty(key, bytes, size_t(length), properties, error))
            return false;
    }
    return true;
}

bool ParseTerminology(const BYTE* data, size_t size, uint32_t eventClass, uint32_t eventId,
                      CTerminology& terminology, std::string& error)
{
    terminology = CTerminology();
    CResourceReader r(data, size);
    r.I16();   // reserved
    r.Take(2); // version
    r.I16();   // language
    r.I16();   // script
    for (int suites = r.I16(); suites > 0 && r.Ok(); --suites)
    {
        r.PascalString(); // name
        r.PascalString(); // description
        r.U32();          // suite id
        r.I16();          // level
        r.I16();          // version
        for (int events = r.I16(); events > 0 && r.Ok(); --events)
        {
            CTerminology event;
            event.eventName = r.PascalString();
            r.PascalString(); // description
            const uint32_t cls = r.U32();
            const uint32_t id = r.U32();
            r.U32();          // reply type
            r.PascalString(); // reply description
            r.I16();          // reply flags
            r.U32();          // direct parameter type
            r.PascalString(); // direct parameter description
            r.I16();          // direct parameter flags
            for (int params = r.I16(); params > 0 && r.Ok(); --params)
            {
                CTermParameter p;
                p.name = r.PascalString();
                p.key = r.U32();
                p.type = r.U32();
                p.description = r.PascalString();
                r.I16(); // flags
                event.parameters.push_back(p);
            }
            if (r.Ok() && cls == eventClass && id == eventId)
            {
                terminology = event;
                return true;
            }
        }
        for (int classes = r.I16(); classes > 0 && r.Ok(); --classes)
            SkipClass(r);
        for (int comparisons = r.I16(); comparisons > 0 && r.Ok(); --comparisons)
        {
            r.PascalString();
            r.U32();
            r.PascalString();
        }
        for (int enumerations = r.I16(); enumerations > 0 && r.Ok(); --enumerations)
        {
            r.U32();
            for (int n = r.I16(); n > 0 && r.Ok(); --n)
            {
                r.PascalString();
                r.U32();
                r.PascalString();
            }
        }
    }
    error = r.Ok() ? "the terminology has no event '" + FourCharText(eventClass) + "'/'" +
                         FourCharText(eventId) + "'"
                   : std::string("the terminology resource is malformed");
    return false;
}

bool ReadPlugInResources(const std::string& path, CPlugInProperties& properties, CTerminology* terminology,
                         std::string& error)
{
    // The loader gives a file name without an extension the ".dll" of
    // Windows; a trailing '.' tells it to take the name as it stands.
    std::string name = path;
    const size_t slash = name.find_last_of('/');
    if (name.find('.', slash == std::string::npos ? 0 : slash + 1) == std::string::npos)
        name += '.';
    HMODULE module = LoadLibraryExA(name.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (!module)
    {
        error = "cannot read " + path + ": " + platform::GetLastLoadErrorText();
        return false;
    }
    const BYTE* data = nullptr;
    size_t size = 0;
    bool ok = false;
    if (!ResourceBytes(module, kPlugInPropertiesId, "PiPL", data, size))
        error = path + " has no registration resource (PiPL " + std::to_string(kPlugInPropertiesId) +
                "): it is not a filter plug-in";
    else if (ParsePlugInProperties(data, size, properties, error))
        ok = true;
    else
        error = path + ": " + error;
    if (ok && terminology)
    {
        std::string ignored;
        *terminology = CTerminology();
        if (properties.haveTerminology &&
            ResourceBytes(module, WORD(properties.terminologyId), "AETE", data, size))
            ParseTerminology(data, size, properties.terminologyClass, properties.terminologyEvent,
                             *terminology, ignored);
    }
    FreeLibrary(module);
    return ok;
}
