#include "Descriptor.h"

#include "ByteReader.h"
#include "HostCodes.h"
#include "OutputFile.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

namespace
{
constexpr char kMagic[4] = {'F', 'H', 'D', 'S'};
constexpr char kActionHeader[] = "filterhost-action 1";

struct CKindName
{
    DescKind kind;
    const char* name;
};

constexpr CKindName kKindNames[] = {
    {DescKind::Integer, "integer"},       {DescKind::Float, "float"}, {DescKind::UnitFloat, "unitfloat"},
    {DescKind::Boolean, "boolean"},       {DescKind::Text, "text"},   {DescKind::Alias, "alias"},
    {DescKind::Enumerated, "enumerated"}, {DescKind::Class, "class"}, {DescKind::Reference, "reference"},
    {DescKind::Object, "object"},
};

const char* KindName(DescKind kind)
{
    for (const CKindName& k : kKindNames)
        if (k.kind == kind)
            return k.name;
    return "?";
}

// A code for action text: four characters when they read back as one word,
// else hexadecimal.
std::string CodeText(uint32_t code)
{
    std::string text = FourCharText(code);
    if (text.size() == 4 && text.find_first_of(" \"\\#") != std::string::npos)
    {
        char hex[11];
        std::snprintf(hex, sizeof hex, "0x%08X", code);
        return hex;
    }
    return text;
}

std::string HexText(const std::vector<BYTE>& bytes)
{
    if (bytes.empty())
        return "-";
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string s;
    for (BYTE b : bytes)
    {
        s += kDigits[b >> 4];
        s += kDigits[b & 15];
    }
    return s;
}

std::optional<std::vector<BYTE>> ParseHex(const std::string& text)
{
    std::vector<BYTE> bytes;
    if (text == "-")
        return bytes;
    if (text.size() % 2 != 0)
        return std::nullopt;
    for (size_t i = 0; i < text.size(); i += 2)
    {
        unsigned value = 0;
        auto [ptr, ec] = std::from_chars(text.data() + i, text.data() + i + 2, value, 16);
        if (ec != std::errc() || ptr != text.data() + i + 2)
            return std::nullopt;
        bytes.push_back(BYTE(value));
    }
    return bytes;
}

std::string NumberText(double value)
{
    char buffer[64];
    auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc() ? std::string(buffer, ptr) : std::string("0");
}

std::string QuotedText(const std::vector<BYTE>& bytes)
{
    std::string s = "\"";
    for (BYTE b : bytes)
    {
        if (b == '"' || b == '\\')
            s += '\\';
        if (b == '\n')
            s += "\\n";
        else
            s += char(b);
    }
    return s + "\"";
}

// Splits a line into words; a double-quoted word keeps its spaces and
// loses its quotes and escapes. False for an unterminated quote.
bool SplitWords(const std::string& line, std::vector<std::string>& words, std::vector<bool>& quoted)
{
    size_t i = 0;
    while (i < line.size())
    {
        if (std::isspace(static_cast<unsigned char>(line[i])))
        {
            ++i;
            continue;
        }
        std::string word;
        if (line[i] == '"')
        {
            ++i;
            bool closed = false;
            while (i < line.size())
            {
                char c = line[i++];
                if (c == '"')
                {
                    closed = true;
                    break;
                }
                if (c == '\\' && i < line.size())
                {
                    c = line[i++];
                    if (c == 'n')
                        c = '\n';
                }
                word += c;
            }
            if (!closed)
                return false;
            quoted.push_back(true);
        }
        else
        {
            while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i])))
                word += line[i++];
            quoted.push_back(false);
        }
        words.push_back(word);
    }
    return true;
}

// Little-endian serialization helpers.
void Put32(std::vector<BYTE>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(BYTE(v >> (8 * i)));
}

void PutBytes(std::vector<BYTE>& out, const std::vector<BYTE>& bytes)
{
    Put32(out, uint32_t(bytes.size()));
    out.insert(out.end(), bytes.begin(), bytes.end());
}

