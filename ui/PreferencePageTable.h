// The preference pages the main dialog knows, and the pages a panel may add.
#pragma once

#include "AfxString.h"
#include "Dialog.h"

#include <vector>

struct CPreferencePageRow
{
    UINT templateId;
    const char* title; // the internal caption; the dialog shows its localized name
};

// In the order the preferences show them. The language page is offered only
// when a language library was found.
inline constexpr CPreferencePageRow PreferencePageTable[] = {
    {3352, "Transparency"},
    {3354, "Selection"},
    {3360, "Change language"},
};

// What a panel adds to the preferences: titles and pages (up to 32), and
// their count. A page that is a preference page passes to the preferences
// dialog, which deletes it; any other dialog is not added and stays the
// panel's.
struct ExtraPreferencePages
{
    std::vector<CString> titles;
    CDialog* pages[32] = {};
    int count = 0;
};
