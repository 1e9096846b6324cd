#include "RegistryStore.h"

#include <cstdio>
#include <vector>

namespace platform::registry
{
namespace
{
const char kHeader[] = "ORBRYN-REGISTRY 1";
const DWORD kTypeSz = 1;
const DWORD kTypeExpandSz = 2;
const DWORD kTypeDword = 4;

bool IsControl(unsigned char c)
{
    return c < 0x20 || c == 0x7F;
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Reads two hex digits at text[pos]; -1 when there are none.
int HexByte(std::string_view text, size_t pos)
{
    if (pos + 2 > text.size())
        return -1;
    int hi = HexDigit(text[pos]), lo = HexDigit(text[pos + 1]);
    return hi < 0 || lo < 0 ? -1 : hi * 16 + lo;
}

void AppendHexByte(std::string& out, unsigned char c)
{
    char buf[3];
    std::snprintf(buf, sizeof buf, "%02x", c);
    out += buf;
}

void AppendQuoted(std::string& out, std::string_view text)
{
    out += '"';
    for (unsigned char c : text)
    {
        if (c == '"' || c == '\\')
        {
            out += '\\';
            out += static_cast<char>(c);
        }
        else if (IsControl(c))
        {
            out += "\\x";
            AppendHexByte(out, c);
        }
        else
            out += static_cast<char>(c);
    }
    out += '"';
}

void AppendKeyComponent(std::string& out, std::string_view name)
{
    for (unsigned char c : name)
    {
        if (c == '%' || IsControl(c))
        {
            out += '%';
            AppendHexByte(out, c);
        }
        else
            out += static_cast<char>(c);
    }
}

// A string value is written as text when it is exactly the bytes of a string
// followed by its one terminating zero.
bool IsPlainString(const std::vector<BYTE>& data)
{
    if (data.empty() || data.back() != 0)
        return false;
    for (size_t i = 0; i + 1 < data.size(); ++i)
        if (data[i] == 0)
            return false;
    return true;
}

void AppendValue(std::string& out, const RegistryValue& value)
{
    if (value.Name.empty())
        out += '@';
    else
        AppendQuoted(out, value.Name);
    out += '=';
    const std::vector<BYTE>& d = value.Data;
    if (value.Type == kTypeDword && d.size() == 4)
    {
        char buf[16];
        DWORD v = DWORD(d[0]) | DWORD(d[1]) << 8 | DWORD(d[2]) << 16 | DWORD(d[3]) << 24;
        std::snprintf(buf, sizeof buf, "dword:%08x", v);
        out += buf;
    }
    else if ((value.Type == kTypeSz || value.Type == kTypeExpandSz) && IsPlainString(d))
    {
        out += value.Type == kTypeSz ? "sz:" : "expand_sz:";
        AppendQuoted(out, std::string_view(reinterpret_cast<const char*>(d.data()), d.size() - 1));
    }
    else
    {
        out += "hex(" + std::to_string(value.Type) + "):";
        for (size_t i = 0; i < d.size(); ++i)
        {
            if (i)
                out += ',';
            AppendHexByte(out, d[i]);
        }
    }
    out += '\n';
}

// Writes key (whose path is `path`) and everything below it, depth first in
// the maps' order. Iterative, with one path buffer that grows and shrinks as
// the walk goes down and up: no depth of the tree can exhaust the stack, and
// the work is proportional to what is written.
void AppendKey(std::string& out, const RegistryKey& key, const std::string& path)
{
    struct Level
    {
        const RegistryKey* key;
        std::map<std::string, std::unique_ptr<RegistryKey>>::const_iterator next;
        size_t pathLength; // of this key's path in the buffer
    };
    std::string buffer = path;
    std::vector<Level> levels;
    auto enter = [&](const RegistryKey& k)
    {
        // Keys with sub-keys are implied by their sub-keys' lines unless
        // they hold values of their own.
        if (!k.Values.empty() || k.SubKeys.empty())
        {
            out += '[' + buffer + "]\n";
            for (const auto& [folded, value] : k.Values)
                AppendValue(out, value);
        }
        levels.push_back({&k, k.SubKeys.begin(), buffer.size()});
    };
    enter(key);
    while (!levels.empty())
    {
        Level& level = levels.back();
        if (level.next == level.key->SubKeys.end())
        {
            levels.pop_back();
            continue;
        }
        const RegistryKey& sub = *level.next->second;
        ++level.next;
        buffer.resize(level.pathLength);
        buffer += '\\';
        AppendKeyComponent(buffer, sub.Name);
        enter(sub);
    }
}

// Parses a quoted string starting at text[pos] (the opening quote); on
// success pos is just past the closing quote.
bool ParseQuoted(std::string_view text, size_t& pos, std::string& out, std::string& error)
{
    if (pos >= text.size() || text[pos] != '"')
    {
        error = "a quoted text was expected";
        return false;
    }
    out.clear();
    for (++pos; pos < text.size(); ++pos)
    {
        unsigned char c = static_cast<unsigned char>(text[pos]);
        if (c == '"')
        {
            ++pos;
            return true;
        }
        if (IsControl(c))
        {
            error = "a control character stands in a quoted text";
            return false;
        }
        if (c != '\\')
        {
            out += static_cast<char>(c);
            continue;
        }
        if (++pos >= text.size())
            break;
        if (text[pos] == '"' || text[pos] == '\\')
            out += text[pos];
        else if (text[pos] == 'x' && HexByte(text, pos + 1) >= 0)
        {
            out += static_cast<char>(HexByte(text, pos + 1));
            pos += 2;
        }
        else
        {
            error = "an unknown escape stands in a quoted text";
            return false;
        }
    }
    error = "a quoted text is not closed";
    return false;
}

bool ParseKeyComponent(std::string_view text, std::string& out, std::string& error)
{
    out.clear();
    for (size_t i = 0; i < text.size(); ++i)
    {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (IsControl(c))
        {
            error = "a control character stands in a key name";
            return false;
        }
        if (c != '%')
        {
            out += static_cast<char>(c);
            continue;
        }
        int b = HexByte(text, i + 1);
        if (b < 0)
        {
            error = "a '%' in a key name is not followed by two hex digits";
            return false;
        }
        out += static_cast<char>(b);
        i += 2;
    }
    if (out.empty())
    {
        error = "a key path has an empty name";
        return false;
    }
    return true;
}

bool ParseKeyLine(std::string_view line, RegistryKey& root, RegistryKey*& current, std::string& error)
{
    if (line.size() < 2 || line.back() != ']')
    {
        error = "a key line does not end with ']'";
        return false;
    }
    std::string_view path = line.substr(1, line.size() - 2);
    RegistryKey* key = &root;
    size_t start = 0;
    for (size_t depth = 1;; ++depth)
    {
        if (depth > kMaxKeyDepth)
        {
            error = "a key path is deeper than " + std::to_string(kMaxKeyDepth) + " levels";
            return false;
        }
        size_t end = path.find('\\', start);
        std::string name;
        if (!ParseKeyComponent(path.substr(start, end == std::string_view::npos ? end : end - start), name,
                               error))
            return false;
        if (name.size() > kMaxKeyNameLength)
        {
            error = "a key name is longer than " + std::to_string(kMaxKeyNameLength) + " characters";
            return false;
        }
        key = &key->AddSubKey(name);
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    current = key;
    return true;
}

bool ParseData(std::string_view text, RegistryValue& value, std::string& error)
{
    auto starts = [&](std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; };
    value.Data.clear();
    if (starts("dword:"))
    {
        std::string_view digits = text.substr(6);
        if (digits.size() != 8)
        {
            error = "a dword needs exactly eight hex digits";
            return false;
        }
        value.Type = kTypeDword;
        for (int i = 3; i >= 0; --i)
        {
            int b = HexByte(digits, size_t(i) * 2);
            if (b < 0)
            {
                error = "a dword needs exactly eight hex digits";
                return false;
            }
            value.Data.push_back(BYTE(b));
        }
        return true;
    }
    if (starts("sz:") || starts("expand_sz:"))
    {
        value.Type = starts("sz:") ? kTypeSz : kTypeExpandSz;
        size_t pos = text.find(':') + 1;
        std::string s;
        if (!ParseQuoted(text, pos, s, error))
            return false;
        if (pos != text.size())
        {
            error = "text follows a string value";
            return false;
        }
        if (s.find('\0') != std::string::npos)
        {
            error = "a string value holds a zero byte";
            return false;
        }
        value.Data.assign(s.begin(), s.end());
        value.Data.push_back(0);
        return true;
    }
    if (starts("hex("))
    {
        size_t close = text.find("):");
        std::string_view type = text.substr(4, close == std::string_view::npos ? 0 : close - 4);
        if (type.empty() || type.size() > 10 ||
            type.find_first_not_of("0123456789") != std::string_view::npos)
        {
            error = "a hex value needs a decimal type: hex(type):";
            return false;
        }
        unsigned long long t = std::stoull(std::string(type));
        if (t > 0xFFFFFFFFull)
        {
            error = "a value type does not fit 32 bits";
            return false;
        }
        value.Type = DWORD(t);
        std::string_view bytes = text.substr(close + 2);
        for (size_t pos = 0; pos < bytes.size(); pos += 3)
        {
            int b = HexByte(bytes, pos);
            if (b < 0 || (pos + 2 < bytes.size() && bytes[pos + 2] != ','))
            {
                error = "hex data must be two-digit bytes separated by commas";
                return false;
            }
            value.Data.push_back(BYTE(b));
            if (pos + 3 == bytes.size())
            {
                error = "hex data ends with a comma";
                return false;
            }
        }
        return true;
    }
    error = "unknown value data (expected dword:, sz:, expand_sz: or hex(type):)";
    return false;
}

bool ParseValueLine(std::string_view line, RegistryKey& key, std::string& error)
{
    RegistryValue value;
    size_t pos = 0;
    if (line[0] == '@')
        pos = 1;
    else if (!ParseQuoted(line, pos, value.Name, error))
        return false;
    if (pos >= line.size() || line[pos] != '=')
    {
        error = "'=' is missing after a value name";
        return false;
    }
    if (!ParseData(line.substr(pos + 1), value, error))
        return false;
    std::string folded = FoldName(value.Name);
    if (key.Values.count(folded))
    {
        error = "the value \"" + value.Name + "\" is given twice";
        return false;
    }
    key.Values.emplace(std::move(folded), std::move(value));
    return true;
}
} // namespace

std::string FoldName(std::string_view name)
{
    std::string folded(name);
    for (char& c : folded)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return folded;
}

RegistryKey* RegistryKey::FindSubKey(std::string_view name)
{
    auto it = SubKeys.find(FoldName(name));
    return it == SubKeys.end() ? nullptr : it->second.get();
}

RegistryKey& RegistryKey::AddSubKey(std::string_view name)
{
    std::unique_ptr<RegistryKey>& slot = SubKeys[FoldName(name)];
    if (!slot)
    {
        slot = std::make_unique<RegistryKey>();
        slot->Name = std::string(name);
    }
    return *slot;
}

std::string SerializeStore(const RegistryKey& root, const char* hiveName)
{
    std::string out = std::string(kHeader) + "\n; hive " + hiveName + "\n";
    for (const auto& [folded, value] : root.Values)
        AppendValue(out, value);
    for (const auto& [folded, sub] : root.SubKeys)
    {
        std::string path;
        AppendKeyComponent(path, sub->Name);
        AppendKey(out, *sub, path);
    }
    return out;
}

bool ParseStore(std::string_view text, RegistryKey& root, std::string& error)
{
    RegistryKey parsed;
    RegistryKey* current = &parsed;
    size_t lineNo = 0;
    size_t pos = 0;
    while (pos < text.size())
    {
        size_t end = text.find('\n', pos);
        std::string_view line = text.substr(pos, end == std::string_view::npos ? end : end - pos);
        pos = end == std::string_view::npos ? text.size() : end + 1;
        ++lineNo;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        bool ok = true;
        if (lineNo == 1)
        {
            ok = line == kHeader;
            if (!ok)
                error = std::string("the first line is not \"") + kHeader + "\"";
        }
        else if (line.empty() || line[0] == ';')
            continue;
        else if (line[0] == '[')
            ok = ParseKeyLine(line, parsed, current, error);
        else if (line[0] == '"' || line[0] == '@')
            ok = ParseValueLine(line, *current, error);
        else
        {
            ok = false;
            error = "a line is neither a key, a value nor a comment";
        }
        if (!ok)
        {
            error = "line " + std::to_string(lineNo) + ": " + error;
            return false;
        }
    }
    if (lineNo == 0)
    {
        error = "the store is empty";
        return false;
    }
    root = std::move(parsed);
    return true;
}
} // namespace platform::registry
