// Code pages: which bytes of a double-byte code page start a two-byte
// character, and the few facts of a code page that text drawing asks for.
//
// This platform knows the Windows ANSI code pages (874, 1250 to 1258), the
// OEM code pages 437 and 850, and the double-byte code pages 932 (Japanese
// Shift-JIS), 936 (Simplified Chinese GBK), 949 (Korean Unified Hangul),
// 950 (Traditional Chinese Big5) and 1361 (Korean Johab). The ANSI code
// page (CP_ACP) is 1252, the OEM code page (CP_OEMCP) 437.
#pragma once

#include "WinTypes.h"

#define CP_ACP 0
#define CP_OEMCP 1

#define MAX_LEADBYTES 12
#define MAX_DEFAULTCHAR 2

struct CPINFO
{
    // Bytes of the longest character: 1 or 2.
    UINT MaxCharSize;
    // The character that stands for one the code page cannot show.
    BYTE DefaultChar[MAX_DEFAULTCHAR];
    // Inclusive ranges of lead bytes as pairs (first, last), ended by a
    // pair of zeros; all zero for a single-byte code page.
    BYTE LeadByte[MAX_LEADBYTES];
};
typedef CPINFO* LPCPINFO;

// Fills the information of the code page (CP_ACP and CP_OEMCP stand for
// 1252 and 437). FALSE with ERROR_INVALID_PARAMETER for a code page this
// platform does not know or a null record.
BOOL GetCPInfo(UINT codePage, LPCPINFO info);

// TRUE when the byte starts a two-byte character of the code page. FALSE
// for every byte of a single-byte code page, and FALSE with
// ERROR_INVALID_PARAMETER for an unknown code page.
BOOL IsDBCSLeadByteEx(UINT codePage, BYTE testChar);
