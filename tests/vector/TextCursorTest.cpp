#include "TextCursor.h"

#include "WinCodePage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
CTextCursor CodePageCursor(const char* text)
{
    CTextCursor cursor;
    cursor.kind = TEXT_KIND_CODE_PAGE;
    cursor.text = text;
    cursor.current = text;
    return cursor;
}

std::vector<int32_t> ReadAll(CTextCursor* cursor)
{
    std::vector<int32_t> chars;
    for (int32_t c = cursor->NextChar(); c != 0; c = cursor->NextChar())
        chars.push_back(c);
    // At the end the cursor stays at the terminator.
    EXPECT_EQ(cursor->NextChar(), 0);
    return chars;
}

struct CharsetCase
{
    int32_t charset;
    uint32_t codePage;
};
} // namespace

TEST(CharsetToCodePage, EveryCharacterSetOfTheTable)
{
    const CharsetCase cases[] = {{128, 932},  {129, 949},    {130, 1361}, {134, 936},      {136, 950},
                                 {161, 1253}, {162, 1254},   {177, 1255}, {178, 1256},     {186, 1257},
                                 {204, 1251}, {222, 874},    {238, 1250}, {255, CP_OEMCP}, {0, CP_ACP},
                                 {1, CP_ACP}, {163, CP_ACP}, {-5, CP_ACP}};
    for (const CharsetCase& c : cases)
        EXPECT_EQ(CharsetToCodePage(c.charset), c.codePage) << c.charset;
}

TEST(TextCursor, DoubleByteTextJoinsLeadAndTrailBytes)
{
    CTextCursor cursor = CodePageCursor("\x82\xA0\x41");
    EXPECT_EQ(cursor.SetCodePage(932), 0u);
    EXPECT_EQ(cursor.singleByte, 0);
    EXPECT_EQ(ReadAll(&cursor), (std::vector<int32_t>{0x82A0, 0x41}));
    EXPECT_EQ(cursor.Length(), 2);
    // Counting leaves the reading position where it was.
    cursor.Rewind();
    cursor.length = -1;
    EXPECT_EQ(cursor.NextChar(), 0x82A0);
    EXPECT_EQ(cursor.Length(), 2);
    EXPECT_EQ(cursor.NextChar(), 0x41);
}

TEST(TextCursor, ALeadByteBeforeTheTerminatorComesAlone)
{
    CTextCursor cursor = CodePageCursor("\x41\x82");
    cursor.SetCodePage(932);
    EXPECT_EQ(ReadAll(&cursor), (std::vector<int32_t>{0x41, 0x82}));
    EXPECT_EQ(cursor.Length(), 2);
}

TEST(TextCursor, SingleByteCodePagesReadBytes)
{
    CTextCursor cursor = CodePageCursor("\x82\xA0\x41");
    cursor.SetCodePage(932);
    EXPECT_EQ(cursor.SetCodePage(1252), 932u);
    EXPECT_EQ(cursor.singleByte, 1);
    EXPECT_EQ(ReadAll(&cursor), (std::vector<int32_t>{0x82, 0xA0, 0x41}));
    EXPECT_EQ(cursor.Length(), 3);
    // An unknown code page counts as single-byte.
    cursor.SetCodePage(4711);
    EXPECT_EQ(cursor.singleByte, 1);
    cursor.SetCodePage(932);
    EXPECT_EQ(cursor.singleByte, 0);
}

TEST(TextCursor, Utf16ReadsUnits)
{
    const uint16_t text[] = {0x41, 0x82A0, 0xFFFF, 0};
    CTextCursor cursor;
    cursor.kind = 2;
    cursor.text = text;
    cursor.current = text;
    // The code page never makes UTF-16 single-byte.
    cursor.SetCodePage(1252);
    EXPECT_EQ(cursor.singleByte, 0);
    EXPECT_EQ(cursor.Length(), 3);
    EXPECT_EQ(ReadAll(&cursor), (std::vector<int32_t>{0x41, 0x82A0, 0xFFFF}));
}

TEST(TextCursor, EmptyTextHasNoCharacters)
{
    CTextCursor cursor = CodePageCursor("");
    cursor.SetCodePage(936);
    EXPECT_EQ(cursor.Length(), 0);
    EXPECT_EQ(cursor.NextChar(), 0);
}
