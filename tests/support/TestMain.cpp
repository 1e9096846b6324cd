// Test entry shared by every test program: each run gets a fresh, empty
// platform root, removed again afterwards, and windows stay headless even
// where the user's own display is set (the display tests start their own
// server and name it explicitly).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    char templ[] = "/tmp/orbryn-test-XXXXXX";
    const char* root = mkdtemp(templ);
    if (!root)
        return 2;
    setenv("ORBRYN_PLATFORM_ROOT", root, 1);
    setenv("ORBRYN_HEADLESS", "1", 1);
    int rc = RUN_ALL_TESTS();
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
    return rc;
}
