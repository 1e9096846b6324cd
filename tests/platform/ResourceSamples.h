// Shared material for the resource tests: scratch files under the test's
// platform root and a container that holds every kind of resource.
#pragma once

#include "ResourceContainer.h"
#include "WinDialogTemplate.h"
#include "WinTypes.h"
#include "WinVersion.h"

#include <string>
#include <vector>

namespace samples
{
// A fresh empty folder under the test's platform root.
std::string ScratchFolder();
void WriteFile(const std::string& path, const std::vector<BYTE>& bytes);
void WriteFile(const std::string& path, const std::string& text);
std::vector<BYTE> ReadFile(const std::string& path);

inline const platform::CResourceKey kPng = platform::CResourceKey::FromName("PNG");
inline const platform::CResourceKey kRaw = platform::CResourceKey::FromName("RAW");
inline platform::CResourceKey Id(WORD ordinal)
{
    return platform::CResourceKey::FromOrdinal(ordinal);
}

// The About box template of the sample (dialog 3347).
platform::CDlgTemplate AboutDialog();
// The version information of the sample (1033, "Orbryn Zent", "2.3").
platform::CVersionInfoSource SampleVersion();
// 15 x 15 RGBA pixels with a pattern.
std::vector<BYTE> RawPixels();
std::vector<BYTE> PngBytes();
std::vector<BYTE> PackedBitmap();

// The string at `index` of a string block resource ("<malformed>" when the
// block cannot be read, "<no block>" for a null entry).
std::wstring BlockString(const platform::CResourceEntry* block, unsigned index);

// A container holding, in English (1033) unless said otherwise:
//   strings 1 "Hello", 2 "Grüße €", 15 "😀 wide", 170 "Preferences"
//   (170 also in German, 1031: "Einstellungen"); dialog 3347 (AboutDialog);
//   version 1 (SampleVersion); accelerators 3405; toolbar 128 with bitmap
//   128; icon group 128 with icon 1; cursor group 3009 with cursor 1;
//   "PNG" 150 and "PNG" "LOGO"; "RAW" 729 (RawPixels); "RAW" 730 only in
//   German; RT_RCDATA 7 in neutral ("neutral"), 1031 ("de") and 1033 ("en");
//   RT_RCDATA 8 in 1031 ("de") and 3079 ("at") only.
std::vector<BYTE> SampleContainer();
} // namespace samples
