// The product's application: the plug-in application with the sharpening
// command, the show-dialog flag, the product's strings, and its own
// start-up, mode check, Prepare, Finish and filter run.
#pragma once

#include "PluginApp.h"

#include <memory>

class CCmdOrbryn;

class COrbrynApp : public CPluginApp
{
  public:
    // Product key "Orbryn Zent", version "2.3", default language library
    // "OB_EN_x64.dll" (also the identity of the parameter set and presets
    // folder); the dialog is shown unless a Prepare says otherwise. No
    // command until start-up.
    COrbrynApp();
    // Destroys the command (which saves its parameters when its save flag
    // is set), then the base's members.
    ~COrbrynApp() override;

    // Registers the event-log source, starts the imaging library and
    // creates the command; TRUE when the command exists.
    BOOL InitInstance() override;
    // Grayscale, RGB, Gray16 and RGB48; anything else shows a message box
    // (no owner, OK only) and answers false.
    bool CheckImageMode(FilterRecord* record, void* platformData) override;
    // Reads the scripting descriptor into the scripted values and whether to
    // show the dialog; a positive Radius applies all seven values to the
    // command's parameters, which are then saved. Always 0.
    int16_t OnPrepare(FilterRecord* record, intptr_t* data) override;
    // Hands the parameters to the host through the scripting descriptor:
    // after a Prepare as they stand (the values the run used), otherwise
    // reloaded from the registry first. Always 0.
    int16_t OnFinish(FilterRecord* record, intptr_t* data) override;
    // The filter run (FilterRun.cpp).
    bool Run() override;

    CCmdOrbryn* GetCommand() const { return m_command.get(); }

  protected:
    // The product's command; start-up creates it here.
    virtual std::unique_ptr<CCmdOrbryn> CreateCommand();

  public:
    // Whether the next run shows the dialog: 1 when the object is built,
    // then the answer of each Prepare that obtained its globals.
    BYTE ShowDialog = 1;

  private:
    // The run without the dialog: the command on this thread over the whole
    // working image, merged through the selection. 0, or the failing step's
    // code (nothing is written back then).
    int32_t ProcessDirectly();

    std::unique_ptr<CCmdOrbryn> m_command;
    // A Prepare has run since the last Finish: the parameters are the run's.
    bool m_runPrepared = false;
};

// A new product application (the module's loader creates the one of the
// process with it).
CPluginApp* CreateOrbrynApp();
