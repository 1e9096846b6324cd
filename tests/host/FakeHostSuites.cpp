#include "FakeHostSuites.h"

#include <algorithm>
#include <cassert>
#include <memory>

namespace
{
FakeHostSuites* g_current = nullptr;

HostHandle FakeNew(int32_t size)
{
    return FakeHostSuites::Current().NewHandle(size);
}
void FakeDispose(HostHandle handle)
{
    FakeHostSuites::Current().DisposeHandle(handle);
}
int32_t FakeGetSize(HostHandle handle)
{
    auto& h = FakeHostSuites::Current().m_handles;
    auto it = h.find(handle);
    return it == h.end() ? 0 : int32_t(it->second.size());
}
int16_t FakeSetSize(HostHandle handle, int32_t size)
{
    auto& h = FakeHostSuites::Current().m_handles;
    auto it = h.find(handle);
    if (it == h.end())
        return nilHandleErr;
    it->second.resize(size_t(size));
    *handle = it->second.data();
    return noErr;
}
char* FakeLock(HostHandle handle, uint8_t)
{
    ++FakeHostSuites::Current().locks;
    return handle ? *handle : nullptr;
}
void FakeUnlock(HostHandle) {}
void FakeRecoverSpace(int32_t) {}
void FakeDisposeRegular(HostHandle handle)
{
    FakeHostSuites::Current().DisposeHandle(handle);
}
} // namespace

struct FakeHostSuites::CReader
{
    std::vector<FakeDescValue> values;
    size_t next = 0;
    std::set<DescriptorKeyID> listed;
    std::set<DescriptorKeyID> delivered;
};

struct FakeHostSuites::CWriter
{
    std::vector<FakeDescValue> values;
};

namespace
{
FakeHostSuites::CReader* Reader(ReadDescriptorToken token)
{
    return reinterpret_cast<FakeHostSuites::CReader*>(token);
}
FakeHostSuites::CWriter* Writer(WriteDescriptorToken token)
{
    return reinterpret_cast<FakeHostSuites::CWriter*>(token);
}
const FakeDescValue* Current(ReadDescriptorToken token)
{
    auto* r = Reader(token);
    return r->next > 0 && r->next <= r->values.size() ? &r->values[r->next - 1] : nullptr;
}

ReadDescriptorToken OpenRead(HostDescriptorHandle descriptor, DescriptorKeyID* keys)
{
    FakeHostSuites& host = FakeHostSuites::Current();
    host.readerKeys.clear();
    for (DescriptorKeyID* k = keys; k && *k; ++k)
        host.readerKeys.push_back(*k);
    if (!descriptor)
        return nullptr;
    ++host.readersOpened;
    auto* reader = new FakeHostSuites::CReader;
    reader->values = host.Values(descriptor);
    reader->listed.insert(host.readerKeys.begin(), host.readerKeys.end());
    return reinterpret_cast<ReadDescriptorToken>(reader);
}
int16_t CloseRead(ReadDescriptorToken token)
{
    FakeHostSuites& host = FakeHostSuites::Current();
    std::unique_ptr<FakeHostSuites::CReader> reader(Reader(token));
    ++host.readersClosed;
    if (host.closeReadResult != noErr)
        return host.closeReadResult;
    for (DescriptorKeyID key : reader->listed)
        if (!reader->delivered.count(key))
            return errMissingParameter;
    return noErr;
}
uint8_t GetKey(ReadDescriptorToken token, DescriptorKeyID* key, DescriptorTypeID* type, int32_t* flags)
{
    auto* r = Reader(token);
    if (r->next >= r->values.size())
        return 0;
    const FakeDescValue& v = r->values[r->next++];
    *key = v.key;
    *type = v.type;
    *flags = 0;
    r->delivered.insert(v.key);
    return 1;
}
int16_t GetInteger(ReadDescriptorToken token, int32_t* value)
{
    const FakeDescValue* v = Current(token);
    if (!v || v->empty)
        return errMissingParameter;
    *value = v->integer;
    return noErr;
}
int16_t GetFloat(ReadDescriptorToken token, double* value)
{
    const FakeDescValue* v = Current(token);
    if (!v || v->empty)
        return errMissingParameter;
    *value = v->number;
    return noErr;
}
int16_t GetBoolean(ReadDescriptorToken token, uint8_t* value)
{
    const FakeDescValue* v = Current(token);
    if (!v || v->empty)
        return errMissingParameter;
    *value = v->boolean ? 1 : 0;
    return noErr;
}

WriteDescriptorToken OpenWrite()
{
    ++FakeHostSuites::Current().writersOpened;
    return reinterpret_cast<WriteDescriptorToken>(new FakeHostSuites::CWriter);
}
int16_t CloseWrite(WriteDescriptorToken token, HostDescriptorHandle* descriptor)
{
    FakeHostSuites& host = FakeHostSuites::Current();
    std::unique_ptr<FakeHostSuites::CWriter> writer(Writer(token));
    ++host.writersClosed;
    *descriptor = host.MakeDescriptor(writer->values);
    return noErr;
}
int16_t PutInteger(WriteDescriptorToken token, DescriptorKeyID key, int32_t value)
{
    Writer(token)->values.push_back(DescInteger(key, value));
    return noErr;
}
int16_t PutFloat(WriteDescriptorToken token, DescriptorKeyID key, const double* value)
{
    Writer(token)->values.push_back(DescFloat(key, *value));
    return noErr;
}
int16_t PutBoolean(WriteDescriptorToken token, DescriptorKeyID key, uint8_t value)
{
    Writer(token)->values.push_back(DescBoolean(key, value != 0));
    return noErr;
}

// Procedures the plug-in never calls: present, so the suites count as
// complete, and failing when called.
template <class... A> int16_t Unused(A...)
{
    assert(false && "the plug-in called a descriptor procedure it does not use");
    return paramErr;
}
} // namespace

