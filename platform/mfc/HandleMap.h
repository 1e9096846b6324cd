// The class library's maps from handles to objects: the objects that own
// handles (process-wide, so that an owner destroyed late in the process's
// exit still finds the map) and the temporary objects made for handles
// that no object owns (per thread, freed with the thread or on request).
#pragma once

#include <memory>
#include <mutex>
#include <unordered_map>

template <typename Handle, typename Object> class THandleMap
{
  public:
    static THandleMap& Instance()
    {
        // Never destroyed: owners may outlive every other static.
        static THandleMap* const map = new THandleMap;
        return *map;
    }

    Object* Owner(Handle handle)
    {
        std::lock_guard<std::mutex> hold(m_lock);
        const auto it = m_owners.find(handle);
        return it != m_owners.end() ? it->second : nullptr;
    }
    void SetOwner(Handle handle, Object* object)
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_owners[handle] = object;
    }
    // Forgets the owner when it is `object`.
    void DropOwner(Handle handle, const Object* object)
    {
        std::lock_guard<std::mutex> hold(m_lock);
        const auto it = m_owners.find(handle);
        if (it != m_owners.end() && it->second == object)
            m_owners.erase(it);
    }

    // The calling thread's temporary objects.
    static std::unordered_map<Handle, std::unique_ptr<Object>>& Temporaries()
    {
        thread_local std::unordered_map<Handle, std::unique_ptr<Object>> temporaries;
        return temporaries;
    }

  private:
    std::mutex m_lock;
    std::unordered_map<Handle, Object*> m_owners;
};
