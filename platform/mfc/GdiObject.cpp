// The class library's GDI objects and their handle maps.

#include "GdiObject.h"

#include "Dc.h"
#include "HandleMap.h"

#include <memory>

namespace
{
using CGdiHandleMap = THandleMap<HGDIOBJ, CGdiObject>;

// Drops temporaries whose handles are gone, once the map has grown.
void Prune()
{
    auto& temporary = CGdiHandleMap::Temporaries();
    if (temporary.size() < 64)
        return;
    for (auto it = temporary.begin(); it != temporary.end();)
    {
        if (GetObjectType(it->first) == 0)
        {
            it->second->m_hObject = nullptr;
            it = temporary.erase(it);
        }
        else
            ++it;
    }
}

std::unique_ptr<CGdiObject> NewOfType(HGDIOBJ object)
{
    switch (GetObjectType(object))
    {
    case OBJ_PEN:
        return std::make_unique<CPen>();
    case OBJ_BRUSH:
        return std::make_unique<CBrush>();
    case OBJ_FONT:
        return std::make_unique<CFont>();
    case OBJ_BITMAP:
        return std::make_unique<CBitmap>();
    default:
        return std::make_unique<CGdiObject>();
    }
}
} // namespace

CGdiObject::~CGdiObject()
{
    if (m_hObject != nullptr && CGdiHandleMap::Instance().Owner(m_hObject) == this)
        DeleteObject();
}

CGdiObject* CGdiObject::FromHandle(HGDIOBJ object)
{
    if (object == nullptr)
        return nullptr;
    if (CGdiObject* owner = CGdiHandleMap::Instance().Owner(object))
        return owner;
    auto& temporary = CGdiHandleMap::Temporaries();
    if (auto it = temporary.find(object); it != temporary.end())
        return it->second.get();
    Prune();
    std::unique_ptr<CGdiObject> temp = NewOfType(object);
    temp->m_hObject = object;
    CGdiObject* answer = temp.get();
    temporary.emplace(object, std::move(temp));
    return answer;
}

void CGdiObject::DeleteTempMap()
{
    // Temporaries never own their handles: clear them before they go.
    auto& temporary = CGdiHandleMap::Temporaries();
    for (auto& entry : temporary)
        entry.second->m_hObject = nullptr;
    temporary.clear();
}

BOOL CGdiObject::Attach(HGDIOBJ object)
{
    if (object == nullptr || m_hObject != nullptr)
        return FALSE;
    m_hObject = object;
    auto& temporary = CGdiHandleMap::Temporaries();
    if (auto it = temporary.find(object); it != temporary.end())
    {
        it->second->m_hObject = nullptr;
        temporary.erase(it);
    }
    CGdiHandleMap::Instance().SetOwner(object, this);
    return TRUE;
}

HGDIOBJ CGdiObject::Detach()
{
    HGDIOBJ object = m_hObject;
    if (object != nullptr)
        CGdiHandleMap::Instance().DropOwner(object, this);
    m_hObject = nullptr;
    return object;
}

BOOL CGdiObject::DeleteObject()
{
    if (m_hObject == nullptr)
        return FALSE;
    return ::DeleteObject(Detach());
}

BOOL CGdiObject::CreateStockObject(int index)
{
    return Attach(::GetStockObject(index));
}

BOOL CBitmap::CreateCompatibleBitmap(CDC* dc, int width, int height)
{
    return Attach(::CreateCompatibleBitmap(dc != nullptr ? dc->m_hDC : nullptr, width, height));
}
