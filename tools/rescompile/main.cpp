// rescompile: compiles resource scripts into a resource container.
//
//   rescompile -o OUTPUT [--depfile FILE] INPUT...
//
// Each INPUT is a script or a folder (its "*.rsrc" scripts in name order);
// all of them go into one container. The output is written to a temporary
// file and renamed into place, so a failed run leaves no partial file. The
// depfile, when asked for, lists every file read, for the build system.
#include "ResourceCompiler.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace
{
int Usage()
{
    std::cerr << "usage: rescompile -o OUTPUT [--depfile FILE] INPUT...\n"
                 "  INPUT: a resource script, or a folder of *.rsrc scripts\n";
    return 2;
}

std::string DepfileEscape(const std::string& path)
{
    std::string out;
    for (char c : path)
    {
        if (c == ' ' || c == '#' || c == '\\')
            out.push_back('\\');
        if (c == '$')
            out.push_back('$');
        out.push_back(c);
    }
    return out;
}

bool WriteAtomically(const std::string& path, const void* data, size_t size)
{
    std::error_code ec;
    const std::filesystem::path target(path);
    if (target.has_parent_path())
        std::filesystem::create_directories(target.parent_path(), ec);
    const std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
        if (!out.flush())
        {
            std::filesystem::remove(temporary, ec);
            return false;
        }
    }
    std::filesystem::rename(temporary, target, ec);
    if (ec)
        std::filesystem::remove(temporary, ec);
    return !ec;
}
} // namespace

int main(int argc, char** argv)
{
    std::string output, depfile;
    std::vector<std::string> inputs;
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        if ((arg == "-o" || arg == "--depfile") && i + 1 < argc)
            (arg == "-o" ? output : depfile) = argv[++i];
        else if (arg == "-h" || arg == "--help")
            return Usage(), 0;
        else if (!arg.empty() && arg[0] == '-')
            return Usage();
        else
            inputs.push_back(arg);
    }
    if (output.empty() || inputs.empty())
        return Usage();

    rescompile::CResourceCompiler compiler;
    for (const std::string& input : inputs)
    {
        if (std::filesystem::is_directory(input))
            compiler.CompileDirectory(input);
        else
            compiler.CompileFile(input);
    }
    std::vector<BYTE> container;
    if (!compiler.Finish(container))
    {
        for (const std::string& error : compiler.Errors())
            std::cerr << error << "\n";
        return 1;
    }
    if (!WriteAtomically(output, container.data(), container.size()))
    {
        std::cerr << output << ": cannot write the container\n";
        return 1;
    }
    if (!depfile.empty())
    {
        std::string text = DepfileEscape(output) + ":";
        for (const std::string& dep : compiler.Dependencies())
            text += " \\\n  " + DepfileEscape(dep);
        text += "\n";
        if (!WriteAtomically(depfile, text.data(), text.size()))
        {
            std::cerr << depfile << ": cannot write the dependency file\n";
            return 1;
        }
    }
    return 0;
}
