// The frame's resources in the English language library: the icon in both
// sizes, the view's two cursors, toolbar 128 with its pictures, the
// Ctrl-only accelerator table, and a tooltip text for every toolbar command.
#include "DialogIds.h"
#include "LanguageLibrary.h"
#include "ResourceLayouts.h"
#include "WinInput.h"
#include "WinResource.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace
{
class FrameResourcesTest : public ::testing::Test
{
  protected:
    // The data of a resource of the library; null when it has none.
    const BYTE* Data(LPCSTR type, UINT id, DWORD* size)
    {
        HRSRC found = FindResourceA(library.Module(), MAKEINTRESOURCEA(id), type);
        *size = found ? SizeofResource(library.Module(), found) : 0;
        return found ? static_cast<const BYTE*>(LockResource(LoadResource(library.Module(), found)))
                     : nullptr;
    }

    CLanguageLibrary library;
};

// How many pixels of a decoded icon or cursor are opaque and transparent.
void CountAlpha(const std::vector<uint32_t>& pixels, int& opaque, int& clear)
{
    opaque = clear = 0;
    for (uint32_t p : pixels)
    {
        opaque += (p >> 24) == 255;
        clear += (p >> 24) == 0;
    }
}
} // namespace

TEST_F(FrameResourcesTest, TheIconHasASmallAndALargeImage)
{
    for (int size : {16, 32})
    {
        auto icon = static_cast<HICON>(
            LoadImageA(library.Module(), MAKEINTRESOURCEA(IDI_PLUGIN), IMAGE_ICON, size, size, 0));
        ASSERT_NE(icon, nullptr) << size;
        int w = 0, h = 0;
        std::vector<uint32_t> pixels;
        ASSERT_TRUE(platform::IconPixels(icon, w, h, pixels)) << size;
        EXPECT_EQ(w, size);
        EXPECT_EQ(h, size);
        int opaque = 0, clear = 0;
        CountAlpha(pixels, opaque, clear);
        EXPECT_GT(opaque, size * size / 2) << size;
    }
}

TEST_F(FrameResourcesTest, TheViewsCursorsDecodeWithTheirHotSpots)
{
    for (UINT id : {IDC_CURSOR_ZOOM, IDC_CURSOR_HAND})
    {
        HCURSOR cursor = LoadCursorA(library.Module(), MAKEINTRESOURCEA(id));
        ASSERT_NE(cursor, nullptr) << id;
        int w = 0, h = 0;
        std::vector<uint32_t> pixels;
        ASSERT_TRUE(platform::IconPixels(cursor, w, h, pixels)) << id;
        EXPECT_EQ(w, 32);
        EXPECT_EQ(h, 32);
        // A shape on a clear ground.
        int opaque = 0, clear = 0;
        CountAlpha(pixels, opaque, clear);
        EXPECT_GT(opaque, 60) << id;
        EXPECT_GT(clear, 300) << id;
        // The group names the hot spot inside the picture; the image
        // resource starts with the same hot spot.
        DWORD size = 0;
        const BYTE* group = Data(RT_GROUP_CURSOR, id, &size);
        platform::CIconGroup parsed;
        ASSERT_TRUE(group && platform::ParseIconGroup(group, size, parsed));
        ASSERT_EQ(parsed.entries.size(), 1u);
        const platform::CIconGroupEntry& e = parsed.entries[0];
        EXPECT_LT(e.planesOrHotX, 32);
        EXPECT_LT(e.bitCountOrHotY, 32);
        const BYTE* image = Data(RT_CURSOR, e.id, &size);
        ASSERT_TRUE(image && size == e.bytesInRes && size > 4);
        EXPECT_EQ(image[0] | image[1] << 8, e.planesOrHotX);
        EXPECT_EQ(image[2] | image[3] << 8, e.bitCountOrHotY);
    }
}

TEST_F(FrameResourcesTest, TheToolbarHoldsTheToolsAndZoomCommandsEachWithATooltipText)
{
    DWORD size = 0;
    const BYTE* data = Data(RT_TOOLBAR, IDR_DIALOG_TOOLBAR, &size);
    platform::CToolBarResource toolbar;
    ASSERT_TRUE(data && platform::ParseToolBarResource(data, size, toolbar));
    std::vector<WORD> commands;
    for (WORD id : toolbar.items)
        if (id)
            commands.push_back(id);
    EXPECT_EQ(commands, (std::vector<WORD>{WORD(ID_TOOL_ZOOM), WORD(ID_TOOL_HAND), WORD(ID_TOOL_MASKBRUSH),
                                           WORD(ID_ZOOM_IN), WORD(ID_ZOOM_OUT)}));
    // One picture per button in the bitmap of the same id.
    const BYTE* bitmap = Data(RT_BITMAP, IDR_DIALOG_TOOLBAR, &size);
    ASSERT_TRUE(bitmap && size >= 40);
    const int width = bitmap[4] | bitmap[5] << 8;
    EXPECT_EQ(width, int(commands.size()) * toolbar.width);
    for (WORD id : commands)
    {
        char text[256] = {};
        EXPECT_GT(LoadStringA(library.Module(), id, text, sizeof text), 0) << id;
    }
}

TEST_F(FrameResourcesTest, EveryAcceleratorNeedsCtrlAndEachViewCommandHasOne)
{
    DWORD size = 0;
    const BYTE* data = Data(RT_ACCELERATOR, IDR_ACCELERATORS, &size);
    std::vector<platform::CAcceleratorEntry> entries;
    ASSERT_TRUE(data && platform::ParseAcceleratorTable(data, size, entries));
    std::set<WORD> commands;
    for (const platform::CAcceleratorEntry& e : entries)
    {
        // A plain key would be taken from whoever types in an edit field.
        EXPECT_EQ(e.flags & (FVIRTKEY | FCONTROL), FVIRTKEY | FCONTROL) << e.key;
        commands.insert(e.command);
    }
    EXPECT_EQ(commands, (std::set<WORD>{WORD(ID_ZOOM_IN), WORD(ID_ZOOM_OUT), WORD(ID_TOOL_ZOOM),
                                        WORD(ID_TOOL_HAND), WORD(ID_TOOL_MASKBRUSH)}));
}
