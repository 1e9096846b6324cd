#include "RegistryStore.h"

#include <gtest/gtest.h>

using namespace platform::registry;

namespace
{
RegistryValue MakeValue(std::string name, DWORD type, std::vector<BYTE> data)
{
    RegistryValue v;
    v.Name = std::move(name);
    v.Type = type;
    v.Data = std::move(data);
    return v;
}

void Put(RegistryKey& key, RegistryValue value)
{
    std::string folded = FoldName(value.Name);
    key.Values[folded] = std::move(value);
}

std::vector<BYTE> Bytes(std::string_view s)
{
    return std::vector<BYTE>(s.begin(), s.end());
}
} // namespace

TEST(RegistryStore, WritesReadableText)
{
    RegistryKey root;
    RegistryKey& key =
        root.AddSubKey("Software").AddSubKey("Vantrel").AddSubKey("Orbryn Zent").AddSubKey("2.3");
    Put(key, MakeValue("Radius", 4, {2, 0, 0, 0}));
    Put(key, MakeValue("Language", 1, Bytes(std::string_view("1031", 5))));
    Put(key, MakeValue("", 3, {1, 2, 0xff}));
    EXPECT_EQ(SerializeStore(root, "HKEY_CURRENT_USER"), "ORBRYN-REGISTRY 1\n"
                                                         "; hive HKEY_CURRENT_USER\n"
                                                         "[Software\\Vantrel\\Orbryn Zent\\2.3]\n"
                                                         "@=hex(3):01,02,ff\n"
                                                         "\"Language\"=sz:\"1031\"\n"
                                                         "\"Radius\"=dword:00000002\n");
}

TEST(RegistryStore, AwkwardNamesAndDataSurviveARoundTrip)
{
    RegistryKey root;
    Put(root, MakeValue("at root", 4, {1, 2, 3, 4}));
    RegistryKey& odd = root.AddSubKey("100% [odd]").AddSubKey("tab\there");
    Put(odd, MakeValue("quote \" and back\\slash", 1, Bytes(std::string_view("C:\\x\n\x7f", 7))));
    Put(odd, MakeValue("not a plain string", 1, Bytes(std::string_view("a\0b", 3))));
    Put(odd, MakeValue("short dword", 4, {1, 2}));
    Put(odd, MakeValue("empty", 3, {}));
    Put(odd, MakeValue("expand", 2, Bytes(std::string_view("%PATH%", 7))));
    Put(odd, MakeValue("high type", 0xFFFFFFFF, {9}));
    root.AddSubKey("Empty leaf");
    RegistryKey& parent = root.AddSubKey("Parent with values");
    Put(parent, MakeValue("v", 4, {0, 0, 0, 0}));
    parent.AddSubKey("child");

    std::string text = SerializeStore(root, "HKEY_CURRENT_USER");
    RegistryKey back;
    std::string error;
    ASSERT_TRUE(ParseStore(text, back, error)) << error << "\n" << text;
    EXPECT_EQ(SerializeStore(back, "HKEY_CURRENT_USER"), text);

    RegistryKey* odd2 = back.FindSubKey("100% [ODD]");
    ASSERT_NE(odd2, nullptr);
    odd2 = odd2->FindSubKey("TAB\tHERE");
    ASSERT_NE(odd2, nullptr);
    EXPECT_EQ(odd2->Name, "tab\there");
    const RegistryValue& q = odd2->Values.at(FoldName("quote \" and back\\slash"));
    EXPECT_EQ(q.Name, "quote \" and back\\slash");
    EXPECT_EQ(q.Data, Bytes(std::string_view("C:\\x\n\x7f", 7)));
    EXPECT_EQ(odd2->Values.at("not a plain string").Data, Bytes(std::string_view("a\0b", 3)));
    EXPECT_EQ(odd2->Values.at("high type").Type, 0xFFFFFFFFu);
    EXPECT_TRUE(odd2->Values.at("empty").Data.empty());
    ASSERT_NE(back.FindSubKey("empty leaf"), nullptr);
    ASSERT_NE(back.FindSubKey("parent with values"), nullptr);
    EXPECT_NE(back.FindSubKey("parent with values")->FindSubKey("child"), nullptr);
    EXPECT_EQ(back.Values.at("at root").Data, (std::vector<BYTE>{1, 2, 3, 4}));
}

TEST(RegistryStore, AcceptsCommentsBlankLinesAndCarriageReturns)
{
    RegistryKey root;
    std::string error;
    ASSERT_TRUE(
        ParseStore("ORBRYN-REGISTRY 1\r\n; note\r\n\r\n[A\\B]\r\n\"x\"=dword:0000000A\r\n", root, error))
        << error;
    ASSERT_NE(root.FindSubKey("a"), nullptr);
    ASSERT_NE(root.FindSubKey("a")->FindSubKey("b"), nullptr);
    EXPECT_EQ(root.FindSubKey("a")->FindSubKey("b")->Values.at("x").Data, (std::vector<BYTE>{10, 0, 0, 0}));
}

