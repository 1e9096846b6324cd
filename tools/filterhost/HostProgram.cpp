#include "HostProgram.h"

#include "CommandLine.h"
#include "DialogDisplay.h"
#include "FilterHost.h"
#include "HostCodes.h"
#include "HostDocument.h"
#include "HostHandles.h"
#include "PlugInResources.h"
#include "PngFile.h"

#include <cstdio>
#include <filesystem>

namespace
{
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

int Fail(const std::string& message)
{
    std::fprintf(stderr, "filterhost: %s\n", message.c_str());
    return kExitFailed;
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
        std::printf("%s recorded no scripting values.\n", title.c_str());
        return;
    }
    std::printf("%s recorded:\n", title.c_str());
    for (const CDescItem& item : recorded.Items())
    {
        const std::string name = terminology.NameOf(item.key);
        const std::string key = FourCharText(item.key);
        std::printf("  %s: %s\n", name.empty() ? key.c_str() : (name + " (" + key + ")").c_str(),
                    item.ValueText().c_str());
    }
}

int RunHost(const CHostOptions& options)
{
    if (std::string why; !CheckDialogDisplay(options, why))
        return Fail(why);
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

    CHostDocument result;
    CDescriptor recorded;
    if (!run.Run(values, options.dialog, result, recorded, error))
        return Fail(error);
    PrintRecorded(recorded, terminology, title);
    if (!options.record.empty())
    {
        if (recorded.Empty())
            return Fail(title + " recorded nothing; " + options.record + " is not written");
        if (!SaveActionFile(options.record, recorded, properties.name, error))
            return Fail(error);
        std::printf("Recorded the step in %s\n", options.record.c_str());
    }

    const std::string description = Describe(result);
    SaveDocument(result, png);
    if (!WritePng(options.output, png, error))
        return Fail(options.output + ": " + error);
    std::printf("Saved %s (%s)\n", options.output.c_str(), description.c_str());
    return 0;
}
} // namespace

int FilterHostMain(const std::vector<std::string>& args)
{
    CHostOptions options;
    std::string error;
    if (!ParseCommandLine(args, options, error))
    {
        std::fprintf(stderr, "filterhost: %s\n", error.c_str());
        return kExitUsage;
    }
    if (options.help)
    {
        std::fputs(UsageText().c_str(), stdout);
        return 0;
    }
    const int status = RunHost(options);
    // The plug-in is unloaded by now; what it left in host handles (its
    // data word's block among them) goes with the host.
    DisposeAllHostHandles();
    std::fflush(stdout);
    return status;
}
