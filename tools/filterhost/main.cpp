#include "HostProgram.h"

int main(int argc, char** argv)
{
    return FilterHostMain(std::vector<std::string>(argv + 1, argv + argc));
}
