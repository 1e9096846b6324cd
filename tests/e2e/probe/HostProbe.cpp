// A filter plug-in that probes its host: what it does is chosen by the
// scripting value 'actn', and Finish records what it saw, so that tests can
// check the host's side of every selector. With HOST_PROBE_TRACE set, every
// selector called is logged in that file.
//
// Actions (the filter inverts colour planes: v -> max - v, alpha kept):
//   0 invert the whole document in one Continue, automatic masking off
//   1 invert in strips of 7 rows and one plane at a time
//   2 invert everything and leave automatic masking on (the host merges)
//   3 refuse in Continue (user cancelled)
//   4 ask for the whole output but write only its left half
//   5 ask for pixels outside the document
//   6 ask for one pixel again and again, never emptying the rectangles
// Finish records: every item that Prepare read, each put back with its own
// type; 'clls' the selector calls of the process (kept in the data word's
// handle); 'cont' the Continue calls of the run; 'mode', 'plns', 'flot',
// 'mask', 'dlog' what the record said (mode, planes, floating, mask
// present, playInfo).
#include "PluginInterface.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
struct CProbeGlobals
{
    int32_t calls;
    int32_t continues;
    int32_t action;
    int32_t stripTop;
    int32_t stripPlane;
    int16_t playInfo;
};

// What Prepare read, put back by Finish.
struct CEcho
{
    DescriptorKeyID key;
    DescriptorTypeID type;
    int32_t integer;
    double number;
    DescriptorUnitID unit;
    uint8_t boolean;
    std::vector<char> bytes;
};

std::vector<CEcho>& Echoes()
{
    static std::vector<CEcho> echoes;
    return echoes;
}

CProbeGlobals* Globals(FilterRecord* record, intptr_t* data)
{
    HostHandleProcs* h = record->handleProcs;
    if (!h)
        return nullptr;
    if (*data == 0)
    {
        HostHandle handle = h->newProc(sizeof(CProbeGlobals));
        if (!handle)
            return nullptr;
        *data = reinterpret_cast<intptr_t>(handle);
    }
    return reinterpret_cast<CProbeGlobals*>(h->lockProc(reinterpret_cast<HostHandle>(*data), 1));
}

void Release(FilterRecord* record, intptr_t* data)
{
    record->handleProcs->unlockProc(reinterpret_cast<HostHandle>(*data));
}

void ReadValues(FilterRecord* record, CProbeGlobals* g)
{
    HostDescriptorParameters* p = record->descriptorParameters;
    Echoes().clear();
    g->action = 0;
    if (!p || !p->descriptor)
        return;
    HostReadDescriptorProcs* r = p->readDescriptorProcs;
    DescriptorKeyID keys[] = {FourCC("actn"), 0};
    ReadDescriptorToken token = r->openReadDescriptorProc(p->descriptor, keys);
    if (!token)
        return;
    DescriptorKeyID key = 0;
    DescriptorTypeID type = 0;
    int32_t flags = 0;
    while (r->getKeyProc(token, &key, &type, &flags))
    {
        CEcho e{key, type, 0, 0.0, 0, 0, {}};
        HostHandle handle = nullptr;
        if (type == kDescTypeInteger)
            r->getIntegerProc(token, &e.integer);
        else if (type == kDescTypeFloat)
            r->getFloatProc(token, &e.number);
        else if (type == kDescTypeBoolean)
            r->getBooleanProc(token, &e.boolean);
        else if (type == FourCC("UntF"))
            r->getUnitFloatProc(token, &e.unit, &e.number);
        else if (type == FourCC("TEXT") && r->getTextProc(token, &handle) == noErr)
        {
            const int32_t size = record->handleProcs->getSizeProc(handle);
            const char* text = record->handleProcs->lockProc(handle, 0);
            e.bytes.assign(text, text + size);
            record->handleProcs->disposeProc(handle);
        }
        else
            continue; // not echoed
        if (key == FourCC("actn"))
            g->action = e.integer;
        Echoes().push_back(e);
    }
    r->closeReadDescriptorProc(token);
    record->handleProcs->disposeProc(p->descriptor);
    p->descriptor = nullptr;
}

void WriteValues(FilterRecord* record, CProbeGlobals* g)
{
    HostDescriptorParameters* p = record->descriptorParameters;
    if (!p)
        return;
    HostWriteDescriptorProcs* w = p->writeDescriptorProcs;
    WriteDescriptorToken token = w->openWriteDescriptorProc();
    for (const CEcho& e : Echoes())
    {
        if (e.type == kDescTypeInteger)
            w->putIntegerProc(token, e.key, e.integer);
        else if (e.type == kDescTypeFloat)
            w->putFloatProc(token, e.key, &e.number);
        else if (e.type == kDescTypeBoolean)
            w->putBooleanProc(token, e.key, e.boolean);
        else if (e.type == FourCC("UntF"))
            w->putUnitFloatProc(token, e.key, e.unit, &e.number);
        else
        {
            HostHandle text = record->handleProcs->newProc(int32_t(e.bytes.size()));
            std::memcpy(record->handleProcs->lockProc(text, 0), e.bytes.data(), e.bytes.size());
            w->putTextProc(token, e.key, text);
            record->handleProcs->disposeProc(text);
        }
    }
    w->putIntegerProc(token, FourCC("clls"), g->calls);
    w->putIntegerProc(token, FourCC("cont"), g->continues);
    w->putIntegerProc(token, FourCC("mode"), record->imageMode);
    w->putIntegerProc(token, FourCC("plns"), record->planes);
    w->putIntegerProc(token, FourCC("flot"), record->isFloating);
    w->putIntegerProc(token, FourCC("mask"), record->haveMask && record->maskData ? 1 : 0);
    w->putIntegerProc(token, FourCC("dlog"), g->playInfo);
    if (p->descriptor)
        record->handleProcs->disposeProc(p->descriptor);
    p->descriptor = nullptr;
    w->closeWriteDescriptorProc(token, &p->descriptor);
}

