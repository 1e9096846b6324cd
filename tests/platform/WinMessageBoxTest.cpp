#include "AfxGlobals.h"
#include "UiDriver.h"
#include "WinMessageBox.h"
#include "WindowTestSupport.h"

#include <gtest/gtest.h>

using platform::CUiDriver;

TEST(WinMessageBox, WithoutADriverTheDefaultButtonAnswers)
{
    struct
    {
        UINT type;
        int answer;
    } cases[] = {
        {MB_OK, IDOK},
        {MB_OK | MB_ICONEXCLAMATION, IDOK},
        {MB_OKCANCEL, IDOK},
        {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
        {MB_YESNO, IDYES},
        {MB_YESNO | MB_DEFBUTTON2, IDNO},
        {MB_YESNO | MB_DEFBUTTON3, IDYES}, // no third button: the first
        {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
        {MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, IDRETRY},
        {MB_RETRYCANCEL, IDRETRY},
        {MB_CANCELTRYCONTINUE | MB_DEFBUTTON3, IDCONTINUE},
        {MB_OK | MB_HELP | MB_DEFBUTTON2, IDOK}, // Help answers nothing
    };
    for (const auto& c : cases)
    {
        testing::internal::CaptureStderr();
        EXPECT_EQ(MessageBoxA(nullptr, "text", "caption", c.type), c.answer) << std::hex << c.type;
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "[caption] text\n");
    }
}

TEST(WinMessageBox, WritesItsCaptionAndTextToStandardError)
{
    testing::internal::CaptureStderr();
    MessageBoxA(nullptr,
                "Image has a non-supported format.\nProgram requires RGB and GreyScale image with or without "
                "transparency (8 or 16 bit\\chanel).",
                "Image has a non-supported format !", MB_OK);
    MessageBoxA(nullptr, "Can't delete preset", nullptr, MB_OK);
    EXPECT_EQ(MessageBoxW(nullptr, L"Sprache \u00e4ndern", L"Einstellungen", MB_OK), IDOK);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "[Image has a non-supported format !] Image has a non-supported format.\n"
              "Program requires RGB and GreyScale image with or without transparency (8 or 16 bit\\chanel).\n"
              "[Error] Can't delete preset\n"
              "[Einstellungen] Sprache \xC3\xA4ndern\n");
}

TEST(WinMessageBox, AnInvalidTypeShowsNothing)
{
    testing::internal::CaptureStderr();
    SetLastError(0);
    EXPECT_EQ(MessageBoxA(nullptr, "text", "caption", 7), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_MSGBOX_STYLE));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(WinMessageBox, ADriverAnswersAndRecordsEachBox)
{
    CUiDriver driver;
    driver.AnswerNextMessageBox(IDNO);
    driver.AnswerNextMessageBox(IDRETRY); // no such button on the next box
    testing::internal::CaptureStderr();
    EXPECT_EQ(MessageBoxA(nullptr, "Overwrite?", "Presets", MB_YESNO), IDNO);
    EXPECT_EQ(MessageBoxA(nullptr, "Sure?", "Presets", MB_YESNO | MB_DEFBUTTON2), IDNO);
    EXPECT_EQ(MessageBoxA(nullptr, "Done", "Presets", MB_OK), IDOK);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    ASSERT_EQ(driver.MessageBoxes().size(), 3u);
    EXPECT_EQ(driver.MessageBoxes()[0].text, "Overwrite?");
    EXPECT_EQ(driver.MessageBoxes()[0].answer, IDNO);
    EXPECT_EQ(driver.MessageBoxes()[1].answer, IDNO);
    EXPECT_EQ(driver.MessageBoxes()[2].type, static_cast<UINT>(MB_OK));
}

TEST(WinMessageBox, DriversNestAndRestoreTheOneBefore)
{
    EXPECT_EQ(CUiDriver::Current(), nullptr);
    {
        CUiDriver outer;
        {
            CUiDriver inner;
            EXPECT_EQ(CUiDriver::Current(), &inner);
        }
        EXPECT_EQ(CUiDriver::Current(), &outer);
    }
    EXPECT_EQ(CUiDriver::Current(), nullptr);
}

TEST(AfxMessageBox, CaptionIsTheApplicationsNameAndTextMayBeAString)
{
    wintest::InstallResources({}, {{32802, "A preset of that name exists. Replace it?"}});
    CUiDriver driver;
    AfxGetModuleState()->m_lpszCurrentAppName = "Orbryn Zent";
    EXPECT_EQ(AfxMessageBox(32802, MB_YESNO), IDYES);
    EXPECT_EQ(AfxMessageBox("Can't delete preset"), IDOK);
    EXPECT_EQ(AfxMessageBox(999), IDOK); // a missing string shows an empty text
    AfxGetModuleState()->m_lpszCurrentAppName = nullptr;
    EXPECT_EQ(AfxMessageBox("no name"), IDOK);
    ASSERT_EQ(driver.MessageBoxes().size(), 4u);
    EXPECT_EQ(driver.MessageBoxes()[0].caption, "Orbryn Zent");
    EXPECT_EQ(driver.MessageBoxes()[0].text, "A preset of that name exists. Replace it?");
    EXPECT_EQ(driver.MessageBoxes()[0].type, static_cast<UINT>(MB_YESNO));
    EXPECT_EQ(driver.MessageBoxes()[1].text, "Can't delete preset");
    EXPECT_EQ(driver.MessageBoxes()[2].text, "");
    EXPECT_EQ(driver.MessageBoxes()[3].caption, "Error");
}
