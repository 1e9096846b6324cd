// The English language library as the class library's current resource
// module for the length of a test (the frame's toolbar, icon, cursors,
// accelerators and strings come from it while a dialog runs).
#pragma once

#include "AfxResource.h"
#include "WinModule.h"

#include <gtest/gtest.h>

#include <string>

class CLanguageLibrary
{
  public:
    CLanguageLibrary()
    {
        const std::string path = std::string(ORBRYN_LANGUAGES_DIR) + "/OB_EN_x64.dll";
        m_module = LoadLibraryA(path.c_str());
        EXPECT_TRUE(m_module) << platform::GetLastLoadErrorText();
        m_previous = AfxGetResourceHandle();
        AfxSetResourceHandle(m_module);
    }
    ~CLanguageLibrary()
    {
        AfxSetResourceHandle(m_previous);
        if (m_module)
            FreeLibrary(m_module);
    }
    CLanguageLibrary(const CLanguageLibrary&) = delete;
    CLanguageLibrary& operator=(const CLanguageLibrary&) = delete;

    HMODULE Module() const { return m_module; }

  private:
    HMODULE m_module = nullptr;
    HINSTANCE m_previous = nullptr;
};
