// Modules and their resources: loading libraries, finding resources by type,
// name and language, and the string loader.
//
// What a module is here:
// - the main program (the null module, GetModuleHandleA(NULL)). Its
//   resources are the container embedded in the executable (see below), or
//   one that SetMainProgramResources installs; none otherwise.
// - a resource file: a resource container (ResourceContainer.h) under any
//   name, such as the language libraries "OB_EN_x64.dll". Loading one never
//   runs code; it only maps its resources.
// - a shared object, loaded with dlopen. Its resources are a container
//   embedded in the file as the ELF section ".orbryn.rsrc" (the CMake
//   function orbryn_embed_resources puts it there): a section of plain bytes
//   that the loader reads from the file, so LoadLibraryExA with
//   LOAD_LIBRARY_AS_DATAFILE finds the same resources without loading or
//   running the object. A shared object without the section has no
//   resources; one whose section is not a valid container fails to load.
//   GetModuleHandleA also finds a shared object that the process loaded by
//   other means (the copy of this platform inside a plug-in finds the
//   plug-in itself); such a module is not counted and FreeLibrary leaves it
//   loaded.
// - a built-in module (BuiltInModules below): a system library such as
//   "UxTheme.dll" that this platform provides; it has no file and no
//   resources.
// The kind is told by the file's content, never by its name.
//
// Loading: a name without a path is first matched against the modules
// already loaded (by file name, without regard to case), then searched in
// the main program's folder, the DLL directory when SetDllDirectoryA set one,
// and otherwise the current directory. A name whose file name has no
// extension gets ".dll" (a trailing '.' means "no extension"). Paths take
// either separator; GetModuleFileNameA answers the Windows form (WinPath.h).
// Loading a file that is already loaded returns the same handle with its
// count raised; FreeLibrary lowers it and unloads at 0. A data-file load of
// a file that is not loaded otherwise gives a module of its own, which
// GetModuleHandleA and GetModuleFileNameA do not know, as on Windows.
//
// Resource lookup (FindResourceA, and FindResourceExA with language 0) takes
// the first language present in this order: neutral (0), the user's language
// (English, United States: 0x0409, this platform's only locale), English
// (0x0009), the default and system-default neutral languages (0x0400,
// 0x0800), then the lowest language id the resource has. FindResourceExA
// with a language takes that language, else its primary language with the
// neutral sublanguage, else neutral.
//
// Errors are reported through SetLastError: ERROR_MOD_NOT_FOUND (no such
// file), ERROR_BAD_EXE_FORMAT (neither a container nor a loadable shared
// object, or a damaged container), ERROR_INVALID_HANDLE,
// ERROR_RESOURCE_DATA_NOT_FOUND (the module has no resources),
// ERROR_RESOURCE_TYPE_NOT_FOUND, ERROR_RESOURCE_NAME_NOT_FOUND,
// ERROR_RESOURCE_LANG_NOT_FOUND, ERROR_INSUFFICIENT_BUFFER.
#pragma once

#include "WinResource.h"
#include "WinTypes.h"

#include <string>
#include <vector>

// An exported function, cast by the caller to its real type. (Declared with
// the one function type that converts to every other without a warning.)
typedef void (*FARPROC)();

// Flags: 0, or LOAD_LIBRARY_AS_DATAFILE, LOAD_LIBRARY_AS_DATAFILE_EXCLUSIVE
// or LOAD_LIBRARY_AS_IMAGE_RESOURCE for a data-file load (no code runs);
// DONT_RESOLVE_DLL_REFERENCES, LOAD_WITH_ALTERED_SEARCH_PATH and
// LOAD_IGNORE_CODE_AUTHZ_LEVEL are accepted and change nothing. `file` must
// be null.
HMODULE LoadLibraryExA(LPCSTR fileName, HANDLE file, DWORD flags);
HMODULE LoadLibraryA(LPCSTR fileName);
BOOL FreeLibrary(HMODULE module);
HMODULE GetModuleHandleA(LPCSTR moduleName);
// The module's full path, cut to size - 1 characters and terminated when the
// buffer is too small (the answer is then `size`, with
// ERROR_INSUFFICIENT_BUFFER); otherwise the length without the terminator.
DWORD GetModuleFileNameA(HMODULE module, LPSTR fileName, DWORD size);
// An exported function of a shared object or the main program (by name;
// resource files have none).
FARPROC GetProcAddress(HMODULE module, LPCSTR procName);
// Null restores the default search; "" takes the current directory out of it.
BOOL SetDllDirectoryA(LPCSTR pathName);
// The DLL directory in Windows form: its length, or the size needed
// (terminator included) when the buffer is too small.
DWORD GetDllDirectoryA(DWORD bufferLength, LPSTR buffer);

HRSRC FindResourceA(HMODULE module, LPCSTR name, LPCSTR type);
HRSRC FindResourceExA(HMODULE module, LPCSTR type, LPCSTR name, WORD language);
// The resource's bytes (read-only, valid while the module is loaded).
HGLOBAL LoadResource(HMODULE module, HRSRC resource);
LPVOID LockResource(HGLOBAL data);
DWORD SizeofResource(HMODULE module, HRSRC resource);
// Nothing to free: answers FALSE, as the obsolete call does.
BOOL FreeResource(HGLOBAL data);

// String resources. The narrow text is UTF-8 (this platform's ANSI code
// page), cut at a character boundary so that it fits bufferMax - 1 bytes;
// the answer is the bytes copied. The wide text is in WCHAR units, at most
// bufferMax - 1 of them. Both terminate the buffer and answer 0 when the
// string is missing or empty. LoadStringW with bufferMax 0 stores a
// read-only pointer to the string inside the resource (not terminated) in
// *(LPCWSTR*)buffer and answers its length. A null buffer, or bufferMax 0
// for LoadStringA, answers 0 and writes nothing.
int LoadStringA(HINSTANCE instance, UINT id, LPSTR buffer, int bufferMax);
int LoadStringW(HINSTANCE instance, UINT id, LPWSTR buffer, int bufferMax);

namespace platform
{
// A built-in module: a system library that this platform provides itself
// (such as "UxTheme.dll"). LoadLibraryA of its bare file name (any case)
// loads it, counted like any library, without a file; GetProcAddress finds
// its exports through `lookup` (null for a name it does not export).
typedef FARPROC (*BuiltInLookup)(LPCSTR procName);
struct BuiltInModule
{
    const char* fileName;
    BuiltInLookup lookup;
};
const std::vector<BuiltInModule>& BuiltInModules();

// The ELF section that carries a shared object's (or program's) resources.
inline constexpr char kResourceSectionName[] = ".orbryn.rsrc";

// Installs a container as the main program's resources (replacing any);
// false, with a reason, when the container is invalid. An empty container
// leaves the main program without resources.
bool SetMainProgramResources(std::vector<BYTE> container, std::string* error = nullptr);

// Why the calling thread's last failed load failed, in one line (the
// container check or the dynamic loader's message); empty after a success.
std::string GetLastLoadErrorText();
} // namespace platform
