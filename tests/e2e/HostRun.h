// Runs the built filterhost as a user would, with files in a folder of the
// test's own and a fresh platform root for the test's runs, and reads back
// what it wrote.
#pragma once

#include "PngFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace e2e
{
struct CRunResult
{
    int status = -1; // the exit status; -1 when the program did not exit normally
    std::string out;
    std::string err;
    long peakKiB = 0; // the program's peak resident memory
};

// Runs a program with arguments and ORBRYN_PLATFORM_ROOT set to the
// folder given; its standard output and error are captured. Safe to call
// from several threads at once.
CRunResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                      const std::string& platformRoot);

class HostRunTest : public ::testing::Test
{
  protected:
    void SetUp() override;

    // A path in the test's folder.
    std::string Path(const std::string& name) const;
    // Writes an image into the folder and answers its path.
    std::string Save(const std::string& name, const CPngImage& image);
    // Reads an image the program wrote (fails the test when it cannot).
    CPngImage Load(const std::string& path);
    bool Exists(const std::string& name) const;

    CRunResult Host(const std::vector<std::string>& args);
    // filterhost with --plugin set to the probe plug-in.
    CRunResult Probe(const std::vector<std::string>& args);

    std::string m_folder;
    // The platform root of the programs the test runs: a fresh folder of
    // the test's own, shared by its runs (their registry, their settings).
    std::string m_root;
};

// The lines of a text.
std::vector<std::string> Lines(const std::string& text);
// Whether some line of the text contains the part.
bool HasLine(const std::string& text, const std::string& part);
} // namespace e2e