FakeDescValue DescInteger(DescriptorKeyID key, int32_t v)
{
    FakeDescValue d;
    d.key = key;
    d.type = kDescTypeInteger;
    d.integer = v;
    return d;
}

FakeDescValue DescFloat(DescriptorKeyID key, double v)
{
    FakeDescValue d;
    d.key = key;
    d.type = kDescTypeFloat;
    d.number = v;
    return d;
}

FakeDescValue DescBoolean(DescriptorKeyID key, bool v)
{
    FakeDescValue d;
    d.key = key;
    d.type = kDescTypeBoolean;
    d.boolean = v;
    return d;
}

FakeDescValue DescEmpty(DescriptorKeyID key, DescriptorTypeID type)
{
    FakeDescValue d;
    d.key = key;
    d.type = type;
    d.empty = true;
    return d;
}

FakeHostSuites::FakeHostSuites()
{
    g_current = this;
    handleProcs = {kHandleProcsVersion, kHandleProcsCount, FakeNew,    FakeDispose,      FakeGetSize,
                   FakeSetSize,         FakeLock,          FakeUnlock, FakeRecoverSpace, FakeDisposeRegular};
    readProcs.readDescriptorProcsVersion = kReadDescriptorProcsVersion;
    readProcs.numReadDescriptorProcs = kReadDescriptorProcsCount;
    readProcs.openReadDescriptorProc = OpenRead;
    readProcs.closeReadDescriptorProc = CloseRead;
    readProcs.getKeyProc = GetKey;
    readProcs.getIntegerProc = GetInteger;
    readProcs.getFloatProc = GetFloat;
    readProcs.getUnitFloatProc = Unused<ReadDescriptorToken, DescriptorUnitID*, double*>;
    readProcs.getBooleanProc = GetBoolean;
    readProcs.getTextProc = Unused<ReadDescriptorToken, HostHandle*>;
    readProcs.getAliasProc = Unused<ReadDescriptorToken, HostHandle*>;
    readProcs.getEnumeratedProc = Unused<ReadDescriptorToken, DescriptorEnumID*>;
    readProcs.getClassProc = Unused<ReadDescriptorToken, DescriptorClassID*>;
    readProcs.getSimpleReferenceProc = Unused<ReadDescriptorToken, DescriptorSimpleReference*>;
    readProcs.getObjectProc = Unused<ReadDescriptorToken, DescriptorClassID*, HostDescriptorHandle*>;
    readProcs.getCountProc = Unused<ReadDescriptorToken, uint32_t*>;
    readProcs.getStringProc = Unused<ReadDescriptorToken, uint8_t*>;
    readProcs.getPinnedIntegerProc = Unused<ReadDescriptorToken, int32_t, int32_t, int32_t*>;
    readProcs.getPinnedFloatProc = Unused<ReadDescriptorToken, const double*, const double*, double*>;
    readProcs.getPinnedUnitFloatProc =
        Unused<ReadDescriptorToken, const double*, const double*, DescriptorUnitID*, double*>;

    writeProcs.writeDescriptorProcsVersion = kWriteDescriptorProcsVersion;
    writeProcs.numWriteDescriptorProcs = kWriteDescriptorProcsCount;
    writeProcs.openWriteDescriptorProc = OpenWrite;
    writeProcs.closeWriteDescriptorProc = CloseWrite;
    writeProcs.putIntegerProc = PutInteger;
    writeProcs.putFloatProc = PutFloat;
    writeProcs.putUnitFloatProc =
        Unused<WriteDescriptorToken, DescriptorKeyID, DescriptorUnitID, const double*>;
    writeProcs.putBooleanProc = PutBoolean;
    writeProcs.putTextProc = Unused<WriteDescriptorToken, DescriptorKeyID, HostHandle>;
    writeProcs.putAliasProc = Unused<WriteDescriptorToken, DescriptorKeyID, HostHandle>;
    writeProcs.putEnumeratedProc =
        Unused<WriteDescriptorToken, DescriptorKeyID, DescriptorTypeID, DescriptorEnumID>;
    writeProcs.putClassProc = Unused<WriteDescriptorToken, DescriptorKeyID, DescriptorClassID>;
    writeProcs.putSimpleReferenceProc =
        Unused<WriteDescriptorToken, DescriptorKeyID, const DescriptorSimpleReference*>;
    writeProcs.putObjectProc =
        Unused<WriteDescriptorToken, DescriptorKeyID, DescriptorClassID, HostDescriptorHandle>;
    writeProcs.putCountProc = Unused<WriteDescriptorToken, DescriptorKeyID, uint32_t>;
    writeProcs.putStringProc = Unused<WriteDescriptorToken, DescriptorKeyID, const uint8_t*>;
    writeProcs.putScopedClassProc = Unused<WriteDescriptorToken, DescriptorKeyID, DescriptorClassID>;
    writeProcs.putScopedObjectProc =
        Unused<WriteDescriptorToken, DescriptorKeyID, DescriptorClassID, HostDescriptorHandle>;

    descriptorParameters.descriptorParametersVersion = kDescriptorParametersVersion;
    descriptorParameters.playInfo = HOST_DIALOG_DONT_DISPLAY;
    descriptorParameters.recordInfo = HOST_DIALOG_DISPLAY;
    descriptorParameters.readDescriptorProcs = &readProcs;
    descriptorParameters.writeDescriptorProcs = &writeProcs;
}

