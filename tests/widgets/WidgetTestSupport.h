// Test support for the skinned controls: the English resource library (with
// the controls' "RAW" skins) made the class library's current resource
// module before the first skinned control is built, and the process-wide
// state of the controls (skin manager, shared surfaces, next graph type)
// reset when the test ends.
#pragma once

#include "WinDialogTemplate.h"
#include "WinTypes.h"

#include <gtest/gtest.h>

// Resets the skin manager, the surfaces the controls share and the next
// graph type.
void ResetWidgetState();

class CSkinnedResources
{
  public:
    CSkinnedResources();
    ~CSkinnedResources();
    CSkinnedResources(const CSkinnedResources&) = delete;
    CSkinnedResources& operator=(const CSkinnedResources&) = delete;

    HMODULE Module() const { return m_module; }

  private:
    HMODULE m_module = nullptr;
    HINSTANCE m_previous = nullptr;
};

// A control of a dialog template (WS_CHILD and WS_VISIBLE added).
platform::CDlgItemTemplate TemplateControl(const char* className, DWORD id, const char* text, DWORD style);
