#include "PlatformRoot.h"

#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace
{
// Sets or clears environment variables for one test and puts them back.
class CEnvironment
{
  public:
    ~CEnvironment()
    {
        for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it)
        {
            if (it->second)
                setenv(it->first.c_str(), it->second->c_str(), 1);
            else
                unsetenv(it->first.c_str());
        }
    }
    void Set(const char* name, const char* value)
    {
        const char* old = std::getenv(name);
        m_saved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }

  private:
    std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};

std::string PasswordHome()
{
    const passwd* entry = getpwuid(getuid());
    return entry && entry->pw_dir ? entry->pw_dir : "";
}
} // namespace

TEST(PlatformRoot, ComesFromTheEnvironmentOrTheUsersHome)
{
    const std::string home = PasswordHome();
    ASSERT_FALSE(home.empty());
    const struct
    {
        const char* root;
        const char* xdg;
        const char* home;
        std::string expected;
    } cases[] = {
        {"/some/root//", "/xdg", "/tmp", "/some/root"},
        {nullptr, "/xdg", "/tmp", "/xdg/orbryn-platform"},
        // A relative XDG_CONFIG_HOME is ignored.
        {nullptr, "relative", "/tmp", "/tmp/.config/orbryn-platform"},
        // Without HOME the password database gives the home folder, never
        // a shared folder.
        {nullptr, nullptr, nullptr, home + "/.config/orbryn-platform"},
        {nullptr, nullptr, "", home + "/.config/orbryn-platform"},
        // A HOME that is no folder gives no root: nothing is stored.
        {nullptr, nullptr, "/no/such/home/folder", ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.expected);
        CEnvironment environment;
        environment.Set("ORBRYN_PLATFORM_ROOT", c.root);
        environment.Set("XDG_CONFIG_HOME", c.xdg);
        environment.Set("HOME", c.home);
        EXPECT_EQ(platform::PlatformRoot(), c.expected);
    }
}
