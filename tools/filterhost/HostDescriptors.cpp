#include "HostDescriptors.h"

#include "HostHandles.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <unordered_set>

struct HostDescriptorReader
{
    CDescriptor descriptor;
    size_t next = 0;
    const CDescItem* current = nullptr;
    std::vector<DescriptorKeyID> expected; // keys asked for and not delivered yet
    int16_t error = noErr;
};

struct HostDescriptorWriter
{
    CDescriptor descriptor;
};

namespace
{
// Open tokens, so that a token the host never handed out (or already
// closed) is refused instead of used.
struct CTokenTable
{
    std::mutex lock;
    std::unordered_set<const void*> open;
};

CTokenTable& Tokens()
{
    static CTokenTable table;
    return table;
}

void Register(const void* token)
{
    std::lock_guard<std::mutex> guard(Tokens().lock);
    Tokens().open.insert(token);
}

bool Unregister(const void* token)
{
    std::lock_guard<std::mutex> guard(Tokens().lock);
    return Tokens().open.erase(token) != 0;
}

bool IsOpen(const void* token)
{
    std::lock_guard<std::mutex> guard(Tokens().lock);
    return token && Tokens().open.count(token) != 0;
}

// ---- reading ---------------------------------------------------------------

// The current item of an open reader, or null after recording paramErr.
const CDescItem* Current(ReadDescriptorToken token, const void* destination)
{
    if (!IsOpen(token))
        return nullptr;
    if (!token->current || !destination)
    {
        if (token->error == noErr)
            token->error = paramErr;
        return nullptr;
    }
    return token->current;
}

int16_t Refuse(ReadDescriptorToken token)
{
    if (IsOpen(token) && token->error == noErr)
        token->error = paramErr;
    return paramErr;
}

ReadDescriptorToken OpenReader(HostDescriptorHandle descriptor, DescriptorKeyID* keyArray)
{
    auto* reader = new (std::nothrow) HostDescriptorReader;
    if (!reader)
        return nullptr;
    if (!ReadDescriptorHandle(descriptor, reader->descriptor))
    {
        delete reader;
        return nullptr;
    }
    for (DescriptorKeyID* key = keyArray; key && *key; ++key)
        reader->expected.push_back(*key);
    Register(reader);
    return reader;
}

int16_t CloseReader(ReadDescriptorToken token)
{
    if (!Unregister(token))
        return paramErr;
    const int16_t result = !token->expected.empty() ? errMissingParameter : token->error;
    delete token;
    return result;
}

uint8_t GetKey(ReadDescriptorToken token, DescriptorKeyID* key, DescriptorTypeID* type, int32_t* flags)
{
    if (!IsOpen(token))
        return 0;
    const std::vector<CDescItem>& items = token->descriptor.Items();
    if (token->next >= items.size())
    {
        token->current = nullptr;
        return 0;
    }
    token->current = &items[token->next++];
    std::erase(token->expected, token->current->key);
    if (key)
        *key = token->current->key;
    if (type)
        *type = token->current->TypeCode();
    if (flags)
        *flags = 0;
    return 1;
}

// The current item as a number: integers, floats and unit floats.
bool Number(const CDescItem& item, double& value)
{
    if (item.kind == DescKind::Integer)
        value = item.integer;
    else if (item.kind == DescKind::Float || item.kind == DescKind::UnitFloat)
        value = item.number;
    else
        return false;
    return true;
}

// The current item as an integer: integers, and floats with a whole value.
bool Whole(const CDescItem& item, int32_t& value)
{
    double number = 0.0;
    if (item.kind == DescKind::Integer)
        value = item.integer;
    else if (Number(item, number) && number == std::trunc(number) && number >= -2147483648.0 &&
             number <= 2147483647.0)
        value = int32_t(number);
    else
        return false;
    return true;
}

int16_t GetInteger(ReadDescriptorToken token, int32_t* value)
{
    const CDescItem* item = Current(token, value);
    if (!item)
        return paramErr;
    return Whole(*item, *value) ? noErr : Refuse(token);
}

int16_t GetFloat(ReadDescriptorToken token, double* value)
{
    const CDescItem* item = Current(token, value);
    if (!item)
        return paramErr;
    return Number(*item, *value) ? noErr : Refuse(token);
}

int16_t GetUnitFloat(ReadDescriptorToken token, DescriptorUnitID* unit, double* value)
{
    const CDescItem* item = Current(token, value);
    if (!item || !unit)
        return item ? Refuse(token) : paramErr;
    if (!Number(*item, *value))
        return Refuse(token);
    // A plain number has no unit: '#Nne'.
    *unit = item->kind == DescKind::UnitFloat ? item->unit : 0x234E6E65;
    return noErr;
}

int16_t GetBoolean(ReadDescriptorToken token, uint8_t* value)
{
    const CDescItem* item = Current(token, value);
    if (!item)
        return paramErr;
    if (item->kind != DescKind::Boolean)
        return Refuse(token);
    *value = item->integer ? 1 : 0;
    return noErr;
}

// A new handle with the item's bytes, for the kinds given.
int16_t GetBytes(ReadDescriptorToken token, HostHandle* handle, DescKind kind)
{
    const CDescItem* item = Current(token, handle);
    if (!item)
        return paramErr;
    if (item->kind != kind)
        return Refuse(token);
    *handle = HostHandleFromBytes(item->bytes);
    return *handle ? noErr : memFullErr;
}

int16_t GetText(ReadDescriptorToken token, HostHandle* text)
{
    return GetBytes(token, text, DescKind::Text);
}

int16_t GetAlias(ReadDescriptorToken token, HostHandle* alias)
{
    return GetBytes(token, alias, DescKind::Alias);
}

int16_t GetEnumerated(ReadDescriptorToken token, DescriptorEnumID* value)
{
    const CDescItem* item = Current(token, value);
    if (!item)
        return paramErr;
    if (item->kind != DescKind::Enumerated)
        return Refuse(token);
    *value = item->code;
    return noErr;
}

int16_t GetClass(ReadDescriptorToken token, DescriptorClassID* value)
{
    const CDescItem* item = Current(token, value);
    if (!item)
        return paramErr;
    if (item->kind != DescKind::Class)
        return Refuse(token);
    *value = item->code;
    return noErr;
}

int16_t GetSimpleReference(ReadDescriptorToken token, DescriptorSimpleReference* value)
{
    const CDescItem* item = Current(token, value);
    if (!item)
        return paramErr;
    if (item->kind != DescKind::Reference || item->bytes.size() != sizeof *value)
        return Refuse(token);
    std::memcpy(value, item->bytes.data(), sizeof *value);
    return noErr;
}

int16_t GetObject(ReadDescriptorToken token, DescriptorClassID* type, HostDescriptorHandle* value)
{
    const CDescItem* item = Current(token, value);
    if (!item || !type)
        return item ? Refuse(token) : paramErr;
    if (item->kind != DescKind::Object)
        return Refuse(token);
    *type = item->code;
    *value = HostHandleFromBytes(item->bytes);
    return *value ? noErr : memFullErr;
}

int16_t GetCount(ReadDescriptorToken token, uint32_t* value)
{
    const CDescItem* item = Current(token, value);
    if (!item)
        return paramErr;
    int32_t whole = 0;
    if (!Whole(*item, whole) || whole < 0)
        return Refuse(token);
    *value = uint32_t(whole);
    return noErr;
}

int16_t GetString(ReadDescriptorToken token, uint8_t* value)
{
    const CDescItem* item = Current(token, value);
    if (!item)
        return paramErr;
    if (item->kind != DescKind::Text)
        return Refuse(token);
    const size_t length = std::min<size_t>(item->bytes.size(), 255);
    value[0] = uint8_t(length);
    std::memcpy(value + 1, item->bytes.data(), length);
    return noErr;
}

int16_t GetPinnedInteger(ReadDescriptorToken token, int32_t minimum, int32_t maximum, int32_t* value)
{
    const int16_t result = GetInteger(token, value);
    if (result == noErr)
        *value = std::clamp(*value, minimum, std::max(minimum, maximum));
    return result;
}

void Pin(const double* minimum, const double* maximum, double& value)
{
    if (minimum && value < *minimum)
        value = *minimum;
    if (maximum && value > *maximum)
        value = *maximum;
}

int16_t GetPinnedFloat(ReadDescriptorToken token, const double* minimum, const double* maximum, double* value)
{
    const int16_t result = GetFloat(token, value);
    if (result == noErr)
        Pin(minimum, maximum, *value);
    return result;
}

int16_t GetPinnedUnitFloat(ReadDescriptorToken token, const double* minimum, const double* maximum,
                           DescriptorUnitID* unit, double* value)
{
    const int16_t result = GetUnitFloat(token, unit, value);
    if (result == noErr)
        Pin(minimum, maximum, *value);
    return result;
}

// ---- writing ---------------------------------------------------------------

WriteDescriptorToken OpenWriter()
{
    auto* writer = new (std::nothrow) HostDescriptorWriter;
    if (writer)
        Register(writer);
    return writer;
}

int16_t CloseWriter(WriteDescriptorToken token, HostDescriptorHandle* descriptor)
{
    if (!Unregister(token))
        return paramErr;
    HostDescriptorHandle handle = NewDescriptorHandle(token->descriptor);
    delete token;
    if (descriptor)
        *descriptor = handle;
    else
        DisposeHostHandle(handle);
    return handle ? noErr : memFullErr;
}

int16_t Put(WriteDescriptorToken token, CDescItem item, DescriptorKeyID key)
{
    if (!IsOpen(token))
        return paramErr;
    item.key = key;
    token->descriptor.Set(item);
    return noErr;
}

int16_t PutInteger(WriteDescriptorToken token, DescriptorKeyID key, int32_t value)
{
    return Put(token, CDescItem::MakeInteger(key, value), key);
}

int16_t PutFloat(WriteDescriptorToken token, DescriptorKeyID key, const double* value)
{
    if (!value)
        return paramErr;
    return Put(token, CDescItem::MakeFloat(key, *value), key);
}

int16_t PutUnitFloat(WriteDescriptorToken token, DescriptorKeyID key, DescriptorUnitID unit,
                     const double* value)
{
    if (!value)
        return paramErr;
    CDescItem item = CDescItem::MakeFloat(key, *value);
    item.kind = DescKind::UnitFloat;
    item.unit = unit;
    return Put(token, item, key);
}

int16_t PutBoolean(WriteDescriptorToken token, DescriptorKeyID key, uint8_t value)
{
    return Put(token, CDescItem::MakeBoolean(key, value != 0), key);
}

int16_t PutBytes(WriteDescriptorToken token, DescriptorKeyID key, HostHandle handle, DescKind kind)
{
    if (!IsHostHandle(handle))
        return nilHandleErr;
    CDescItem item;
    item.kind = kind;
    item.bytes = HostHandleBytes(handle);
    return Put(token, item, key);
}

int16_t PutText(WriteDescriptorToken token, DescriptorKeyID key, HostHandle text)
{
    return PutBytes(token, key, text, DescKind::Text);
}

int16_t PutAlias(WriteDescriptorToken token, DescriptorKeyID key, HostHandle alias)
{
    return PutBytes(token, key, alias, DescKind::Alias);
}

int16_t PutEnumerated(WriteDescriptorToken token, DescriptorKeyID key, DescriptorTypeID type,
                      DescriptorEnumID value)
{
    CDescItem item;
    item.kind = DescKind::Enumerated;
    item.unit = type;
    item.code = value;
    return Put(token, item, key);
}

int16_t PutClass(WriteDescriptorToken token, DescriptorKeyID key, DescriptorClassID value)
{
    CDescItem item;
    item.kind = DescKind::Class;
    item.code = value;
    return Put(token, item, key);
}

int16_t PutSimpleReference(WriteDescriptorToken token, DescriptorKeyID key,
                           const DescriptorSimpleReference* value)
{
    if (!value)
        return paramErr;
    CDescItem item;
    item.kind = DescKind::Reference;
    const BYTE* bytes = reinterpret_cast<const BYTE*>(value);
    item.bytes.assign(bytes, bytes + sizeof *value);
    return Put(token, item, key);
}

int16_t PutObject(WriteDescriptorToken token, DescriptorKeyID key, DescriptorClassID type,
                  HostDescriptorHandle value)
{
    CDescriptor nested;
    if (!ReadDescriptorHandle(value, nested))
        return paramErr;
    CDescItem item;
    item.kind = DescKind::Object;
    item.code = type;
    item.bytes = nested.Serialize();
    return Put(token, item, key);
}

int16_t PutCount(WriteDescriptorToken token, DescriptorKeyID key, uint32_t value)
{
    if (value > 2147483647u)
        return paramErr;
    return Put(token, CDescItem::MakeInteger(key, int32_t(value)), key);
}

int16_t PutString(WriteDescriptorToken token, DescriptorKeyID key, const uint8_t* value)
{
    if (!value)
        return paramErr;
    CDescItem item;
    item.kind = DescKind::Text;
    item.bytes.assign(value + 1, value + 1 + value[0]);
    return Put(token, item, key);
}
} // namespace

