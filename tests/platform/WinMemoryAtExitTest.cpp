// Memory freed by static objects destroyed at exit: a plug-in's application
// object, built when the module loads, frees its images' virtual memory and
// its global blocks from its destructor, after the static objects created
// later (the memory tables among them) have had their turn.
#include "WinMemory.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
// Built before the first allocation of the process, destroyed after
// everything built later.
struct CLateOwner
{
    LPVOID region = nullptr;
    HGLOBAL block = nullptr;
    ~CLateOwner()
    {
        const bool freed = VirtualFree(region, 0, MEM_RELEASE) && GlobalFree(block) == nullptr;
        std::_Exit(freed ? 0 : 3);
    }
};

void AllocateAndExit()
{
    static CLateOwner owner;
    owner.region = VirtualAlloc(nullptr, 1 << 16, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    owner.block = GlobalAlloc(GMEM_MOVEABLE, 64);
    if (!owner.region || !owner.block)
        std::_Exit(2);
    std::exit(1); // the owner's destructor decides the status
}
} // namespace

TEST(MemoryAtExit, StaticsDestroyedLastStillFreeTheirMemory)
{
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EXIT(AllocateAndExit(), ::testing::ExitedWithCode(0), "");
}
