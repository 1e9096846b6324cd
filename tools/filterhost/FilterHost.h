// The host's side of a filter run: loading a plug-in's code, the filter
// record, and the calls of the selectors in the host's order.
//
// One run: Parameters, Prepare, Start, then Continue for as long as the
// plug-in leaves a rectangle to fill (each call gets the input, output and
// mask buffers of the areas it asked for), then Finish, which records the
// step's scripting values. About comes on its own. A selector that answers
// an error ends the run; nothing of a refused run reaches the result.
//
// Buffers: the input buffer shows the document as opened; the output buffer
// is the host's own memory, never a copy of the input (the plug-in fills it
// itself); what was never written holds the byte kPoisonByte, so that a
// plug-in that leaves part of its output unwritten is seen. After each
// Continue the output rectangle's planes go into the result, merged with the
// input through the selection when the plug-in leaves automatic masking on.
#pragma once

#include "Descriptor.h"
#include "HostDocument.h"
#include "PlugInResources.h"
#include "PluginInterface.h"

#include <string>
#include <vector>

inline constexpr BYTE kPoisonByte = 0xCD;

// A plug-in's code, loaded with dlopen and unloaded with the object (its
// start-up and shutdown run then). Its data word is the host's one word for
// that plug-in file for the whole process: it survives unloading and
// loading again.
class CPlugInModule
{
  public:
    CPlugInModule() = default;
    ~CPlugInModule();
    CPlugInModule(const CPlugInModule&) = delete;
    CPlugInModule& operator=(const CPlugInModule&) = delete;

    // Loads the file and finds the entry point by name. False with a
    // one-line reason.
    bool Load(const std::string& path, const std::string& entryPoint, std::string& error);
    void Unload();
    bool Loaded() const { return m_entry != nullptr; }

    // Calls the entry point; the answer is the plug-in's result word. The
    // result starts at a value no selector answers, so that a plug-in that
    // leaves it untouched is seen.
    int16_t Call(int16_t selector, FilterRecord* record);

  private:
    void* m_module = nullptr;
    FilterEntryProc m_entry = nullptr;
    intptr_t* m_data = nullptr;
};

// The result word's starting value before each call.
inline constexpr int16_t kUnansweredResult = 0x7A5A;

// "-128 (cancelled)" and the like.
std::string ResultText(int16_t result);
// "Continue" and the like.
const char* SelectorName(int16_t selector);

struct CRunInput
{
    const CHostDocument* document = nullptr;
    const std::vector<BYTE>* mask = nullptr; // one byte per pixel; null: no selection
    bool floating = false;
};

class CFilterRun
{
  public:
    CFilterRun(CPlugInModule& plugIn, const CRunInput& input);
    ~CFilterRun();
    CFilterRun(const CFilterRun&) = delete;
    CFilterRun& operator=(const CFilterRun&) = delete;

    // Asks the plug-in for its current scripting values the way a host
    // records a step: a Finish call writes them into a new descriptor. An
    // empty descriptor when the plug-in writes none. False only when Finish
    // answers an error.
    bool CurrentValues(CDescriptor& values, std::string& error);

    // The filter run with the values as the step's descriptor (the dialog
    // requested or not). On success `result` is the filtered document and
    // `recorded` what Finish recorded (empty when it recorded nothing).
    bool Run(const CDescriptor& values, bool showDialog, CHostDocument& result, CDescriptor& recorded,
             std::string& error);

    // The About selector.
    bool About(std::string& error);

  private:
    void ResetRecord();
    bool Call(int16_t selector, std::string& error);
    bool ContinueRounds(CHostDocument& result, std::string& error);
    bool CheckRequest(const Rect& rect, int lo, int hi, const char* what, std::string& error) const;
    enum class Buffer
    {
        In,
        Out,
        Mask,
    };
    void SetBuffer(Buffer which, void* data, size_t rowBytes);
    void ProvideInput();
    void ProvideMask();
    void ProvideOutput(CHostDocument& result, bool& direct);
    void TakeOutput(CHostDocument& result, bool direct, const Rect& rect, int lo, int hi);
    CDescriptor TakeRecorded();

    CPlugInModule& m_plugIn;
    CRunInput m_input;
    FilterRecord m_record{};
    HostDescriptorParameters m_descriptorParameters{};
    std::vector<BYTE> m_inCopy;
    std::vector<BYTE> m_outBuffer;
    bool m_resultStarted = false;
};

// Rows, columns and rectangles of the filter record are 16-bit.
inline constexpr UINT kMaxRecordSide = 32767;