HostReadDescriptorProcs* HostReadDescriptorSuite()
{
    static HostReadDescriptorProcs suite{
        kReadDescriptorProcsVersion,
        kReadDescriptorProcsCount,
        OpenReader,
        CloseReader,
        GetKey,
        GetInteger,
        GetFloat,
        GetUnitFloat,
        GetBoolean,
        GetText,
        GetAlias,
        GetEnumerated,
        GetClass,
        GetSimpleReference,
        GetObject,
        GetCount,
        GetString,
        GetPinnedInteger,
        GetPinnedFloat,
        GetPinnedUnitFloat,
    };
    return &suite;
}

HostWriteDescriptorProcs* HostWriteDescriptorSuite()
{
    static HostWriteDescriptorProcs suite{
        kWriteDescriptorProcsVersion,
        kWriteDescriptorProcsCount,
        OpenWriter,
        CloseWriter,
        PutInteger,
        PutFloat,
        PutUnitFloat,
        PutBoolean,
        PutText,
        PutAlias,
        PutEnumerated,
        PutClass,
        PutSimpleReference,
        PutObject,
        PutCount,
        PutString,
        PutClass,  // a scoped class is kept as a class
        PutObject, // a scoped object as an object
    };
    return &suite;
}

HostDescriptorHandle NewDescriptorHandle(const CDescriptor& descriptor)
{
    return HostHandleFromBytes(descriptor.Serialize());
}

bool ReadDescriptorHandle(HostDescriptorHandle handle, CDescriptor& descriptor)
{
    if (!IsHostHandle(handle))
        return false;
    const std::vector<BYTE> bytes = HostHandleBytes(handle);
    return CDescriptor::Deserialize(bytes.data(), bytes.size(), descriptor);
}

size_t OpenDescriptorTokens()
{
    std::lock_guard<std::mutex> guard(Tokens().lock);
    return Tokens().open.size();
}
