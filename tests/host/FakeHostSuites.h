// The host's handle and descriptor suites for tests, in memory: handles are
// counted (live, locks, disposes of unknown handles), descriptors are lists
// of keyed values, and every call the plug-in makes can be inspected.
// One instance at a time (the suites' procedures are plain functions).
#pragma once

#include "PluginInterface.h"

#include <cstdint>
#include <map>
#include <set>
#include <vector>

struct FakeDescValue
{
    DescriptorKeyID key = 0;
    DescriptorTypeID type = 0;
    int32_t integer = 0;
    double number = 0.0;
    bool boolean = false;
    // A key whose getter delivers nothing (the plug-in's default stays).
    bool empty = false;
};

// Descriptor values of the four kinds the plug-in exchanges; an empty one
// is listed without a value.
FakeDescValue DescInteger(DescriptorKeyID key, int32_t v);
FakeDescValue DescFloat(DescriptorKeyID key, double v);
FakeDescValue DescBoolean(DescriptorKeyID key, bool v);
FakeDescValue DescEmpty(DescriptorKeyID key, DescriptorTypeID type);

class FakeHostSuites
{
  public:
    FakeHostSuites();
    ~FakeHostSuites();
    FakeHostSuites(const FakeHostSuites&) = delete;
    FakeHostSuites& operator=(const FakeHostSuites&) = delete;

    static FakeHostSuites& Current();

    // Gives the record the handle suite and descriptor parameters.
    void Attach(FilterRecord& record, bool handles = true, bool descriptors = true);

    // A descriptor handle holding the values.
    HostDescriptorHandle MakeDescriptor(const std::vector<FakeDescValue>& values);
    // The values a descriptor handle holds (empty for an unknown handle).
    std::vector<FakeDescValue> Values(HostDescriptorHandle descriptor) const;
    bool IsLive(HostHandle handle) const { return m_handles.count(handle) != 0; }

    HostHandleProcs handleProcs{};
    HostReadDescriptorProcs readProcs{};
    HostWriteDescriptorProcs writeProcs{};
    HostDescriptorParameters descriptorParameters{};

    // What the host answers when a reader closes (errMissingParameter is
    // answered on its own when a listed key was not delivered).
    int16_t closeReadResult = noErr;

    // Calls seen.
    std::vector<DescriptorKeyID> readerKeys; // the key list of the last open
    int readersOpened = 0;
    int readersClosed = 0;
    int writersOpened = 0;
    int writersClosed = 0;
    int handlesDisposed = 0;
    int unknownDisposes = 0; // disposes of handles this host never made
    int locks = 0;

    // The suite's implementation.
    struct CReader;
    struct CWriter;
    std::map<HostHandle, std::vector<char>> m_handles; // live handles and their blocks
    std::map<HostHandle, std::vector<FakeDescValue>> m_descriptors;
    std::vector<HostHandle> m_disposed;

    HostHandle NewHandle(int32_t size);
    void DisposeHandle(HostHandle handle);
};
