// The host's scripting descriptors: the values of a filter step that the
// host records in an action and plays back.
//
// A descriptor is a handle (HandleSuite.h) of keyed, typed values that only
// the host's procedures read and write. Reading: open a reader on the
// record's descriptor with the zero-terminated list of keys the filter
// knows, ask for keys one after the other (each answers its type) and read
// each with the getter of its type, then close the reader. Writing: open a
// writer, put the values, close it; the close hands back a new descriptor,
// which the filter stores into the descriptor parameters for the host to
// record (disposing the one held before through the handle suite).
//
// Version 0 of both suites is what filters of this interface know: a suite
// of a newer version is not to be used by them.
#pragma once

#include "HandleSuite.h"

#include <cstdint>

#pragma pack(push, 4)

typedef uint32_t DescriptorKeyID;   // a four-character key ('keyR')
typedef uint32_t DescriptorTypeID;  // a four-character value type ('long')
typedef uint32_t DescriptorUnitID;  // the unit of a unit float
typedef uint32_t DescriptorEnumID;  // an enumerated value
typedef uint32_t DescriptorClassID; // an object class
typedef HostHandle HostDescriptorHandle;

// A reader or writer, opaque to the filter.
typedef struct HostDescriptorReader* ReadDescriptorToken;
typedef struct HostDescriptorWriter* WriteDescriptorToken;

// Value types, as four-character codes (see FourCC in PluginInterface.h).
constexpr DescriptorTypeID kDescTypeInteger = 0x6C6F6E67;        // 'long'
constexpr DescriptorTypeID kDescTypeFloat = 0x646F7562;          // 'doub'
constexpr DescriptorTypeID kDescTypeBoolean = 0x626F6F6C;        // 'bool'
constexpr DescriptorTypeID kDescTypeNull = 0x6E756C6C;           // 'null'
constexpr DescriptorTypeID kDescTypeImageReference = 0x23496D52; // '#ImR'

// How the host treats the filter's dialog when it plays a step back (playInfo)
// and how the filter wants it recorded (recordInfo).
enum : int16_t
{
    HOST_DIALOG_DONT_DISPLAY = 0, // the dialog is not shown unless the filter needs it
    HOST_DIALOG_DISPLAY = 1,      // the dialog is shown
    HOST_DIALOG_SILENT = 2,       // no dialog may be shown
};

// A reference to an object, as the host's simple references are.
struct DescriptorSimpleReference
{
    DescriptorClassID desiredClass;
    DescriptorKeyID keyForm;
    struct
    {
        uint8_t name[256]; // length-prefixed
        int32_t index;
        DescriptorTypeID type;
        DescriptorEnumID value;
    } keyData;
};

// ---- reading ---------------------------------------------------------------

// A reader over the descriptor for the zero-terminated list of keys; null
// when the descriptor is null or no reader can be had.
typedef ReadDescriptorToken (*OpenReadDescriptorProc)(HostDescriptorHandle descriptor,
                                                      DescriptorKeyID* keyArray);
// Ends reading: 0, or errMissingParameter when a key of the list was never
// delivered, or another error of the host's.
typedef int16_t (*CloseReadDescriptorProc)(ReadDescriptorToken token);
// The next key of the descriptor with its type and flags; non-zero while
// there is one.
typedef uint8_t (*GetKeyProc)(ReadDescriptorToken token, DescriptorKeyID* key, DescriptorTypeID* type,
                              int32_t* flags);
typedef int16_t (*GetIntegerProc)(ReadDescriptorToken token, int32_t* value);
typedef int16_t (*GetFloatProc)(ReadDescriptorToken token, double* value);
typedef int16_t (*GetUnitFloatProc)(ReadDescriptorToken token, DescriptorUnitID* unit, double* value);
typedef int16_t (*GetBooleanProc)(ReadDescriptorToken token, uint8_t* value);
typedef int16_t (*GetTextProc)(ReadDescriptorToken token, HostHandle* text);
typedef int16_t (*GetAliasProc)(ReadDescriptorToken token, HostHandle* alias);
typedef int16_t (*GetEnumeratedProc)(ReadDescriptorToken token, DescriptorEnumID* value);
typedef int16_t (*GetClassProc)(ReadDescriptorToken token, DescriptorClassID* value);
typedef int16_t (*GetSimpleReferenceProc)(ReadDescriptorToken token, DescriptorSimpleReference* value);
typedef int16_t (*GetObjectProc)(ReadDescriptorToken token, DescriptorClassID* type,
                                 HostDescriptorHandle* value);
typedef int16_t (*GetCountProc)(ReadDescriptorToken token, uint32_t* value);
// A length-prefixed string into a buffer of 256 bytes.
typedef int16_t (*GetStringProc)(ReadDescriptorToken token, uint8_t* value);
typedef int16_t (*GetPinnedIntegerProc)(ReadDescriptorToken token, int32_t minimum, int32_t maximum,
                                        int32_t* value);
typedef int16_t (*GetPinnedFloatProc)(ReadDescriptorToken token, const double* minimum, const double* maximum,
                                      double* value);
typedef int16_t (*GetPinnedUnitFloatProc)(ReadDescriptorToken token, const double* minimum,
                                          const double* maximum, DescriptorUnitID* unit, double* value);

constexpr int16_t kReadDescriptorProcsVersion = 0;
constexpr int16_t kReadDescriptorProcsCount = 18;

