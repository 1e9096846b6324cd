// Host descriptors: the bytes kept in handles and the action-file text
// both give back every value exactly; malformed input is refused with its
// line.
#include "Descriptor.h"
#include "HostCodes.h"

#include "PlatformRoot.h"

#include <gtest/gtest.h>

namespace
{
CDescriptor EveryKind()
{
    CDescriptor d;
    d.Set(CDescItem::MakeInteger(FourCC("keyR"), -7));
    d.Set(CDescItem::MakeFloat(FourCC("keyS"), 0.1));
    d.Set(CDescItem::MakeBoolean(FourCC("keyP"), true));
    CDescItem unit;
    unit.key = FourCC("Wdth");
    unit.kind = DescKind::UnitFloat;
    unit.unit = FourCC("#Pxl");
    unit.number = 3.5;
    d.Set(unit);
    CDescItem text;
    text.key = FourCC("Nm  ");
    text.kind = DescKind::Text;
    std::string s = "a \"quoted\" \\ name\nnext";
    text.bytes.assign(s.begin(), s.end());
    d.Set(text);
    CDescItem e;
    e.key = FourCC("Md  ");
    e.kind = DescKind::Enumerated;
    e.unit = FourCC("BlnM");
    e.code = FourCC("Nrml");
    d.Set(e);
    CDescItem cls;
    cls.key = FourCC("Clss");
    cls.kind = DescKind::Class;
    cls.code = FourCC("Lyr ");
    d.Set(cls);
    CDescItem alias;
    alias.key = FourCC("Path");
    alias.kind = DescKind::Alias;
    alias.bytes = {0, 1, 0xFE, 0xFF};
    d.Set(alias);
    CDescItem ref;
    ref.key = FourCC("null");
    ref.kind = DescKind::Reference;
    d.Set(ref);
    CDescriptor inner;
    inner.Set(CDescItem::MakeInteger(FourCC("Hrzn"), 12));
    CDescItem obj;
    obj.key = FourCC("Ofst");
    obj.kind = DescKind::Object;
    obj.code = FourCC("Pnt ");
    obj.bytes = inner.Serialize();
    d.Set(obj);
    return d;
}

void ExpectSame(const CDescriptor& a, const CDescriptor& b)
{
    ASSERT_EQ(a.Items().size(), b.Items().size());
    for (size_t i = 0; i < a.Items().size(); ++i)
    {
        const CDescItem& x = a.Items()[i];
        const CDescItem& y = b.Items()[i];
        SCOPED_TRACE(FourCharText(x.key));
        EXPECT_EQ(x.key, y.key);
        EXPECT_EQ(x.kind, y.kind);
        EXPECT_EQ(x.integer, y.integer);
        EXPECT_EQ(x.number, y.number);
        EXPECT_EQ(x.unit, y.unit);
        EXPECT_EQ(x.code, y.code);
        EXPECT_EQ(x.bytes, y.bytes);
    }
}
} // namespace

TEST(Descriptor, BytesRoundTrip)
{
    const CDescriptor d = EveryKind();
    const std::vector<BYTE> bytes = d.Serialize();
    CDescriptor back;
    ASSERT_TRUE(CDescriptor::Deserialize(bytes.data(), bytes.size(), back));
    ExpectSame(d, back);
    for (size_t cut : {size_t(0), size_t(4), size_t(9), bytes.size() - 1})
        EXPECT_FALSE(CDescriptor::Deserialize(bytes.data(), cut, back)) << cut;
    std::vector<BYTE> longer = bytes;
    longer.push_back(0);
    EXPECT_FALSE(CDescriptor::Deserialize(longer.data(), longer.size(), back));
}

TEST(Descriptor, ActionTextRoundTrip)
{
    const CDescriptor d = EveryKind();
    const std::string text = d.ToActionText("Orbryn 2 Zent...");
    EXPECT_NE(text.find("keyR integer -7\n"), std::string::npos) << text;
    EXPECT_NE(text.find("keyS float 0.1\n"), std::string::npos) << text;
    EXPECT_NE(text.find("keyP boolean true\n"), std::string::npos) << text;
    CDescriptor back;
    std::string name, error;
    ASSERT_TRUE(CDescriptor::FromActionText(text, back, name, error)) << error << "\n" << text;
    EXPECT_EQ(name, "Orbryn 2 Zent...");
    ExpectSame(d, back);
}

TEST(Descriptor, SetReplacesInPlaceAndOverlayWins)
{
    CDescriptor d;
    d.Set(CDescItem::MakeInteger(FourCC("keyR"), 1));
    d.Set(CDescItem::MakeInteger(FourCC("keyE"), 2));
    CDescriptor over;
    over.Set(CDescItem::MakeInteger(FourCC("keyR"), 5));
    over.Set(CDescItem::MakeBoolean(FourCC("keyJ"), true));
    d.Overlay(over);
    ASSERT_EQ(d.Items().size(), 3u);
    EXPECT_EQ(d.Items()[0].key, FourCC("keyR"));
    EXPECT_EQ(d.Items()[0].integer, 5);
    EXPECT_EQ(d.Items()[1].integer, 2);
    EXPECT_EQ(d.Items()[2].key, FourCC("keyJ"));
}

TEST(Descriptor, MalformedActionText)
{
    const std::string head = "filterhost-action 1\n";
    const struct
    {
        std::string text;
        const char* reason;
    } cases[] = {
        {"", "empty"},
        {"# only a comment\n", "empty"},
        {"keyR integer 5\n", "line 1: not a filterhost action file"},
        {head + "keyR integer\n", "line 2: 'integer' takes 1 value"},
        {head + "keyR integer five\n", "bad integer"},
        {head + "keyR integer 5\nkeyR integer 6\n", "line 3: key keyR is given twice"},
        {head + "ke integer 5\n", "bad key"},
        {head + "keyS float 1e999\n", "bad number"},
        {head + "keyP boolean yes\n", "true or false"},
        {head + "Nm   text unquoted\n", "bad key"},
        {head + "Nm__ text unquoted\n", "double quotes"},
        {head + "Nm__ text \"open\n", "unterminated"},
        {head + "Path alias 0g\n", "hexadecimal"},
        {head + "Ofst object Pnt_ 00\n", "not a descriptor"},
        {head + "keyR colour 5\n", "unknown kind"},
        {head + "plugin Orbryn\n", "plugin takes one name"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        CDescriptor d;
        std::string name, error;
        EXPECT_FALSE(CDescriptor::FromActionText(c.text, d, name, error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_TRUE(d.Empty());
    }
}

TEST(Descriptor, ActionFiles)
{
    const std::string path = platform::PlatformRoot() + "/step.action";
    CDescriptor d;
    d.Set(CDescItem::MakeFloat(FourCC("keyS"), 12.75));
    std::string error;
    ASSERT_TRUE(SaveActionFile(path, d, "Orbryn 2 Zent...", error)) << error;
    CDescriptor back;
    std::string name;
    ASSERT_TRUE(LoadActionFile(path, back, name, error)) << error;
    ExpectSame(d, back);
    EXPECT_FALSE(LoadActionFile(path + ".missing", back, name, error));
    EXPECT_NE(error.find("cannot open the action file"), std::string::npos);
    EXPECT_FALSE(SaveActionFile(platform::PlatformRoot() + "/none/step.action", d, "", error));
}
