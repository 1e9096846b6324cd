#include "DynCreate.h"

#include <cstring>
#include <mutex>
#include <vector>

namespace
{
// The module's class list and its lock. Function statics, so that records
// registered by the static initialisers of any file find them built.
std::vector<CRuntimeClass*>& ClassList()
{
    static std::vector<CRuntimeClass*> list;
    return list;
}

std::mutex& ClassListLock()
{
    static std::mutex lock;
    return lock;
}
} // namespace

AFX_CLASSINIT::AFX_CLASSINIT(CRuntimeClass* newClass)
{
    std::lock_guard<std::mutex> hold(ClassListLock());
    ClassList().push_back(newClass);
}

CRuntimeClass* AfxFindRuntimeClass(LPCSTR className)
{
    if (!className)
        return nullptr;
    std::lock_guard<std::mutex> hold(ClassListLock());
    for (CRuntimeClass* c : ClassList())
        if (std::strcmp(c->m_lpszClassName, className) == 0)
            return c;
    return nullptr;
}

CObject* AfxCreateObject(LPCSTR className)
{
    CRuntimeClass* found = AfxFindRuntimeClass(className);
    return found ? found->CreateObject() : nullptr;
}
