#include "FilterHost.h"

#include "HostDescriptors.h"
#include "HostHandles.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstring>
#include <map>

namespace
{
// The data word of each plug-in file, for the life of the process (a host
// keeps it across the plug-in's calls and runs).
intptr_t& DataWordOf(const std::string& path)
{
    static std::map<std::string, intptr_t> words;
    return words[path];
}

// What the record's platformData points to: the host's window (none here).
struct CHostPlatformData
{
    intptr_t window = 0;
};

CHostPlatformData& PlatformData()
{
    static CHostPlatformData data;
    return data;
}

// Bounds a plug-in's Continue loop: more calls than this means it never
// empties its rectangles.
constexpr long kMaxContinueCalls = 1000000;

bool RectEmpty(const Rect& r)
{
    return r.bottom <= r.top || r.right <= r.left;
}

std::string RectText(const Rect& r)
{
    return "rows " + std::to_string(r.top) + ".." + std::to_string(r.bottom) + ", columns " +
           std::to_string(r.left) + ".." + std::to_string(r.right);
}
} // namespace

CPlugInModule::~CPlugInModule()
{
    Unload();
}

bool CPlugInModule::Load(const std::string& path, const std::string& entryPoint, std::string& error)
{
    Unload();
    dlerror();
    m_module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!m_module)
    {
        const char* why = dlerror();
        error = "cannot load the plug-in " + path + ": " + (why ? why : "unknown reason");
        return false;
    }
    void* entry = dlsym(m_module, entryPoint.c_str());
    if (!entry)
    {
        error = "the plug-in " + path + " does not export its entry point " + entryPoint;
        Unload();
        return false;
    }
    m_entry = reinterpret_cast<FilterEntryProc>(entry);
    m_data = &DataWordOf(path);
    return true;
}

void CPlugInModule::Unload()
{
    if (m_module)
        dlclose(m_module);
    m_module = nullptr;
    m_entry = nullptr;
    m_data = nullptr;
}

int16_t CPlugInModule::Call(int16_t selector, FilterRecord* record)
{
    int16_t result = kUnansweredResult;
    m_entry(selector, record, m_data, &result);
    return result;
}

std::string ResultText(int16_t result)
{
    const char* meaning = result == userCanceledErr       ? "cancelled"
                          : result == memFullErr          ? "out of memory"
                          : result == ioErr               ? "input/output error"
                          : result == paramErr            ? "bad parameter"
                          : result == nilHandleErr        ? "null handle"
                          : result == errMissingParameter ? "missing parameter"
                                                          : nullptr;
    std::string text = std::to_string(result);
    return meaning ? text + " (" + meaning + ")" : text;
}

const char* SelectorName(int16_t selector)
{
    static constexpr const char* kNames[] = {"About", "Parameters", "Prepare", "Start", "Continue", "Finish"};
    return selector >= 0 && selector < 6 ? kNames[selector] : "an unknown selector";
}

CFilterRun::CFilterRun(CPlugInModule& plugIn, const CRunInput& input) : m_plugIn(plugIn), m_input(input)
{
    ResetRecord();
}

CFilterRun::~CFilterRun()
{
    DisposeHostHandle(m_descriptorParameters.descriptor);
}

void CFilterRun::ResetRecord()
{
    DisposeHostHandle(m_descriptorParameters.descriptor);
    m_descriptorParameters = HostDescriptorParameters{};
    m_descriptorParameters.descriptorParametersVersion = kDescriptorParametersVersion;
    m_descriptorParameters.playInfo = HOST_DIALOG_DONT_DISPLAY;
    m_descriptorParameters.recordInfo = HOST_DIALOG_DONT_DISPLAY;
    m_descriptorParameters.writeDescriptorProcs = HostWriteDescriptorSuite();
    m_descriptorParameters.readDescriptorProcs = HostReadDescriptorSuite();

    m_record = FilterRecord{};
    if (const CHostDocument* doc = m_input.document)
    {
        m_record.imageSize = Point{int16_t(doc->height), int16_t(doc->width)};
        m_record.planes = int16_t(doc->planes);
        m_record.imageMode = int16_t(doc->mode);
        m_record.inLayerPlanes = int16_t(doc->layerPlanes);
        m_record.inTransparencyMask = doc->transparency ? 1 : 0;
        m_record.inLayerMasks = 0;
        m_record.isFloating = m_input.floating ? 1 : 0;
        m_record.haveMask = m_input.mask ? 1 : 0;
        // The plug-in asks for its areas in Start (rectangles left empty
        // ask for nothing); the host merges through the selection unless
        // the plug-in turns that off.
        m_record.autoMask = 1;
    }
    m_record.platformData = &PlatformData();
    m_record.handleProcs = HostHandleSuite();
    m_record.descriptorParameters = &m_descriptorParameters;
}

