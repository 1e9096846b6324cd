#include "WinVersion.h"

#include "ResourceBytes.h"
#include "Utf8.h"
#include "WinError.h"
#include "WinModule.h"

#include <cstring>
#include <string_view>

namespace platform
{
namespace
{
constexpr char kRootKey[] = "VS_VERSION_INFO";
constexpr WORD kBinary = 0;
constexpr WORD kText = 1;
constexpr size_t kNodeHeader = 12;
constexpr int kMaxDepth = 16;

// ---- writing ---------------------------------------------------------------

struct CNode
{
    std::string key;
    WORD type = kBinary;
    std::vector<BYTE> value;
    std::vector<CNode> children;
};

void WriteNode(CByteWriter& out, const CNode& node)
{
    const size_t start = out.Size();
    out.U32(0); // length, patched below
    out.U32(static_cast<DWORD>(node.value.size()));
    out.U16(node.type);
    out.U16(static_cast<WORD>(node.key.size()));
    out.Text(node.key);
    out.U8(0);
    out.Align(4);
    out.Bytes(node.value.data(), node.value.size());
    out.Align(4);
    for (const CNode& child : node.children)
        WriteNode(out, child);
    out.PatchU32(start, static_cast<DWORD>(out.Size() - start));
}

CNode TextNode(const std::string& key, const std::string& text)
{
    CNode node{key, kText, std::vector<BYTE>(text.begin(), text.end()), {}};
    node.value.push_back(0);
    return node;
}

bool IsHexKey(const std::string& key)
{
    if (key.size() != 8)
        return false;
    for (char c : key)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')))
            return false;
    return true;
}

bool CheckText(const std::string& text, bool allowEmpty, const char* what, std::string* error)
{
    if ((!allowEmpty && text.empty()) || text.size() > 0xFFFF || text.find('\0') != std::string::npos ||
        !IsValidUtf8(text))
        return Fail(error, std::string(what) + " '" + text + "' is not a valid version text");
    return true;
}

// ---- reading ---------------------------------------------------------------

struct CNodeView
{
    const BYTE* start = nullptr;
    DWORD length = 0;
    std::string_view key;
    WORD type = 0;
    const BYTE* value = nullptr;
    DWORD valueLength = 0;
    const BYTE* children = nullptr; // first child
    const BYTE* end = nullptr;
};

// Reads the node at `p`, which must lie inside [base, limit) at a multiple of
// 4 from `base`.
bool ReadNode(const BYTE* base, const BYTE* p, const BYTE* limit, CNodeView& node, std::string* error)
{
    if ((p - base) % 4 || limit - p < static_cast<std::ptrdiff_t>(kNodeHeader))
        return Fail(error, "version node truncated");
    CByteReader in(p, limit - p);
    WORD keyLength;
    in.U32(node.length);
    in.U32(node.valueLength);
    in.U16(node.type);
    in.U16(keyLength);
    if (node.length < kNodeHeader || node.length % 4 || node.length > static_cast<size_t>(limit - p))
        return Fail(error, "version node length invalid");
    CByteReader body(p, node.length);
    body.Take(kNodeHeader);
    const BYTE* key = body.Take(size_t{keyLength} + 1);
    if (!key || keyLength == 0 || key[keyLength] != 0)
        return Fail(error, "version node key malformed");
    node.key = std::string_view(reinterpret_cast<const char*>(key), keyLength);
    if (node.key.find('\0') != std::string_view::npos || !IsValidUtf8(node.key))
        return Fail(error, "version node key malformed");
    if (!body.Align(4))
        return Fail(error, "version node truncated");
    node.value = body.Take(node.valueLength);
    if (!node.value)
        return Fail(error, "version value runs past its node");
    if (node.type == kText)
    {
        const std::string_view text(reinterpret_cast<const char*>(node.value), node.valueLength);
        if (text.empty() || text.back() != '\0' || text.find('\0') != text.size() - 1 ||
            !IsValidUtf8(text.substr(0, text.size() - 1)))
            return Fail(error, "version text malformed");
    }
    else if (node.type != kBinary)
        return Fail(error, "version value type unknown");
    if (!body.Align(4))
        return Fail(error, "version value padding truncated");
    node.start = p;
    node.children = p + body.Position();
    node.end = p + node.length;
    return true;
}

bool EqualsNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
    {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z')
            x = static_cast<char>(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z')
            y = static_cast<char>(y - 'a' + 'A');
        if (x != y)
            return false;
    }
    return true;
}

bool ValidateChildren(const BYTE* base, const CNodeView& node, int depth, std::string* error)
{
    if (depth > kMaxDepth)
        return Fail(error, "version information nested too deeply");
    for (const BYTE* p = node.children; p < node.end;)
    {
        CNodeView child;
        if (!ReadNode(base, p, node.end, child, error))
            return false;
        if (depth == 1 && EqualsNoCase(node.key, "VarFileInfo") && EqualsNoCase(child.key, "Translation") &&
            (child.type != kBinary || child.valueLength % 4))
            return Fail(error, "translation array malformed");
        if (!ValidateChildren(base, child, depth + 1, error))
            return false;
        p = child.end;
    }
    return true;
}

bool ReadRoot(const BYTE* data, size_t size, CNodeView& root, std::string* error)
{
    if (!ReadNode(data, data, data + size, root, error))
        return false;
    if (root.key != kRootKey || root.type != kBinary || root.valueLength != sizeof(VS_FIXEDFILEINFO))
        return Fail(error, "version root malformed");
    DWORD signature;
    std::memcpy(&signature, root.value, 4);
    if (signature != VS_FFI_SIGNATURE)
        return Fail(error, "fixed version information has the wrong signature");
    return true;
}
} // namespace

bool CheckVersionInfo(const CVersionInfoSource& source, std::string* error)
{
    if (source.fixed.dwSignature != VS_FFI_SIGNATURE)
        return Fail(error, "fixed version information has the wrong signature");
    for (const CVersionStringTable& table : source.stringTables)
    {
        if (!IsHexKey(table.key))
            return Fail(error, "string table key '" + table.key + "' is not eight hex digits");
        for (const auto& [name, value] : table.values)
            if (!CheckText(name, false, "version value name", error) ||
                !CheckText(value, true, "version value", error))
                return false;
    }
    return true;
}

std::vector<BYTE> BuildVersionInfo(const CVersionInfoSource& source)
{
    CNode root{kRootKey, kBinary, std::vector<BYTE>(sizeof(VS_FIXEDFILEINFO)), {}};
    std::memcpy(root.value.data(), &source.fixed, sizeof(VS_FIXEDFILEINFO));
    if (!source.stringTables.empty())
    {
        CNode strings{"StringFileInfo", kBinary, {}, {}};
        for (const CVersionStringTable& table : source.stringTables)
        {
            CNode node{table.key, kBinary, {}, {}};
            for (const auto& [name, value] : table.values)
                node.children.push_back(TextNode(name, value));
            strings.children.push_back(std::move(node));
        }
        root.children.push_back(std::move(strings));
    }
    if (!source.translations.empty())
    {
        CByteWriter array;
        for (DWORD t : source.translations)
            array.U32(t);
        CNode var{"VarFileInfo", kBinary, {}, {}};
        var.children.push_back(CNode{"Translation", kBinary, array.Take(), {}});
        root.children.push_back(std::move(var));
    }
    CByteWriter out;
    WriteNode(out, root);
    return out.Take();
}

bool ValidateVersionInfo(const BYTE* data, size_t size, std::string* error)
{
    CNodeView root;
    if (!ReadRoot(data, size, root, error))
        return false;
    if (root.length != size)
        return Fail(error, "version information has trailing bytes");
    return ValidateChildren(data, root, 0, error);
}
} // namespace platform

