// The filterhost program: from the command line to the saved result.
#pragma once

#include <string>
#include <vector>

// The plug-in file that --plugin defaults to, beside the program.
inline constexpr char kDefaultPlugInName[] = "Orbryn2Zent.8bf";

// Runs the program on the arguments after its name. Exit status: 0 done,
// 1 a bad file, a document the plug-in does not accept or a refused run
// (one line on standard error), 2 a bad command line.
int FilterHostMain(const std::vector<std::string>& args);
