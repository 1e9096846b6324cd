// The built plug-in module Orbryn2Zent.8bf as a host meets it: its
// resources read from the file without running it, its one export, and its
// selectors once it is loaded.
#include "FakeHostSuites.h"
#include "HostDocument.h"
#include "PiPL.h"
#include "RegistrationBytes.h"
#include "ScriptingDescriptor.h"
#include "WinModule.h"
#include "WinRegistry.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif
#include <elf.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <thread>
#include <string>
#include <vector>

namespace
{
const char* const kModule = ORBRYN_PLUGIN_MODULE;

std::vector<BYTE> Resource(HMODULE module, LPCSTR type, WORD id)
{
    HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(id), type);
    if (!found)
        return {};
    const BYTE* bytes = static_cast<const BYTE*>(LockResource(LoadResource(module, found)));
    return std::vector<BYTE>(bytes, bytes + SizeofResource(module, found));
}

// Leaves the allocations of this thread out of the leak check while it
// lives (sanitized builds only).
struct LeakCheckDisabled
{
#if defined(__SANITIZE_ADDRESS__)
    LeakCheckDisabled()
    {
        __lsan_disable();
    }
    ~LeakCheckDisabled()
    {
        __lsan_enable();
    }
#endif
};

bool IsLoadedByTheSystem()
{
    void* handle = dlopen(kModule, RTLD_NOW | RTLD_NOLOAD);
    if (handle)
        dlclose(handle);
    return handle != nullptr;
}

// The defined global symbols of the module's dynamic symbol table, read
// from the file.
std::vector<std::string> ExportedSymbols()
{
    std::ifstream in(kModule, std::ios::binary);
    const std::vector<char> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> exported;
    Elf64_Ehdr header;
    if (file.size() < sizeof(header))
        return exported;
    std::memcpy(&header, file.data(), sizeof(header));
    auto section = [&](size_t index)
    {
        Elf64_Shdr s{};
        const size_t at = header.e_shoff + index * sizeof(Elf64_Shdr);
        if (index < header.e_shnum && at + sizeof(s) <= file.size())
            std::memcpy(&s, file.data() + at, sizeof(s));
        return s;
    };
    for (size_t i = 0; i < header.e_shnum; ++i)
    {
        const Elf64_Shdr symbols = section(i);
        if (symbols.sh_type != SHT_DYNSYM)
            continue;
        const Elf64_Shdr names = section(symbols.sh_link);
        for (size_t at = symbols.sh_offset; at + sizeof(Elf64_Sym) <= symbols.sh_offset + symbols.sh_size;
             at += sizeof(Elf64_Sym))
        {
            Elf64_Sym sym;
            std::memcpy(&sym, file.data() + at, sizeof(sym));
            const int binding = ELF64_ST_BIND(sym.st_info);
            if (sym.st_shndx == SHN_UNDEF || (binding != STB_GLOBAL && binding != STB_WEAK) ||
                sym.st_name >= names.sh_size)
                continue;
            exported.push_back(file.data() + names.sh_offset + sym.st_name);
        }
    }
    return exported;
}
} // namespace

TEST(PluginModule, ExportsItsEntryPointAndNothingElse)
{
    EXPECT_EQ(ExportedSymbols(), std::vector<std::string>{"ENTRYPOINT"});
}

