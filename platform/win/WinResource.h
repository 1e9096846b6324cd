// Resource identifiers of the stand-in platform: integer resource ids
// (MAKEINTRESOURCE), the predefined resource types, language identifiers and
// the module loading flags.
//
// A resource type or name is passed as a string pointer that is either a real
// string (a name, compared without regard to case; "#123" means the number
// 123) or a number below 0x10000 disguised as a pointer (MAKEINTRESOURCE).
#pragma once

#include "WinTypes.h"

typedef WORD LANGID;

#define IS_INTRESOURCE(r) ((((ULONG_PTR)(r)) >> 16) == 0)
#define MAKEINTRESOURCEA(i) ((LPSTR)((ULONG_PTR)((WORD)(i))))
#define MAKEINTRESOURCEW(i) ((LPWSTR)((ULONG_PTR)((WORD)(i))))
#define MAKEINTRESOURCE MAKEINTRESOURCEA

// Predefined resource types.
#define RT_CURSOR MAKEINTRESOURCEA(1)
#define RT_BITMAP MAKEINTRESOURCEA(2)
#define RT_ICON MAKEINTRESOURCEA(3)
#define RT_MENU MAKEINTRESOURCEA(4)
#define RT_DIALOG MAKEINTRESOURCEA(5)
#define RT_STRING MAKEINTRESOURCEA(6)
#define RT_FONTDIR MAKEINTRESOURCEA(7)
#define RT_FONT MAKEINTRESOURCEA(8)
#define RT_ACCELERATOR MAKEINTRESOURCEA(9)
#define RT_RCDATA MAKEINTRESOURCEA(10)
#define RT_MESSAGETABLE MAKEINTRESOURCEA(11)
#define RT_GROUP_CURSOR MAKEINTRESOURCEA(12)
#define RT_GROUP_ICON MAKEINTRESOURCEA(14)
#define RT_VERSION MAKEINTRESOURCEA(16)
#define RT_HTML MAKEINTRESOURCEA(23)
#define RT_MANIFEST MAKEINTRESOURCEA(24)
// The class library's toolbar layout (button ids and image size).
#define RT_TOOLBAR MAKEINTRESOURCEA(241)

// The same types as plain numbers, for tables and switch statements.
enum ResourceTypeId : WORD
{
    RESOURCE_CURSOR = 1,
    RESOURCE_BITMAP = 2,
    RESOURCE_ICON = 3,
    RESOURCE_MENU = 4,
    RESOURCE_DIALOG = 5,
    RESOURCE_STRING = 6,
    RESOURCE_ACCELERATOR = 9,
    RESOURCE_RCDATA = 10,
    RESOURCE_GROUP_CURSOR = 12,
    RESOURCE_GROUP_ICON = 14,
    RESOURCE_VERSION = 16,
    RESOURCE_TOOLBAR = 241,
};

// The id of a module's version information.
#define VS_VERSION_INFO 1

// Language identifiers: a 10-bit primary language and a 6-bit sublanguage.
#define MAKELANGID(p, s) ((((WORD)(s)) << 10) | (WORD)(p))
#define PRIMARYLANGID(lgid) ((WORD)(lgid)&0x3ff)
#define SUBLANGID(lgid) ((WORD)(lgid) >> 10)
#define LANG_NEUTRAL 0x00
#define LANG_ENGLISH 0x09
#define SUBLANG_NEUTRAL 0x00
#define SUBLANG_DEFAULT 0x01
#define SUBLANG_SYS_DEFAULT 0x02
#define SUBLANG_ENGLISH_US 0x01

// LoadLibraryExA flags.
#define DONT_RESOLVE_DLL_REFERENCES 0x00000001
#define LOAD_LIBRARY_AS_DATAFILE 0x00000002
#define LOAD_WITH_ALTERED_SEARCH_PATH 0x00000008
#define LOAD_IGNORE_CODE_AUTHZ_LEVEL 0x00000010
#define LOAD_LIBRARY_AS_IMAGE_RESOURCE 0x00000020
#define LOAD_LIBRARY_AS_DATAFILE_EXCLUSIVE 0x00000040
