#include "PiPL.h"

#include <cctype>
#include <cstring>

namespace
{
void Put16(std::vector<BYTE>& out, uint16_t v)
{
    out.push_back(BYTE(v));
    out.push_back(BYTE(v >> 8));
}

void Put32(std::vector<BYTE>& out, uint32_t v)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(BYTE(v >> shift));
}

uint32_t Get32(const BYTE* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

bool Fail(std::string* error, const std::string& why)
{
    if (error)
        *error = why;
    return false;
}

// A small recursive-descent reader of enable rules.
class CRuleReader
{
  public:
    CRuleReader(std::string_view text, int mode) : m_text(text), m_mode(mode) {}

    int Evaluate()
    {
        bool value = false;
        if (!Or(value))
            return -1;
        SkipBlanks();
        return m_pos == m_text.size() ? int(value) : -1;
    }

  private:
    void SkipBlanks()
    {
        while (m_pos < m_text.size() && std::isspace(static_cast<unsigned char>(m_text[m_pos])))
            ++m_pos;
    }
    bool Take(std::string_view mark)
    {
        SkipBlanks();
        if (m_text.substr(m_pos, mark.size()) != mark)
            return false;
        m_pos += mark.size();
        return true;
    }
    std::string_view Name()
    {
        SkipBlanks();
        const size_t start = m_pos;
        while (m_pos < m_text.size() &&
               (std::isalnum(static_cast<unsigned char>(m_text[m_pos])) || m_text[m_pos] == '_'))
            ++m_pos;
        return m_text.substr(start, m_pos - start);
    }
    bool Mode(int& mode)
    {
        mode = HostModeFromName(Name());
        return mode >= 0;
    }
    bool Or(bool& value)
    {
        if (!And(value))
            return false;
        while (Take("||"))
        {
            bool rhs = false;
            if (!And(rhs))
                return false;
            value = value || rhs;
        }
        return true;
    }
    bool And(bool& value)
    {
        if (!Unary(value))
            return false;
        while (Take("&&"))
        {
            bool rhs = false;
            if (!Unary(rhs))
                return false;
            value = value && rhs;
        }
        return true;
    }
    bool Unary(bool& value)
    {
        if (Take("!"))
        {
            if (!Unary(value))
                return false;
            value = !value;
            return true;
        }
        if (Take("("))
            return Or(value) && Take(")");
        const std::string_view name = Name();
        if (name == "true" || name == "false")
        {
            value = name == "true";
            return true;
        }
        if (name == "in")
        {
            if (!Take("(") || Name() != "PSHOP_ImageMode")
                return false;
            value = false;
            while (Take(","))
            {
                int mode = -1;
                if (!Mode(mode))
                    return false;
                value = value || mode == m_mode;
            }
            return Take(")");
        }
        if (name == "PSHOP_ImageMode")
        {
            const bool equal = Take("==");
            if (!equal && !Take("!="))
                return false;
            int mode = -1;
            if (!Mode(mode))
                return false;
            value = (mode == m_mode) == equal;
            return true;
        }
        return false;
    }

    std::string_view m_text;
    size_t m_pos = 0;
    int m_mode;
};
} // namespace

std::vector<BYTE> BuildPiPL(const std::vector<CPiPLProperty>& properties)
{
    std::vector<BYTE> out;
    Put16(out, 1);
    Put32(out, 0);
    Put32(out, uint32_t(properties.size()));
    for (const CPiPLProperty& p : properties)
    {
        const size_t padded = (p.data.size() + 3) & ~size_t(3);
        Put32(out, p.vendor);
        Put32(out, p.key);
        Put32(out, uint32_t(p.id));
        Put32(out, uint32_t(padded));
        out.insert(out.end(), p.data.begin(), p.data.end());
        out.resize(out.size() + (padded - p.data.size()), 0);
    }
    return out;
}

bool ParsePiPL(const BYTE* data, size_t size, std::vector<CPiPLProperty>* properties, std::string* error)
{
    constexpr size_t kHeader = 10, kPropertyHeader = 16;
    if (!data || size < kHeader)
        return Fail(error, "the registration resource is shorter than its header");
    const uint32_t count = Get32(data + 6);
    std::vector<CPiPLProperty> found;
    size_t at = kHeader;
    for (uint32_t i = 0; i < count; ++i)
    {
        if (size - at < kPropertyHeader)
            return Fail(error, "property " + std::to_string(i) + " is cut short");
        CPiPLProperty p;
        p.vendor = Get32(data + at);
        p.key = Get32(data + at + 4);
        p.id = int32_t(Get32(data + at + 8));
        const uint32_t length = Get32(data + at + 12);
        at += kPropertyHeader;
        if (length > size - at)
            return Fail(error, "property " + std::to_string(i) + " claims more data than the resource holds");
        p.data.assign(data + at, data + at + length);
        at += length;
        // Writers that do not count the padding still pad.
        const size_t pad = (4 - length % 4) % 4;
        if (pad > size - at)
            return Fail(error, "property " + std::to_string(i) + " lacks its padding");
        at += pad;
        found.push_back(std::move(p));
    }
    if (at != size)
        return Fail(error, "bytes follow the last property");
    if (properties)
        *properties = std::move(found);
    return true;
}

const CPiPLProperty* FindPiPLProperty(const std::vector<CPiPLProperty>& properties, uint32_t key)
{
    for (const CPiPLProperty& p : properties)
        if (p.vendor == kPiPLVendor && p.key == key)
            return &p;
    return nullptr;
}

std::string PiPLPascalString(const CPiPLProperty& property)
{
    if (property.data.empty())
        return std::string();
    const size_t length = std::min<size_t>(property.data[0], property.data.size() - 1);
    return std::string(reinterpret_cast<const char*>(property.data.data() + 1), length);
}

std::string PiPLCString(const CPiPLProperty& property)
{
    const char* text = reinterpret_cast<const char*>(property.data.data());
    return std::string(text, strnlen(text, property.data.size()));
}

uint32_t PiPLValue32(const CPiPLProperty& property, size_t offset)
{
    if (property.data.size() < offset + 4)
        return 0;
    return Get32(property.data.data() + offset);
}

bool PiPLSupportsMode(const CPiPLProperty& modes, int mode)
{
    if (mode < 0 || size_t(mode / 8) >= modes.data.size())
        return false;
    return (modes.data[size_t(mode / 8)] & (0x80 >> (mode % 8))) != 0;
}

int HostModeFromName(std::string_view name)
{
    static constexpr std::string_view kNames[] = {
        "BitmapMode", "GrayScaleMode",    "IndexedMode",          "RGBMode",      "CMYKMode",   "HSLMode",
        "HSBMode",    "MultichannelMode", "DuotoneMode",          "LabMode",      "Gray16Mode", "RGB48Mode",
        "Lab48Mode",  "CMYK64Mode",       "DeepMultichannelMode", "Duotone16Mode"};
    for (size_t i = 0; i < std::size(kNames); ++i)
        if (kNames[i] == name)
            return int(i);
    return -1;
}

int EvaluateEnableRule(std::string_view rule, int imageMode)
{
    return CRuleReader(rule, imageMode).Evaluate();
}
