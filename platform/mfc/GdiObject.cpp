// The class library's GDI objects and their handle maps.

#include "GdiObject.h"

#include "Dc.h"

#include <memory>
#include <unordered_map>

namespace
{
// The objects that own handles (permanent) and the temporary objects made
// for handles that no object owns, per thread as the class library keeps
// them.
struct CGdiHandleMaps
{
    std::unordered_map<HGDIOBJ, CGdiObject*> permanent;
    std::unordered_map<HGDIOBJ, std::unique_ptr<CGdiObject>> temporary;
};

CGdiHandleMaps& Maps()
{
    thread_local CGdiHandleMaps maps;
    return maps;
}

// Drops temporaries whose handles are gone, once the map has grown.
void Prune()
{
    auto& temporary = Maps().temporary;
    if (temporary.size() < 64)
        return;
    for (auto it = temporary.begin(); it != temporary.end();)
        if (GetObjectType(it->first) == 0)
            it = temporary.erase(it);
        else
            ++it;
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
    if (m_hObject != nullptr && Maps().permanent.count(m_hObject) && Maps().permanent[m_hObject] == this)
        DeleteObject();
}

CGdiObject* CGdiObject::FromHandle(HGDIOBJ object)
{
    if (object == nullptr)
        return nullptr;
    CGdiHandleMaps& maps = Maps();
    if (auto it = maps.permanent.find(object); it != maps.permanent.end())
        return it->second;
    if (auto it = maps.temporary.find(object); it != maps.temporary.end())
        return it->second.get();
    Prune();
    std::unique_ptr<CGdiObject> temp = NewOfType(object);
    temp->m_hObject = object;
    CGdiObject* answer = temp.get();
    maps.temporary.emplace(object, std::move(temp));
    return answer;
}

void CGdiObject::DeleteTempMap()
{
    // Temporaries never own their handles: clear them before they go.
    for (auto& entry : Maps().temporary)
        entry.second->m_hObject = nullptr;
    Maps().temporary.clear();
}

BOOL CGdiObject::Attach(HGDIOBJ object)
{
    if (object == nullptr || m_hObject != nullptr)
        return FALSE;
    m_hObject = object;
    CGdiHandleMaps& maps = Maps();
    if (auto it = maps.temporary.find(object); it != maps.temporary.end())
    {
        it->second->m_hObject = nullptr;
        maps.temporary.erase(it);
    }
    maps.permanent[object] = this;
    return TRUE;
}

HGDIOBJ CGdiObject::Detach()
{
    HGDIOBJ object = m_hObject;
    if (object != nullptr)
    {
        auto& permanent = Maps().permanent;
        if (auto it = permanent.find(object); it != permanent.end() && it->second == this)
            permanent.erase(it);
    }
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
