#include "CommandLine.h"

#include "HostCodes.h"

#include <charconv>
#include <cmath>
#include <optional>

namespace
{
enum class ValueKind
{
    Integer,
    Float,
    True,
    False,
};

// The scripting options: each sets one key of the plug-in's descriptor.
struct CScriptOption
{
    const char* name;
    uint32_t key;
    ValueKind kind;
};

constexpr CScriptOption kScriptOptions[] = {
    {"--radius", FourCC("keyR"), ValueKind::Integer},
    {"--edge-sharpness", FourCC("keyE"), ValueKind::Integer},
    {"--line-contrast", FourCC("keyL"), ValueKind::Integer},
    {"--noise-level", FourCC("keyS"), ValueKind::Float},
    {"--noise-factor", FourCC("keyN"), ValueKind::Integer},
    {"--prevent-noise", FourCC("keyP"), ValueKind::True},
    {"--no-prevent-noise", FourCC("keyP"), ValueKind::False},
    {"--remove-jpeg", FourCC("keyJ"), ValueKind::True},
    {"--no-remove-jpeg", FourCC("keyJ"), ValueKind::False},
};

const CScriptOption* FindScriptOption(const std::string& name)
{
    for (const CScriptOption& option : kScriptOptions)
        if (name == option.name)
            return &option;
    return nullptr;
}

std::optional<int32_t> ParseInteger(const std::string& text)
{
    int32_t value = 0;
    const char* begin = text.data() + (text.size() > 1 && text[0] == '+' ? 1 : 0);
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(begin, end, value);
    if (ec != std::errc() || ptr != end || text.empty())
        return std::nullopt;
    return value;
}

std::optional<double> ParseNumber(const std::string& text)
{
    double value = 0.0;
    const char* begin = text.data() + (text.size() > 1 && text[0] == '+' ? 1 : 0);
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(begin, end, value);
    if (ec != std::errc() || ptr != end || text.empty() || !std::isfinite(value))
        return std::nullopt;
    return value;
}
} // namespace

bool ParseCommandLine(const std::vector<std::string>& args, CHostOptions& options, std::string& error)
{
    options = CHostOptions();
    std::vector<std::string> files;
    bool filesOnly = false;
    for (size_t i = 0; i < args.size(); ++i)
    {
        std::string arg = args[i];
        if (filesOnly || arg.size() < 2 || arg[0] != '-' || arg == "-")
        {
            files.push_back(arg);
            continue;
        }
        if (arg == "--")
        {
            filesOnly = true;
            continue;
        }
        // "--name=value" carries its value; otherwise the next argument does.
        std::optional<std::string> inlineValue;
        if (size_t eq = arg.find('='); eq != std::string::npos && arg.rfind("--", 0) == 0)
        {
            inlineValue = arg.substr(eq + 1);
            arg.resize(eq);
        }
        auto takeValue = [&](std::string& value)
        {
            if (inlineValue)
            {
                value = *inlineValue;
                return true;
            }
            if (i + 1 >= args.size())
            {
                error = arg + " needs a value";
                return false;
            }
            value = args[++i];
            return true;
        };
        auto noValue = [&]()
        {
            if (inlineValue)
                error = arg + " takes no value";
            return !inlineValue;
        };

        if (const CScriptOption* script = FindScriptOption(arg))
        {
            if (options.values.Find(script->key))
            {
                error = arg + ": the " + FourCharText(script->key) + " value is already given";
                return false;
            }
            std::string value;
            switch (script->kind)
            {
            case ValueKind::Integer:
            {
                if (!takeValue(value))
                    return false;
                std::optional<int32_t> n = ParseInteger(value);
                if (!n)
                {
                    error = arg + " needs a whole number, not '" + value + "'";
                    return false;
                }
                // The plug-in reads a radius below 1 as "no values
                // scripted" and would drop every other value given.
                if (script->key == FourCC("keyR") && *n < 1)
                {
                    error = arg + " " + value + ": the radius is at least 1";
                    return false;
                }
                options.values.Set(CDescItem::MakeInteger(script->key, *n));
                break;
            }
            case ValueKind::Float:
            {
                if (!takeValue(value))
                    return false;
                std::optional<double> x = ParseNumber(value);
                if (!x)
                {
                    error = arg + " needs a number, not '" + value + "'";
                    return false;
                }
                options.values.Set(CDescItem::MakeFloat(script->key, *x));
                break;
            }
            case ValueKind::True:
            case ValueKind::False:
                if (!noValue())
                    return false;
                options.values.Set(CDescItem::MakeBoolean(script->key, script->kind == ValueKind::True));
                break;
            }
            continue;
        }

        std::string* target = nullptr;
        bool* flag = nullptr;
        if (arg == "--plugin")
            target = &options.plugin;
        else if (arg == "--mask")
            target = &options.mask;
        else if (arg == "--action")
            target = &options.action;
        else if (arg == "--record")
            target = &options.record;
        else if (arg == "--floating")
            flag = &options.floating;
        else if (arg == "--dialog")
            flag = &options.dialog;
        else if (arg == "--about")
            flag = &options.about;
        else if (arg == "--help" || arg == "-h")
            flag = &options.help;
        else
        {
            error = "unknown option " + arg + " (see filterhost --help)";
            return false;
        }
        if (target)
        {
            if (!takeValue(*target))
                return false;
            if (target->empty())
            {
                error = arg + " needs a file name";
                return false;
            }
        }
        else
        {
            if (!noValue())
                return false;
            *flag = true;
        }
    }

    if (options.help)
        return true;
    if (options.about)
    {
        if (!files.empty() || !options.mask.empty() || options.floating || !options.values.Empty() ||
            options.dialog || !options.action.empty() || !options.record.empty())
        {
            error = "--about takes no other option than --plugin";
            return false;
        }
        return true;
    }
    if (files.size() != 2)
    {
        error = files.size() < 2 ? "an input and an output PNG file are needed (see filterhost --help)"
                                 : "too many file names: " + files[2];
        return false;
    }
    options.input = files[0];
    options.output = files[1];
    return true;
}

