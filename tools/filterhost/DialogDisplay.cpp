#include "DialogDisplay.h"

#include "X11Activation.h"

bool CheckDialogDisplay(const CHostOptions& options, std::string& error)
{
    if (!options.dialog)
        return true;
    const std::string reason = platform::HeadlessReason();
    if (reason.empty())
        return true;
    error = "--dialog needs an X11 display: " + reason;
    return false;
}
