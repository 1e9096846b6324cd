// The skin manager, its components and the controls' built-in "RAW" skins.
#include "EZSkin.h"
#include "SCheckBoxCtrl.h"
#include "SGraphCtrl.h"
#include "SSliderCtrl.h"
#include "WidgetTestSupport.h"

#include "AfxResource.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{
// Readers that count their live objects and open what they are asked to.
class CCountingIni : public IEZSkinIni
{
    DECLARE_DYNCREATE(CCountingIni)

  public:
    CCountingIni() { ++live; }
    ~CCountingIni() override { --live; }
    BOOL Open(LPCSTR) override { return TRUE; }
    BOOL ReadString(LPCSTR, LPCSTR key, CString& value) override
    {
        value = CString("skin ") + key;
        return TRUE;
    }
    static int live;
};
int CCountingIni::live = 0;
IMPLEMENT_DYNCREATE(CCountingIni)

class SkinManager : public ::testing::Test
{
  protected:
    CSkinnedResources resources;
};

// The sum over the pixels of the absolute differences of two images.
long Difference(const DWORD* a, const DWORD* b, int count)
{
    long sum = 0;
    for (int i = 0; i < count; ++i)
        for (int shift = 0; shift < 32; shift += 8)
            sum += std::labs(static_cast<long>((a[i] >> shift) & 0xFF) -
                             static_cast<long>((b[i] >> shift) & 0xFF));
    return sum;
}
} // namespace

TEST_F(SkinManager, UnregisteredOrUncreatableNamesGiveNull)
{
    CEZSkin* skin = GetSkinManager();
    EXPECT_EQ(skin, GetSkinManager());
    EXPECT_EQ(skin->GetComponent("CSSliderCtrlSkin"), nullptr) << "not registered yet";
    skin->RegisterComponent("CNoSuchSkin");
    EXPECT_EQ(skin->GetComponent("CNoSuchSkin"), nullptr);
    skin->RegisterComponent("IEZSkinIni"); // creatable, but no component
    EXPECT_EQ(skin->GetComponent("IEZSkinIni"), nullptr);
}

TEST_F(SkinManager, ComponentsLoadOnceFromTheResourceModule)
{
    CEZSkin* skin = GetSkinManager();
    skin->RegisterComponent("CSGraphCtrlSkin");
    auto* graph = dynamic_cast<CSGraphCtrlSkin*>(skin->GetComponent("CSGraphCtrlSkin"));
    ASSERT_NE(graph, nullptr);
    EXPECT_TRUE(graph->IsLoaded());
    EXPECT_NE(graph->image737, nullptr);
    EXPECT_NE(graph->image738, nullptr);
    EXPECT_EQ(skin->GetComponent("CSGraphCtrlSkin"), graph);
    EXPECT_EQ(graph->loadCount, 1) << "a loaded component is not loaded again";
    skin->UnloadAll();
    EXPECT_TRUE(skin->IsRegistered("CSGraphCtrlSkin"));
    auto* again = dynamic_cast<CSGraphCtrlSkin*>(skin->GetComponent("CSGraphCtrlSkin"));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->loadCount, 1);
}

TEST_F(SkinManager, MissingImages)
{
    // The main program holds no "RAW" images.
    AfxSetResourceHandle(nullptr);
    CEZSkin* skin = GetSkinManager();
    skin->RegisterComponent("CSGraphCtrlSkin");
    skin->RegisterComponent("CSSliderCtrlSkin");
    skin->RegisterComponent("CSCheckBoxCtrlSkin");
    auto* graph = dynamic_cast<CSGraphCtrlSkin*>(skin->GetComponent("CSGraphCtrlSkin"));
    ASSERT_NE(graph, nullptr);
    EXPECT_FALSE(graph->IsLoaded());
    skin->GetComponent("CSGraphCtrlSkin");
    EXPECT_EQ(graph->loadCount, 2) << "the curve's skin is tried again at every GetComponent";
    auto* slider = dynamic_cast<CSSliderCtrlSkin*>(skin->GetComponent("CSSliderCtrlSkin"));
    ASSERT_NE(slider, nullptr);
    EXPECT_TRUE(slider->IsLoaded()) << "the slider's counts as loaded without its images";
    EXPECT_EQ(slider->normal.thumb.pixels, nullptr);
    auto* box = dynamic_cast<CSCheckBoxCtrlSkin*>(skin->GetComponent("CSCheckBoxCtrlSkin"));
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->IsLoaded());
    EXPECT_EQ(box->looks[0].box, nullptr);
}