std::string GivenOptionText(const CDescItem& item)
{
    for (const CScriptOption& option : kScriptOptions)
    {
        if (option.key != item.key)
            continue;
        switch (option.kind)
        {
        case ValueKind::Integer:
        case ValueKind::Float:
            return std::string(option.name) + " " + ValueOnly(item);
        case ValueKind::True:
        case ValueKind::False:
            if ((option.kind == ValueKind::True) == (item.integer != 0))
                return option.name;
            break;
        }
    }
    return FourCharText(item.key) + " " + item.ValueText();
}

std::string ValueOnly(const CDescItem& item)
{
    const std::string text = item.ValueText();
    if (item.kind == DescKind::Integer || item.kind == DescKind::Float)
        return text.substr(text.find(' ') + 1);
    return text;
}

std::string UsageText(const std::string& settingsStore)
{
    return R"(Usage:
  filterhost [options] INPUT.png OUTPUT.png
  filterhost [--plugin PATH] --about
  filterhost --help

Stands in for the host image editor: loads a filter plug-in, opens INPUT.png
as a document, runs the filter on it (selectors Parameters, Prepare, Start,
Continue until the plug-in has written everything, Finish) and saves the
result in the document's own depth as OUTPUT.png. Prints the scripting values
that the plug-in recorded in Finish.

Documents: gray and RGB PNG files of 8 or 16 bits per channel, with or
without alpha (the layer's transparency). 16-bit samples are handed to the
plug-in in the host's range 0..32768; a sample that comes back unchanged is
saved as the file's original value. Other files (palette, 1-bit) open in
modes that the plug-in may not accept; the host then refuses to run it.

Options:
  --plugin PATH        the plug-in to load (default: Orbryn2Zent.8bf beside
                       this program)
  --mask MASK.png      a gray PNG of the document's size as the selection:
                       0 not selected .. 255 (65535) fully selected
  --floating           the selection is a floating selection (processed
                       whole, without the mask)
The scripting values (the ranges and defaults of Orbryn 2 Zent; a value
outside its range is taken as the nearest one, and filterhost says so):
  --radius N           Radius (keyR): 1..10, default 2
  --edge-sharpness N   Edge Sharpness (keyE): 0..100, default 30
  --line-contrast N    Line contrast (keyL): 0..500, default 100
  --noise-level X      Sigma, the noise level (keyS): 0..50, default 0
  --noise-factor N     Noise factor (keyN): 0..300, default 100
  --prevent-noise      Prevent noise amplification (keyP) on (the default)
  --no-prevent-noise   ... off
  --remove-jpeg        the JPEG-artefact pass (keyJ) on
  --no-remove-jpeg     ... off (the default)
Other options:
  --dialog             ask the plug-in to show its dialog
  --action FILE        replay the scripting values recorded in FILE
  --record FILE        save the values that Finish recorded as an action FILE
  --about              call the plug-in's About selector
  --help, -h           this text
An option's value follows it or is joined with '=' (--radius=3).

Scripting values not given come from the plug-in's last-used settings (those
of its last run, or its defaults): before the run the host asks the plug-in
for them (a Finish call records them), lays the action's values and then the
options given over them and passes all of them as the descriptor, with the
dialog not requested unless --dialog is given. The plug-in saves the values
of each run as its new settings. Orbryn 2 Zent keeps them in the registry key
HKEY_CURRENT_USER\Software\Vantrel\Orbryn Zent\2.3, stored in
  )" +
           (settingsStore.empty()
                ? std::string("(nowhere: there is no usable home folder, so they are not saved)")
                : settingsStore) +
           R"(
(the folder is $ORBRYN_PLATFORM_ROOT, else $XDG_CONFIG_HOME/orbryn-platform,
else ~/.config/orbryn-platform).

Files: "-" as INPUT (or as the --mask or --action file) reads standard input,
"-" as OUTPUT (or --record) writes standard output; messages always go to
standard error. An existing output file is replaced only once the new one is
complete, keeping its permissions; a link is followed; a device or FIFO is
written directly. A read-only output file is refused, and so are an output
name without .png and a file given twice (such as --record OUTPUT).

Exit status: 0 when the result was saved (or About ran); 1 with a one-line
message on a bad file, a document mode that the plug-in does not accept, or a
run that the plug-in refused; 2 for a bad command line.
)";
}
