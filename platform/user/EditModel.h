// The behaviour of an edit control without its window: the text, the
// selection (caret included), the length limit and the modified flag, and
// what typing, deleting and replacing do to them under the control's styles.
//
// Text is UTF-8; positions count bytes (the platform's narrow text), and the
// caret never stops inside a character. The edit window (WinControls.cpp)
// turns the answers into notifications: a change becomes EN_UPDATE and
// EN_CHANGE, a full control EN_MAXTEXT.
#pragma once

#include "WinTypes.h"

#include <string>

namespace platform
{
enum class EditChange
{
    None,    // nothing happened (nothing to delete, a key the control ignores)
    Changed, // the text changed
    Refused, // the styles forbid it (read-only, not a digit for ES_NUMBER, a line break in one line)
    Full,    // it would pass the length limit; nothing changed
};

class CEditModel
{
  public:
    // The limit an edit has until EM_LIMITTEXT sets another (and what
    // EM_LIMITTEXT with 0 sets).
    static const size_t kMaxLimit = 0x7FFFFFFE;

    void SetStyle(DWORD style) { m_style = style; }
    const std::string& Text() const { return m_text; }
    size_t SelectionStart() const { return m_anchor < m_caret ? m_anchor : m_caret; }
    size_t SelectionEnd() const { return m_anchor < m_caret ? m_caret : m_anchor; }
    size_t Limit() const { return m_limit; }
    bool Modified() const { return m_modified; }
    void SetModified(bool modified) { m_modified = modified; }

    // Replaces the whole text (WM_SETTEXT): no limit applies, the caret goes
    // to the start and the modified flag is cleared.
    void SetText(const std::string& text);
    // A typed character (WM_CHAR), a Unicode code point: backspace deletes,
    // other control characters are ignored, a return breaks the line of a
    // multi-line edit; the rest replaces the selection.
    EditChange Type(unsigned int character);
    // The delete key: removes the selection or the character after the caret.
    EditChange DeleteForward();
    // Replaces the selection (EM_REPLACESEL), cut at a character to fit the
    // limit; truncated tells whether it had to be cut.
    EditChange ReplaceSelection(const std::string& text, bool* truncated);
    // EM_SETSEL: a start of -1 removes the selection (the caret stays), an
    // end of -1 or beyond the text means the end.
    void SetSelection(long start, long end);
    // The arrow keys, home and end: move the caret, removing the selection.
    void MoveCaret(UINT virtualKey);
    // EM_LIMITTEXT: 0 means the largest limit. A shorter limit leaves a
    // longer text as it is.
    void SetLimit(size_t limit) { m_limit = limit ? limit : kMaxLimit; }

  private:
    EditChange Insert(const std::string& text);
    size_t Snap(size_t position) const;
    size_t NextChar(size_t position) const;
    size_t PreviousChar(size_t position) const;

    DWORD m_style = 0;
    std::string m_text;
    size_t m_anchor = 0;
    size_t m_caret = 0;
    size_t m_limit = kMaxLimit;
    bool m_modified = false;
};
} // namespace platform