FakeHostSuites::~FakeHostSuites()
{
    for (auto& [handle, block] : m_handles)
        delete handle;
    for (HostHandle handle : m_disposed)
        delete handle;
    g_current = nullptr;
}

FakeHostSuites& FakeHostSuites::Current()
{
    assert(g_current);
    return *g_current;
}

void FakeHostSuites::Attach(FilterRecord& record, bool handles, bool descriptors)
{
    record.handleProcs = handles ? &handleProcs : nullptr;
    record.descriptorParameters = descriptors ? &descriptorParameters : nullptr;
}

HostHandle FakeHostSuites::NewHandle(int32_t size)
{
    HostHandle handle = new char*;
    std::vector<char>& block = m_handles[handle];
    block.assign(size_t(size), 0);
    *handle = block.data();
    return handle;
}

void FakeHostSuites::DisposeHandle(HostHandle handle)
{
    auto it = m_handles.find(handle);
    if (it == m_handles.end())
    {
        ++unknownDisposes;
        return;
    }
    m_handles.erase(it);
    m_descriptors.erase(handle);
    // Kept until the end, so that no later handle has the same address.
    m_disposed.push_back(handle);
    ++handlesDisposed;
}

HostDescriptorHandle FakeHostSuites::MakeDescriptor(const std::vector<FakeDescValue>& values)
{
    HostHandle handle = NewHandle(8);
    m_descriptors[handle] = values;
    return handle;
}

std::vector<FakeDescValue> FakeHostSuites::Values(HostDescriptorHandle descriptor) const
{
    auto it = m_descriptors.find(descriptor);
    return it == m_descriptors.end() ? std::vector<FakeDescValue>() : it->second;
}
