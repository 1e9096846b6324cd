// The class library's run-time class records: a class's name and how to
// create an object of it, so that a window (a dialog's view) can be created
// from a class given at run time.
#pragma once

#include "CmdTarget.h"

struct CRuntimeClass
{
    LPCSTR m_lpszClassName;
    int m_nObjectSize;
    // Null for a class that cannot be created at run time.
    CObject* (*m_pfnCreateObject)();

    // A new object of the class, or null when the class cannot be created
    // at run time or there is no memory.
    CObject* CreateObject() const { return m_pfnCreateObject ? m_pfnCreateObject() : nullptr; }
};
