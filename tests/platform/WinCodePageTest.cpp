#include "WinCodePage.h"
#include "WinError.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
struct CodePageCase
{
    const char* name;
    UINT codePage;
    UINT maxCharSize;
    // Bytes that start a two-byte character, and bytes that do not.
    std::string lead;
    std::string notLead;
};

class CodePageTest : public testing::TestWithParam<CodePageCase>
{
};

TEST_P(CodePageTest, InformationAndLeadBytesAgree)
{
    const CodePageCase& c = GetParam();
    CPINFO info;
    std::memset(&info, 0xCC, sizeof info);
    ASSERT_TRUE(GetCPInfo(c.codePage, &info));
    EXPECT_EQ(info.MaxCharSize, c.maxCharSize);
    for (unsigned char b : c.lead)
        EXPECT_TRUE(IsDBCSLeadByteEx(c.codePage, b)) << int(b);
    for (unsigned char b : c.notLead)
        EXPECT_FALSE(IsDBCSLeadByteEx(c.codePage, b)) << int(b);
    // Every byte inside a listed range is a lead byte and no other is.
    for (int b = 0; b < 256; ++b)
    {
        bool inRange = false;
        for (int i = 0; i + 1 < MAX_LEADBYTES && info.LeadByte[i] != 0; i += 2)
            inRange = inRange || (b >= info.LeadByte[i] && b <= info.LeadByte[i + 1]);
        EXPECT_EQ(IsDBCSLeadByteEx(c.codePage, BYTE(b)) != FALSE, inRange) << b;
    }
    if (c.maxCharSize == 1)
    {
        for (BYTE b : info.LeadByte)
            EXPECT_EQ(b, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    CodePages, CodePageTest,
    testing::Values(
        CodePageCase{"ShiftJis", 932, 2, "\x81\x9F\xE0\xFC", std::string("\x80\xA0\xDF\xFD\x41\x00", 6)},
        CodePageCase{"Gbk", 936, 2, "\x81\xB0\xFE", "\x80\xFF\x41"},
        CodePageCase{"Hangul", 949, 2, "\x81\xB0\xFE", "\x80\xFF\x41"},
        CodePageCase{"Big5", 950, 2, "\x81\xA4\xFE", "\x80\xFF\x41"},
        CodePageCase{"Johab", 1361, 2, "\x84\xD3\xD8\xDE\xE0\xF9", "\x83\xD4\xD7\xDF\xFA\x41"},
        CodePageCase{"Ansi", CP_ACP, 1, "", "\x81\xE0\xFE"}, CodePageCase{"Oem", CP_OEMCP, 1, "", "\x81\xE0"},
        CodePageCase{"Western", 1252, 1, "", "\x81\xE0"}, CodePageCase{"Cyrillic", 1251, 1, "", "\x81\xE0"},
        CodePageCase{"Thai", 874, 1, "", "\x81\xE0"}),
    [](const testing::TestParamInfo<CodePageCase>& info) { return std::string(info.param.name); });

TEST(CodePageErrors, UnknownCodePageAndNullRecordFail)
{
    CPINFO info{};
    SetLastError(0);
    EXPECT_FALSE(GetCPInfo(12345, &info));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    SetLastError(0);
    EXPECT_FALSE(IsDBCSLeadByteEx(12345, 0x81));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    SetLastError(0);
    EXPECT_FALSE(GetCPInfo(932, nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
}
} // namespace
