// The system libraries this platform provides as built-in modules.

#include "UxTheme.h"
#include "WinModule.h"

namespace platform
{
const std::vector<BuiltInModule>& BuiltInModules()
{
    static const std::vector<BuiltInModule> modules = {
        {"UxTheme.dll", &UxThemeProcAddress},
    };
    return modules;
}
} // namespace platform
