#include "PlugInResources.h"

#include "ByteReader.h"
#include "HostCodes.h"
#include "WinModule.h"

namespace
{
// Takes the properties this host reads; false when one is too short to
// hold its value.
bool TakeProperties(const std::vector<CPiPLProperty>& list, CPlugInProperties& p, std::string& error)
{
    auto find = [&](uint32_t key, size_t minimum) -> const CPiPLProperty*
    {
        const CPiPLProperty* property = FindPiPLProperty(list, key);
        if (property && property->data.size() < minimum)
        {
            error = "property '" + FourCharText(key) + "' is too short";
            return nullptr;
        }
        return property;
    };
    if (const CPiPLProperty* kind = find(kPiPLKeyKind, 4))
        p.kind = PiPLValue32(*kind);
    if (const CPiPLProperty* name = find(kPiPLKeyName, 0))
        p.name = PiPLPascalString(*name);
    if (const CPiPLProperty* category = find(kPiPLKeyCategory, 0))
        p.category = PiPLPascalString(*category);
    if (const CPiPLProperty* version = find(kPiPLKeyVersion, 4))
        p.version = PiPLValue32(*version);
    if (const CPiPLProperty* entry = find(kPiPLKeyEntryPoint64, 0))
        p.entryPoint = PiPLCString(*entry);
    if (const CPiPLProperty* modes = find(kPiPLKeyModes, 2))
    {
        p.haveModes = true;
        p.modes = *modes;
    }
    if (const CPiPLProperty* rule = find(kPiPLKeyEnableRule, 0))
    {
        p.haveEnableRule = true;
        p.enableRule = PiPLCString(*rule);
    }
    if (const CPiPLProperty* size = find(kPiPLKeyMaxSize, 8))
    {
        p.haveMaxSize = true;
        p.maxRows = int32_t(PiPLValue32(*size, 0));
        p.maxColumns = int32_t(PiPLValue32(*size, 4));
    }
    if (const CPiPLProperty* terminology = find(kPiPLKeyTerminology, 14))
    {
        p.haveTerminology = true;
        p.terminologyClass = PiPLValue32(*terminology, 4);
        p.terminologyEvent = PiPLValue32(*terminology, 8);
        p.terminologyId = int16_t(terminology->data[12] | terminology->data[13] << 8);
    }
    return error.empty();
}

// Reads one resource of the module; false with a reason when it is missing.
bool ResourceBytes(HMODULE module, WORD id, LPCSTR type, const BYTE*& data, size_t& size)
{
    HRSRC found = FindResourceA(module, MAKEINTRESOURCE(id), type);
    HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
    data = loaded ? static_cast<const BYTE*>(LockResource(loaded)) : nullptr;
    size = data ? SizeofResource(module, found) : 0;
    return data != nullptr;
}

void SkipClass(CByteReader& r)
{
    r.PascalString();
    r.U32();
    r.PascalString();
    for (int n = r.I16(); n > 0 && r.Ok(); --n)
    {
        r.PascalString();
        r.U32();
        r.U32();
        r.PascalString();
        r.I16();
    }
    for (int n = r.I16(); n > 0 && r.Ok(); --n)
    {
        r.U32();
        for (int forms = r.I16(); forms > 0 && r.Ok(); --forms)
            r.U32();
    }
}
} // namespace

std::string CTerminology::NameOf(uint32_t key) const
{
    for (const CTermParameter& p : parameters)
        if (p.key == key)
            return p.name;
    return std::string();
}

bool ParsePlugInProperties(const BYTE* data, size_t size, CPlugInProperties& properties, std::string& error)
{
    properties = CPlugInProperties();
    std::vector<CPiPLProperty> list;
    std::string why;
    if (!ParsePiPL(data, size, &list, &why))
    {
        error = "malformed registration resource: " + why;
        return false;
    }
    error.clear();
    return TakeProperties(list, properties, error);
}

bool ParseTerminology(const BYTE* data, size_t size, uint32_t eventClass, uint32_t eventId,
                      CTerminology& terminology, std::string& error)
{
    terminology = CTerminology();
    CByteReader r(data, size);
    r.I16();   // reserved
    r.Take(2); // version
    r.I16();   // language
    r.I16();   // script
    for (int suites = r.I16(); suites > 0 && r.Ok(); --suites)
    {
        r.PascalString(); // name
        r.PascalString(); // description
        r.U32();          // suite id
        r.I16();          // level
        r.I16();          // version
        for (int events = r.I16(); events > 0 && r.Ok(); --events)
        {
            CTerminology event;
            event.eventName = r.PascalString();
            r.PascalString(); // description
            const uint32_t cls = r.U32();
            const uint32_t id = r.U32();
            r.U32();          // reply type
            r.PascalString(); // reply description
            r.I16();          // reply flags
            r.U32();          // direct parameter type
            r.PascalString(); // direct parameter description
            r.I16();          // direct parameter flags
            for (int params = r.I16(); params > 0 && r.Ok(); --params)
            {
                CTermParameter p;
                p.name = r.PascalString();
                p.key = r.U32();
                p.type = r.U32();
                p.description = r.PascalString();
                r.I16(); // flags
                event.parameters.push_back(p);
            }
            if (r.Ok() && cls == eventClass && id == eventId)
            {
                terminology = event;
                return true;
            }
        }
        for (int classes = r.I16(); classes > 0 && r.Ok(); --classes)
            SkipClass(r);
        for (int comparisons = r.I16(); comparisons > 0 && r.Ok(); --comparisons)
        {
            r.PascalString();
            r.U32();
            r.PascalString();
        }
        for (int enumerations = r.I16(); enumerations > 0 && r.Ok(); --enumerations)
        {
            r.U32();
            for (int n = r.I16(); n > 0 && r.Ok(); --n)
            {
                r.PascalString();
                r.U32();
                r.PascalString();
            }
        }
    }
    error = r.Ok() ? "the terminology has no event '" + FourCharText(eventClass) + "'/'" +
                         FourCharText(eventId) + "'"
                   : std::string("the terminology resource is malformed");
    return false;
}

bool ReadPlugInResources(const std::string& path, CPlugInProperties& properties, CTerminology* terminology,
                         std::string& error)
{
    // The loader gives a file name without an extension the ".dll" of
    // Windows; a trailing '.' tells it to take the name as it stands.
    std::string name = path;
    const size_t slash = name.find_last_of('/');
    if (name.find('.', slash == std::string::npos ? 0 : slash + 1) == std::string::npos)
        name += '.';
    HMODULE module = LoadLibraryExA(name.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (!module)
    {
        error = "cannot read " + path + ": " + platform::GetLastLoadErrorText();
        return false;
    }
    const BYTE* data = nullptr;
    size_t size = 0;
    bool ok = false;
    if (!ResourceBytes(module, kPiPLResourceId, kPiPLResourceType, data, size))
        error = path + " has no registration resource (PiPL " + std::to_string(kPiPLResourceId) +
                "): it is not a filter plug-in";
    else if (ParsePlugInProperties(data, size, properties, error))
        ok = true;
    else
        error = path + ": " + error;
    if (ok && terminology)
    {
        std::string ignored;
        *terminology = CTerminology();
        if (properties.haveTerminology &&
            ResourceBytes(module, WORD(properties.terminologyId), "AETE", data, size))
            ParseTerminology(data, size, properties.terminologyClass, properties.terminologyEvent,
                             *terminology, ignored);
    }
    FreeLibrary(module);
    return ok;
}
