// The language tables of the application: the languages the plug-in knows
// by name (filled once, at construction), and the language resource
// libraries found beside the plug-in (rebuilt by each library load).
#pragma once

#include "WinTypes.h"

#include <cstdint>
#include <string>

// Slots of either table.
constexpr int kLanguageTableSize = 170;
// Characters of a localized name, the terminator included.
constexpr int kLocalizedNameLength = 64;

struct CLanguageEntry
{
    WORD LanguageId = 0; // a Windows language identifier
    std::string EnglishName;
    WCHAR LocalizedName[kLocalizedNameLength] = {};
};

struct LanguageTable
{
    CLanguageEntry Entries[kLanguageTableSize];
    int16_t Count = 0;
};

struct CResourceDllEntry
{
    WORD LanguageId = 0;      // from the library's version information
    std::string LanguageName; // the English name of that language
    std::string FileName;     // the library's file name, without folder
    WCHAR LocalizedName[kLocalizedNameLength] = {};
};

struct ResourceDllTable
{
    CResourceDllEntry Entries[kLanguageTableSize];
    int16_t Count = 0;
};

// The known languages, in table order: entry 0 (identifier 0, no name),
// then 164 named languages.
constexpr int kKnownLanguageCount = 165;
struct CKnownLanguage
{
    WORD LanguageId;
    const char* EnglishName;
};
extern const CKnownLanguage kKnownLanguages[kKnownLanguageCount];

// The string resource of a language library that holds the localized name
// of known-language entry i: 183 + i for the first 128 entries, 190 + i for
// the rest (the strings between belong to the preference pages).
UINT LocalizedLanguageNameId(int entry);

// Copies wide text into a localized-name field, cut to 63 characters.
void SetLocalizedName(WCHAR (&field)[kLocalizedNameLength], const WCHAR* text);
