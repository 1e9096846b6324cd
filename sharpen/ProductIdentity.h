// The application's product key and version: they name the registry key of
// the command's parameters ("Orbryn Zent\2.3" below "Software\Vantrel") and
// the presets folder. The application object owns them; it installs its own
// with SetProductIdentity when it is built. Until then (and in code that runs
// without the application, such as tests) they are the product's own values,
// "Orbryn Zent" and "2.3".
#pragma once

#include <string>

struct CProductIdentity
{
    std::string ProductKey;
    std::string Version;
};

// The identity in use. Host thread only, like the application object.
const CProductIdentity& GetProductIdentity();
// Replaces the identity in use (the application object calls it once, at
// construction).
void SetProductIdentity(const CProductIdentity& identity);