bool CFilterRun::Call(int16_t selector, std::string& error)
{
    const int16_t result = m_plugIn.Call(selector, &m_record);
    if (result == noErr)
        return true;
    // A cancel in the plug-in's dialog is the user's answer, not a refusal.
    if (result == userCanceledErr && selector != HOST_SELECTOR_ABOUT &&
        m_descriptorParameters.playInfo == HOST_DIALOG_DISPLAY)
    {
        error = std::string("cancelled in the plug-in's dialog (") + SelectorName(selector) + " answered " +
                ResultText(result) + "); nothing is saved";
        return false;
    }
    error = result == kUnansweredResult
                ? std::string("the plug-in gave no answer to ") + SelectorName(selector)
                : std::string(selector == HOST_SELECTOR_ABOUT ? "the plug-in could not show its About box: "
                                                              : "the plug-in refused the run: ") +
                      SelectorName(selector) + " answered " + ResultText(result);
    return false;
}

CDescriptor CFilterRun::TakeRecorded()
{
    CDescriptor recorded;
    HostDescriptorHandle handle = m_descriptorParameters.descriptor;
    if (handle)
        ReadDescriptorHandle(handle, recorded);
    DisposeHostHandle(handle);
    m_descriptorParameters.descriptor = nullptr;
    return recorded;
}

bool CFilterRun::CurrentValues(CDescriptor& values, std::string& error)
{
    ResetRecord();
    values = CDescriptor();
    if (!Call(HOST_SELECTOR_FINISH, error))
        return false;
    values = TakeRecorded();
    return true;
}

bool CFilterRun::About(std::string& error)
{
    ResetRecord();
    return Call(HOST_SELECTOR_ABOUT, error);
}

bool CFilterRun::Run(const CDescriptor& values, bool showDialog, CHostDocument& result, CDescriptor& recorded,
                     std::string& error)
{
    ResetRecord();
    recorded = CDescriptor();
    m_resultStarted = false;
    HostDescriptorHandle given = NewDescriptorHandle(values);
    if (!given)
    {
        error = "not enough memory for the scripting values";
        return false;
    }
    const uint64_t givenSerial = HostHandleSerial(given);
    m_descriptorParameters.descriptor = given;
    m_descriptorParameters.playInfo = showDialog ? HOST_DIALOG_DISPLAY : HOST_DIALOG_DONT_DISPLAY;

    if (!Call(HOST_SELECTOR_PARAMETERS, error) || !Call(HOST_SELECTOR_PREPARE, error) ||
        !Call(HOST_SELECTOR_START, error) || !ContinueRounds(result, error))
        return false;
    if (!m_resultStarted)
        result = *m_input.document; // the plug-in wrote nothing
    if (!Call(HOST_SELECTOR_FINISH, error))
        return false;
    // The descriptor given, left in place by a plug-in that neither read
    // nor replaced it, is no recording.
    if (HostHandleSerial(m_descriptorParameters.descriptor) == givenSerial)
    {
        DisposeHostHandle(m_descriptorParameters.descriptor);
        m_descriptorParameters.descriptor = nullptr;
    }
    recorded = TakeRecorded();
    return true;
}

