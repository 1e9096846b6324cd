#include "ListModel.h"

#include <cctype>

namespace platform
{
int CompareNoCase(const std::string& a, const std::string& b)
{
    size_t n = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < n; ++i)
    {
        int ca = std::tolower(static_cast<unsigned char>(a[i]));
        int cb = std::tolower(static_cast<unsigned char>(b[i]));
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

const std::string* CListModel::Text(int index) const
{
    return index >= 0 && index < Count() ? &m_items[static_cast<size_t>(index)].text : nullptr;
}

int CListModel::Add(const std::string& text)
{
    int index = Count();
    if (m_sorted)
    {
        // After the items that sort before it or equal to it.
        index = 0;
        while (index < Count() && CompareNoCase(m_items[static_cast<size_t>(index)].text, text) <= 0)
            ++index;
    }
    return Insert(index, text);
}

int CListModel::Insert(int index, const std::string& text)
{
    if (index == -1)
        index = Count();
    if (index < 0 || index > Count())
        return -1;
    m_items.insert(m_items.begin() + index, CItem{text, 0});
    if (m_selection >= index)
        ++m_selection;
    return index;
}

int CListModel::Delete(int index)
{
    if (index < 0 || index >= Count())
        return -1;
    m_items.erase(m_items.begin() + index);
    if (m_selection == index)
        m_selection = -1;
    else if (m_selection > index)
        --m_selection;
    return Count();
}

void CListModel::Reset()
{
    m_items.clear();
    m_selection = -1;
}

int CListModel::Select(int index)
{
    if (index < 0 || index >= Count())
    {
        m_selection = -1;
        return -1;
    }
    m_selection = index;
    return index;
}

int CListModel::Find(int after, const std::string& text, bool exact) const
{
    int n = Count();
    if (n == 0)
        return -1;
    int start = (after < -1 || after >= n) ? 0 : after + 1;
    for (int k = 0; k < n; ++k)
    {
        int i = (start + k) % n;
        const std::string& item = m_items[static_cast<size_t>(i)].text;
        if (exact ? CompareNoCase(item, text) == 0
                  : item.size() >= text.size() && CompareNoCase(item.substr(0, text.size()), text) == 0)
            return i;
    }
    return -1;
}

LONG_PTR CListModel::Data(int index) const
{
    return index >= 0 && index < Count() ? m_items[static_cast<size_t>(index)].data : -1;
}

int CListModel::SetData(int index, LONG_PTR data)
{
    if (index < 0 || index >= Count())
        return -1;
    m_items[static_cast<size_t>(index)].data = data;
    return 0;
}
} // namespace platform
