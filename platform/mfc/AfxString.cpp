#include "AfxString.h"

#include "AfxGlobals.h"
#include "WinModule.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <vector>

namespace
{
const char kBlanks[] = " \t\n\v\f\r";

size_t Clamp(int value, size_t limit)
{
    return value < 0 ? 0 : std::min(static_cast<size_t>(value), limit);
}

int Sign(int value)
{
    return value < 0 ? -1 : (value > 0 ? 1 : 0);
}
} // namespace

CString::CString(LPCSTR text, int length)
{
    if (text && length > 0)
        m_text.assign(text, strnlen(text, static_cast<size_t>(length)));
}

CString& CString::operator=(LPCSTR text)
{
    m_text = text ? text : "";
    return *this;
}

CString& CString::operator=(char ch)
{
    m_text.assign(1, ch);
    return *this;
}

char CString::GetAt(int index) const
{
    return index >= 0 && index < GetLength() ? m_text[static_cast<size_t>(index)] : '\0';
}

void CString::SetAt(int index, char ch)
{
    if (index >= 0 && index < GetLength())
        m_text[static_cast<size_t>(index)] = ch;
}

CString& CString::operator+=(const CString& text)
{
    m_text += text.m_text;
    return *this;
}

CString& CString::operator+=(LPCSTR text)
{
    if (text)
        m_text += text;
    return *this;
}

CString& CString::operator+=(char ch)
{
    m_text += ch;
    return *this;
}

CString operator+(const CString& a, const CString& b)
{
    return CString(a.m_text + b.m_text);
}

CString operator+(const CString& a, LPCSTR b)
{
    CString r(a);
    return r += b;
}

CString operator+(LPCSTR a, const CString& b)
{
    CString r(a);
    return r += b;
}

CString operator+(const CString& a, char b)
{
    CString r(a);
    return r += b;
}

CString operator+(char a, const CString& b)
{
    CString r(a);
    return r += b;
}

int CString::Compare(LPCSTR text) const
{
    return Sign(std::strcmp(m_text.c_str(), text ? text : ""));
}

int CString::CompareNoCase(LPCSTR text) const
{
    const char* a = m_text.c_str();
    const char* b = text ? text : "";
    for (;; ++a, ++b)
    {
        int ca = std::tolower(static_cast<unsigned char>(*a));
        int cb = std::tolower(static_cast<unsigned char>(*b));
        if (ca != cb || ca == 0)
            return Sign(ca - cb);
    }
}

CString CString::Mid(int first) const
{
    return Mid(first, GetLength());
}

CString CString::Mid(int first, int count) const
{
    size_t from = Clamp(first, m_text.size());
    size_t n = Clamp(count, m_text.size() - from);
    return CString(m_text.substr(from, n));
}

CString CString::Left(int count) const
{
    return CString(m_text.substr(0, Clamp(count, m_text.size())));
}

CString CString::Right(int count) const
{
    size_t n = Clamp(count, m_text.size());
    return CString(m_text.substr(m_text.size() - n));
}