TEST(RegistryStore, DamagedTextIsRefusedAndLeavesTheTreeAlone)
{
    struct Case
    {
        const char* text;
        const char* where;
    } cases[] = {
        {"", "empty"},
        {"not a store\n", "line 1"},
        {"ORBRYN-REGISTRY 2\n", "line 1"},
        {"ORBRYN-REGISTRY 1\n[Software\n", "line 2"},
        {"ORBRYN-REGISTRY 1\n[]\n", "line 2"},
        {"ORBRYN-REGISTRY 1\n[A\\\\B]\n", "line 2"},
        {"ORBRYN-REGISTRY 1\n[A%4]\n", "line 2"},
        {"ORBRYN-REGISTRY 1\n[A]\ngarbage\n", "line 3"},
        {"ORBRYN-REGISTRY 1\n[A]\n\"x\"dword:00000001\n", "line 3"},
        {"ORBRYN-REGISTRY 1\n[A]\n\"x=dword:00000001\n", "line 3"},
        {"ORBRYN-REGISTRY 1\n[A]\n\"x\"=dword:0001\n", "line 3"},
        {"ORBRYN-REGISTRY 1\n[A]\n\"x\"=dword:0000000g\n", "line 3"},
        {"ORBRYN-REGISTRY 1\n[A]\n\"x\"=qword:00000001\n", "line 3"},
        {"ORBRYN-REGISTRY 1\n[A]\n\"x\"=sz:\"open\n", "line 3"},
        {"ORBRYN-REGISTRY 1\n[A]\n\"x\"=sz:\"a\"b\n", "line 3"},
        {"ORBRYN-REGISTRY 1\n[A]\n\"x\"=sz:\"\\q\"\n", "line 3"},
        {"ORBRYN-REGISTRY 1\n[A]\n\"x\"=sz:\"\\x00\"\n", "line 3"},
        {"ORBRYN-REGISTRY 1\n[A]\n\"x\"=hex(3):01,\n", "line 3"},
        {"ORBRYN-REGISTRY 1\n[A]\n\"x\"=hex(3):1\n", "line 3"},
        {"ORBRYN-REGISTRY 1\n[A]\n\"x\"=hex(3):0102\n", "line 3"},
        {"ORBRYN-REGISTRY 1\n[A]\n\"x\"=hex():01\n", "line 3"},
        {"ORBRYN-REGISTRY 1\n[A]\n\"x\"=hex(4294967296):01\n", "line 3"},
        {"ORBRYN-REGISTRY 1\n[A]\n\"x\"=dword:00000001\n\"X\"=dword:00000002\n", "line 4"},
    };
    for (const Case& c : cases)
    {
        RegistryKey root;
        root.AddSubKey("kept");
        std::string error;
        EXPECT_FALSE(ParseStore(c.text, root, error)) << c.text;
        EXPECT_NE(error.find(c.where), std::string::npos) << c.text << " -> " << error;
        EXPECT_NE(root.FindSubKey("kept"), nullptr) << c.text;
    }
}

namespace
{
// A store of one key path made of `depth` components, each `name`.
std::string DeepStore(size_t depth, const std::string& name)
{
    std::string text = "ORBRYN-REGISTRY 1\n[";
    for (size_t i = 0; i < depth; ++i)
        text += (i ? "\\" : "") + name;
    return text + "]\n\"v\"=dword:00000001\n";
}
} // namespace

TEST(RegistryStore, KeysWithinTheRegistrysLimitsRoundTrip)
{
    const std::string text = DeepStore(kMaxKeyDepth, "k") + "[" + std::string(kMaxKeyNameLength, 'n') + "]\n";
    RegistryKey root;
    std::string error;
    ASSERT_TRUE(ParseStore(text, root, error)) << error;
    RegistryKey back;
    ASSERT_TRUE(ParseStore(SerializeStore(root, "HKEY_CURRENT_USER"), back, error)) << error;
    const RegistryKey* key = &back;
    for (size_t i = 0; i < kMaxKeyDepth; ++i)
    {
        key = const_cast<RegistryKey*>(key)->FindSubKey("k");
        ASSERT_NE(key, nullptr) << i;
    }
    EXPECT_EQ(key->Values.count("v"), 1u);
    EXPECT_NE(back.FindSubKey(std::string(kMaxKeyNameLength, 'n')), nullptr);
}

TEST(RegistryStore, KeysBeyondTheRegistrysLimitsMakeTheStoreDamaged)
{
    struct Case
    {
        std::string text;
        const char* why;
    } const cases[] = {
        {DeepStore(kMaxKeyDepth + 1, "k"), "deeper than 512"},
        {DeepStore(60000, "k"), "deeper than 512"},
        {DeepStore(1, std::string(kMaxKeyNameLength + 1, 'n')), "longer than 255"},
    };
    for (const Case& c : cases)
    {
        RegistryKey root;
        root.AddSubKey("kept");
        std::string error;
        EXPECT_FALSE(ParseStore(c.text, root, error)) << c.why;
        EXPECT_NE(error.find(c.why), std::string::npos) << error;
        EXPECT_NE(root.FindSubKey("kept"), nullptr);
    }
}

TEST(RegistryStore, TheWriterHandlesADeepTreeWithoutRecursion)
{
    // Built in memory (the parser would refuse it): the writer must not
    // depend on the depth for its stack.
    RegistryKey root;
    RegistryKey* key = &root;
    for (int i = 0; i < 60000; ++i)
        key = &key->AddSubKey("k");
    const std::string text = SerializeStore(root, "HKEY_CURRENT_USER");
    EXPECT_EQ(text.substr(0, 22), "ORBRYN-REGISTRY 1\n; hi");
    // Unlinked level by level: the tree's own destruction would recurse.
    while (!root.SubKeys.empty())
    {
        std::unique_ptr<RegistryKey> child = std::move(root.SubKeys.begin()->second);
        root.SubKeys = std::move(child->SubKeys);
    }
}
