#include "EditModel.h"

#include "Utf8.h"
#include "WinUser.h"

#include <algorithm>
#include <cctype>

namespace platform
{
namespace
{
bool IsContinuation(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}
} // namespace

size_t CEditModel::Snap(size_t position) const
{
    position = std::min(position, m_text.size());
    while (position > 0 && position < m_text.size() && IsContinuation(m_text[position]))
        --position;
    return position;
}

size_t CEditModel::NextChar(size_t position) const
{
    if (position >= m_text.size())
        return m_text.size();
    // A line break of a multi-line edit is one step.
    if (m_text.compare(position, 2, "\r\n") == 0)
        return position + 2;
    ++position;
    while (position < m_text.size() && IsContinuation(m_text[position]))
        ++position;
    return position;
}

size_t CEditModel::PreviousChar(size_t position) const
{
    if (position == 0)
        return 0;
    if (position >= 2 && m_text.compare(position - 2, 2, "\r\n") == 0)
        return position - 2;
    --position;
    while (position > 0 && IsContinuation(m_text[position]))
        --position;
    return position;
}

void CEditModel::SetText(const std::string& text)
{
    m_text = text;
    m_anchor = m_caret = 0;
    m_modified = false;
}

EditChange CEditModel::Insert(const std::string& text)
{
    size_t start = SelectionStart(), end = SelectionEnd();
    if (m_text.size() - (end - start) + text.size() > m_limit)
        return EditChange::Full;
    if (start == end && text.empty())
        return EditChange::None;
    m_text.replace(start, end - start, text);
    m_anchor = m_caret = start + text.size();
    m_modified = true;
    return EditChange::Changed;
}

EditChange CEditModel::Type(unsigned int character)
{
    if (m_style & ES_READONLY)
        return EditChange::Refused;
    if (character == VK_BACK)
    {
        if (SelectionStart() == SelectionEnd())
        {
            if (m_caret == 0)
                return EditChange::None;
            m_anchor = PreviousChar(m_caret);
        }
        return Insert(std::string());
    }
    if (character == '\r' || character == '\n')
        return (m_style & ES_MULTILINE) ? Insert("\r\n") : EditChange::Refused;
    if (character < 0x20 || character == 0x7F)
        return EditChange::None;
    if ((m_style & ES_NUMBER) && (character < '0' || character > '9'))
        return EditChange::Refused;
    if ((m_style & ES_UPPERCASE) && character < 0x80)
        character = static_cast<unsigned int>(std::toupper(static_cast<int>(character)));
    else if ((m_style & ES_LOWERCASE) && character < 0x80)
        character = static_cast<unsigned int>(std::tolower(static_cast<int>(character)));
    if (!IsScalarValue(character))
        return EditChange::Refused;
    std::string text;
    AppendUtf8(text, character);
    return Insert(text);
}

EditChange CEditModel::DeleteForward()
{
    if (m_style & ES_READONLY)
        return EditChange::Refused;
    if (SelectionStart() == SelectionEnd())
    {
        if (m_caret >= m_text.size())
            return EditChange::None;
        m_caret = NextChar(m_caret);
    }
    return Insert(std::string());
}

EditChange CEditModel::ReplaceSelection(const std::string& text, bool* truncated)
{
    size_t room = m_limit - (m_text.size() - (SelectionEnd() - SelectionStart()));
    std::string fitting = text;
    bool cut = false;
    if (fitting.size() > room)
    {
        size_t n = room;
        while (n > 0 && IsContinuation(fitting[n]))
            --n;
        fitting.resize(n);
        cut = true;
    }
    if (truncated)
        *truncated = cut;
    return Insert(fitting);
}

void CEditModel::SetSelection(long start, long end)
{
    if (start == -1)
    {
        m_anchor = m_caret;
        return;
    }
    size_t s = start < 0 ? 0 : Snap(static_cast<size_t>(start));
    size_t e = end < 0 ? m_text.size() : Snap(static_cast<size_t>(end));
    m_anchor = s;
    m_caret = e;
}

void CEditModel::MoveCaret(UINT virtualKey)
{
    size_t start = SelectionStart(), end = SelectionEnd();
    switch (virtualKey)
    {
    case VK_LEFT:
        m_caret = start != end ? start : PreviousChar(m_caret);
        break;
    case VK_RIGHT:
        m_caret = start != end ? end : NextChar(m_caret);
        break;
    case VK_HOME:
        m_caret = 0;
        break;
    case VK_END:
        m_caret = m_text.size();
        break;
    default:
        return;
    }
    m_anchor = m_caret;
}
} // namespace platform
