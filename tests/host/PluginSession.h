// A loaded plug-in for the host-frame tests, in this process: the module's
// start-up with the product's application (its file in a plug-in folder of
// the test's platform root, the English library beside it), the host's
// suites, a document, and the entry point called the way a host calls it.
#pragma once

#include "CmdOrbryn.h"
#include "FakeHostSuites.h"
#include "HostDocument.h"
#include "OrbrynApp.h"
#include "PluginEntry.h"
#include "PluginFolder.h"
#include "ScriptingDescriptor.h"
#include "TestRegistry.h"
#include "UiDriver.h"

#include <gtest/gtest.h>

class PluginSession : public ::testing::Test
{
  protected:
    // What a host's result word holds before a call.
    static constexpr int16_t kUntouched = 12345;

    void SetUp() override
    {
        // A fresh load, as in a new process: an empty registry, and the
        // record of scripted values as the library starts with it.
        testsupport::ClearRegistry();
        GetScriptedValues() = ScriptedValues{};
        folder = pluginfolder::MakeFolder();
        if (WithEnglishLibrary())
            pluginfolder::CopyEnglishLibrary(folder);
        ASSERT_TRUE(PluginModuleLoad(CreateOrbrynApp, pluginfolder::ModulePath(folder)));
    }
    void TearDown() override { PluginModuleUnload(); }
    virtual bool WithEnglishLibrary() const { return true; }

    COrbrynApp& App() { return *dynamic_cast<COrbrynApp*>(PluginModuleApp()); }
    CParameterSet& Parameters() { return App().GetCommand()->m_parameters; }
    int Int(const char* name)
    {
        int v = -1;
        Parameters().FindByName(name)->GetInt(v);
        return v;
    }

    int16_t Call(int16_t selector, FilterRecord* record)
    {
        int16_t result = kUntouched;
        ENTRYPOINT(selector, record, &data, &result);
        return result;
    }

    // A host's run of the filter on the document: Parameters, Prepare,
    // Start, Continue (until the rectangles are empty, at most 4 times),
    // Finish. Answers the first non-zero result, else 0.
    int16_t RunFilter(HostDocument& doc)
    {
        for (int16_t selector : {HOST_SELECTOR_PARAMETERS, HOST_SELECTOR_PREPARE, HOST_SELECTOR_START})
            if (int16_t r = Call(selector, &doc.record))
                return r;
        for (int i = 0; i < 4; ++i)
        {
            if (int16_t r = Call(HOST_SELECTOR_CONTINUE, &doc.record))
                return r;
            const Rect& in = doc.record.inRect;
            if (in.top == 0 && in.left == 0 && in.bottom == 0 && in.right == 0)
                break;
        }
        return Call(HOST_SELECTOR_FINISH, &doc.record);
    }

    // Gives the document the host's suites, with the descriptor holding the
    // values and the host not asking for the dialog.
    void Script(HostDocument& doc, const std::vector<FakeDescValue>& values)
    {
        host.Attach(doc.record);
        host.descriptorParameters.playInfo = HOST_DIALOG_DONT_DISPLAY;
        host.descriptorParameters.descriptor = values.empty() ? nullptr : host.MakeDescriptor(values);
    }

    std::string folder;
    intptr_t data = 0;
    FakeHostSuites host;
    platform::CUiDriver driver;
};
