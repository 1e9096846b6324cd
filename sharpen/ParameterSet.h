// A named collection of parameters registered under small integer ids: the
// unit of persistence. A set loads all its parameters from one registry key,
// HKEY_CURRENT_USER "Software\Vantrel" \ the set's name, saves them there,
// writes them as preset text, and is reset, copied and snapshotted whole.
//
// Results: 0 success, -5 a registry key that cannot be opened or created, or
// a value that cannot be written.
#pragma once

#include "GenericParameter.h"

#include <iosfwd>
#include <map>
#include <string>

class CParameterSet
{
  public:
    // The registry key below HKEY_CURRENT_USER that holds every set.
    static constexpr const char* RegistryRoot = "Software\\Vantrel";

    CParameterSet();
    CParameterSet(const CParameterSet& other);
    CParameterSet(CParameterSet&& other) noexcept;
    ~CParameterSet();
    // A deep copy: name, names and a clone of each parameter under the same
    // ids; the parameters held before are deleted.
    CParameterSet& operator=(const CParameterSet& other);
    CParameterSet& operator=(CParameterSet&& other) noexcept;

    // Takes ownership of the parameter and registers it, and the name, under
    // the id. The parameter's own Name (its registry value and preset line
    // name) is set by the caller, normally to the same text. A parameter
    // already registered under the id is deleted; a null parameter is ignored.
    void Add(int id, const std::string& name, CGenericParameter* parameter);
    // The parameter registered under the id, or null.
    CGenericParameter* FindById(int id) const;
    // The parameter of the lowest id whose registration name is exactly the
    // text (case-sensitive), or null.
    CGenericParameter* FindByName(const std::string& name) const;
    // The source copies itself into the parameter registered under the id
    // (CGenericParameter::CopyTo); nothing happens when either is missing.
    void Assign(int id, const CGenericParameter* source);
    // Every parameter, or only those whose flags are non-zero, returns to its
    // default, in id order.
    void ResetToDefaults(bool flaggedOnly);
    // Reads every parameter from the registry; one whose value is missing or
    // bad returns to its default. -5 (nothing changed) when a key cannot be
    // opened.
    int Load();
    // Writes every parameter to the registry, creating the keys, in one
    // write of the store (another process sees all the values or none); -5
    // when a key cannot be created or a value cannot be written or saved.
    int Save() const;
    // The preset text: the name, then the line of every parameter whose flags
    // are non-zero, in id order. Always 0.
    int WriteText(std::ostream& out) const;
    CParameterSet Clone() const;
    // Deletes every parameter and empties the set.
    void DeleteAll();

    const std::map<int, CGenericParameter*>& Parameters() const { return m_Parameters; }
    const std::map<int, std::string>& Names() const { return m_Names; }

    // Registry sub-key below RegistryRoot (a path such as "Orbryn Zent\2.3")
    // and the first line of preset text.
    std::string Name;

  private:
    std::map<int, CGenericParameter*> m_Parameters; // owned
    std::map<int, std::string> m_Names;
};