struct HostReadDescriptorProcs
{
    int16_t readDescriptorProcsVersion; // kReadDescriptorProcsVersion
    int16_t numReadDescriptorProcs;     // procedures that follow
    OpenReadDescriptorProc openReadDescriptorProc;
    CloseReadDescriptorProc closeReadDescriptorProc;
    GetKeyProc getKeyProc;
    GetIntegerProc getIntegerProc;
    GetFloatProc getFloatProc;
    GetUnitFloatProc getUnitFloatProc;
    GetBooleanProc getBooleanProc;
    GetTextProc getTextProc;
    GetAliasProc getAliasProc;
    GetEnumeratedProc getEnumeratedProc;
    GetClassProc getClassProc;
    GetSimpleReferenceProc getSimpleReferenceProc;
    GetObjectProc getObjectProc;
    GetCountProc getCountProc;
    GetStringProc getStringProc;
    GetPinnedIntegerProc getPinnedIntegerProc;
    GetPinnedFloatProc getPinnedFloatProc;
    GetPinnedUnitFloatProc getPinnedUnitFloatProc;
};

// ---- writing ---------------------------------------------------------------

// A writer for a new descriptor; null when none can be had.
typedef WriteDescriptorToken (*OpenWriteDescriptorProc)();
// Ends writing and hands back the new descriptor (the caller owns it until
// it gives it to the host in the descriptor parameters).
typedef int16_t (*CloseWriteDescriptorProc)(WriteDescriptorToken token, HostDescriptorHandle* descriptor);
typedef int16_t (*PutIntegerProc)(WriteDescriptorToken token, DescriptorKeyID key, int32_t value);
typedef int16_t (*PutFloatProc)(WriteDescriptorToken token, DescriptorKeyID key, const double* value);
typedef int16_t (*PutUnitFloatProc)(WriteDescriptorToken token, DescriptorKeyID key, DescriptorUnitID unit,
                                    const double* value);
typedef int16_t (*PutBooleanProc)(WriteDescriptorToken token, DescriptorKeyID key, uint8_t value);
typedef int16_t (*PutTextProc)(WriteDescriptorToken token, DescriptorKeyID key, HostHandle text);
typedef int16_t (*PutAliasProc)(WriteDescriptorToken token, DescriptorKeyID key, HostHandle alias);
typedef int16_t (*PutEnumeratedProc)(WriteDescriptorToken token, DescriptorKeyID key, DescriptorTypeID type,
                                     DescriptorEnumID value);
typedef int16_t (*PutClassProc)(WriteDescriptorToken token, DescriptorKeyID key, DescriptorClassID value);
typedef int16_t (*PutSimpleReferenceProc)(WriteDescriptorToken token, DescriptorKeyID key,
                                          const DescriptorSimpleReference* value);
typedef int16_t (*PutObjectProc)(WriteDescriptorToken token, DescriptorKeyID key, DescriptorClassID type,
                                 HostDescriptorHandle value);
typedef int16_t (*PutCountProc)(WriteDescriptorToken token, DescriptorKeyID key, uint32_t value);
// A length-prefixed string.
typedef int16_t (*PutStringProc)(WriteDescriptorToken token, DescriptorKeyID key, const uint8_t* value);
typedef int16_t (*PutScopedClassProc)(WriteDescriptorToken token, DescriptorKeyID key,
                                      DescriptorClassID value);
typedef int16_t (*PutScopedObjectProc)(WriteDescriptorToken token, DescriptorKeyID key,
                                       DescriptorClassID type, HostDescriptorHandle value);

constexpr int16_t kWriteDescriptorProcsVersion = 0;
constexpr int16_t kWriteDescriptorProcsCount = 16;

struct HostWriteDescriptorProcs
{
    int16_t writeDescriptorProcsVersion; // kWriteDescriptorProcsVersion
    int16_t numWriteDescriptorProcs;     // procedures that follow
    OpenWriteDescriptorProc openWriteDescriptorProc;
    CloseWriteDescriptorProc closeWriteDescriptorProc;
    PutIntegerProc putIntegerProc;
    PutFloatProc putFloatProc;
    PutUnitFloatProc putUnitFloatProc;
    PutBooleanProc putBooleanProc;
    PutTextProc putTextProc;
    PutAliasProc putAliasProc;
    PutEnumeratedProc putEnumeratedProc;
    PutClassProc putClassProc;
    PutSimpleReferenceProc putSimpleReferenceProc;
    PutObjectProc putObjectProc;
    PutCountProc putCountProc;
    PutStringProc putStringProc;
    PutScopedClassProc putScopedClassProc;
    PutScopedObjectProc putScopedObjectProc;
};

// ---- the record's descriptor parameters -------------------------------------

constexpr int16_t kDescriptorParametersVersion = 0;

struct HostDescriptorParameters
{
    int16_t descriptorParametersVersion; // kDescriptorParametersVersion
    int16_t playInfo;                    // HOST_DIALOG_...: how the host plays the step back
    int16_t recordInfo;                  // HOST_DIALOG_...: how the filter wants it recorded
    HostDescriptorHandle descriptor;     // the step's values, or null
    HostWriteDescriptorProcs* writeDescriptorProcs;
    HostReadDescriptorProcs* readDescriptorProcs;
};

#pragma pack(pop)

static_assert(sizeof(HostReadDescriptorProcs) == 4 + 18 * sizeof(void*), "packed to 4 bytes");
static_assert(sizeof(HostWriteDescriptorProcs) == 4 + 16 * sizeof(void*), "packed to 4 bytes");
static_assert(sizeof(HostDescriptorParameters) == 8 + 3 * sizeof(void*), "packed to 4 bytes");