bool CFilterRun::CheckRequest(const Rect& rect, int lo, int hi, const char* what, std::string& error) const
{
    const CHostDocument& doc = *m_input.document;
    if (RectEmpty(rect))
        return true;
    if (rect.top < 0 || rect.left < 0 || UINT(rect.bottom) > doc.height || UINT(rect.right) > doc.width)
    {
        error = std::string("the plug-in asked for ") + what + " " + RectText(rect) + ", outside the " +
                std::to_string(doc.width) + " x " + std::to_string(doc.height) + " document";
        return false;
    }
    if (lo < 0 || hi < lo || hi >= doc.planes)
    {
        error = std::string("the plug-in asked for ") + what + " planes " + std::to_string(lo) + ".." +
                std::to_string(hi) + " of a document of " + std::to_string(doc.planes);
        return false;
    }
    return true;
}

bool CFilterRun::ContinueRounds(CHostDocument& result, std::string& error)
{
    for (long call = 0;; ++call)
    {
        const Rect in = m_record.inRect, out = m_record.outRect, mask = m_record.maskRect;
        if (RectEmpty(in) && RectEmpty(out) && RectEmpty(mask))
            return true;
        if (call == kMaxContinueCalls)
        {
            error = "the plug-in never finished: it still asked for pixels after " +
                    std::to_string(kMaxContinueCalls) + " Continue calls";
            return false;
        }
        if (!CheckRequest(in, m_record.inLoPlane, m_record.inHiPlane, "input", error) ||
            !CheckRequest(out, m_record.outLoPlane, m_record.outHiPlane, "output", error) ||
            !CheckRequest(mask, 0, 0, "mask", error))
            return false;
        const int outLo = m_record.outLoPlane, outHi = m_record.outHiPlane;
        ProvideInput();
        ProvideMask();
        bool direct = false;
        ProvideOutput(result, direct);
        if (!Call(HOST_SELECTOR_CONTINUE, error))
            return false;
        TakeOutput(result, direct, out, outLo, outHi);
    }
}

void CFilterRun::SetBuffer(Buffer which, void* data, size_t rowBytes)
{
    // The record is packed: its fields are assigned, never bound to
    // references.
    const int32_t stride = int32_t(rowBytes);
    switch (which)
    {
    case Buffer::In:
        m_record.inData = data;
        m_record.inRowBytes = stride;
        break;
    case Buffer::Out:
        m_record.outData = data;
        m_record.outRowBytes = stride;
        break;
    case Buffer::Mask:
        m_record.maskData = data;
        m_record.maskRowBytes = stride;
        break;
    }
}

void CFilterRun::ProvideInput()
{
    const CHostDocument& doc = *m_input.document;
    const Rect r = m_record.inRect;
    m_inCopy.clear();
    SetBuffer(Buffer::In, nullptr, 0);
    if (RectEmpty(r))
        return;
    const size_t sample = doc.SampleBytes();
    const int lo = m_record.inLoPlane, hi = m_record.inHiPlane;
    if (lo == 0 && hi == doc.planes - 1)
    {
        // Whole pixels: the buffer is the document itself.
        SetBuffer(Buffer::In, const_cast<BYTE*>(doc.Row(UINT(r.top)) + size_t(r.left) * doc.planes * sample),
                  doc.RowBytes());
        return;
    }
    const size_t width = size_t(r.right - r.left), planes = size_t(hi - lo + 1);
    const size_t rowBytes = width * planes * sample;
    m_inCopy.resize(rowBytes * size_t(r.bottom - r.top));
    for (int y = r.top; y < r.bottom; ++y)
    {
        const BYTE* src = doc.Row(UINT(y)) + size_t(r.left) * doc.planes * sample;
        BYTE* dst = m_inCopy.data() + size_t(y - r.top) * rowBytes;
        for (size_t x = 0; x < width; ++x)
            std::memcpy(dst + x * planes * sample, src + (x * doc.planes + lo) * sample, planes * sample);
    }
    SetBuffer(Buffer::In, m_inCopy.data(), rowBytes);
}

void CFilterRun::ProvideMask()
{
    const Rect r = m_record.maskRect;
    SetBuffer(Buffer::Mask, nullptr, 0);
    if (!m_input.mask || RectEmpty(r))
        return;
    const CHostDocument& doc = *m_input.document;
    SetBuffer(Buffer::Mask,
              const_cast<BYTE*>(m_input.mask->data() + size_t(r.top) * doc.width + size_t(r.left)),
              doc.width);
}

