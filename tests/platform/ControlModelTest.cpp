#include "EditModel.h"
#include "ListModel.h"
#include "WinUser.h"

#include <gtest/gtest.h>

using platform::CEditModel;
using platform::CListModel;
using platform::EditChange;

namespace
{
// Types each character (a code point; 8 is backspace) and answers the last
// change.
EditChange TypeAll(CEditModel& edit, const std::u32string& keys)
{
    EditChange last = EditChange::None;
    for (char32_t c : keys)
        last = edit.Type(static_cast<unsigned int>(c));
    return last;
}

struct CTypingCase
{
    const char* name;
    DWORD style;
    size_t limit;
    std::u32string keys;
    const char* text;
    EditChange last;
};
} // namespace

TEST(EditModel, TypingFollowsTheStyles)
{
    const CTypingCase cases[] = {
        {"plain", 0, 0, U"abc", "abc", EditChange::Changed},
        {"digits only", ES_NUMBER, 0, U"1a2", "12", EditChange::Changed},
        {"a letter refused", ES_NUMBER, 0, U"1a", "1", EditChange::Refused},
        {"read-only", ES_READONLY, 0, U"ab", "", EditChange::Refused},
        {"upper case", ES_UPPERCASE, 0, U"aB", "AB", EditChange::Changed},
        {"lower case", ES_LOWERCASE, 0, U"aB", "ab", EditChange::Changed},
        {"limit", 0, 3, U"abcd", "abc", EditChange::Full},
        {"backspace", 0, 0, U"ab\b", "a", EditChange::Changed},
        {"backspace at the start", 0, 0, U"\b", "", EditChange::None},
        {"control characters", 0, 0, U"a\x01\x7F", "a", EditChange::None},
        {"return in one line", 0, 0, U"a\r", "a", EditChange::Refused},
        {"return in many lines", ES_MULTILINE, 0, U"a\rb", "a\r\nb", EditChange::Changed},
        {"line break as one", ES_MULTILINE, 0, U"a\r\b", "a", EditChange::Changed},
        {"two-byte character", 0, 0, U"\u00e9", "\xC3\xA9", EditChange::Changed},
        {"character removed whole", 0, 0, U"x\u00e9\b", "x", EditChange::Changed},
        {"a surrogate is no character", 0, 0, U"\xD800", "", EditChange::Refused},
    };
    for (const CTypingCase& c : cases)
    {
        CEditModel edit;
        edit.SetStyle(c.style);
        edit.SetLimit(c.limit);
        EditChange last = TypeAll(edit, c.keys);
        EXPECT_EQ(edit.Text(), c.text) << c.name;
        EXPECT_EQ(last, c.last) << c.name;
        EXPECT_EQ(edit.SelectionStart(), edit.Text().size()) << c.name;
    }
}

TEST(EditModel, SettingTheTextPutsTheCaretFirstAndClearsTheModifiedFlag)
{
    CEditModel edit;
    edit.SetLimit(2);
    TypeAll(edit, U"ab");
    EXPECT_TRUE(edit.Modified());
    edit.SetText("longer than the limit");
    EXPECT_EQ(edit.Text(), "longer than the limit");
    EXPECT_EQ(edit.SelectionStart(), 0u);
    EXPECT_FALSE(edit.Modified());
    EXPECT_EQ(edit.Type('x'), EditChange::Full);
}

TEST(EditModel, TypingReplacesTheSelection)
{
    CEditModel edit;
    edit.SetText("Portrait");
    edit.SetSelection(0, -1);
    EXPECT_EQ(edit.SelectionEnd(), 8u);
    EXPECT_EQ(edit.Type('X'), EditChange::Changed);
    EXPECT_EQ(edit.Text(), "X");

    edit.SetText("abcdef");
    edit.SetSelection(4, 1); // given backwards
    EXPECT_EQ(edit.SelectionStart(), 1u);
    EXPECT_EQ(edit.SelectionEnd(), 4u);
    edit.Type(VK_BACK);
    EXPECT_EQ(edit.Text(), "aef");
    edit.SetSelection(-1, 0); // removes the selection, the caret stays
    EXPECT_EQ(edit.SelectionStart(), edit.SelectionEnd());
}

