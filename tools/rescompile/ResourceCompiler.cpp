#include "ResourceCompiler.h"

#include "ResourceContainer.h"
#include "ResourceLayouts.h"
#include "Utf8.h"
#include "WinDialogTemplate.h"
#include "WinVersion.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace rescompile
{
using namespace platform;

namespace
{
constexpr DWORD kWsChild = 0x40000000;
constexpr DWORD kWsVisible = 0x10000000;

// The platform's usual constants that scripts may use by name.
const std::map<std::string, int64_t>& BuiltinConstants()
{
    static const std::map<std::string, int64_t> constants = []
    {
        std::map<std::string, int64_t> c = {
            // window styles
            {"WS_OVERLAPPED", 0x00000000},
            {"WS_POPUP", 0x80000000},
            {"WS_CHILD", 0x40000000},
            {"WS_MINIMIZE", 0x20000000},
            {"WS_VISIBLE", 0x10000000},
            {"WS_DISABLED", 0x08000000},
            {"WS_CLIPSIBLINGS", 0x04000000},
            {"WS_CLIPCHILDREN", 0x02000000},
            {"WS_MAXIMIZE", 0x01000000},
            {"WS_CAPTION", 0x00C00000},
            {"WS_BORDER", 0x00800000},
            {"WS_DLGFRAME", 0x00400000},
            {"WS_VSCROLL", 0x00200000},
            {"WS_HSCROLL", 0x00100000},
            {"WS_SYSMENU", 0x00080000},
            {"WS_THICKFRAME", 0x00040000},
            {"WS_SIZEBOX", 0x00040000},
            {"WS_GROUP", 0x00020000},
            {"WS_TABSTOP", 0x00010000},
            {"WS_MINIMIZEBOX", 0x00020000},
            {"WS_MAXIMIZEBOX", 0x00010000},
            // extended window styles
            {"WS_EX_DLGMODALFRAME", 0x1},
            {"WS_EX_NOPARENTNOTIFY", 0x4},
            {"WS_EX_TOPMOST", 0x8},
            {"WS_EX_ACCEPTFILES", 0x10},
            {"WS_EX_TRANSPARENT", 0x20},
            {"WS_EX_TOOLWINDOW", 0x80},
            {"WS_EX_WINDOWEDGE", 0x100},
            {"WS_EX_CLIENTEDGE", 0x200},
            {"WS_EX_CONTEXTHELP", 0x400},
            {"WS_EX_CONTROLPARENT", 0x10000},
            {"WS_EX_STATICEDGE", 0x20000},
            {"WS_EX_APPWINDOW", 0x40000},
            // dialog styles
            {"DS_ABSALIGN", 0x01},
            {"DS_SYSMODAL", 0x02},
            {"DS_3DLOOK", 0x04},
            {"DS_FIXEDSYS", 0x08},
            {"DS_NOFAILCREATE", 0x10},
            {"DS_LOCALEDIT", 0x20},
            {"DS_SETFONT", 0x40},
            {"DS_MODALFRAME", 0x80},
            {"DS_NOIDLEMSG", 0x100},
            {"DS_SETFOREGROUND", 0x200},
            {"DS_CONTROL", 0x400},
            {"DS_CENTER", 0x800},
            {"DS_CENTERMOUSE", 0x1000},
            {"DS_CONTEXTHELP", 0x2000},
            {"DS_SHELLFONT", 0x48},
            // static controls
            {"SS_LEFT", 0x0},
            {"SS_CENTER", 0x1},
            {"SS_RIGHT", 0x2},
            {"SS_ICON", 0x3},
            {"SS_BLACKRECT", 0x4},
            {"SS_GRAYRECT", 0x5},
            {"SS_WHITERECT", 0x6},
            {"SS_BLACKFRAME", 0x7},
            {"SS_GRAYFRAME", 0x8},
            {"SS_WHITEFRAME", 0x9},
            {"SS_SIMPLE", 0xB},
            {"SS_LEFTNOWORDWRAP", 0xC},
            {"SS_OWNERDRAW", 0xD},
            {"SS_BITMAP", 0xE},
            {"SS_ETCHEDHORZ", 0x10},
            {"SS_ETCHEDVERT", 0x11},
            {"SS_ETCHEDFRAME", 0x12},
            {"SS_NOPREFIX", 0x80},
            {"SS_NOTIFY", 0x100},
            {"SS_CENTERIMAGE", 0x200},
            {"SS_SUNKEN", 0x1000},
            // buttons
            {"BS_PUSHBUTTON", 0x0},
            {"BS_DEFPUSHBUTTON", 0x1},
            {"BS_CHECKBOX", 0x2},
            {"BS_AUTOCHECKBOX", 0x3},
            {"BS_RADIOBUTTON", 0x4},
            {"BS_3STATE", 0x5},
            {"BS_AUTO3STATE", 0x6},
            {"BS_GROUPBOX", 0x7},
            {"BS_USERBUTTON", 0x8},
            {"BS_AUTORADIOBUTTON", 0x9},
            {"BS_OWNERDRAW", 0xB},
            {"BS_LEFTTEXT", 0x20},
            {"BS_ICON", 0x40},
            {"BS_BITMAP", 0x80},
            {"BS_LEFT", 0x100},
            {"BS_RIGHT", 0x200},
            {"BS_CENTER", 0x300},
            {"BS_TOP", 0x400},
            {"BS_BOTTOM", 0x800},
            {"BS_VCENTER", 0xC00},
            {"BS_PUSHLIKE", 0x1000},
            {"BS_MULTILINE", 0x2000},
            {"BS_NOTIFY", 0x4000},
            {"BS_FLAT", 0x8000},
            // edit controls
            {"ES_LEFT", 0x0},
            {"ES_CENTER", 0x1},
            {"ES_RIGHT", 0x2},
            {"ES_MULTILINE", 0x4},
            {"ES_UPPERCASE", 0x8},
            {"ES_LOWERCASE", 0x10},
            {"ES_PASSWORD", 0x20},
            {"ES_AUTOVSCROLL", 0x40},
            {"ES_AUTOHSCROLL", 0x80},
            {"ES_NOHIDESEL", 0x100},
            {"ES_READONLY", 0x800},
            {"ES_WANTRETURN", 0x1000},
            {"ES_NUMBER", 0x2000},
            // combo and list boxes
            {"CBS_SIMPLE", 0x1},
            {"CBS_DROPDOWN", 0x2},
            {"CBS_DROPDOWNLIST", 0x3},
            {"CBS_OWNERDRAWFIXED", 0x10},
            {"CBS_OWNERDRAWVARIABLE", 0x20},
            {"CBS_AUTOHSCROLL", 0x40},
            {"CBS_SORT", 0x100},
            {"CBS_HASSTRINGS", 0x200},
            {"CBS_NOINTEGRALHEIGHT", 0x400},
            {"LBS_NOTIFY", 0x1},
            {"LBS_SORT", 0x2},
            {"LBS_NOREDRAW", 0x4},
            {"LBS_MULTIPLESEL", 0x8},
            {"LBS_OWNERDRAWFIXED", 0x10},
            {"LBS_OWNERDRAWVARIABLE", 0x20},
            {"LBS_HASSTRINGS", 0x40},
            {"LBS_USETABSTOPS", 0x80},
            {"LBS_NOINTEGRALHEIGHT", 0x100},
            {"LBS_EXTENDEDSEL", 0x800},
            // virtual keys
            {"VK_BACK", 0x08},
            {"VK_TAB", 0x09},
            {"VK_RETURN", 0x0D},
            {"VK_SHIFT", 0x10},
            {"VK_CONTROL", 0x11},
            {"VK_MENU", 0x12},
            {"VK_ESCAPE", 0x1B},
            {"VK_SPACE", 0x20},
            {"VK_PRIOR", 0x21},
            {"VK_NEXT", 0x22},
            {"VK_END", 0x23},
            {"VK_HOME", 0x24},
            {"VK_LEFT", 0x25},
            {"VK_UP", 0x26},
            {"VK_RIGHT", 0x27},
            {"VK_DOWN", 0x28},
            {"VK_INSERT", 0x2D},
            {"VK_DELETE", 0x2E},
            {"VK_MULTIPLY", 0x6A},
            {"VK_ADD", 0x6B},
            {"VK_SUBTRACT", 0x6D},
            {"VK_DECIMAL", 0x6E},
            {"VK_DIVIDE", 0x6F},
            {"VK_OEM_PLUS", 0xBB},
            {"VK_OEM_MINUS", 0xBD},
            // version information
            {"VS_FF_DEBUG", 0x1},
            {"VS_FF_PRERELEASE", 0x2},
            {"VS_FF_PATCHED", 0x4},
            {"VS_FF_PRIVATEBUILD", 0x8},
            {"VS_FF_INFOINFERRED", 0x10},
            {"VS_FF_SPECIALBUILD", 0x20},
            {"VS_FFI_FILEFLAGSMASK", 0x3F},
            {"VOS_UNKNOWN", 0x0},
            {"VOS__WINDOWS32", 0x4},
            {"VOS_NT", 0x40000},
            {"VOS_NT_WINDOWS32", 0x40004},
            {"VFT_UNKNOWN", 0x0},
            {"VFT_APP", 0x1},
            {"VFT_DLL", 0x2},
            {"VFT2_UNKNOWN", 0x0},
        };
        for (int i = 0; i < 10; ++i)
            c["VK_NUMPAD" + std::to_string(i)] = 0x60 + i;
        for (int i = 1; i <= 12; ++i)
            c["VK_F" + std::to_string(i)] = 0x6F + i;
        return c;
    }();
    return constants;
}

struct CScriptError
{
    int line;
    std::string message;
};

struct CToken
{
    enum Kind
    {
        End,
        Name,
        Number,
        String,
        Mark
    } kind = End;
    std::string text; // name, string contents or the mark
    int64_t value = 0;
    int line = 0;
    bool spaceBefore = false; // blanks (or a line start) before the token
    bool spaceAfter = false;  // blanks (or the end) after the token
};

// ---- lexer -------------------------------------------------------------

class CLexer
{
  public:
    explicit CLexer(const std::string& text) : m_text(text) {}

    std::vector<CToken> Tokens()
    {
        std::vector<CToken> tokens;
        for (;;)
        {
            const size_t before = m_pos;
            SkipBlanks();
            CToken t;
            t.line = m_line;
            t.spaceBefore = m_pos != before || m_pos == 0;
            if (!tokens.empty())
                tokens.back().spaceAfter = t.spaceBefore || m_pos >= m_text.size();
            if (m_pos >= m_text.size())
            {
                tokens.push_back(t);
                return tokens;
            }
            const char c = m_text[m_pos];
            if (IsNameStart(c))
            {
                t.kind = CToken::Name;
                while (m_pos < m_text.size() && (IsNameStart(m_text[m_pos]) || IsDigit(m_text[m_pos])))
                    t.text.push_back(m_text[m_pos++]);
            }
            else if (IsDigit(c))
                ReadNumber(t);
            else if (c == '"')
                ReadString(t);
            else if (std::strchr("{}(),|+-~", c))
            {
                t.kind = CToken::Mark;
                t.text = std::string(1, c);
                ++m_pos;
            }
            else
                throw CScriptError{m_line, std::string("unexpected character '") + c + "'"};
            tokens.push_back(std::move(t));
        }
    }

  private:
    static bool IsNameStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
    static bool IsDigit(char c) { return c >= '0' && c <= '9'; }
    static int HexDigit(char c)
    {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    }

    void SkipBlanks()
    {
        while (m_pos < m_text.size())
        {
            const char c = m_text[m_pos];
            if (c == '\n')
            {
                ++m_line;
                ++m_pos;
            }
            else if (c == ' ' || c == '\t' || c == '\r')
                ++m_pos;
            else if (c == '#' || (c == '/' && m_pos + 1 < m_text.size() && m_text[m_pos + 1] == '/'))
            {
                while (m_pos < m_text.size() && m_text[m_pos] != '\n')
                    ++m_pos;
            }
            else
                return;
        }
    }

    void ReadNumber(CToken& t)
    {
        t.kind = CToken::Number;
        const size_t start = m_pos;
        int base = 10;
        if (m_text.compare(m_pos, 2, "0x") == 0 || m_text.compare(m_pos, 2, "0X") == 0)
        {
            base = 16;
            m_pos += 2;
        }
        const size_t digits = m_pos;
        uint64_t value = 0;
        while (m_pos < m_text.size())
        {
            const int d = HexDigit(m_text[m_pos]);
            if (d < 0 || d >= base)
                break;
            value = value * base + d;
            if (value > 0xFFFFFFFFull)
                throw CScriptError{m_line, "number too large"};
            ++m_pos;
        }
        if (m_pos == digits ||
            (m_pos < m_text.size() && (IsNameStart(m_text[m_pos]) || IsDigit(m_text[m_pos]))))
            throw CScriptError{m_line, "malformed number '" + m_text.substr(start, m_pos - start + 1) + "'"};
        t.value = static_cast<int64_t>(value);
        t.text = m_text.substr(start, m_pos - start);
    }

    char32_t ReadHexEscape(int digits)
    {
        char32_t c = 0;
        for (int i = 0; i < digits; ++i)
        {
            const int d = m_pos < m_text.size() ? HexDigit(m_text[m_pos]) : -1;
            if (d < 0)
                throw CScriptError{m_line, "malformed \\u escape"};
            c = c * 16 + static_cast<char32_t>(d);
            ++m_pos;
        }
        if (!IsScalarValue(c))
            throw CScriptError{m_line, "escape names no character"};
        return c;
    }

    void ReadString(CToken& t)
    {
        t.kind = CToken::String;
        ++m_pos;
        for (;;)
        {
            if (m_pos >= m_text.size() || m_text[m_pos] == '\n')
                throw CScriptError{t.line, "string not closed"};
            const char c = m_text[m_pos++];
            if (c == '"')
                break;
            if (c != '\\')
            {
                t.text.push_back(c);
                continue;
            }
            if (m_pos >= m_text.size())
                throw CScriptError{t.line, "string not closed"};
            const char e = m_text[m_pos++];
            switch (e)
            {
            case '\\':
            case '"':
                t.text.push_back(e);
                break;
            case 'n':
                t.text.push_back('\n');
                break;
            case 'r':
                t.text.push_back('\r');
                break;
            case 't':
                t.text.push_back('\t');
                break;
            case 'u':
                AppendUtf8(t.text, ReadHexEscape(4));
                break;
            case 'U':
                AppendUtf8(t.text, ReadHexEscape(8));
                break;
            default:
                throw CScriptError{t.line, std::string("unknown escape \\") + e};
            }
        }
        if (!IsValidUtf8(t.text))
            throw CScriptError{t.line, "string is not valid UTF-8"};
        if (t.text.find('\0') != std::string::npos)
            throw CScriptError{t.line, "string holds a zero character"};
    }

    const std::string& m_text;
    size_t m_pos = 0;
    int m_line = 1;
};

bool ReadFileBytes(const std::string& path, std::vector<BYTE>& bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

DWORD ReadLe32(const std::vector<BYTE>& b, size_t at)
{
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<DWORD>(b[at + 3]) << 24);
}

WORD ReadLe16(const std::vector<BYTE>& b, size_t at)
{
    return static_cast<WORD>(b[at] | (b[at + 1] << 8));
}
} // namespace

// ---- compilation state -------------------------------------------------

struct CResourceCompiler::CState
{
    CResourceContainerBuilder builder;
    std::map<std::string, int64_t> defines;
    // String blocks by language and block id, and the ids already defined.
    std::map<std::pair<LANGID, WORD>, std::array<std::u32string, kStringsPerBlock>> stringBlocks;
    std::set<std::pair<LANGID, UINT>> stringIds;
    WORD nextIconImage = 1;
    WORD nextCursorImage = 1;
};

namespace
{
// ---- parser --------------------------------------------------------------

class CParser
{
  public:
    CParser(std::vector<CToken> tokens, CResourceCompiler::CState& state, std::string folder,
            std::vector<std::string>& dependencies)
        : m_tokens(std::move(tokens)), m_state(state), m_folder(std::move(folder)),
          m_dependencies(dependencies)
    {
    }

    void Script()
    {
        while (Peek().kind != CToken::End)
            Statement();
    }

  private:
    // ---- tokens ----
    const CToken& Peek(size_t ahead = 0) const
    {
        return m_tokens[std::min(m_pos + ahead, m_tokens.size() - 1)];
    }
    const CToken& Next()
    {
        const CToken& t = Peek();
        if (m_pos < m_tokens.size() - 1)
            ++m_pos;
        return t;
    }
    [[noreturn]] void Error(const std::string& message) const { throw CScriptError{Peek().line, message}; }
    static std::string Describe(const CToken& t)
    {
        switch (t.kind)
        {
        case CToken::End:
            return "the end of the file";
        case CToken::String:
            return "\"" + t.text + "\"";
        default:
            return "'" + t.text + "'";
        }
    }
    bool IsMark(const char* mark) const { return Peek().kind == CToken::Mark && Peek().text == mark; }
    bool IsWord(const char* word) const { return Peek().kind == CToken::Name && Peek().text == word; }
    bool AcceptMark(const char* mark)
    {
        if (!IsMark(mark))
            return false;
        Next();
        return true;
    }
    bool AcceptWord(const char* word)
    {
        if (!IsWord(word))
            return false;
        Next();
        return true;
    }
    void ExpectMark(const char* mark)
    {
        if (!AcceptMark(mark))
            Error(std::string("expected '") + mark + "' but found " + Describe(Peek()));
    }
    std::string ExpectString(const char* what)
    {
        if (Peek().kind != CToken::String)
            Error(std::string("expected ") + what + " (a quoted string) but found " + Describe(Peek()));
        return Next().text;
    }
    std::string ExpectName(const char* what)
    {
        if (Peek().kind != CToken::Name)
            Error(std::string("expected ") + what + " but found " + Describe(Peek()));
        return Next().text;
    }

    // ---- expressions ----
    bool IsConstant(const std::string& name) const
    {
        return m_state.defines.count(name) || BuiltinConstants().count(name);
    }
    bool StartsExpression() const
    {
        const CToken& t = Peek();
        return t.kind == CToken::Number || (t.kind == CToken::Name && IsConstant(t.text)) || IsMark("(") ||
               IsMark("-") || IsMark("~");
    }
    int64_t Primary()
    {
        const CToken& t = Peek();
        if (t.kind == CToken::Number)
            return Next().value;
        if (t.kind == CToken::Name)
        {
            auto d = m_state.defines.find(t.text);
            if (d != m_state.defines.end())
            {
                Next();
                return d->second;
            }
            auto b = BuiltinConstants().find(t.text);
            if (b != BuiltinConstants().end())
            {
                Next();
                return b->second;
            }
            Error("unknown name '" + t.text + "'");
        }
        if (AcceptMark("("))
        {
            const int64_t v = Expression();
            ExpectMark(")");
            return v;
        }
        Error("expected a number but found " + Describe(t));
    }
    int64_t Unary()
    {
        if (AcceptMark("-"))
            return -Unary();
        if (AcceptMark("~"))
            return static_cast<int64_t>(~static_cast<uint32_t>(Unary()));
        return Primary();
    }
    int64_t Expression()
    {
        int64_t v = Unary();
        for (;;)
        {
            if (AcceptMark("|"))
                v = static_cast<int64_t>(static_cast<uint32_t>(v) | static_cast<uint32_t>(Unary()));
            else if (AcceptMark("+"))
                v += Unary();
            else if (IsMark("-") && !(Peek().spaceBefore && !Peek().spaceAfter))
            {
                Next();
                v -= Unary();
            }
            else
                return v;
            if (v > 0xFFFFFFFFll || v < -0x80000000ll)
                Error("value out of range");
        }
    }
    int64_t Ranged(int64_t low, int64_t high, const char* what)
    {
        const int line = Peek().line;
        const int64_t v = Expression();
        if (v < low || v > high)
            throw CScriptError{line, std::string(what) + " " + std::to_string(v) + " is out of range " +
                                         std::to_string(low) + ".." + std::to_string(high)};
        AcceptMark(",");
        return v;
    }
    DWORD Dword(const char* what)
    {
        return static_cast<DWORD>(static_cast<uint32_t>(Ranged(-0x80000000ll, 0xFFFFFFFFll, what)));
    }
    WORD Word(const char* what) { return static_cast<WORD>(Ranged(0, 0xFFFF, what)); }
    SHORT Short(const char* what) { return static_cast<SHORT>(Ranged(-0x8000, 0x7FFF, what)); }
    BYTE Byte(const char* what) { return static_cast<BYTE>(Ranged(0, 0xFF, what)); }

    CResourceKey Key(const char* what)
    {
        if (Peek().kind == CToken::String)
        {
            const std::string text = Next().text;
            CResourceKey key = CResourceKey::FromName(text);
            if (!key.IsValid())
                Error(std::string(what) + " name '" + text +
                      "' must be 1 to 255 printable ASCII characters, not starting with '#'");
            return key;
        }
        return CResourceKey::FromOrdinal(static_cast<WORD>(Ranged(1, 0xFFFF, what)));
    }

    // ---- files ----
    std::vector<BYTE> File(std::string* shownName = nullptr)
    {
        const int line = Peek().line;
        const std::string name = ExpectString("a file name");
        const std::filesystem::path path = std::filesystem::path(m_folder) / name;
        m_dependencies.push_back(path.string());
        std::vector<BYTE> bytes;
        if (!ReadFileBytes(path.string(), bytes))
            throw CScriptError{line, "cannot read '" + path.string() + "'"};
        if (shownName)
            *shownName = name;
        return bytes;
    }

    void Add(const CResourceKey& type, const CResourceKey& name, std::vector<BYTE> data, int line)
    {
        std::string why;
        if (!m_state.builder.Add(type, name, m_language, std::move(data), &why))
            throw CScriptError{line, why};
    }
    static CResourceKey Type(WORD ordinal) { return CResourceKey::FromOrdinal(ordinal); }

    // ---- statements ----
    void Statement()
    {
        const int line = Peek().line;
        const std::string word = ExpectName("a statement");
        if (word == "language")
            m_language = Word("language");
        else if (word == "define")
        {
            const std::string name = ExpectName("a constant name");
            if (BuiltinConstants().count(name))
                Error("'" + name + "' is a built-in constant");
            m_state.defines[name] = Expression();
        }
        else if (word == "strings")
            Strings();
        else if (word == "version")
            Version(line);
        else if (word == "dialog")
            Dialog(line);
        else if (word == "accelerators")
            Accelerators(line);
        else if (word == "toolbar")
            ToolBar(line);
        else if (word == "bitmap")
        {
            const CResourceKey id = Key("bitmap id");
            Add(Type(RESOURCE_BITMAP), id, PackedBitmap(), line);
        }
        else if (word == "icon" || word == "cursor")
            IconGroup(word == "cursor", line);
        else if (word == "png")
        {
            const CResourceKey id = Key("image id");
            std::string name;
            std::vector<BYTE> bytes = File(&name);
            static const BYTE signature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
            if (bytes.size() < 8 || std::memcmp(bytes.data(), signature, 8) != 0)
                throw CScriptError{line, "'" + name + "' is not a PNG file"};
            Add(CResourceKey::FromName("PNG"), id, std::move(bytes), line);
        }
        else if (word == "raw")
        {
            const CResourceKey id = Key("image id");
            std::string name;
            std::vector<BYTE> bytes = File(&name);
            if (AcceptWord("size"))
            {
                const int64_t w = Ranged(1, 0xFFFF, "width");
                const int64_t h = Ranged(1, 0xFFFF, "height");
                if (static_cast<int64_t>(bytes.size()) != w * h * 4)
                    throw CScriptError{line, "'" + name + "' holds " + std::to_string(bytes.size()) +
                                                 " bytes, not " + std::to_string(w * h * 4) + " for " +
                                                 std::to_string(w) + " x " + std::to_string(h) + " pixels"};
            }
            Add(CResourceKey::FromName("RAW"), id, std::move(bytes), line);
        }
        else if (word == "rcdata")
        {
            const CResourceKey id = Key("resource id");
            Add(Type(RESOURCE_RCDATA), id, File(), line);
        }
        else if (word == "resource")
        {
            const CResourceKey type = Key("resource type");
            const CResourceKey id = Key("resource id");
            Add(type, id, File(), line);
        }
        else
            throw CScriptError{line, "unknown statement '" + word + "'"};
    }

    void Strings()
    {
        ExpectMark("{");
        while (!AcceptMark("}"))
        {
            const int line = Peek().line;
            const UINT id = static_cast<UINT>(Ranged(0, 0xFFFF, "string id"));
            const std::string text = ExpectString("the string's text");
            if (text.empty())
                throw CScriptError{line, "string " + std::to_string(id) + " is empty"};
            if (!m_state.stringIds.insert({m_language, id}).second)
                throw CScriptError{line, "string " + std::to_string(id) + " is defined twice"};
            std::u32string units;
            DecodeUtf8(text, units);
            m_state.stringBlocks[{m_language, StringBlockId(id)}][id & 15] = std::move(units);
        }
    }

    // Two 16-bit parts of a four-part version, as one 32-bit half.
    DWORD VersionPair()
    {
        const DWORD high = Word("version part");
        return (high << 16) | Word("version part");
    }

    void Version(int line)
    {
        CResourceKey id = CResourceKey::FromOrdinal(VS_VERSION_INFO);
        if (!IsMark("{"))
            id = Key("version id");
        CVersionInfoSource source;
        source.fixed.dwFileFlagsMask = 0x3F;
        ExpectMark("{");
        while (!AcceptMark("}"))
        {
            const std::string field = ExpectName("a version field");
            VS_FIXEDFILEINFO& f = source.fixed;
            if (field == "fileversion")
            {
                f.dwFileVersionMS = VersionPair();
                f.dwFileVersionLS = VersionPair();
            }
            else if (field == "productversion")
            {
                f.dwProductVersionMS = VersionPair();
                f.dwProductVersionLS = VersionPair();
            }
            else if (field == "fileflagsmask")
                f.dwFileFlagsMask = Dword("file flags mask");
            else if (field == "fileflags")
                f.dwFileFlags = Dword("file flags");
            else if (field == "fileos")
                f.dwFileOS = Dword("file OS");
            else if (field == "filetype")
                f.dwFileType = Dword("file type");
            else if (field == "filesubtype")
                f.dwFileSubtype = Dword("file subtype");
            else if (field == "stringfileinfo")
            {
                CVersionStringTable table;
                table.key = ExpectString("a language and code page such as \"040904b0\"");
                ExpectMark("{");
                while (!AcceptMark("}"))
                {
                    const std::string name = ExpectString("a value name");
                    table.values.emplace_back(name, ExpectString("the value's text"));
                }
                source.stringTables.push_back(std::move(table));
            }
            else if (field == "translation")
            {
                do
                {
                    const DWORD language = Word("translation language");
                    const DWORD codePage = Word("translation code page");
                    source.translations.push_back(language | (codePage << 16));
                } while (StartsExpression());
            }
            else
                Error("unknown version field '" + field + "'");
        }
        std::string why;
        if (!CheckVersionInfo(source, &why))
            throw CScriptError{line, why};
        Add(Type(RESOURCE_VERSION), id, BuildVersionInfo(source), line);
    }

    void Rect(SHORT& x, SHORT& y, SHORT& cx, SHORT& cy)
    {
        x = Short("x");
        y = Short("y");
        cx = Short("width");
        cy = Short("height");
    }

    CDlgNameOrId NameOrId(const char* what)
    {
        CDlgNameOrId field;
        if (Peek().kind == CToken::String)
            field.text = Next().text;
        else
            field.ordinal = static_cast<WORD>(Ranged(1, 0xFFFF, what));
        return field;
    }

    void Dialog(int line)
    {
        const CResourceKey id = Key("dialog id");
        CDlgTemplate dlg;
        ExpectMark("{");
        while (!IsWord("control") && !IsMark("}"))
        {
            const std::string field = ExpectName("a dialog field");
            if (field == "rect")
                Rect(dlg.x, dlg.y, dlg.cx, dlg.cy);
            else if (field == "style")
                dlg.style = Dword("style");
            else if (field == "exstyle")
                dlg.exStyle = Dword("extended style");
            else if (field == "helpid")
                dlg.helpId = Dword("help id");
            else if (field == "caption")
                dlg.caption = ExpectString("the caption");
            else if (field == "font")
            {
                dlg.pointSize = static_cast<WORD>(Ranged(1, 0xFFFF, "point size"));
                dlg.typeface = ExpectString("the typeface");
                for (;;)
                {
                    if (AcceptWord("weight"))
                        dlg.weight = Word("weight");
                    else if (AcceptWord("italic"))
                        dlg.italic = 1;
                    else if (AcceptWord("charset"))
                        dlg.charset = Byte("character set");
                    else
                        break;
                }
            }
            else if (field == "menu")
                dlg.menu = NameOrId("menu id");
            else if (field == "class")
                dlg.windowClass = NameOrId("class");
            else
                Error("unknown dialog field '" + field + "'");
        }
        while (AcceptWord("control"))
            dlg.items.push_back(Control());
        ExpectMark("}");
        std::string why;
        if (!CheckDialogTemplate(dlg, &why))
            throw CScriptError{line, why};
        Add(Type(RESOURCE_DIALOG), id, BuildDialogTemplate(dlg), line);
    }

    CDlgItemTemplate Control()
    {
        const int line = Peek().line;
        CDlgItemTemplate item;
        item.className = ExpectString("the control's class");
        item.style = kWsChild | kWsVisible;
        bool hasId = false, hasRect = false;
        for (;;)
        {
            if (AcceptWord("id"))
            {
                item.id = Dword("control id");
                hasId = true;
            }
            else if (AcceptWord("rect"))
            {
                Rect(item.x, item.y, item.cx, item.cy);
                hasRect = true;
            }
            else if (AcceptWord("text"))
                item.text.text = ExpectString("the control's text");
            else if (AcceptWord("textid"))
                item.text.ordinal = static_cast<WORD>(Ranged(1, 0xFFFF, "text id"));
            else if (AcceptWord("style"))
                item.style = Dword("style");
            else if (AcceptWord("exstyle"))
                item.exStyle = Dword("extended style");
            else if (AcceptWord("helpid"))
                item.helpId = Dword("help id");
            else if (AcceptWord("data"))
                item.creationData = File();
            else
                break;
        }
        if (!hasId || !hasRect)
            throw CScriptError{line, "a control needs an id and a rect"};
        return item;
    }

    void Accelerators(int line)
    {
        const CResourceKey id = Key("accelerator table id");
        std::vector<CAcceleratorEntry> entries;
        ExpectMark("{");
        while (!AcceptMark("}"))
        {
            const int entryLine = Peek().line;
            CAcceleratorEntry e;
            bool fromText = false;
            if (Peek().kind == CToken::String)
            {
                std::u32string key;
                DecodeUtf8(Next().text, key);
                if (key.size() != 1 || key[0] > 0xFFFF)
                    throw CScriptError{entryLine, "an accelerator key is one character"};
                e.key = static_cast<WORD>(key[0]);
                fromText = true;
            }
            else
                e.key = Word("key");
            e.command = Word("command");
            static const std::map<std::string, WORD> flags = {{"virtkey", FVIRTKEY}, {"ascii", 0},
                                                              {"shift", FSHIFT},     {"control", FCONTROL},
                                                              {"alt", FALT},         {"noinvert", FNOINVERT}};
            while (Peek().kind == CToken::Name && flags.count(Peek().text))
                e.flags |= flags.at(Next().text);
            if (fromText && (e.flags & FVIRTKEY) && e.key >= 'a' && e.key <= 'z')
                e.key = static_cast<WORD>(e.key - 'a' + 'A');
            if (!(e.flags & FVIRTKEY) && (e.flags & (FSHIFT | FCONTROL | FALT)))
                throw CScriptError{entryLine, "shift, control and alt need virtkey"};
            entries.push_back(e);
        }
        if (entries.empty())
            throw CScriptError{line, "an accelerator table needs at least one key"};
        Add(Type(RESOURCE_ACCELERATOR), id, BuildAcceleratorTable(entries), line);
    }

    std::vector<BYTE> PackedBitmap()
    {
        const int line = Peek().line;
        std::string name;
        std::vector<BYTE> bytes = File(&name);
        if (bytes.size() < 14 + 12 || bytes[0] != 'B' || bytes[1] != 'M')
            throw CScriptError{line, "'" + name + "' is not a bitmap file"};
        bytes.erase(bytes.begin(), bytes.begin() + 14);
        std::string why;
        if (!ValidatePackedBitmap(bytes.data(), bytes.size(), &why))
            throw CScriptError{line, "'" + name + "': " + why};
        return bytes;
    }

    void ToolBar(int line)
    {
        const CResourceKey id = Key("toolbar id");
        std::vector<BYTE> bitmap = PackedBitmap();
        if (!AcceptWord("size"))
            Error("expected 'size WIDTH HEIGHT' after the toolbar's bitmap");
        CToolBarResource toolbar;
        toolbar.width = static_cast<WORD>(Ranged(1, 0xFFFF, "button width"));
        toolbar.height = static_cast<WORD>(Ranged(1, 0xFFFF, "button height"));
        ExpectMark("{");
        while (!AcceptMark("}"))
        {
            if (AcceptWord("separator"))
                toolbar.items.push_back(0);
            else
                toolbar.items.push_back(static_cast<WORD>(Ranged(1, 0xFFFF, "command id")));
        }
        if (toolbar.items.size() > 0xFFFF)
            throw CScriptError{line, "too many toolbar items"};
        Add(Type(RESOURCE_TOOLBAR), id, BuildToolBarResource(toolbar), line);
        Add(Type(RESOURCE_BITMAP), id, std::move(bitmap), line);
    }

    // An .ico or .cur file: a 6-byte header (0, kind, count) and 16-byte
    // records (width, height, colours, 0, planes or hot-spot x, bits or
    // hot-spot y, image size, image offset), then the images. A cursor's
    // image resource is its hot spot (two WORDs) and then its image.
    void IconGroup(bool cursor, int line)
    {
        const CResourceKey id = Key(cursor ? "cursor id" : "icon id");
        std::string name;
        const std::vector<BYTE> file = File(&name);
        const WORD kind = cursor ? kCursorGroupKind : kIconGroupKind;
        auto bad = [&](const std::string& why)
        {
            return CScriptError{line, "'" + name + "' is not " + (cursor ? "a cursor" : "an icon") +
                                          " file: " + why};
        };
        if (file.size() < 6 || ReadLe16(file, 0) != 0 || ReadLe16(file, 2) != kind)
            throw bad("wrong header");
        const WORD count = ReadLe16(file, 4);
        if (count == 0 || file.size() < 6 + size_t{count} * 16)
            throw bad("image directory truncated");
        CIconGroup group;
        group.kind = kind;
        WORD& nextImage = cursor ? m_state.nextCursorImage : m_state.nextIconImage;
        for (WORD i = 0; i < count; ++i)
        {
            const size_t at = 6 + size_t{i} * 16;
            CIconGroupEntry e;
            e.width = file[at];
            e.height = file[at + 1];
            e.colorCount = file[at + 2];
            e.planesOrHotX = ReadLe16(file, at + 4);
            e.bitCountOrHotY = ReadLe16(file, at + 6);
            e.bytesInRes = ReadLe32(file, at + 8);
            const DWORD offset = ReadLe32(file, at + 12);
            if (e.bytesInRes == 0 || offset > file.size() || e.bytesInRes > file.size() - offset)
                throw bad("image " + std::to_string(i) + " lies outside the file");
            if (nextImage == 0)
                throw CScriptError{line, "too many icon or cursor images"};
            e.id = nextImage++;
            const DWORD fileBytes = e.bytesInRes;
            std::vector<BYTE> image;
            if (cursor)
            {
                // A cursor image resource starts with its hot spot, as the
                // platform's cursor loader reads it.
                if (fileBytes > 0xFFFFFFFFu - 4)
                    throw bad("image " + std::to_string(i) + " is too large");
                for (WORD v : {e.planesOrHotX, e.bitCountOrHotY})
                {
                    image.push_back(static_cast<BYTE>(v));
                    image.push_back(static_cast<BYTE>(v >> 8));
                }
                e.bytesInRes += 4;
            }
            image.insert(image.end(), file.begin() + offset, file.begin() + offset + fileBytes);
            Add(Type(cursor ? RESOURCE_CURSOR : RESOURCE_ICON), CResourceKey::FromOrdinal(e.id),
                std::move(image), line);
            group.entries.push_back(e);
        }
        Add(Type(cursor ? RESOURCE_GROUP_CURSOR : RESOURCE_GROUP_ICON), id, BuildIconGroup(group), line);
    }

    std::vector<CToken> m_tokens;
    size_t m_pos = 0;
    CResourceCompiler::CState& m_state;
    std::string m_folder;
    std::vector<std::string>& m_dependencies;
    LANGID m_language = 0;
};
} // namespace

// ---- compiler --------------------------------------------------------------

CResourceCompiler::CResourceCompiler() : m_state(std::make_unique<CState>()) {}
CResourceCompiler::~CResourceCompiler() = default;

bool CResourceCompiler::CompileText(const std::string& text, const std::string& displayName,
                                    const std::string& folder)
{
    try
    {
        CLexer lexer(text);
        CParser parser(lexer.Tokens(), *m_state, folder, m_dependencies);
        parser.Script();
        return true;
    }
    catch (const CScriptError& e)
    {
        m_errors.push_back(displayName + ":" + std::to_string(e.line) + ": " + e.message);
        return false;
    }
}

bool CResourceCompiler::CompileFile(const std::string& path)
{
    std::vector<BYTE> bytes;
    m_dependencies.push_back(path);
    if (!ReadFileBytes(path, bytes))
    {
        m_errors.push_back(path + ": cannot read the file");
        return false;
    }
    const std::string folder = std::filesystem::path(path).parent_path().string();
    return CompileText(std::string(bytes.begin(), bytes.end()), path, folder.empty() ? "." : folder);
}

bool CResourceCompiler::CompileDirectory(const std::string& path)
{
    std::error_code ec;
    std::vector<std::string> scripts;
    for (const auto& entry : std::filesystem::directory_iterator(path, ec))
        if (entry.is_regular_file() && entry.path().extension() == ".rsrc")
            scripts.push_back(entry.path().string());
    if (ec)
    {
        m_errors.push_back(path + ": cannot list the folder");
        return false;
    }
    if (scripts.empty())
    {
        m_errors.push_back(path + ": no .rsrc scripts in the folder");
        return false;
    }
    std::sort(scripts.begin(), scripts.end());
    bool ok = true;
    for (const std::string& script : scripts)
        ok = CompileFile(script) && ok;
    return ok;
}

bool CResourceCompiler::Finish(std::vector<BYTE>& container)
{
    if (!m_errors.empty())
        return false;
    for (auto& [key, strings] : m_state->stringBlocks)
    {
        std::string why;
        if (!m_state->builder.Add(CResourceKey::FromOrdinal(RESOURCE_STRING),
                                  CResourceKey::FromOrdinal(key.second), key.first, BuildStringBlock(strings),
                                  &why))
        {
            m_errors.push_back("string table: " + why);
            return false;
        }
    }
    m_state->stringBlocks.clear();
    std::string why;
    if (!m_state->builder.Build(container, &why))
    {
        m_errors.push_back(why);
        return false;
    }
    // The compiler's output must pass the same checks as any file the
    // platform opens.
    if (!CResourceContainer::Open(container, &why))
    {
        m_errors.push_back("the compiled container does not pass its own checks: " + why);
        return false;
    }
    return true;
}
} // namespace rescompile