using namespace platform;

namespace
{
// The file as a data-file module; a missing file is reported as the file
// services report it.
HMODULE OpenVersionFile(LPCSTR fileName)
{
    HMODULE module = LoadLibraryExA(fileName, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (!module && GetLastError() == ERROR_MOD_NOT_FOUND)
        SetLastError(ERROR_FILE_NOT_FOUND);
    return module;
}
} // namespace

DWORD GetFileVersionInfoSizeA(LPCSTR fileName, LPDWORD handle)
{
    if (handle)
        *handle = 0;
    if (!fileName)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    HMODULE module = OpenVersionFile(fileName);
    if (!module)
        return 0;
    DWORD size = 0;
    if (HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(VS_VERSION_INFO), RT_VERSION))
        size = SizeofResource(module, found);
    const DWORD error = GetLastError();
    FreeLibrary(module);
    if (!size)
        SetLastError(error == ERROR_SUCCESS ? ERROR_RESOURCE_TYPE_NOT_FOUND : error);
    return size;
}

BOOL GetFileVersionInfoA(LPCSTR fileName, DWORD /*handle*/, DWORD length, LPVOID data)
{
    if (!fileName || !data)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    HMODULE module = OpenVersionFile(fileName);
    if (!module)
        return FALSE;
    BOOL ok = FALSE;
    DWORD error = ERROR_SUCCESS;
    HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(VS_VERSION_INFO), RT_VERSION);
    if (!found)
        error = GetLastError();
    else if (SizeofResource(module, found) > length)
        error = ERROR_INSUFFICIENT_BUFFER;
    else
    {
        std::memcpy(data, LockResource(LoadResource(module, found)), SizeofResource(module, found));
        ok = TRUE;
    }
    FreeLibrary(module);
    if (!ok)
        SetLastError(error);
    return ok;
}

BOOL VerQueryValueA(LPCVOID block, LPCSTR subBlock, LPVOID* buffer, PUINT length)
{
    if (!block || !subBlock || !buffer || !length)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *buffer = nullptr;
    *length = 0;
    // The block's extent is what its root node records.
    const BYTE* base = static_cast<const BYTE*>(block);
    DWORD rootLength;
    std::memcpy(&rootLength, base, 4);
    CNodeView node;
    if (!ReadRoot(base, rootLength, node, nullptr))
    {
        SetLastError(ERROR_INVALID_DATA);
        return FALSE;
    }
    std::string_view path(subBlock);
    while (!path.empty())
    {
        const size_t cut = path.find('\\');
        const std::string_view component = path.substr(0, cut);
        path = cut == std::string_view::npos ? std::string_view() : path.substr(cut + 1);
        if (component.empty())
            continue;
        bool found = false;
        for (const BYTE* p = node.children; p < node.end;)
        {
            CNodeView child;
            if (!ReadNode(base, p, node.end, child, nullptr))
            {
                SetLastError(ERROR_INVALID_DATA);
                return FALSE;
            }
            if (EqualsNoCase(child.key, component))
            {
                node = child;
                found = true;
                break;
            }
            p = child.end;
        }
        if (!found)
        {
            SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
            return FALSE;
        }
    }
    *buffer = const_cast<BYTE*>(node.value);
    *length = node.valueLength;
    return TRUE;
}
