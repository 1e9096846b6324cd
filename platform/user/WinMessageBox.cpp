#include "WinMessageBox.h"

#include "DisplayBackend.h"
#include "MessageBoxWindow.h"
#include "UiDriver.h"
#include "X11Activation.h"
#include "Utf8.h"

#include <cstdio>
#include <string>

namespace platform
{
std::vector<int> MessageBoxAnswers(UINT type)
{
    switch (type & MB_TYPEMASK)
    {
    case MB_OK:
        return {IDOK};
    case MB_OKCANCEL:
        return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE:
        return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL:
        return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO:
        return {IDYES, IDNO};
    case MB_RETRYCANCEL:
        return {IDRETRY, IDCANCEL};
    case MB_CANCELTRYCONTINUE:
        return {IDCANCEL, IDTRYAGAIN, IDCONTINUE};
    default:
        return {};
    }
}

int MessageBoxDefaultAnswer(UINT type)
{
    std::vector<int> answers = MessageBoxAnswers(type);
    if (answers.empty())
        return 0;
    size_t choice = (type & MB_DEFMASK) >> 8;
    return choice < answers.size() ? answers[choice] : answers.front();
}
} // namespace platform

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type)
{
    if (platform::MessageBoxAnswers(type).empty())
    {
        SetLastError(ERROR_INVALID_MSGBOX_STYLE);
        return 0;
    }
    // Without its display nobody can answer: the box is cancelled.
    if (platform::IsDisplayLost())
        return IDCANCEL;
    std::string shownCaption = caption ? caption : "Error";
    std::string shownText = text ? text : "";
    if (platform::CUiDriver* driver = platform::CUiDriver::Current())
        return driver->AnswerMessageBox(owner, shownCaption, shownText, type);
    // On a display the box is a window that its user answers.
    if (platform::CurrentDisplayBackend() || platform::OpenDisplayBackendFromEnvironment())
        return platform::ShowMessageBoxWindow(owner, shownCaption, shownText, type);
    std::string line = "[" + shownCaption + "] " + shownText + "\n";
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
    return platform::MessageBoxDefaultAnswer(type);
}

int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type)
{
    std::string shownText = platform::Utf8FromWide(text);
    std::string shownCaption = platform::Utf8FromWide(caption);
    return MessageBoxA(owner, shownText.c_str(), caption ? shownCaption.c_str() : nullptr, type);
}