void Request(FilterRecord* r, Rect rect, int lo, int hi)
{
    r->inRect = r->outRect = r->maskRect = rect;
    r->inLoPlane = r->outLoPlane = int16_t(lo);
    r->inHiPlane = r->outHiPlane = int16_t(hi);
}

void RequestNothing(FilterRecord* r)
{
    Request(r, Rect{0, 0, 0, 0}, 0, 0);
}

bool Sixteen(const FilterRecord* r)
{
    return r->imageMode == HOST_MODE_GRAY16 || r->imageMode == HOST_MODE_RGB48;
}

// Inverts the colour planes of the request (in the record's rectangles and
// planes) from the input into the output, for `columns` of its columns.
void Invert(FilterRecord* r, int columns)
{
    const int planes = r->inHiPlane - r->inLoPlane + 1;
    const int rows = r->inRect.bottom - r->inRect.top;
    const int colourPlanes = r->inLayerPlanes;
    const size_t sample = Sixteen(r) ? 2 : 1;
    for (int y = 0; y < rows; ++y)
    {
        const char* in = static_cast<const char*>(r->inData) + size_t(y) * r->inRowBytes;
        char* out = static_cast<char*>(r->outData) + size_t(y) * r->outRowBytes;
        for (int x = 0; x < columns; ++x)
            for (int p = 0; p < planes; ++p)
            {
                const size_t at = (size_t(x) * planes + p) * sample;
                const bool colour = r->inLoPlane + p < colourPlanes;
                if (sample == 2)
                {
                    uint16_t v;
                    std::memcpy(&v, in + at, 2);
                    if (colour)
                        v = uint16_t(32768 - std::min<int>(v, 32768));
                    std::memcpy(out + at, &v, 2);
                }
                else
                    out[at] = colour ? char(255 - uint8_t(in[at])) : in[at];
            }
    }
}

int16_t Start(FilterRecord* r, CProbeGlobals* g)
{
    const Rect whole{0, 0, r->imageSize.v, r->imageSize.h};
    g->continues = 0;
    g->stripTop = 0;
    g->stripPlane = 0;
    r->autoMask = g->action == 2 ? 1 : 0;
    switch (g->action)
    {
    case 1:
        Request(r, Rect{0, 0, int16_t(std::min<int>(7, r->imageSize.v)), r->imageSize.h}, 0, 0);
        break;
    case 5:
        Request(r, Rect{0, 0, int16_t(r->imageSize.v + 1), r->imageSize.h}, 0, r->planes - 1);
        break;
    case 6:
        Request(r, Rect{0, 0, 1, 1}, 0, 0);
        break;
    default:
        Request(r, whole, 0, r->planes - 1);
    }
    return noErr;
}

int16_t Continue(FilterRecord* r, CProbeGlobals* g)
{
    ++g->continues;
    switch (g->action)
    {
    case 3:
        return userCanceledErr;
    case 4:
        Invert(r, r->inRect.right / 2);
        RequestNothing(r);
        return noErr;
    case 6:
        return noErr; // the same request again, for ever
    case 1:
    {
        Invert(r, r->inRect.right - r->inRect.left);
        if (++g->stripPlane == r->planes)
        {
            g->stripPlane = 0;
            g->stripTop += 7;
        }
        if (g->stripTop >= r->imageSize.v)
        {
            RequestNothing(r);
            return noErr;
        }
        const int bottom = std::min<int>(g->stripTop + 7, r->imageSize.v);
        Request(r, Rect{int16_t(g->stripTop), 0, int16_t(bottom), r->imageSize.h}, g->stripPlane,
                g->stripPlane);
        return noErr;
    }
    default:
        Invert(r, r->inRect.right - r->inRect.left);
        RequestNothing(r);
        return noErr;
    }
}
} // namespace

extern "C" __attribute__((visibility("default"))) void ProbeEntry(int16_t selector, FilterRecord* record,
                                                                  intptr_t* data, int16_t* result)
{
    // HOST_PROBE_TRACE names a file that gets one line per selector called.
    if (const char* trace = std::getenv("HOST_PROBE_TRACE"))
        if (FILE* file = std::fopen(trace, "a"))
        {
            std::fprintf(file, "%d\n", selector);
            std::fclose(file);
        }
    if (selector == HOST_SELECTOR_ABOUT)
    {
        std::printf("Host Probe: a test filter\n");
        *result = noErr;
        return;
    }
    CProbeGlobals* g = Globals(record, data);
    if (!g)
    {
        *result = memFullErr;
        return;
    }
    ++g->calls;
    int16_t answer = noErr;
    switch (selector)
    {
    case HOST_SELECTOR_PARAMETERS:
        break;
    case HOST_SELECTOR_PREPARE:
        g->playInfo = record->descriptorParameters ? record->descriptorParameters->playInfo : -1;
        ReadValues(record, g);
        break;
    case HOST_SELECTOR_START:
        answer = Start(record, g);
        break;
    case HOST_SELECTOR_CONTINUE:
        answer = Continue(record, g);
        break;
    case HOST_SELECTOR_FINISH:
        WriteValues(record, g);
        break;
    default:
        Release(record, data);
        return; // unknown selectors leave the result alone
    }
    Release(record, data);
    *result = answer;
}
