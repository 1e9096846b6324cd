// Classes that the class library creates by name at run time.
//
// A class declares DECLARE_DYNCREATE(theClass) in its body and
// IMPLEMENT_DYNCREATE(theClass) in its source file; the latter registers the
// class's run-time record in the module's class list when the program
// starts. AfxFindRuntimeClass searches the list, under the class library's
// lock for run-time class lists, and AfxCreateObject creates an object of a
// class found by name (null for an unknown name).
#pragma once

#include "RuntimeClass.h"

#define DECLARE_DYNCREATE(theClass)                                                                          \
  public:                                                                                                    \
    static CRuntimeClass class##theClass;                                                                    \
    static CObject* CreateObject();

#define IMPLEMENT_DYNCREATE(theClass)                                                                        \
    CObject* theClass::CreateObject()                                                                        \
    {                                                                                                        \
        return new theClass;                                                                                 \
    }                                                                                                        \
    CRuntimeClass theClass::class##theClass = {#theClass, static_cast<int>(sizeof(theClass)),                \
                                               &theClass::CreateObject};                                     \
    static const AFX_CLASSINIT _init_##theClass(&theClass::class##theClass);

#define RUNTIME_CLASS(theClass) (&theClass::class##theClass)

// Adds a class record to the module's class list.
struct AFX_CLASSINIT
{
    explicit AFX_CLASSINIT(CRuntimeClass* newClass);
};

// The registered class of that name (compared exactly), or null.
CRuntimeClass* AfxFindRuntimeClass(LPCSTR className);
// A new object of the class registered under that name, or null.
CObject* AfxCreateObject(LPCSTR className);
