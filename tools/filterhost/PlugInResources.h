// What the host learns about a plug-in from its resources, without running
// any of its code: the registration property list (resource type "PiPL")
// and the scripting terminology (type "AETE") that the registration names.
//
// Both are little-endian; four-character codes are stored as little-endian
// 32-bit values. The property list's layout is PiPL.h's.
#pragma once

#include "PiPL.h"
#include "WinTypes.h"

#include <cstdint>
#include <string>
#include <vector>

struct CPlugInProperties
{
    uint32_t kind = 0; // 'kind': '8BFM' for a filter
    std::string name;  // 'name': the menu entry
    std::string category;
    uint32_t version = 0;   // 'vers': interface version, major in the high 16 bits
    std::string entryPoint; // '8664': the entry point of 64-bit code
    bool haveModes = false;
    CPiPLProperty modes; // 'mode': one bit per document mode
    bool haveEnableRule = false;
    std::string enableRule; // 'enbl'
    bool haveMaxSize = false;
    int32_t maxRows = 0; // 'ms32'
    int32_t maxColumns = 0;
    bool haveTerminology = false; // 'hstm'
    uint32_t terminologyClass = 0;
    uint32_t terminologyEvent = 0;
    int16_t terminologyId = 0;

    // Whether the 'mode' bit set lists the document mode.
    bool ModeFlagSet(int mode) const { return haveModes && PiPLSupportsMode(modes, mode); }
};

// One parameter of a scripted step, as the terminology describes it.
struct CTermParameter
{
    std::string name;
    uint32_t key = 0;
    uint32_t type = 0;
    std::string description;
};

// The terminology of the plug-in's event: its name and its parameters.
struct CTerminology
{
    std::string eventName;
    std::vector<CTermParameter> parameters;

    // The parameter's name for the key; empty when the terminology does not
    // list it.
    std::string NameOf(uint32_t key) const;
};

// Parses a property list. False with a one-line reason for a malformed one.
bool ParsePlugInProperties(const BYTE* data, size_t size, CPlugInProperties& properties, std::string& error);

// Parses a terminology resource and takes the event of the given class and
// id. False with a reason for a malformed resource or a missing event.
bool ParseTerminology(const BYTE* data, size_t size, uint32_t eventClass, uint32_t eventId,
                      CTerminology& terminology, std::string& error);

// Reads the plug-in file's registration (and, when it names one and
// `terminology` is given, its terminology) as data, never loading its code.
// False with a one-line reason when the file has no readable registration;
// a missing or bad terminology only leaves `terminology` empty.
bool ReadPlugInResources(const std::string& path, CPlugInProperties& properties, CTerminology* terminology,
                         std::string& error);