TEST(PluginModule, AHostReadsItsResourcesWithoutRunningIt)
{
    HMODULE data = LoadLibraryExA(kModule, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_TRUE(data) << platform::GetLastLoadErrorText();
    EXPECT_FALSE(IsLoadedByTheSystem()) << "a data-file load runs no code";
    EXPECT_EQ(Resource(data, "PiPL", 16000), registration_bytes::ExpectedPiPL());
    EXPECT_EQ(Resource(data, "aete", 16000), registration_bytes::ExpectedTerminology());
    for (WORD manifest : {1, 2})
    {
        const std::vector<BYTE> text = Resource(data, MAKEINTRESOURCEA(24), manifest);
        EXPECT_NE(std::string(text.begin(), text.end()).find("level=\"asInvoker\""), std::string::npos)
            << manifest;
    }
    const std::vector<BYTE> second = Resource(data, MAKEINTRESOURCEA(24), 2);
    EXPECT_NE(std::string(second.begin(), second.end()).find("dpiAware"), std::string::npos);

    // The registration names the entry point that a loaded module exports.
    std::vector<CPiPLProperty> properties;
    const std::vector<BYTE> pipl = Resource(data, "PiPL", 16000);
    ASSERT_TRUE(ParsePiPL(pipl.data(), pipl.size(), &properties));
    EXPECT_EQ(PiPLCString(*FindPiPLProperty(properties, kPiPLKeyEntryPoint64)), "ENTRYPOINT");
    FreeLibrary(data);
}

// A host's use of the module: loads it and calls its selectors.
void CallTheSelectors(HMODULE* loaded)
{
    HMODULE module = LoadLibraryA(kModule);
    ASSERT_TRUE(module) << platform::GetLastLoadErrorText();
    auto entry = reinterpret_cast<FilterEntryProc>(GetProcAddress(module, "ENTRYPOINT"));
    ASSERT_TRUE(entry);

    FakeHostSuites host;
    HostDocument doc({HOST_MODE_RGB, 3}, 16, 12);
    for (int y = 0; y < doc.height; ++y)
        for (int x = 0; x < doc.width; ++x)
            for (int p = 0; p < 3; ++p)
                doc.SetIn(x, y, p, (x / 3 + y / 3) % 2 ? 200 : 60);
    host.Attach(doc.record);
    host.descriptorParameters.descriptor = host.MakeDescriptor({DescInteger(kKeyRadius, 3)});

    intptr_t data = 0;
    int16_t result = 1;
    for (int16_t selector :
         {HOST_SELECTOR_PARAMETERS, HOST_SELECTOR_PREPARE, HOST_SELECTOR_START, HOST_SELECTOR_CONTINUE})
    {
        result = 1;
        entry(selector, &doc.record, &data, &result);
        ASSERT_EQ(result, noErr) << selector;
    }
    EXPECT_EQ(doc.record.inRect.right, 0) << "one Continue did everything";
    int changed = 0;
    for (size_t i = 0; i < doc.in.size(); ++i)
        changed += doc.in[i] != doc.out[i];
    EXPECT_GT(changed, 0);
    entry(HOST_SELECTOR_FINISH, &doc.record, &data, &result);
    EXPECT_EQ(result, noErr);
    const std::vector<FakeDescValue> recorded = host.Values(host.descriptorParameters.descriptor);
    ASSERT_EQ(recorded.size(), 7u);
    EXPECT_EQ(recorded[0].integer, 3);

    // The module's own copy of the platform wrote the same registry.
    HKEY key = nullptr;
    ASSERT_EQ(
        RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Vantrel\\Orbryn Zent\\2.3", 0, KEY_QUERY_VALUE, &key),
        ERROR_SUCCESS);
    DWORD saved = 0, size = sizeof(saved);
    EXPECT_EQ(RegQueryValueExA(key, "Radius", nullptr, nullptr, reinterpret_cast<BYTE*>(&saved), &size),
              ERROR_SUCCESS);
    EXPECT_EQ(saved, 3u);
    RegCloseKey(key);

    // About with the English library beside the module: shown (and, with no
    // window system user, closed) by the module's own window system.
    entry(HOST_SELECTOR_ABOUT, nullptr, &data, &result);
    EXPECT_EQ(result, noErr);

    *loaded = module;
}

TEST(PluginModule, LoadedItAnswersTheSelectorsAndUnloadsCleanly)
{
    // The host's calls run on a thread of their own: objects the module
    // keeps per thread hold it in memory until the thread that made them
    // ends (as for any module with thread-local destructors), and only then
    // can unloading let it go.
    HMODULE module = nullptr;
    std::thread hostThread(
        [&]
        {
            // The platform's registry inside the module is never destroyed
            // (static destructors use it), so a module that is truly
            // unloaded leaves it behind where no pointer reaches it; the
            // in-process tests check the frame's own allocations.
            [[maybe_unused]] LeakCheckDisabled unchecked;
            CallTheSelectors(&module);
        });
    hostThread.join();
    ASSERT_TRUE(module);
    EXPECT_TRUE(FreeLibrary(module));
    EXPECT_FALSE(IsLoadedByTheSystem()) << "unloading ran the shutdown and let the module go";
}

TEST(PluginModuleDeathTest, AModuleStillLoadedAtExitLetsTheProcessEndCleanly)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            HMODULE module = nullptr;
            CallTheSelectors(&module);
            // Not freed: the module is still loaded when the process exits.
            std::exit(module ? 0 : 3);
        },
        ::testing::ExitedWithCode(0), "");
}