uint64_t DoubleBits(double value)
{
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

double BitsDouble(uint64_t bits)
{
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// One item from the words of an action line after the key; empty `error`
// when it reads.
bool ParseItemValue(const std::vector<std::string>& w, const std::vector<bool>& quoted, CDescItem& item,
                    std::string& error)
{
    const std::string& kind = w[1];
    auto want = [&](size_t count)
    {
        if (w.size() == count)
            return true;
        error = "'" + kind + "' takes " + std::to_string(count - 2) + " value(s)";
        return false;
    };
    auto code = [&](const std::string& text, uint32_t& out)
    {
        std::optional<uint32_t> c = ParseFourCC(text);
        if (!c)
            error = "bad code '" + text + "'";
        else
            out = *c;
        return c.has_value();
    };
    auto number = [&](const std::string& text, double& out)
    {
        const char* end = text.data() + text.size();
        auto [ptr, ec] = std::from_chars(text.data(), end, out);
        if (ec != std::errc() || ptr != end || !std::isfinite(out))
        {
            error = "bad number '" + text + "'";
            return false;
        }
        return true;
    };
    auto hex = [&](const std::string& text, std::vector<BYTE>& out)
    {
        std::optional<std::vector<BYTE>> b = ParseHex(text);
        if (!b)
            error = "bad hexadecimal bytes";
        else
            out = *b;
        return b.has_value();
    };
    if (kind == "integer")
    {
        item.kind = DescKind::Integer;
        if (!want(3))
            return false;
        const char* end = w[2].data() + w[2].size();
        auto [ptr, ec] = std::from_chars(w[2].data(), end, item.integer);
        if (ec != std::errc() || ptr != end)
        {
            error = "bad integer '" + w[2] + "'";
            return false;
        }
        return true;
    }
    if (kind == "float")
    {
        item.kind = DescKind::Float;
        return want(3) && number(w[2], item.number);
    }
    if (kind == "unitfloat")
    {
        item.kind = DescKind::UnitFloat;
        return want(4) && code(w[2], item.unit) && number(w[3], item.number);
    }
    if (kind == "boolean")
    {
        item.kind = DescKind::Boolean;
        if (!want(3))
            return false;
        if (w[2] != "true" && w[2] != "false")
        {
            error = "a boolean is true or false";
            return false;
        }
        item.integer = w[2] == "true" ? 1 : 0;
        return true;
    }
    if (kind == "text")
    {
        item.kind = DescKind::Text;
        if (!want(3))
            return false;
        if (!quoted[2])
        {
            error = "a text is written in double quotes";
            return false;
        }
        item.bytes.assign(w[2].begin(), w[2].end());
        return true;
    }
    if (kind == "alias" || kind == "reference")
    {
        item.kind = kind == "alias" ? DescKind::Alias : DescKind::Reference;
        return want(3) && hex(w[2], item.bytes);
    }
    if (kind == "enumerated")
    {
        item.kind = DescKind::Enumerated;
        return want(4) && code(w[2], item.unit) && code(w[3], item.code);
    }
    if (kind == "class")
    {
        item.kind = DescKind::Class;
        return want(3) && code(w[2], item.code);
    }
    if (kind == "object")
    {
        item.kind = DescKind::Object;
        if (!want(4) || !code(w[2], item.code) || !hex(w[3], item.bytes))
            return false;
        CDescriptor nested;
        if (!CDescriptor::Deserialize(item.bytes.data(), item.bytes.size(), nested))
        {
            error = "the object's bytes are not a descriptor";
            return false;
        }
        return true;
    }
    error = "unknown kind '" + kind + "'";
    return false;
}
} // namespace

uint32_t CDescItem::TypeCode() const
{
    switch (kind)
    {
    case DescKind::Integer:
        return desctype::Integer;
    case DescKind::Float:
        return desctype::Float;
    case DescKind::UnitFloat:
        return desctype::UnitFloat;
    case DescKind::Boolean:
        return desctype::Boolean;
    case DescKind::Text:
        return desctype::Text;
    case DescKind::Alias:
        return desctype::Alias;
    case DescKind::Enumerated:
        return unit; // the enumeration's own type
    case DescKind::Class:
        return desctype::Class;
    case DescKind::Reference:
        return desctype::Reference;
    case DescKind::Object:
        return desctype::Object;
    }
    return 0;
}

std::string CDescItem::ValueText() const
{
    std::string kindName = KindName(kind);
    switch (kind)
    {
    case DescKind::Integer:
        return kindName + " " + std::to_string(integer);
    case DescKind::Float:
        return kindName + " " + NumberText(number);
    case DescKind::UnitFloat:
        return kindName + " " + CodeText(unit) + " " + NumberText(number);
    case DescKind::Boolean:
        return kindName + (integer ? " true" : " false");
    case DescKind::Text:
        return kindName + " " + QuotedText(bytes);
    case DescKind::Alias:
    case DescKind::Reference:
        return kindName + " " + HexText(bytes);
    case DescKind::Enumerated:
        return kindName + " " + CodeText(unit) + " " + CodeText(code);
    case DescKind::Class:
        return kindName + " " + CodeText(code);
    case DescKind::Object:
        return kindName + " " + CodeText(code) + " " + HexText(bytes);
    }
    return kindName;
}

CDescItem CDescItem::MakeInteger(uint32_t key, int32_t value)
{
    CDescItem item;
    item.key = key;
    item.kind = DescKind::Integer;
    item.integer = value;
    return item;
}

CDescItem CDescItem::MakeFloat(uint32_t key, double value)
{
    CDescItem item;
    item.key = key;
    item.kind = DescKind::Float;
    item.number = value;
    return item;
}

CDescItem CDescItem::MakeBoolean(uint32_t key, bool value)
{
    CDescItem item;
    item.key = key;
    item.kind = DescKind::Boolean;
    item.integer = value ? 1 : 0;
    return item;
}

void CDescriptor::Set(const CDescItem& item)
{
    for (CDescItem& existing : m_items)
        if (existing.key == item.key)
        {
            existing = item;
            return;
        }
    m_items.push_back(item);
}

const CDescItem* CDescriptor::Find(uint32_t key) const
{
    for (const CDescItem& item : m_items)
        if (item.key == key)
            return &item;
    return nullptr;
}

void CDescriptor::Overlay(const CDescriptor& other)
{
    for (const CDescItem& item : other.m_items)
        Set(item);
}

std::vector<BYTE> CDescriptor::Serialize() const
{
    std::vector<BYTE> out(kMagic, kMagic + 4);
    Put32(out, uint32_t(m_items.size()));
    for (const CDescItem& item : m_items)
    {
        Put32(out, item.key);
        out.push_back(BYTE(item.kind));
        Put32(out, uint32_t(item.integer));
        const uint64_t bits = DoubleBits(item.number);
        Put32(out, uint32_t(bits));
        Put32(out, uint32_t(bits >> 32));
        Put32(out, item.unit);
        Put32(out, item.code);
        PutBytes(out, item.bytes);
    }
    return out;
}

bool CDescriptor::Deserialize(const BYTE* data, size_t size, CDescriptor& descriptor)
{
    descriptor = CDescriptor();
    if (!data || size < 8 || std::memcmp(data, kMagic, 4) != 0)
        return false;
    CByteReader r(data + 4, size - 4);
    const uint32_t count = r.U32();
    for (uint32_t i = 0; i < count && r.Ok(); ++i)
    {
        CDescItem item;
        item.key = r.U32();
        const BYTE kind = r.U8();
        if (kind > BYTE(DescKind::Object))
            return false;
        item.kind = DescKind(kind);
        item.integer = int32_t(r.U32());
        const uint64_t low = r.U32();
        item.number = BitsDouble(low | uint64_t(r.U32()) << 32);
        item.unit = r.U32();
        item.code = r.U32();
        item.bytes = r.CountedBytes();
        if (r.Ok())
            descriptor.Set(item);
    }
    if (!r.AtEnd())
    {
        descriptor = CDescriptor();
        return false;
    }
    return true;
}

std::string CDescriptor::ToActionText(const std::string& plugInName) const
{
    std::string text = std::string(kActionHeader) + "\n";
    text += "# The scripting values a plug-in recorded, replayed with filterhost --action FILE.\n";
    text += "plugin " + QuotedText(std::vector<BYTE>(plugInName.begin(), plugInName.end())) + "\n";
    for (const CDescItem& item : m_items)
        text += CodeText(item.key) + " " + item.ValueText() + "\n";
    return text;
}

bool CDescriptor::FromActionText(const std::string& text, CDescriptor& descriptor, std::string& plugInName,
                                 std::string& error)
{
    descriptor = CDescriptor();
    plugInName.clear();
    std::istringstream in(text);
    std::string line;
    int number = 0;
    bool header = false;
    auto fail = [&](const std::string& why)
    {
        error = "line " + std::to_string(number) + ": " + why;
        descriptor = CDescriptor();
        return false;
    };
    while (std::getline(in, line))
    {
        ++number;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::vector<std::string> words;
        std::vector<bool> quoted;
        if (!SplitWords(line, words, quoted))
            return fail("unterminated text");
        if (words.empty() || (!quoted[0] && words[0][0] == '#'))
            continue;
        if (!header)
        {
            if (line != kActionHeader)
                return fail("not a filterhost action file (it starts with \"" + std::string(kActionHeader) +
                            "\")");
            header = true;
            continue;
        }
        if (words[0] == "plugin" && !quoted[0])
        {
            if (words.size() != 2 || !quoted[1])
                return fail("plugin takes one name in double quotes");
            plugInName = words[1];
            continue;
        }
        if (words.size() < 2)
            return fail("a value line is: key kind value");
        CDescItem item;
        std::optional<uint32_t> key = ParseFourCC(words[0]);
        if (!key)
            return fail("bad key '" + words[0] + "'");
        item.key = *key;
        std::string why;
        if (!ParseItemValue(words, quoted, item, why))
            return fail(why);
        if (descriptor.Find(item.key))
            return fail("key " + words[0] + " is given twice");
        descriptor.Set(item);
    }
    if (!header)
    {
        error = "the file is empty";
        return false;
    }
    return true;
}

bool LoadActionFile(const std::string& path, CDescriptor& descriptor, std::string& plugInName,
                    std::string& error)
{
    const bool standardInput = path == "-";
    FILE* file = standardInput ? stdin : std::fopen(path.c_str(), "rb");
    if (!file)
    {
        error = "cannot open the action file " + path + ": " + std::strerror(errno);
        return false;
    }
    // Read no more than an action file can hold, whatever the file is.
    std::string text(kMaxActionFileBytes + 1, '\0');
    const size_t got = std::fread(text.data(), 1, text.size(), file);
    const bool failed = std::ferror(file) != 0;
    const int readError = errno;
    if (!standardInput)
        std::fclose(file);
    if (failed)
    {
        error = "cannot read the action file " + path + ": " + std::strerror(readError);
        return false;
    }
    if (got > kMaxActionFileBytes)
    {
        error = path + " is not an action file: it holds more than " +
                std::to_string(kMaxActionFileBytes / 1024) + " KiB";
        return false;
    }
    text.resize(got);
    if (!CDescriptor::FromActionText(text, descriptor, plugInName, error))
    {
        error = path + ": " + error;
        return false;
    }
    return true;
}

bool WriteActionStream(FILE* stream, const CDescriptor& descriptor, const std::string& plugInName)
{
    const std::string text = descriptor.ToActionText(plugInName);
    return std::fwrite(text.data(), 1, text.size(), stream) == text.size();
}

bool SaveActionFile(const std::string& path, const CDescriptor& descriptor, const std::string& plugInName,
                    std::string& error)
{
    COutputFile output;
    if (!output.Open(path, error))
    {
        error = "cannot write the action file: " + error;
        return false;
    }
    if (!WriteActionStream(output.Stream(), descriptor, plugInName))
    {
        error = "cannot write the action file " + path + ": " + std::strerror(errno);
        return false;
    }
    return output.Commit(error);
}
