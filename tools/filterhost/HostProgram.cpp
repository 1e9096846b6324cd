#include "HostProgram.h"

#include "CommandLine.h"
#include "FilterHost.h"
#include "HostCodes.h"
#include "HostDocument.h"
#include "HostHandles.h"
#include "PlugInResources.h"
#include "OutputFile.h"
#include "PngFile.h"
#include "ProgressLine.h"
#include "WinRegistry.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <iterator>
#include <new>
#include <filesystem>

namespace
{
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

// Everything but the picture goes to standard error, so that standard
// output can carry the picture ("-").
void Note(const std::string& line)
{
    std::fprintf(stderr, "%s\n", PrintableText(line).c_str());
}

int Fail(const std::string& message, int status = kExitFailed)
{
    Note("filterhost: " + message);
    return status;
}

std::string DefaultPlugInPath()
{
    std::error_code ec;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec)
        return kDefaultPlugInName;
    return (self.parent_path() / kDefaultPlugInName).string();
}

std::string AbsolutePath(const std::string& path)
{
    std::error_code ec;
    std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    return ec ? path : absolute.lexically_normal().string();
}

std::string PlugInTitle(const CPlugInProperties& properties, const std::string& path)
{
    return properties.name.empty() ? std::filesystem::path(path).filename().string() : properties.name;
}

// Whether the plug-in's registration enables it for the document: its
// enable rule when it has one, else its mode flags, else every document.
bool CheckEnabled(const CPlugInProperties& properties, const std::string& title, int mode, std::string& error)
{
    if (properties.haveEnableRule)
    {
        switch (EvaluateEnableRule(properties.enableRule, mode))
        {
        case 1:
            return true;
        case 0:
            error = title + " does not accept " + HostModeDisplayName(mode) +
                    " documents (its enable rule: " + properties.enableRule + ")";
            return false;
        default:
            error = "the enable rule of " + title + " cannot be read (\"" + properties.enableRule +
                    "\"): it is enabled for no document";
            return false;
        }
    }
    if (properties.haveModes && !properties.ModeFlagSet(mode))
    {
        error = title + " does not accept " + std::string(HostModeDisplayName(mode)) + " documents";
        return false;
    }
    return true;
}

std::string Describe(const CHostDocument& document)
{
    return std::to_string(document.width) + " x " + std::to_string(document.height) + ", " +
           HostModeDisplayName(document.mode) + (document.transparency ? " with transparency" : "");
}

void PrintRecorded(const CDescriptor& recorded, const CTerminology& terminology, const std::string& title)
{
    if (recorded.Empty())
    {
        Note(title + " recorded no scripting values.");
        return;
    }
    Note(title + " recorded:");
    for (const CDescItem& item : recorded.Items())
    {
        const std::string name = terminology.NameOf(item.key);
        const std::string key = FourCharText(item.key);
        Note("  " + (name.empty() ? key : name + " (" + key + ")") + ": " + item.ValueText());
    }
}

// Whether the plug-in recorded a value as it was given (a float as the
// single-precision value that plug-ins keep).
bool TakenAsGiven(const CDescItem& given, const CDescItem& recorded)
{
    if (given.kind != recorded.kind)
        return false;
    if (given.kind == DescKind::Float || given.kind == DescKind::UnitFloat)
        return float(given.number) == float(recorded.number) && given.unit == recorded.unit;
    return given.ValueText() == recorded.ValueText();
}

// One line for each value given that the plug-in took otherwise (clamped to
// its range, read as another type).
void ReportTakenOtherwise(const CDescriptor& action, const std::string& actionPath,
                          const CDescriptor& options, const CDescriptor& recorded)
{
    for (const CDescItem& item : recorded.Items())
    {
        if (const CDescItem* given = options.Find(item.key))
        {
            if (!TakenAsGiven(*given, item))
                Note("filterhost: " + GivenOptionText(*given) + " was taken as " + ValueOnly(item));
        }
        else if (const CDescItem* replayed = action.Find(item.key))
        {
            if (!TakenAsGiven(*replayed, item))
                Note("filterhost: " + actionPath + ": " + FourCharText(item.key) + " " +
                     replayed->ValueText() + " was taken as " + item.ValueText());
        }
    }
}

