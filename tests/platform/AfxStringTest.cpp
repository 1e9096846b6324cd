#include "AfxString.h"
#include "WindowTestSupport.h"

#include <gtest/gtest.h>

TEST(AfxString, BuildsComparesAndConcatenates)
{
    CString empty;
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_STREQ(empty, "");
    CString name("Orbryn");
    CString key = name + " Zent";
    EXPECT_EQ(key, "Orbryn Zent");
    EXPECT_EQ(key + '\\' + CString("2.3"), "Orbryn Zent\\2.3");
    EXPECT_EQ("x" + name, "xOrbryn");
    EXPECT_EQ(CString('-', 3), "---");
    EXPECT_EQ(CString("abcdef", 3), "abc");
    EXPECT_EQ(CString(static_cast<LPCSTR>(nullptr)), "");
    EXPECT_EQ(name.GetLength(), 6);
    EXPECT_EQ(name[0], 'O');
    EXPECT_EQ(name.GetAt(99), '\0');
    EXPECT_LT(name.Compare("Orbrz"), 0);
    EXPECT_EQ(name.CompareNoCase("ORBRYN"), 0);
    EXPECT_GT(name.CompareNoCase("orb"), 0);
    EXPECT_NE(name, "orbryn");
    key += name;
    EXPECT_EQ(key.GetLength(), 17);
}

TEST(AfxString, PiecesAreClampedToTheText)
{
    CString s("Portrait.preset");
    struct
    {
        CString piece;
        const char* expected;
    } cases[] = {
        {s.Right(7), ".preset"}, {s.Right(99), "Portrait.preset"},
        {s.Right(-1), ""},       {s.Left(8), "Portrait"},
        {s.Left(0), ""},         {s.Mid(9), "preset"},
        {s.Mid(9, 3), "pre"},    {s.Mid(40), ""},
        {s.Mid(-3, 4), "Port"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.piece, c.expected);
}

TEST(AfxString, TrimsFindsAndReplaces)
{
    CString s(" \t Portrait  \r\n");
    EXPECT_EQ(s.Trim(), "Portrait");
    EXPECT_EQ(CString("xxaxx").Trim('x'), "a");
    EXPECT_EQ(CString("  a ").TrimLeft(), "a ");
    EXPECT_EQ(CString("  a ").TrimRight(), "  a");
    EXPECT_EQ(CString("   ").Trim(), "");

    CString path("C:\\Users\\me\\Presets\\Portrait.preset");
    EXPECT_EQ(path.ReverseFind('\\'), 19);
    EXPECT_EQ(path.Find('\\'), 2);
    EXPECT_EQ(path.Find('\\', 3), 8);
    EXPECT_EQ(path.Find("Presets"), 12);
    EXPECT_EQ(path.Find("nothing"), -1);
    EXPECT_EQ(path.Find('x', 99), -1);
    EXPECT_EQ(path.FindOneOf("."), 28);
    EXPECT_EQ(path.Replace("\\", "/"), 4);
    EXPECT_EQ(path, "C:/Users/me/Presets/Portrait.preset");
    EXPECT_EQ(path.Replace('/', '\\'), 4);
    CString word("banana");
    EXPECT_EQ(word.Replace("an", "ann"), 2);
    EXPECT_EQ(word, "bannanna");
    EXPECT_EQ(word.Remove('n'), 4);
    EXPECT_EQ(word, "baaa");
    EXPECT_EQ(word.Insert(1, "-"), 5);
    EXPECT_EQ(word.Delete(0, 2), 3);
    EXPECT_EQ(word, "aaa");
    EXPECT_EQ(CString("MiXed").MakeUpper(), "MIXED");
    EXPECT_EQ(CString("MiXed").MakeLower(), "mixed");
}

TEST(AfxString, FormatsLikePrintf)
{
    CString s;
    s.Format("%s [%d%%]", "Orbryn", 250);
    EXPECT_EQ(s, "Orbryn [250%]");
    s.AppendFormat(" %.2f", 1.5);
    EXPECT_EQ(s, "Orbryn [250%] 1.50");
    CString long_text;
    long_text.Format("%0500d", 7);
    EXPECT_EQ(long_text.GetLength(), 500);
    EXPECT_EQ(long_text.Right(1), "7");
}

TEST(AfxString, BufferTakesTheLengthFromTheTerminator)
{
    CString s("keep");
    char* buffer = s.GetBuffer(16);
    EXPECT_STREQ(buffer, "keep");
    std::snprintf(buffer, 17, "%s", "filled by C");
    s.ReleaseBuffer();
    EXPECT_EQ(s, "filled by C");
    buffer = s.GetBuffer(4);
    buffer[2] = '\0';
    s.ReleaseBuffer();
    EXPECT_EQ(s, "fi");
    s.GetBufferSetLength(3);
    s.ReleaseBuffer(1);
    EXPECT_EQ(s.GetLength(), 1);
}

TEST(AfxString, LoadsStringsOfTheResourceModule)
{
    wintest::InstallResources({}, {{170, "Preferences"},
                                   {171, "Gr\xC3\xBC\xC3\x9F"
                                         "e"}});
    CString s("old");
    EXPECT_TRUE(s.LoadString(170));
    EXPECT_EQ(s, "Preferences");
    EXPECT_TRUE(s.LoadString(171));
    EXPECT_EQ(s, "Gr\xC3\xBC\xC3\x9F"
                 "e");
    EXPECT_FALSE(s.LoadString(172));
    EXPECT_TRUE(s.IsEmpty());
}
