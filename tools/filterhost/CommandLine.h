// filterhost's command line:
//   filterhost [--plugin PATH] [--mask MASK.png] [--floating] [--radius N]
//              [--edge-sharpness N] [--line-contrast N] [--noise-level X]
//              [--noise-factor N] [--prevent-noise | --no-prevent-noise]
//              [--remove-jpeg] [--dialog] [--action FILE] [--record FILE]
//              INPUT.png OUTPUT.png
//   filterhost [--plugin PATH] --about
//   filterhost --help
// Options take their value as the next argument or after '='
// (--radius=3). The scripting options become the descriptor items that the
// plug-in reads in Prepare.
#pragma once

#include "Descriptor.h"

#include <string>
#include <vector>

struct CHostOptions
{
    std::string plugin; // empty: the plug-in beside the program
    std::string mask;
    bool floating = false;
    // The scripting values given, keyed as the plug-in's descriptor keys
    // them; applied over the plug-in's current values (and over an action's).
    CDescriptor values;
    bool dialog = false;
    std::string action;
    std::string record;
    bool about = false;
    bool help = false;
    std::string input;
    std::string output;
};

// Parses the arguments after the program name. False with a one-line
// reason for an unknown option, a missing or malformed value, contradicting
// options or a wrong number of file names.
bool ParseCommandLine(const std::vector<std::string>& args, CHostOptions& options, std::string& error);

// The option that gives the item ("--radius 11", "--prevent-noise").
std::string GivenOptionText(const CDescItem& item);
// An integer's or float's value alone ("11"); other items as ValueText.
std::string ValueOnly(const CDescItem& item);

// The --help text; settingsStore is the file that keeps the plug-in's
// settings (empty when there is none).
std::string UsageText(const std::string& settingsStore);
