#include "ParameterSet.h"

#include <ostream>
#include <utility>

CParameterSet::CParameterSet() = default;

CParameterSet::CParameterSet(const CParameterSet& other)
{
    *this = other;
}

CParameterSet::CParameterSet(CParameterSet&& other) noexcept
    : Name(std::move(other.Name)), m_Parameters(std::move(other.m_Parameters)),
      m_Names(std::move(other.m_Names))
{
    other.m_Parameters.clear();
    other.m_Names.clear();
}

CParameterSet::~CParameterSet()
{
    DeleteAll();
}

CParameterSet& CParameterSet::operator=(const CParameterSet& other)
{
    if (this == &other)
        return *this;
    std::map<int, CGenericParameter*> clones;
    for (const auto& [id, parameter] : other.m_Parameters)
        clones.emplace(id, parameter->Clone());
    DeleteAll();
    Name = other.Name;
    m_Names = other.m_Names;
    m_Parameters = std::move(clones);
    return *this;
}

CParameterSet& CParameterSet::operator=(CParameterSet&& other) noexcept
{
    if (this == &other)
        return *this;
    DeleteAll();
    Name = std::move(other.Name);
    m_Parameters = std::move(other.m_Parameters);
    m_Names = std::move(other.m_Names);
    other.m_Parameters.clear();
    other.m_Names.clear();
    return *this;
}

void CParameterSet::Add(int id, const std::string& name, CGenericParameter* parameter)
{
    if (!parameter)
        return;
    CGenericParameter*& slot = m_Parameters[id];
    if (slot != parameter)
        delete slot;
    slot = parameter;
    m_Names[id] = name;
}

CGenericParameter* CParameterSet::FindById(int id) const
{
    auto it = m_Parameters.find(id);
    return it == m_Parameters.end() ? nullptr : it->second;
}

CGenericParameter* CParameterSet::FindByName(const std::string& name) const
{
    for (const auto& [id, registered] : m_Names)
        if (registered == name)
            return FindById(id);
    return nullptr;
}

void CParameterSet::Assign(int id, const CGenericParameter* source)
{
    CGenericParameter* target = FindById(id);
    if (source && target)
        source->CopyTo(target);
}

void CParameterSet::ResetToDefaults(bool flaggedOnly)
{
    for (const auto& [id, parameter] : m_Parameters)
        if (!flaggedOnly || parameter->Flags != 0)
            parameter->ResetToDefault();
}

int CParameterSet::Load()
{
    HKEY root = nullptr, key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, RegistryRoot, 0, KEY_READ, &root) != ERROR_SUCCESS)
        return -5;
    if (RegOpenKeyExA(root, Name.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
    {
        RegCloseKey(root);
        return -5;
    }
    // A value that is missing or bad is not an error of the set: that
    // parameter alone returns to its default.
    for (const auto& [id, parameter] : m_Parameters)
        if (parameter->Load(key) != 0)
            parameter->ResetToDefault();
    RegCloseKey(key);
    RegCloseKey(root);
    return 0;
}

int CParameterSet::Save() const
{
    // Every value in one write of the store, so that processes saving at
    // the same time never leave a mix of their values.
    platform::CRegistryWriteBatch batch;
    const REGSAM access = KEY_READ | KEY_CREATE_SUB_KEY | KEY_SET_VALUE;
    HKEY root = nullptr, key = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, RegistryRoot, 0, nullptr, REG_OPTION_NON_VOLATILE, access, nullptr,
                        &root, nullptr) != ERROR_SUCCESS)
        return -5;
    if (RegCreateKeyExA(root, Name.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, access, nullptr, &key,
                        nullptr) != ERROR_SUCCESS)
    {
        RegCloseKey(root);
        return -5;
    }
    int result = 0;
    for (const auto& [id, parameter] : m_Parameters)
        if (parameter->Save(key) != 0)
        {
            result = -5;
            break;
        }
    RegCloseKey(key);
    RegCloseKey(root);
    if (batch.Commit() != ERROR_SUCCESS)
        result = -5;
    return result;
}

int CParameterSet::WriteText(std::ostream& out) const
{
    out << Name << '\n';
    for (const auto& [id, parameter] : m_Parameters)
        if (parameter->Flags != 0)
            parameter->Write(out);
    return 0;
}

CParameterSet CParameterSet::Clone() const
{
    return CParameterSet(*this);
}

void CParameterSet::DeleteAll()
{
    for (auto& [id, parameter] : m_Parameters)
        delete parameter;
    m_Parameters.clear();
    m_Names.clear();
}