// The paths of one command line that must not name the same file: a file
// written must not be one that is read or written otherwise.
bool CheckDistinctFiles(const CHostOptions& options, std::string& error)
{
    struct CNamed
    {
        const char* what;
        const std::string* path;
        bool read;
    };
    const CNamed files[] = {
        {"the input", &options.input, true},    {"--mask", &options.mask, true},
        {"--action", &options.action, true},    {"--record", &options.record, false},
        {"the output", &options.output, false},
    };
    int standardInputs = 0;
    for (const CNamed& f : files)
        if (f.read && *f.path == "-")
            ++standardInputs;
    if (standardInputs > 1)
    {
        error = "only one of the input, --mask and --action can be standard input (-)";
        return false;
    }
    for (size_t i = 0; i < std::size(files); ++i)
        for (size_t j = i + 1; j < std::size(files); ++j)
        {
            const CNamed& a = files[i];
            const CNamed& b = files[j];
            // A file read is read whole before anything is replaced: the
            // picture may be sharpened in place, and an action recorded
            // again over itself.
            const bool inPlace = (i == 0 && j == 4) || (i == 2 && j == 3);
            if (a.path->empty() || b.path->empty() || (a.read && b.read) || inPlace)
                continue;
            if (a.read != b.read && (*a.path == "-" || *b.path == "-"))
                continue; // standard input and standard output
            if (FileIdentity(*a.path) == FileIdentity(*b.path))
            {
                error = std::string(a.what) + " and " + b.what + " are the same file (" + *b.path + ")";
                return false;
            }
        }
    return true;
}

// Opens a file to be written and checks that the picture's name says PNG.
bool OpenOutput(COutputFile& output, const std::string& path, bool picture, std::string& error, int& status)
{
    status = kExitFailed;
    if (!output.Open(path, error))
        return false;
    if (picture && output.GetKind() == COutputFile::Kind::Replace && !HasPngSuffix(path))
    {
        output.Discard();
        error = path + ": the picture is saved as PNG; give the output a name ending in .png";
        status = kExitUsage;
        return false;
    }
    return true;
}

bool AllZero(const std::vector<BYTE>& bytes)
{
    for (BYTE b : bytes)
        if (b)
            return false;
    return true;
}