CString& CString::MakeUpper()
{
    for (char& c : m_text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return *this;
}

CString& CString::MakeLower()
{
    for (char& c : m_text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return *this;
}

CString& CString::Trim()
{
    return TrimRight().TrimLeft();
}

CString& CString::Trim(char target)
{
    return TrimRight(target).TrimLeft(target);
}

CString& CString::Trim(LPCSTR targets)
{
    return TrimRight(targets).TrimLeft(targets);
}

CString& CString::TrimLeft()
{
    return TrimLeft(kBlanks);
}

CString& CString::TrimLeft(char target)
{
    char targets[2] = {target, '\0'};
    return TrimLeft(targets);
}

CString& CString::TrimLeft(LPCSTR targets)
{
    size_t first = m_text.find_first_not_of(targets ? targets : "");
    m_text.erase(0, first == std::string::npos ? m_text.size() : first);
    return *this;
}

CString& CString::TrimRight()
{
    return TrimRight(kBlanks);
}

CString& CString::TrimRight(char target)
{
    char targets[2] = {target, '\0'};
    return TrimRight(targets);
}

CString& CString::TrimRight(LPCSTR targets)
{
    size_t last = m_text.find_last_not_of(targets ? targets : "");
    m_text.erase(last == std::string::npos ? 0 : last + 1);
    return *this;
}

int CString::Find(char ch, int start) const
{
    if (start < 0 || start >= GetLength())
        return -1;
    size_t at = m_text.find(ch, static_cast<size_t>(start));
    return at == std::string::npos ? -1 : static_cast<int>(at);
}

int CString::Find(LPCSTR text, int start) const
{
    if (!text || start < 0 || start > GetLength())
        return -1;
    size_t at = m_text.find(text, static_cast<size_t>(start));
    return at == std::string::npos ? -1 : static_cast<int>(at);
}

int CString::ReverseFind(char ch) const
{
    size_t at = m_text.rfind(ch);
    return at == std::string::npos ? -1 : static_cast<int>(at);
}

int CString::FindOneOf(LPCSTR chars) const
{
    size_t at = m_text.find_first_of(chars ? chars : "");
    return at == std::string::npos ? -1 : static_cast<int>(at);
}

int CString::Replace(char oldChar, char newChar)
{
    int count = 0;
    for (char& c : m_text)
        if (c == oldChar)
        {
            c = newChar;
            ++count;
        }
    return count;
}

int CString::Replace(LPCSTR oldText, LPCSTR newText)
{
    if (!oldText || !*oldText)
        return 0;
    std::string from = oldText, to = newText ? newText : "";
    int count = 0;
    for (size_t at = m_text.find(from); at != std::string::npos; at = m_text.find(from, at + to.size()))
    {
        m_text.replace(at, from.size(), to);
        ++count;
    }
    return count;
}

int CString::Remove(char ch)
{
    size_t before = m_text.size();
    m_text.erase(std::remove(m_text.begin(), m_text.end(), ch), m_text.end());
    return static_cast<int>(before - m_text.size());
}

int CString::Insert(int index, char ch)
{
    m_text.insert(Clamp(index, m_text.size()), 1, ch);
    return GetLength();
}

int CString::Insert(int index, LPCSTR text)
{
    if (text)
        m_text.insert(Clamp(index, m_text.size()), text);
    return GetLength();
}

int CString::Delete(int index, int count)
{
    size_t from = Clamp(index, m_text.size());
    m_text.erase(from, Clamp(count, m_text.size() - from));
    return GetLength();
}

void CString::FormatV(LPCSTR format, va_list args)
{
    m_text.clear();
    if (!format)
        return;
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (n <= 0)
        return;
    std::vector<char> buffer(static_cast<size_t>(n) + 1);
    std::vsnprintf(buffer.data(), buffer.size(), format, args);
    m_text.assign(buffer.data(), static_cast<size_t>(n));
}

void CString::Format(LPCSTR format, ...)
{
    va_list args;
    va_start(args, format);
    FormatV(format, args);
    va_end(args);
}

void CString::AppendFormat(LPCSTR format, ...)
{
    CString more;
    va_list args;
    va_start(args, format);
    more.FormatV(format, args);
    va_end(args);
    m_text += more.m_text;
}

LPSTR CString::GetBuffer(int minLength)
{
    size_t n = std::max(m_text.size(), Clamp(minLength, static_cast<size_t>(0x7FFFFFFF)));
    // One more byte than asked, so that the caller's terminator has room.
    m_text.resize(n + 1, '\0');
    return m_text.data();
}

LPSTR CString::GetBufferSetLength(int length)
{
    m_text.resize(Clamp(length, static_cast<size_t>(0x7FFFFFFF)) + 1, '\0');
    return m_text.data();
}

void CString::ReleaseBuffer(int newLength)
{
    if (newLength < 0)
        m_text.resize(strnlen(m_text.data(), m_text.size()));
    else
        m_text.resize(std::min(static_cast<size_t>(newLength), m_text.size()));
}

BOOL CString::LoadString(UINT id)
{
    m_text.clear();
    HINSTANCE module = AfxGetResourceHandle();
    LPCWSTR resource = nullptr;
    int wide = LoadStringW(module, id, reinterpret_cast<LPWSTR>(&resource), 0);
    if (wide <= 0)
        return FALSE;
    // At most four bytes of UTF-8 per character.
    std::vector<char> buffer(static_cast<size_t>(wide) * 4 + 1);
    int n = LoadStringA(module, id, buffer.data(), static_cast<int>(buffer.size()));
    m_text.assign(buffer.data(), static_cast<size_t>(n > 0 ? n : 0));
    return n > 0;
}

bool operator==(const CString& a, const CString& b)
{
    return a.Str() == b.Str();
}

bool operator==(const CString& a, LPCSTR b)
{
    return a.Compare(b) == 0;
}

bool operator==(LPCSTR a, const CString& b)
{
    return b.Compare(a) == 0;
}

bool operator!=(const CString& a, const CString& b)
{
    return !(a == b);
}

bool operator!=(const CString& a, LPCSTR b)
{
    return !(a == b);
}

bool operator!=(LPCSTR a, const CString& b)
{
    return !(a == b);
}

bool operator<(const CString& a, const CString& b)
{
    return a.Str() < b.Str();
}
