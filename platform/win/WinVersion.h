// Version information: the module resource (RT_VERSION, id 1) and the
// services that read it from a file and query it.
//
// Layout: a tree of nodes, little-endian, each node starting at a multiple of
// 4 bytes from the start of the block:
//   DWORD length        bytes of the node with its value, children and
//                       trailing padding (a multiple of 4)
//   DWORD value length  bytes of the value
//   WORD  value type    0 binary, 1 text (UTF-8 with a terminating zero byte
//                       counted in the value length)
//   WORD  key length    bytes of the key, without its terminator
//   key (UTF-8, not empty), one zero byte, padding to a multiple of 4
//   value, padding to a multiple of 4
//   child nodes, filling the rest of the node
// The root node's key is "VS_VERSION_INFO" and its value a VS_FIXEDFILEINFO
// (52 bytes, signature 0xFEEF04BD). Its children are "StringFileInfo", whose
// children are string tables keyed by language and code page as eight hex
// digits ("040904b0") holding text values ("ProductName", ...), and
// "VarFileInfo" with the binary value "Translation": an array of DWORDs, each
// a language in its low word and a code page in its high word.
//
// VerQueryValueA paths: "\" is the fixed information, "\VarFileInfo\Translation"
// the translation array, "\StringFileInfo\040904b0\ProductName" a text.
// Components are separated by backslashes and compared without regard to
// ASCII case.
#pragma once

#include "WinTypes.h"

#include <string>
#include <utility>
#include <vector>

typedef UINT* PUINT;

struct VS_FIXEDFILEINFO
{
    DWORD dwSignature;
    DWORD dwStrucVersion;
    DWORD dwFileVersionMS;
    DWORD dwFileVersionLS;
    DWORD dwProductVersionMS;
    DWORD dwProductVersionLS;
    DWORD dwFileFlagsMask;
    DWORD dwFileFlags;
    DWORD dwFileOS;
    DWORD dwFileType;
    DWORD dwFileSubtype;
    DWORD dwFileDateMS;
    DWORD dwFileDateLS;
};
static_assert(sizeof(VS_FIXEDFILEINFO) == 52, "VS_FIXEDFILEINFO is 52 bytes");

#define VS_FFI_SIGNATURE 0xFEEF04BDL
#define VS_FFI_STRUCVERSION 0x00010000L

// The size of the file's version information (0 when the file cannot be
// read as a module or has none); *handle, when given, is set to 0.
DWORD GetFileVersionInfoSizeA(LPCSTR fileName, LPDWORD handle);
// Copies the version information into `data`. The buffer must hold the size
// that GetFileVersionInfoSizeA reports: a smaller one fails with
// ERROR_INSUFFICIENT_BUFFER and nothing is copied, so VerQueryValueA never
// reads past a cut-off copy.
BOOL GetFileVersionInfoA(LPCSTR fileName, DWORD handle, DWORD length, LPVOID data);
// Finds a value of a block that GetFileVersionInfoA filled. *buffer points
// into the block; *length is the value's size: the character count with the
// terminator for a text, bytes for the translation array and the fixed
// information (52), 0 for a node that has no value. FALSE when the path is
// not in the block or the block is malformed.
BOOL VerQueryValueA(LPCVOID block, LPCSTR subBlock, LPVOID* buffer, PUINT length);

namespace platform
{
struct CVersionStringTable
{
    std::string key; // eight hex digits: language and code page
    std::vector<std::pair<std::string, std::string>> values;
};

struct CVersionInfoSource
{
    VS_FIXEDFILEINFO fixed{VS_FFI_SIGNATURE, VS_FFI_STRUCVERSION, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    std::vector<CVersionStringTable> stringTables;
    std::vector<DWORD> translations; // language | code page << 16
};

// False, with a reason, for what the layout cannot hold (empty keys or
// texts with zero bytes, invalid UTF-8, a table key that is not eight hex
// digits, or a wrong signature).
bool CheckVersionInfo(const CVersionInfoSource& source, std::string* error = nullptr);
std::vector<BYTE> BuildVersionInfo(const CVersionInfoSource& source);
// Checks a whole version resource.
bool ValidateVersionInfo(const BYTE* data, size_t size, std::string* error = nullptr);
} // namespace platform