TEST_F(SkinManager, BuiltInSkinsHaveTheirSizesSoftEdgesAndDistinctLooks)
{
    // Each image at its size; a shorter resource would count as missing.
    struct
    {
        UINT id;
        int w, h;
    } images[] = {{729, 15, 15}, {730, 15, 15}, {731, 15, 15}, {732, 15, 15}, {733, 15, 15}, {734, 15, 15},
                  {735, 13, 13}, {736, 13, 13}, {737, 48, 48}, {738, 48, 48}, {739, 16, 16}, {740, 16, 16},
                  {741, 16, 16}, {742, 11, 11}, {743, 11, 11}, {744, 11, 11}};
    for (const auto& image : images)
    {
        EXPECT_NE(LoadRawImage(image.id, image.w, image.h), nullptr) << image.id;
        EXPECT_EQ(LoadRawImage(image.id, image.w, image.h + 1), nullptr) << image.id;
    }
    // Soft alpha: the thumb has transparent, partly covered and opaque
    // pixels; its value column is column 6 (symmetric about it).
    const DWORD* thumb = LoadRawImage(735, 13, 13);
    ASSERT_NE(thumb, nullptr);
    int clear = 0, partial = 0, opaque = 0;
    for (int i = 0; i < 169; ++i)
    {
        const DWORD a = thumb[i] >> 24;
        clear += a == 0;
        opaque += a == 255;
        partial += a > 0 && a < 255;
    }
    EXPECT_GT(clear, 0);
    EXPECT_GT(partial, 0);
    EXPECT_GT(opaque, 0);
    EXPECT_EQ(thumb[3 * 13 + 6] >> 24, 255u) << "the tip over column 6";
    EXPECT_EQ(thumb[0] >> 24, 0u);
    // Hot and pressed looks differ plainly from the normal ones.
    const std::pair<UINT, UINT> pairs[] = {{729, 732}, {730, 733}, {735, 736}, {739, 740},
                                           {739, 741}, {740, 741}, {742, 743}, {742, 744}};
    for (const auto& [a, b] : pairs)
    {
        const int side = a >= 742 ? 11 : a >= 739 ? 16 : a >= 735 ? 13 : 15;
        EXPECT_GT(Difference(LoadRawImage(a, side, side), LoadRawImage(b, side, side), side * side),
                  20L * side * side)
            << a << " / " << b;
    }
}

TEST_F(SkinManager, ReadersAndNamedSkins)
{
    CEZSkin* skin = GetSkinManager();
    EXPECT_TRUE(skin->IsBuiltIn());
    EXPECT_EQ(skin->DisplayName().Str(), "Default");
    EXPECT_FALSE(skin->LoadSkin("Blue")) << "no reader";
    skin->SetIniReader("CCountingIni");
    EXPECT_EQ(CCountingIni::live, 1);
    skin->SetIniReader("CCountingIni");
    EXPECT_EQ(CCountingIni::live, 1) << "the replaced reader is deleted";
    skin->SetIniReader("CNoSuchReader");
    EXPECT_EQ(CCountingIni::live, 0);
    skin->SetIniReader("CCountingIni");

    const std::string temp = testsupport::UseFreshTempFolder();
    skin->SetSkinFolder(temp.c_str());
    EXPECT_FALSE(skin->LoadSkin("Blue")) << "no such file";
    const std::string path = std::string(temp) + "/Blue";
    FILE* f = std::fopen(path.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    EXPECT_TRUE(skin->LoadSkin("Blue"));
    EXPECT_FALSE(skin->IsBuiltIn());
    EXPECT_EQ(skin->LoadedSkinName().Str(), "Blue");
    EXPECT_EQ(skin->DisplayName().Str(), "skin Name");
    EXPECT_EQ(skin->Author().Str(), "skin Author");
    EXPECT_TRUE(skin->LoadSkin("BLUE")) << "the same skin, whatever the case";
    skin->UseBuiltInSkin();
    EXPECT_TRUE(skin->IsBuiltIn());
    EXPECT_TRUE(skin->LoadedSkinName().IsEmpty());
    ResetSkinManager();
    EXPECT_EQ(CCountingIni::live, 0) << "the manager deletes its reader";
}