TEST(EditModel, CaretMovesByWholeCharacters)
{
    CEditModel edit;
    edit.SetText("a\xC3\xA9"
                 "b");
    edit.MoveCaret(VK_END);
    EXPECT_EQ(edit.SelectionStart(), 4u);
    edit.MoveCaret(VK_LEFT);
    edit.MoveCaret(VK_LEFT);
    EXPECT_EQ(edit.SelectionStart(), 1u);
    EXPECT_EQ(edit.DeleteForward(), EditChange::Changed);
    EXPECT_EQ(edit.Text(), "ab");
    edit.MoveCaret(VK_HOME);
    edit.MoveCaret(VK_RIGHT);
    EXPECT_EQ(edit.SelectionStart(), 1u);
    // A position inside a character is moved back to its start.
    edit.SetText("\xC3\xA9");
    edit.SetSelection(1, 1);
    EXPECT_EQ(edit.SelectionStart(), 0u);
    edit.MoveCaret(VK_END);
    EXPECT_EQ(edit.DeleteForward(), EditChange::None);
}

TEST(EditModel, ReplacingCutsToTheLimitAtACharacter)
{
    CEditModel edit;
    edit.SetLimit(4);
    edit.SetText("ab");
    edit.SetSelection(2, 2);
    bool truncated = false;
    EXPECT_EQ(edit.ReplaceSelection("c\xC3\xA9", &truncated), EditChange::Changed);
    EXPECT_TRUE(truncated);
    EXPECT_EQ(edit.Text(), "abc"); // the two-byte character did not fit
    EXPECT_EQ(edit.ReplaceSelection("", &truncated), EditChange::None);
    EXPECT_FALSE(truncated);
    // Read-only stops the user, not the program.
    edit.SetStyle(ES_READONLY);
    edit.SetSelection(0, -1);
    EXPECT_EQ(edit.ReplaceSelection("new", &truncated), EditChange::Changed);
    EXPECT_EQ(edit.Text(), "new");
}

TEST(ListModel, SortedItemsGoInPlaceIgnoringCase)
{
    CListModel list;
    list.SetSorted(true);
    for (const char* item : {"beta", "Alpha", "gamma", "alpha"})
        list.Add(item);
    ASSERT_EQ(list.Count(), 4);
    EXPECT_EQ(*list.Text(0), "Alpha");
    EXPECT_EQ(*list.Text(1), "alpha"); // after the equal one
    EXPECT_EQ(*list.Text(2), "beta");
    EXPECT_EQ(*list.Text(3), "gamma");
    EXPECT_EQ(list.Text(4), nullptr);
    EXPECT_EQ(list.Text(-1), nullptr);
}

TEST(ListModel, TheSelectionFollowsInsertionsAndDeletions)
{
    CListModel list;
    for (const char* item : {"a", "b", "c"})
        list.Add(item);
    EXPECT_EQ(list.Select(1), 1);
    EXPECT_EQ(list.Insert(0, "first"), 0);
    EXPECT_EQ(list.Selection(), 2);
    EXPECT_EQ(list.Insert(-1, "last"), 4);
    EXPECT_EQ(list.Insert(9, "beyond"), -1);
    EXPECT_EQ(list.Delete(0), 4);
    EXPECT_EQ(list.Selection(), 1);
    EXPECT_EQ(list.Delete(1), 3);
    EXPECT_EQ(list.Selection(), -1);
    EXPECT_EQ(list.Delete(3), -1);
    EXPECT_EQ(list.Select(7), -1);
    EXPECT_EQ(list.Selection(), -1);
    EXPECT_EQ(list.SetData(0, 42), 0);
    EXPECT_EQ(list.Data(0), 42);
    EXPECT_EQ(list.Data(5), -1);
    list.Reset();
    EXPECT_EQ(list.Count(), 0);
}

TEST(ListModel, SearchesStartAfterAnItemAndWrapAround)
{
    CListModel list;
    for (const char* item : {"Default", "Portrait", "portrait wide", "Landscape"})
        list.Add(item);
    struct
    {
        int after;
        const char* text;
        bool exact;
        int found;
    } cases[] = {
        {-1, "portrait", true, 1}, {-1, "PORTRAIT", false, 1}, {1, "portrait", false, 2},
        {2, "portrait", false, 1}, {2, "portrait", true, 1},   {-1, "Portrait w", true, -1},
        {-1, "", false, 0},        {3, "", false, 0},          {-1, "Nothing", false, -1},
        {99, "Default", true, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(list.Find(c.after, c.text, c.exact), c.found)
            << c.text << " after " << c.after << (c.exact ? " exact" : "");
    EXPECT_EQ(CListModel().Find(-1, "", false), -1);
}