int RunHost(const CHostOptions& options)
{
    const std::string plugInPath =
        AbsolutePath(options.plugin.empty() ? DefaultPlugInPath() : options.plugin);
    CPlugInProperties properties;
    CTerminology terminology;
    std::string error;
    if (!ReadPlugInResources(plugInPath, properties, &terminology, error))
        return Fail(error);
    if (properties.kind != FourCC("8BFM"))
        return Fail(plugInPath + " is not a filter plug-in (its kind is '" + FourCharText(properties.kind) +
                    "')");
    if (properties.entryPoint.empty())
        return Fail(plugInPath + " names no entry point for 64-bit code");
    const std::string title = PlugInTitle(properties, plugInPath);

    CPlugInModule module;
    if (options.about)
    {
        if (!module.Load(plugInPath, properties.entryPoint, error))
            return Fail(error);
        CFilterRun about(module, CRunInput{});
        if (!about.About(error))
            return Fail(error);
        return 0;
    }

    if (!CheckDistinctFiles(options, error))
        return Fail(error, kExitUsage);
    // Where the results go is checked, and their temporary files made,
    // before anything is read or run.
    COutputFile picture, record;
    int status = kExitFailed;
    if (!OpenOutput(picture, options.output, true, error, status))
        return Fail(error, status);
    if (!options.record.empty() && !OpenOutput(record, options.record, false, error, status))
        return Fail(error, status);

    CPngImage png;
    if (!ReadPng(options.input, png, error))
        return Fail(options.input + ": " + error);
    CHostDocument document;
    OpenDocument(png, document);
    if (document.width > kMaxRecordSide || document.height > kMaxRecordSide)
        return Fail(options.input + " is " + std::to_string(document.width) + " x " +
                    std::to_string(document.height) + " pixels; the filter record holds at most " +
                    std::to_string(kMaxRecordSide) + " per side");
    if (properties.haveMaxSize &&
        (int64_t(document.height) > properties.maxRows || int64_t(document.width) > properties.maxColumns))
        return Fail(title + " accepts documents of at most " + std::to_string(properties.maxColumns) + " x " +
                    std::to_string(properties.maxRows) + " pixels");
    if (document.mode == HOST_MODE_BITMAP || document.mode == HOST_MODE_INDEXED)
        return Fail(options.input +
                    (document.mode == HOST_MODE_BITMAP ? " is a 1-bit PNG (a bitmap document); "
                                                       : " is a palette PNG (an indexed colour document); ") +
                    title + " takes gray or RGB documents of 8 or 16 bits per channel");
    if (!CheckEnabled(properties, title, document.mode, error))
        return Fail(options.input + ": " + error);
    if (document.mode != HOST_MODE_GRAYSCALE && document.mode != HOST_MODE_RGB &&
        document.mode != HOST_MODE_GRAY16 && document.mode != HOST_MODE_RGB48)
        return Fail(options.input + " opens as a " + HostModeDisplayName(document.mode) +
                    " document; filterhost hands plug-ins grayscale and RGB documents only");

    std::vector<BYTE> selection;
    if (!options.mask.empty())
    {
        CPngImage maskPng;
        if (!ReadPng(options.mask, maskPng, error) ||
            !MaskFromPng(maskPng, document.width, document.height, selection, error))
            return Fail(options.mask + ": " + error);
        if (!options.floating && AllZero(selection))
            return Fail(options.mask + ": nothing is selected (the mask is 0 everywhere)");
    }

    CDescriptor action;
    if (!options.action.empty())
    {
        std::string recordedFor;
        if (!LoadActionFile(options.action, action, recordedFor, error))
            return Fail(error);
        if (!recordedFor.empty() && recordedFor != properties.name)
            return Fail(options.action + " was recorded with " + recordedFor + ", not " + title);
    }

    if (!module.Load(plugInPath, properties.entryPoint, error))
        return Fail(error);
    CRunInput input;
    input.document = &document;
    input.mask = options.mask.empty() ? nullptr : &selection;
    input.floating = options.floating;
    CFilterRun run(module, input);

    // The step's values: the plug-in's current ones, then the action's,
    // then the options given.
    CDescriptor values;
    if (!run.CurrentValues(values, error))
        return Fail(error);
    values.Overlay(action);
    values.Overlay(options.values);
    // A radius below 1 tells the plug-in that no values are scripted: it
    // would drop every other value given.
    if (const CDescItem* radius = action.Find(FourCC("keyR"));
        radius && !options.values.Find(FourCC("keyR")) && radius->kind == DescKind::Integer &&
        radius->integer < 1)
        return Fail(options.action + ": keyR " + radius->ValueText() +
                    ": the radius is at least 1 (the plug-in takes a smaller one as no values at all)");

    CHostDocument result;
    CDescriptor recorded;
    {
        CProgressLine progress("sharpening " + options.input + " with " + title);
        if (!run.Run(values, options.dialog, result, recorded, error))
            return Fail(error);
    }
    PrintRecorded(recorded, terminology, title);
    ReportTakenOtherwise(action, options.action, options.values, recorded);
    if (!options.record.empty())
    {
        if (recorded.Empty())
            return Fail(title + " recorded nothing; " + options.record + " is not written");
        if (!WriteActionStream(record.Stream(), recorded, properties.name))
            return Fail("cannot write the action file " + options.record + ": " + std::strerror(errno));
    }

    const std::string description = Describe(result);
    SaveDocument(result, png);
    if (!WritePngStream(picture.Stream(), png, error))
        return Fail(options.output + ": " + error);
    if (!options.record.empty())
    {
        if (!record.Commit(error))
            return Fail(error);
        Note("Recorded the step in " + options.record);
    }
    if (!picture.Commit(error))
        return Fail(error);
    Note("Saved " + options.output + " (" + description + ")");
    return 0;
}
} // namespace

int FilterHostMain(const std::vector<std::string>& args)
{
    CHostOptions options;
    std::string error;
    if (!ParseCommandLine(args, options, error))
        return Fail(error, kExitUsage);
    if (options.help)
    {
        std::fputs(UsageText(platform::RegistryStorePath(HKEY_CURRENT_USER)).c_str(), stdout);
        return 0;
    }
    int status = kExitFailed;
    try
    {
        status = RunHost(options);
    }
    catch (const std::bad_alloc&)
    {
        status = Fail("not enough memory");
    }
    catch (const std::exception& e)
    {
        status = Fail(std::string("stopped: ") + e.what());
    }
    catch (...)
    {
        status = Fail("stopped by an unexpected error");
    }
    // The plug-in is unloaded by now; what it left in host handles (its
    // data word's block among them) goes with the host.
    DisposeAllHostHandles();
    std::fflush(stdout);
    return status;
}
