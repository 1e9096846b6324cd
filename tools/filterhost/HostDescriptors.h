// The host's descriptor read and write suites over its descriptors
// (Descriptor.h), which live in host handles (HostHandles.h).
//
// Reading: a reader delivers the descriptor's items in their order; each
// getter reads the current item and answers paramErr when its type does not
// fit (an integer reads as a float; counts read as integers and back; texts
// and strings read as each other). Close answers errMissingParameter when a
// key of the reader's key list was never delivered, else the first getter
// error, else 0. Pinned getters clamp the value into the given range.
// Writing: a writer collects items (a key written twice keeps its last
// value) and its close hands back a new handle that the caller owns.
#pragma once

#include "Descriptor.h"
#include "PluginInterface.h"

// The suites a filter record's descriptor parameters point to (version 0,
// all procedures present).
HostReadDescriptorProcs* HostReadDescriptorSuite();
HostWriteDescriptorProcs* HostWriteDescriptorSuite();

// A new host handle holding the descriptor; null when there is no memory.
HostDescriptorHandle NewDescriptorHandle(const CDescriptor& descriptor);
// The descriptor a handle holds; false for a null handle or one that holds
// no descriptor of this host.
bool ReadDescriptorHandle(HostDescriptorHandle handle, CDescriptor& descriptor);

// Readers and writers opened and not yet closed.
size_t OpenDescriptorTokens();
