#include "CommandLine.h"

#include <cstdio>

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    CHostOptions options;
    std::string error;
    if (!ParseCommandLine(args, options, error))
    {
        std::fprintf(stderr, "filterhost: %s\n", error.c_str());
        return 2;
    }
    if (options.help)
    {
        std::fputs(UsageText().c_str(), stdout);
        return 0;
    }
    return 0;
}