void CFilterRun::ProvideOutput(CHostDocument& result, bool& direct)
{
    const CHostDocument& doc = *m_input.document;
    const Rect r = m_record.outRect;
    direct = false;
    m_outBuffer.clear();
    SetBuffer(Buffer::Out, nullptr, 0);
    if (RectEmpty(r))
        return;
    const size_t sample = doc.SampleBytes();
    const int lo = m_record.outLoPlane, hi = m_record.outHiPlane;
    const bool whole = r.top == 0 && r.left == 0 && UINT(r.bottom) == doc.height &&
                       UINT(r.right) == doc.width && lo == 0 && hi == doc.planes - 1;
    if (!m_resultStarted)
    {
        // The result starts as the document where the plug-in is not asked
        // to write; when it writes everything the output buffer is the
        // result itself, and holds nothing of the input.
        m_resultStarted = true;
        result.mode = doc.mode;
        result.width = doc.width;
        result.height = doc.height;
        result.planes = doc.planes;
        result.layerPlanes = doc.layerPlanes;
        result.transparency = doc.transparency;
        if (whole)
        {
            result.data.assign(doc.data.size(), kPoisonByte);
            SetBuffer(Buffer::Out, result.data.data(), result.RowBytes());
            direct = true;
            return;
        }
        result.data = doc.data;
    }
    const size_t rowBytes = size_t(r.right - r.left) * size_t(hi - lo + 1) * sample;
    m_outBuffer.assign(rowBytes * size_t(r.bottom - r.top), kPoisonByte);
    SetBuffer(Buffer::Out, m_outBuffer.data(), rowBytes);
}

void CFilterRun::TakeOutput(CHostDocument& result, bool direct, const Rect& r, int lo, int hi)
{
    if (RectEmpty(r))
        return;
    const CHostDocument& doc = *m_input.document;
    const size_t sample = doc.SampleBytes();
    const size_t width = size_t(r.right - r.left), planes = size_t(hi - lo + 1);
    const size_t rowBytes = width * planes * sample;
    // With automatic masking the host lays the output over the input
    // through the selection; a floating selection is taken whole.
    const bool merge = m_record.autoMask && m_input.mask && !m_input.floating;
    // Written in place and laid over nothing: the result already holds it.
    if (direct && !merge)
        return;
    for (int y = r.top; y < r.bottom; ++y)
    {
        BYTE* dst = result.Row(UINT(y)) + size_t(r.left) * doc.planes * sample;
        const BYTE* src = direct ? dst : m_outBuffer.data() + size_t(y - r.top) * rowBytes;
        const BYTE* before = doc.Row(UINT(y)) + size_t(r.left) * doc.planes * sample;
        const BYTE* selection =
            merge ? m_input.mask->data() + size_t(y) * doc.width + size_t(r.left) : nullptr;
        for (size_t x = 0; x < width; ++x)
        {
            const size_t srcAt = direct ? (x * doc.planes + lo) * sample : x * planes * sample;
            const size_t dstAt = (x * doc.planes + lo) * sample;
            if (!selection)
            {
                if (!direct)
                    std::memcpy(dst + dstAt, src + srcAt, planes * sample);
                continue;
            }
            const int m = selection[x];
            for (size_t p = 0; p < planes; ++p)
            {
                int32_t a = 0, b = 0;
                if (sample == 2)
                {
                    uint16_t s16, d16;
                    std::memcpy(&s16, before + dstAt + 2 * p, 2);
                    std::memcpy(&d16, src + srcAt + 2 * p, 2);
                    a = s16;
                    b = d16;
                }
                else
                {
                    a = before[dstAt + p];
                    b = src[srcAt + p];
                }
                // a + (b - a) * m / 255, rounded to the nearest value.
                const int32_t d = (b - a) * m;
                const int32_t v = a + (d >= 0 ? (d + 127) / 255 : -((-d + 127) / 255));
                if (sample == 2)
                {
                    const uint16_t v16 = uint16_t(v);
                    std::memcpy(dst + dstAt + 2 * p, &v16, 2);
                }
                else
                    dst[dstAt + p] = BYTE(v);
            }
        }
    }
}
