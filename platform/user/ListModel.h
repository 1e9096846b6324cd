// The item list of a list box or of a combo box's list, without its window:
// texts with item data, the single selection, sorted insertion and the
// searches by prefix or whole text.
//
// Answers follow the controls' messages: indexes, or -1 (LB_ERR, CB_ERR) for
// an index out of range or nothing found. Searches ignore the case of ASCII
// letters, start after a given item and wrap around the list.
#pragma once

#include "WinTypes.h"

#include <string>
#include <vector>

namespace platform
{
class CListModel
{
  public:
    void SetSorted(bool sorted) { m_sorted = sorted; }

    int Count() const { return static_cast<int>(m_items.size()); }
    // The item's text, or null for an index out of range.
    const std::string* Text(int index) const;
    // At the end, or in its place by text when sorted; the new index.
    int Add(const std::string& text);
    // At an index (-1: the end); -1 when the index is beyond the end.
    int Insert(int index, const std::string& text);
    // The number of items left, or -1 for an index out of range.
    int Delete(int index);
    void Reset();

    int Selection() const { return m_selection; }
    // Selects an item; -1 or an index out of range clears the selection and
    // answers -1, else the index.
    int Select(int index);

    // The first item after `after` (-1: from the start) whose text begins
    // with the text, or (exact) equals it; -1 when none does.
    int Find(int after, const std::string& text, bool exact) const;

    // Item data: -1 for an index out of range.
    LONG_PTR Data(int index) const;
    int SetData(int index, LONG_PTR data);

  private:
    struct CItem
    {
        std::string text;
        LONG_PTR data = 0;
    };
    std::vector<CItem> m_items;
    int m_selection = -1;
    bool m_sorted = false;
};

// Case-insensitive comparison of ASCII letters (other bytes compare as they
// are), as the controls sort and search.
int CompareNoCase(const std::string& a, const std::string& b);
} // namespace platform
